/*
 * Writes small zip archives into the resources folder and reads them back through the loader,
 * covering lookup, damaged data and load-once behaviour. It then checks the process-wide image
 * cache, including its deletion and a race to create it. The later tests walk the resource table
 * and compare pixels of the product's pictures with the colours and sizes stated in each row, and
 * the last one runs the generator again and compares its output with the built archive. Loaded
 * archives and the image cache outlive a single test, so each test writes archive names of its own
 * and the cache tests reach into the shared holder.
 */
#include "common/images/CorvaneResourceLoader.h"
#include "common/images/CustomImageCache.h"
#include "framework/core/File.h"
#include "gui/resources/ResourceTable.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <thread>

namespace
{
using corvane::test::ZipWriter;

// Passed per entry, so one archive can mix these with entries added under the default options and
// exercise both read paths.
ZipWriter::Options deflated()
{
    ZipWriter::Options options;
    options.deflate = true;
    return options;
}

// The resources folder the loader reads (the test program installs the archive there).
juce::File resourcesFolder()
{
    // The two File types carry different string classes, so the path crosses between them as
    // UTF-8, which keeps non-ASCII folder names intact.
    const auto root = Norvex::File::getSpecialLocation (Norvex::File::commonApplicationDataDirectory);
    return juce::File (juce::String::fromUTF8 (root.getFullPathName().toUTF8()))
        .getChildFile ("Tolvaris/Corvane/Resources");
}

// Writes an archive under a name no other test uses (archives load once per process).
void writeArchive (const juce::String& name, const std::string& bytes)
{
    // The loader is asked for the bare name, while the file on disk carries the .rsc extension.
    const auto file = resourcesFolder().getChildFile (name + ".rsc");
    // A fatal assertion in a helper leaves only the helper: the test is marked failed but carries
    // on with its next statement.
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
}

// Encodes a picture of one flat colour, so whichever pixel a test samples tells which entry was
// decoded. Equal arguments give equally long output, which the damaged-entry test relies on when
// it calls this again for the expected size.
std::string pngBytes (juce::Colour colour, int width = 4, int height = 4)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return std::string (static_cast<const char*> (stream.getData()), stream.getDataSize());
}

// A black square that fills its whole view box, so it parses into a vector drawable with something
// to draw.
const char* const svgIcon = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                            "<path fill=\"#000000\" d=\"M0 0h10v10H0z\"/></svg>";

// Goes through the archive by name, so the first call for a name also loads that archive and fixes
// its contents for later calls.
juce::Image imageOf (const char* archive, const char* entry)
{
    return CorvaneResourceLoader::loadImageFromArchive (archive, entry);
}

// Frames are stacked from top to bottom in one strip. With frameHeight 80, frame 1 is sampled at y
// = 1 * 80 + 40 = 120.
juce::Colour centreOfFrame (const juce::Image& strip, int frameHeight, int frame)
{
    return strip.getPixelAt (strip.getWidth() / 2, frame * frameHeight + frameHeight / 2);
}
} // namespace

