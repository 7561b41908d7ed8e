// Scaling by a one-element tensor, writing over a strided region, gathering rows by index and
// scattering them back, diagonal matrices and masks, and the row soft-max with its gradient.

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"
#include "tensor/ggml-vector.h"

#include <cmath>

namespace
{
// Offsets count bytes, not elements, so callers multiply by nb strides and cast the result to the
// element type they expect. The offset must stay inside the tensor's data.
char* byteAt (const ggml_tensor* t, size_t offset)
{
    return static_cast<char*> (t->data) + offset;
}

const int32_t* indicesOf (const ggml_tensor* src1)
{
    return static_cast<const int32_t*> (src1->data);
}

// Every index must name a row that exists, before anything is read or written through it.
bool indicesBelow (const ggml_tensor* src1, int64_t rows)
{
    // Indices are read as consecutive 32-bit integers, without using src1's strides. With rows =
    // 4, an index of 3 passes while 4 or -1 fails; an empty index tensor passes.
    const int64_t n = ggml_nelements (src1);
    for (int64_t i = 0; i < n; ++i)
        if (indicesOf (src1)[i] < 0 || indicesOf (src1)[i] >= rows)
            return false;
    return true;
}

void requireContiguousF32Pair (const ggml_tensor* src0, const ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    // Callers find row r at r * nb[1] whatever its higher dimensions, which holds only for
    // contiguous data. In shape {4, 3, 2}, row 4 is i1 = 1, i2 = 1, and 4 * nb[1] reaches it
    // because nb[2] equals 3 * nb[1].
    GGML_ASSERT(ggml_is_contiguous(src0));
    GGML_ASSERT(ggml_is_contiguous(dst));
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
}
} // namespace

// Each row of the thread's share is first brought into dst if it is not there yet, then multiplied
// in place by the single value of src1.
void ggml_compute_forward_scale (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                 ggml_tensor* dst)
{
    requireContiguousF32Pair (src0, dst);
    GGML_ASSERT(ggml_is_scalar(src1));
    if (! ggml_is_compute_phase (params))
        return;

    const float* s = static_cast<const float*> (src1->data);
    const size_t nc = size_t (src0->ne[0]);
    const auto range = ggml_split_rows (int (ggml_nrows (src0)), params->ith, params->nth);
    for (int r = range.ir0; r < range.ir1; ++r)
    {
        float* to = reinterpret_cast<float*> (byteAt (dst, size_t (r) * dst->nb[1]));
        // When both tensors share their data the row is already in place, and a memcpy onto itself
        // would be undefined behaviour.
        if (dst->data != src0->data)
            std::memcpy (to, byteAt (src0, size_t (r) * src0->nb[1]), nc * sizeof (float));
        ggml_vsmul (to, 1, s, to, 1, nc);
    }
}

// The loop writes only the region covered by src1, so the elements around it must already hold
// src0's values when the compute phase begins.
void ggml_compute_forward_set (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                               ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(ggml_is_contiguous(dst) && ggml_is_contiguous(src0));

    // The region has byte strides of its own, stored in the node's parameters in the order nb1,
    // nb2, nb3, offset, in-place flag. They may differ from dst->nb.
    const size_t nb1 = size_t (dst->op_params[0]);
    const size_t nb2 = size_t (dst->op_params[1]);
    const size_t nb3 = size_t (dst->op_params[2]);
    const size_t offset = size_t (dst->op_params[3]);
    const bool inplace = dst->op_params[4] != 0;
    if (ggml_init_copy (params, src0, dst, ! inplace) || ! ggml_is_compute_phase (params))
        return;

    const int64_t ne10 = src1->ne[0], ne11 = src1->ne[1], ne12 = src1->ne[2], ne13 = src1->ne[3];
    const size_t nb0 = ggml_element_size (src0), nb10 = src1->nb[0];
    // These are the last indices of each dimension, held at 0 for an empty one so that the check
    // below never subtracts a stride.
    const int64_t im0 = ne10 == 0 ? 0 : ne10 - 1, im1 = ne11 == 0 ? 0 : ne11 - 1;
    const int64_t im2 = ne12 == 0 ? 0 : ne12 - 1, im3 = ne13 == 0 ? 0 : ne13 - 1;
    // The last element of the region must start inside dst. With offset 8, three floats per row,
    // two rows and nb1 = 32, it starts at byte 8 + 2*4 + 1*32 = 48.
    GGML_ASSERT(offset + im0*nb0 + im1*nb1 + im2*nb2 + im3*nb3 < ggml_nbytes(dst));
    GGML_ASSERT(nb10 == sizeof(float));

    const auto range = ggml_split_rows (int (ne11 * ne12 * ne13), params->ith, params->nth);
    for (int r = range.ir0; r < range.ir1; ++r)
    {
        const ggml_row_index row = ggml_row_indices (src1, r);
        // Uses the region's strides, not dst's: offset 16, nb1 = 64 and nb2 = 256 put row i1 = 2,
        // i2 = 1 at 16 + 256 + 128 = 400.
        const size_t at = offset + size_t (row.i3) * nb3 + size_t (row.i2) * nb2 + size_t (row.i1) * nb1;
        std::memcpy (byteAt (dst, at), ggml_row_at (src1, row), size_t (ne10) * sizeof (float));
    }
}

