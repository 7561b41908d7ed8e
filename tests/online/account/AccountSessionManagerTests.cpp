#include "AccountServiceStandIn.h"
#include "framework/core/Aes128.h"
#include "online/account/AccountCredentials.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

namespace corvane::test
{
namespace
{
// A stand-in account service, a temporary home and a manager built on both (`makeManager`).
class AccountSessionTest : public ::testing::Test
{
protected:
    AccountSessionTest()
        : credentials (juce::String (home.path().string()) + "/shared/Tolvaris/Tolvaris Corvane/.account")
    {
    }

    AccountSessionManager& makeManager (AccountSettings settings)
    {
        manager = std::make_unique<AccountSessionManager> (settings);
        manager->addListener (&listener);
        return *manager;
    }

    AccountSessionManager& makeManager() { return makeManager (service.settings (credentials)); }

    size_t authenticateRequests() const { return service.server.requestsTo ("/authenticate").size(); }

    // The file key, derived again: the first 16 bytes of SHA-256 (seed + fingerprint).
    static void testKey (Norvex::HeapBlock<unsigned char>& key, const std::string& seed = AccountTestKeys::seed)
    {
        const auto digest =
            juce::SHA256 (juce::CharPointer_UTF8 ((seed + AccountTestKeys::fingerprint).c_str())).getRawData();
        key.allocate (16);
        std::memcpy (key.getData(), digest.getData(), 16);
    }

    void writeCipheredText (const std::string& text, const std::string& seed = AccountTestKeys::seed)
    {
        Norvex::HeapBlock<unsigned char> cipher, key;
        testKey (key, seed);
        Norvex::aes128EncryptEcb (reinterpret_cast<const unsigned char*> (text.data()),
                                  static_cast<int64_t> (text.size()), cipher, key);
        writeFileBytes (
            credentials.getFullPathName().toStdString(),
            std::string (reinterpret_cast<const char*> (cipher.getData()), static_cast<size_t> (cipher.getCapacity())));
    }

    std::string decipheredFileText() const
    {
        const auto bytes = readFileBytes (credentials.getFullPathName().toStdString());
        Norvex::HeapBlock<unsigned char> cipher, plain, key;
        cipher.allocate (static_cast<int64_t> (bytes.size()));
        std::memcpy (cipher.getData(), bytes.data(), bytes.size());
        testKey (key);
        if (! Norvex::aes128DecryptEcb (cipher, plain, key.getData(), 16))
            return "<not deciphered>";
        return std::string (reinterpret_cast<const char*> (plain.getData()), static_cast<size_t> (plain.getCapacity()));
    }

    TempHome home;
    AccountServiceStandIn service;
    juce::File credentials;
    RecordingAccountListener listener;
    std::unique_ptr<AccountSessionManager> manager;
};

// A temporary of the credentials file that a killed save left goes when the manager starts, once it
// is a minute old; a younger one (a save another process is making) and other files stay.
TEST_F (AccountSessionTest, LeftoverTemporariesOfTheCredentialsFileAreSweptAtStart)
{
    const std::filesystem::path folder = credentials.getParentDirectory().getFullPathName().toStdString();
    std::filesystem::create_directories (folder);
    // Saves write "." + the file's name + ".XXXXXX" beside it.
    const auto old = folder / "..account.Ab3dE9";
    const auto young = folder / "..account.Zz9yX1";
    const auto other = folder / "..accounts.Ab3dE9";
    for (const auto& file : { old, young, other })
        writeFileBytes (file, "half a save");
    for (const auto& file : { old, other })
        std::filesystem::last_write_time (file,
                                          std::filesystem::file_time_type::clock::now() - std::chrono::minutes (5));
    writeCipheredText ("a@b.c|pw|true");

    auto& account = makeManager();
    EXPECT_EQ (account.getEmail(), "a@b.c");
    EXPECT_FALSE (std::filesystem::exists (old));
    EXPECT_TRUE (std::filesystem::exists (young));
    EXPECT_TRUE (std::filesystem::exists (other));
}

TEST_F (AccountSessionTest, AuthenticateSendsASignedBodyAndKeepsTheSession)
{
    auto& account = makeManager();
    auto verified = false;
    ASSERT_TRUE (account.sendAuthenticateRequest ("a@b.c", "pw", false, verified).wasOk());
    EXPECT_TRUE (verified);

    const auto requests = service.server.requestsTo ("/authenticate");
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].header ("Content-Type"), "application/json");
    const auto body = juce::JSON::parse (juce::String (requests[0].body));
    auto* object = body.getDynamicObject();
    ASSERT_NE (object, nullptr);
    juce::StringArray names;
    for (const auto& property : object->getProperties())
        names.add (property.name.toString());
    EXPECT_EQ (names.joinIntoString (","), "machineFingerprint,requestId,signature,userId,userPassword,preVerified");

