/*
 * Runs CorvaneProfilesManager against real pack files in a temporary home, following a pack from
 * the folder scan through registration and loading to its presets, search entries and index rows.
 * Tests that rely on the scan write their files before they make the manager, because the packs
 * are already registered when its constructor returns. Index files and requested loads finish
 * later on other threads, so the tests poll the manager's states for those instead of reading
 * results at once. Packs are addressed by their position in the list, which makes the registration
 * order part of most expectations. Smaller tests cover ExtendedProgram, copies of a pack reference
 * and the core pack.
 */
#include "presets/InstalledPackFiles.h"

#include "common/images/CachedResampledImage.h"
#include "presets/CorvaneProfilesManager.h"
#include "presets/ExtendedProgram.h"
#include "presets/PackPresetLoader.h"
#include "support/BoundedWait.h"
#include "support/gui/SilentProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using corvane::test::completePackFiles;
using corvane::test::packBankText;
using corvane::test::packCoverBytes;
using corvane::test::PackFilesOnDisk;
using corvane::test::PackPreset;
using corvane::test::writeFileBytes;
using corvane::test::zippedPack;
namespace fs = std::filesystem;

namespace
{
Norvex::File toFile (const fs::path& path)
{
    return Norvex::File (Norvex::String (path.string()));
}

// Waits until the condition holds, for at most 30 s (a loaded machine may be slow to load packs).
template <typename Condition>
bool waitFor (Condition condition)
{
    // Hands waitUntil a limit of 30 s and a step of 10 ms. The result has to be checked, since
    // running out of time is reported as false and does not stop the test by itself.
    return corvane::test::waitUntil (condition, std::chrono::seconds (30), std::chrono::milliseconds (10));
}

// Keeps the manager's own order and does not sort, so comparing the result with a list checks the
// order and the number of packs as well as the names.
std::vector<std::string> packNames (const CorvaneProfilesManager& manager)
{
    std::vector<std::string> names;
    for (int i = 0; i < manager.getNumPacks(); ++i)
        names.push_back (manager.getPack (i)->getName());
    return names;
}

// Gives each test a home of its own with a user folder and a system folder for packs. The folders
// start empty, and a test adds the files it needs.
class ProfilePacks : public ::testing::Test
{
protected:
    // Both folders have to exist before a manager is made: with the system folder missing, the
    // scan registers nothing, not even the user's packs.
    void SetUp() override
    {
        fs::create_directories (userFolder);
        fs::create_directories (systemFolder);
    }

    // The version plays the running plug-in's, which is compared with the minimum version in a
    // pack's metadata and with the format number of its bank. With the default 2.7.4, a pack
    // asking for 2.8.0 is held back.
    std::unique_ptr<CorvaneProfilesManager> makeManager (const char* version = "2.7.4")
    {
        return std::make_unique<CorvaneProfilesManager> (toFile (userFolder), toFile (systemFolder),
                                                         Norvex::String (version));
    }

    // Has to be declared before the two paths, because members are initialised in declaration
    // order and both paths are built from home.path().
    corvane::test::TempHome home;
    const fs::path userFolder = home.path() / "Documents" / "Tolvaris" / "Corvane" / "Content";
    const fs::path systemFolder = home.path() / "Library" / "Tolvaris" / "Corvane" / "Traces";
};
} // namespace

