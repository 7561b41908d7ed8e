// 512-bit kernels, compiled for AVX-512 only inside this file and run only where the processor
// reports it.
#include "framework/dsp/FFTKernels.h"
#include "framework/dsp/InstructionSetTarget.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__x86_64__)

#define NORVEX_KERNEL_VECTOR_BYTES 64

NORVEX_KERNEL_TARGET_BEGIN ("avx512f,avx2,fma")
// The transforms may fuse multiplies and adds: their tests bound the rounding, not the order
// of operations.
NORVEX_KERNEL_FUSED_MULTIPLY_ADDS

namespace Norvex::avx512_kernels
{
#include "framework/dsp/FFTKernelBodies.h"
} // namespace Norvex::avx512_kernels

NORVEX_KERNEL_TARGET_END

#endif
