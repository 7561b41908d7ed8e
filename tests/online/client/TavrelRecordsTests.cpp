#include "online/client/TavrelRecords.h"

#include <gtest/gtest.h>

using namespace TavrelClient;

namespace
{
juce::var parse (const char* json)
{
    return juce::JSON::parse (juce::String (json));
}

TavrelEntity entityFrom (const char* json)
{
    TavrelEntity entity;
    juce::String error ("stale");
    parseEntity (error, *parse (json).getDynamicObject(), entity);
    EXPECT_TRUE (error.isEmpty());
    return entity;
}

TavrelUserInfo userFrom (const char* json, TavrelUserInfo user = {})
{
    juce::String error;
    parseUserInfo (error, *parse (json).getDynamicObject(), user);
    return user;
}
} // namespace

TEST (ExchangeRecordsTest, ScalarsFollowTheValueConversions)
{
    EXPECT_EQ (entityFrom (R"({"download_count": "12"})").downloadCount, 12);
    EXPECT_EQ (entityFrom (R"({"download_count": true})").downloadCount, 1);
    EXPECT_EQ (entityFrom (R"({"id": 42})").id, "42");
    EXPECT_EQ (entityFrom (R"({})").id, "");
    EXPECT_FALSE (entityFrom (R"({"liked": "no"})").bookmarked);

    const auto entity = entityFrom (
        R"({"id": "7", "name": "N", "entity_type": "preset", "like_count": 3, "entity_metadata": {"k": [1]},
            "user_name": "u", "user_checkmark": 2, "bookmarked": true, "downloaded": 1, "belongs": false,
            "image_url": "http://i"})");
    EXPECT_EQ (entity.name, "N");
    EXPECT_EQ (entity.likeCount, 3);
    EXPECT_EQ (juce::JSON::toString (entity.entityMetadata, true), R"({"k": [1]})");
    EXPECT_EQ (entity.userCheckmark, 2);
    EXPECT_TRUE (entity.bookmarked);
    EXPECT_TRUE (entity.downloaded);
    EXPECT_FALSE (entity.belongs);
    EXPECT_EQ (entity.imageUrl, "http://i");
}

