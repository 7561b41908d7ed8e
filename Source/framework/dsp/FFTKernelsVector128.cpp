// 128-bit vector kernels: the baseline vectors of x86-64 (SSE2) and ARM64 (NEON), no target switch.
#include "framework/dsp/FFTKernels.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#define NORVEX_KERNEL_VECTOR_BYTES 16

namespace Norvex::vector128_kernels
{
#include "framework/dsp/FFTKernelBodies.h"
} // namespace Norvex::vector128_kernels
