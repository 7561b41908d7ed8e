#pragma once

#include "CpuTime.h"
#include "framework/dsp/InstructionSet.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace corvane::bench
{
#if defined(__x86_64__)
// Independent multiply-add chains over full vector registers: the core's single-precision peak.
// Each returns the floating-point operations it did (a multiply-add counts two).
__attribute__ ((target ("avx2,fma"))) inline double fmaPeakAvx2 (std::int64_t rounds)
{
    __m256 acc[10];
    for (int i = 0; i < 10; ++i)
        acc[i] = _mm256_set1_ps (float (i));
    const __m256 a = _mm256_set1_ps (0.999999f), b = _mm256_set1_ps (1e-7f);
    for (std::int64_t r = 0; r < rounds; ++r)
        for (int i = 0; i < 10; ++i)
            acc[i] = _mm256_fmadd_ps (acc[i], a, b);
    float sum = 0.0f;
    for (int i = 0; i < 10; ++i)
        sum += _mm256_cvtss_f32 (acc[i]);
    asm volatile("" : : "x"(sum));
    return double (rounds) * 10 * 8 * 2;
}

__attribute__ ((target ("avx512f"))) inline double fmaPeakAvx512 (std::int64_t rounds)
{
    __m512 acc[12];
    for (int i = 0; i < 12; ++i)
        acc[i] = _mm512_set1_ps (float (i));
    const __m512 a = _mm512_set1_ps (0.999999f), b = _mm512_set1_ps (1e-7f);
    for (std::int64_t r = 0; r < rounds; ++r)
        for (int i = 0; i < 12; ++i)
            acc[i] = _mm512_fmadd_ps (acc[i], a, b);
    float sum = 0.0f;
    for (int i = 0; i < 12; ++i)
        sum += _mm512_cvtss_f32 (acc[i]);
    asm volatile("" : : "x"(sum));
    return double (rounds) * 12 * 16 * 2;
}
#endif

// The multiply-add loop of `width` (512 or 256 bits: AVX-512, or AVX2 with fused multiply-adds),
// `rounds` times over: the operations it did (0 where the processor does not run it).
inline double fmaPeakLoopOf (Norvex::SimdVariant width, std::int64_t rounds)
{
#if defined(__x86_64__)
    if (width == Norvex::SimdVariant::Avx512 && __builtin_cpu_supports ("avx512f"))
        return fmaPeakAvx512 (rounds);
    if (width == Norvex::SimdVariant::Avx2 && __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        return fmaPeakAvx2 (rounds);
#endif
    (void) width;
    (void) rounds;
    return 0.0;
}

// The widest multiply-add loop the processor runs, `rounds` times over: the operations it did (0 on a
// processor without fused multiply-adds).
inline double fmaPeakLoop (std::int64_t rounds)
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports ("avx512f"))
        return fmaPeakAvx512 (rounds);
#endif
    return fmaPeakLoopOf (Norvex::SimdVariant::Avx2, rounds);
}

// FLOP/s of a multiply-add loop, in thread CPU time, the best of five runs.
template <typename Loop>
double peakFlopsOf (Loop&& loop)
{
    double best = 0.0;
    for (int run = 0; run < 5; ++run)
    {
        const double start = threadCpuSeconds();
        const double flops = loop (20'000'000);
        const double seconds = threadCpuSeconds() - start;
        if (flops > 0.0 && seconds > 0.0)
            best = std::max (best, flops / seconds);
    }
    return best;
}

// FLOP/s of the widest multiply-add loop, measured once.
inline double corePeakFlops()
{
    static const double peak = peakFlopsOf ([] (std::int64_t rounds) { return fmaPeakLoop (rounds); });
    return peak;
}

// FLOP/s of the loop of `width`, measured once per width.
inline double corePeakFlopsOf (Norvex::SimdVariant width)
{
    static const double avx512 =
        peakFlopsOf ([] (std::int64_t rounds) { return fmaPeakLoopOf (Norvex::SimdVariant::Avx512, rounds); });
    static const double avx2 =
        peakFlopsOf ([] (std::int64_t rounds) { return fmaPeakLoopOf (Norvex::SimdVariant::Avx2, rounds); });
    return width == Norvex::SimdVariant::Avx512 ? avx512 : (width == Norvex::SimdVariant::Avx2 ? avx2 : 0.0);
}
} // namespace corvane::bench
