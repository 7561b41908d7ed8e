// The 512-bit family's kernel bodies, 64-byte vectors, compiled for 256-bit registers with fused
// multiply-adds: each 64-byte vector is split into two 256-bit halves, so the family's own code
// paths and plans run on processors without AVX-512. The compiler may fuse other multiplies and adds
// here than in the 512-bit build: its tests bound the rounding, as the family's do. Compiled on its
// own (not in a batch) for the target pragma.
#include "WideFFTKernelsOnAvx2.h"

#include "framework/dsp/InstructionSetTarget.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__x86_64__)

#define NORVEX_KERNEL_VECTOR_BYTES 64

// Every kernel is reached through a table, never called across files with vectors as arguments: the
// compiler's note that 64-byte vectors pass otherwise without 512-bit registers is off for the file.
#pragma GCC diagnostic ignored "-Wpsabi"
NORVEX_KERNEL_TARGET_BEGIN ("avx2,fma")
NORVEX_KERNEL_FUSED_MULTIPLY_ADDS

namespace Norvex::wide_kernels_on_avx2
{
#include "framework/dsp/FFTKernelBodies.h"
} // namespace Norvex::wide_kernels_on_avx2

NORVEX_KERNEL_TARGET_END

#endif
