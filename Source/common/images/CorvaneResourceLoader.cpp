#include "common/images/CorvaneResourceLoader.h"

#include "framework/core/CriticalSection.h"
#include "framework/core/File.h"
#include "framework/core/MemoryOutputStream.h"
#include "framework/core/ZipFile.h"
#include "framework/juce_ext/JuceText.h"

#include <cstring>
#include <vector>

namespace
{
const char* const productArchiveName = "Corvane";

struct Registry
{
    Norvex::HashMap<Norvex::String, CorvaneResourceLoader::Archive*, Norvex::DefaultHashGenerator> byName;
    Norvex::OwnedPointersArray<CorvaneResourceLoader::Archive, Norvex::ObjectAllocator> archives;
    Norvex::CriticalSection lock;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// Fixed at the first load for the rest of the process.
const Norvex::File& resourcesFolder()
{
    static const Norvex::File folder (
        Norvex::File::getSpecialLocation (Norvex::File::commonApplicationDataDirectory).getFullPathName() + "/Tolvaris/"
        + productArchiveName + "/Resources");
    return folder;
}

// The whole file, or nothing when it is missing, unreadable or above the limit.
std::vector<unsigned char> readArchiveFile (const juce::File& file)
{
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return {};
    const auto length = stream.getTotalLength();
    if (length <= 0 || length > CorvaneResourceLoader::maximumArchiveBytes)
        return {};
    std::vector<unsigned char> bytes (static_cast<std::size_t> (length));
    if (stream.read (bytes.data(), static_cast<int> (length)) != static_cast<int> (length))
        return {};
    return bytes;
}

// Every entry in central directory order. An entry that cannot be inflated or fails its check is
// kept zero-filled at its stated size; a later entry of the same name replaces an earlier one.
void readEntries (const std::vector<unsigned char>& bytes, CorvaneResourceLoader::Archive& archive)
{
    Norvex::ZipFile zip (bytes.data(), static_cast<std::int64_t> (bytes.size()));
    std::int64_t total = 0;
    for (int i = 0; i < zip.getEntries().size(); ++i)
    {
        const Norvex::ZipFile::Entry* entry = zip.getEntries()[i];
        const auto stated = static_cast<std::int64_t> (entry->uncompressedSize);
        if (stated > CorvaneResourceLoader::maximumEntryBytes
            || total + stated > CorvaneResourceLoader::maximumTotalEntryBytes)
            continue;
        total += stated;

        auto* block = new CorvaneResourceLoader::Block();
        block->allocate (stated);
        if (! entry->isDirectory())
        {
            CorvaneResourceLoader::Block content;
            Norvex::MemoryOutputStream stream (content);
            if (zip.extractEntry (entry->index, stream).wasOk() && content.getCapacity() == stated)
                block->swapWith (content);
        }
        archive.ownedBlocks.add (block);
        archive.entries.set (entry->name, block);
    }
}
} // namespace

const CorvaneResourceLoader::Archive& CorvaneResourceLoader::ensureArchiveLoaded (const Norvex::String& archiveName)
{
    auto& reg = registry();
    Norvex::ScopedLock guard (reg.lock);
    if (reg.byName.contains (archiveName))
        return *reg.byName.get (archiveName);

    const Norvex::String path =
        resourcesFolder().getFullPathName() + Norvex::File::separator() + archiveName + "." + "rsc";
    auto* archive = new Archive();
    readEntries (readArchiveFile (juce::File (Norvex::juce_ext::toJuce (path))), *archive);
    reg.archives.add (archive);
    reg.byName.set (archiveName, archive);
    return *archive;
}

CorvaneResourceLoader::Block* CorvaneResourceLoader::findEntry (const Archive& archive, const Norvex::String& entryName)
{
    return archive.entries.contains (entryName) ? archive.entries.get (entryName) : nullptr;
}

juce::Image CorvaneResourceLoader::loadImageFromArchive (const Norvex::String& archiveName,
                                                         const Norvex::String& entryName)
{
    const Block* block = findEntry (ensureArchiveLoaded (archiveName), entryName);
    if (block == nullptr)
        return {};
    return juce::ImageCache::getFromMemory (block->getData(), static_cast<int> (block->getCapacity()));
}

std::unique_ptr<juce::Drawable> CorvaneResourceLoader::loadDrawableFromArchive (const Norvex::String& archiveName,
                                                                                const Norvex::String& entryName)
{
    const Block* block = findEntry (ensureArchiveLoaded (archiveName), entryName);
    if (block == nullptr || block->getCapacity() == 0)
        return nullptr;
    return juce::Drawable::createFromImageData (block->getData(), static_cast<size_t> (block->getCapacity()));
}

int CorvaneResourceLoader::decodeArchiveImages (const Norvex::String& archiveName)
{
    const Archive& archive = ensureArchiveLoaded (archiveName);
    static const unsigned char pngSignature[] = { 0x89, 'P', 'N', 'G' };
    static const unsigned char jpegSignature[] = { 0xff, 0xd8, 0xff };
    const auto startsWith = [] (const Block& block, const unsigned char* signature, std::size_t length)
    {
        return block.getCapacity() >= static_cast<std::int64_t> (length)
               && std::memcmp (block.getData(), signature, length) == 0;
    };
    int decoded = 0;
    // The archive's blocks never change once it is registered, so they are read without the lock.
    for (int i = 0; i < archive.ownedBlocks.size(); ++i)
    {
        const Block& block = *archive.ownedBlocks[i];
        if (! startsWith (block, pngSignature, sizeof (pngSignature))
            && ! startsWith (block, jpegSignature, sizeof (jpegSignature)))
            continue;
        if (juce::ImageCache::getFromMemory (block.getData(), static_cast<int> (block.getCapacity())).isValid())
            ++decoded;
    }
    return decoded;
}

int CorvaneResourceLoader::decodeProductImages()
{
    return decodeArchiveImages (productArchiveName);
}

juce::Image CorvaneResourceLoader::getImage (const juce::String& entryName)
{
    return loadImageFromArchive (productArchiveName, Norvex::juce_ext::fromJuce (entryName));
}

std::unique_ptr<juce::Drawable> CorvaneResourceLoader::getDrawable (const juce::String& entryName)
{
    return loadDrawableFromArchive (productArchiveName, Norvex::juce_ext::fromJuce (entryName));
}
