// Matrix products: the row-by-row product with broadcasting over the outer dimensions, and the sum of
// outer products that is its gradient. Every row of every operand is addressed through its tensor's
// own strides, so padded rows are read and written correctly.

#include "tensor/ggml-impl.h"

#include <algorithm>
#include <cblas.h>
#include <cstring>
#include <sched.h>

namespace
{
// Forms matrix products in phases that share one wdata buffer. In ggml_compute_forward_mul_mat the
// INIT phase converts the rows of src1 to the type vec_dot expects, and COMPUTE lets each thread
// fill its own part of dst with dot products. When BLAS is chosen, thread 0 does all of the work
// in COMPUTE and the conversion is skipped. ggml_compute_forward_out_prod clears dst in INIT and
// adds to it in COMPUTE, so INIT has to be complete before any thread computes.
const char* rowOf (const ggml_tensor* t, int64_t i1, int64_t i2, int64_t i3)
{
    return static_cast<const char*> (t->data) + i1 * t->nb[1] + i2 * t->nb[2] + i3 * t->nb[3];
}

// The strides are byte counts, so the offset is added to a char pointer and the cast to float
// comes last.
float* rowOf (ggml_tensor* t, int64_t i1, int64_t i2, int64_t i3)
{
    return reinterpret_cast<float*> (static_cast<char*> (t->data) + i1 * t->nb[1] + i2 * t->nb[2] + i3 * t->nb[3]);
}

// Lists the non-F32 types that the outer product decodes through to_float. Any type outside this
// list and F32, half precision included, stops at its assertion.
bool isBlockType (ggml_type type)
{
    return type == GGML_TYPE_Q4_0 || type == GGML_TYPE_Q4_1 || type == GGML_TYPE_Q5_0 || type == GGML_TYPE_Q5_1
           || type == GGML_TYPE_Q8_0;
}
} // namespace

