#include "SessionFixture.h"

#include "common/BlockFiles.h"
#include "framework/core/Aes128.h"
#include "online/session/CredentialFile.h"
#include "support/BoundedWait.h"
#include "support/RawServer.h"
#include "support/TeardownWatch.h"

#include <juce_cryptography/juce_cryptography.h>

#include <sys/stat.h>
#include <thread>

using namespace corvane::test;
using TavrelClient::serviceCredentials;
using TavrelClient::userCredentials;

namespace
{
juce::String recordToken (TavrelClient::ServiceCredentials& record)
{
    const juce::ScopedLock lock (record.mutex);
    return record.token;
}

juce::String recordUserName (TavrelClient::ServiceCredentials& record)
{
    const juce::ScopedLock lock (record.mutex);
    return record.userName;
}

// The credential file's text, deciphered with the key rule of the file's path.
juce::String readCredentialText (const juce::File& file)
{
    Norvex::HeapBlock<unsigned char> bytes, plain;
    readFileToBlock (file, bytes);
    const auto hex = juce::MD5 (file.getFullPathName().toUTF8()).toHexString();
    if (! Norvex::aes128DecryptEcb (bytes, plain, reinterpret_cast<const unsigned char*> (hex.toRawUTF8()), 16))
        return "<undecipherable>";
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (plain.getData()),
                                   static_cast<int> (plain.getCapacity()));
}
} // namespace

TEST_F (SessionTest, TheFirstSignInFillsBothRecordsAndTheFile)
{
    const auto token = tokenExpiringIn (3600);
    replyWithToken (token, R"({"username": "u", "anon": false})", 201, "AUTHORIZATION");
    start();
    EXPECT_EQ (signIns(), 1u);
    EXPECT_EQ (recordToken (serviceCredentials), juce::String (token));
    EXPECT_EQ (recordToken (userCredentials), juce::String (token));
    EXPECT_EQ (recordUserName (userCredentials), "u");
    EXPECT_EQ (getCurrentServiceUserId(), "svc-user");

    const auto request = server.requestsTo ("/v1/login_v2")[0];
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.header ("authorization"), "Bearer " + account.getAccessToken().toStdString());
    EXPECT_FALSE (request.hasHeader ("Content-Type") && request.header ("Content-Type") == "application/json");

    EXPECT_EQ (readCredentialText (credentialFile()), juce::String (token) + "|a@b.c|2.7.4 2025.12|u|false");
    struct stat status
    {
    };
    ASSERT_EQ (::stat (credentialFile().getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, 0600u);
    EXPECT_TRUE (pumpMessagesUntil ([this] { return userIdListener.changes >= 1; }));
}

TEST_F (SessionTest, RepliesDecideWhichRecordsHoldTheSession)
{
    struct Case
    {
        int status;
        const char* header;
        const char* scheme;
        const char* body;
        bool service;
        bool user;
        const char* flag;
    };
    const Case cases[] = {
        { 201, "authorization", "Bearer ", R"({"username": "u"})", true, false, "true" },
        { 201, "Authorization", "Bearer ", R"([1])", true, false, "true" },
        { 201, "authorization", "bearer ", R"({"username": "u", "anon": false})", false, false, nullptr },
        { 200, "authorization", "Bearer ", R"({"username": "u", "anon": false})", false, false, nullptr },
        { 201, "x-token", "Bearer ", R"({"username": "u", "anon": false})", false, false, nullptr },
    };
    start();
    for (const auto& c : cases)
    {
        serviceCredentials.clear();
        userCredentials.clear();
        holdSession (-10);
        manager->saveServiceCredentials();
        ASSERT_TRUE (credentialFile().existsAsFile());

        replyWithToken (tokenExpiringIn (3600), c.body, c.status, c.header, c.scheme);
        manager->loginToService (false);

        EXPECT_EQ (serviceCredentials.holdsSession(), c.service) << c.body;
        EXPECT_EQ (userCredentials.holdsSession(), c.user) << c.body;
        if (c.flag != nullptr)
        {
            EXPECT_TRUE (readCredentialText (credentialFile()).endsWith (juce::String ("|") + c.flag)) << c.body;
        }
        else
        {
            EXPECT_FALSE (credentialFile().exists()) << c.body;
        }
    }
}

