/*
 * Checks how the client turns the service's answers about announcements, downloadable packs and
 * magic links into records, and what it reports when an answer has the wrong shape. A test sets a
 * reply on the fixture's server, makes the request through the shared context, and then compares
 * the error text, the result and the request that arrived. The last test needs no server: it reads
 * a stored item straight from JSON, where bad input throws instead of giving an error text.
 */
#include "../OnlineTestContext.h"
#include "online/client/TavrelAnnouncements.h"

using namespace corvane::test;
using namespace TavrelClient;

namespace
{
const char* const announcementsPath = "/v1/user_announcements";
const char* const packsPath = "/v1/downloadable_packs";

// Seen and with a preset, whereas the pack below leaves out "seen", so together they show both the
// value read and the default.
const char* const tracePack = R"({"id": "t1", "title": "Trace", "notification_type": "trace_pack", "seen": true,
                                  "preset": {"id": "p1", "name": "Lead"}})";
const char* const downloadablePack =
    R"({"id": "d1", "title": "Pack", "description": "New", "release_date": "2025-01-02",
                                         "image": "i", "image_url": "u", "notification_type": "downloadable_pack",
                                         "version": 3, "entity_metadata": {"a": [1, 2]},
                                         "filename_in_bucket": "pack.zip"})";

// Joins the texts as they are, without quoting or checking them, so a test can slip in a faulty
// element: "{}" and "3" give "[{},3]". A length above 1 means that an element follows the opening
// bracket, and then a comma is due.
std::string arrayOf (std::initializer_list<std::string> elements)
{
    std::string text = "[";
    for (const auto& element : elements)
        text += (text.size() > 1 ? "," : "") + element;
    return text + "]";
}
} // namespace

// Reading stops at the first bad element and the answer gets an error, but records read before it
// stay in the result. A caller has to look at the error before it uses the list.
TEST_F (StandInServiceTest, AnnouncementAnswersAreReadOrRefusedAsAWhole)
{
    struct Case
    {
        std::string answer;
        const char* error;
        size_t records; // read before the end or the fault
    };
    // An unknown or non-text type has its own message; other faults give "Invalid response". In
    // the third row the pack before "news" is kept and the trace after it is never reached, hence
    // 1. A trace pack must have a preset that is an object, while a downloadable pack may lack
    // everything but its type.
    const Case cases[] = {
        { arrayOf ({ tracePack, downloadablePack, R"({"notification_type": "downloadable_pack"})" }), "", 3 },
        { "[]", "", 0 },
        { arrayOf ({ downloadablePack, R"({"notification_type": "news"})", tracePack }),
          "Invalid notification type in response", 1 },
        { arrayOf ({ R"({"notification_type": 1})" }), "Invalid notification type in response", 0 },
        { arrayOf ({ R"({"notification_type": "trace_pack"})" }), "Invalid response", 0 },
        { arrayOf ({ R"({"notification_type": "trace_pack", "preset": [1]})" }), "Invalid response", 0 },
        { arrayOf ({ R"({"notification_type": "trace_pack", "preset": "p1"})" }), "Invalid response", 0 },
        { arrayOf ({ tracePack, "3" }), "Invalid response", 1 },
        { R"({"items": []})", "Invalid response", 0 },
        { "not json", "Invalid response", 0 },
    };
    for (const auto& c : cases)
    {
        server.reply (announcementsPath, StandInReply { 200, c.answer });
        AnnouncementsResult result;
        juce::String error;
        requestAnnouncements (error, context, result);
        EXPECT_EQ (error, c.error) << c.answer;
        EXPECT_EQ (result.announcements.size(), c.records) << c.answer;
        // The status is the server's own even when the body was refused, so 200 alone does not
        // mean that the records are good.
        EXPECT_EQ (result.statusCode, 200);
    }

    // The requests were alike in each round, so looking at the last one is enough. The product is
    // named in the query and not in a body.
    const auto request = server.requestsTo (announcementsPath).back();
    EXPECT_EQ (request.method, "GET");
    EXPECT_EQ (request.target, std::string (announcementsPath) + "?product_type=corvane");
}