TEST_F (ProfilePacks, TheScanRegistersPackFilesInNameOrderCoreFirst)
{
    // Written in the order b, A, core, so the expected order cannot come from the order of
    // creation. "A" sorts before "Corvane" by letter, yet the core pack has to come first.
    for (const char* name : { "b", "A", "Corvane Core Vol 01" })
        completePackFiles (name).writeTo (userFolder);
    // The name "A" now exists in both folders. One entry is expected for it, and its file has to
    // be the one in the user folder.
    completePackFiles ("A").writeTo (systemFolder);
    completePackFiles ("Sys").writeTo (systemFolder);
    // Three entries the scan has to pass over: an extension in capitals, a different extension,
    // and a folder whose name ends like a pack file.
    writeFileBytes (userFolder / "Upper.CVT", "{}");
    writeFileBytes (userFolder / "Other.txt", "{}");
    fs::create_directories (userFolder / "Folder.cvt");

    const auto manager = makeManager();
    EXPECT_TRUE (manager->getFolderScanResult().wasOk());
    EXPECT_EQ (packNames (*manager), (std::vector<std::string> { "Corvane Core Vol 01", "A", "b", "Sys" }));
    EXPECT_EQ (manager->getPack (1)->getPackFile().toStdString(), (userFolder / "A.cvt").string())
        << "the user's pack hides the system's";
    EXPECT_EQ (manager->getPackLoadThreadName (0).toStdString(), "Pack Loading Thread 0");
    EXPECT_EQ (manager->getPackLoadThreadName (2).toStdString(), "Pack Loading Thread 2");
    // The packs are listed at once, but their index files are read in the background, so this
    // state is waited for and not read straight after construction.
    ASSERT_TRUE (waitFor ([&] { return manager->getIndexesState() == CorvaneProfilesManager::indexesLoaded; }));
}

// The user folder holds a good pack here, and still no pack is registered: a missing system folder
// ends the whole scan. The index state has to reach indexesLoaded all the same, or code waiting
// for it would hang on an empty list.
TEST_F (ProfilePacks, AMissingSystemFolderRegistersNothing)
{
    completePackFiles ("A").writeTo (userFolder);
    fs::remove_all (systemFolder);
    const auto manager = makeManager();
    EXPECT_EQ (manager->getFolderScanResult().getMessage().toStdString(), "System profiles folder does not exist");
    EXPECT_EQ (manager->getNumPacks(), 0);
    EXPECT_TRUE (waitFor ([&] { return manager->getIndexesState() == CorvaneProfilesManager::indexesLoaded; }));
}

