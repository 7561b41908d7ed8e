/*
 * Keeps the signed-in user's key-value items in an in-memory cache of namespaces, writes changes
 * to the database and exchanges the synced namespaces with a service. Callers use the cache under
 * a recursive mutex, while one worker thread copies the dirty namespaces, sends them without
 * holding that mutex and merges the answer back. A change of user empties and refills the cache,
 * so an answer is applied only if its user is still the current one. The session's accessor
 * creates the store on first use.
 */
#include "online/session/SyncConfigManager.h"

#include "framework/core/Log.h"
#include "online/client/HttpTransport.h"
#include "online/client/TavrelClient.h"
#include "online/session/AutoLoginManager.h"
#include "online/session/DbStorage.h"

#include <algorithm>

namespace
{
class SyncConfigManagerMakeSharedEnabler : public SyncConfigManager
{
public:
    SyncConfigManagerMakeSharedEnabler (AutoLoginManager& owner, SyncConfigTiming timing)
        : SyncConfigManager (owner, std::move (timing))
    {
    }
};

// With equal sizes and unique keys, looking up the keys of one map in the other is enough. A new
// timestamp counts as a difference even when the value is the same.
bool sameItems (const SyncConfigItems& a, const SyncConfigItems& b)
{
    if (a.size() != b.size())
        return false;
    for (const auto& [key, item] : a)
    {
        const auto found = b.find (key);
        if (found == b.end() || found->second.timestamp != item.timestamp || found->second.value != item.value)
            return false;
    }
    return true;
}

} // namespace

SyncConfigManager::SyncConfigManager (AutoLoginManager& ownerToUse, SyncConfigTiming timingToUse)
    : owner (ownerToUse), storage (DbStorage::getInstance (ownerToUse)), timing (std::move (timingToUse))
{
    // The first exchange may start at once.
    lastSync = now() - std::chrono::hours (5);
    const auto productType = owner.getContext().config.productType.toStdString();
    packFavouritesNamespace = productType + "_artist_pack_favourites";
    presetFavouritesNamespace = productType + "_artist_preset_favourites";
}

SyncConfigManager::~SyncConfigManager()
{
    owner.removeActionListener (this);
    {
        // The flag is set under wakeMutex so that the worker cannot test it, miss the notification
        // and then sleep for a full idleSleep.
        const std::lock_guard<std::mutex> lock (wakeMutex);
        stopFlag = true;
    }
    wake.notify_all();
    if (worker.joinable())
        worker.join();
}

std::shared_ptr<SyncConfigManager> SyncConfigManager::create (AutoLoginManager& owner, SyncConfigTiming timing)
{
    auto store = std::make_shared<SyncConfigManagerMakeSharedEnabler> (owner, std::move (timing));
    store->reloadForUser (getCurrentServiceUserId(), owner.getSyncedNamespaces(), owner.getLocalNamespaces());
    owner.addActionListener (store.get());
    // The thread starts last, once the cache is filled, and takes a raw pointer: a shared one
    // would keep the store alive, and the destructor that ends the thread would not run.
    store->worker = std::thread ([raw = store.get()] { raw->run(); });
    return store;
}

SyncConfigManager::TimePoint SyncConfigManager::now() const
{
    return timing.clock ? timing.clock() : std::chrono::steady_clock::now();
}

bool SyncConfigManager::hasItem (const std::string& space, const std::string& key)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    const auto found = cache.find (space);
    return found != cache.end() && found->second.mItems.count (key) > 0;
}

// A missing namespace or key gives JSON null, the same as a stored null; hasItem tells the two
// apart.
nlohmann::json SyncConfigManager::getItem (const std::string& space, const std::string& key)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    const auto found = cache.find (space);
    if (found == cache.end())
        return nullptr;
    const auto item = found->second.mItems.find (key);
    return item == found->second.mItems.end() ? nlohmann::json() : item->second.value;
}

SyncConfigItems SyncConfigManager::getItems (const std::string& space)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    const auto found = cache.find (space);
    return found == cache.end() ? SyncConfigItems() : found->second.mItems;
}

