// The yardsticks compiled for 256-bit vectors with fused multiply-adds, as the player's and the
// trainer's AVX2 kernels run; made only where the processor has AVX2.
#include "check/ReferenceWidths.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#if defined(__x86_64__)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#pragma clang fp contract(fast)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma,prefer-vector-width=256")
#pragma GCC optimize("fp-contract=fast")
#endif

namespace corvane::bench::reference_avx2
{
#include "check/ReferenceBodies.h"
} // namespace corvane::bench::reference_avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
