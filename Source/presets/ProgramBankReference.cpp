/*
 * Stands for one pack by its name and asks the manager for the pack's position whenever it needs
 * the bank, rather than storing an index. Presets are handed out only in the loaded state; before
 * that, or when the pack isn't found, the answers are empty. The load states are atomic and the
 * index reader has its own mutex, so these can be read while another thread changes them.
 */
#include "presets/ProgramBankReference.h"

#include "common/images/CachedResampledImage.h"
#include "common/images/CustomImageCache.h"
#include "presets/ExtendedProgram.h"

#include <chrono>
#include <thread>

ProgramBankReference::ProgramBankReference (PackBanks* owner, const Norvex::String& packName,
                                            const Norvex::String& packPath, const Norvex::String& indexPath)
    : manager (owner), name (packName), packFile (packPath), indexFile (indexPath)
{
}

ProgramBankReference::ProgramBankReference (const ProgramBankReference& other) : ArtistPackInterface()
{
    *this = other;
}

ProgramBankReference& ProgramBankReference::operator= (const ProgramBankReference& other)
{
    if (this == &other)
        return *this;
    manager = other.manager;
    name = other.name;
    metadata = other.metadata;
    loadState = other.loadState.load();
    // The copy gets a cached image of its own, made from the same source image; no cover stays no
    // cover.
    coverImage =
        other.coverImage != nullptr ? CachedResampledImage::create (other.coverImage->getSourceImage()) : nullptr;
    indexState = other.indexState.load();
    // The getter and the setter lock one after the other, never both at once, so two references
    // assigned to each other on two threads can't deadlock here.
    setIndexReader (other.getIndexReader());
    packFile = other.packFile;
    indexFile = other.indexFile;
    progress = other.progress;
    return *this;
}

ProgramBankReference::~ProgramBankReference() = default;

juce::Image ProgramBankReference::getDefaultImage() const
{
    return CustomImageCache::getImage ("CVLogoWhite.png")->getSourceImage();
}

void ProgramBankReference::waitUntilLoaded() const
{
    // Polls every 20 ms and also returns when loading has failed, so callers must still check the
    // state. It starts no load itself: without one it keeps waiting.
    for (int32_t state = loadState.load(); state == notLoaded || state == loading; state = loadState.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
}

int ProgramBankReference::findOwnPosition() const
{
    return manager != nullptr ? manager->findPack (name) : -1;
}

int32_t ProgramBankReference::getNumPresets() const
{
    // Checked before the bank is touched, so a bank still being filled reports 0 presets.
    if (loadState.load() != loaded)
        return 0;
    const int position = findOwnPosition();
    return position >= 0 ? manager->getPackProgramBank (position).getNumPrograms() : 0;
}

std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>> ProgramBankReference::getPresets() const
{
    std::vector<std::unique_ptr<PresetInterface>> presets;
    if (loadState.load() != loaded)
        return presets;
    const int position = findOwnPosition();
    if (position < 0)
        return presets;
    const Norvex::ProgramBank& bank = manager->getPackProgramBank (position);
    for (int i = 0; i < bank.getNumPrograms(); ++i)
    {
        const Norvex::Program& program = bank.getProgram (i);
        presets.push_back (
            std::make_unique<ExtendedProgram> (program.getBank().toStdString(), program.getName().toStdString()));
    }
    return presets;
}

void ProgramBankReference::reload()
{
    int32_t state = loadState.load();
    // Does nothing for a pack that is loading or loaded. A failed one goes back to notLoaded, so
    // that waitUntilLoaded() waits again instead of returning on the old failure. If another
    // thread changes the state between the read and the exchange, the exchange fails and the
    // request is dropped.
    if ((state != notLoaded && state != failed) || ! loadState.compare_exchange_strong (state, notLoaded))
        return;
    if (const int position = findOwnPosition(); position >= 0)
        manager->loadPack (position);
}

Norvex::CSVReader ProgramBankReference::getIndexReader() const
{
    // The copy is made while the lock is held, and the caller then works on its own reader without
    // it.
    const std::lock_guard<std::mutex> guard (indexLock);
    return indexReader;
}

void ProgramBankReference::setIndexReader (const Norvex::CSVReader& reader)
{
    const std::lock_guard<std::mutex> guard (indexLock);
    indexReader = reader;
}

void ProgramBankReference::setCoverImage (const juce::Image& image)
{
    coverImage = CachedResampledImage::create (image);
}
