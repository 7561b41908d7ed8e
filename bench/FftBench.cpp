#include "framework/dsp/OouraFFTProcessor.h"
#include "framework/dsp/RealFFT.h"

#include "CpuTime.h"
#include "FftYardstick.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Forward real transforms of 64 .. 16384 points into split real/imaginary arrays and the inverse
// transforms back, in double and in float, once per kernel family this processor runs. When the
// bench is built with FFTW, each row also times FFTW's measured and patient plans for the same
// transform in the same run, both sides in CPU time, and reports vs_fftw = our time / FFTW's time
// (below 1: faster).
namespace
{
using corvane::bench::benchSignal;
using corvane::bench::PairedCpuTiming;
using Norvex::AlignedBuffer;
using Norvex::RealFFT;
using Norvex::ScopedSimdVariant;
using Norvex::SimdDispatch;
using Norvex::SimdVariant;

// The same signal in aligned storage, as the convolvers hold their blocks (FFTW's arrays are aligned
// too).
template <typename T>
AlignedBuffer<T> alignedSignal (size_t n)
{
    const auto x = benchSignal<T> (n);
    AlignedBuffer<T> aligned { int (n) };
    std::copy (x.begin(), x.end(), aligned.begin());
    return aligned;
}

// After the row's own loop: our transform against FFTW's plans for the same transform (its split-array
// and its interleaved plan, each planned with FFTW_MEASURE and with FFTW_PATIENT), all five in thread
// CPU time, taking turns round by round within this run, each the fastest of its rounds; FFTW's time is
// its fastest plan's. Reports ours_ns, fftw_ns and vs_fftw = ours / FFTW's (below 1: faster). Timing
// every plan in every round, rather than picking one from a short trial first, keeps a disturbed trial
// from choosing FFTW's slower plan. (A smoke run only estimates them: see FftYardstick.h.)
template <typename T, typename Ours>
void reportAgainstFftw ([[maybe_unused]] benchmark::State& state, [[maybe_unused]] size_t n,
                        [[maybe_unused]] Ours&& ours, [[maybe_unused]] bool inverse)
{
#if CORVANE_BENCH_HAVE_FFTW
    corvane::bench::FftwPlans<T> measured (n, inverse);
    corvane::bench::FftwPlans<T> patient (n, inverse, corvane::bench::patientPlanning());
    auto measuredSplit = [&] { measured.executeSplit(); };
    auto measuredInterleaved = [&] { measured.executeInterleaved(); };
    auto patientSplit = [&] { patient.executeSplit(); };
    auto patientInterleaved = [&] { patient.executeInterleaved(); };
    const auto fastest =
        PairedCpuTiming::fastestRounds (corvane::bench::windowSeconds (1e-3), int (corvane::bench::runCount (30)), ours,
                                        measuredSplit, measuredInterleaved, patientSplit, patientInterleaved);
    const double oursNs = fastest[0], fftwNs = *std::min_element (fastest.begin() + 1, fastest.end());
    state.counters["ours_ns"] = oursNs;
    state.counters["fftw_ns"] = fftwNs;
    state.counters["vs_fftw"] = oursNs / fftwNs;
#endif
}

template <typename T>
void forwardSplit (benchmark::State& state, SimdVariant variant)
{
    const auto n = size_t (state.range (0));
    ScopedSimdVariant forced (variant);
    RealFFT<T> fft;
    fft.setSize (n);
    const AlignedBuffer<T> x = alignedSignal<T> (n);
    AlignedBuffer<T> re { int (n / 2 + 1) }, im { int (n / 2 + 1) };
    auto transform = [&]
    {
        fft.forward (x.data(), re.data(), im.data());
        benchmark::DoNotOptimize (re.data());
        benchmark::ClobberMemory();
    };
    for (auto _ : state)
        transform();
    reportAgainstFftw<T> (state, n, transform, false);
    state.SetItemsProcessed (state.iterations() * int64_t (n));
}

template <typename T>
void inverseSplit (benchmark::State& state, SimdVariant variant)
{
    const auto n = size_t (state.range (0));
    ScopedSimdVariant forced (variant);
    RealFFT<T> fft;
    fft.setSize (n);
    const AlignedBuffer<T> x = alignedSignal<T> (n);
    AlignedBuffer<T> re { int (n / 2 + 1) }, im { int (n / 2 + 1) }, y { int (n) };
    fft.forward (x.data(), re.data(), im.data());
    auto transform = [&]
    {
        fft.inverse (re.data(), im.data(), y.data(), T (2.0 / double (n)));
        benchmark::DoNotOptimize (y.data());
        benchmark::ClobberMemory();
    };
    for (auto _ : state)
        transform();
    reportAgainstFftw<T> (state, n, transform, true);
    state.SetItemsProcessed (state.iterations() * int64_t (n));
}

const bool registered = []
{
    for (SimdVariant variant : Norvex::allSimdVariants)
    {
        if (! SimdDispatch::isSupported (variant))
            continue;
        const std::string name = SimdDispatch::getName (variant);
        benchmark::RegisterBenchmark (("RealFFT/forward/double/" + name).c_str(), forwardSplit<double>, variant)
            ->RangeMultiplier (2)
            ->Range (64, 16384);
        benchmark::RegisterBenchmark (("RealFFT/forward/float/" + name).c_str(), forwardSplit<float>, variant)
            ->RangeMultiplier (2)
            ->Range (64, 16384);
        benchmark::RegisterBenchmark (("RealFFT/inverse/double/" + name).c_str(), inverseSplit<double>, variant)
            ->RangeMultiplier (2)
            ->Range (64, 16384);
        benchmark::RegisterBenchmark (("RealFFT/inverse/float/" + name).c_str(), inverseSplit<float>, variant)
            ->RangeMultiplier (2)
            ->Range (64, 16384);
    }
    return true;
}();
} // namespace

// The processor's own forms (active family): double and float at its interface, double inside.
static void BM_OouraForwardSplitDouble (benchmark::State& state)
{
    const auto n = size_t (state.range (0));
    Norvex::OouraFFTProcessor fft;
    fft.setSize (n);
    const auto input = benchSignal<double> (n);
    std::vector<double> re (n / 2 + 1), im (n / 2 + 1);
    for (auto _ : state)
    {
        fft.forwardToRealImagDouble (input.data(), re.data(), im.data());
        benchmark::DoNotOptimize (re.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * int64_t (n));
}
BENCHMARK (BM_OouraForwardSplitDouble)->RangeMultiplier (4)->Range (64, 16384);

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

// Forward transform alone into split real/imag arrays, float at the interface.
static void BM_OouraForwardSplitFloat (benchmark::State& state)
{
    const auto n = size_t (state.range (0));
    Norvex::OouraFFTProcessor fft;
    fft.setSize (n);
    const auto input = benchSignal<float> (n);
    std::vector<float> re (n / 2 + 1), im (n / 2 + 1);
    for (auto _ : state)
    {
        fft.forwardToRealImagFloat (input.data(), re.data(), im.data());
        benchmark::DoNotOptimize (re.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * int64_t (n));
}
BENCHMARK (BM_OouraForwardSplitFloat)->RangeMultiplier (4)->Range (64, 16384);
