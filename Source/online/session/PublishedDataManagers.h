#pragma once

#include "online/client/TavrelAnnouncements.h"
#include "online/session/BaseManagerExtension.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

class AutoLoginManager;

// The two managers that fetch what the service publishes for every user and keep it in the
// configuration store's local namespace, where its age can be judged after a restart: the popular
// packs and the tone assistant's configuration. They have no timers: a view asks (fetching only when
// the stored copy is stale) and a sign-in fetches again for a manager that was asked before.
class PopularPacksManager : public BaseManagerExtension
{
public:
    static constexpr const char* storeKey = "qx_popular_packs";
    static constexpr juce::int64 maxAgeMs = 604800000; // seven days

    explicit PopularPacksManager (AutoLoginManager& sessionToUse);

    // Marks active; posts a fetch unless `forceRequest` is false and the stored packs are fresh, or
    // a fetch is pending.
    void requestPopularPacksCheck (bool forceRequest);

    void restartPopularPacksIfActive();

    // Whether the stored packs are at most seven days old (exactly seven days still counts).
    bool storedPacksAreFresh();

    std::atomic<bool> requestRunning { false };

private:
    void runFetch();

    // The session with its configuration store, which keeps the packs.
    AutoLoginManager& session;
};

class ProductDataBroadcastManager : public BaseManagerExtension
{
public:
    static constexpr const char* storeKey = "qx_assistant_broadcast_data";

    explicit ProductDataBroadcastManager (AutoLoginManager& sessionToUse);

    // Marks active; when `forceRequest` is false and the stored data has not outlived its lifetime,
    // broadcasts "ASSISTANT_BROADCAST_DATA_UPDATED" at once so the asking view configures itself
    // from it; otherwise posts a fetch unless one is pending.
    void requestAssistantBroadcastDataCheck (bool forceRequest);

    // The stored item, or nothing when it is missing or does not read.
    std::optional<TavrelClient::BroadcastDataItem> getAssistantBroadcastData();

    // The error of the last failed fetch; empty after a successful one.
    std::optional<std::string> getLastError() const;

    void restartProductDataIfActive();

    std::atomic<bool> requestRunning { false };

private:
    bool storedDataIsFresh();
    void runFetch();
    void setLastError (std::optional<std::string> error);

    mutable std::mutex lastErrorMutex;
    std::optional<std::string> lastError;
    // The session with its configuration store, which keeps the data.
    AutoLoginManager& session;
};
