#include "../OnlineTestContext.h"

#include <cstdlib>
#include <cstring>

using namespace corvane::test;
using namespace TavrelClient;

namespace
{
const char* const connectionText =
    "An error has occurred while trying to connect to the Discover server.\nPlease check your internet connection "
    "and try again.";

void fillRecord (ServiceCredentials& record)
{
    parseTokenClaims (record, makeToken (R"({"sub":"user-1","exp":1700000000})"), "a@b.c", "u");
    record.productVersion = "2.7.4 2025.12";
}

class RequestCoreTest : public StandInServiceTest
{
protected:
    juce::String get (const std::string& path, juce::var* answer = nullptr, int* status = nullptr)
    {
        juce::String error;
        const auto options =
            juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress).withStatusCode (status);
        performRequest (error, context, juce::URL (server.baseUrl() + path), options, answer, serviceCredentials);
        return error;
    }
};
} // namespace

TEST (ServiceConfigTest, EveryEndpointIsTheBaseUrlWithItsPath)
{
    const auto config = makeTestConfig ("https://api.example.test/");
    EXPECT_EQ (config.loginV2Url, "https://api.example.test//v1/login_v2");
    EXPECT_EQ (config.enableMonetizationUrl, "https://api.example.test//v1/users/enable_monetization");
    EXPECT_EQ (config.eulaUrl, "https://api.example.test//v1/eula");
    EXPECT_EQ (config.timeoutMs, 10000);
    EXPECT_TRUE (config.systemInformation.contains ("||Mac OSX "));
}

TEST (ServiceConfigTest, TheProcessWideRecordIsBuiltOnce)
{
    const auto& first = initServiceConfig ("corvane", "http://one.test", "P", "1", "1", "a", "b", "c");
    const auto& second = initServiceConfig ("corvane", "http://two.test", "P", "2", "2", "d", "e", "f");
    EXPECT_EQ (&first, &second);
    EXPECT_EQ (second.presetsUrl, "http://one.test/v1/presets");
}

TEST (RequestHeadersTest, ProductLinesBearerOriginAndContentType)
{
    const ServiceContext context (makeTestConfig ("https://api.example.test"));
    const auto headers = juce::StringArray::fromLines (
        buildRequestHeaders (context.productHeaders, juce::URL ("https://api.example.test/v1/presets"), {}, true));
    ASSERT_EQ (headers.size(), 7);
    EXPECT_EQ (headers[0], "Tolvaris-Product-Name: Tolvaris Corvane");
    EXPECT_EQ (headers[1], "Tolvaris-Product-Version: 2.7.4 2025.12");
    EXPECT_EQ (headers[2], "Tolvaris-Preset-API-Version: 2.7.4 2025.12");
    EXPECT_TRUE (headers[3].startsWith ("Tolvaris-System-Information: "));
    EXPECT_EQ (headers[4], "authorization: Bearer ");
    EXPECT_EQ (headers[5], "origin: https://api.example.test");
    EXPECT_EQ (headers[6], "Content-Type: application/json");

    const auto withPort =
        buildRequestHeaders (context.productHeaders, juce::URL ("https://api.example.test:8443/v1/x"), "tok", false);
    EXPECT_TRUE (withPort.endsWith ("\nauthorization: Bearer tok\norigin: https://api.example.test:8443"));
}

TEST_F (RequestCoreTest, StatusAndBodyGiveTheErrorText)
{
    struct Case
    {
        int status;
        std::string body;
        std::string contentType;
        std::string expected;
    };
    const Case cases[] = {
        { 204, "", "application/json", "" },
        // A 2xx body that is not JSON is no empty success.
        { 200, "not json", "text/plain", "Invalid response" },
        { 404, "<html><body>gone</body></html>", "text/html", "Unexpected response from server" },
        { 422, R"({"detail": ""})", "application/json", "Unexpected response from server" },
        { 409, R"({"detail": "Name taken"})", "application/json", "Name taken" },
        { 400, R"(["detail"])", "application/json", "Unexpected response from server" },
        { 500, R"({"detail": "database down"})", "application/json",
          "Unexpected server error. Please try again later." },
    };
    for (const auto& c : cases)
    {
        server.reply ("/v1/x", StandInReply { c.status, c.body, c.contentType });
        juce::var answer ("previous");
        int status = 0;
        EXPECT_EQ (get ("/v1/x", &answer, &status), juce::String (c.expected)) << c.status;
        EXPECT_EQ (status, c.status);
        if (c.status == 204 || c.contentType != "application/json")
        {
            EXPECT_TRUE (answer.isVoid()) << c.status;
        }
    }
}

