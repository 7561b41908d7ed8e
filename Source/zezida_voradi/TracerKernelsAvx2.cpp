// The kernels compiled for avx2 inside this file only; chosen at run time where the processor has it.
#include "zezida_voradi/TracerKernels.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)

#pragma GCC push_options
#pragma GCC target("avx2")

namespace Norvex::tracer_kernels_avx2
{
#include "zezida_voradi/TracerKernelsBody.h"
}

#pragma GCC pop_options

#endif