TEST_F (SessionTest, SessionsAreRenewedWhenTheyNeedIt)
{
    struct Case
    {
        const char* what;
        juce::int64 expiresIn;
        const char* userName;
        const char* version;
        bool skipExpiryCheck;
        size_t signIns;
    };
    const Case cases[] = {
        { "expiring in 179 s", 179, "u", "2.7.4 2025.12", false, 1 },
        { "expiring in 181 s", 181, "u", "2.7.4 2025.12", false, 0 },
        { "no user name", 3600, "", "2.7.4 2025.12", true, 1 },
        { "another product version", 3600, "u", "2.7.3 2025.10", true, 1 },
        { "expired, check skipped", -60, "u", "2.7.4 2025.12", true, 0 },
    };
    start();
    for (const auto& c : cases)
    {
        holdSession (c.expiresIn, c.userName, c.version);
        const auto before = signIns();
        manager->loginToService (c.skipExpiryCheck);
        EXPECT_EQ (signIns() - before, c.signIns) << c.what;
    }

    // A product update renews once.
    holdSession (3600, "u", "2.7.3 2025.10");
    const auto before = signIns();
    manager->loginToService (true);
    manager->loginToService (true);
    EXPECT_EQ (signIns() - before, 1u);
}

TEST_F (SessionTest, StaleAccountTokensAreRenewedFirst)
{
    struct Case
    {
        std::string accountToken;
        int reauthentications;
    };
    const Case cases[] = {
        { tokenExpiringIn (240, "account"), 1 },
        { tokenExpiringIn (360, "account"), 0 },
        { "head." + base64Url (R"({"sub":"account","exp":9999999999})"), 1 },
        { makeToken (R"({"sub":"account","exp":"9999999999"})"), 1 },
    };
    start();
    const auto renewed = tokenExpiringIn (3600, "account");
    account.renewedToken = juce::String (renewed);
    for (const auto& c : cases)
    {
        account.reauthentications = 0;
        account.setSession ("a@b.c", juce::String (c.accountToken));
        serviceCredentials.clear();
        manager->loginToService (false);
        EXPECT_EQ (account.reauthentications.load(), c.reauthentications) << c.accountToken;
        const auto sent = server.requestsTo ("/v1/login_v2").back().header ("authorization");
        EXPECT_EQ (sent, "Bearer " + (c.reauthentications > 0 ? renewed : c.accountToken));
    }

    // A failed re-authentication sends nothing and leaves no session.
    account.setSession ("a@b.c", juce::String (tokenExpiringIn (60, "account")));
    account.renewedToken.clear();
    account.reauthenticationError = "Current credentials not valid";
    serviceCredentials.clear();
    const auto before = signIns();
    manager->loginToService (false);
    EXPECT_EQ (signIns(), before);
    EXPECT_FALSE (serviceCredentials.holdsSession());
    EXPECT_FALSE (credentialFile().exists());
}

TEST_F (SessionTest, ConcurrentCallersShareOneSignIn)
{
    start();
    holdSession (-10);
    const auto before = signIns();
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i)
        callers.emplace_back ([this] { manager->loginToService (false); });
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ (signIns() - before, 1u);
    EXPECT_TRUE (serviceCredentials.holdsSession());
}

TEST_F (SessionTest, SigningOutEndsBothSessionsAndRemovesTheFile)
{
    start();
    ASSERT_TRUE (userCredentials.holdsSession());
    ASSERT_TRUE (credentialFile().existsAsFile());
    ASSERT_TRUE (pumpMessagesUntil ([this] { return userIdListener.changes >= 1; }));
    const auto changesBefore = userIdListener.changes;

    account.setSession ({}, {});
    account.sendAccountMessage ({ AccountNotifier::accountSignedOut, {} });
    EXPECT_FALSE (userCredentials.holdsSession()) << "cleared at once, before the job runs";
    ASSERT_TRUE (manager->waitForJobs (30000));
    EXPECT_FALSE (serviceCredentials.holdsSession());
    EXPECT_FALSE (credentialFile().exists());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return userIdListener.changes > changesBefore; }));
}

TEST_F (SessionTest, OtherAccountMessagesChangeNothing)
{
    start();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return userIdListener.changes >= 1; }));
    const auto requestsBefore = server.requests().size();
    const auto changesBefore = userIdListener.changes;

    account.sendAccountMessage ({ 12345, {} });
    account.sendAccountMessage ({ AccountNotifier::accountSignedIn, {} });
    ASSERT_TRUE (manager->waitForJobs (30000));
    pumpMessagesUntil ([] { return false; }, 200);
    EXPECT_EQ (server.requests().size(), requestsBefore);
    EXPECT_EQ (userIdListener.changes, changesBefore);
    EXPECT_TRUE (userCredentials.holdsSession());
}

