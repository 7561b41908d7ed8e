// The yardsticks compiled for 256-bit vectors with fused multiply-adds, as the player's and the
// trainer's AVX2 kernels run; made only where the processor has AVX2.
#include "check/ReferenceWidths.h"
#include "framework/dsp/InstructionSetTarget.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#if defined(__x86_64__)

NORVEX_KERNEL_TARGET_BEGIN_PREFERRING ("avx2,fma", "prefer-vector-width=256")
NORVEX_KERNEL_FUSED_MULTIPLY_ADDS

namespace corvane::bench::reference_avx2
{
#include "check/ReferenceBodies.h"
} // namespace corvane::bench::reference_avx2

NORVEX_KERNEL_TARGET_END

#endif