TEST_F (RequestCoreTest, UnauthorizedClearsOnlyThePassedRecord)
{
    fillRecord (serviceCredentials);
    fillRecord (userCredentials);
    server.reply ("/v1/x", StandInReply { 401, R"({"detail": "Token expired"})" });

    EXPECT_EQ (get ("/v1/x"), "Token expired");
    const juce::ScopedLock lock (serviceCredentials.mutex);
    EXPECT_TRUE (serviceCredentials.token.isEmpty());
    EXPECT_TRUE (serviceCredentials.userId.isEmpty());
    EXPECT_TRUE (serviceCredentials.accountEmail.isEmpty());
    EXPECT_TRUE (serviceCredentials.productVersion.isEmpty());
    EXPECT_EQ (serviceCredentials.expiryMs, 0);
    EXPECT_TRUE (userCredentials.holdsSession());
}

TEST_F (RequestCoreTest, AClosedPortGivesTheConnectionText)
{
    juce::String error;
    juce::var answer ("kept");
    performRequest (error, context, juce::URL ("http://127.0.0.1:" + juce::String (unusedLocalPort()) + "/v1/x"),
                    juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress), &answer,
                    serviceCredentials);
    EXPECT_EQ (error, connectionText);
    EXPECT_EQ (answer.toString(), "kept");
}

TEST_F (RequestCoreTest, RequestsCarryTheProductHeadersAndToken)
{
    fillRecord (serviceCredentials);
    server.reply ("/v1/x", StandInReply { 200, "{}" });
    EXPECT_EQ (get ("/v1/x"), "");

    const auto requests = server.requestsTo ("/v1/x");
    ASSERT_EQ (requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ (request.method, "GET");
    EXPECT_EQ (request.header ("Tolvaris-Product-Version"), "2.7.4 2025.12");
    EXPECT_EQ (request.header ("authorization"), "Bearer " + makeToken (R"({"sub":"user-1","exp":1700000000})"));
    EXPECT_EQ (request.header ("origin"), "http://127.0.0.1:" + std::to_string (server.port()));
    EXPECT_EQ (request.header ("Content-Type"), "application/json");
}

TEST_F (RequestCoreTest, ARedirectToAnotherPortDropsTheAuthorization)
{
    StandInServer other;
    other.reply ("/landed", StandInReply { 200, R"({"ok": true})" });
    server.reply ("/v1/x", StandInReply { 302, "", "text/plain", { { "Location", other.baseUrl() + "/landed" } } });
    fillRecord (serviceCredentials);

    juce::var answer;
    EXPECT_EQ (get ("/v1/x", &answer), "");
    EXPECT_TRUE (static_cast<bool> (answer["ok"]));
    ASSERT_EQ (other.requests().size(), 1u);
    EXPECT_FALSE (other.requests()[0].hasHeader ("authorization"));
    EXPECT_TRUE (server.requests()[0].hasHeader ("authorization"));
}

TEST (TlsCheckTest, ASelfSignedCertificateIsRefused)
{
    StandInServer secure (true);
    secure.reply ("/v1/x", StandInReply { 200, "{}" });
    const ServiceContext context (makeTestConfig (secure.baseUrl()));
    ServiceCredentials record;
    juce::String error;
    performRequest (error, context, juce::URL (secure.baseUrl() + "/v1/x"),
                    juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress), nullptr, record);
    EXPECT_EQ (error, connectionText);
    EXPECT_TRUE (secure.requests().empty());
}

TEST (TokenClaimsTest, AWellFormedTokenFillsTheRecord)
{
    ServiceCredentials record;
    record.productVersion = "kept";
    const auto token = makeToken (R"({"sub":"user-1","exp":1700000000})");
    parseTokenClaims (record, token, "a@b.c", "u");
    EXPECT_EQ (record.token, juce::String (token));
    EXPECT_EQ (record.userId, "user-1");
    EXPECT_EQ (record.accountEmail, "a@b.c");
    EXPECT_EQ (record.userName, "u");
    EXPECT_EQ (record.productVersion, "kept");
    EXPECT_EQ (record.expiryMs, 1700000000000LL);
    EXPECT_TRUE (record.holdsSession());
}