TEST_F (ProfilePacks, RegistrationReadsTheSiblingFiles)
{
    // Made while both folders are empty, so the scan finds nothing and each pack below comes from
    // an explicit registerPackFile call.
    const auto manager = makeManager();
    writeFileBytes (userFolder / "Upper.CVT", "{}");
    fs::create_directories (userFolder / "Folder.cvt");
    // The extension is compared with its letter case, so "Upper.CVT" is refused although it is an
    // existing file. "Folder.cvt" and "Missing.cvt" pass that check and fail the next one, which
    // gives the same message for a folder and for a path that does not exist.
    EXPECT_EQ (manager->registerPackFile (toFile (userFolder / "Upper.CVT"), false).getErrorMessage().toStdString(),
               "file is not a profile bank file");
    EXPECT_EQ (manager->registerPackFile (toFile (userFolder / "Folder.cvt"), false).getErrorMessage().toStdString(),
               "file is not a file");
    EXPECT_EQ (manager->registerPackFile (toFile (userFolder / "Missing.cvt"), false).getErrorMessage().toStdString(),
               "file is not a file");

    // One set of files on disk with the load state expected right after registration, before any
    // load, and whether a usable cover image is expected.
    struct Case
    {
        const char* what;
        PackFilesOnDisk files;
        int32_t state;
        bool cover;
    };
    PackFilesOnDisk fallback = completePackFiles ("Fallback");
    // The cover is copied to its fallback place before it is cleared, so this pack has an image in
    // the second place only.
    fallback.fallbackCover = fallback.cover;
    fallback.cover.reset();
    PackFilesOnDisk noCover = completePackFiles ("NoCover");
    noCover.cover.reset();
    PackFilesOnDisk noMetadata = completePackFiles ("NoMetadata");
    noMetadata.metadata.reset();
    PackFilesOnDisk brokenCover = completePackFiles ("BrokenCover");
    brokenCover.cover = "not an image";
    // A cover file that cannot be decoded leaves the pack loadable without an image, while having
    // neither cover nor fallback fails it. The last metadata field is the minimum plug-in version,
    // compared number by number: 2.10.0 is newer than 2.7.4 because 10 is greater than 7, although
    // it sorts before it as text. An equal version is accepted.
    const Case cases[] = {
        { "complete", completePackFiles ("Complete"), ArtistPackInterface::notLoaded, true },
        { "fallback cover", fallback, ArtistPackInterface::notLoaded, true },
        { "broken cover", brokenCover, ArtistPackInterface::notLoaded, false },
        { "no cover", noCover, ArtistPackInterface::failed, false },
        { "no metadata", noMetadata, ArtistPackInterface::failed, true },
        { "needs 2.8.0", completePackFiles ("Newer", { { "A" } }, "S;;artist;;d;;1;;2.8.0"),
          ArtistPackInterface::needsNewerPlugin, true },
        { "needs 2.10.0", completePackFiles ("Newest", { { "A" } }, "S;;artist;;d;;1;;2.10.0"),
          ArtistPackInterface::needsNewerPlugin, true },
        { "needs 2.7.4", completePackFiles ("Same", { { "A" } }, "S;;artist;;d;;1;;2.7.4"),
          ArtistPackInterface::notLoaded, true },
    };
    for (const auto& c : cases)
    {
        c.files.writeTo (userFolder);
        ASSERT_TRUE (manager->registerPackFile (toFile (userFolder / (c.files.name + ".cvt")), false).wasOk())
            << c.what;
        // Registering with false appends, so the pack just added is the last one in the list.
        const ProgramBankReference& pack = *manager->getPack (manager->getNumPacks() - 1);
        EXPECT_EQ (pack.getName(), c.files.name) << c.what;
        EXPECT_EQ (pack.getLoadState(), c.state) << c.what;
        // A missing image object and an object holding an invalid image both count as having no
        // cover.
        const bool hasCover = pack.getCoverImage() != nullptr && pack.getCoverImage()->getSourceImage().isValid();
        EXPECT_EQ (hasCover, c.cover) << c.what;
    }

    // A failed pack keeps the defaults and loads nothing.
    const int failed = manager->findPack ("NoCover");
    // "NoCover" does have a metadata file, but the missing cover fails the pack before that text
    // is taken over. It therefore shows the default "TBA", where the complete pack shows "Search".
    const ProgramBankReference& pack = *manager->getPack (failed);
    EXPECT_EQ (pack.getSearchText().toStdString(), "TBA");
    EXPECT_EQ (pack.getReleaseDate(), "2020-01-01");
    EXPECT_EQ (pack.getContentVersion(), 100);
    EXPECT_EQ (pack.getMinimumPluginVersion().toStdString(), "2.3.6");
    EXPECT_EQ (manager->loadPack (failed).getMessage().toStdString(), "KO");
    EXPECT_EQ (pack.getNumPresets(), 0);
    EXPECT_TRUE (pack.getPresets().empty());
    // Asking a failed pack for its bank still yields a valid reference, to a bank with no
    // programs, so callers need no null check.
    EXPECT_EQ (manager->getPackProgramBank (failed).getNumPrograms(), 0);

    const ProgramBankReference& complete = *manager->getPack (manager->findPack ("Complete"));
    EXPECT_EQ (complete.getSearchText().toStdString(), "Search");
    EXPECT_EQ (complete.getAuthor(), "Jane");
    EXPECT_FALSE (complete.isAmpExpansion());

    // Registering a name again: replaced at the end, or registered twice.
    const int count = manager->getNumPacks();
    // With true, the entry of the same name is replaced and its place is given up: the count stays
    // and the pack is now last. Indices looked up earlier may therefore name other packs
    // afterwards.
    ASSERT_TRUE (manager->registerPackFile (toFile (userFolder / "Complete.cvt"), true).wasOk());
    EXPECT_EQ (manager->getNumPacks(), count);
    EXPECT_EQ (manager->getPack (count - 1)->getName(), "Complete");
    // With false, the name is not checked against the list, so "Complete" is now listed twice.
    ASSERT_TRUE (manager->registerPackFile (toFile (userFolder / "Complete.cvt"), false).wasOk());
    EXPECT_EQ (manager->getNumPacks(), count + 1);
}

