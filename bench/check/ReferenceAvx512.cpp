// The yardsticks compiled for 512-bit vectors with fused multiply-adds, as the player's and the
// trainer's kernels run where the processor has AVX-512; made only there.
#include "check/ReferenceWidths.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#if defined(__x86_64__)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx2,fma"))), apply_to = function)
#pragma clang fp contract(fast)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx2,fma,prefer-vector-width=512")
#pragma GCC optimize("fp-contract=fast")
#endif

namespace corvane::bench::reference_avx512
{
#include "check/ReferenceBodies.h"
} // namespace corvane::bench::reference_avx512

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
