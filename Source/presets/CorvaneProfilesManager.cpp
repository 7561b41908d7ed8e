/*
 * Finds pack files in a user folder and a system folder, registers one entry per pack and reads
 * indexes and banks on worker threads. The constructor scans the folders first and then starts the
 * index thread, so that thread meets a filled list. A bank is read on request by a loader thread
 * bound to the pack's position, by one thread that walks the whole list, or by the thread that
 * asks for the bank. All three go through loadPack(), where an atomic load state picks the one
 * that reads. One recursive lock covers the lists of packs, banks and search entries, and replaced
 * packs and banks are retired instead of freed, because pointers and references to them are handed
 * out.
 */
#include "presets/CorvaneProfilesManager.h"

#include "common/images/CachedResampledImage.h"
#include "framework/core/Array.h"
#include "framework/core/CSVReader.h"
#include "framework/core/FileInputStream.h"
#include "framework/juce_ext/JuceText.h"
#include "online/session/AutoLoginManager.h"
#include "presets/PackFolderSink.h"
#include "presets/PackInstaller.h"

#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace
{
// Compared without regard to case during the scan; the pack of this name is put first in the list.
const char* const corePackName = "Corvane Core Vol 01";
// The extensions are held without a dot; sibling() adds it when it builds a file name.
const Norvex::String packFileExtension ("cvt");
const Norvex::String cvpExtension ("cvp");
const Norvex::String cvpnExtension ("cvpn");
const Norvex::String cviExtension ("cvi");
const Norvex::String indexExtension ("cvidx");

// The user's and the system's packs folders, fixed on first use.
const Norvex::File& defaultUserPacksFolder()
{
    static const Norvex::File folder (
        Norvex::File::getSpecialLocation (Norvex::File::userDocumentsDirectory).getFullPathName() + "/Tolvaris/"
        + "Corvane" + "/Content");
    return folder;
}

const Norvex::File& defaultSystemPacksFolder()
{
    static const Norvex::File folder (
        Norvex::File::getSpecialLocation (Norvex::File::commonApplicationDataDirectory).getFullPathName() + "/Tolvaris/"
        + "Corvane" + "/Traces");
    return folder;
}

bool isFile (const Norvex::File& file)
{
    return ! file.isEmpty() && file.exists() && ! file.isDirectory();
}

// The whole file, when it exists and is not larger than the limit.
bool readWholeFile (const Norvex::File& file, int64_t limit, std::string& bytes)
{
    // The limit is inclusive, and an oversized file is turned away before any of it is read.
    if (! isFile (file) || file.getSize() > limit)
        return false;
    std::ifstream stream (file.getFullPathName().toStdString(), std::ios::binary);
    if (! stream)
        return false;
    bytes.assign (std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>());
    // The size is checked again on the bytes read, since the file may have grown after the first
    // check. An empty file counts as read and gives no bytes.
    return ! stream.bad() && static_cast<int64_t> (bytes.size()) <= limit;
}

// The sibling of a pack file with the same name and another extension.
Norvex::File sibling (const Norvex::File& packFile, const Norvex::String& name, const Norvex::String& extension)
{
    return packFile.getParentDirectory().getChildFile (name + "." + extension);
}

// The cover: PNG or JPEG by content, whose sides stay within the limit; anything else is empty.
juce::Image decodeCover (const Norvex::File& file)
{
    std::string bytes;
    if (! readWholeFile (file, 64ll * 1024 * 1024, bytes))
        return {};
    // The sides are taken from the bytes before the picture is decoded, so a small file that
    // declares huge sides is refused before memory is spent on its pixels.
    const auto size = readImageDimensions (bytes.data(), bytes.size());
    if (! size.has_value() || size->width <= 0 || size->height <= 0 || size->width > maximumCoverSide
        || size->height > maximumCoverSide)
        return {};
    return juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
}

// The pack files of one folder: name without extension and file, in the folder's own order.
Norvex::Array<Norvex::File> listPackFiles (const Norvex::File& folder)
{
    Norvex::Array<Norvex::File> files;
    Norvex::DirectoryIterator iterator (folder);
    for (Norvex::File entry = iterator.next(); ! entry.isNull(); entry = iterator.next())
        if (isFile (entry) && entry.getFileExtension (false).equals (packFileExtension))
            files.add (entry);
    return files;
}
} // namespace

