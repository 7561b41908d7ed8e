#pragma once

#include "framework/core/HashMap.h"
#include "framework/core/HeapBlock.h"
#include "framework/core/PointersArray.h"
#include "framework/core/String.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The editor's bitmaps and icons, read by entry name from the product's resource archive
// ("<system data>/Tolvaris/Corvane/Resources/Corvane.rsc"). An archive is read and inflated whole
// at its first use, once per process; later look-ups are in memory. A missing archive or entry
// gives a null image or drawable, never an error.
class CorvaneResourceLoader
{
public:
    using Block = Norvex::HeapBlock<unsigned char, Norvex::StandardAllocator>;

    // One loaded archive: entry name (as stored, folders included) to its bytes.
    struct Archive
    {
        Norvex::HashMap<Norvex::String, Block*, Norvex::DefaultHashGenerator> entries;
        Norvex::OwnedPointersArray<Block, Norvex::ObjectAllocator> ownedBlocks;

        ~Archive() { ownedBlocks.clear(); }
    };

    // Limits on what is read: the archive file, any one entry, and all entries of an archive.
    // An entry stated beyond either entry limit is left out, as if missing.
    static constexpr std::int64_t maximumArchiveBytes = 256ll * 1024 * 1024;
    static constexpr std::int64_t maximumEntryBytes = 64ll * 1024 * 1024;
    static constexpr std::int64_t maximumTotalEntryBytes = 512ll * 1024 * 1024;

    CorvaneResourceLoader() = delete;

    // The decoded bitmap of an entry of the product archive, or a null image.
    static juce::Image getImage (const juce::String& entryName);
    // A new drawable (bitmap or SVG) of an entry of the product archive, or null.
    static std::unique_ptr<juce::Drawable> getDrawable (const juce::String& entryName);

    // Reads the product archive and decodes each of its PNG and JPEG entries into JUCE's image cache,
    // so that an editor built soon after finds its bitmaps decoded. Any thread (the standalone
    // application runs it on a worker while its processor is built); the images stay cached as long
    // as JUCE's cache keeps them. Returns the number of images decoded.
    static int decodeArchiveImages (const Norvex::String& archiveName);
    static int decodeProductImages();

    static juce::Image loadImageFromArchive (const Norvex::String& archiveName, const Norvex::String& entryName);
    static std::unique_ptr<juce::Drawable> loadDrawableFromArchive (const Norvex::String& archiveName,
                                                                    const Norvex::String& entryName);

    // The archive of that name, loaded under the registry lock unless already there. A file that is
    // missing or unreadable gives an empty archive, registered all the same (it is not read again).
    static const Archive& ensureArchiveLoaded (const Norvex::String& archiveName);
    // The entry's bytes, or null.
    static Block* findEntry (const Archive& archive, const Norvex::String& entryName);
};