TEST_F (ProfilePacks, LoadingPublishesTheSortedBankAndItsSearchEntries)
{
    // The presets are given as b, lead, A and are expected as A, b, lead. The 0.25 given to "lead"
    // shows later that its values moved along with its name.
    PackFilesOnDisk zipped = completePackFiles ("MyPack", { { "b" }, { "lead", 0.25f }, { "A" } });
    // The same bank text packed into an archive. The other packs here are plain text, so the
    // loader has to take both forms.
    zipped.pack = zippedPack (zipped.pack);
    zipped.writeTo (userFolder);
    PackFilesOnDisk twoEntries = completePackFiles ("Twice");
    // An archive with two entries does not say which one is the bank, and loading it is expected
    // to fail even though each entry is a good bank by itself.
    corvane::test::ZipWriter zip;
    zip.add ("a.json", twoEntries.pack);
    zip.add ("b.json", twoEntries.pack);
    twoEntries.pack = zip.finish();
    twoEntries.writeTo (userFolder);
    completePackFiles ("Future", { { "A" } }).writeTo (userFolder);
    // Overwrites only the bank file written on the line before, so the pack keeps its valid
    // sibling files and differs in the format number 911 alone.
    writeFileBytes (userFolder / "Future.cvt", packBankText ("Future", { { "A" } }, 911));

    const auto manager = makeManager();
    // Fixes the indices used below: 0 is "Future", 1 is "MyPack" and 2 is "Twice".
    ASSERT_EQ (packNames (*manager), (std::vector<std::string> { "Future", "MyPack", "Twice" }));

    EXPECT_TRUE (manager->loadPack (1).wasOk());
    EXPECT_TRUE (manager->loadPack (1).wasOk()) << "a loaded pack answers at once";
    const ProgramBankReference& pack = *manager->getPack (1);
    EXPECT_EQ (pack.getLoadState(), ArtistPackInterface::loaded);
    const Norvex::ProgramBank& bank = manager->getPackProgramBank (1);
    ASSERT_EQ (bank.getNumPrograms(), 3);
    EXPECT_EQ (bank.getProgram (0).getName().toStdString(), "A");
    EXPECT_EQ (bank.getProgram (2).getName().toStdString(), "lead");
    EXPECT_FLOAT_EQ (bank.getProgram (2).getParameter (0).value, 0.25f);

    EXPECT_EQ (pack.getNumPresets(), 3);
    // Each call returns a list of its own. Emptying the first must not take the presets away from
    // the second.
    auto first = pack.getPresets();
    auto second = pack.getPresets();
    ASSERT_EQ (first.size(), 3u);
    first.clear();
    EXPECT_EQ (second[1]->getName(), "b");
    EXPECT_EQ (static_cast<ExtendedProgram&> (*second[1]).getPackName(), "MyPack");

    const auto entries = manager->getSearchIndex();
    // Only "MyPack" has been loaded, so there are three entries for its presets in bank order,
    // followed by one for the pack itself that carries the search text of its metadata.
    ASSERT_EQ (entries.size(), 4u);
    EXPECT_EQ (entries[2].key, "lead");
    std::string unknowns;
    for (int i = 0; i < 9; ++i)
        unknowns += " unknown";
    // The text is the pack and preset name in lower case, followed by the word "unknown" nine
    // times, as this preset gives no details of its own.
    EXPECT_EQ (entries[2].searchText, "mypack lead" + unknowns);
    EXPECT_EQ (entries[3].searchText, "Search");
    // An entry with the same pack and key is overwritten in place: the count stays 4 and index 2
    // now reads "again".
    manager->updateSearchIndex ({ "MyPack", "lead", "again" });
    EXPECT_EQ (manager->getSearchIndex().size(), 4u);
    EXPECT_EQ (manager->getSearchIndex()[2].searchText, "again");

    EXPECT_EQ (manager->loadPack (0).getMessage().toStdString(), "OK") << "version 911 loads in 2.7.4";
    EXPECT_EQ (manager->loadPack (2).getMessage().toStdString(), "KO");
    EXPECT_EQ (manager->getPack (2)->getLoadState(), ArtistPackInterface::failed);

    // A failed pack loads again once it is repaired.
    writeFileBytes (userFolder / "Twice.cvt", packBankText ("Twice", { { "Only" } }));
    // A failed state is not final: reload reads the file again and has finished when it returns,
    // so the state can be checked without waiting.
    manager->getPack (2)->reload();
    EXPECT_EQ (manager->getPack (2)->getLoadState(), ArtistPackInterface::loaded);
    EXPECT_EQ (manager->getPackProgramBank (2).getProgram (0).getName().toStdString(), "Only");
    // Has to return at once for a pack that is loaded, otherwise the test would hang here.
    manager->getPack (2)->waitUntilLoaded();
}