void ggml_compute_forward_mul_mat (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                   ggml_tensor* dst)
{
    const int64_t ne00 = src0->ne[0], ne01 = src0->ne[1], ne02 = src0->ne[2], ne03 = src0->ne[3];
    const int64_t ne10 = src1->ne[0], ne11 = src1->ne[1], ne12 = src1->ne[2], ne13 = src1->ne[3];
    const int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], ne2 = dst->ne[2], ne3 = dst->ne[3];
    const size_t nb00 = src0->nb[0], nb01 = src0->nb[1], nb02 = src0->nb[2], nb03 = src0->nb[3];
    const size_t nb10 = src1->nb[0], nb11 = src1->nb[1];
    const size_t nb0 = dst->nb[0], nb1 = dst->nb[1], nb2 = dst->nb[2], nb3 = dst->nb[3];
    const ggml_type type = src0->type;

    const ggml_type_traits_t traits = ggml_internal_get_type_traits (type);
    const ggml_type vec_dot_type = traits.vec_dot_type;
    const ggml_vec_dot_t vec_dot = traits.vec_dot;

    // Each row of src0 gives one element of a dst row, and each row of src1 gives one dst row.
    // With ne01 = 3 and ne11 = 2, dst has two rows of three elements.
    GGML_ASSERT(ne0 == ne01);
    GGML_ASSERT(ne1 == ne11);
    GGML_ASSERT(ne2 == ne12);
    GGML_ASSERT(ne3 == ne13);
    GGML_ASSERT(nb00 == ggml_type_size(type));
    GGML_ASSERT(nb10 == sizeof(float));
    GGML_ASSERT(nb0 == sizeof(float));
    // Growing strides rule out a transposed or permuted dst, since results are written as runs of
    // adjacent floats.
    GGML_ASSERT(nb0 <= nb1);
    GGML_ASSERT(nb1 <= nb2);
    GGML_ASSERT(nb2 <= nb3);
    // A type without a product (or, on the platform path, without a conversion) has no kernel.
    GGML_ASSERT(vec_dot != NULL);

    // Number of consecutive src1 matrices that share one src0 matrix. With ne12 = 6 and ne02 = 2,
    // r2 is 3, so i12 from 0 to 2 uses matrix 0 and i12 from 3 to 5 uses matrix 1.
    const int64_t r2 = ne12 / ne02, r3 = ne13 / ne03;

    // This branch is tested in every phase, so INIT leaves wdata unused here and the buffer is
    // free to hold a decoded src0 matrix.
    if (ggml_compute_forward_mul_mat_use_blas (src0, src1, dst))
    {
        if (params->ith != 0 || params->type != GGML_TASK_COMPUTE)
            return;
        GGML_ASSERT(type == GGML_TYPE_F32 || traits.to_float != NULL);
        for (int64_t i13 = 0; i13 < ne13; ++i13)
        {
            for (int64_t i12 = 0; i12 < ne12; ++i12)
            {
                const char* x = static_cast<const char*> (src0->data) + (i12 / r2) * nb02 + (i13 / r3) * nb03;
                // BLAS counts the distance between rows in elements, not bytes. A padded row of 14
                // floats with nb01 = 64 gives 16.
                auto ldx = int (nb01 / sizeof (float));
                if (type != GGML_TYPE_F32)
                {
                    // The buffer needs room for ne00 * ne01 floats and is overwritten for each
                    // (i12, i13). The decoded rows are packed without padding, which is why ldx
                    // becomes ne00.
                    auto* converted = static_cast<float*> (params->wdata);
                    for (int64_t i01 = 0; i01 < ne01; ++i01)
                        traits.to_float (x + i01 * nb01, converted + i01 * ne00, int (ne00));
                    x = reinterpret_cast<const char*> (converted);
                    ldx = int (ne00);
                }
                const auto* y = reinterpret_cast<const float*> (rowOf (src1, 0, i12, i13));
                // Computes y times the transpose of x: (ne11 by ne10) times (ne10 by ne01) gives
                // ne11 rows of ne01 elements, the layout of dst. The zero factor before the output
                // means earlier contents of dst do not enter the result.
                cblas_sgemm (CblasRowMajor, CblasNoTrans, CblasTrans, int (ne11), int (ne01), int (ne10), 1.0f, y,
                             int (nb11 / sizeof (float)), reinterpret_cast<const float*> (x), ldx, 0.0f,
                             rowOf (dst, 0, i12, i13), int (nb1 / sizeof (float)));
            }
        }
        return;
    }

    const bool converted = src1->type != vec_dot_type;
    // Bytes in one converted row. Multiplying before dividing keeps block types exact: if 32
    // elements took 36 bytes, a row of 64 would take 64 * 36 / 32 = 72.
    const size_t row_size = size_t (ne10) * ggml_type_size (vec_dot_type) / size_t (ggml_blck_size (vec_dot_type));

    if (params->type == GGML_TASK_INIT)
    {
        if (! converted)
            return;
        const ggml_from_float_t from_float = ggml_internal_get_type_traits (vec_dot_type).from_float;
        // Rows are packed in the order i11, i12, i13, so row number ir1 starts at ir1 * row_size.
        // The compute phase relies on exactly this order to find them.
        auto* out = static_cast<char*> (params->wdata);
        for (int64_t i13 = 0; i13 < ne13; ++i13)
            for (int64_t i12 = 0; i12 < ne12; ++i12)
                for (int64_t i11 = 0; i11 < ne11; ++i11, out += row_size)
                    from_float (reinterpret_cast<const float*> (rowOf (src1, i11, i12, i13)), out, int (ne10));
        return;
    }
    if (params->type == GGML_TASK_FINALIZE)
        return;

    const int64_t nr0 = ne01, nr1 = ne11 * ne12 * ne13;
    // Only the longer of the two dimensions is divided between threads; the other keeps a count of
    // 1, so nth0 * nth1 equals nth.
    const int nth0 = nr0 > nr1 ? params->nth : 1;
    const int nth1 = nr0 > nr1 ? 1 : params->nth;
    // With four threads on the src0 rows, thread 2 gets ith0 = 2 and ith1 = 0. With four on the
    // src1 rows it gets ith0 = 0 and ith1 = 2.
    const int ith0 = params->ith % nth0, ith1 = params->ith / nth0;
    const int64_t dr0 = (nr0 + nth0 - 1) / nth0, dr1 = (nr1 + nth1 - 1) / nth1;
    const int64_t ir010 = dr0 * ith0, ir011 = std::min (ir010 + dr0, nr0);
    const int64_t ir110 = dr1 * ith1, ir111 = std::min (ir110 + dr1, nr1);
    // Rounding the share up can leave the last threads without work. Nine rows over eight threads
    // give shares of two, so thread 5 would start at row 10, past the end.
    if (ir010 >= ir011 || ir110 >= ir111)
    {
        sched_yield();
        return;
    }

    // Working in tiles of 16 by 16 reuses the same few src0 rows for 16 src1 rows before moving
    // on.
    constexpr int64_t block = 16;
    for (int64_t iir1 = ir110; iir1 < ir111; iir1 += block)
    {
        for (int64_t iir0 = ir010; iir0 < ir011; iir0 += block)
        {
            const int64_t end0 = std::min (iir0 + block, ir011);
            for (int64_t ir1 = iir1; ir1 < std::min (iir1 + block, ir111); ++ir1)
            {
                // Splits the flat row number into its three indices. With ne11 = 3 and ne12 = 2,
                // row 10 gives i13 = 1, i12 = 1 and i11 = 1.
                const int64_t i13 = ir1 / (ne12 * ne11);
                const int64_t i12 = (ir1 - i13 * ne12 * ne11) / ne11;
                const int64_t i11 = ir1 - i13 * ne12 * ne11 - i12 * ne11;
                const char* matrix = static_cast<const char*> (src0->data) + (i12 / r2) * nb02 + (i13 / r3) * nb03;
                const char* column =
                    converted ? static_cast<const char*> (params->wdata) + ir1 * row_size : rowOf (src1, i11, i12, i13);

                // Collects the results of one tile row, indexed from iir0, and copies them to dst
                // in one step. end0 - iir0 is at most block, so the array cannot overflow.
                float tmp[block];
                for (int64_t ir0 = iir0; ir0 < end0; ++ir0)
                    vec_dot (int (ne00), &tmp[ir0 - iir0], matrix + ir0 * nb01, column);
                std::memcpy (rowOf (dst, i11, i12, i13) + iir0, tmp, size_t (end0 - iir0) * sizeof (float));
            }
        }
    }
}

