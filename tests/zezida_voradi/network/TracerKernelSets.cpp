#include "TracerKernelSets.h"

namespace Norvex
{
const TracerKernels* sixteenLanesOnAvx2()
{
#if defined(__x86_64__)
    if (SimdDispatch::isSupported (SimdVariant::Avx2))
        return &tracer_kernels_16_lanes_on_avx2::kernels;
#endif
    return nullptr;
}

std::vector<NamedTracerKernels> tracerKernelSetsUnderTest()
{
    std::vector<NamedTracerKernels> sets;
    for (SimdVariant variant : allSimdVariants)
        if (SimdDispatch::isSupported (variant))
            sets.push_back ({ SimdDispatch::getName (variant), &TracerKernels::forVariant (variant) });
    if (const TracerKernels* emulated = sixteenLanesOnAvx2())
        sets.push_back ({ "16 lanes on Avx2", emulated });
    return sets;
}
} // namespace Norvex