// The metadata asks for 0.1.0 and the plug-in is 0.11.99, so the metadata check lets both packs
// through and only the bank's format number can refuse one. 911 is too new for this version and
// 910 is accepted. The refusal is needsNewerPlugin and not failed, and a reload does not change
// it.
TEST_F (ProfilePacks, AnOldPluginRefusesNewBanks)
{
    // Both packs accept a plug-in from 0.1.0 on by their metadata.
    completePackFiles ("Future", { { "A" } }, "S;;artist;;d;;1;;0.1.0").writeTo (userFolder);
    writeFileBytes (userFolder / "Future.cvt", packBankText ("Future", { { "A" } }, 911));
    completePackFiles ("Past", { { "A" } }, "S;;artist;;d;;1;;0.1.0").writeTo (userFolder);
    writeFileBytes (userFolder / "Past.cvt", packBankText ("Past", { { "A" } }, 910));
    const auto manager = makeManager ("0.11.99");
    EXPECT_EQ (manager->loadPack (0).getMessage().toStdString(), "KO");
    EXPECT_EQ (manager->getPack (0)->getLoadState(), ArtistPackInterface::needsNewerPlugin);
    manager->getPack (0)->reload();
    EXPECT_EQ (manager->getPack (0)->getLoadState(), ArtistPackInterface::needsNewerPlugin);
    EXPECT_TRUE (manager->loadPack (1).wasOk());
}

TEST_F (ProfilePacks, IndexesKeepTheirLastGoodRows)
{
    PackFilesOnDisk pack = completePackFiles ("Indexed");
    pack.index = "a;b;c\n1;2;3\n";
    pack.writeTo (userFolder);
    completePackFiles ("Unindexed").writeTo (userFolder);

    const auto manager = makeManager();
    ASSERT_TRUE (waitFor ([&] { return manager->getIndexesState() == CorvaneProfilesManager::indexesLoaded; }));
    const ProgramBankReference& indexed = *manager->getPack (0);
    EXPECT_EQ (indexed.getIndexState(), ProgramBankReference::indexLoaded);
    // The line "a;b;c" counts as a row like the line of numbers, which makes two.
    EXPECT_EQ (indexed.getIndexReader().getRows().size(), 2);
    EXPECT_EQ (manager->getPack (1)->getIndexState(), ProgramBankReference::indexLoading)
        << "a missing index is looked for again next time";

    // The third line has four fields where the others have three. loadPackIndex still answers ok,
    // so the failure shows only in the index state, and the two rows read before stay available.
    writeFileBytes (userFolder / "Indexed.cvidx", "a;b;c\n1;2;3\n4;5;6;7\n");
    EXPECT_TRUE (manager->loadPackIndex (0).wasOk());
    EXPECT_EQ (indexed.getIndexState(), ProgramBankReference::indexFailed);
    EXPECT_EQ (indexed.getIndexReader().getRows().size(), 2);

    EXPECT_EQ (manager->loadPackIndex (1).getErrorMessage().toStdString(), "index file does not exist");
    // Two packs are registered, so 2 is the first index past the end. It and -1 are refused before
    // any file is looked for.
    EXPECT_EQ (manager->loadPackIndex (2).getErrorMessage().toStdString(), "index out of bounds");
    EXPECT_EQ (manager->loadPackIndex (-1).getErrorMessage().toStdString(), "index out of bounds");
}

