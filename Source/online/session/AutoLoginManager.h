#pragma once

#include "common/CooperativeJobPool.h"
#include "online/account/AccountNotifier.h"
#include "online/adapter/TavrelPluginInterface.h"
#include "online/client/TavrelClient.h"
#include "online/session/ManagedSession.h"
#include "online/session/PollingManagers.h"
#include "online/session/PublishedDataManagers.h"
#include "online/session/SessionMessages.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AccountSessionManager;
class SyncConfigManager;

// The process-wide online session: signs in to the exchange service with the account's token,
// keeps the service session in the two credential records and the credential file, renews it
// before it expires, and carries the background managers and their one-thread job pool. Shared by
// every plug-in instance of the process (getInstance).
class AutoLoginManager : public ManagedSession,
                         public AccountNotifier::Listener,
                         public juce::ActionBroadcaster,
                         public AnnouncementManager,
                         public PopularPacksManager,
                         public DownloadableContentManager,
                         public ProductDataBroadcastManager
{
public:
    ~AutoLoginManager() override;

    // The live instance, or a new one built from the adapter's configuration and account session.
    static std::shared_ptr<AutoLoginManager> getInstance (TavrelPluginInterface& adapter);

    // Makes sure the records hold a current service session for the signed-in account, signing in
    // again when the account, the product version or the user name changed, or (unless
    // `skipExpiryCheck`) when the session expires within 180 s. Blocks for a network exchange;
    // calls run one after the other. Never on the audio thread.
    void loginToService (bool skipExpiryCheck) override;

    // Writes the credential file from `serviceCredentials` (or deletes it when the record holds no
    // session), then broadcasts "USER_ID_CHANGED".
    void saveServiceCredentials();

    void onAccountMessage (const AccountNotifier* source, const AccountNotifier::Message& message) override;

    const TavrelClient::ServiceContext& getContext() const noexcept override { return context; }
    const std::vector<std::string>& getSyncedNamespaces() const noexcept { return syncedNamespaces; }
    const std::vector<std::string>& getLocalNamespaces() const noexcept { return localNamespaces; }

    // The synchronised configuration store: created, loaded and started on the first call (which
    // may throw the database's errors); later calls return the same store without locking.
    SyncConfigManager* getSyncConfigManager();

    // Waits until the job pool has run every job posted so far; false on time-out.
    bool waitForJobs (int timeoutMs);

    // Queues a background manager's job on the one-thread pool (jobs run one after the other).
    void postJob (std::function<void()> job) override;
    // Sends the message to the action listeners, as sendActionMessage does.
    void broadcast (const juce::String& message) override { sendActionMessage (message); }

    static inline std::mutex instanceMutex;
    static inline std::weak_ptr<AutoLoginManager> weakInstance;

protected:
    explicit AutoLoginManager (TavrelPluginInterface& adapter);

private:
    // Posts the forced sign-in and listens to the account, once the object is whole: a job or a
    // message from another thread must not meet it while its most derived part is still being built.
    void start();
    void restoreServiceCredentials();
    void signIn (const juce::String& email, const juce::String& accountToken);

    TavrelClient::ServiceContext context;
    std::mutex loginMutex;
    AccountSessionManager* accountSession = nullptr;
    std::vector<std::string> localNamespaces;
    std::vector<std::string> syncedNamespaces;
    CooperativeJobPool jobPool { "Pool", 1 };
    std::shared_ptr<SyncConfigManager> syncConfigManager;
    std::mutex syncConfigMutex;
    // The store once it is complete, for the unlocked first test of getSyncConfigManager.
    std::atomic<SyncConfigManager*> publishedSyncConfig { nullptr };
};

// The user id of the background service session (the token's "sub"); empty without a session.
std::string getCurrentServiceUserId();
