#pragma once

#include "framework/dsp/FFTKernels.h"

#include <cstddef>

namespace Norvex
{
#if defined(__x86_64__)
// The 512-bit family's kernel bodies (64-byte vectors) compiled for 256-bit registers
// (WideFFTKernelsOnAvx2.cpp).
namespace wide_kernels_on_avx2
{
const RealFFTKernels<double>& realKernelsDouble (std::size_t complexCount);
const RealFFTKernels<float>& realKernelsFloat (std::size_t complexCount);
const SpectrumKernels<double>& spectrumKernelsDouble();
const SpectrumKernels<float>& spectrumKernelsFloat();
} // namespace wide_kernels_on_avx2
#endif

// That family's real transforms, or null where the processor lacks AVX2 and FMA or the build is not
// for x86-64.
inline const RealFFTFamily* wideRealFFTOnAvx2()
{
#if defined(__x86_64__)
    static constexpr RealFFTFamily family { &wide_kernels_on_avx2::realKernelsDouble,
                                            &wide_kernels_on_avx2::realKernelsFloat };
    if (SimdDispatch::isSupported (SimdVariant::Avx2))
        return &family;
#endif
    return nullptr;
}
} // namespace Norvex
