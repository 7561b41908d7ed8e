// The kernels whose output is the same bits on every processor, in plain C++: the 256-bit family's
// bodies (32-byte vectors, their plans and lane counts) without fused multiply-adds, which the
// compiler splits into the vectors the machine has (two 128-bit halves on x86-64 and ARM64). Every
// lane sees the same operations in the same order as in the AVX2 build of the same bodies
// (FFTKernelsSameBitsAvx2.cpp), so both give one output.
#include "framework/dsp/FFTKernels.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#define NORVEX_KERNEL_VECTOR_BYTES 32

// Every kernel is reached through a table, never called across files with vectors as arguments: the
// compiler's note that 32-byte vectors pass otherwise without 256-bit registers is off for the file.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Norvex::same_bits_kernels
{
#include "framework/dsp/FFTKernelBodies.h"
} // namespace Norvex::same_bits_kernels
