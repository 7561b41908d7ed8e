// The baseline kernels: plain compiler vectors for every machine (SSE2 on x86-64, NEON on ARM64).
#include "zezida_voradi/network/TracerKernels.h"

#include <cstdint>
#include <cstring>

namespace Norvex::tracer_kernels_baseline
{
#define TRACER_LANES 4
#include "zezida_voradi/network/TracerKernelsBody.h"
#undef TRACER_LANES
}
