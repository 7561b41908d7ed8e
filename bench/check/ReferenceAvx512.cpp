// The yardsticks compiled for 512-bit vectors with fused multiply-adds, as the player's and the
// trainer's kernels run where the processor has AVX-512; made only there.
#include "check/ReferenceWidths.h"
#include "framework/dsp/InstructionSetTarget.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#if defined(__x86_64__)

NORVEX_KERNEL_TARGET_BEGIN_PREFERRING ("avx512f,avx2,fma", "prefer-vector-width=512")
NORVEX_KERNEL_FUSED_MULTIPLY_ADDS

namespace corvane::bench::reference_avx512
{
#include "check/ReferenceBodies.h"
} // namespace corvane::bench::reference_avx512

NORVEX_KERNEL_TARGET_END

#endif
