// The kernels compiled for avx2 inside this file only; chosen at run time where the processor has it.
#include "zezida_voradi/network/TracerKernels.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace Norvex::tracer_kernels_avx2
{
#define TRACER_LANES 8
#include "zezida_voradi/network/TracerKernelsBody.h"
#undef TRACER_LANES
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
