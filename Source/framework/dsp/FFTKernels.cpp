#include "framework/dsp/FFTKernels.h"

#include <cstddef>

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
#if defined(__x86_64__)
NORVEX_DECLARE_KERNEL_FAMILY (avx2_kernels)
NORVEX_DECLARE_KERNEL_FAMILY (avx512_kernels)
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
#undef NORVEX_KERNEL_FAMILY
} // namespace

template <>
const RealFFTKernels<double>& getRealFFTKernels<double> (SimdVariant variant, std::size_t complexCount)
{
    return familyFor (variant).realDouble (complexCount);
}

template <>
const RealFFTKernels<float>& getRealFFTKernels<float> (SimdVariant variant, std::size_t complexCount)
{
    return familyFor (variant).realFloat (complexCount);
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
} // namespace Norvex
