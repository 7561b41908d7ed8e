#include "../OnlineTestContext.h"
#include "online/client/TavrelRequests.h"

using namespace corvane::test;
using namespace TavrelClient;

namespace
{
class ServiceRequestsTest : public StandInServiceTest
{
protected:
    RecordedRequest onlyRequest() const
    {
        const auto all = server.requests();
        EXPECT_EQ (all.size(), 1u);
        return all.empty() ? RecordedRequest() : all.back();
    }

    static juce::var bodyJson (const RecordedRequest& request)
    {
        return juce::JSON::parse (juce::String (request.body));
    }
};

const char* const emptyPage = R"({"items": [], "page_size": 20, "current_page": 1, "total_pages": 1})";
} // namespace

TEST_F (ServiceRequestsTest, ListingSortChoicesBecomeQueryValues)
{
    struct Case
    {
        int sortOrder;
        const char* sort;
        const char* followed;
        const char* featured;
    };
    const Case cases[] = {
        { 0, "desc_popularity", "false", "false" },  { 5, "desc_popularity", "false", "false" },
        { 42, "desc_popularity", "false", "false" }, { 1, "desc_relevance", "false", "false" },
        { 6, "desc_datetime", "true", "false" },     { 7, "desc_datetime", "false", "true" },
        { 10, "desc_hotness", "false", "false" },
    };
    server.reply ("/v1/presets", StandInReply { 200, emptyPage });
    for (const auto& c : cases)
    {
        PresetsFilter filter;
        filter.page = 3;
        filter.pageSize = 20;
        filter.sortOrder = c.sortOrder;
        PresetsPageResult result;
        juce::String error;
        requestPresets (error, context, filter, result, true);
        EXPECT_EQ (error, "") << c.sortOrder;
        EXPECT_EQ (result.statusCode, 200);

        const auto request = server.requests().back();
        EXPECT_EQ (request.method, "GET");
        const auto param = [&request] (const char* name)
        {
            const auto found = request.params.find (name);
            return found == request.params.end() ? std::string ("<absent>") : found->second;
        };
        EXPECT_EQ (param ("sort"), c.sort) << c.sortOrder;
        EXPECT_EQ (param ("from_followed_users"), c.followed) << c.sortOrder;
        EXPECT_EQ (param ("featured"), c.featured) << c.sortOrder;
        EXPECT_EQ (param ("product_type"), "corvane");
        EXPECT_EQ (param ("group_folders"), "true");
        EXPECT_EQ (param ("page"), "3");
        EXPECT_EQ (param ("page-size"), "20");
        EXPECT_EQ (param ("search"), "<absent>");
        EXPECT_EQ (param ("user_name"), "<absent>");
        EXPECT_EQ (param ("entity_type"), "<absent>");
    }
}

TEST_F (ServiceRequestsTest, ListingSendsTextsAndTheChosenRecord)
{
    parseTokenClaims (userCredentials, makeToken (R"({"sub":"s","exp":2000000000})"), "a@b.c", "u");
    server.reply ("/v1/presets", StandInReply { 200, R"({"items": [{"id": 5}], "user_info": {"name": "x"}})" });
    PresetsFilter filter;
    filter.search = "fuzz & co";
    filter.userName = "a#b";
    filter.entityType = "entity_type_2";
    PresetsPageResult result;
    juce::String error;
    requestPresets (error, context, filter, result, false);
    EXPECT_EQ (error, "");
    ASSERT_EQ (result.page.items.size(), 1);
    EXPECT_EQ (result.page.items[0].id, "5");
    ASSERT_NE (result.page.userInfo, nullptr);

    const auto request = onlyRequest();
    EXPECT_EQ (request.params.find ("search")->second, "fuzz & co");
    EXPECT_EQ (request.params.find ("user_name")->second, "a#b");
    EXPECT_EQ (request.params.find ("entity_type")->second, "entity_type_2");
    EXPECT_EQ (request.header ("authorization"), "Bearer " + makeToken (R"({"sub":"s","exp":2000000000})"));
}

TEST_F (ServiceRequestsTest, ListingJudgesTheAnswer)
{
    struct Case
    {
        int status;
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        { 200, "[]", "Invalid response" },
        { 200, R"({"items": 3})", "Invalid response" },
        { 403, R"({"detail": "Forbidden"})", "Forbidden" },
    };
    for (const auto& c : cases)
    {
        server.reply ("/v1/presets", StandInReply { c.status, c.body });
        PresetsPageResult result;
        juce::String error;
        requestPresets (error, context, {}, result, false);
        EXPECT_EQ (error, c.error) << c.body;
    }
}

