#pragma once

#include "zezida_voradi/network/TracerKernels.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Norvex
{
// A kernel set the tests compare, with the name their messages give.
struct NamedTracerKernels
{
    std::string name;
    const TracerKernels* kernels = nullptr;
};

#if defined(__x86_64__)
// The 16-lane set (the 512-bit set's body) compiled for 256-bit registers (SixteenLaneTracerKernelsOnAvx2.cpp).
namespace tracer_kernels_16_lanes_on_avx2
{
extern const TracerKernels kernels;
}
#endif

// That set, or null where the processor lacks AVX2 or the build is not for x86-64.
const TracerKernels* sixteenLanesOnAvx2();

// Every set this processor runs, the portable one first, then the 16-lane set on 256-bit registers
// where it runs: the bits of the 512-bit set are checked on every machine with AVX2.
std::vector<NamedTracerKernels> tracerKernelSetsUnderTest();

// `count` floats drawn uniformly from [-range, range], the same for a seed on every run: the inputs the
// kernel sets are compared on.
std::vector<float> uniformFloats (size_t count, uint32_t seed, float range = 1.0f);
} // namespace Norvex
