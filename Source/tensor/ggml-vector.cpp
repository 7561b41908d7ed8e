/*
 * Does elementwise arithmetic, sums, maxima and tanh on float arrays for the processor kernels.
 * The arithmetic routines each hand a small lambda to one shared template, which walks the strided
 * operands; a scalar operand goes in with stride 0. The sum and the maximum loop on their own. The
 * tanh has no loop here: it passes the whole row to the tanhRow of the active SIMD variant. No
 * state is kept here between calls.
 */
#include "tensor/ggml-vector.h"

#include "framework/dsp/InstructionSet.h"
#include "tensor/ggml-tanh.h"

#include <cmath>

namespace
{
template <typename Operation>
void binary (const float* a, ggml_vstride ia, const float* b, ggml_vstride ib, float* c, ggml_vstride ic, size_t n,
             Operation operation)
{
    if (ia == 1 && ib == 1 && ic == 1)
    {
        for (size_t i = 0; i < n; ++i)
            c[i] = operation (a[i], b[i]);
        return;
    }
    // The signed index lets a negative stride step down from the pointer: with ia = -1 and n = 3
    // the elements read are a[0], a[-1] and a[-2].
    for (size_t i = 0; i < n; ++i)
        c[ptrdiff_t (i) * ic] = operation (a[ptrdiff_t (i) * ia], b[ptrdiff_t (i) * ib]);
}
} // namespace

void ggml_vadd (const float* a, ggml_vstride ia, const float* b, ggml_vstride ib, float* c, ggml_vstride ic, size_t n)
{
    binary (a, ia, b, ib, c, ic, n, [] (float x, float y) { return x + y; });
}

void ggml_vsub (const float* b, ggml_vstride ib, const float* a, ggml_vstride ia, float* c, ggml_vstride ic, size_t n)
{
    binary (a, ia, b, ib, c, ic, n, [] (float x, float y) { return x - y; });
}

void ggml_vmul (const float* a, ggml_vstride ia, const float* b, ggml_vstride ib, float* c, ggml_vstride ic, size_t n)
{
    binary (a, ia, b, ib, c, ic, n, [] (float x, float y) { return x * y; });
}

void ggml_vdiv (const float* b, ggml_vstride ib, const float* a, ggml_vstride ia, float* c, ggml_vstride ic, size_t n)
{
    binary (a, ia, b, ib, c, ic, n, [] (float x, float y) { return x / y; });
}

void ggml_vsmul (const float* a, ggml_vstride ia, const float* b, float* c, ggml_vstride ic, size_t n)
{
    binary (a, ia, b, 0, c, ic, n, [] (float x, float y) { return x * y; });
}

void ggml_sve (const float* a, ggml_vstride ia, float* c, size_t n)
{
    // Four running sums, as a vector unit would keep them, added pairwise at the end.
    float sums[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (size_t lane = 0; lane < 4; ++lane)
            sums[lane] += a[ptrdiff_t (i + lane) * ia];
    float total = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    for (; i < n; ++i)
        total += a[ptrdiff_t (i) * ia];
    *c = total;
}

void ggml_maxv (const float* a, ggml_vstride ia, float* c, size_t n)
{
    // fmax drops a NaN operand, so NaN elements are passed over and an array of nothing but NaN
    // gives minus infinity.
    float max = -INFINITY;
    for (size_t i = 0; i < n; ++i)
        max = std::fmax (max, a[ptrdiff_t (i) * ia]);
    *c = max;
}

void ggml_vtanhf (float* y, const float* x, const int* n)
{
    switch (Norvex::SimdDispatch::active())
    {
#if defined(__x86_64__)
        case Norvex::SimdVariant::Avx512: ggml_tanh_avx512::tanhRow (y, x, *n); return;
        case Norvex::SimdVariant::Avx2: ggml_tanh_avx2::tanhRow (y, x, *n); return;
#endif
        default: ggml_tanh_vector128::tanhRow (y, x, *n); return;
    }
}