//==============================================================================
void CorvaneProfilesManager::ProfilePackIndexesLoadTask::run()
{
    manager.indexesState = indexesLoading;
    manager.indexesState = manager.loadAllIndexes().wasOk() ? indexesLoaded : indexesFailed;
    // Set after the final state. From here on requestIndexesLoad() starts no further thread, so
    // the indexes are read by this task once.
    done = true;
}

void CorvaneProfilesManager::ProfilePackLoadTask::run()
{
    manager.loadPack (packIndex);
}

CorvaneProfilesManager::LoadAllProfilePacksThread::LoadAllProfilePacksThread (CorvaneProfilesManager& owner)
    : juce::Thread ("LoadAllProfilePacksThread"), manager (owner)
{
}

CorvaneProfilesManager::LoadAllProfilePacksThread::~LoadAllProfilePacksThread()
{
    // Never killed: one pack load is finite.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void CorvaneProfilesManager::LoadAllProfilePacksThread::run()
{
    int32_t outcome = loadAllFinished;
    // The count is asked for again on each turn, so a pack registered while the loop runs is still
    // reached.
    for (int position = 0; position < manager.getNumPacks(); ++position)
    {
        if (threadShouldExit())
        {
            // A stopped walk goes back to idle, from which startLoadingAllPacks() may start again;
            // a completed one stays finished.
            outcome = loadAllIdle;
            break;
        }
        const ProgramBankReference* pack = manager.getPack (position);
        // Packs that are loading, loaded, failed or too new are passed over. The state may change
        // after this check, which does no harm: loadPack() decides again in one atomic step.
        if (pack != nullptr && pack->getLoadState() == ArtistPackInterface::notLoaded)
            manager.loadPack (position);
    }
    manager.loadAllState = outcome;
}

//==============================================================================
CorvaneProfilesManager::CorvaneProfilesManager()
    : CorvaneProfilesManager (defaultUserPacksFolder(), defaultSystemPacksFolder(),
                              ApplicationDescriptor::getInstance().getVersionText (0))
{
}

CorvaneProfilesManager::CorvaneProfilesManager (const Norvex::File& userFolder, const Norvex::File& systemFolder,
                                                const Norvex::String& version)
    : templateProgram (makePackTemplateProgram()), systemPacksFolder (systemFolder), userPacksFolder (userFolder),
      pluginVersion (version), defaultBank ("Default", templateProgram, &ApplicationDescriptor::getInstance())
{
    // The version is needed in two forms: the text is compared with each pack's minimum version,
    // the number is handed to readPackBank(). This reader only turns one into the other.
    Norvex::ApplicationDescriptor versionReader (true);
    versionReader.setVersion (pluginVersion);
    pluginVersionNumber = versionReader.getVersionNumber();
    defaultBank.removeProgram (0); // handed out empty

    userPacksFolder.createDirectory(); // a failure shows in the scan
    // A pack update a killed process left half swapped is finished or undone before any pack is read.
    PackFolderSink::removeLeftoverWorkFolders (
        juce::File (Norvex::juce_ext::toJuce (userPacksFolder.getFullPathName())));
    folderScanResult = scanFolders();

    // The thread holds a plain pointer to the task, so the task is made first and has to outlive
    // the thread; the destructor stops the thread before either goes.
    indexesLoadTask = std::make_unique<ProfilePackIndexesLoadTask> (*this);
    indexesLoadThread = std::make_unique<Norvex::Thread> ("Pack Indexes Loading Thread ", indexesLoadTask.get());
    requestIndexesLoad();
}

CorvaneProfilesManager::~CorvaneProfilesManager()
{
    // No announcement reaches a half-destroyed manager, and the installer ends first: its
    // message-thread steps use the registry.
    setOnlineSession (nullptr);
    packInstaller.reset();
    // Every loader returns before anything it uses goes.
    stopLoadingAllPacks();
    for (auto& thread : packLoadThreads)
        thread->stopThread (-1);
    if (indexesLoadThread != nullptr)
        indexesLoadThread->stopThread (-1);
}

const Norvex::String& CorvaneProfilesManager::getPackFileExtension()
{
    return packFileExtension;
}

//==============================================================================
Norvex::Result CorvaneProfilesManager::scanFolders()
{
    if (! userPacksFolder.isDirectory())
        return Norvex::Result::fail ("User profiles folder does not exist");

    Norvex::File corePack;
    Norvex::Array<Norvex::File> candidates;
    Norvex::Array<Norvex::String> namesSeen;
    // Gathers files without registering them, so that the order can be settled first. With
    // skipSeen, a name met earlier is left out: when both folders hold "A", the user's file is
    // taken and the system's ignored.
    const auto collect = [&] (const Norvex::Array<Norvex::File>& files, bool skipSeen)
    {
        for (const Norvex::File& file : files)
        {
            const Norvex::String name = file.getFileName (false);
            if (skipSeen && namesSeen.contains (name))
                continue;
            if (name.equalsIgnoreCase (Norvex::String (corePackName)))
                corePack = file;
            else
                candidates.add (file);
            namesSeen.add (name);
        }
    };
    collect (listPackFiles (userPacksFolder), false);

    if (! systemPacksFolder.isDirectory())
        return Norvex::Result::fail ("System profiles folder does not exist");
    collect (listPackFiles (systemPacksFolder), true);

    if (candidates.size() > 1)
        candidates.sort (Norvex::File::CaseInsensitiveTypeAndNameWithoutExtensionComparator::getInstance());
    // Inserted after the sort, so the core pack stands at position 0 whatever its name would sort
    // to.
    if (! corePack.isEmpty())
        candidates.insert (0, corePack);
    for (const Norvex::File& file : candidates)
        registerPackFile (file, false);
    return Norvex::Result::ok();
}

// Fails only for something that is not a file or has another extension. A pack whose companions
// are missing or that needs a newer plug-in is still registered, with a load state that keeps
// loadPack() from reading it.
juce::Result CorvaneProfilesManager::registerPackFile (const Norvex::File& file, bool replaceExisting)
{
    if (! isFile (file))
        return juce::Result::fail ("file is not a file");
    if (! file.getFileExtension (packFileExtension.startsWithChar ('.')).equals (packFileExtension))
        return juce::Result::fail ("file is not a profile bank file");

    const Norvex::String name = file.getFileName (false);
    Norvex::File cover = sibling (file, name, cvpnExtension);
    // The cvpn cover is preferred; cvp is tried when there is none.
    if (! isFile (cover))
        cover = sibling (file, name, cvpExtension);
    const Norvex::File metadataFile = sibling (file, name, cviExtension);

    // The entry is built, its cover decoded and its metadata read before the lock is taken, so
    // slow file work does not hold up threads that use the list.
    auto pack = std::make_unique<ProgramBankReference> (this, name, file.getFullPathName(),
                                                        sibling (file, name, indexExtension).getFullPathName());
    if (isFile (cover))
        pack->setCoverImage (decodeCover (cover));

    // Both a cover file and readable metadata are required. A cover that exists but cannot be
    // decoded leaves the picture empty and does not fail the pack.
    std::string metadataText;
    if (! isFile (cover) || ! readWholeFile (metadataFile, 1024 * 1024, metadataText))
    {
        pack->loadState = ArtistPackInterface::failed;
    }
    else
    {
        pack->metadata = PackMetadata::parse (metadataText, name);
        // Above zero means the pack asks for more than this plug-in offers: a minimum of 2.1
        // against version 2.0 marks it, equal versions do not.
        if (compareDottedVersions (pack->metadata.minimumPluginVersion, pluginVersion) > 0)
            pack->loadState = ArtistPackInterface::needsNewerPlugin;
    }

    // The replaced pack is retired, not freed: a view or loader may still hold it.
    const std::lock_guard<std::recursive_mutex> guard (lock);
    bool replaced = false;
    if (replaceExisting)
        if (const int old = findPack (name); old >= 0)
        {
            retiredPacks.push_back (std::move (packs[static_cast<size_t> (old)]));
            // Later packs move down one place and the new one goes to the end: replacing B in A,
            // B, C gives A, C, B. Positions obtained earlier may then name another pack.
            packs.erase (packs.begin() + old);
            replaced = true;
        }
    packs.push_back (std::move (pack));
    // Loaders belong to positions, not to packs. A replacement leaves the number of positions
    // unchanged, so the existing loaders still cover the list.
    if (! replaced)
        addPackLoader();
    return juce::Result::ok();
}

void CorvaneProfilesManager::addPackLoader()
{
    // Tasks, threads and locks grow together, so one position indexes all three. Each is held by
    // pointer, which keeps the task's address valid for its thread when the vectors reallocate.
    const int position = static_cast<int> (packLoadTasks.size());
    packLoadTasks.push_back (std::make_unique<ProfilePackLoadTask> (*this, position));
    packLoadThreads.push_back (
        std::make_unique<Norvex::Thread> (getPackLoadThreadName (position), packLoadTasks.back().get()));
    packLocks.push_back (std::make_unique<Norvex::CriticalSection>());
}

Norvex::String CorvaneProfilesManager::getPackLoadThreadName (int position) const
{
    return Norvex::String ("Pack Loading Thread ") + Norvex::String (std::to_string (position));
}

//==============================================================================
int CorvaneProfilesManager::getNumPacks() const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    return static_cast<int> (packs.size());
}