TEST_F (ServiceRequestsTest, DiscoverPostsOneQueryObjectPerFilter)
{
    server.reply ("/v1/presets/multiple_with_discover",
                  StandInReply { 200, R"({"preset_results": [], "discover_items": []})" });
    PresetsFilter filters[2];
    filters[0].pageSize = 12;
    filters[0].sortOrder = 9;
    filters[1].search = "clean";
    filters[1].sortOrder = 6;
    DiscoverResult result;
    juce::String error;
    requestDiscover (error, context, filters, 2, result);
    EXPECT_EQ (error, "");
    EXPECT_TRUE (result.topCreators.empty());

    const auto request = onlyRequest();
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.header ("Content-Type"), "application/json");
    const auto body = bodyJson (request);
    EXPECT_EQ (body["discover_product_type"].toString(), "corvane");
    const auto* queries = body["preset_requests"].getArray();
    ASSERT_NE (queries, nullptr);
    ASSERT_EQ (queries->size(), 2);
    const auto& first = queries->getReference (0);
    EXPECT_TRUE (first["page_size"].isInt());
    EXPECT_EQ (static_cast<int> (first["page_size"]), 12);
    EXPECT_EQ (first["sort"].toString(), "desc_bookmarked");
    EXPECT_TRUE (first["group_folders"].isBool());
    EXPECT_FALSE (first.getDynamicObject()->hasProperty ("search"));
    EXPECT_FALSE (first.getDynamicObject()->hasProperty ("user_name"));
    EXPECT_FALSE (first.getDynamicObject()->hasProperty ("entity_type"));
    const auto& second = queries->getReference (1);
    EXPECT_EQ (second["search"].toString(), "clean");
    EXPECT_TRUE (static_cast<bool> (second["from_followed_users"]));
}

TEST_F (ServiceRequestsTest, DiscoverAnswerFaultsStopTheRead)
{
    struct Case
    {
        const char* body;
        const char* error;
        int pages;
        size_t items;
        size_t creators;
    };
    const Case cases[] = {
        { R"({"discover_items": []})", "Invalid response - missing preset_results", 0, 0, 0 },
        { R"({"preset_results": [{"items": []}, 1], "discover_items": []})", "Invalid response", 1, 0, 0 },
        { R"({"preset_results": [{"items": 1}], "discover_items": []})", "Invalid response", 0, 0, 0 },
        { R"({"preset_results": []})", "Invalid response - missing discover_items", 0, 0, 0 },
        { R"({"preset_results": [], "discover_items": [{"item_type": "preset"}, {"item_type": "trace_pack"}]})",
          "Invalid item type in response", 0, 1, 0 },
        { R"({"preset_results": [], "discover_items": [], "top_creators": [{"name": "a"}, 2]})", "Invalid response", 0,
          0, 1 },
        { R"({"preset_results": [{"items": []}], "discover_items": [{"item_type": "downloadable_pack"}],
              "top_creators": [{"name": "a"}]})",
          "", 1, 1, 1 },
    };
    for (const auto& c : cases)
    {
        server.reply ("/v1/presets/multiple_with_discover", StandInReply { 200, c.body });
        DiscoverResult result;
        juce::String error;
        requestDiscover (error, context, nullptr, 0, result);
        EXPECT_EQ (error, c.error) << c.body;
        EXPECT_EQ (result.presetResults.size(), c.pages) << c.body;
        EXPECT_EQ (result.discoverItems.size(), c.items) << c.body;
        EXPECT_EQ (result.topCreators.size(), c.creators) << c.body;
    }
    const auto body = bodyJson (server.requests().back());
    ASSERT_NE (body["preset_requests"].getArray(), nullptr);
    EXPECT_TRUE (body["preset_requests"].getArray()->isEmpty());
}

TEST_F (ServiceRequestsTest, DiscoverReadsThePresetOfPresetItemsOnly)
{
    server.reply ("/v1/presets/multiple_with_discover",
                  StandInReply { 200, R"({"preset_results": [], "discover_items": [
                      {"item_type": "preset", "title": "T", "show_release_date": true, "preset": {"id": 3}},
                      {"item_type": "downloadable_pack", "preset": {"id": 4}}]})" });
    DiscoverResult result;
    juce::String error;
    requestDiscover (error, context, nullptr, 0, result);
    ASSERT_EQ (result.discoverItems.size(), 2u);
    EXPECT_EQ (result.discoverItems[0].title, "T");
    EXPECT_TRUE (result.discoverItems[0].showReleaseDate);
    ASSERT_TRUE (result.discoverItems[0].preset.has_value());
    EXPECT_EQ (result.discoverItems[0].preset->id, "3");
    EXPECT_EQ (result.discoverItems[1].itemType, EntityType::downloadablePack);
    EXPECT_FALSE (result.discoverItems[1].preset.has_value());
}

