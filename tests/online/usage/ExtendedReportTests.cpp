/*
 * Checks the pure functions that turn usage data into a signature, stored JSON text, a session and
 * an upload body. One path runs through them: a record's entities become a signature that decides
 * whether the record continues a session, and the entities' JSON text is later unpacked into the
 * upload body. Two sample entities are shared by the cases, which need no store, clock or service.
 * The expected strings are exact, so a change of field order or number format in these texts shows
 * up here.
 */
#include "online/usage/ExtendedReport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace
{
// The initialisers run id, amp pack, main, exchange, whereas a signature lists main, exchange,
// amp. That is why { "a", true, false, true } signs as "a|0|1|1|".
const UsageEntity entityA { "a", true, false, true };
const UsageEntity entityB { "b", false, true, false };

TEST (UsageSignature, NamesTheSameItemsAlikeInAnyOrder)
{
    struct Case
    {
        std::vector<UsageEntity> entities;
        std::string signature;
    };
    const std::vector<Case> cases {
        { { entityB, entityA }, "a|0|1|1|b|1|0|0|" },
        { { entityA, entityB }, "a|0|1|1|b|1|0|0|" },
        { {}, "" },
        // A prefix sorts first; equal ids order by main, exchange, then amp flag.
        { { { "ab", false, false, false }, { "a", false, false, false } }, "a|0|0|0|ab|0|0|0|" },
        { { { "x", true, false, false }, { "x", false, true, false }, { "x", false, false, true } },
          "x|0|0|1|x|0|1|0|x|1|0|0|" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (usageSignature (c.entities), c.signature);
}

TEST (UsageEntitiesText, IsCompactAndReadsBack)
{
    // Given b before a on purpose: the JSON text keeps the caller's order, while the signature
    // sorts it.
    const auto text = usageEntitiesToJson ({ entityB, entityA });
    EXPECT_EQ (text, R"([{"mId":"b","mIsAmpPack":false,"mIsMainEntity":true,"mIsExchangeEntity":false},)"
                     R"({"mId":"a","mIsAmpPack":true,"mIsMainEntity":false,"mIsExchangeEntity":true}])");
    EXPECT_EQ (usageEntitiesToJson ({}), "[]");

    const auto back = usageEntitiesFromJson (text);
    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (usageSignature (back), "a|0|1|1|b|1|0|0|");

    // Wrong types count as damage too: a numeric id, or 1 in place of true, gives an empty list
    // and not a half-filled entity.
    for (const std::string damaged :
         { "", "[]", "{", "{}", "[1]", R"([{"mId":3}])",
           R"([{"mId":"a","mIsAmpPack":1,"mIsMainEntity":true,"mIsExchangeEntity":true}])" })
        EXPECT_TRUE (usageEntitiesFromJson (damaged).empty()) << damaged;
}

TEST (UsageSession, FirstRecordOpensIt)
{
    ExtendedPluginProcReport record;
    record.mTstamp = 1700000000123;
    record.mSamplerate = 44100;
    record.mNumSamples = 128;
    record.mPluginInstanceId = 4711;
    record.mUserEmail = "a@b.c";
    record.mSystemInformationWrapperType = 2;
    record.mSystemInformationOsType = 7;
    record.mSystemInformationHostType = 9;
    record.mUsageEntities = { entityA };

    const auto session = sessionFromRecord (record);
    EXPECT_EQ (session.mPrimaryId, -1);
    // 128 samples at 44100 Hz last 128 * 1000000 / 44100 = 2902.49 microseconds, held as the whole
    // number 2902.
    EXPECT_EQ (session.mTotalUsec, 2902u);
    EXPECT_EQ (session.mTotalNumSamples, 128u);
    EXPECT_EQ (session.mInitialTstamp, record.mTstamp);
    EXPECT_EQ (session.mLastCallTstamp, record.mTstamp);
    EXPECT_EQ (session.mUsageSignature, "a|0|1|1|");
    EXPECT_TRUE (recordContinuesSession (session, record, session.mUsageSignature));

    // Each change departs from the matching record in one respect, so a single difference must be
    // enough to end the session.
    const std::vector<std::function<void (ExtendedPluginProcReport&)>> changes {
        [] (auto& r) { r.mUserEmail = ""; },
        [] (auto& r) { r.mSamplerate = 48000; },
        [] (auto& r) { r.mSystemInformationWrapperType = 0; },
        [] (auto& r) { r.mSystemInformationOsType = 1; },
        [] (auto& r) { r.mSystemInformationHostType = 0; },
        [] (auto& r) { r.mUsageEntities.push_back (entityB); },
    };
    for (size_t i = 0; i < changes.size(); ++i)
    {
        // A fresh copy per round keeps the changes from adding up. The signature is computed again
        // because the added entity is compared through it.
        auto changed = record;
        changes[i](changed);
        EXPECT_FALSE (recordContinuesSession (session, changed, usageSignature (changed.mUsageEntities))) << i;
    }
    EXPECT_EQ (usageMicroseconds (48000, 48000), 1000000u);
    // A rate of zero yields no time instead of a division by zero.
    EXPECT_EQ (usageMicroseconds (100, 0), 0u);
}

TEST (UsageUploadBody, ListsRowsWithTheirItemsInOrder)
{
    ExtendedReport row;
    row.mInitialTstamp = 1700000000123;
    row.mTotalUsec = 1000000;
    row.mSystemInformationWrapperType = 2;
    row.mSystemInformationOsType = 7;
    row.mSystemInformationHostType = 9;
    row.mUsageEntitiesJson = usageEntitiesToJson ({ entityB, entityA });
    std::vector<ExtendedReport> rows { row };
    // These rows differ from the first only in their items text, so body[1] to body[3] show what
    // becomes of a row without readable items: it is still listed.
    for (const std::string damaged : { "[]", "", "{" })
    {
        rows.push_back (row);
        rows.back().mUsageEntitiesJson = damaged;
    }

    const auto text = usageUploadBody (rows, "corvane");
    const auto body = juce::JSON::parse (text);
    ASSERT_EQ (body.size(), 4);
    const auto& first = body[0];
    EXPECT_EQ (first["product_type"].toString(), "corvane");
    // Read as 64 bits, since a millisecond timestamp such as 1700000000123 does not fit in an int.
    EXPECT_EQ (static_cast<juce::int64> (first["initial_tstamp"]), 1700000000123);
    EXPECT_EQ (static_cast<int> (first["total_usec"]), 1000000);
    EXPECT_EQ (static_cast<int> (first["system_information_wrapper_type"]), 2);
    EXPECT_EQ (static_cast<int> (first["system_information_os_type"]), 7);
    EXPECT_EQ (static_cast<int> (first["system_information_host_type"]), 9);
    const auto& items = first["usage_entities"];
    ASSERT_EQ (items.size(), 2);
    EXPECT_EQ (items[0]["usage_id"].toString(), "b");
    // The type is checked as well, because the cast alone would also accept the number 1.
    EXPECT_TRUE (items[0]["is_main_entity"].isBool() && static_cast<bool> (items[0]["is_main_entity"]));
    EXPECT_TRUE (static_cast<bool> (items[1]["is_amp_pack"]) && static_cast<bool> (items[1]["is_exchange_entity"]));
    for (int i = 1; i < 4; ++i)
    {
        // size() is 0 for a value that is no array, so the size check alone would pass on a
        // missing member.
        EXPECT_TRUE (body[i]["usage_entities"].isArray()) << i;
        EXPECT_EQ (body[i]["usage_entities"].size(), 0) << i;
    }

    // The quotes make each search match a whole key. indexOf finds the first occurrence, which
    // lies in the first row, the one that has items; a later key that is absent gives -1 and fails
    // the comparison.
    const std::vector<const char*> order { "\"product_type\"",
                                           "\"initial_tstamp\"",
                                           "\"total_usec\"",
                                           "\"system_information_wrapper_type\"",
                                           "\"system_information_os_type\"",
                                           "\"system_information_host_type\"",
                                           "\"usage_entities\"",
                                           "\"usage_id\"",
                                           "\"is_amp_pack\"",
                                           "\"is_main_entity\"",
                                           "\"is_exchange_entity\"" };
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT (text.indexOf (order[i - 1]), text.indexOf (order[i])) << order[i];
}
} // namespace
