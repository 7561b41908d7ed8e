// The audio thread's part of the usage record: noting one block's plain values in the queue the
// message thread drains ("perBlock"), with what it allocates over many blocks (goal: 0).
#include "services/UsageRecords.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_UsageRecordPerBlock (benchmark::State& state)
{
    UsageRecords::BlockQueue queue;
    UsageRecords::Block block;
    block.sampleRate = 48000;
    block.sampleCount = 128;
    UsageRecords::Block drained;
    int pushed = 0;
    for (auto _ : state)
    {
        block.timestampMs += 3;
        queue.push (block);
        // The message thread drains every 100 ms: about 37 blocks of 128 samples at 48 kHz.
        if (++pushed % 37 == 0)
        {
            state.PauseTiming();
            while (queue.pop (drained))
                benchmark::DoNotOptimize (drained);
            state.ResumeTiming();
        }
    }
    const int allocations = corvane::test::AllocationCounter::countOnThisThread (
        [&]
        {
            for (int i = 0; i < 4 * UsageRecords::BlockQueue::capacity; ++i)
                queue.push (block);
        });
    state.counters["allocations"] = allocations;
}
BENCHMARK (BM_UsageRecordPerBlock);
} // namespace