TEST (ExchangeRecordsTest, ChildrenAreObjectsOnly)
{
    struct Case
    {
        const char* json;
        size_t children;
    };
    const Case cases[] = {
        { R"({})", 0 },
        { R"({"children_presets": null})", 0 },
        { R"({"children_presets": {"id": 1}})", 0 },
        { R"({"children_presets": [{"id": 1, "name": "c", "entity_type": "t"}, 3]})", 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (entityFrom (c.json).childrenPresets.size(), c.children) << c.json;
    const auto child =
        entityFrom (R"({"children_presets": [{"id": 1, "name": "c", "entity_type": "t"}]})").childrenPresets[0];
    EXPECT_EQ (child.id, "1");
    EXPECT_EQ (child.name, "c");
    EXPECT_EQ (child.entityType, "t");
}

TEST (ExchangeRecordsTest, UserOptionalsNeedTheirExactTypes)
{
    EXPECT_FALSE (userFrom (R"({"is_following": 1})").isFollowing.has_value());
    EXPECT_EQ (userFrom (R"({"is_following": false})").isFollowing, std::optional<bool> (false));
    EXPECT_FALSE (userFrom (R"({"show_dashboard": 1})").showDashboard);
    EXPECT_TRUE (userFrom (R"({"show_dashboard": true})").showDashboard);
    EXPECT_EQ (userFrom (R"({"accumulation_status": "eligible"})").accumulationStatus,
               std::optional<MonetizationStatus> (MonetizationStatus::eligible));
    EXPECT_EQ (userFrom (R"({"accumulation_status": "manual_suspend"})").accumulationStatus,
               std::optional<MonetizationStatus> (MonetizationStatus::manualSuspend));

    TavrelUserInfo earlier;
    earlier.presetCount = 9;
    earlier.accumulationStatus = MonetizationStatus::enabled;
    earlier.isFollowing = true;
    const auto user = userFrom (R"({"accumulation_status": "Eligible", "num_followers": "4"})", earlier);
    EXPECT_EQ (user.presetCount, 0);
    EXPECT_FALSE (user.accumulationStatus.has_value());
    EXPECT_FALSE (user.isFollowing.has_value());
    EXPECT_EQ (user.numFollowers, 4);
}

TEST (ExchangeRecordsTest, PagesNeedAnItemsArrayOfObjects)
{
    struct Case
    {
        const char* json;
        const char* error;
        int items;
        bool user;
    };
    const Case cases[] = {
        { R"({"page_size": 2})", "Invalid response", 0, false },
        { R"({"items": {}})", "Invalid response", 0, false },
        { R"({"items": []})", "", 0, false },
        { R"({"items": [{"id": 1}, 5, {"id": 2}]})", "Invalid response", 1, false },
        { R"({"items": [{"id": 1}], "user_info": {"name": "u"}, "total_pages": 3})", "", 1, true },
        { R"({"items": [], "user_info": "u"})", "", 0, false },
    };
    for (const auto& c : cases)
    {
        TavrelPresetsPage page;
        juce::String error;
        parsePresetsPage (error, *parse (c.json).getDynamicObject(), page);
        EXPECT_EQ (error, c.error) << c.json;
        EXPECT_EQ (page.items.size(), c.items) << c.json;
        EXPECT_EQ (page.userInfo != nullptr, c.user) << c.json;
    }
}

TEST (ExchangeRecordsTest, UserListsAreArraysOfObjects)
{
    struct Case
    {
        const char* json;
        const char* error;
        int users;
    };
    const Case cases[] = {
        { R"({"name": "u"})", "Failed parsing response", 0 },
        { R"([])", "", 0 },
        { R"([{"name": "a"}, {"name": "b"}])", "", 2 },
        { R"([{"name": "a"}, "b", {"name": "c"}])", "Failed parsing response", 1 },
    };
    for (const auto& c : cases)
    {
        UserListResult result;
        juce::String error;
        parseUserListResponse (error, parse (c.json), result);
        EXPECT_EQ (error, c.error) << c.json;
        EXPECT_EQ (result.users.size(), c.users) << c.json;
    }
}

TEST (ExchangeRecordsTest, TheMapsAreExactAndSeparate)
{
    EXPECT_EQ (entityTypeMap.at ("downloadable_pack"), EntityType::downloadablePack);
    EXPECT_EQ (packTypeMap.at ("downloadable_pack"), PackType::downloadablePack);
    EXPECT_EQ (entityTypeMap.count ("trace_pack"), 0u);
    EXPECT_EQ (packTypeMap.count ("preset"), 0u);
    EXPECT_EQ (monetizationStatusMap.count (" eligible"), 0u);
    EXPECT_EQ (monetizationStatusMap.size(), 5u);
}

// Each text of a profile answer is kept only when it is text (a number as its digits); an object, a
// list, null or a boolean leaves it empty, never "Object 0x..." or "[Array]".
TEST (ExchangeRecordsTest, ProfileTextsAreTakenOnlyFromTexts)
{
    struct Kind
    {
        const char* json;
        const char* text;
    };
    const Kind kinds[] = {
        { R"("Annie")", "Annie" },
        { R"({"a": 1})", "" },
        { R"(["Annie"])", "" },
        { "42", "42" },
        { "null", "" },
        { "true", "" },
    };
    using Field = std::string TavrelUserInfo::*;
    const std::pair<const char*, Field> fields[] = {
        { "name", &TavrelUserInfo::name },          { "user_type", &TavrelUserInfo::userType },
        { "image", &TavrelUserInfo::image },        { "bio", &TavrelUserInfo::bio },
        { "image_url", &TavrelUserInfo::imageUrl },
    };
    for (const auto& [key, field] : fields)
        for (const auto& kind : kinds)
        {
            const auto json = std::string ("{\"") + key + "\": " + kind.json + "}";
            EXPECT_EQ (userFrom (json.c_str()).*field, kind.text) << json;
        }
    for (const auto& kind : kinds)
    {
        const auto json = std::string (R"({"accumulation_status": )") + kind.json + "}";
        EXPECT_FALSE (userFrom (json.c_str()).accumulationStatus.has_value()) << json;
    }
}
