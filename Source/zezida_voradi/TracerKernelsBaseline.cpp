// The baseline kernels: plain compiler vectors for every machine (SSE2 on x86-64, NEON on ARM64).
#include "zezida_voradi/TracerKernels.h"

#include <cstdint>
#include <cstring>

namespace Norvex::tracer_kernels_baseline
{
#include "zezida_voradi/TracerKernelsBody.h"
}
