// Building a processor, as a host does on its message thread when the user adds the plug-in: the
// first instance of a process (nothing shared alive yet) and a second one beside a live first (the
// shared pack registry is taken over instead of built).
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void BM_ConstructFirstInstance (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto processor = std::make_unique<CorvaneProfilerAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_ConstructFirstInstance)->UseRealTime()->Unit (benchmark::kMillisecond);

void BM_ConstructSecondInstance (benchmark::State& state)
{
    const auto first = std::make_unique<CorvaneProfilerAudioProcessor>();
    for (auto _ : state)
    {
        auto second = std::make_unique<CorvaneProfilerAudioProcessor>();
        benchmark::DoNotOptimize (second.get());
        state.PauseTiming();
        second.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_ConstructSecondInstance)->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace
