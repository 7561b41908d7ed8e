// The published-data managers are declared with the session that carries them and built here,
// beside the configuration store they keep their data in (the store builds on the session).
#include "online/session/PublishedDataManagers.h"

#include "framework/core/Log.h"
#include "online/session/AutoLoginManager.h"
#include "online/session/SessionMessages.h"
#include "online/session/SyncConfigManager.h"

namespace
{
const char* const invalidResponse = "Invalid response";

// The store, or null when it cannot be opened (the database's error is logged, not thrown).
SyncConfigManager* openStore (AutoLoginManager& session)
{
    try
    {
        return session.getSyncConfigManager();
    }
    catch (const std::exception& failure)
    {
        Norvex::writeLogLine (Norvex::String ("The configuration store could not be opened: ")
                              + Norvex::String (failure.what()));
        return nullptr;
    }
}

// Writes one local value; database errors are logged, never thrown into the job pool. The value is
// the signed-in service user's: a fetch queued behind a sign-in runs before the message thread has
// told the store of the new user, and would otherwise write into the namespaces of the user before
// (none, right after the plug-in loads), losing what the views are about to read.
void storeLocalItem (AutoLoginManager& session, const char* key, nlohmann::json value)
{
    auto* store = openStore (session);
    if (store == nullptr)
        return;
    try
    {
        store->followServiceUser();
        store->setItem (SyncConfigManager::localNamespace, key, std::move (value));
    }
    catch (const std::exception& failure)
    {
        Norvex::writeLogLine (Norvex::String ("A published data item was not stored: ")
                              + Norvex::String (failure.what()));
    }
}

// The answer of a GET with the background session, as a JSON value; the error text otherwise.
nlohmann::json fetchJson (juce::String& error, AutoLoginManager& session, const juce::URL& url)
{
    session.loginToService (false);
    juce::var answer;
    const auto options =
        juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress).withHttpRequestCmd ("GET");
    TavrelClient::performRequest (error, session.getContext(), url, options, &answer, TavrelClient::serviceCredentials);
    if (error.isNotEmpty())
        return nullptr;
    try
    {
        return TavrelClient::toNlohmann (answer);
    }
    catch (const nlohmann::json::exception&)
    {
        error = invalidResponse;
        return nullptr;
    }
}
} // namespace

PopularPacksManager::PopularPacksManager (AutoLoginManager& sessionToUse)
    : BaseManagerExtension (static_cast<ManagedSession&> (sessionToUse)), session (sessionToUse)
{
}

ProductDataBroadcastManager::ProductDataBroadcastManager (AutoLoginManager& sessionToUse)
    : BaseManagerExtension (static_cast<ManagedSession&> (sessionToUse)), session (sessionToUse)
{
}

void PopularPacksManager::requestPopularPacksCheck (bool forceRequest)
{
    active = true;
    if (! forceRequest && storedPacksAreFresh())
        return;
    if (! requestRunning.exchange (true))
        session.postJob ([this] { runFetch(); });
}

void PopularPacksManager::restartPopularPacksIfActive()
{
    if (active)
        requestPopularPacksCheck (true);
}

bool PopularPacksManager::storedPacksAreFresh()
{
    auto* store = openStore (session);
    if (store == nullptr)
        return false;
    const auto items = store->getItems (SyncConfigManager::localNamespace);
    const auto found = items.find (storeKey);
    if (found == items.end())
        return false;
    // Overflow-safe age: an item stamped in the future counts as fresh.
    return currentTimeMs() - maxAgeMs <= found->second.timestamp;
}

void PopularPacksManager::runFetch()
{
    try
    {
        juce::String error;
        const auto url = juce::URL (session.getContext().config.usageReportsUrl)
                             .getChildURL ("popular")
                             .withParameter ("product_type", session.getContext().config.productType);
        auto packs = fetchJson (error, session, url);
        if (error.isEmpty())
            storeLocalItem (session, storeKey, std::move (packs));
    }
    catch (...)
    {
        Norvex::writeLogLine ("The popular packs could not be fetched.");
    }
    session.sendActionMessage (POPULAR_PACKS_UPDATED);
    requestRunning = false;
}

void ProductDataBroadcastManager::requestAssistantBroadcastDataCheck (bool forceRequest)
{
    active = true;
    if (! forceRequest && storedDataIsFresh())
    {
        session.sendActionMessage (ASSISTANT_BROADCAST_DATA_UPDATED);
        return;
    }
    if (! requestRunning.exchange (true))
        session.postJob ([this] { runFetch(); });
}

void ProductDataBroadcastManager::restartProductDataIfActive()
{
    if (active)
        requestAssistantBroadcastDataCheck (true);
}

std::optional<TavrelClient::BroadcastDataItem> ProductDataBroadcastManager::getAssistantBroadcastData()
{
    auto* store = openStore (session);
    if (store == nullptr)
        return std::nullopt;
    try
    {
        return store->getItem (SyncConfigManager::localNamespace, storeKey).get<TavrelClient::BroadcastDataItem>();
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

std::optional<std::string> ProductDataBroadcastManager::getLastError() const
{
    const std::lock_guard<std::mutex> lock (lastErrorMutex);
    return lastError;
}

void ProductDataBroadcastManager::setLastError (std::optional<std::string> error)
{
    const std::lock_guard<std::mutex> lock (lastErrorMutex);
    lastError = std::move (error);
}

bool ProductDataBroadcastManager::storedDataIsFresh()
{
    const auto data = getAssistantBroadcastData();
    if (! data)
        return false;
    const auto nowSeconds = currentTimeMs() / 1000;
    int64_t age = 0;
    // A publication time so far back that the age does not fit is never fresh.
    if (__builtin_sub_overflow (nowSeconds, data->lastModified, &age))
        return false;
    return age <= data->expireInSeconds;
}

void ProductDataBroadcastManager::runFetch()
{
    juce::String error;
    TavrelClient::BroadcastDataItem item;
    try
    {
        const auto url = juce::URL (session.getContext().config.productDataBroadcastUrl)
                             .withParameter ("product_type", session.getContext().config.productType)
                             .withParameter ("namespace", "assistant");
        auto answer = fetchJson (error, session, url);
        if (error.isEmpty())
        {
            if (! answer.is_object() || ! answer.contains ("namespace"))
            {
                error = invalidResponse;
            }
            else
            {
                answer["_namespace"] = answer["namespace"];
                answer.erase ("namespace");
                try
                {
                    item = answer.get<TavrelClient::BroadcastDataItem>();
                }
                catch (const nlohmann::json::exception&)
                {
                    error = invalidResponse;
                }
            }
        }
    }
    catch (...)
    {
        Norvex::writeLogLine ("The assistant configuration could not be fetched.");
        error = invalidResponse;
    }

    if (error.isNotEmpty())
    {
        setLastError (error.toStdString());
        storeLocalItem (session, storeKey, nullptr);
    }
    else
    {
        setLastError (std::nullopt);
        storeLocalItem (session, storeKey, TavrelClient::toStoredJson (item));
    }
    session.sendActionMessage (ASSISTANT_BROADCAST_DATA_UPDATED);
    requestRunning = false;
}
