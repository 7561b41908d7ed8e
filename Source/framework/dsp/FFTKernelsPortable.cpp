// Plain C++ kernels: every machine runs them.
#include "framework/dsp/FFTKernels.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#define NORVEX_KERNEL_VECTOR_BYTES 0

namespace Norvex::portable_kernels
{
#include "framework/dsp/FFTKernelBodies.h"
} // namespace Norvex::portable_kernels
