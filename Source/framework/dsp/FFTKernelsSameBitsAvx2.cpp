// The kernels whose output is the same bits on every processor, compiled for 256-bit registers: the
// bodies of FFTKernelsSameBits.cpp for AVX2 without FMA, so that no multiply and add can fuse. Run
// only where the processor reports AVX2.
#include "framework/dsp/FFTKernels.h"
#include "framework/dsp/InstructionSetTarget.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__x86_64__)

#define NORVEX_KERNEL_VECTOR_BYTES 32

NORVEX_KERNEL_TARGET_BEGIN ("avx2")

namespace Norvex::same_bits_avx2_kernels
{
#include "framework/dsp/FFTKernelBodies.h"
} // namespace Norvex::same_bits_avx2_kernels

NORVEX_KERNEL_TARGET_END

#endif
