#include "online/session/AutoLoginManager.h"

#include "online/client/UrlRequest.h"

#include "online/client/BoundedJson.h"

#include "common/BlockFiles.h"
#include "common/SharedInstance.h"
#include "framework/core/File.h"
#include "framework/core/Log.h"
#include "online/account/AccountSessionManager.h"
#include "online/service/SessionIdentity.h"
#include "online/session/CredentialFile.h"

#include <sys/stat.h>

namespace
{
constexpr juce::int64 renewalMarginMs = 180000;
constexpr juce::int64 accountTokenMarginMs = 300000;

juce::int64 nowMs()
{
    return juce::Time::currentTimeMillis();
}

// The account token is fresh while it expires more than five minutes from now.
bool isAccountTokenFresh (const juce::String& token)
{
    const auto payload = TavrelClient::decodeTokenPayload (token);
    const auto* claims = payload.getDynamicObject();
    if (claims == nullptr)
        return false;
    const auto& expiry = claims->getProperty ("exp");
    if (! expiry.isInt() && ! expiry.isInt64())
        return false;
    return nowMs() + accountTokenMarginMs < static_cast<juce::int64> (expiry) * 1000;
}

juce::String findHeader (const juce::StringPairArray& headers, const juce::String& name)
{
    const auto& keys = headers.getAllKeys();
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].equalsIgnoreCase (name))
            return headers.getAllValues()[i];
    return {};
}

class AutoLoginManagerMakeSharedEnabler : public AutoLoginManager
{
public:
    explicit AutoLoginManagerMakeSharedEnabler (TavrelPluginInterface& adapter) : AutoLoginManager (adapter) {}
};
} // namespace

AutoLoginManager::AutoLoginManager (TavrelPluginInterface& adapter)
    : AnnouncementManager (static_cast<ManagedSession&> (*this)), PopularPacksManager (*this),
      DownloadableContentManager (static_cast<ManagedSession&> (*this)), ProductDataBroadcastManager (*this),
      context (adapter.getServiceConfig()), accountSession (adapter.getAccountSession()),
      localNamespaces (adapter.getLocalConfigNamespaces()), syncedNamespaces (adapter.getSyncedConfigNamespaces())
{
    restoreServiceCredentials();
}

void AutoLoginManager::start()
{
    // The forced sign-in runs on the job pool: the host's thread does not wait on the network.
    postJob ([this] { loginToService (true); });
    if (accountSession != nullptr)
        accountSession->addListener (this);
}

AutoLoginManager::~AutoLoginManager()
{
    // No account message may reach a half-destroyed object, no timer may post into the pool being
    // shut down, and no job may outlive it.
    AnnouncementManager::stopTimer();
    DownloadableContentManager::stopTimer();
    if (accountSession != nullptr)
        accountSession->removeListener (this);
    // A job in flight is asked to exit (its request is cancelled) and waited for; queued ones are dropped.
    jobPool.close();
    {
        const std::lock_guard<std::mutex> lock (syncConfigMutex);
        publishedSyncConfig.store (nullptr);
        syncConfigManager.reset();
    }
}

std::shared_ptr<AutoLoginManager> AutoLoginManager::getInstance (TavrelPluginInterface& adapter)
{
    return obtainSharedInstance (instanceMutex, weakInstance,
                                 [&adapter]
                                 {
                                     auto instance = std::make_shared<AutoLoginManagerMakeSharedEnabler> (adapter);
                                     instance->start();
                                     return instance;
                                 });
}

void AutoLoginManager::postJob (std::function<void()> job)
{
    jobPool.addJob (std::move (job));
}

bool AutoLoginManager::waitForJobs (int timeoutMs)
{
    return jobPool.waitUntilIdle (timeoutMs);
}

void AutoLoginManager::restoreServiceCredentials()
{
    const juce::File file (context.config.credentialFilePath);
    if (context.config.credentialFilePath.isEmpty())
        return;
    // Saves replace the file whole through a temporary; one left by a killed process goes now.
    Norvex::File (context.config.credentialFilePath.toRawUTF8()).removeLeftoverReplacements();
    if (! file.existsAsFile())
        return;
    Norvex::HeapBlock<unsigned char> bytes;
    readFileToBlock (file, bytes);
    CredentialFile::restore (bytes, file.getFullPathName(), TavrelClient::serviceCredentials,
                             TavrelClient::userCredentials);
}

