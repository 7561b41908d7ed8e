// Host automation of the whole flat parameter list, on a thread other than the message thread (as
// hosts automate): "perChange" is the time of one change from the host parameter to the blocks that
// own it, "allocations" what one sweep over all parameters allocates on that thread (goal: 0).
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "rig/ProcessorParameterList.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace
{
void BM_HostAutomationOfEveryParameter (benchmark::State& state)
{
    auto processor = std::make_unique<CorvaneProfilerAudioProcessor>();
    processor->prepareToPlay (48000.0, 128);
    const auto& parameters = processor->getParameters();
    const int count = ProcessorParameterList::parameterCount;
    const auto sweep = [&] (float value)
    {
        for (int index = 0; index < count; ++index)
            parameters[index]->setValueNotifyingHost (value);
    };

    int allocations = -1;
    std::thread automation (
        [&]
        {
            // Alternate values, so every change is one.
            float value = 0.25f;
            for (auto _ : state)
            {
                sweep (value);
                value = value < 0.5f ? 0.75f : 0.25f;
            }
            allocations = corvane::test::AllocationCounter::countOnThisThread ([&] { sweep (0.6f); });
        });
    automation.join();

    state.SetItemsProcessed (state.iterations() * count);
    state.counters["perChange"] = benchmark::Counter (static_cast<double> (state.iterations()) * count,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = allocations;
}
BENCHMARK (BM_HostAutomationOfEveryParameter)->MeasureProcessCPUTime()->Unit (benchmark::kMicrosecond);
} // namespace
