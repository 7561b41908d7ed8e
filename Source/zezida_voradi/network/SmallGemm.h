#pragma once

#include <cstdint>

namespace Norvex
{
struct TracerKernels;

// C := A · B + beta · C on column-major single-precision matrices (A: M × K, B: K × N, C: M × N).
// The shapes of 8- and 16-channel networks run in hand kernels, which require densely packed
// matrices (lda = M, ldb = K, ldc = M) and ignore the leading dimensions; every other shape runs in
// the general kernel, which honours them. All are the player's own code: they never lock, allocate
// or start a thread, so they may run on the audio thread. beta 0 writes C without reading it. N = 0
// touches nothing.
void sgemmSmall (uint64_t m, uint64_t n, uint64_t k, const float* a, uint64_t lda, const float* b, uint64_t ldb,
                 float beta, float* c, uint64_t ldc);

// The same with an explicit kernel set (the model keeps the one chosen when it was built).
void sgemmSmall (const TracerKernels& kernels, uint64_t m, uint64_t n, uint64_t k, const float* a, uint64_t lda,
                 const float* b, uint64_t ldb, float beta, float* c, uint64_t ldc);
} // namespace Norvex
