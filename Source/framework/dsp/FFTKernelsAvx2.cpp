// 256-bit kernels with fused multiply-adds, compiled for AVX2 and FMA only inside this file and run
// only where the processor reports both.
#include "framework/dsp/FFTKernels.h"

#include <cstddef>
#include <utility>

#if defined(__x86_64__)

#define NORVEX_KERNEL_VECTOR_BYTES 32

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#pragma clang fp contract(fast)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
// The transforms may fuse multiplies and adds: their tests bound the rounding, not the order
// of operations.
#pragma GCC optimize("fp-contract=fast")
#endif

namespace Norvex::avx2_kernels
{
#include "framework/dsp/FFTKernelBodies.h"
} // namespace Norvex::avx2_kernels

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
