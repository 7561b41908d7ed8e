/*
 * Gathers the kernel sets the processor can run, asking SimdDispatch before handing out each one,
 * and makes the repeatable random inputs they are compared on.
 */
#include "TracerKernelSets.h"

#include <random>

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

std::vector<float> uniformFloats (size_t count, uint32_t seed, float range)
{
    // The generator is local and seeded on each call, so equal arguments give equal values
    // whatever was drawn before.
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-range, range);
    std::vector<float> values (count);
    for (float& v : values)
        v = uniform (random);
    return values;
}
} // namespace Norvex
