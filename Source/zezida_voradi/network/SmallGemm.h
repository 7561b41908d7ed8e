#pragma once

#include <cstdint>

namespace Norvex
{
struct TracerKernels;

// C := A · B + beta · C on column-major single-precision matrices (A: M × K, B: K × N, C: M × N).
// The shapes of 8- and 16-channel networks run in the vector kernels below, which require densely
// packed matrices (lda = M, ldb = K, ldc = M) and ignore the leading dimensions; every other shape goes
// to the BLAS, which honours them. beta 0 writes C without reading it. N = 0 touches nothing.
void sgemmSmall (uint64_t m, uint64_t n, uint64_t k, const float* a, uint64_t lda, const float* b, uint64_t ldb,
                 float beta, float* c, uint64_t ldc);

// The same with an explicit kernel set (the model keeps the one chosen when it was built).
void sgemmSmall (const TracerKernels& kernels, uint64_t m, uint64_t n, uint64_t k, const float* a, uint64_t lda,
                 const float* b, uint64_t ldb, float beta, float* c, uint64_t ldc);

// Makes the BLAS run every call on the calling thread and touches it once, so its one-time set-up
// happens here (off the audio thread) rather than inside the first block. Called when a model loads.
void prepareSmallGemmFallback();
} // namespace Norvex