// Row i of dst receives the src0 row named by index i, converted to float. Indices {2, 0, 2} fill
// dst rows 0, 1 and 2 from source rows 2, 0 and 2, so repeats are allowed.
void ggml_compute_forward_get_rows (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                    ggml_tensor* dst)
{
    switch (src0->type)
    {
        case GGML_TYPE_F32:
        case GGML_TYPE_F16:
        case GGML_TYPE_Q4_0:
        case GGML_TYPE_Q4_1:
        case GGML_TYPE_Q5_0:
        case GGML_TYPE_Q5_1:
        case GGML_TYPE_Q8_0: break;
        // Q8_1 has no conversion to floats.
        default: GGML_ASSERT(false);
    }
    if (! ggml_is_compute_phase (params))
        return;
    const int64_t ne01 = src0->ne[1];
    // A negative index would turn into a huge offset when cast to size_t, so the whole list is
    // checked before the first copy.
    GGML_ASSERT(indicesBelow(src1, ne01));

    const int nc = int (src0->ne[0]);
    const auto toFloat = ggml_internal_get_type_traits (src0->type).to_float;
    const int64_t n = ggml_nelements (src1);
    for (int64_t i = 0; i < n; ++i)
    {
        const char* from = byteAt (src0, size_t (indicesOf (src1)[i]) * src0->nb[1]);
        auto* to = reinterpret_cast<float*> (byteAt (dst, size_t (i) * dst->nb[1]));
        // Floats are copied and half floats converted one by one; only the quantized types go
        // through toFloat, which takes a whole row.
        if (src0->type == GGML_TYPE_F32)
            std::memcpy (to, from, size_t (nc) * sizeof (float));
        else if (src0->type == GGML_TYPE_F16)
            for (int k = 0; k < nc; ++k)
                to[k] = GGML_FP16_TO_FP32 (reinterpret_cast<const ggml_fp16_t*> (from)[k]);
        else
            toFloat (from, to, nc);
    }
}

// The reverse of get_rows: row i of src0 is added to the dst row named by index i. With indices
// {2, 0, 2}, dst row 2 ends as the sum of source rows 0 and 2, and row 1 stays zero.
void ggml_compute_forward_get_rows_back (const ggml_compute_params* params, const ggml_tensor* src0,
                                         const ggml_tensor* src1, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32 && src0->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
    // Repeated indices add into the same dst row, so the additions must not be divided among
    // threads.
    GGML_ASSERT(params->ith == 0);
    GGML_ASSERT(ggml_is_contiguous(dst));
    if (params->type == GGML_TASK_INIT)
    {
        // The compute phase only accumulates, so without this clearing the old contents of dst
        // would become part of the sums.
        std::memset (dst->data, 0, ggml_nbytes (dst));
        return;
    }
    if (! ggml_is_compute_phase (params))
        return;

    const int64_t nc = src0->ne[0];
    GGML_ASSERT(dst->ne[0] == nc);
    if (src0->type == GGML_TYPE_F32)
        GGML_ASSERT(src0->nb[0] == sizeof(float));
    else
        GGML_ASSERT(src0->nb[0] == sizeof(ggml_fp16_t));
    const int64_t ne1 = dst->ne[1];
    GGML_ASSERT(indicesBelow(src1, ne1));

    const int64_t n = ggml_nelements (src1);
    for (int64_t i = 0; i < n; ++i)
    {
        auto* to = reinterpret_cast<float*> (byteAt (dst, size_t (indicesOf (src1)[i]) * dst->nb[1]));
        const char* from = byteAt (src0, size_t (i) * src0->nb[1]);
        if (src0->type == GGML_TYPE_F32)
            ggml_vadd (to, 1, reinterpret_cast<const float*> (from), 1, to, 1, size_t (nc));
        else
            for (int64_t k = 0; k < nc; ++k)
                to[k] += GGML_FP16_TO_FP32 (reinterpret_cast<const ggml_fp16_t*> (from)[k]);
    }
}