TEST_F (SessionTest, TheFileIsReadBackAtStart)
{
    const auto token = juce::String (tokenExpiringIn (3600));
    Norvex::HeapBlock<unsigned char> cipher;
    CredentialFile::encipher (token + "|a@b.c|2.7.4 2025.12|u|false", credentialFile().getFullPathName(), cipher);
    credentialFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (writeBlockToFile (credentialFile(), cipher).wasOk());

    // Same account, product version and user: the start-up sign-in keeps the restored session.
    start();
    EXPECT_EQ (signIns(), 0u);
    EXPECT_EQ (recordToken (serviceCredentials), token);
    EXPECT_EQ (recordToken (userCredentials), token);
    EXPECT_EQ (getCurrentServiceUserId(), "svc-user");
}

TEST_F (SessionTest, AClearedRecordWithoutAFileWritesTheAnonymousEmptyText)
{
    account.setSession ({}, {});
    start();
    ASSERT_FALSE (credentialFile().exists());
    manager->saveServiceCredentials();
    EXPECT_EQ (credentialFile().getSize(), 16);
    EXPECT_EQ (readCredentialText (credentialFile()), "||||true");
}

TEST_F (SessionTest, OneOnlineSessionWhileHeld)
{
    start();
    const auto second = AutoLoginManager::getInstance (adapter);
    EXPECT_EQ (second, manager);
    const auto* first = manager.get();
    manager->removeActionListener (&userIdListener);
    manager.reset();
    EXPECT_FALSE (AutoLoginManager::weakInstance.expired());
    const auto again = AutoLoginManager::getInstance (adapter);
    EXPECT_EQ (again.get(), first);
}

// A sign-in answer carrying two "authorization" headers takes the first one's token whole, as every
// reader of an answer's headers does, never the two joined into one value.
TEST_F (SessionTest, ARepeatedAuthorizationHeaderKeepsItsFirstValue)
{
    const auto first = tokenExpiringIn (3600, "first-user");
    const auto second = tokenExpiringIn (3600, "second-user");
    server.reply ("/v1/login_v2",
                  StandInReply { 201,
                                 R"({"username": "u", "anon": false})",
                                 "application/json",
                                 { { "Authorization", "Bearer " + first }, { "Authorization", "Bearer " + second } } });
    start();
    EXPECT_EQ (recordToken (serviceCredentials), juce::String (first));
    EXPECT_EQ (recordToken (userCredentials), juce::String (first));
    EXPECT_EQ (getCurrentServiceUserId(), "first-user");
}

// The user name of a sign-in answer is kept only when it is text (a number as its digits); any other
// kind leaves it empty and the session still starts.
TEST_F (SessionTest, TheUserNameIsKeptOnlyWhenItIsText)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        { R"("annie")", "annie" },
        { R"({"a": 1})", "" },
        { R"(["annie"])", "" },
        { "42", "42" },
        { "null", "" },
        { "true", "" },
    };
    start();
    for (const auto& c : cases)
    {
        serviceCredentials.clear();
        userCredentials.clear();
        replyWithToken (tokenExpiringIn (3600), std::string (R"({"anon": false, "username": )") + c.name + "}");
        manager->loginToService (false);
        EXPECT_TRUE (serviceCredentials.holdsSession()) << c.name;
        EXPECT_EQ (recordUserName (serviceCredentials), c.expected) << c.name;
        EXPECT_EQ (recordUserName (userCredentials), c.expected) << c.name;
    }
}

// Closing the online session while its sign-in waits on a service that accepts and never answers:
// the request is cancelled, the close returns well before the transport's own limits, nothing is
// killed, and the saved session is left as it was.
TEST_F (SessionTest, ClosingDuringASignInThatNeverGetsAnAnswerCancelsItAndKillsNothing)
{
    ThreadKillLog log;
    RawServer silent ("");
    FakeAdapter silentAdapter (makeTestConfig (silent.url (""), folder), account);
    ASSERT_TRUE (juce::File (folder).createDirectory().wasOk());
    ASSERT_TRUE (credentialFile().replaceWithText ("kept"));

    auto closing = AutoLoginManager::getInstance (silentAdapter);
    ASSERT_TRUE (waitUntil ([&] { return silent.requestsReceived() == 1; }));
    EXPECT_TRUE (returnsWithin ([&] { closing.reset(); }, teardownBound));
    EXPECT_FALSE (log.sawKill());
    EXPECT_EQ (credentialFile().loadFileAsString(), "kept");
}
