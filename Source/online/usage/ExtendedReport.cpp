/*
 * Turns per-block usage records into sessions, decides whether a further record belongs to a
 * session, and builds the upload text from finished ones. The entity list of a record is kept in
 * two forms: JSON, which is read back when the upload body is built, and a sorted signature, which
 * serves only for comparison. All functions work on their arguments alone and share no state.
 */
#include "online/usage/ExtendedReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <tuple>

std::string usageEntitiesToJson (const std::vector<UsageEntity>& entities)
{
    auto list = nlohmann::ordered_json::array();
    for (const auto& entity : entities)
        list.push_back ({ { "mId", entity.mId },
                          { "mIsAmpPack", entity.mIsAmpPack },
                          { "mIsMainEntity", entity.mIsMainEntity },
                          { "mIsExchangeEntity", entity.mIsExchangeEntity } });
    // An indent of -1 keeps the text on one line. The replace handler puts a substitute character
    // in place of invalid UTF-8 in an id, where the default handler would throw.
    return list.dump (-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<UsageEntity> usageEntitiesFromJson (const std::string& text)
{
    if (text.empty())
        return {};
    // With exceptions switched off, malformed text gives a discarded value, which the array test
    // below turns into an empty list.
    const auto list = nlohmann::json::parse (text, nullptr, false);
    if (! list.is_array())
        return {};
    std::vector<UsageEntity> entities;
    for (const auto& item : list)
    {
        if (! item.is_object())
            return {};
        const auto id = item.find ("mId");
        const auto amp = item.find ("mIsAmpPack");
        const auto main = item.find ("mIsMainEntity");
        const auto exchange = item.find ("mIsExchangeEntity");
        // One item with a missing or mistyped field empties the whole result, including the items
        // already read, so a list is never returned in part.
        if (id == item.end() || ! id->is_string() || amp == item.end() || ! amp->is_boolean() || main == item.end()
            || ! main->is_boolean() || exchange == item.end() || ! exchange->is_boolean())
            return {};
        entities.push_back ({ id->get<std::string>(), amp->get<bool>(), main->get<bool>(), exchange->get<bool>() });
    }
    return entities;
}

std::string usageSignature (std::vector<UsageEntity> entities)
{
    // The list is taken by value, so sorting leaves the caller's order alone. Comparing all four
    // fields gives entries that share an id a fixed order too.
    std::sort (entities.begin(), entities.end(),
               [] (const UsageEntity& a, const UsageEntity& b)
               {
                   return std::tie (a.mId, a.mIsMainEntity, a.mIsExchangeEntity, a.mIsAmpPack)
                          < std::tie (b.mId, b.mIsMainEntity, b.mIsExchangeEntity, b.mIsAmpPack);
               });
    std::string signature;
    const auto flag = [] (bool value) { return value ? "1|" : "0|"; };
    // An entity "a" with only the main flag set adds "a|1|0|0|".
    for (const auto& entity : entities)
        signature +=
            entity.mId + "|" + flag (entity.mIsMainEntity) + flag (entity.mIsExchangeEntity) + flag (entity.mIsAmpPack);
    return signature;
}

uint32_t usageMicroseconds (uint32_t numSamples, uint32_t sampleRate)
{
    if (sampleRate == 0)
        return 0;
    // The product is formed in double because it soon outgrows 32 bits: 48000 samples times
    // 1000000 is 48000000000. At 48000 Hz, 512 samples give 10666.67, cut to 10666. The result has
    // to fit 32 bits, which is about 4294 seconds.
    return static_cast<uint32_t> (static_cast<double> (numSamples) * 1000000.0 / static_cast<double> (sampleRate));
}

ExtendedReport sessionFromRecord (const ExtendedPluginProcReport& record)
{
    // The row id stays -1 and the state stays at building until the session is inserted.
    ExtendedReport session;
    session.mUserEmail = record.mUserEmail;
    session.mSamplerate = record.mSamplerate;
    session.mPluginInstanceId = record.mPluginInstanceId;
    session.mSystemInformationWrapperType = record.mSystemInformationWrapperType;
    session.mSystemInformationOsType = record.mSystemInformationOsType;
    session.mSystemInformationHostType = record.mSystemInformationHostType;
    session.mTotalNumSamples = record.mNumSamples;
    session.mTotalUsec = usageMicroseconds (record.mNumSamples, record.mSamplerate);
    session.mInitialTstamp = record.mTstamp;
    session.mLastCallTstamp = record.mTstamp;
    session.mUsageEntitiesJson = usageEntitiesToJson (record.mUsageEntities);
    session.mUsageSignature = usageSignature (record.mUsageEntities);
    return session;
}

bool recordContinuesSession (const ExtendedReport& session, const ExtendedPluginProcReport& record,
                             const std::string& recordSignature)
{
    // Sample count and timestamps are left out, since they differ from block to block within a
    // session. The caller computes the signature once and passes it in.
    return session.mUsageSignature == recordSignature && session.mUserEmail == record.mUserEmail
           && session.mSamplerate == record.mSamplerate && session.mPluginInstanceId == record.mPluginInstanceId
           && session.mSystemInformationWrapperType == record.mSystemInformationWrapperType
           && session.mSystemInformationOsType == record.mSystemInformationOsType
           && session.mSystemInformationHostType == record.mSystemInformationHostType;
}

juce::String usageUploadBody (const std::vector<ExtendedReport>& rows, const juce::String& productType)
{
    juce::Array<juce::var> entries;
    for (const auto& row : rows)
    {
        juce::Array<juce::var> items;
        for (const auto& entity : usageEntitiesFromJson (row.mUsageEntitiesJson))
        {
            auto item = std::make_unique<juce::DynamicObject>();
            item->setProperty ("usage_id", juce::String (entity.mId));
            item->setProperty ("is_amp_pack", entity.mIsAmpPack);
            item->setProperty ("is_main_entity", entity.mIsMainEntity);
            item->setProperty ("is_exchange_entity", entity.mIsExchangeEntity);
            // The var takes over the released object by reference counting, so it must not be
            // deleted here.
            items.add (juce::var (item.release()));
        }
        auto entry = std::make_unique<juce::DynamicObject>();
        entry->setProperty ("product_type", productType);
        entry->setProperty ("initial_tstamp", static_cast<juce::int64> (row.mInitialTstamp));
        entry->setProperty ("total_usec", static_cast<int> (row.mTotalUsec));
        entry->setProperty ("system_information_wrapper_type", row.mSystemInformationWrapperType);
        entry->setProperty ("system_information_os_type", row.mSystemInformationOsType);
        entry->setProperty ("system_information_host_type", row.mSystemInformationHostType);
        entry->setProperty ("usage_entities", items);
        entries.add (juce::var (entry.release()));
    }
    return juce::JSON::toString (juce::var (entries));
}