    const auto requestId = body["requestId"].toString().toStdString();
    EXPECT_EQ (requestId.size(), 32u);
    EXPECT_EQ (requestId.find_first_not_of ("0123456789abcdef"), std::string::npos);
    EXPECT_EQ (
        body["signature"].toString().toStdString(),
        expectedSignature ({ requestId, "a@b.c", "pw", AccountTestKeys::fingerprint }, AccountTestKeys::requestSuffix));
    EXPECT_EQ (body["machineFingerprint"].toString(), AccountTestKeys::fingerprint);
    EXPECT_TRUE (body["preVerified"].isBool());
    EXPECT_FALSE (static_cast<bool> (body["preVerified"]));

    const auto session = account.getClient().getSession();
    EXPECT_EQ (session.token, "session-1");
    EXPECT_EQ (session.email, "a@b.c");
    EXPECT_EQ (account.getAccessToken(), "access-1");
    EXPECT_EQ (listener.count (AccountNotifier::accountSignedIn), 1);
}

TEST_F (AccountSessionTest, AnUnverifiedMachineIsStillSignedInAndStored)
{
    AuthenticateAnswer answer;
    answer.verifiedMachine = false;
    service.setAnswer (answer);
    auto& account = makeManager();
    auto verified = true;
    ASSERT_TRUE (account.sendAuthenticateRequest ("a@b.c", "pw", false, verified).wasOk());
    EXPECT_FALSE (verified);
    EXPECT_FALSE (account.isVerifiedMachine());
    EXPECT_EQ (decipheredFileText(), "a@b.c|pw|false");
    EXPECT_EQ (listener.count (AccountNotifier::accountSignedIn), 1);
}

