#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

// What the audio thread notes of its blocks for the usage reports: plain values per block in a
// preallocated queue, so the audio thread neither allocates nor locks. The message thread drains it
// and builds each block's report (services/UsageRecords.h).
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
    void push (const Block& block) noexcept
    {
        Block entry = block;
        if (carriedSamples > 0.0)
        {
            // Carried samples count at this block's rate, as the same stretch of time.
            const double atThisRate =
                carriedRate > 0 ? carriedSamples * static_cast<double> (block.sampleRate) / carriedRate : 0.0;
            entry.sampleCount += static_cast<int32_t> (std::llround (atThisRate));
        }

        const uint64_t writing = written.load (std::memory_order_relaxed);
        if (writing - taken.load (std::memory_order_acquire) >= static_cast<uint64_t> (capacity))
        {
            if (carriedSamples > 0.0 && carriedRate > 0 && carriedRate != block.sampleRate)
                carriedSamples = carriedSamples * static_cast<double> (block.sampleRate) / carriedRate;
            carriedRate = block.sampleRate;
            carriedSamples += block.sampleCount;
            return;
        }
        slots[static_cast<size_t> (writing % capacity)] = entry;
        written.store (writing + 1, std::memory_order_release);
        carriedSamples = 0.0;
    }

    // Message thread: the oldest block; false when none is queued.
    bool pop (Block& out) noexcept
    {
        const uint64_t taking = taken.load (std::memory_order_relaxed);
        if (taking == written.load (std::memory_order_acquire))
            return false;
        out = slots[static_cast<size_t> (taking % capacity)];
        taken.store (taking + 1, std::memory_order_release);
        return true;
    }

    // Any thread: whether no block waits to be reported.
    bool isEmpty() const noexcept
    {
        return written.load (std::memory_order_acquire) == taken.load (std::memory_order_acquire);
    }

private:
    std::array<Block, capacity> slots {};
    std::atomic<uint64_t> written { 0 }; // blocks the producer has published
    std::atomic<uint64_t> taken { 0 };   // blocks the consumer has taken
    // Samples of blocks that found the queue full, at carriedRate (audio thread only).
    double carriedSamples = 0.0;
    int32_t carriedRate = 0;
};
} // namespace UsageRecords