void AutoLoginManager::loginToService (bool skipExpiryCheck)
{
    using TavrelClient::serviceCredentials;
    const std::lock_guard<std::mutex> lock (loginMutex);

    const auto email = accountSession != nullptr ? accountSession->getEmail() : juce::String();
    juce::String storedEmail, storedVersion, storedUserName;
    auto incomplete = false;
    juce::int64 expiryMs = 0;
    {
        const juce::ScopedLock recordLock (serviceCredentials.mutex);
        storedEmail = serviceCredentials.accountEmail;
        storedVersion = serviceCredentials.productVersion;
        storedUserName = serviceCredentials.userName;
        incomplete = serviceCredentials.token.isEmpty() || serviceCredentials.userId.isEmpty()
                     || serviceCredentials.accountEmail.isEmpty();
        expiryMs = serviceCredentials.expiryMs;
    }

    if (email.isEmpty())
    {
        if (storedEmail.isNotEmpty())
        {
            serviceCredentials.clear();
            saveServiceCredentials();
        }
        return;
    }

    auto renew = email != storedEmail || context.config.productVersion != storedVersion;
    if (! skipExpiryCheck)
        renew = incomplete || renew || nowMs() + renewalMarginMs >= expiryMs;
    if (! renew && storedUserName.isNotEmpty())
        return;

    serviceCredentials.clear();

    auto reauthenticated = juce::Result::ok();
    if (! isAccountTokenFresh (accountSession->getAccessToken()))
    {
        // Away while re-authenticating, so the sign-in message it raises does not come back here.
        accountSession->removeListener (this);
        reauthenticated = accountSession->reauthenticateWithStoredCredentials (true);
        accountSession->addListener (this);
    }
    if (reauthenticated.wasOk())
        signIn (email, accountSession->getAccessToken());

    // A sign-in cut short because its thread's owner is closing leaves the saved session as it was.
    if (TavrelClient::thisThreadIsAskedToStop())
        return;
    saveServiceCredentials();
}

void AutoLoginManager::signIn (const juce::String& email, const juce::String& accountToken)
{
    const juce::URL url (context.config.loginV2Url);
    int status = 0;
    juce::StringPairArray responseHeaders;
    const auto options =
        juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
            .withConnectionTimeoutMs (context.config.timeoutMs)
            .withExtraHeaders (TavrelClient::buildRequestHeaders (context.productHeaders, url, accountToken, false))
            .withStatusCode (&status)
            .withResponseHeaders (&responseHeaders);

    const auto response = TavrelClient::performWithOptions (TavrelClient::makeHttpRequest (url, options), options);
    if (! response.succeeded() || status != 201)
        return;

    const auto authorization = findHeader (responseHeaders, "authorization");
    if (! authorization.startsWith ("Bearer "))
        return;
    const auto token = authorization.substring (7);

    juce::var body;
    const auto text = TavrelClient::responseText (response);
    if (! text || ! TavrelClient::readJsonAnswer (*text, body))
        body = juce::var();

    juce::String userName;
    auto anonymous = true;
    if (const auto* object = body.getDynamicObject())
    {
        userName = TavrelClient::textOrNumberMember (body, "username");
        anonymous = object->hasProperty ("anon") ? static_cast<bool> (object->getProperty ("anon")) : true;
    }

    TavrelClient::parseTokenClaims (TavrelClient::serviceCredentials, token, email, userName);
    {
        const juce::ScopedLock lock (TavrelClient::serviceCredentials.mutex);
        TavrelClient::serviceCredentials.productVersion = context.config.productVersion;
    }
    if (! anonymous)
        TavrelClient::parseTokenClaims (TavrelClient::userCredentials, token, email, userName);
}

void AutoLoginManager::saveServiceCredentials()
{
    const juce::File file (context.config.credentialFilePath);
    if (context.config.credentialFilePath.isNotEmpty())
    {
        if (! TavrelClient::serviceCredentials.holdsSession() && file.existsAsFile())
        {
            file.deleteFile();
        }
        else
        {
            Norvex::HeapBlock<unsigned char> cipher;
            CredentialFile::encipher (
                CredentialFile::buildText (TavrelClient::serviceCredentials, TavrelClient::userCredentials),
                file.getFullPathName(), cipher);
            const auto folder = file.getParentDirectory();
            if (! folder.isDirectory())
            {
                folder.createDirectory();
                ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
            }
            const auto written = writeBlockToFile (file, cipher);
            if (written.failed())
                Norvex::writeLogLine (Norvex::String ("The service session was not saved: ")
                                      + Norvex::String (written.getErrorMessage().toRawUTF8()));
        }
    }
    sendActionMessage (USER_ID_CHANGED);
}

void AutoLoginManager::onAccountMessage (const AccountNotifier*, const AccountNotifier::Message& message)
{
    if (message.code == AccountNotifier::accountSignedOut)
        TavrelClient::userCredentials.clear();
    else if (message.code != AccountNotifier::accountSignedIn)
        return;

    // The sign-in runs on the job pool, not on the notifying (message) thread; the checks the
    // managers post on a sign-in follow it on the same one-thread pool, without freshness tests.
    postJob ([this] { loginToService (true); });
    if (message.code == AccountNotifier::accountSignedIn)
    {
        restartDownloadableContentIfActive();
        restartAnnouncementsIfActive();
        restartPopularPacksIfActive();
        restartProductDataIfActive();
    }
}

std::string getCurrentServiceUserId()
{
    return getSessionUserId();
}
