/*
 * Routes a small matrix product to a kernel chosen by M and K alone; N is passed on as the column
 * count. The first overload looks up the active kernel set on each call and forwards to the
 * second, which does the choosing.
 */
#include "zezida_voradi/network/SmallGemm.h"

#include "zezida_voradi/network/TracerKernels.h"

namespace Norvex
{
void sgemmSmall (uint64_t m, uint64_t n, uint64_t k, const float* a, uint64_t lda, const float* b, uint64_t ldb,
                 float beta, float* c, uint64_t ldc)
{
    sgemmSmall (TracerKernels::active(), m, n, k, a, lda, b, ldb, beta, c, ldc);
}

void sgemmSmall (const TracerKernels& kernels, uint64_t m, uint64_t n, uint64_t k, const float* a, uint64_t lda,
                 const float* b, uint64_t ldb, float beta, float* c, uint64_t ldc)
{
    // Leaves before C is touched, so beta is not applied either.
    if (n == 0)
        return;

    // The pairs are ordered: M 8, K 16 has a hand kernel, but M 16, K 8 stays null and goes to the
    // general one.
    TracerKernels::GemmKernel kernel = nullptr;
    if (m == 8 && k == 1)
        kernel = kernels.outer8;
    else if (m == 16 && k == 1)
        kernel = kernels.outer16;
    else if (m == 8 && k == 8)
        kernel = kernels.square8;
    else if (m == 1 && k == 8)
        kernel = kernels.rowVector;
    else if (m == 8 && k == 16)
        kernel = kernels.mix8x16;
    else if (m == 16 && k == 16)
        kernel = kernels.square16;

    if (kernel != nullptr)
    {
        // No leading dimensions are passed, so padded matrices of these shapes would be read at
        // the wrong columns.
        kernel (n, a, b, beta, c);
        return;
    }
    kernels.general (m, n, k, a, lda, b, ldb, beta, c, ldc);
}
} // namespace Norvex
