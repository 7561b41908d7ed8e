#include "framework/dsp/OouraFFTProcessor.h"
#include "framework/dsp/RealFFT.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#if CORVANE_BENCH_HAVE_FFTW
#include <fftw3.h>
#endif

// Forward real transforms of 64 .. 16384 points into split real/imaginary arrays and the inverse
// transforms back, in double and in float, once per kernel family this processor runs. When the
// bench is built with FFTW, each row also times FFTW's measured plan for the same transform in the
// same process and reports vs_fftw = our time / FFTW's time (below 1: faster).
namespace
{
using Norvex::AlignedBuffer;
using Norvex::RealFFT;
using Norvex::ScopedSimdVariant;
using Norvex::SimdDispatch;
using Norvex::SimdVariant;

using Clock = std::chrono::steady_clock;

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

// Nanoseconds per call of `work`, timed over at least `seconds`.
template <typename Work>
double nanosecondsPerCall (Work&& work, double seconds)
{
    size_t calls = 0;
    const auto start = Clock::now();
    auto now = start;
    do
    {
        for (int i = 0; i < 64; ++i)
            work();
        calls += 64;
        now = Clock::now();
    } while (std::chrono::duration<double> (now - start).count() < seconds);
    return std::chrono::duration<double, std::nano> (now - start).count() / double (calls);
}

#if CORVANE_BENCH_HAVE_FFTW
// FFTW's best time for the forward or inverse transform: the faster of its split-array plan (the
// form ours uses) and its interleaved plan (its usual form), both measured plans.
template <typename T>
struct Fftw;

template <>
struct Fftw<double>
{
    static double time (size_t n, double seconds, bool inverse)
    {
        double* in = fftw_alloc_real (n);
        double* re = fftw_alloc_real (n / 2 + 1);
        double* im = fftw_alloc_real (n / 2 + 1);
        fftw_complex* out = fftw_alloc_complex (n / 2 + 1);
        fftw_iodim dim { int (n), 1, 1 };
        fftw_plan split = inverse ? fftw_plan_guru_split_dft_c2r (1, &dim, 0, nullptr, re, im, in, FFTW_MEASURE)
                                  : fftw_plan_guru_split_dft_r2c (1, &dim, 0, nullptr, in, re, im, FFTW_MEASURE);
        fftw_plan interleaved = inverse ? fftw_plan_dft_c2r_1d (int (n), out, in, FFTW_MEASURE)
                                        : fftw_plan_dft_r2c_1d (int (n), in, out, FFTW_MEASURE);
        // Planning overwrote the arrays. The inverse plans may overwrite their input: the values do
        // not change the time.
        const auto x = benchSignal<double> (n);
        std::copy (x.begin(), x.end(), in);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), re);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), im);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), &out[0][0]);
        const double splitNs = nanosecondsPerCall ([&] { fftw_execute (split); }, seconds);
        const double interleavedNs = nanosecondsPerCall ([&] { fftw_execute (interleaved); }, seconds);
        fftw_destroy_plan (split);
        fftw_destroy_plan (interleaved);
        fftw_free (in);
        fftw_free (re);
        fftw_free (im);
        fftw_free (out);
        return std::min (splitNs, interleavedNs);
    }
};

template <>
struct Fftw<float>
{
    static double time (size_t n, double seconds, bool inverse)
    {
        float* in = fftwf_alloc_real (n);
        float* re = fftwf_alloc_real (n / 2 + 1);
        float* im = fftwf_alloc_real (n / 2 + 1);
        fftwf_complex* out = fftwf_alloc_complex (n / 2 + 1);
        fftwf_iodim dim { int (n), 1, 1 };
        fftwf_plan split = inverse ? fftwf_plan_guru_split_dft_c2r (1, &dim, 0, nullptr, re, im, in, FFTW_MEASURE)
                                   : fftwf_plan_guru_split_dft_r2c (1, &dim, 0, nullptr, in, re, im, FFTW_MEASURE);
        fftwf_plan interleaved = inverse ? fftwf_plan_dft_c2r_1d (int (n), out, in, FFTW_MEASURE)
                                         : fftwf_plan_dft_r2c_1d (int (n), in, out, FFTW_MEASURE);
        // Planning overwrote the arrays. The inverse plans may overwrite their input: the values do
        // not change the time.
        const auto x = benchSignal<float> (n);
        std::copy (x.begin(), x.end(), in);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), re);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), im);
        std::copy (x.begin(), x.begin() + long (n / 2 + 1), &out[0][0]);
        const double splitNs = nanosecondsPerCall ([&] { fftwf_execute (split); }, seconds);
        const double interleavedNs = nanosecondsPerCall ([&] { fftwf_execute (interleaved); }, seconds);
        fftwf_destroy_plan (split);
        fftwf_destroy_plan (interleaved);
        fftwf_free (in);
        fftwf_free (re);
        fftwf_free (im);
        fftwf_free (out);
        return std::min (splitNs, interleavedNs);
    }
};
#endif

template <typename T>
void reportAgainstFftw ([[maybe_unused]] benchmark::State& state, [[maybe_unused]] size_t n,
                        [[maybe_unused]] double ourNs, [[maybe_unused]] bool inverse)
{
#if CORVANE_BENCH_HAVE_FFTW
    const double fftwNs = Fftw<T>::time (n, 0.1, inverse);
    state.counters["fftw_ns"] = fftwNs;
    state.counters["vs_fftw"] = ourNs / fftwNs;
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
    const auto start = Clock::now();
    for (auto _ : state)
    {
        fft.forward (x.data(), re.data(), im.data());
        benchmark::DoNotOptimize (re.data());
        benchmark::ClobberMemory();
    }
    const double ns =
        std::chrono::duration<double, std::nano> (Clock::now() - start).count() / double (state.iterations());
    reportAgainstFftw<T> (state, n, ns, false);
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
    const auto start = Clock::now();
    for (auto _ : state)
    {
        fft.inverse (re.data(), im.data(), y.data(), T (2.0 / double (n)));
        benchmark::DoNotOptimize (y.data());
        benchmark::ClobberMemory();
    }
    const double ns =
        std::chrono::duration<double, std::nano> (Clock::now() - start).count() / double (state.iterations());
    reportAgainstFftw<T> (state, n, ns, true);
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
