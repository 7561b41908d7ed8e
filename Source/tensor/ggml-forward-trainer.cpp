// Kernels of the trainer's fused operations: end-aligned add-and-trim, add-and-tanh with its gradient,
// and the in-place Adam step.

#include "tensor/ggml-impl.h"
#include "tensor/ggml-vector.h"

#include <cmath>

namespace
{
// Calls fn (row r) for this thread's share of the rows of t.
// The row kernels add single-precision rows; other element types stop.
void checkSinglePrecision (const ggml_tensor* src0, const ggml_tensor* src1, const ggml_tensor* dst)
{
    // The callers run this before their phase check, so a wrong type stops in whichever phase
    // comes first.
    if (src0->type != GGML_TYPE_F32 || src1->type != GGML_TYPE_F32 || dst->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
}

// Only t decides the number of rows and their indices. Callers use the same index on their other
// tensors, which must therefore have those rows too. An empty share makes no call.
template <typename Fn>
void forThreadRows (const ggml_compute_params* params, const ggml_tensor* t, Fn&& fn)
{
    const auto range = ggml_split_rows (int (ggml_nrows (t)), params->ith, params->nth);
    for (int r = range.ir0; r < range.ir1; ++r)
        fn (ggml_row_indices (t, r));
}
} // namespace

// Adds the last dst->ne[0] elements of each row of both sources. The sources may have different
// row lengths, but neither may be shorter than dst's.
void ggml_compute_forward_add_and_trim (const ggml_compute_params* params, const ggml_tensor* src0,
                                        const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(ggml_is_contiguous(src0) && ggml_is_contiguous(src1) && ggml_is_contiguous(dst));
    checkSinglePrecision (src0, src1, dst);
    if (! ggml_is_compute_phase (params))
        return;
    const int64_t ol = dst->ne[0];
    // Bytes to skip at the start of each row so that the ends line up. A source row of 10 floats
    // and a dst row of 6 give (10 - 6) * 4 = 16 bytes.
    const size_t skip0 = size_t (src0->ne[0] - ol) * src0->nb[0];
    const size_t skip1 = size_t (src1->ne[0] - ol) * src1->nb[0];
    forThreadRows (params, src0,
                   [&] (ggml_row_index row)
                   {
                       const auto* a = reinterpret_cast<const float*> (ggml_row_at (src0, row) + skip0);
                       const auto* b = reinterpret_cast<const float*> (ggml_row_at (src1, row) + skip1);
                       ggml_vadd (a, 1, b, 1, ggml_f32_row (dst, row), 1, size_t (ol));
                   });
}

void ggml_compute_forward_add_and_tanh (const ggml_compute_params* params, const ggml_tensor* src0,
                                        const ggml_tensor* src1, ggml_tensor* dst)
{
    checkSinglePrecision (src0, src1, dst);
    if (! ggml_is_compute_phase (params))
        return;
    const int n = int (src0->ne[0]);
    forThreadRows (params, src0,
                   [&] (ggml_row_index row)
                   {
                       float* y = ggml_f32_row (dst, row);
                       ggml_vadd (ggml_f32_row (src0, row), 1, ggml_f32_row (src1, row), 1, y, 1, size_t (n));
                       // The sum already lies in y, so tanh is applied in place; the length is
                       // passed by pointer.
                       ggml_vtanhf (y, y, &n);
                   });
}

// Takes the forward output y in src0, not the sum that went into tanh, because the derivative of
// tanh is 1 - y * y. For y = 0.5 and an incoming gradient of 2 the result is 0.75 * 2 = 1.5.
void ggml_compute_forward_add_and_tanh_back (const ggml_compute_params* params, const ggml_tensor* src0,
                                             const ggml_tensor* src1, ggml_tensor* dst)
{
    checkSinglePrecision (src0, src1, dst);
    if (! ggml_is_compute_phase (params))
        return;
    const int64_t n = src0->ne[0];
    forThreadRows (params, src0,
                   [&] (ggml_row_index row)
                   {
                       const float* y = ggml_f32_row (src0, row);
                       const float* dy = ggml_f32_row (src1, row);
                       float* dx = ggml_f32_row (dst, row);
                       for (int64_t i = 0; i < n; ++i)
                           dx[i] = (1.0f - y[i] * y[i]) * dy[i];
                   });
}

// Updates both running moments in src2 and src3, then writes the new parameter values to dst. The
// moments persist between steps, so running the compute phase twice on one gradient advances them
// twice.
void ggml_compute_forward_special_adam_step (const ggml_compute_params* params, const ggml_tensor* src0,
                                             const ggml_tensor* src1, ggml_tensor* src2, ggml_tensor* src3,
                                             ggml_tensor* dst)
{
    if (! ggml_is_compute_phase (params))
        return;
    GGML_ASSERT(src0->nb[0] == sizeof(float));

    float slots[6];
    // The node's parameters carry float bit patterns, so they are copied as raw bytes; an integer
    // conversion would change them. The order of the six slots must match the code that stores
    // them.
    std::memcpy (slots, dst->op_params, sizeof (slots));
    const float beta1 = slots[0], beta2 = slots[1], beta1h = slots[2], beta2h = slots[3], eps = slots[4];
    const float gradientScale = slots[5];

    // Gradient, moments and node share the parameter's layout.
    for (int64_t i3 = 0; i3 < src0->ne[3]; ++i3)
        for (int64_t i2 = 0; i2 < src0->ne[2]; ++i2)
            for (int64_t i1 = 0; i1 < src0->ne[1]; ++i1)
            {
                // One byte offset, built from src0's strides, serves all five tensors, so a tensor
                // with different strides would be read or written at the wrong place.
                const size_t row = size_t (i1) * src0->nb[1] + size_t (i2) * src0->nb[2] + size_t (i3) * src0->nb[3];
                auto at = [row] (const ggml_tensor* t)
                { return reinterpret_cast<float*> (static_cast<char*> (t->data) + row); };
                const float* x = at (src0);
                const float* gradient = at (src1);
                float* m = at (src2);
                float* v = at (src3);
                float* result = at (dst);
                for (int64_t i0 = 0; i0 < src0->ne[0]; ++i0)
                {
                    // The scale is applied before either moment is updated, so it enters m once
                    // and v squared.
                    const float g = gradient[i0] * gradientScale;
                    m[i0] = beta1 * m[i0] + (1.0f - beta1) * g;
                    v[i0] = beta2 * v[i0] + (1.0f - beta2) * g * g;
                    // Uses the moments just updated above, so this line must stay last. From zero
                    // moments with beta1 = 0.9, beta2 = 0.99 and g = 2, m is 0.2 and v is 0.04;
                    // beta1h = 1 and beta2h = 100 then lower x by 0.2 / (2 + eps), about 0.1. A
                    // positive eps keeps the divisor above zero while v is 0.
                    result[i0] = x[i0] - (beta1h * m[i0]) / (std::sqrt (beta2h * v[i0]) + eps);
                }
            }
}