TEST_F (ProfilePacks, BackgroundLoadersReportThroughStates)
{
    for (const char* name : { "A", "B", "C" })
        completePackFiles (name).writeTo (userFolder);
    PackFilesOnDisk broken = completePackFiles ("D");
    // Pack 3 holds text that is no bank, to show that one failing pack does not stop the run over
    // the others.
    broken.pack = "not a bank";
    broken.writeTo (userFolder);

    const auto manager = makeManager();
    manager->requestPackLoad (0);
    ASSERT_TRUE (waitFor ([&] { return manager->getPack (0)->getLoadState() == ArtistPackInterface::loaded; }));

    // Stopping right after starting can end in two ways: the loader is stopped early and the state
    // returns to idle, or it had already visited each pack and the state is finished. Only the
    // idle case needs a new run before the wait below can succeed.
    manager->startLoadingAllPacks();
    manager->stopLoadingAllPacks();
    const int32_t afterStop = manager->getLoadAllState();
    EXPECT_TRUE (afterStop == CorvaneProfilesManager::loadAllIdle
                 || afterStop == CorvaneProfilesManager::loadAllFinished);
    if (afterStop == CorvaneProfilesManager::loadAllIdle)
        manager->startLoadingAllPacks(); // a new loader visits the packs still waiting
    ASSERT_TRUE (waitFor ([&] { return manager->getLoadAllState() == CorvaneProfilesManager::loadAllFinished; }));
    EXPECT_EQ (manager->getPack (2)->getLoadState(), ArtistPackInterface::loaded);
    EXPECT_EQ (manager->getPack (3)->getLoadState(), ArtistPackInterface::failed);
    manager->startLoadingAllPacks();
    EXPECT_EQ (manager->getLoadAllState(), CorvaneProfilesManager::loadAllFinished) << "a finished run is not repeated";

    manager->requestPackLoad (3);
    // Waiting has to end for the failed pack 3 as well as for the loaded ones, so waitUntilLoaded
    // means that loading is over, not that it succeeded.
    for (int i = 0; i < 4; ++i)
        manager->getPack (i)->waitUntilLoaded();
    EXPECT_EQ (manager->getPack (3)->getLoadState(), ArtistPackInterface::failed);
}

TEST_F (ProfilePacks, CopiesOwnTheirCover)
{
    completePackFiles ("A").writeTo (userFolder);
    const auto manager = makeManager();
    std::unique_ptr<ProgramBankReference> copy;
    {
        // The source lives only in this block. The copy is read after the source is gone, so it
        // has to own an image object and must not share the source's pointer.
        const ProgramBankReference source (*manager->getPack (0));
        copy = std::make_unique<ProgramBankReference> (source);
        ASSERT_NE (copy->getCoverImage(), nullptr);
        EXPECT_NE (copy->getCoverImage(), source.getCoverImage());
    }
    const juce::Image& image = copy->getCoverImage()->getSourceImage();
    EXPECT_EQ (image.getWidth(), 4);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::orange);
    EXPECT_TRUE (*copy == *manager->getPack (0));
}

namespace
{
// The smallest processor that loads pack presets, recording what it was asked.
class RecordingPackProcessor : public corvane::test::SilentProcessor, public PackPresetLoader
{
public:
    juce::Result loadPackPreset (const std::string& pack, const std::string& preset, bool a, bool b) override
    {
        // The two flags become digits after the names: pack "MyPack", preset "Lead", false and
        // true are recorded as "MyPack/Lead 01".
        calls.push_back (pack + "/" + preset + (a ? " 1" : " 0") + (b ? "1" : "0"));
        return juce::Result::ok();
    }

    std::vector<std::string> calls;
};
} // namespace

TEST (ExtendedProgram, OnlyPackPresetLoadersLoadIt)
{
    ExtendedProgram preset ("MyPack", "Lead");
    RecordingPackProcessor processor;
    preset.loadIntoProcessor (&processor);
    // A null processor has to be ignored, which leaves the single recorded call from the line
    // before.
    preset.loadIntoProcessor (nullptr);
    EXPECT_EQ (processor.calls, (std::vector<std::string> { "MyPack/Lead 01" }));
}

