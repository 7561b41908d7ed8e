#include "framework/dsp/OouraFFTProcessor.h"

#include <benchmark/benchmark.h>

#include <vector>

// Forward plus inverse real transform (double, packed form) of n points.
static void BM_RealFftRoundTrip (benchmark::State& state)
{
    const auto n = size_t (state.range (0));
    Norvex::OouraFFTProcessor fft;
    fft.setSize (n);
    std::vector<double> data (n + 2);
    for (size_t i = 0; i < n; ++i)
        data[i] = double (i % 17) * 0.01 - 0.08;
    for (auto _ : state)
    {
        fft.forwardInPlaceDouble (data.data());
        fft.inverseInPlaceDouble (data.data());
        benchmark::DoNotOptimize (data.data());
    }
    state.SetItemsProcessed (state.iterations() * int64_t (n));
}
BENCHMARK (BM_RealFftRoundTrip)->RangeMultiplier (2)->Range (256, 8192);

// Forward transform alone into split real/imag arrays (what the convolver does per chunk).
static void BM_RealFftForwardSplit (benchmark::State& state)
{
    const auto n = size_t (state.range (0));
    Norvex::OouraFFTProcessor fft;
    fft.setSize (n);
    std::vector<double> input (n), re (n / 2 + 1), im (n / 2 + 1);
    for (size_t i = 0; i < n; ++i)
        input[i] = double (i % 13) * 0.01;
    for (auto _ : state)
    {
        fft.forwardToRealImagDouble (input.data(), re.data(), im.data());
        benchmark::DoNotOptimize (re.data());
    }
    state.SetItemsProcessed (state.iterations() * int64_t (n));
}
BENCHMARK (BM_RealFftForwardSplit)->RangeMultiplier (2)->Range (256, 8192);