TEST_F (ServiceRequestsTest, ActionsUseTheirMethodsAndEscapedPaths)
{
    server.reply ("/v1/actions/bookmark/17", StandInReply { 204, "" });
    server.reply ("/v1/user_actions/follow/a b#c", StandInReply { 201, "" });
    juce::String error;
    int status = 0;
    bookmarkItem (error, context, "17", &status);
    EXPECT_EQ (error, "");
    EXPECT_EQ (status, 204);
    unbookmarkItem (error, context, "17", &status);
    followUser (error, context, "a b#c", &status);
    EXPECT_EQ (status, 201);
    unfollowUser (error, context, "a b#c", &status);

    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 4u);
    EXPECT_EQ (requests[0].method + " " + requests[0].target, "POST /v1/actions/bookmark/17");
    EXPECT_EQ (requests[1].method + " " + requests[1].target, "DELETE /v1/actions/bookmark/17");
    EXPECT_EQ (requests[2].method + " " + requests[2].target, "POST /v1/user_actions/follow/a%20b%23c");
    EXPECT_EQ (requests[3].method + " " + requests[3].target, "DELETE /v1/user_actions/follow/a%20b%23c");
    EXPECT_EQ (requests[2].header ("Content-Type"), "application/json");
}

TEST_F (ServiceRequestsTest, DownloadLinksComeFromUrlOrUrls)
{
    struct Case
    {
        bool audition;
        const char* body;
        const char* error;
        const char* url;
        std::vector<juce::String> urls;
    };
    const Case cases[] = {
        { true, R"({"url": "http://f/1"})", "", "http://f/1", {} },
        { false, R"({"urls": ["a", "b", "c"]})", "", "", { "a", "b", "c" } },
        { false, R"({"urls": "a"})", "", "", {} },
        { true, R"(["http://f/1"])", "Invalid response", "", {} },
    };
    for (const auto& c : cases)
    {
        server.reply ("/v1/actions/download/9", StandInReply { 200, c.body });
        DownloadUrlsResult result;
        result.url = "stale";
        result.urls = { "stale" };
        juce::String error;
        requestDownloadUrls (error, context, { "9", c.audition }, result);
        EXPECT_EQ (error, c.error) << c.body;
        EXPECT_EQ (result.url, c.url) << c.body;
        EXPECT_EQ (result.urls, c.urls) << c.body;
        EXPECT_EQ (server.requests().back().method, c.audition ? "GET" : "POST");
    }
}

TEST_F (ServiceRequestsTest, ProfileEditIsAMultipartFormInOrder)
{
    server.reply ("/v1/user_info", StandInReply { 200, "{}" });
    juce::String error;
    int status = 0;
    updateUserInfo (error, context, {}, &status);
    EXPECT_EQ (error, "");
    auto request = server.requests().back();
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.header ("Content-Type").rfind ("multipart/form-data", 0), 0u);
    EXPECT_NE (request.body.find ("name=\"placeholder\""), std::string::npos);
    EXPECT_EQ (request.body.find ("name=\"bio\""), std::string::npos);

    UserInfoUpdate update;
    update.bio = "Plays loud";
    update.profilePicture = juce::MemoryBlock ("\xff\xd8jpeg", 6);
    updateUserInfo (error, context, update, &status);
    request = server.requests().back();
    const auto bio = request.body.find ("name=\"bio\"");
    const auto placeholder = request.body.find ("name=\"placeholder\"");
    const auto picture = request.body.find ("name=\"profile_pic\"");
    ASSERT_NE (picture, std::string::npos);
    EXPECT_LT (bio, placeholder);
    EXPECT_LT (placeholder, picture);
    EXPECT_NE (request.body.find ("Plays loud"), std::string::npos);
    EXPECT_NE (request.body.find ("\xff\xd8jpeg"), std::string::npos);
}

TEST_F (ServiceRequestsTest, TermsTextsAreReadWithTheServiceRecord)
{
    parseTokenClaims (serviceCredentials, makeToken (R"({"sub":"anon","exp":2000000000})"), "a@b.c", "");
    server.reply ("/v1/eula", StandInReply { 200, R"({"id": 4, "name": "ce_faq", "contents": "# FAQ"})" });
    EulaResult result;
    juce::String error;
    requestEula (error, context, "ce_faq", result);
    EXPECT_EQ (error, "");
    EXPECT_EQ (result.id, "4");
    EXPECT_EQ (result.contents, "# FAQ");
    EXPECT_EQ (result.version, 0);

    const auto request = onlyRequest();
    EXPECT_EQ (request.params.find ("name")->second, "ce_faq");
    EXPECT_EQ (request.params.find ("product_type")->second, "corvane");
    EXPECT_EQ (request.header ("authorization"), "Bearer " + makeToken (R"({"sub":"anon","exp":2000000000})"));

    server.reply ("/v1/eula", StandInReply { 200, "\"text\"" });
    requestEula (error, context, "ce_faq", result);
    EXPECT_EQ (error, "Invalid response");
}