// Names are matched whole, folder part included. Entries that exist but hold no decodable picture
// give an invalid image, just as absent ones do.
TEST (CorvaneResourceLoader, ServesEntriesByTheirFullStoredName)
{
    // The two Twice.png entries differ in colour and in storage, so the colour read back shows
    // which of them was served.
    ZipWriter zip;
    zip.add ("Twice.png", pngBytes (juce::Colours::red));
    zip.add ("Folder/Inner.png", pngBytes (juce::Colours::blue), deflated());
    zip.addFolder ("Folder/");
    zip.add ("Twice.png", pngBytes (juce::Colours::lime), deflated());
    // The explicit length makes exactly four bytes, the start of a PNG signature, which is eight
    // bytes long: too short to decode, but not empty.
    zip.add ("Tiny.png", std::string ("\x89PNG", 4));
    zip.add ("Empty.png", "");
    writeArchive ("Names", zip.finish());

    // A later entry of the same name wins.
    EXPECT_EQ (imageOf ("Names", "Twice.png").getPixelAt (1, 1), juce::Colours::lime);
    EXPECT_EQ (imageOf ("Names", "Folder/Inner.png").getPixelAt (1, 1), juce::Colours::blue);
    // Without its folder the name finds nothing; there is no fallback to the last path part.
    EXPECT_FALSE (imageOf ("Names", "Inner.png").isValid());
    EXPECT_FALSE (imageOf ("Names", "Folder/").isValid());
    EXPECT_FALSE (imageOf ("Names", "Tiny.png").isValid());
    EXPECT_FALSE (imageOf ("Names", "Empty.png").isValid());
    EXPECT_FALSE (imageOf ("Names", "Absent.png").isValid());

    const auto& archive = CorvaneResourceLoader::ensureArchiveLoaded ("Names");
    // A folder is an entry of its own with no bytes. The null check is fatal because the next line
    // dereferences the result.
    ASSERT_NE (CorvaneResourceLoader::findEntry (archive, "Folder/"), nullptr);
    EXPECT_EQ (CorvaneResourceLoader::findEntry (archive, "Folder/")->getCapacity(), 0);
    EXPECT_EQ (CorvaneResourceLoader::findEntry (archive, "Tiny.png")->getCapacity(), 4);
    // Six entries were added and six blocks are held: the replaced Twice.png, the folder and the
    // empty file each count.
    EXPECT_EQ (archive.ownedBlocks.size(), 6);
}

// The content decides the kind of drawable: a bitmap comes back as a DrawableImage, an SVG as some
// other drawable, and a file with an .svg name but a different root element as null.
TEST (CorvaneResourceLoader, DrawablesFromBitmapsAndSvgOnly)
{
    ZipWriter zip;
    zip.add ("Bitmap.png", pngBytes (juce::Colours::red));
    zip.add ("Icon.svg", svgIcon);
    zip.add ("NotSvg.svg", "<html><body/></html>");
    writeArchive ("Drawables", zip.finish());

    auto bitmap = CorvaneResourceLoader::loadDrawableFromArchive ("Drawables", "Bitmap.png");
    EXPECT_NE (dynamic_cast<juce::DrawableImage*> (bitmap.get()), nullptr);
    auto icon = CorvaneResourceLoader::loadDrawableFromArchive ("Drawables", "Icon.svg");
    ASSERT_NE (icon, nullptr);
    // The cast must fail here, which shows the icon stayed a vector drawing and was not turned
    // into a bitmap.
    EXPECT_EQ (dynamic_cast<juce::DrawableImage*> (icon.get()), nullptr);
    EXPECT_EQ (CorvaneResourceLoader::loadDrawableFromArchive ("Drawables", "NotSvg.svg"), nullptr);
    EXPECT_EQ (CorvaneResourceLoader::loadDrawableFromArchive ("Drawables", "Absent.svg"), nullptr);
}

// One bad entry must not spoil its neighbours: Good.png is added last, so reading has to get past
// both bad ones to reach it.
TEST (CorvaneResourceLoader, DamagedAndOversizedEntries)
{
    ZipWriter zip;
    ZipWriter::Options wrongCrc, huge;
    wrongCrc.wrongCrc = true;
    // The header claims 4,294,967,295 bytes, the largest 32-bit value, while the data itself is a
    // tiny picture.
    huge.statedUncompressedSize = 0xFFFFFFFFu;
    zip.add ("Damaged.png", pngBytes (juce::Colours::red), wrongCrc);
    zip.add ("Huge.png", pngBytes (juce::Colours::red), huge);
    zip.add ("Good.png", pngBytes (juce::Colours::red));
    writeArchive ("Damaged", zip.finish());

    const auto& archive = CorvaneResourceLoader::ensureArchiveLoaded ("Damaged");
    // The damaged entry is kept zero-filled at its stated size; the oversized one is left out.
    const auto* damaged = CorvaneResourceLoader::findEntry (archive, "Damaged.png");
    ASSERT_NE (damaged, nullptr);
    // Encoding the same picture again gives the stated size, because the wrong checksum leaves the
    // length alone.
    ASSERT_EQ (damaged->getCapacity(), static_cast<std::int64_t> (pngBytes (juce::Colours::red).size()));
    for (std::int64_t i = 0; i < damaged->getCapacity(); ++i)
        ASSERT_EQ (damaged->getData()[i], 0);
    EXPECT_EQ (CorvaneResourceLoader::findEntry (archive, "Huge.png"), nullptr);
    EXPECT_TRUE (imageOf ("Damaged", "Good.png").isValid());
    // The entry can be found, but a block of zeros has no PNG signature, so no image comes of it.
    EXPECT_FALSE (imageOf ("Damaged", "Damaged.png").isValid());
}

