// 256-bit kernels with fused multiply-adds, compiled for AVX2 and FMA only inside this file and run
// only where the processor reports both.
#include "framework/dsp/FFTKernels.h"
#include "framework/dsp/InstructionSetTarget.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__x86_64__)

#define NORVEX_KERNEL_VECTOR_BYTES 32

NORVEX_KERNEL_TARGET_BEGIN ("avx2,fma")
// The transforms may fuse multiplies and adds: their tests bound the rounding, not the order
// of operations.
NORVEX_KERNEL_FUSED_MULTIPLY_ADDS

namespace Norvex::avx2_kernels
{
#include "framework/dsp/FFTKernelBodies.h"
} // namespace Norvex::avx2_kernels

NORVEX_KERNEL_TARGET_END

#endif
