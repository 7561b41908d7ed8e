#pragma once

#include "online/session/SyncConfigNamespace.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class AutoLoginManager;
class DbStorage;

// How often the store talks to the server; the clock is replaceable so tests need not wait.
struct SyncConfigTiming
{
    std::chrono::milliseconds syncInterval { 120000 };            // at most one exchange per interval
    std::chrono::milliseconds idleSleep { 500 };                  // between the worker's checks
    std::function<std::chrono::steady_clock::time_point()> clock; // unset: the steady clock
};

// The signed-in user's configuration values by namespace and key, each with the time it was set.
// Every change is written to the local database at once; a worker sends the changed synchronised
// namespaces to the service and merges its answer, the newer time stamp winning. The store
// reloads itself when the online session broadcasts "USER_ID_CHANGED".
class SyncConfigManager : public juce::ActionListener
{
public:
    static constexpr const char* localNamespace = "local_def";

    ~SyncConfigManager() override;

    // Builds the store over the shared database, loads it for the current user, registers it with
    // the owner's broadcaster and starts its worker.
    static std::shared_ptr<SyncConfigManager> create (AutoLoginManager& owner, SyncConfigTiming timing = {});

    bool hasItem (const std::string& space, const std::string& key);
    // The value, or null when the namespace is not loaded or lacks the key.
    nlohmann::json getItem (const std::string& space, const std::string& key);
    SyncConfigItems getItems (const std::string& space);
    // Sets the value with the current time and writes the namespace at once; nothing when the
    // namespace is not loaded. Database errors are thrown: callers catch them.
    void setItem (const std::string& space, const std::string& key, nlohmann::json value);

    void actionListenerCallback (const juce::String& message) override;

    // Replaces the cache with the user's namespaces from the database (none without a user); every
    // loaded namespace is dirty afterwards. Errors of the database or of a stored text are thrown.
    void reloadForUser (const std::string& userId, const std::vector<std::string>& syncedNamespaces,
                        const std::vector<std::string>& localNamespaces);

    // Reloads for the user signed in to the service now, unless the cache already holds that user's
    // namespaces. For a job queued behind a sign-in on the session's pool: it may write before the
    // message thread has heard of the sign-in's "USER_ID_CHANGED". Errors are thrown as by the reload.
    void followServiceUser();

    const std::string& getPackFavouritesNamespace() const noexcept { return packFavouritesNamespace; }
    const std::string& getPresetFavouritesNamespace() const noexcept { return presetFavouritesNamespace; }

    // Exchanges with the server finished so far (successful or not).
    uint64_t getCompletedExchanges() const noexcept { return completedExchanges.load(); }

protected:
    SyncConfigManager (AutoLoginManager& owner, SyncConfigTiming timing);

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    TimePoint now() const;
    void addNamespace (const std::string& name, bool synced, const std::string& userId);
    void run();
    bool sleepUnlessStopped();
    void exchange (const std::vector<SyncConfigNamespace>& sent);
    void apply (const std::vector<SyncConfigNamespace>& sent, const std::vector<SyncConfigNamespace>& results);

    std::unordered_map<std::string, SyncConfigNamespace> cache;
    AutoLoginManager& owner;
    std::shared_ptr<DbStorage> storage;
    std::recursive_mutex mutex;
    std::atomic<bool> stopFlag { false };
    std::thread worker;
    SyncConfigTiming timing;
    TimePoint lastSync;
    std::string packFavouritesNamespace;
    std::string presetFavouritesNamespace;
    std::string currentUserId;
    std::mutex wakeMutex;
    std::condition_variable wake;
    std::atomic<uint64_t> completedExchanges { 0 };
};
