#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

// One item in use during an audio block.
struct UsageEntity
{
    std::string mId;
    bool mIsAmpPack = false;
    bool mIsMainEntity = false;
    bool mIsExchangeEntity = false;
};

// One usage record per processed block, filled on the audio thread and moved into the handler.
struct ExtendedPluginProcReport
{
    int64_t mTstamp = 0; // wall-clock milliseconds since 1970
    uint32_t mSamplerate = 0;
    uint32_t mNumSamples = 0;
    uint32_t mPluginInstanceId = 0;
    std::string mUserEmail;
    int32_t mSystemInformationWrapperType = 0;
    int32_t mSystemInformationOsType = 0;
    int32_t mSystemInformationHostType = 0;
    std::vector<UsageEntity> mUsageEntities;
};

// One usage session: a row of the table "extended_report".
struct ExtendedReport
{
    static constexpr int32_t stateBuilding = 0;
    static constexpr int32_t stateOpen = 1;
    static constexpr int32_t stateClosed = 2;

    int64_t mPrimaryId = -1;
    std::string mUserEmail;
    uint32_t mTotalUsec = 0;
    uint32_t mSamplerate = 0;
    uint32_t mTotalNumSamples = 0;
    uint32_t mPluginInstanceId = 0;
    int64_t mInitialTstamp = 0;
    int64_t mLastCallTstamp = 0;
    int32_t mEntryState = stateBuilding;
    std::string mUsageEntitiesJson;
    std::string mUsageSignature;
    int32_t mSystemInformationWrapperType = 0;
    int32_t mSystemInformationOsType = 0;
    int32_t mSystemInformationHostType = 0;
};

// The entity list as a compact JSON array of objects with "mId", "mIsAmpPack", "mIsMainEntity" and
// "mIsExchangeEntity", in the given order.
std::string usageEntitiesToJson (const std::vector<UsageEntity>& entities);

// The entities of a stored entity list; empty when the text is empty or not such an array, so one
// damaged row still uploads (without its items).
std::vector<UsageEntity> usageEntitiesFromJson (const std::string& text);

// "id|main|exchange|amp|" per entity, sorted by id then main, exchange and amp flags: equal exactly
// when two lists hold the same items, whatever their order.
std::string usageSignature (std::vector<UsageEntity> entities);

// Audio time of a sample count in microseconds, truncated; 0 for a zero rate.
uint32_t usageMicroseconds (uint32_t numSamples, uint32_t sampleRate);

// A new session holding just this record (state: being built).
ExtendedReport sessionFromRecord (const ExtendedPluginProcReport& record);

// True when the record continues the session: same items, e-mail, rate, instance and system codes.
bool recordContinuesSession (const ExtendedReport& session, const ExtendedPluginProcReport& record,
                             const std::string& recordSignature);

// The upload body: one object per row, in order, as the service expects it.
juce::String usageUploadBody (const std::vector<ExtendedReport>& rows, const juce::String& productType);