// Null for a position out of range. The pointer may be used after the lock is released, since a
// replaced pack is moved to the retired list and not freed.
ProgramBankReference* CorvaneProfilesManager::getPack (int position) const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    return position >= 0 && position < static_cast<int> (packs.size()) ? packs[static_cast<size_t> (position)].get()
                                                                       : nullptr;
}

// The exact name is compared and the first match wins; -1 when there is none. registerPackFile()
// calls this with the lock already held, which works because the mutex is recursive.
int CorvaneProfilesManager::findPack (const Norvex::String& name) const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    for (size_t i = 0; i < packs.size(); ++i)
        if (packs[i]->name.equals (name))
            return static_cast<int> (i);
    return -1;
}

juce::Result CorvaneProfilesManager::loadPackIndex (int position)
{
    ProgramBankReference* pack = getPack (position);
    if (pack == nullptr)
        return juce::Result::fail ("index out of bounds");
    // A pack that cannot be used, or whose index failed before, is left as it is. That counts as
    // ok, and a failed index is not tried again.
    const int32_t state = pack->loadState.load();
    if (state == ArtistPackInterface::failed || state == ArtistPackInterface::needsNewerPlugin
        || pack->indexState.load() == ProgramBankReference::indexFailed)
        return juce::Result::ok();

    pack->indexState = ProgramBankReference::indexLoading;
    const Norvex::File indexFile (pack->indexFile);
    if (! isFile (indexFile))
        return juce::Result::fail ("index file does not exist");

    std::string bytes;
    if (! readWholeFile (indexFile, maximumPackIndexSize, bytes))
    {
        // The result stays ok although no index was read; the failure is told by indexState alone.
        pack->indexState = ProgramBankReference::indexFailed;
        return juce::Result::ok();
    }
    Norvex::HeapBlock<unsigned char> text;
    text.allocate (static_cast<int64_t> (bytes.size()));
    if (! bytes.empty())
        std::copy (bytes.begin(), bytes.end(), text.getData());
    Norvex::CSVReader reader;
    if (reader.parse (text).failed())
    {
        pack->indexState = ProgramBankReference::indexFailed;
        return juce::Result::ok();
    }
    // The reader is stored before the state says loaded, so the state does not announce an index
    // that is not there yet.
    pack->setIndexReader (reader);
    pack->indexState = ProgramBankReference::indexLoaded;
    return juce::Result::ok();
}