// Does nothing when the namespace is not in the cache, as when no user is signed in. The cache
// changes before the database, so if the write throws, the new value stays in memory and the
// namespace stays dirty.
void SyncConfigManager::setItem (const std::string& space, const std::string& key, nlohmann::json value)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    const auto found = cache.find (space);
    if (found == cache.end())
        return;
    found->second.setItem (key, std::move (value), juce::Time::currentTimeMillis());
    upsertNamespace (*storage, found->second);
}

void SyncConfigManager::actionListenerCallback (const juce::String& message)
{
    if (message.toStdString() != USER_ID_CHANGED)
        return;
    // On the message thread: a failure is reported, never thrown into the host.
    try
    {
        reloadForUser (getCurrentServiceUserId(), owner.getSyncedNamespaces(), owner.getLocalNamespaces());
    }
    catch (const std::exception& failure)
    {
        Norvex::writeLogLine (Norvex::String ("The configuration store could not be reloaded: ")
                              + Norvex::String (failure.what()));
    }
}

void SyncConfigManager::reloadForUser (const std::string& userId, const std::vector<std::string>& syncedNamespaces,
                                       const std::vector<std::string>& localNamespaces)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    cache.clear();
    currentUserId = userId;
    // With no user the cache stays empty: reads give null and writes are dropped.
    if (userId.empty())
        return;
    // addNamespace keeps the first entry for a name, so localNamespace stays local even if listed
    // as synced, and any other name in both lists is synced.
    addNamespace (localNamespace, false, userId);
    addNamespace (packFavouritesNamespace, true, userId);
    addNamespace (presetFavouritesNamespace, true, userId);
    for (const auto& name : syncedNamespaces)
        addNamespace (name, true, userId);
    for (const auto& name : localNamespaces)
        addNamespace (name, false, userId);
}

void SyncConfigManager::followServiceUser()
{
    // Read before the store's lock: the credential record has a lock of its own.
    const auto userId = getCurrentServiceUserId();
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    if (userId != currentUserId)
        reloadForUser (userId, owner.getSyncedNamespaces(), owner.getLocalNamespaces());
}

void SyncConfigManager::addNamespace (const std::string& name, bool synced, const std::string& userId)
{
    if (cache.count (name) > 0)
        return;
    SyncConfigNamespace space;
    space.mNamespace = name;
    space.mUserId = userId;
    space.synced = synced;
    upsertNamespace (*storage, space);
    // Starts dirty so that a synced namespace goes out in the next exchange after a reload; run
    // ignores the flag on local ones.
    space.mDirty = true;
    cache.emplace (name, std::move (space));
}

bool SyncConfigManager::sleepUnlessStopped()
{
    std::unique_lock<std::mutex> lock (wakeMutex);
    return ! wake.wait_for (lock, timing.idleSleep, [this] { return stopFlag.load(); });
}

void SyncConfigManager::run()
{
    // Closing cancels an exchange in flight; what it would have sent stays to be sent.
    const TavrelClient::ThreadStopScope stopping (stopFlag);
    while (! stopFlag)
    {
        // Copies are taken so that the request can run without the mutex and setItem does not wait
        // for the network.
        std::vector<SyncConfigNamespace> sent;
        {
            const std::lock_guard<std::recursive_mutex> lock (mutex);
            if (now() - lastSync >= timing.syncInterval)
                for (const auto& [name, space] : cache)
                    if (space.synced && space.mDirty)
                        sent.push_back (space);
            std::sort (sent.begin(), sent.end(),
                       [] (const SyncConfigNamespace& a, const SyncConfigNamespace& b)
                       { return a.mNamespace < b.mNamespace; });
        }
        if (sent.empty())
        {
            sleepUnlessStopped();
            continue;
        }

        exchange (sent);
        {
            // Set after a failed exchange too, so the next attempt waits a full syncInterval
            // instead of following at once.
            const std::lock_guard<std::recursive_mutex> lock (mutex);
            lastSync = now();
        }
        ++completedExchanges;
    }
}