// The first request for a name settles its contents for the process, whether the file was there,
// missing or unreadable. The order of writing and requesting is therefore the point of each step.
TEST (CorvaneResourceLoader, ArchivesAreReadOnce)
{
    // Missing at the first request: stays empty after the file appears.
    EXPECT_FALSE (imageOf ("Late", "Picture.png").isValid());
    ZipWriter late;
    late.add ("Picture.png", pngBytes (juce::Colours::red));
    writeArchive ("Late", late.finish());
    EXPECT_FALSE (imageOf ("Late", "Picture.png").isValid());

    // Present at the first request: later changes to the file are not seen.
    ZipWriter first;
    first.add ("Picture.png", pngBytes (juce::Colours::red));
    writeArchive ("Once", first.finish());
    // This call does the loading. The address is kept so that the later request can be shown to
    // return the same object, not an equal copy.
    const auto* loaded = &CorvaneResourceLoader::ensureArchiveLoaded ("Once");
    ZipWriter second;
    second.add ("Picture.png", pngBytes (juce::Colours::blue));
    writeArchive ("Once", second.finish());
    EXPECT_EQ (&CorvaneResourceLoader::ensureArchiveLoaded ("Once"), loaded);
    // Red is the first file's colour; blue would mean that the rewritten file had been read.
    EXPECT_EQ (imageOf ("Once", "Picture.png").getPixelAt (0, 0), juce::Colours::red);

    // Not a zip at all: an empty archive.
    writeArchive ("Garbage", "this is not an archive");
    EXPECT_EQ (CorvaneResourceLoader::ensureArchiveLoaded ("Garbage").ownedBlocks.size(), 0);
}

// Pointer equality is what matters here: a repeated request must return the same wrapper, also for
// a name that has no picture.
TEST (CustomImageCache, OneWrapperPerNameUntilTheCacheIsDeleted)
{
    auto* knob = CustomImageCache::getImage ("KnobPedalV3.png");
    ASSERT_NE (knob, nullptr);
    EXPECT_TRUE (knob->getSourceImage().isValid());
    EXPECT_EQ (CustomImageCache::getImage ("KnobPedalV3.png"), knob);
    auto* missing = CustomImageCache::getImage ("NoSuchPicture.png");
    // An unknown name gives a wrapper around an invalid image, not null, so callers test the
    // source image. That wrapper is cached as well.
    ASSERT_NE (missing, nullptr);
    EXPECT_FALSE (missing->getSourceImage().isValid());
    EXPECT_EQ (CustomImageCache::getImage ("NoSuchPicture.png"), missing);

    // Deleted the way JUCE's shutdown sweep deletes it: the holder forgets it, a new cache follows.
    auto* cache = CustomImageCache::customImageCacheHolder.instance.load();
    ASSERT_NE (cache, nullptr);
    delete cache;
    // The destructor has to clear the holder; a stale pointer left there would be handed out by
    // the next request.
    EXPECT_EQ (CustomImageCache::customImageCacheHolder.instance.load(), nullptr);
    EXPECT_TRUE (CustomImageCache::getImage ("KnobPedalV3.png")->getSourceImage().isValid());
    EXPECT_NE (CustomImageCache::customImageCacheHolder.instance.load(), nullptr);

    // Destroying some other cache object leaves the holder alone.
    auto* current = CustomImageCache::customImageCacheHolder.instance.load();
    // A destructor that cleared the holder without checking whose pointer it held would drop the
    // live cache here.
    delete new CustomImageCache();
    EXPECT_EQ (CustomImageCache::customImageCacheHolder.instance.load(), current);
}

