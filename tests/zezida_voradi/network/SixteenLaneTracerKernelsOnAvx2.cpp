// The 16-lane kernels, the body of the 512-bit set, compiled for 256-bit registers: GCC and clang
// split each 64-byte vector into two 256-bit halves and keep every element's operations and their
// order, so this set computes the bits of the 512-bit set on processors without it. Compiled on its
// own (not in a batch) for the target pragma and the body's file-local names.
#include "TracerKernelSets.h"

#include "framework/dsp/InstructionSetTarget.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)

// Every function of the body is file-local, so no caller elsewhere depends on how its 64-byte vectors
// are passed: the compiler's note that this differs without 512-bit registers is off for the file.
#pragma GCC diagnostic ignored "-Wpsabi"
NORVEX_KERNEL_TARGET_BEGIN ("avx2")

namespace Norvex::tracer_kernels_16_lanes_on_avx2
{
#define TRACER_LANES 16
#define TRACER_WITHOUT_512_BIT_INSTRUCTIONS
#include "zezida_voradi/network/TracerKernelsBody.h"
#undef TRACER_WITHOUT_512_BIT_INSTRUCTIONS
#undef TRACER_LANES
}

NORVEX_KERNEL_TARGET_END

#endif
