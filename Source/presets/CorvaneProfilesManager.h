#pragma once

#include "framework/core/CriticalSection.h"
#include "framework/core/File.h"
#include "framework/core/Result.h"
#include "framework/core/Runnable.h"
#include "framework/core/Thread.h"
#include "framework/program/Program.h"
#include "framework/program/ProgramBank.h"
#include "online/client/TavrelAnnouncements.h"
#include "presets/PackBanks.h"
#include "presets/PackInstallSteps.h"
#include "presets/ProgramBankReference.h"
#include "presets/core/PackArchivePlan.h"
#include "presets/core/PackFileReading.h"
#include "presets/core/PackTemplate.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The registry of installed profile packs, one per process (the plug-in instances share it). It
// finds the pack files of the user's and the system's packs folders, registers each pack, loads
// pack indexes and packs in the background, holds the banks of the packs loaded so far and a
// search index of packs and presets.
//
// Threads. `packs` and the loaded banks change only under `lock` (recursive); a pack keeps its
// address for the manager's life (a replaced one is retired, not freed), and a bank handed out by
// getPackProgramBank never moves or changes (loading a pack again publishes a new bank). Loaders
// report only through atomic states that views poll. No thread is ever killed: stopping waits for
// the loader to return, and one pack load is finite.
class AutoLoginManager;
class PackInstaller;