// Both threads must get the same cache, and the holder must end up with that one, whichever thread
// arrives first.
TEST (CustomImageCache, RacingFirstRequestsMakeOneCache)
{
    // Empties the holder so that the threads really do race to create. Deleting null is harmless,
    // so this works even if no cache exists yet.
    delete CustomImageCache::customImageCacheHolder.instance.load();
    std::atomic<bool> go { false };
    CustomImageCache* seen[2] = {};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread (
            [&, i]
            {
                // Holding both threads here until the flag is set makes their calls to get()
                // likely to overlap.
                while (! go.load())
                    std::this_thread::yield();
                // Each thread writes only its own slot, so the plain pointers need no lock. The
                // index is captured by value because the loop goes on changing it.
                seen[i] = CustomImageCache::customImageCacheHolder.get();
            });
    go = true;
    // Joining makes both writes visible to this thread before the slots are read.
    for (auto& thread : threads)
        thread.join();
    EXPECT_NE (seen[0], nullptr);
    EXPECT_EQ (seen[0], seen[1]);
    EXPECT_EQ (CustomImageCache::customImageCacheHolder.instance.load(), seen[0]);
}

// Ties the table to the pictures: each row must load by name, with the size its frame fields give
// and, for many recipes, the stated colour at a known point.
TEST (GeneratedResources, EveryRowIsInTheProductArchive)
{
    for (const auto& row : CorvaneResources::resourceTable)
    {
        SCOPED_TRACE (row.name);
        if (row.svg)
        {
            auto drawable = CorvaneResourceLoader::getDrawable (row.name);
            ASSERT_NE (drawable, nullptr);
            // Drawn in the row's face colour (black for the icons the GUI recolours), which can be replaced.
            const juce::Colour fill (row.face);
            // Two canvases are needed because replaceColour changes the drawable in place, so the
            // original look must be captured first.
            juce::Image before (juce::Image::ARGB, 24, 24, true), after (juce::Image::ARGB, 24, 24, true);
            {
                juce::Graphics g (before);
                drawable->drawWithin (g, before.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
            }
            EXPECT_TRUE (drawable->replaceColour (fill, juce::Colours::red));
            {
                juce::Graphics g (after);
                drawable->drawWithin (g, after.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
            }
            // One exact match anywhere is enough: edge pixels blend with the transparent
            // background, while a fully covered pixel keeps the pure colour.
            bool sawFill = false, sawRed = false;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x)
                {
                    sawFill = sawFill || before.getPixelAt (x, y) == fill;
                    sawRed = sawRed || after.getPixelAt (x, y) == juce::Colours::red;
                }
            EXPECT_TRUE (sawFill);
            EXPECT_TRUE (sawRed);
            continue;
        }
        const auto image = CorvaneResourceLoader::getImage (row.name);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), row.frameWidth);
        // For example, 3 frames of 40 pixels make a strip 120 pixels high.
        EXPECT_EQ (image.getHeight(), row.frames * row.frameHeight);
        using CorvaneResources::Recipe;
        // The sidebar's and footer's symbols leave the centre in the face colour too.
        const bool symbol = row.recipe >= Recipe::sidebarDiscover && row.recipe <= Recipe::footerMidi;
        // The symbol test is a range over the enumerators, so it depends on their order in Recipe:
        // one inserted between the two ends is checked here too.
        if (row.recipe == Recipe::knob || row.recipe == Recipe::button || row.recipe == Recipe::selector
            || row.recipe == Recipe::speakerCone || symbol)
        {
            EXPECT_EQ (centreOfFrame (image, row.frameHeight, 0), juce::Colour (row.face));
        }
        else if (row.recipe == Recipe::cabinetFront)
        {
            // The speaker where the settings page's pad expects it: its cap at (364, 526), its edge ring
            // 0.97 of the radius 357 out.
            EXPECT_EQ (image.getPixelAt (364, 526), juce::Colour (row.face));
            // 0.97 * 357 is about 346, so the ring is sampled at (710, 526) on the right and at
            // (364, 180) on top.
            EXPECT_EQ (image.getPixelAt (364 + 346, 526), juce::Colour (row.accent));
            EXPECT_EQ (image.getPixelAt (364, 526 - 346), juce::Colour (row.accent));
        }
    }
}

