/*
 * A static initialiser registers a double and a float row for each supported SIMD variant, at 2048
 * and 20000 taps. Each row forces its variant, builds a synthetic impulse and a convolver from it,
 * then times only the 128-sample calls, so set-up stays out of the figure.
 */
#include "framework/dsp/FFTConvolver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

// Throughput of the zero-latency convolver at 128-sample calls for an impulse of range(0) taps,
// once per kernel family this processor runs (the family is chosen when the partitions are built).
namespace
{
using Norvex::InstructionSet;
using Norvex::ScopedSimdVariant;
using Norvex::SimdDispatch;
using Norvex::SimdVariant;

template <typename T>
void convolverBlocks (benchmark::State& state, SimdVariant variant)
{
    const int taps = int (state.range (0));
    std::vector<T> impulse (static_cast<size_t> (taps));
    // The envelope falls from 1 at tap 0 to about exp(-6) = 0.0025 at the last, while the factor
    // cycles from -3 to 3: tap 0 is -0.3, tap 3 is 0.
    for (int i = 0; i < taps; ++i)
        impulse[size_t (i)] = T (std::exp (-double (i) / double (taps) * 6.0) * ((i % 7) - 3) * 0.1);
    // Must come before init(), where the partitions fix the kernel family; otherwise the row would
    // not measure the variant in its name.
    ScopedSimdVariant forced (variant);
    Norvex::FFTConvolver<T, InstructionSet::TwoLaneVector> convolver;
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

const bool registered = []
{
    for (SimdVariant variant : Norvex::allSimdVariants)
    {
        if (! SimdDispatch::isSupported (variant))
            continue;
        const std::string name = SimdDispatch::getName (variant);
        benchmark::RegisterBenchmark (("ConvolverBlocks/double/" + name).c_str(), convolverBlocks<double>, variant)
            ->Arg (2048)
            ->Arg (20000);
        benchmark::RegisterBenchmark (("ConvolverBlocks/float/" + name).c_str(), convolverBlocks<float>, variant)
            ->Arg (2048)
            ->Arg (20000);
    }
    return true;
}();
} // namespace
