#pragma once

#include "common/core/UsageBlockQueue.h"
#include "online/usage/ExtendedReport.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The usage record of the audio blocks: the audio thread notes plain values per block in the queue
// (common/core/UsageBlockQueue.h); the message thread drains it and builds each block's report (texts,
// entity list, account) for the usage-report handler.
namespace UsageRecords
{
// A trace slot's program as the report reads it.
struct TraceSlot
{
    std::string name; // "Default" while the slot is empty
    std::string traceType;
    std::string traceQxId;
};

// An installed pack as the report names it.
struct Pack
{
    std::string name;
    std::string identifier;
    bool isAmpPack = false;
};

// Everything else the report reads, taken on the message thread when the block is reported.
struct Context
{
    // The current program's metadata.
    std::string profilePack, profileName, ampType, traceQxId;
    std::string slotTexts[4]; // "TracerAmpTrace", "TracerStomp1Trace" to "TracerStomp3Trace"
    TraceSlot slots[4];       // the amplifier slot, then stomp slots 1 to 3
    std::vector<Pack> packs;
    std::string productIdentifier;
    std::string accountId;
    uint32_t usageId = 0;
    int32_t wrapperType = 0, osType = 0, hostType = 0;
};

// The block's report: the pack preset in use (or the product) as main entity, then the loaded and
// switched-on traces of the exchange service; no trace while the Neural Tracer is open.
ExtendedPluginProcReport buildReport (const Block& block, const Context& context);
} // namespace UsageRecords
