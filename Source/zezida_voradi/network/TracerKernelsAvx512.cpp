// The kernels compiled for avx512 inside this file only; chosen at run time where the processor has it.
#include "zezida_voradi/network/TracerKernels.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif

namespace Norvex::tracer_kernels_avx512
{
#define TRACER_LANES 16
#include "zezida_voradi/network/TracerKernelsBody.h"
#undef TRACER_LANES
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