// Expands each vector of src0 into a square matrix: shape {3, 1, 2} gives {3, 3, 2}, with the
// vector on the diagonal.
void ggml_compute_forward_diag (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    GGML_ASSERT(params->ith == 0);
    if (! ggml_is_compute_phase (params))
        return;
    const int64_t ne00 = src0->ne[0], ne01 = src0->ne[1], ne02 = src0->ne[2], ne03 = src0->ne[3];
    const int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], ne2 = dst->ne[2], ne3 = dst->ne[3];
    const size_t nb00 = src0->nb[0], nb0 = dst->nb[0];
    GGML_ASSERT(ne00 == ne0);
    GGML_ASSERT(ne00 == ne1);
    GGML_ASSERT(ne01 == 1);
    GGML_ASSERT(ne02 == ne2);
    GGML_ASSERT(ne03 == ne3);
    GGML_ASSERT(nb00 == sizeof(float));
    GGML_ASSERT(nb0 == sizeof(float));

    for (int64_t i3 = 0; i3 < ne3; ++i3)
        for (int64_t i2 = 0; i2 < ne2; ++i2)
        {
            const float* d = ggml_f32_row (src0, { 0, i2, i3 });
            for (int64_t i1 = 0; i1 < ne1; ++i1)
            {
                float* row = ggml_f32_row (dst, { i1, i2, i3 });
                // Every cell of the row is written, zeros included, so dst needs no clearing
                // beforehand.
                for (int64_t i0 = 0; i0 < ne0; ++i0)
                    row[i0] = i0 == i1 ? d[i1] : 0.0f;
            }
        }
}

void ggml_compute_forward_diag_mask_inf (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    // Cells set to minus infinity get a weight of exactly 0 if the result is passed to
    // ggml_compute_forward_soft_max.
    ggml_compute_forward_diag_mask_f32 (params, src0, dst, -INFINITY);
}

void ggml_compute_forward_diag_mask_zero (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    ggml_compute_forward_diag_mask_f32 (params, src0, dst, 0.0f);
}

// Subtracting the row maximum keeps every exponent at or below 0, so the exponentials cannot
// overflow. Two passes follow: one writes the exponentials and sums them, the other divides by the
// sum. Each input is read before its output is written, so src0 and dst may share data.
void ggml_compute_forward_soft_max (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    requireContiguousF32Pair (src0, dst);
    if (! ggml_is_compute_phase (params))
        return;

    const int64_t nc = src0->ne[0];
    const auto range = ggml_split_rows (int (ggml_nrows (src0)), params->ith, params->nth);
    for (int r = range.ir0; r < range.ir1; ++r)
    {
        const auto* sp = reinterpret_cast<const float*> (byteAt (src0, size_t (r) * src0->nb[1]));
        auto* dp = reinterpret_cast<float*> (byteAt (dst, size_t (r) * dst->nb[1]));
        float max = -INFINITY;
        ggml_maxv (sp, 1, &max, size_t (nc));
        double sum = 0.0;
        for (int64_t i = 0; i < nc; ++i)
        {
            if (sp[i] == -INFINITY)
            {
                dp[i] = 0.0f;
                continue;
            }
            // The 16 bits of the half-float difference are the table index, so both the input and
            // the exponential have half precision. The largest element gives a difference of 0 and
            // so contributes 1.
            const float e = GGML_FP16_TO_FP32 (ggml_table_exp_f16[GGML_FP32_TO_FP16 (sp[i] - max)]);
            sum += double (e);
            dp[i] = e;
        }
        const float scale = float (1.0 / sum);
        ggml_vsmul (dp, 1, &scale, dp, 1, size_t (nc));
    }
}

// Computes dx = y * (dy - dot(y, dy)), with dy in src0 and the soft-max output y in src1, without
// building the full Jacobian. For y = {0.25, 0.75} and dy = {1, 0} the dot product is 0.25 and dx
// is {0.1875, -0.1875}.
void ggml_compute_forward_soft_max_back (const ggml_compute_params* params, const ggml_tensor* src0,
                                         const ggml_tensor* src1, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    GGML_ASSERT(ggml_is_contiguous(src0));
    GGML_ASSERT(ggml_is_contiguous(src1));
    GGML_ASSERT(ggml_is_contiguous(dst));
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    GGML_ASSERT(ggml_are_same_shape(src1, dst));
    if (! ggml_is_compute_phase (params))
        return;

    const int nc = int (src0->ne[0]);
    const auto range = ggml_split_rows (int (ggml_nrows (src0)), params->ith, params->nth);
    for (int r = range.ir0; r < range.ir1; ++r)
    {
        const auto* dy = reinterpret_cast<const float*> (byteAt (src0, size_t (r) * src0->nb[1]));
        const auto* y = reinterpret_cast<const float*> (byteAt (src1, size_t (r) * src1->nb[1]));
        auto* dx = reinterpret_cast<float*> (byteAt (dst, size_t (r) * dst->nb[1]));
        float dot = 0.0f;
        ggml_vec_dot_f32 (nc, &dot, y, dy);
        // The dot product is already taken, so dx may overwrite dy here, and memmove allows the
        // two to be the same row. y is still needed below and must stay intact.
        std::memmove (dx, dy, size_t (nc) * sizeof (float));
        for (int i = 0; i < nc; ++i)
            dx[i] -= dot;
        for (int i = 0; i < nc; ++i)
            dx[i] *= y[i];
    }
}