// Row i1 of dst is the sum over i01 of row i01 of src0 times the src1 element at (i1, i01).
void ggml_compute_forward_out_prod (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                    ggml_tensor* dst)
{
    const ggml_type type = src0->type;
    const bool singlePrecision = type == GGML_TYPE_F32;
    if (! singlePrecision && ! isBlockType (type))
        GGML_ASSERT(false);

    const int64_t ne00 = src0->ne[0], ne01 = src0->ne[1], ne02 = src0->ne[2], ne03 = src0->ne[3];
    const int64_t ne10 = src1->ne[0], ne12 = src1->ne[2], ne13 = src1->ne[3];
    const int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], ne2 = dst->ne[2], ne3 = dst->ne[3];
    const size_t nb00 = src0->nb[0], nb0 = dst->nb[0];

    // The outer dimensions must match exactly, as nothing is broadcast here.
    GGML_ASSERT(ne02 == ne12);
    GGML_ASSERT(ne03 == ne13);
    GGML_ASSERT(ne2 == ne12);
    GGML_ASSERT(ne3 == ne13);
    if (singlePrecision)
        GGML_ASSERT(nb00 == sizeof(float));
    else
        GGML_ASSERT(nb00 == ggml_type_size(type));
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(ne0 == ne00);
    GGML_ASSERT(ne1 == ne10);

    // The compute phase only adds to dst, so values left from earlier use would end up in the sum
    // without this clearing.
    if (params->type == GGML_TASK_INIT)
    {
        for (int64_t i3 = 0; i3 < ne3; ++i3)
            for (int64_t i2 = 0; i2 < ne2; ++i2)
                for (int64_t i1 = 0; i1 < ne1; ++i1)
                    std::fill_n (rowOf (dst, i1, i2, i3), ne0, 0.0f);
        return;
    }
    if (params->type == GGML_TASK_FINALIZE)
        return;

    const ggml_to_float_t to_float = ggml_internal_get_type_traits (type).to_float;
    // Each thread decodes into its own part of wdata. With ne0 = 100, thread 2 starts at float
    // 232; the 16 spare floats keep neighbouring slices 64 bytes apart.
    float* slice = singlePrecision ? nullptr : static_cast<float*> (params->wdata) + (ne0 + 16) * params->ith;

    const int64_t nr = ne1 * ne2 * ne3;
    // Threads are given whole dst rows, so no two of them add to the same element and no lock is
    // needed.
    const int64_t dr = (nr + params->nth - 1) / params->nth;
    const int64_t ir0 = dr * params->ith, ir1 = std::min (ir0 + dr, nr);

    // Each element receives its products in increasing i01 order, each rounded and added to the
    // single-precision running sum, whatever the thread count.
    for (int64_t ir = ir0; ir < ir1; ++ir)
    {
        const int64_t i3 = ir / (ne2 * ne1);
        const int64_t i2 = (ir - i3 * ne2 * ne1) / ne1;
        const int64_t i1 = ir - i3 * ne2 * ne1 - i2 * ne1;
        float* d = rowOf (dst, i1, i2, i3);
        for (int64_t i01 = 0; i01 < ne01; ++i01)
        {
            // The element is found through all four strides of src1, so src1 need not be
            // contiguous and may be a transposed view.
            const float s = *reinterpret_cast<const float*> (static_cast<const char*> (src1->data) + i1 * src1->nb[0]
                                                             + i01 * src1->nb[1] + i2 * src1->nb[2] + i3 * src1->nb[3]);
            const char* row = rowOf (src0, i01, i2, i3);
            const float* values = reinterpret_cast<const float*> (row);
            if (! singlePrecision)
            {
                // The slice holds one row at a time, so a src0 row is decoded again for each dst
                // row that uses it.
                to_float (row, slice, int (ne0));
                values = slice;
            }
            for (int64_t i0 = 0; i0 < ne0; ++i0)
                d[i0] += values[i0] * s;
        }
    }
}