TEST_F (StandInServiceTest, EachAnnouncementKindCarriesItsOwnFields)
{
    server.reply (announcementsPath,
                  StandInReply { 200, arrayOf ({ tracePack, downloadablePack,
                                                 R"({"notification_type": "downloadable_pack", "seen": false})" }) });
    AnnouncementsResult result;
    juce::String error;
    requestAnnouncements (error, context, result);
    ASSERT_EQ (error, "");
    ASSERT_EQ (result.announcements.size(), 3u);

    const auto& trace = result.announcements[0];
    EXPECT_EQ (trace.notificationType, PackType::tracePack);
    EXPECT_TRUE (trace.seen);
    ASSERT_TRUE (trace.preset.has_value());
    EXPECT_EQ (trace.preset->name, "Lead");
    // The pack's fields are optional and stay unset for a trace pack, just as the preset stays
    // unset for a downloadable pack further down.
    EXPECT_FALSE (trace.version || trace.entityMetadata || trace.filenameInBucket);

    const auto& pack = result.announcements[1];
    EXPECT_EQ (pack.notificationType, PackType::downloadablePack);
    // Joining the six texts checks them in one go; two fields swapped or one left empty would
    // change the result.
    EXPECT_EQ (pack.id + pack.title + pack.description + pack.releaseDate + pack.image + pack.imageUrl,
               "d1PackNew2025-01-02iu");
    EXPECT_FALSE (pack.seen);
    EXPECT_FALSE (pack.preset.has_value());
    EXPECT_EQ (pack.version, 3);
    EXPECT_EQ (pack.entityMetadata, nlohmann::json::parse (R"({"a": [1, 2]})"));
    EXPECT_EQ (pack.filenameInBucket, "pack.zip");

    // Missing pack members: present, with an empty name, null metadata and version 0.
    const auto& bare = result.announcements[2];
    // For this kind the three optionals are set even if the answer lacks the members. Whether they
    // hold a value thus tells the kind of announcement, not what the server sent.
    ASSERT_TRUE (bare.filenameInBucket && bare.entityMetadata && bare.version);
    EXPECT_EQ (*bare.filenameInBucket, "");
    EXPECT_TRUE (bare.entityMetadata->is_null());
    EXPECT_EQ (*bare.version, 0);
    EXPECT_EQ (bare.title, "");
}

// This request reads "_filename_in_bucket" and ignores the plain name, while announcements read
// the plain one. So the first pack gets a.zip and not b.zip, and the second, which has only the
// plain name, gets an empty one.
TEST_F (StandInServiceTest, DownloadablePacksTakeTheUnderscoredFileName)
{
    server.reply (packsPath, StandInReply { 200, R"([{"id": "d1", "title": "Pack", "version": 7,
                                                      "_filename_in_bucket": "a.zip", "filename_in_bucket": "b.zip",
                                                      "entity_metadata": {"k": "v"}},
                                                     {"id": "d2", "filename_in_bucket": "c.zip"}])" });
    DownloadablePacksResult result;
    juce::String error;
    requestDownloadablePacks (error, context, result);
    ASSERT_EQ (error, "");
    ASSERT_EQ (result.packs.size(), 2u);
    EXPECT_EQ (result.packs[0].filenameInBucket, "a.zip");
    EXPECT_EQ (result.packs[0].version, 7);
    EXPECT_EQ (result.packs[0].entityMetadata, nlohmann::json::parse (R"({"k": "v"})"));
    EXPECT_EQ (result.packs[1].filenameInBucket, "");
    EXPECT_EQ (result.packs[1].version, 0);
    EXPECT_EQ (server.requestsTo (packsPath).back().target, std::string (packsPath) + "?product_type=corvane");

    // The last answer has a good pack before the bad element, and still no pack is kept. That
    // differs from announcements, where records before the fault remain.
    for (const auto* answer : { R"({"packs": []})", "[1]", R"([{"id": "x"}, []])" })
    {
        server.reply (packsPath, StandInReply { 200, answer });
        DownloadablePacksResult refused;
        requestDownloadablePacks (error, context, refused);
        EXPECT_EQ (error, "Invalid response") << answer;
        EXPECT_TRUE (refused.packs.empty()) << answer;
    }

    // The error variable still holds the last refusal, so this also shows that a new request
    // replaces the old text.
    server.reply (packsPath, StandInReply { 500, "{}" });
    requestDownloadablePacks (error, context, result);
    EXPECT_EQ (error, "Unexpected server error. Please try again later.");
}