TEST_F (ProfilePacks, TheCorePackHoldsTheBuiltInProgram)
{
    // Copies the real core pack, its bank and sibling files, into the system folder. copy_file
    // throws when a source is missing, which fails the test here and not in a later check.
    for (const char* extension : { ".cvt", ".cvpn", ".cvi", ".cvidx" })
        fs::copy_file (fs::path (CORVANE_CORE_PACK_DIR) / (std::string ("Corvane Core Vol 01") + extension),
                       systemFolder / (std::string ("Corvane Core Vol 01") + extension));
    completePackFiles ("A").writeTo (userFolder);

    const auto manager = makeManager();
    ASSERT_EQ (packNames (*manager), (std::vector<std::string> { "Corvane Core Vol 01", "A" }));
    const ProgramBankReference& core = *manager->getPack (0);
    EXPECT_EQ (core.getLoadState(), ArtistPackInterface::notLoaded);
    ASSERT_NE (core.getCoverImage(), nullptr);
    EXPECT_TRUE (core.getCoverImage()->getSourceImage().isValid());

    // There is no loadPack call before this: the pack is still notLoaded, and asking for its bank
    // loads it on demand.
    const Norvex::ProgramBank& bank = manager->getPackProgramBank (0);
    ASSERT_EQ (bank.getNumPrograms(), 1);
    const Norvex::Program& preset = bank.getProgram (0);
    EXPECT_EQ (preset.getName().toStdString(), "00 Welcome to Corvane");
    EXPECT_EQ (preset.getBank().toStdString(), "Corvane Core Vol 01");
    // The parameter is found by name, so the test does not depend on its position. A negative
    // index means it was not found, and the test stops before using it.
    const int threshold = preset.getParameterIndex ("Comp Threshold");
    ASSERT_GE (threshold, 0);
    EXPECT_NEAR (preset.getParameter (threshold).value, 0.271181f, 1.0e-6f);

    // What it plays, for the preset strip and the pack browser: the circuit amplifier, two cabinets.
    const auto said = [&preset] (const char* key)
    { return preset.getMetadataEntry (key).value.toString().toStdString(); };
    EXPECT_EQ (said ("TraceAmplifier"), "Corvane Amp");
    EXPECT_EQ (said ("TraceCabinet"), "4x12 Brit 1960A");
    EXPECT_EQ (said ("TraceMicrophone"), "Dyn 57 / Rib 121");
    EXPECT_EQ (said ("TracePedals"), "Compressor");
    EXPECT_EQ (said ("TraceInstrumentType"), "Guitar");
    ASSERT_TRUE (manager->loadPackIndex (0).wasOk());
    // Column 0 repeats the preset's name, column 2 its amplifier and column 11 its pedals, so the
    // index file has to agree with the metadata checked above.
    const auto index = core.getIndexReader();
    ASSERT_EQ (index.getRows().size(), 1);
    EXPECT_EQ (index.getRows()[0][0].toStdString(), "00 Welcome to Corvane");
    EXPECT_EQ (index.getRows()[0][2].toStdString(), "Corvane Amp");
    EXPECT_EQ (index.getRows()[0][11].toStdString(), "Compressor");
}

TEST_F (ProfilePacks, APackBeingLoadedElsewhereGivesTheDefaultBank)
{
    // 400 presets make the load long enough that the main thread has a chance of seeing it in
    // progress.
    std::vector<PackPreset> presets;
    for (int i = 0; i < 400; ++i)
        presets.emplace_back ("Preset " + std::to_string (i));
    completePackFiles ("Large", presets).writeTo (userFolder);
    const auto manager = makeManager();

    std::thread loader ([&] { manager->loadPack (0); });
    ASSERT_TRUE (waitFor ([&] { return manager->getPack (0)->getLoadState() != ArtistPackInterface::notLoaded; }));
    const Norvex::ProgramBank& meanwhile = manager->getPackProgramBank (0);
    // Read after the bank was fetched: a pack still loading now was loading during that call too,
    // so the call can only have returned the default bank. The checks below branch on this because
    // the timing differs between runs.
    const bool stillLoading = manager->getPack (0)->getLoadState() == ArtistPackInterface::loading;
    loader.join();

    if (stillLoading)
    {
        EXPECT_EQ (&meanwhile, &manager->getDefaultBank()) << "a second loader does not load the pack again";
    }
    EXPECT_EQ (meanwhile.getName().toStdString(), stillLoading ? "Default" : "Large");
    const Norvex::ProgramBank& loaded = manager->getPackProgramBank (0);
    EXPECT_EQ (loaded.getNumPrograms(), 400);
    // Compares addresses, not contents: references handed out earlier rely on the loaded bank not
    // being moved or replaced by later calls.
    EXPECT_EQ (&loaded, &manager->getPackProgramBank (0)) << "the published bank stays where it is";
}
