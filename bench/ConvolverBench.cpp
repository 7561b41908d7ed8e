#include "framework/dsp/FFTConvolver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Throughput of the zero-latency convolver at 128-sample calls for an impulse of range(0) taps.
template <typename T>
static void BM_ConvolverBlocks (benchmark::State& state)
{
    const int taps = int (state.range (0));
    std::vector<T> impulse (static_cast<size_t> (taps));
    for (int i = 0; i < taps; ++i)
        impulse[size_t (i)] = T (std::exp (-double (i) / double (taps) * 6.0) * ((i % 7) - 3) * 0.1);
    Norvex::FFTConvolver<T, Norvex::InstructionSet::TwoLaneVector> convolver;
    convolver.init (impulse.data(), taps, 128, 0.0f);
    std::vector<T> block (128);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = T (std::sin (double (i) * 0.1));
    for (auto _ : state)
    {
        convolver.process (block.data(), block.data(), 128);
        benchmark::DoNotOptimize (block.data());
    }
    state.SetItemsProcessed (state.iterations() * 128);
}
BENCHMARK_TEMPLATE (BM_ConvolverBlocks, double)->Arg (2048)->Arg (20000);
BENCHMARK_TEMPLATE (BM_ConvolverBlocks, float)->Arg (2048)->Arg (20000);