// Needs a non-empty list whose entries belong to one user, as run copies them from the cache,
// because the first entry's user stands for all. A failed request or an unreadable answer returns
// before apply, so the dirty flags stay as they were.
void SyncConfigManager::exchange (const std::vector<SyncConfigNamespace>& sent)
{
    owner.loginToService (false);

    auto body = nlohmann::json::array();
    for (const auto& space : sent)
        body.push_back ({ { "items", itemsToJson (space.mItems) }, { "name", space.mNamespace } });

    const auto& context = owner.getContext();
    juce::String error;
    juce::var answer;
    TavrelClient::performRequest (
        error, context,
        juce::URL (context.config.userConfigSyncUrl).withPOSTData (juce::String::fromUTF8 (body.dump().c_str())),
        juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress).withHttpRequestCmd ("POST"), &answer,
        TavrelClient::serviceCredentials);
    if (error.isNotEmpty())
        return;

    std::vector<SyncConfigNamespace> results;
    try
    {
        results = readSyncAnswer (nlohmann::json::parse (juce::JSON::toString (answer, true).toStdString()),
                                  sent.front().mUserId);
    }
    catch (const std::exception&)
    {
        return; // an invalid answer changes nothing; the namespaces stay dirty
    }
    // A namespace the answer leaves out counts as accepted as sent. If A and B are sent and only A
    // comes back, a copy of B is added, so apply clears B's dirty flag unless B changed meanwhile.
    for (const auto& space : sent)
    {
        const auto answered =
            std::any_of (results.begin(), results.end(),
                         [&] (const SyncConfigNamespace& result) { return result.mNamespace == space.mNamespace; });
        if (! answered)
        {
            auto acknowledged = space;
            acknowledged.mDirty = false;
            results.push_back (std::move (acknowledged));
        }
    }
    apply (sent, results);
}

void SyncConfigManager::apply (const std::vector<SyncConfigNamespace>& sent,
                               const std::vector<SyncConfigNamespace>& results)
{
    const std::lock_guard<std::recursive_mutex> lock (mutex);
    // The user changed during the request: the answer belongs to the one before.
    if (currentUserId != sent.front().mUserId)
        return;

    for (const auto& result : results)
    {
        const auto found = cache.find (result.mNamespace);
        if (found == cache.end() || found->second.mUserId != result.mUserId || ! found->second.synced)
            continue;
        auto& cached = found->second;
        // Compared before the merge, which changes the cached items. If an item sent with
        // timestamp 100 was set again at 130, the copies differ and the namespace stays dirty; an
        // answered 120 then loses to 130 in merge.
        const auto copy =
            std::find_if (sent.begin(), sent.end(),
                          [&] (const SyncConfigNamespace& space) { return space.mNamespace == result.mNamespace; });
        // A change made while the exchange was in flight stays for the next one.
        cached.mDirty = copy != sent.end() ? ! sameItems (cached.mItems, copy->mItems) : cached.mDirty;
        cached.merge (result);
        try
        {
            upsertNamespace (*storage, cached);
        }
        catch (const std::exception& failure)
        {
            // Stays dirty so that a later exchange brings it here again; the loop goes on with the
            // other namespaces.
            cached.mDirty = true;
            Norvex::writeLogLine (Norvex::String ("The configuration store could not be written: ")
                                  + Norvex::String (failure.what()));
        }
    }
}

// Creates the store on the first call. The lock-free path pairs its acquire load with the release
// store below, so a thread that sees the pointer also sees the finished store. If create throws,
// nothing is published and the next call tries again.
SyncConfigManager* AutoLoginManager::getSyncConfigManager()
{
    if (auto* published = publishedSyncConfig.load (std::memory_order_acquire))
        return published;
    const std::lock_guard<std::mutex> lock (syncConfigMutex);
    if (syncConfigManager == nullptr)
    {
        syncConfigManager = SyncConfigManager::create (*this);
        publishedSyncConfig.store (syncConfigManager.get(), std::memory_order_release);
    }
    return syncConfigManager.get();
}