TEST_F (AccountSessionTest, FailedRepliesLeaveTheAccountAsItWas)
{
    struct Case
    {
        const char* name;
        AuthenticateAnswer answer;
        const char* error;
    };
    const auto withError = [] (std::string codeJson, std::string message)
    {
        AuthenticateAnswer answer;
        answer.errorCodeJson = std::move (codeJson);
        answer.errorMessage = std::move (message);
        return answer;
    };
    const auto raw = [] (std::string body)
    {
        AuthenticateAnswer answer;
        answer.rawBody = std::move (body);
        return answer;
    };
    AuthenticateAnswer upperCase;
    upperCase.upperCaseSignature = true;

    const Case cases[] = {
        { "error with message", withError ("7", "Wrong password"), "Wrong password" },
        { "error without message", withError ("\"E\"", ""), "Unknown Error" },
        { "case-changed signature", upperCase, "Invalid response" },
        { "not JSON", raw ("<html>"), "Unexpected response from server" },
        { "array", raw ("[1, 2]"), "Unexpected response from server" },
        { "number", raw ("7"), "Unexpected response from server" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        service.setAnswer (c.answer);
        auto& account = makeManager();
        auto verified = false;
        const auto result = account.sendAuthenticateRequest ("a@b.c", "pw", false, verified);
        EXPECT_EQ (result.getErrorMessage(), c.error);
        EXPECT_TRUE (account.getEmail().isEmpty());
        EXPECT_TRUE (account.getAccessToken().isEmpty());
        EXPECT_TRUE (account.getClient().getSession().token.isEmpty());
        EXPECT_FALSE (credentials.exists());
        EXPECT_EQ (listener.count (AccountNotifier::accountSignedIn), 0);
    }
}

TEST_F (AccountSessionTest, ANumericErrorCodeReadsAsItsDecimalText)
{
    AuthenticateResponse response;
    AccountReplies::readAuthenticate (
        juce::JSON::parse (R"({"errorCode": 7, "internalErrorCode": 12, "verifiedMachine": true})"), response);
    EXPECT_EQ (response.errorCode, "7");
    EXPECT_EQ (response.internalErrorCode, 12);
    EXPECT_TRUE (response.verifiedMachine);
    EXPECT_TRUE (response.sessionToken.isEmpty());
}

TEST_F (AccountSessionTest, AnErrorMessageThatIsNotTextIsLeftEmpty)
{
    const char* const replies[] = { R"({"errorMessage": {"x": [1]}})", R"({"errorMessage": [1]})",
                                    R"({"errorMessage": 5})" };
    for (const auto* reply : replies)
    {
        SCOPED_TRACE (reply);
        AuthenticateResponse authenticate;
        AccountReplies::readAuthenticate (juce::JSON::parse (reply), authenticate);
        EXPECT_TRUE (authenticate.errorMessage.isEmpty());
        VerifyResponse verify;
        AccountReplies::readVerify (juce::JSON::parse (reply), verify);
        EXPECT_TRUE (verify.errorMessage.isEmpty());
    }
}

TEST_F (AccountSessionTest, AClosedPortGivesTheConnectionText)
{
    auto settings = service.settings (credentials);
    settings.authenticateUrl = "http://127.0.0.1:" + juce::String (unusedLocalPort()) + "/authenticate";
    auto& account = makeManager (settings);
    auto verified = false;
    EXPECT_EQ (account.sendAuthenticateRequest ("a@b.c", "pw", false, verified).getErrorMessage(),
               "An error has occurred while trying to connect to the account server.\n"
               "Please check your internet connection and try again.");
}

TEST_F (AccountSessionTest, ReauthenticationNeedsStoredCredentials)
{
    writeCipheredText ("a@b.c||true");
    auto& account = makeManager();
    EXPECT_EQ (account.reauthenticateWithStoredCredentials (false).getErrorMessage(), "Current credentials not valid");
    EXPECT_EQ (authenticateRequests(), 0u);
}

TEST_F (AccountSessionTest, ReauthenticationOfAnUnverifiedMachine)
{
    writeCipheredText ("a@b.c|pw|false");
    AuthenticateAnswer answer;
    answer.verifiedMachine = false;
    service.setAnswer (answer);
    auto& account = makeManager();

    EXPECT_EQ (account.reauthenticateWithStoredCredentials (true).getErrorMessage(), "Account not verified");
    EXPECT_EQ (listener.count (AccountNotifier::accountSignedIn), 1);
    EXPECT_TRUE (account.reauthenticateWithStoredCredentials (false).wasOk());

    const auto body = juce::JSON::parse (juce::String (service.server.requestsTo ("/authenticate")[0].body));
    EXPECT_TRUE (static_cast<bool> (body["preVerified"]));
    EXPECT_EQ (body["userPassword"].toString(), "pw");
}

TEST_F (AccountSessionTest, TheCredentialsFileRoundTripsAndIsPrivate)
{
    auto verified = false;
    ASSERT_TRUE (makeManager().sendAuthenticateRequest ("a@b.c", "p|q", false, verified).wasOk());
    EXPECT_EQ (decipheredFileText(), "a@b.c|p|q|true");
    struct stat status
    {
    };
    ASSERT_EQ (::stat (credentials.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, 0600u);

    auto& reloaded = makeManager();
    EXPECT_EQ (reloaded.getEmail(), "a@b.c");
    EXPECT_EQ (reloaded.getPassword(), "p|q");
    EXPECT_TRUE (reloaded.isVerifiedMachine());
    EXPECT_EQ (listener.count (AccountNotifier::accountSignedIn), 1);
}

TEST_F (AccountSessionTest, StoredTextsLoadByTheirSeparators)
{
    struct Case
    {
        std::string text;
        const char* email;
        const char* password;
        bool verified;
    };
    const Case cases[] = {
        { "a@b.c|pw|true", "a@b.c", "pw", true },
        { "a@b.c|pw", "a@b.c", "pw", false },
        { "a@b.c|pw|TRUE", "a@b.c", "pw", false },
        { "a@b.c|p|q|false", "a@b.c", "p|q", false },
        { "a@b.c", "", "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        writeCipheredText (c.text);
        auto& account = makeManager();
        EXPECT_EQ (account.getEmail(), c.email);
        EXPECT_EQ (account.getPassword(), c.password);
        EXPECT_EQ (account.isVerifiedMachine(), c.verified);
    }
}

TEST_F (AccountSessionTest, UnreadableFilesLeaveTheAccountSignedOut)
{
    writeCipheredText ("a@b.c|pw|true", "another seed");
    EXPECT_TRUE (makeManager().getEmail().isEmpty());

    writeFileBytes (credentials.getFullPathName().toStdString(), std::string (32, '\x5a'));
    EXPECT_TRUE (makeManager().getEmail().isEmpty());

    writeCipheredText ("\xff\xfe|pw|true");
    EXPECT_TRUE (makeManager().getEmail().isEmpty());
}

TEST_F (AccountSessionTest, SignOutForgetsTheAccountButKeepsTheServiceSession)
{
    auto& account = makeManager();
    auto verified = false;
    ASSERT_TRUE (account.sendAuthenticateRequest ("a@b.c", "pw", false, verified).wasOk());
    ASSERT_TRUE (credentials.existsAsFile());

    account.signOut();
    EXPECT_FALSE (credentials.exists());
    EXPECT_TRUE (account.getEmail().isEmpty());
    EXPECT_TRUE (account.getPassword().isEmpty());
    EXPECT_TRUE (account.getAccessToken().isEmpty());
    EXPECT_FALSE (account.isVerifiedMachine());
    EXPECT_EQ (account.getClient().getSession().token, "session-1");
    EXPECT_EQ (listener.count (AccountNotifier::accountSignedOut), 1);
}

TEST_F (AccountSessionTest, AFailedWriteIsNotReportedButStillAnnounced)
{
    writeFileBytes (home.path() / "blocker", "x");
    auto& account =
        makeManager (service.settings (juce::File (juce::String (home.path().string()) + "/blocker/.account")));
    auto verified = false;
    EXPECT_TRUE (account.sendAuthenticateRequest ("a@b.c", "pw", false, verified).wasOk());
    EXPECT_EQ (account.getEmail(), "a@b.c");
    EXPECT_EQ (listener.count (AccountNotifier::accountSignedIn), 1);
    EXPECT_FALSE (account.saveCredentials());
}

TEST (AccountCredentialsTest, RecordsRoundTripThroughTheCipher)
{
    Norvex::HeapBlock<unsigned char> key, otherKey, cipher;
    AccountCredentials::deriveKey ("seed", "machine", key);
    AccountCredentials::deriveKey ("seed", "other machine", otherKey);
    AccountCredentials::encipher ({ "a@b.c", "p|q|", true }, key, cipher);
    const auto record = AccountCredentials::decipher (cipher, key);
    ASSERT_TRUE (record.has_value());
    EXPECT_EQ (record->email, "a@b.c");
    EXPECT_EQ (record->password, "p|q|");
    EXPECT_TRUE (record->verifiedMachine);
    EXPECT_FALSE (AccountCredentials::decipher (cipher, otherKey).has_value());
}
} // namespace
} // namespace corvane::test