// The answer must be an object, but its url may be missing: "{}" gives no error and an empty
// address. A caller therefore has to check the address too before opening it.
TEST_F (StandInServiceTest, MagicLinksAreAnObjectsUrl)
{
    struct Case
    {
        const char* answer;
        const char* error;
        const char* url;
    };
    const Case cases[] = {
        { R"({"url": "https://example.test/x"})", "", "https://example.test/x" },
        { "{}", "", "" },
        { "[]", "Invalid response", "" },
        { R"("https://example.test/x")", "Invalid response", "" },
    };
    for (const auto& c : cases)
    {
        server.reply ("/v1/magic_link", StandInReply { 200, c.answer });
        MagicLinkResult result;
        // A leftover value from an earlier request. The refused rows expect an empty url, so the
        // result must be cleared on failure as well as on success.
        result.url = "stale";
        juce::String error;
        requestMagicLink (error, context, result);
        EXPECT_EQ (error, c.error) << c.answer;
        EXPECT_EQ (result.url, c.url) << c.answer;
        EXPECT_EQ (result.statusCode, 200);
        EXPECT_EQ (server.requests().back().method, "POST");
        EXPECT_EQ (server.requests().back().body, "");
    }
}

// Fractions are cut off and not rounded: 1700000000.9 becomes 1700000000, and 1000.7 becomes 1000
// where rounding would give 1001. Writing the item out and reading it back must keep the time.
TEST (BroadcastDataItemTest, ReadsTheStoredFormOrThrows)
{
    const auto item = nlohmann::json::parse (
                          R"({"_namespace": "assistant", "value": {"model": "m"}, "last_modified": 1700000000.9,
                              "expire_in_seconds": 1000.7})")
                          .get<BroadcastDataItem>();
    EXPECT_EQ (item.namespaceName, "assistant");
    EXPECT_EQ (item.value, nlohmann::json::parse (R"({"model": "m"})"));
    EXPECT_EQ (item.lastModified, 1700000000);
    EXPECT_EQ (item.expireInSeconds, 1000);
    EXPECT_EQ (toStoredJson (item).get<BroadcastDataItem>().lastModified, 1700000000);

    // The first four rows lack one member each, the next four have a wrong type, and then come
    // numbers that do not fit: 1e300, 4294967296, which is 2^32, and 18446744073709551615, which
    // is 2^64 - 1. A new row must be well-formed JSON, because a parse error is also an nlohmann
    // exception and would pass without testing the conversion.
    for (const auto* bad : {
             R"({"value": 1, "last_modified": 1, "expire_in_seconds": 1})",
             R"({"_namespace": "a", "last_modified": 1, "expire_in_seconds": 1})",
             R"({"_namespace": "a", "value": 1, "expire_in_seconds": 1})",
             R"({"_namespace": "a", "value": 1, "last_modified": 1})",
             R"({"_namespace": 5, "value": 1, "last_modified": 1, "expire_in_seconds": 1})",
             R"({"_namespace": "a", "value": 1, "last_modified": "1", "expire_in_seconds": 1})",
             R"({"_namespace": "a", "value": 1, "last_modified": 1, "expire_in_seconds": true})",
             R"({"_namespace": "a", "value": 1, "last_modified": 1e300, "expire_in_seconds": 1})",
             R"({"_namespace": "a", "value": 1, "last_modified": 1, "expire_in_seconds": 4294967296})",
             R"({"_namespace": "a", "value": 1, "last_modified": 18446744073709551615, "expire_in_seconds": 1})",
             "[]",
         })
        EXPECT_THROW (nlohmann::json::parse (bad).get<BroadcastDataItem>(), nlohmann::json::exception) << bad;
}
