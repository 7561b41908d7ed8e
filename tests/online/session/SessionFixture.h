#pragma once

#include "../OnlineTestContext.h"
#include "../adapter/ProductAdapterStub.h"
#include "online/session/AutoLoginManager.h"
#include "support/BoundedWait.h"
#include "support/TempHome.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace juce
{
// JUCE's own one-message dispatch, used to run the message loop from a test.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace corvane::test
{
// Runs the message loop until `done` or the time-out.
template <typename Done>
bool pumpMessagesUntil (Done&& done, int timeoutMs = 30000)
{
    return pollUntil (done, std::chrono::milliseconds (timeoutMs),
                      []
                      {
                          if (! juce::dispatchNextMessageOnSystemQueue (true))
                              juce::Thread::sleep (1);
                      });
}

// Seconds since 1970 plus an offset, for "exp" claims.
inline juce::int64 secondsFromNow (juce::int64 offset)
{
    return juce::Time::currentTimeMillis() / 1000 + offset;
}

inline std::string tokenExpiringIn (juce::int64 seconds, const std::string& subject = "svc-user")
{
    return makeToken (R"({"sub":")" + subject + R"(","exp":)" + std::to_string (secondsFromNow (seconds)) + "}");
}

// An account session with a settable re-authentication: counts its calls and notes whether the
// online session was still listening during one.
class FakeAccountSession : public AccountSessionManager
{
public:
    FakeAccountSession() : AccountSessionManager (AccountSettings {}) {}

    juce::Result reauthenticateWithStoredCredentials (bool) override
    {
        ++reauthentications;
        if (renewedToken.isNotEmpty())
            setSession (getEmail(), renewedToken);
        return reauthenticationError.isEmpty() ? juce::Result::ok() : juce::Result::fail (reauthenticationError);
    }

    // Signs the account in without the account service.
    void setSession (const juce::String& email, const juce::String& accessToken)
    {
        setAccount (email, email.isEmpty() ? juce::String() : juce::String ("password"), true, accessToken);
    }

    std::atomic<int> reauthentications { 0 };
    juce::String renewedToken;
    juce::String reauthenticationError;
};

class FakeAdapter : public ProductAdapterStub
{
public:
    FakeAdapter (TavrelClient::ServiceConfig configToUse, AccountSessionManager& sessionToUse)
        : config (std::move (configToUse)), session (sessionToUse)
    {
    }

    TavrelClient::ServiceConfig getServiceConfig() override { return config; }
    AccountSessionManager* getAccountSession() override { return &session; }

    TavrelClient::ServiceConfig config;
    AccountSessionManager& session;
};

class UserIdListener : public juce::ActionListener
{
public:
    void actionListenerCallback (const juce::String& message) override
    {
        if (message == "USER_ID_CHANGED")
            ++changes;
    }
    int changes = 0;
};

// A temporary home, the stand-in service answering "/v1/login_v2", an account session and the
// online session built on them (`start`). Both credential records start and end empty.
class SessionTest : public ::testing::Test
{
protected:
    SessionTest()
        : folder (juce::String (home.path().string()) + "/shared/Tolvaris/Tolvaris Corvane"),
          adapter (makeTestConfig (server.baseUrl(), folder), account)
    {
        TavrelClient::serviceCredentials.clear();
        TavrelClient::userCredentials.clear();
        account.setSession ("a@b.c", juce::String (tokenExpiringIn (3600, "account")));
        replyWithToken (tokenExpiringIn (3600), R"({"username": "u", "anon": false})");
    }

    ~SessionTest() override
    {
        if (manager != nullptr)
            manager->removeActionListener (&userIdListener);
        manager.reset();
        TavrelClient::serviceCredentials.clear();
        TavrelClient::userCredentials.clear();
    }

    void replyWithToken (const std::string& token, const std::string& body, int status = 201,
                         const std::string& header = "authorization", const std::string& scheme = "Bearer ")
    {
        server.reply ("/v1/login_v2",
                      StandInReply { status, body, "application/json", { { header, scheme + token } } });
    }

    void start()
    {
        manager = AutoLoginManager::getInstance (adapter);
        manager->addActionListener (&userIdListener);
        ASSERT_TRUE (manager->waitForJobs (15000));
    }

    size_t signIns() const { return server.requestsTo ("/v1/login_v2").size(); }
    juce::File credentialFile() const { return juce::File (adapter.config.credentialFilePath); }

    // Puts a session of the account in the service record, `seconds` from expiry.
    void holdSession (juce::int64 seconds, const juce::String& userName = "u",
                      const juce::String& version = "2.7.4 2025.12")
    {
        TavrelClient::parseTokenClaims (TavrelClient::serviceCredentials, juce::String (tokenExpiringIn (seconds)),
                                        "a@b.c", userName);
        const juce::ScopedLock lock (TavrelClient::serviceCredentials.mutex);
        TavrelClient::serviceCredentials.productVersion = version;
    }

    TempHome home;
    StandInServer server;
    juce::String folder;
    FakeAccountSession account;
    FakeAdapter adapter;
    UserIdListener userIdListener;
    std::shared_ptr<AutoLoginManager> manager;
};
} // namespace corvane::test