class CorvaneProfilesManager : public juce::ActionListener,
                               public juce::ChangeBroadcaster,
                               public PackBanks,
                               public PackInstallSteps
{
public:
    using SearchIndexEntry = PackSearchEntry;
    using ApplicationDescriptor = PackApplicationDescriptor;

    // Loads the index of every registered pack, once.
    class ProfilePackIndexesLoadTask : public Norvex::Runnable
    {
    public:
        explicit ProfilePackIndexesLoadTask (CorvaneProfilesManager& owner) : manager (owner) {}
        void run() override;
        bool isDone() const { return done.load(); }

    private:
        CorvaneProfilesManager& manager;
        std::atomic<bool> done { false };
    };

    // Loads the pack at one position.
    class ProfilePackLoadTask : public Norvex::Runnable
    {
    public:
        ProfilePackLoadTask (CorvaneProfilesManager& owner, int position) : manager (owner), packIndex (position) {}
        void run() override;

    private:
        CorvaneProfilesManager& manager;
        int packIndex;
    };

    // Loads every pack still waiting, one after the other; an exit request is seen between packs.
    class LoadAllProfilePacksThread : public juce::Thread
    {
    public:
        explicit LoadAllProfilePacksThread (CorvaneProfilesManager& owner);
        ~LoadAllProfilePacksThread() override;
        void run() override;

    private:
        CorvaneProfilesManager& manager;
    };

    enum IndexesState : int32_t
    {
        indexesNotStarted = 0,
        indexesLoading = 1,
        indexesLoaded = 2,
        indexesFailed = 4
    };

    enum LoadAllState : int32_t
    {
        loadAllIdle = 0, // or cancelled
        loadAllRunning = 1,
        loadAllFinished = 2
    };

    // The packs of "<documents>/Tolvaris/Corvane/Content" and of the system library's
    // "Tolvaris/Corvane/Traces" (both folders fixed once per process).
    CorvaneProfilesManager();
    // The packs of these folders, for a plug-in of this version ("2.7.4" is 20704).
    CorvaneProfilesManager (const Norvex::File& userPacksFolder, const Norvex::File& systemPacksFolder,
                            const Norvex::String& pluginVersion);
    ~CorvaneProfilesManager() override;
    CorvaneProfilesManager (const CorvaneProfilesManager&) = delete;
    CorvaneProfilesManager& operator= (const CorvaneProfilesManager&) = delete;

    // The online session whose announcements install packs: the manager listens to it from now on
    // and stops listening when it is destroyed.
    void setOnlineSession (std::shared_ptr<AutoLoginManager> session);
    // The same, only while the manager holds no session yet; true when it took this one. Instances
    // that share the manager hand it their session each, and only the first counts.
    bool attachOnlineSession (std::shared_ptr<AutoLoginManager> session);

    // On "NUM_NOTIFICATIONS_UPDATED": queues every announced downloadable pack, in the session's
    // order, for installation on the installer's thread (one pack at a time).
    void actionListenerCallback (const juce::String& message) override;

    // The installer's part of one announcement, on its thread: nothing when the pack is registered
    // in the announced version or newer or the title is no plain file name; otherwise waits while
    // the pack is being loaded, then downloads and extracts it. True when the pack is extracted and
    // may be registered (installDownloadedPack).
    bool processDownloadbleContentNotifications (const TavrelClient::TavrelAnnouncement& announcement,
                                                 const std::function<bool()>& shouldStop) override;
    // Steps on the message thread after an extraction: registers the pack file (replacing the old
    // registration) unless a pack of that title is by now registered in the version or newer, and
    // tells the change listeners. `loadDownloadedPack` then reads its index and loads it, and tells
    // them again.
    bool registerDownloadedPack (const std::string& title, int32_t version) override;
    void loadDownloadedPack (const std::string& title) override;

    // Asks the service for the pack's archive, downloads it and extracts it into the user packs
    // folder. Failures: "Failed to download pack: " + the service's text, "Invalid response", the
    // archive's HTTP status; "Failed to unzip pack: " + the extraction's text. Blocks; never on the
    // message thread.
    juce::Result downloadPack (const std::string& id, const std::function<bool()>& shouldStop = {});

    // True while announced packs are queued or being installed.
    bool isInstallingPacks() const;
    // Replaces the archive bounds of the installations.
    void setArchiveLimitsForTesting (const PackArchiveLimits& limits) { archiveLimits = limits; }

    // The extension of pack files ("cvt").
    static const Norvex::String& getPackFileExtension();

    // Registered packs, by position (the pack index used everywhere).
    int getNumPacks() const;
    // Null for a position that names no pack.
    ProgramBankReference* getPack (int position) const;
    // The first position whose pack has exactly this name, -1 when there is none.
    int findPack (const Norvex::String& name) const override;

    // One pack file and its siblings (cover, metadata, index) become a registered pack. Failures:
    // "file is not a file", "file is not a profile bank file". A pack missing its cover or metadata
    // is registered as failed, one that needs a newer plug-in as such.
    juce::Result registerPackFile (const Norvex::File& packFile, bool replaceExisting);
    // Reads the pack's index. Failures: "index out of bounds", "index file does not exist".
    juce::Result loadPackIndex (int position);
    // Reads the pack's bank and search entries: "OK" when the pack is loaded, "KO" otherwise (the
    // reason is the pack's load state).
    Norvex::Result loadPack (int position) override;
    // The pack's bank, loading the pack on the calling thread when it is waiting; the empty
    // "Default" bank when none can be had (also while another loader holds the pack).
    const Norvex::ProgramBank& getPackProgramBank (int position) override;

    // Adds the entry, or replaces the one of the same pack and preset.
    void updateSearchIndex (const SearchIndexEntry& entry);
    // A copy of the search index.
    std::vector<SearchIndexEntry> getSearchIndex() const;

    // Background loading: the indexes (once), one pack, every waiting pack.
    void requestIndexesLoad();
    Norvex::Result loadAllIndexes();
    void requestPackLoad (int position);
    void startLoadingAllPacks();
    // Asks the all-packs loader to stop, waits until it has, and deletes it (the processor does this
    // when it is destroyed).
    void stopLoadingAllPacks();

    const Norvex::Program& getTemplateProgram() const noexcept { return templateProgram; }
    const Norvex::ProgramBank& getDefaultBank() const noexcept { return defaultBank; }
    int32_t getIndexesState() const { return indexesState.load(); }
    int32_t getLoadAllState() const { return loadAllState.load(); }
    // How long a caller of getPackProgramBank waits for a pack another thread is reading.
    static constexpr int maximumPackWaitMs = 10000;
    const Norvex::Result& getFolderScanResult() const noexcept { return folderScanResult; }
    const Norvex::File& getUserPacksFolder() const noexcept { return userPacksFolder; }
    const Norvex::File& getSystemPacksFolder() const noexcept { return systemPacksFolder; }
    // Name of a pack's loader thread.
    Norvex::String getPackLoadThreadName (int position) const;

private:
    Norvex::Result scanFolders();
    void addPackLoader();

    std::vector<SearchIndexEntry> searchIndex;
    Norvex::Program templateProgram;
    std::vector<std::unique_ptr<Norvex::ProgramBank>> packBanks;
    std::vector<std::unique_ptr<ProgramBankReference>> packs;
    std::vector<std::unique_ptr<ProfilePackLoadTask>> packLoadTasks;
    std::vector<std::unique_ptr<Norvex::Thread>> packLoadThreads;
    std::vector<std::unique_ptr<Norvex::CriticalSection>> packLocks;
    // Replaced packs and banks stay alive while the manager lives: their users may still hold them.
    std::vector<std::unique_ptr<ProgramBankReference>> retiredPacks;
    std::vector<std::unique_ptr<Norvex::ProgramBank>> retiredBanks;
    std::unique_ptr<ProfilePackIndexesLoadTask> indexesLoadTask;
    std::unique_ptr<Norvex::Thread> indexesLoadThread;
    Norvex::CriticalSection indexesLock;
    Norvex::File systemPacksFolder;
    Norvex::File userPacksFolder;
    Norvex::String pluginVersion;
    int pluginVersionNumber = 0;
    Norvex::Result folderScanResult { Norvex::Result::ok() };
    std::atomic<int32_t> indexesState { indexesNotStarted };
    Norvex::ProgramBank defaultBank;
    mutable std::recursive_mutex lock;
    std::mutex loadAllLock;
    std::unique_ptr<LoadAllProfilePacksThread> loadAllThread;
    std::atomic<int32_t> loadAllState { loadAllIdle };

    bool isRegisteredAtLeast (const std::string& title, int32_t version) const;
    std::shared_ptr<AutoLoginManager> waitForOnlineSession (const std::function<bool()>& shouldStop);

    std::mutex onlineSessionMutex;
    std::shared_ptr<AutoLoginManager> onlineSession;
    PackArchiveLimits archiveLimits;
    std::unique_ptr<PackInstaller> packInstaller;
};
