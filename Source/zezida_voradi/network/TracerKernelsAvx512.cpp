// The kernels compiled for avx512 inside this file only; chosen at run time where the processor has it.
#include "framework/dsp/InstructionSetTarget.h"
#include "zezida_voradi/network/TracerKernels.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)

NORVEX_KERNEL_TARGET_BEGIN ("avx512f")

namespace Norvex::tracer_kernels_avx512
{
#define TRACER_LANES 16
#include "zezida_voradi/network/TracerKernelsBody.h"
#undef TRACER_LANES
}

NORVEX_KERNEL_TARGET_END

#endif