Norvex::Result CorvaneProfilesManager::loadPack (int position)
{
    ProgramBankReference* pack = getPack (position);
    if (pack == nullptr)
        return Norvex::Result::fail ("KO");

    // One atomic step from a waiting state to "loading": two loaders never load one pack.
    int32_t state = pack->loadState.load();
    // A failed exchange puts the current value into state, and the loop judges it anew. If two
    // threads both read notLoaded (0), one stores loading (1); the other then sees 1 and returns a
    // failure at once without waiting. The weak form may also fail with the value unchanged, which
    // just takes another turn.
    while (true)
    {
        if (state == ArtistPackInterface::loaded)
            return Norvex::Result::ok();
        if (state != ArtistPackInterface::notLoaded)
            return Norvex::Result::fail ("KO");
        if (pack->loadState.compare_exchange_weak (state, ArtistPackInterface::loading))
            break;
    }

    std::string bytes;
    auto bank =
        std::make_unique<Norvex::ProgramBank> ("Default", templateProgram, &ApplicationDescriptor::getInstance());
    const Norvex::File packFile (pack->packFile);
    if (pack->packFile.isEmpty() || ! readWholeFile (packFile, maximumPackFileSize, bytes))
    {
        pack->loadState = ArtistPackInterface::failed;
        return Norvex::Result::fail ("KO");
    }
    // Each outcome has to move the pack out of loading: getPackProgramBank() waits while that
    // state lasts, and no other loader may take the pack over.
    switch (readPackBank (bytes, *bank, pluginVersionNumber))
    {
        case PackReadOutcome::failed: pack->loadState = ArtistPackInterface::failed; return Norvex::Result::fail ("KO");
        case PackReadOutcome::needsNewerPlugin:
            pack->loadState = ArtistPackInterface::needsNewerPlugin;
            return Norvex::Result::fail ("KO");
        case PackReadOutcome::loaded: break;
    }

    const std::lock_guard<std::recursive_mutex> guard (lock);
    // Made before the bank is moved into the list below, after which the local pointer is empty.
    const auto entries = makePackSearchEntries (*bank, pack->metadata.searchText);
    bool replaced = false;
    for (auto& held : packBanks)
        if (held->getName().equalsIgnoreCase (bank->getName()))
        {
            // References to the old bank may still be held by callers of getPackProgramBank(), so
            // it is kept alive.
            retiredBanks.push_back (std::move (held));
            held = std::move (bank);
            replaced = true;
            break;
        }
    if (! replaced)
        packBanks.push_back (std::move (bank));
    // Stored once the bank is in the list, so whoever sees loaded and then takes the lock finds
    // the bank.
    pack->loadState = ArtistPackInterface::loaded;
    for (const auto& entry : entries)
        updateSearchIndex (entry);
    return Norvex::Result::ok();
}