// Checks by recipe where each picture puts its face and accent colours. Rows of other recipes pass
// through unchecked.
TEST (GeneratedResources, PedalBodiesAndLampsDrawTheirRoles)
{
    using CorvaneResources::Recipe;
    int bodies = 0;
    for (const auto& row : CorvaneResources::resourceTable)
    {
        SCOPED_TRACE (row.name);
        // Fetched for every row, SVG ones included, so validity is asserted only in the branches
        // that read pixels.
        const auto image = CorvaneResourceLoader::getImage (row.name);
        if (row.recipe == Recipe::pedalBody)
        {
            ++bodies;
            ASSERT_TRUE (image.isValid());
            // The body is centred in its frame. A 300 pixel frame with a 260 pixel body leaves 20
            // on each side: the body spans columns 20 to 279, and columns 19 and 280 must be
            // transparent.
            const int side = (row.frameWidth - row.bodyWidth) / 2;
            // A bodyHeight of 0 means that the body fills the frame's height.
            const int bodyBottom = row.bodyHeight > 0 ? row.bodyHeight : row.frameHeight;
            EXPECT_EQ (image.getPixelAt (row.frameWidth / 2, bodyBottom / 2), juce::Colour (row.face));
            // The sides stay clear over the whole height, so neighbouring pedals never overlap.
            for (int y = 0; y < row.frameHeight; y += 50)
            {
                EXPECT_EQ (image.getPixelAt (side - 1, y).getAlpha(), 0) << y;
                EXPECT_EQ (image.getPixelAt (row.frameWidth - side, y).getAlpha(), 0) << y;
            }
            // A second point, 40 pixels in from the left edge, shows that the face colour reaches
            // beyond the centre.
            EXPECT_EQ (image.getPixelAt (side + 40, bodyBottom / 2), juce::Colour (row.face));
        }
        else if (row.recipe == Recipe::led)
        {
            // Lit in the top frame, or in the lower one where the row puts off on top.
            ASSERT_TRUE (image.isValid());
            // The other frame is 1 - lit, so exactly one of the two must show the accent and the
            // other the face.
            const int lit = row.offOnTop ? 1 : 0;
            EXPECT_EQ (centreOfFrame (image, row.frameHeight, lit), juce::Colour (row.accent));
            EXPECT_EQ (centreOfFrame (image, row.frameHeight, 1 - lit), juce::Colour (row.face));
        }
        else if (row.recipe == Recipe::sendArrow)
        {
            // The disc left of the arrow: the face in frame 0, the accent in frame 1; the arrow white.
            ASSERT_TRUE (image.isValid());
            const int y = row.frameHeight / 2;
            EXPECT_EQ (image.getPixelAt (row.frameWidth / 6, y), juce::Colour (row.face));
            // Adding frameHeight moves the same point down into frame 1.
            EXPECT_EQ (image.getPixelAt (row.frameWidth / 6, row.frameHeight + y), juce::Colour (row.accent));
            EXPECT_EQ (centreOfFrame (image, row.frameHeight, 0), juce::Colours::white);
        }
        else if (row.recipe == Recipe::dots)
        {
            ASSERT_TRUE (image.isValid());
            // Frame n lights dot n. The dots sit at 1/6, 3/6 and 5/6 of the width: x = 10, 30 and
            // 50 in a frame 60 wide.
            for (int frame = 0; frame < row.frames; ++frame)
                for (int dot = 0; dot < 3; ++dot)
                    EXPECT_EQ (image.getPixelAt (row.frameWidth * (2 * dot + 1) / 6,
                                                 frame * row.frameHeight + row.frameHeight / 2),
                               juce::Colour (dot == frame ? row.accent : row.face))
                        << frame << " " << dot;
        }
    }
    // Keeps the test from passing with the body checks hardly run, should rows vanish from the
    // table or change recipe.
    EXPECT_GE (bodies, 8);
}

