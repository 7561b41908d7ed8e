#include "framework/dsp/OouraFFTProcessor.h"
#include "framework/dsp/RealFFT.h"

#include "CpuTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#if CORVANE_BENCH_HAVE_FFTW
#include <fftw3.h>
#endif

// Forward real transforms of 64 .. 16384 points into split real/imaginary arrays and the inverse
// transforms back, in double and in float, once per kernel family this processor runs. When the
// bench is built with FFTW, each row also times FFTW's measured plan for the same transform in the
// same run, both sides in CPU time, and reports vs_fftw = our time / FFTW's time (below 1: faster).
namespace
{
using corvane::bench::PairedCpuTiming;
using Norvex::AlignedBuffer;
using Norvex::RealFFT;
using Norvex::ScopedSimdVariant;
using Norvex::SimdDispatch;
using Norvex::SimdVariant;

template <typename T>
std::vector<T> benchSignal (size_t n)
{
    std::vector<T> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = T (std::sin (0.37 * double (i)) + 0.1 * double (i % 5));
    return x;
}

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

#if CORVANE_BENCH_HAVE_FFTW
// FFTW's measured plans for one transform, forward or inverse: its split-array plan (the form ours
// uses) and its interleaved plan (its usual form). `execute` runs whichever of the two is faster.
template <typename T>
struct FftwPlans;

template <>
struct FftwPlans<double>
{
    FftwPlans (size_t n, bool inverse)
        : in (fftw_alloc_real (n)), re (fftw_alloc_real (n / 2 + 1)), im (fftw_alloc_real (n / 2 + 1)),
          out (fftw_alloc_complex (n / 2 + 1))
    {
        fftw_iodim dim { int (n), 1, 1 };
        split = inverse ? fftw_plan_guru_split_dft_c2r (1, &dim, 0, nullptr, re, im, in, FFTW_MEASURE)
                        : fftw_plan_guru_split_dft_r2c (1, &dim, 0, nullptr, in, re, im, FFTW_MEASURE);
        interleaved = inverse ? fftw_plan_dft_c2r_1d (int (n), out, in, FFTW_MEASURE)
                              : fftw_plan_dft_r2c_1d (int (n), in, out, FFTW_MEASURE);
        // Planning overwrote the arrays. The inverse plans may overwrite their input: the values do
        // not change the time.
        const auto x = benchSignal<double> (n);
        std::copy (x.begin(), x.end(), in);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), re);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), im);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), &out[0][0]);
    }
    ~FftwPlans()
    {
        fftw_destroy_plan (split);
        fftw_destroy_plan (interleaved);
        fftw_free (in);
        fftw_free (re);
        fftw_free (im);
        fftw_free (out);
    }
    void executeSplit() { fftw_execute (split); }
    void executeInterleaved() { fftw_execute (interleaved); }

    double *in, *re, *im;
    fftw_complex* out;
    fftw_plan split, interleaved;
};

template <>
struct FftwPlans<float>
{
    FftwPlans (size_t n, bool inverse)
        : in (fftwf_alloc_real (n)), re (fftwf_alloc_real (n / 2 + 1)), im (fftwf_alloc_real (n / 2 + 1)),
          out (fftwf_alloc_complex (n / 2 + 1))
    {
        fftwf_iodim dim { int (n), 1, 1 };
        split = inverse ? fftwf_plan_guru_split_dft_c2r (1, &dim, 0, nullptr, re, im, in, FFTW_MEASURE)
                        : fftwf_plan_guru_split_dft_r2c (1, &dim, 0, nullptr, in, re, im, FFTW_MEASURE);
        interleaved = inverse ? fftwf_plan_dft_c2r_1d (int (n), out, in, FFTW_MEASURE)
                              : fftwf_plan_dft_r2c_1d (int (n), in, out, FFTW_MEASURE);
        const auto x = benchSignal<float> (n);
        std::copy (x.begin(), x.end(), in);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), re);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), im);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), &out[0][0]);
    }
    ~FftwPlans()
    {
        fftwf_destroy_plan (split);
        fftwf_destroy_plan (interleaved);
        fftwf_free (in);
        fftwf_free (re);
        fftwf_free (im);
        fftwf_free (out);
    }
    void executeSplit() { fftwf_execute (split); }
    void executeInterleaved() { fftwf_execute (interleaved); }

    float *in, *re, *im;
    fftwf_complex* out;
    fftwf_plan split, interleaved;
};
#endif

// After the row's own loop: our transform against FFTW's measured plans for the same transform (its
// split-array and its interleaved plan), all three in thread CPU time, taking turns round by round
// within this run, each the fastest of its rounds; FFTW's time is its faster plan's. Reports ours_ns,
// fftw_ns and vs_fftw = ours / FFTW's (below 1: faster). Timing both plans in every round, rather
// than picking one from a short trial first, keeps a disturbed trial from choosing FFTW's slower plan.
template <typename T, typename Ours>
void reportAgainstFftw ([[maybe_unused]] benchmark::State& state, [[maybe_unused]] size_t n,
                        [[maybe_unused]] Ours&& ours, [[maybe_unused]] bool inverse)
{
#if CORVANE_BENCH_HAVE_FFTW
    FftwPlans<T> fftw (n, inverse);
    auto split = [&] { fftw.executeSplit(); };
    auto interleaved = [&] { fftw.executeInterleaved(); };
    const auto fastest = PairedCpuTiming::fastestRounds (1e-3, 30, ours, split, interleaved);
    const double oursNs = fastest[0], fftwNs = std::min (fastest[1], fastest[2]);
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
            ->RangeMultiplier (4)
            ->Range (64, 16384);
        benchmark::RegisterBenchmark (("RealFFT/inverse/float/" + name).c_str(), inverseSplit<float>, variant)
            ->RangeMultiplier (4)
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