// Gives a bank in every case: an unknown position, a failed load or a wait that runs out yields
// the default bank, which the constructor emptied. The reference outlives the lock because
// replaced banks are retired.
const Norvex::ProgramBank& CorvaneProfilesManager::getPackProgramBank (int position)
{
    // A pack that another thread (the all-packs loader) is reading is waited for, outside the lock
    // under which that thread publishes it, up to a limit.
    for (int waitedMs = 0;; ++waitedMs)
    {
        {
            const std::lock_guard<std::recursive_mutex> guard (lock);
            ProgramBankReference* pack = getPack (position);
            if (pack == nullptr)
                return defaultBank;
            // A pack nobody has started is read here, on the calling thread. The lock is held
            // meanwhile and taken again inside loadPack(), so it has to be recursive.
            const bool loaded = pack->getLoadState() == ArtistPackInterface::loaded || loadPack (position).wasOk();
            if (loaded)
            {
                if (pack->name.isEmpty())
                    return defaultBank;
                // Banks are found by name, without regard to case, and not by position, since
                // packBanks is filled in the order in which loads finish.
                for (const auto& bank : packBanks)
                    if (bank->getName().equalsIgnoreCase (pack->name))
                        return *bank;
                return defaultBank;
            }
            // Only a pack being read by another thread is worth waiting for; any other state here
            // is final for this call.
            if (pack->getLoadState() != ArtistPackInterface::loading || waitedMs >= maximumPackWaitMs)
                return defaultBank;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

// Pack name and preset name together are the key. Loading a pack again overwrites its entries in
// place instead of adding duplicates.
void CorvaneProfilesManager::updateSearchIndex (const SearchIndexEntry& entry)
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    for (auto& held : searchIndex)
        if (held.packName == entry.packName && held.presetName == entry.presetName)
        {
            held = entry;
            return;
        }
    searchIndex.push_back (entry);
}

// Hands out a copy, so the caller can search it without the lock while loaders add entries.
std::vector<CorvaneProfilesManager::SearchIndexEntry> CorvaneProfilesManager::getSearchIndex() const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    return searchIndex;
}

//==============================================================================
void CorvaneProfilesManager::requestIndexesLoad()
{
    if (indexesLoadThread->isThreadRunning() || indexesLoadTask->isDone())
        return;
    const Norvex::ScopedLock guard (indexesLock);
    // Asked again under the lock, as the task may have ended since the first check.
    if (! indexesLoadTask->isDone())
        indexesLoadThread->startThread();
}

Norvex::Result CorvaneProfilesManager::loadAllIndexes()
{
    // One pack's failure does not stop the others, and the result is ok regardless; each pack's
    // own indexState tells how it went.
    for (int position = 0; position < getNumPacks(); ++position)
        loadPackIndex (position);
    return Norvex::Result::ok();
}

// Returns without waiting for the load. A pack that is already settled, or whose own thread is
// running, is left alone.
void CorvaneProfilesManager::requestPackLoad (int position)
{
    const ProgramBankReference* pack = getPack (position);
    if (pack == nullptr)
        return;
    const auto settled = [pack]
    {
        const int32_t state = pack->getLoadState();
        return state == ArtistPackInterface::loaded || state == ArtistPackInterface::failed
               || state == ArtistPackInterface::needsNewerPlugin;
    };
    Norvex::Thread* thread = nullptr;
    Norvex::CriticalSection* packLock = nullptr;
    {
        // The vectors may grow in another thread, so they are read under the lock. The thread and
        // lock objects stay where they are, so the pointers remain good after it is released.
        const std::lock_guard<std::recursive_mutex> guard (lock);
        if (position >= static_cast<int> (packLoadThreads.size()))
            return;
        thread = packLoadThreads[static_cast<size_t> (position)].get();
        packLock = packLocks[static_cast<size_t> (position)].get();
    }
    if (settled() || thread->isThreadRunning())
        return;
    const Norvex::ScopedLock guard (*packLock);
    // Checked again because the pack may have been settled while this thread waited for its lock.
    // A pack still in loading passes too: the thread started for it then finds it taken in
    // loadPack() and ends.
    if (! settled())
        thread->startThread();
}

void CorvaneProfilesManager::startLoadingAllPacks()
{
    const std::lock_guard<std::mutex> guard (loadAllLock);
    if (loadAllThread != nullptr && loadAllThread->isThreadRunning())
        return;
    // Only idle leads to a start. After a complete walk the state is finished, so later calls do
    // nothing; after a stopped walk it is idle again.
    int32_t expected = loadAllIdle;
    if (! loadAllState.compare_exchange_strong (expected, loadAllRunning))
        return;
    loadAllThread = std::make_unique<LoadAllProfilePacksThread> (*this);
    loadAllThread->startThread();
}

void CorvaneProfilesManager::stopLoadingAllPacks()
{
    // The lock is kept while the thread is waited for, so no new walk can start in between. The
    // walk itself does not take this lock, so the wait can end.
    const std::lock_guard<std::mutex> guard (loadAllLock);
    loadAllThread.reset(); // its destructor asks it to exit and waits until it has
}
