#include "dsp/amps/core/CorvaneCore.h"

#include "CpuTime.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// One amplifier core with its default models at the oversampled rate the tracer chain runs it at,
// with its board and all eight stomps on, or the board off. Items are samples, so the report reads
// as time per sample; "stereoChainCoreShare" is the share of one core that the two cores of a
// stereo chain at 48 kHz (run at four times that) would take at this speed, in CPU time.
static void runCore (benchmark::State& state, bool stompsOn)
{
    const int blockSize = static_cast<int> (state.range (0));
    Norvex::CorvaneCore core;
    core.applyParameter (1, stompsOn ? 1.0f : 0.0f);
    for (int slot = 0; slot < Norvex::CorvaneCore::numStompSlots; ++slot)
        core.stomps[slot]->setParameter (0, 1.0f);
    core.setSampleRate (176400.0f);
    core.setBlockSize (blockSize);

    std::vector<double> input (blockSize);
    std::vector<double> output (blockSize);
    for (int i = 0; i < blockSize; ++i)
        input[i] = 0.2 * std::sin (2.0 * 3.14159265358979323846 * 220.0 * i / 176400.0);

    const double start = corvane::bench::threadCpuSeconds();
    for (auto _ : state)
    {
        core.processDoubleLayout0 (input.data(), output.data(), blockSize);
        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
    }
    const double seconds = corvane::bench::threadCpuSeconds() - start;
    const double samples = static_cast<double> (state.iterations()) * blockSize;
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["stereoChainCoreShare"] = 2.0 * (seconds / samples) * 4.0 * 48000.0;
}

static void BM_CorvaneCoreAt176400 (benchmark::State& state)
{
    runCore (state, true);
}
static void BM_CorvaneCoreStompsOffAt176400 (benchmark::State& state)
{
    runCore (state, false);
}
BENCHMARK (BM_CorvaneCoreAt176400)->Arg (64)->Arg (512)->Arg (2048);
BENCHMARK (BM_CorvaneCoreStompsOffAt176400)->Arg (512);
