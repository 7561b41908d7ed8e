#pragma once

#include "online/usage/ExtendedReport.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The usage record of the audio blocks. The audio thread notes only plain values per block in a
// preallocated queue; the message thread drains it and builds each block's report (texts, entity
// list, account) for the usage-report handler, so the audio thread neither allocates nor locks.
namespace UsageRecords
{
// What the audio thread notes of one block.
struct Block
{
    int64_t timestampMs = 0; // wall clock at the start of the block
    int32_t sampleRate = 0;
    int32_t sampleCount = 0;
    bool tracerOpen = false;
    float ampStatus = 0.0f;    // flat parameter 40
    float stompStatus[3] = {}; // flat parameters 162, 168, 174
};

// One producer (the audio thread; a host never runs one instance's blocks on two threads at once),
// one consumer (the message thread). A full queue loses no played time: the samples of a block
// that does not fit are carried into the next block that gets in, at that block's rate.
class BlockQueue
{
public:
    static constexpr int capacity = 1024;

    // Audio thread: never allocates or waits.
    void push (const Block& block) noexcept;
    // Message thread: the oldest block; false when none is queued.
    bool pop (Block& out) noexcept;
    // Any thread: whether no block waits to be reported.
    bool isEmpty() const noexcept { return fifo.getNumReady() == 0; }

private:
    // The FIFO keeps one slot free to tell full from empty.
    juce::AbstractFifo fifo { capacity + 1 };
    std::array<Block, capacity + 1> slots {};
    // Samples of blocks that found the queue full, at carriedRate (audio thread only).
    double carriedSamples = 0.0;
    int32_t carriedRate = 0;
};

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
