#include "framework/dsp/FFTKernels.h"

#include <atomic>
#include <cstddef>
#include <iterator>

namespace Norvex
{
// The entry points each kernel family defines in its own file.
#define NORVEX_DECLARE_KERNEL_FAMILY(family)                                    \
    namespace family                                                            \
    {                                                                           \
    const RealFFTKernels<double>& realKernelsDouble (std::size_t complexCount); \
    const RealFFTKernels<float>& realKernelsFloat (std::size_t complexCount);   \
    const SpectrumKernels<double>& spectrumKernelsDouble();                     \
    const SpectrumKernels<float>& spectrumKernelsFloat();                       \
    }

NORVEX_DECLARE_KERNEL_FAMILY (portable_kernels)
NORVEX_DECLARE_KERNEL_FAMILY (vector128_kernels)
NORVEX_DECLARE_KERNEL_FAMILY (same_bits_kernels)
#if defined(__x86_64__)
NORVEX_DECLARE_KERNEL_FAMILY (avx2_kernels)
NORVEX_DECLARE_KERNEL_FAMILY (avx512_kernels)
NORVEX_DECLARE_KERNEL_FAMILY (same_bits_avx2_kernels)
#endif
#undef NORVEX_DECLARE_KERNEL_FAMILY

namespace
{
struct KernelFamily
{
    const RealFFTKernels<double>& (*realDouble) (std::size_t complexCount);
    const RealFFTKernels<float>& (*realFloat) (std::size_t complexCount);
    const SpectrumKernels<double>& (*spectrumDouble)();
    const SpectrumKernels<float>& (*spectrumFloat)();
};

#define NORVEX_KERNEL_FAMILY(family)                                                           \
    KernelFamily                                                                               \
    {                                                                                          \
        &family::realKernelsDouble, &family::realKernelsFloat, &family::spectrumKernelsDouble, \
            &family::spectrumKernelsFloat                                                      \
    }

// The family built for a variant the processor supports; anything else falls back to plain C++.
KernelFamily familyFor (SimdVariant variant)
{
    if (! SimdDispatch::isSupported (variant))
        variant = SimdVariant::Portable;
    switch (variant)
    {
#if defined(__x86_64__)
        case SimdVariant::Avx512: return NORVEX_KERNEL_FAMILY (avx512_kernels);
        case SimdVariant::Avx2: return NORVEX_KERNEL_FAMILY (avx2_kernels);
#else
        case SimdVariant::Avx512:
        case SimdVariant::Avx2:
#endif
        case SimdVariant::Vector128: return NORVEX_KERNEL_FAMILY (vector128_kernels);
        case SimdVariant::Portable: break;
    }
    return NORVEX_KERNEL_FAMILY (portable_kernels);
}

// The build of the same-bits bodies for a variant (sameBitsFamily).
KernelFamily sameBitsBuildFor (SimdVariant variant)
{
#if defined(__x86_64__)
    if (sameBitsFamily (variant) == SimdVariant::Avx2)
        return NORVEX_KERNEL_FAMILY (same_bits_avx2_kernels);
#else
    (void) variant;
#endif
    return NORVEX_KERNEL_FAMILY (same_bits_kernels);
}
#undef NORVEX_KERNEL_FAMILY

// The family a ScopedRealFFTFamily put in place of every variant's, or null.
std::atomic<const RealFFTFamily*> substituteFamily { nullptr };
} // namespace

ScopedRealFFTFamily::ScopedRealFFTFamily (const RealFFTFamily& family)
    : previous (substituteFamily.exchange (&family, std::memory_order_acq_rel))
{
}

ScopedRealFFTFamily::~ScopedRealFFTFamily()
{
    substituteFamily.store (previous, std::memory_order_release);
}

template <>
const RealFFTKernels<double>& getRealFFTKernels<double> (SimdVariant variant, std::size_t complexCount)
{
    if (const RealFFTFamily* substitute = substituteFamily.load (std::memory_order_acquire))
        return substitute->realDouble (complexCount);
    return familyFor (variant).realDouble (complexCount);
}

template <>
const RealFFTKernels<float>& getRealFFTKernels<float> (SimdVariant variant, std::size_t complexCount)
{
    if (const RealFFTFamily* substitute = substituteFamily.load (std::memory_order_acquire))
        return substitute->realFloat (complexCount);
    return familyFor (variant).realFloat (complexCount);
}

SimdVariant sameBitsFamily (SimdVariant variant)
{
#if defined(__x86_64__)
    if ((variant == SimdVariant::Avx2 || variant == SimdVariant::Avx512) && SimdDispatch::isSupported (variant))
        return SimdVariant::Avx2;
#else
    (void) variant;
#endif
    return SimdVariant::Portable;
}

template <>
const RealFFTKernels<double>& getSameBitsRealFFTKernels<double> (SimdVariant variant, std::size_t complexCount)
{
    return sameBitsBuildFor (variant).realDouble (complexCount);
}

template <>
const RealFFTKernels<float>& getSameBitsRealFFTKernels<float> (SimdVariant variant, std::size_t complexCount)
{
    return sameBitsBuildFor (variant).realFloat (complexCount);
}

namespace
{
// Where the 256-bit family ran faster than the 512-bit one, forward and inverse, with the same output:
// at these sizes both run vectors of the same width, and the 512-bit build of the same code is the
// slower. Measured on a processor with AVX-512 (thread CPU time, the fastest of thirty rounds):
// 64 points, double 50 -> 42 ns forward and 50 -> 40 ns inverse, float 48 -> 42 ns and 46 -> 39 ns.
// Other sizes where the 256-bit kernels ran faster stay: their output differs in the last bits
// (double 32; float 32, 128 and 256), or they were no faster beyond the noise (16).
constexpr RealFFTHandOver doubleHandOvers[] = {
    { SimdVariant::Avx512, SimdVariant::Avx2, 64 },
};
constexpr RealFFTHandOver floatHandOvers[] = {
    { SimdVariant::Avx512, SimdVariant::Avx2, 64 },
};

template <std::size_t count>
SimdVariant handedOver (const RealFFTHandOver (&handOvers)[count], SimdVariant variant, std::size_t n)
{
    for (const RealFFTHandOver& h : handOvers)
        if (h.from == variant && h.size == n && SimdDispatch::isSupported (h.to))
            return h.to;
    return variant;
}
} // namespace

template <>
RealFFTHandOvers<double> getRealFFTHandOvers<double>()
{
    return { std::begin (doubleHandOvers), std::end (doubleHandOvers) };
}

template <>
RealFFTHandOvers<float> getRealFFTHandOvers<float>()
{
    return { std::begin (floatHandOvers), std::end (floatHandOvers) };
}

template <>
SimdVariant fasterRealFFTFamily<double> (SimdVariant variant, std::size_t n)
{
    return handedOver (doubleHandOvers, variant, n);
}

template <>
SimdVariant fasterRealFFTFamily<float> (SimdVariant variant, std::size_t n)
{
    return handedOver (floatHandOvers, variant, n);
}

template <>
const SpectrumKernels<double>& getSpectrumKernels<double> (SimdVariant variant)
{
    return familyFor (variant).spectrumDouble();
}

template <>
const SpectrumKernels<float>& getSpectrumKernels<float> (SimdVariant variant)
{
    return familyFor (variant).spectrumFloat();
}

template <>
const SpectrumKernels<double>& getSameBitsSpectrumKernels<double> (SimdVariant variant)
{
    return sameBitsBuildFor (variant).spectrumDouble();
}

template <>
const SpectrumKernels<float>& getSameBitsSpectrumKernels<float> (SimdVariant variant)
{
    return sameBitsBuildFor (variant).spectrumFloat();
}
} // namespace Norvex