TEST (TokenClaimsTest, MalformedTokensLeaveNoSession)
{
    const auto payload = base64Url (R"({"sub":"user-1","exp":1700000000})");
    const std::string tokens[] = {
        "head." + payload,
        "head." + payload + ".sig.more",
        makeToken (R"({"sub":"user-1","exp":"1700000000"})"),
        makeToken (R"({"exp":1700000000})"),
        makeToken (R"(["sub"])"),
        "head.!!!!.sig",
        "head." + base64Url ("{\"sub\":\"\xff\",\"exp\":1}") + ".sig",
        "",
    };
    for (const auto& token : tokens)
    {
        ServiceCredentials record;
        parseTokenClaims (record, makeToken (R"({"sub":"old","exp":1})"), "a@b.c", "u");
        parseTokenClaims (record, token, "a@b.c", "u");
        EXPECT_TRUE (record.token.isEmpty()) << token;
        EXPECT_TRUE (record.userId.isEmpty()) << token;
        EXPECT_EQ (record.expiryMs, 0) << token;
        EXPECT_FALSE (record.holdsSession()) << token;
    }
}

TEST (TokenClaimsTest, TheUrlAlphabetIsRead)
{
    const std::string json = R"({"sub":"~~~~~~","exp":1})";
    ASSERT_NE (base64Url (json).find_first_of ("-_"), std::string::npos);
    const auto payload = decodeTokenPayload (makeToken (json));
    EXPECT_EQ (payload["sub"].toString(), "~~~~~~");
}

TEST (Base64DecodeTest, ValidTextsDecodeWithATrailingZero)
{
    struct Case
    {
        const char* text;
        const char* bytes;
        size_t length;
    };
    const Case cases[] = { { "YWJj", "abc", 3 }, { "YQ==", "a", 1 }, { "YWI=", "ab", 2 }, { "", "", 0 } };
    for (const auto& c : cases)
    {
        size_t length = 99;
        auto* decoded = base64Decode (c.text, std::strlen (c.text), &length);
        ASSERT_NE (decoded, nullptr) << c.text;
        EXPECT_EQ (length, c.length) << c.text;
        EXPECT_EQ (std::memcmp (decoded, c.bytes, c.length + 1), 0) << c.text;
        std::free (decoded);
    }
}

TEST (Base64DecodeTest, InvalidTextsGiveNothing)
{
    for (const auto* text : { "YQ=A", "YWJ", "Y!Jj", "=YWJ", "YQ===" })
    {
        size_t length = 99;
        EXPECT_EQ (base64Decode (text, std::strlen (text), &length), nullptr) << text;
        EXPECT_EQ (length, 0u) << text;
    }
}

TEST (Utf8TextTest, OnlyShortestFormUtf8IsText)
{
    struct Case
    {
        std::string bytes;
        bool accepted;
    };
    const Case cases[] = {
        { "plain|text", true },
        { "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb8", true }, // two, three and four bytes
        { "\xf4\x8f\xbf\xbf", true },                     // U+10FFFF
        { "\xc1\xbc", false },                            // overlong "|"
        { "\xc0\xaf", false },                            // overlong "/"
        { "\xe0\x81\xbc", false },                        // overlong in three bytes
        { "\xf0\x80\x81\xbc", false },                    // overlong in four bytes
        { "\xed\xa0\x80", false },                        // surrogate
        { "\xf4\x90\x80\x80", false },                    // past U+10FFFF
        { "\xe2\x82", false },                            // cut short
        { "\x80", false },                                // stray continuation
        { "\xff", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textFromUtf8 (c.bytes.data(), c.bytes.size()).has_value(), c.accepted) << c.bytes;
    EXPECT_EQ (*textFromUtf8 ("a|b", 3), juce::String ("a|b"));
}

TEST (PathSegmentTest, OnlyTheUnreservedCharactersStay)
{
    EXPECT_EQ (escapePathSegment ("a b#c"), "a%20b%23c");
    EXPECT_EQ (escapePathSegment ("Az09,$_-.*!'()"), "Az09,$_-.*!'()");
    EXPECT_EQ (escapePathSegment ("../x?y=1"), "..%2Fx%3Fy%3D1");
    // Dot segments would step within the path; other names with dots keep them.
    EXPECT_EQ (escapePathSegment ("."), "%2E");
    EXPECT_EQ (escapePathSegment (".."), "%2E%2E");
    EXPECT_EQ (escapePathSegment ("..."), "...");
    EXPECT_EQ (escapePathSegment ("a.b"), "a.b");
    EXPECT_EQ (escapePathSegment (juce::String::fromUTF8 ("\xc3\xa9")), "%C3%A9");
}