// Both pictures of a pair must load, with a centre below 0.3 brightness in the dark one and above
// 0.7 in the light one, so swapped files fail clearly.
TEST (GeneratedResources, DarkAndLightVariantsDifferAtTheCentre)
{
    for (const char* stem : { "KnobFooter",
                              "KnobTranspose",
                              "ButtonTuner",
                              "ButtonMidi",
                              "ButtonThreeWayToggle",
                              "ButtonAmpCabViewSelector",
                              "IconSidebarUpdateOff",
                              "IconSidebarUpdateOn",
                              "IconSidebarDiscoverOff",
                              "IconSidebarDiscoverOn",
                              "IconSidebarPresetsOff",
                              "IconSidebarPresetsOn",
                              "IconSidebarFavoritesOff",
                              "IconSidebarFavoritesOn",
                              "IconSidebarTracerOff",
                              "IconSidebarTracerOn",
                              "IconSidebarAccountOff",
                              "IconSidebarAccountOn",
                              "IconSidebarMixAssistantOff",
                              "IconSidebarMixAssistantOn" })
    {
        const auto dark = CorvaneResourceLoader::getImage (juce::String (stem) + "DarkMode.png");
        const auto light = CorvaneResourceLoader::getImage (juce::String (stem) + "LightMode.png");
        ASSERT_TRUE (dark.isValid() && light.isValid()) << stem;
        // Taken from the dark row and used for both pictures, so a pair must share its frame
        // height. If no row matched it would stay 0 and the top pixel row would be sampled.
        int frameHeight = 0;
        for (const auto& row : CorvaneResources::resourceTable)
            if (juce::String (row.name) == juce::String (stem) + "DarkMode.png")
                frameHeight = row.frameHeight;
        const auto centreDark = centreOfFrame (dark, frameHeight, 0);
        const auto centreLight = centreOfFrame (light, frameHeight, 0);
        EXPECT_LT (centreDark.getPerceivedBrightness(), 0.3f) << stem;
        EXPECT_GT (centreLight.getPerceivedBrightness(), 0.7f) << stem;
    }
}

// Pictures are told apart by the colour of their centre pixel alone, so no two of them may share
// it, even across schemes.
TEST (GeneratedResources, EverySidebarEntryPictureHasItsOwnCentre)
{
    // The sidebar swaps these by entry, state and scheme: a mix-up shows as a repeated centre.
    std::map<juce::uint32, juce::String> seen;
    int pictures = 0;
    for (const char* stem : { "Discover", "Presets", "Favorites", "Tracer", "Account", "MixAssistant", "Update" })
        for (const char* state : { "Off", "On" })
            for (const char* scheme : { "DarkMode", "LightMode" })
            {
                const auto name = juce::String ("IconSidebar") + stem + state + scheme + ".png";
                const auto image = CorvaneResourceLoader::getImage (name);
                ASSERT_TRUE (image.isValid()) << name;
                EXPECT_EQ (image.getWidth(), 80) << name;
                EXPECT_EQ (image.getHeight(), 80) << name;
                // emplace keeps the earlier entry when the colour is already present, so on a
                // clash the iterator names the picture that had it first.
                const auto [where, fresh] = seen.emplace (image.getPixelAt (40, 40).getARGB(), name);
                EXPECT_TRUE (fresh) << name << " looks like " << where->second;
                ++pictures;
            }
    // 7 entries * 2 states * 2 schemes.
    EXPECT_EQ (pictures, 28);
}

// The generator's output must depend on nothing that changes between runs: a time stamp or an
// unstable entry order would make the two archives differ.
TEST (GeneratedResources, RunsAreByteIdentical)
{
    const juce::File generator (CORVANE_RESOURCE_GENERATOR);
    const auto output = juce::File::createTempFile (".rsc");
    juce::ChildProcess process;
    // The output path is the generator's only argument; the temporary name keeps the built archive
    // untouched.
    ASSERT_TRUE (process.start (juce::StringArray { generator.getFullPathName(), output.getFullPathName() }));
    // Waits at most 60 seconds. The process must have ended before its exit code and its file are
    // read.
    process.waitForProcessToFinish (60000);
    EXPECT_EQ (process.getExitCode(), 0u);
    juce::MemoryBlock fresh, built;
    ASSERT_TRUE (output.loadFileAsData (fresh));
    ASSERT_TRUE (juce::File (CORVANE_RESOURCE_ARCHIVE).loadFileAsData (built));
    // Compares length as well as content.
    EXPECT_TRUE (fresh == built);
    output.deleteFile();
}
