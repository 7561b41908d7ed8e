// Reductions (sum, row sums, row means, row maxima's index) and row normalisations (mean and variance,
// root mean square and its gradient, groups of planes). Sums that feed a mean or a variance are held in
// double precision and rounded once.

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"
#include "tensor/ggml-vector.h"

#include <cmath>

namespace
{
// Reduces rows to sums, means or the index of the maximum, and normalises rows or groups of
// planes. The entry points check the operand type first and return early unless
// ggml_is_compute_phase accepts the call. The three row normalisations read their epsilon from dst
// and pass a lambda to forInterleavedRows, which hands each thread its own rows, so they need no
// locking. ggml_compute_forward_group_norm deals out whole groups instead, because its statistics
// span many rows. The plain reductions do not divide their work between threads.
float epsOf (const ggml_tensor* dst)
{
    float eps;
    std::memcpy (&eps, dst->op_params, sizeof (eps));
    return eps;
}

// Calls row (x, y) for every row of every matrix that thread ith of nth handles (rows interleaved).
template <typename Row>
void forInterleavedRows (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* dst, Row row)
{
    // The bounds come from src0, so dst must have the same shape, which the callers assert. Each
    // matrix starts again at row ith: with four threads and six rows, thread 1 takes rows 1 and 5
    // of every matrix.
    for (int64_t i03 = 0; i03 < src0->ne[3]; ++i03)
        for (int64_t i02 = 0; i02 < src0->ne[2]; ++i02)
            for (int64_t i01 = params->ith; i01 < src0->ne[1]; i01 += params->nth)
                row (ggml_f32_row (src0, { i01, i02, i03 }), ggml_f32_row (dst, { i01, i02, i03 }),
                     ggml_row_index { i01, i02, i03 });
}

// Adds up each row in double precision, then the row sums, and rounds to float only when storing.
// An empty tensor gives 0.
void sumF32 (const ggml_tensor* src0, ggml_tensor* dst)
{
    double total = 0.0;
    for (int64_t i03 = 0; i03 < src0->ne[3]; ++i03)
        for (int64_t i02 = 0; i02 < src0->ne[2]; ++i02)
            for (int64_t i01 = 0; i01 < src0->ne[1]; ++i01)
            {
                const float* x = ggml_f32_row (src0, { i01, i02, i03 });
                double rowSum = 0.0;
                for (int64_t i = 0; i < src0->ne[0]; ++i)
                    rowSum += double (x[i]);
                total += rowSum;
            }
    *static_cast<float*> (dst->data) = float (total);
}

// Accumulates in single precision and stores a half, whose largest finite value is 65504, so a
// total of 70000 is stored as infinity.
void sumF16 (const ggml_tensor* src0, ggml_tensor* dst)
{
    float total = 0.0f;
    for (int64_t i03 = 0; i03 < src0->ne[3]; ++i03)
        for (int64_t i02 = 0; i02 < src0->ne[2]; ++i02)
            for (int64_t i01 = 0; i01 < src0->ne[1]; ++i01)
            {
                const auto* x = reinterpret_cast<const ggml_fp16_t*> (ggml_row_at (src0, { i01, i02, i03 }));
                float rowSum = 0.0f;
                for (int64_t i = 0; i < src0->ne[0]; ++i)
                    rowSum += GGML_FP16_TO_FP32 (x[i]);
                total += rowSum;
            }
    *static_cast<ggml_fp16_t*> (dst->data) = GGML_FP32_TO_FP16 (total);
}

// Address of the first element of a dst row, which is where the row reductions put their single
// result.
float* dstElement (const ggml_tensor* dst, int64_t i1, int64_t i2, int64_t i3)
{
    return ggml_f32_row (dst, { i1, i2, i3 });
}
} // namespace

void ggml_compute_forward_sum (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32 && src0->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
    if (! ggml_is_compute_phase (params))
        return;
    // The result is stored in the element type of the source, so dst must have that type as well.
    if (src0->type == GGML_TYPE_F32)
        sumF32 (src0, dst);
    else
        sumF16 (src0, dst);
}

void ggml_compute_forward_sum_rows (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    // This operation must be scheduled on a single thread. The check precedes the phase test, so
    // it applies in every phase.
    GGML_ASSERT(params->ith == 0);
    if (! ggml_is_compute_phase (params))
        return;
    const int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], ne2 = dst->ne[2], ne3 = dst->ne[3];
    const int64_t ne01 = src0->ne[1], ne02 = src0->ne[2], ne03 = src0->ne[3];
    GGML_ASSERT(src0->nb[0] == sizeof(float));
    GGML_ASSERT(dst->nb[0] == sizeof(float));
    // dst keeps the outer shape of src0 and shrinks each row to one element: a 5 by 3 matrix gives
    // three rows of one value.
    GGML_ASSERT(ne0 == 1);
    GGML_ASSERT(ne1 == ne01);
    GGML_ASSERT(ne2 == ne02);
    GGML_ASSERT(ne3 == ne03);

    for (int64_t i03 = 0; i03 < ne03; ++i03)
        for (int64_t i02 = 0; i02 < ne02; ++i02)
            for (int64_t i01 = 0; i01 < ne01; ++i01)
            {
                float rowSum = 0.0f;
                ggml_sve (ggml_f32_row (src0, { i01, i02, i03 }), 1, &rowSum, size_t (src0->ne[0]));
                *dstElement (dst, i01, i02, i03) = rowSum;
            }
}

void ggml_compute_forward_mean (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    if (! ggml_is_compute_phase (params))
        return;
    // The row length is the same for all rows, so the divisor is worked out once.
    const float count = float (src0->ne[0]);
    for (int64_t i03 = 0; i03 < src0->ne[3]; ++i03)
        for (int64_t i02 = 0; i02 < src0->ne[2]; ++i02)
            for (int64_t i01 = 0; i01 < src0->ne[1]; ++i01)
            {
                float* to = dstElement (dst, i01, i02, i03);
                // The sum goes straight into the dst element and is divided there, so the element
                // holds the undivided sum for a moment.
                ggml_sve (ggml_f32_row (src0, { i01, i02, i03 }), 1, to, size_t (src0->ne[0]));
                *to /= count;
            }
}

// Visits the rows of the first matrix, with the outer indices held at 0, and writes one 32-bit
// index per row.
void ggml_compute_forward_argmax (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    if (! ggml_is_compute_phase (params))
        return;
    for (int64_t i01 = 0; i01 < src0->ne[1]; ++i01)
    {
        const float* x = ggml_f32_row (src0, { i01, 0, 0 });
        // Starting from minus infinity lets any ordinary value replace it. An empty row leaves the
        // index at 0.
        float max = -INFINITY;
        int32_t idx = 0;
        for (int64_t i = 0; i < src0->ne[0]; ++i)
        {
            max = max > x[i] ? max : x[i];
            // Equality also holds for a repeated maximum, so the last one wins: {3, 7, 7} gives 2.
            if (max == x[i])
                idx = int32_t (i);
        }
        // The results lie along the first dimension of dst, one nb[0] apart, and are copied as
        // integer bits.
        std::memcpy (static_cast<char*> (dst->data) + i01 * int64_t (dst->nb[0]), &idx, sizeof (idx));
    }
}

// Shifts each row to mean 0 and scales it to variance close to 1. {1, 3} has mean 2 and variance
// 1, so it becomes about {-1, 1}.
void ggml_compute_forward_norm (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    if (! ggml_is_compute_phase (params))
        return;
    GGML_ASSERT(src0->nb[0] == sizeof(float));

    const float eps = epsOf (dst);
    const int64_t ne00 = src0->ne[0];
    forInterleavedRows (params, src0, dst,
                        [&] (const float* x, float* y, ggml_row_index)
                        {
                            double sum = 0.0;
                            for (int64_t i = 0; i < ne00; ++i)
                                sum += double (x[i]);
                            const float mean = float (sum / double (ne00));
                            double sum2 = 0.0;
                            for (int64_t i = 0; i < ne00; ++i)
                            {
                                // x[i] is read before y[i] is written, so the pass also works when
                                // both rows are the same memory.
                                const float v = x[i] - mean;
                                y[i] = v;
                                // The square is formed in single precision; only the running sum
                                // is double.
                                sum2 += double (v * v);
                            }
                            const float variance = float (sum2 / double (ne00));
                            // The epsilon keeps the scale finite for a constant row, whose
                            // variance is 0. Its deviations are 0, so the result is 0 as long as
                            // eps is positive.
                            const float scale = 1.0f / sqrtf (variance + eps);
                            ggml_vsmul (y, 1, &scale, y, 1, size_t (ne00));
                        });
}

// Divides each row by its root mean square without removing the mean. {3, 4} has mean square 12.5,
// so it becomes about {0.849, 1.131}.
void ggml_compute_forward_rms_norm (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    if (! ggml_is_compute_phase (params))
        return;
    GGML_ASSERT(src0->nb[0] == sizeof(float));

    const float eps = epsOf (dst);
    const int64_t ne00 = src0->ne[0];
    forInterleavedRows (params, src0, dst,
                        [&] (const float* x, float* y, ggml_row_index)
                        {
                            double sum = 0.0;
                            for (int64_t i = 0; i < ne00; ++i)
                                sum += double (x[i] * x[i]);
                            const float mean = float (sum / double (ne00));
                            // memmove allows x and y to be the same row. The sum above is already
                            // complete, so overwriting the source is harmless from here on.
                            std::memmove (y, x, size_t (ne00) * sizeof (float));
                            const float scale = 1.0f / sqrtf (mean + eps);
                            ggml_vsmul (y, 1, &scale, y, 1, size_t (ne00));
                        });
}

// Gradient of the RMS normalisation: (dz - x * sum(x * dz) / (sum(x * x) + n * eps)) / rms. With x
// = {1, 1}, dz = {1, 0} and a negligible epsilon, the factor is -0.5 and the result is {0.5,
// -0.5}.
void ggml_compute_forward_rms_norm_back (const ggml_compute_params* params, const ggml_tensor* src0,
                                         const ggml_tensor* src1, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    GGML_ASSERT(ggml_are_same_shape(src0, dst) && ggml_are_same_shape(src0, src1));
    if (! ggml_is_compute_phase (params))
        return;
    GGML_ASSERT(src0->nb[0] == sizeof(float));

    const float eps = epsOf (dst);
    const int64_t ne00 = src0->ne[0];
    const float n = float (ne00);
    const float epsTimesN = eps * n;
    forInterleavedRows (params, src0, dst,
                        [&] (const float* x, float* dx, ggml_row_index row)
                        {
                            // src1 holds the incoming gradient, and its row is looked up with the
                            // same index as x and dx.
                            const float* dz = ggml_f32_row (src1, row);
                            double sumXX = 0.0, sumXDz = 0.0;
                            for (int64_t i = 0; i < ne00; ++i)
                            {
                                sumXX += double (x[i] * x[i]);
                                sumXDz += double (x[i] * dz[i]);
                            }
                            const float s = float (sumXX);
                            const float rrms = 1.0f / sqrtf (s / n + eps);
                            // This is n times the value under the root above, so the epsilon
                            // enters both terms consistently.
                            const float denominator = s + epsTimesN;
                            const float factor = -float (sumXDz) / denominator;
                            // dx is overwritten with x before dz is added, so dst may share
                            // storage with src0 but not with src1.
                            std::memmove (dx, x, size_t (ne00) * sizeof (float));
                            ggml_vsmul (dx, 1, &factor, dx, 1, size_t (ne00));
                            ggml_vadd (dx, 1, dz, 1, dx, 1, size_t (ne00));
                            // The reciprocal root applies to both terms, so it comes after the
                            // addition.
                            ggml_vsmul (dx, 1, &rrms, dx, 1, size_t (ne00));
                        });
}

// Normalises groups of neighbouring planes to mean 0 and variance close to 1, with separate
// statistics for each group and each i03.
void ggml_compute_forward_group_norm (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    GGML_ASSERT(ggml_are_same_shape(src0, dst));
    const int n_groups = dst->op_params[0];
    // A count below one would divide by zero when the planes are grouped.
    GGML_ASSERT(n_groups > 0);
    if (! ggml_is_compute_phase (params))
        return;
    GGML_ASSERT(src0->nb[0] == sizeof(float));

    // The epsilon is fixed here; unlike the row normalisations, nothing is read for it from
    // op_params.
    const float eps = 1e-6f;
    const int64_t ne00 = src0->ne[0], ne01 = src0->ne[1], ne02 = src0->ne[2];
    // Rounded up so that the groups cover all planes. Ten planes in four groups give three per
    // group: 0 to 2, 3 to 5, 6 to 8, and plane 9 alone.
    const int64_t perGroup = (ne02 + n_groups - 1) / n_groups;
    for (int64_t g = params->ith; g < n_groups; g += params->nth)
    {
        const int64_t start = g * perGroup;
        const int64_t end = start + perGroup < ne02 ? start + perGroup : ne02;
        // Rounding up can leave late groups empty. Five planes in four groups give two per group,
        // so group 3 would run from 6 to 5 and its count would be negative.
        if (start >= end)
            continue;
        // Uses the real number of planes, so a short last group is still averaged correctly.
        const double count = double (ne00 * ne01 * (end - start));
        for (int64_t i03 = 0; i03 < src0->ne[3]; ++i03)
        {
            double sum = 0.0;
            // The mean depends on every element of the group, so this pass has to finish before
            // any deviation is taken.
            for (int64_t i02 = start; i02 < end; ++i02)
                for (int64_t i01 = 0; i01 < ne01; ++i01)
                {
                    const float* x = ggml_f32_row (src0, { i01, i02, i03 });
                    for (int64_t i00 = 0; i00 < ne00; ++i00)
                        sum += double (x[i00]);
                }
            const float mean = float (sum / count);
            double sum2 = 0.0;
            for (int64_t i02 = start; i02 < end; ++i02)
                for (int64_t i01 = 0; i01 < ne01; ++i01)
                {
                    const float* x = ggml_f32_row (src0, { i01, i02, i03 });
                    float* y = ggml_f32_row (dst, { i01, i02, i03 });
                    for (int64_t i00 = 0; i00 < ne00; ++i00)
                    {
                        // Stores the deviations in dst while adding up their squares, so the last
                        // pass only has to scale what is already there.
                        const float v = x[i00] - mean;
                        y[i00] = v;
                        sum2 += double (v * v);
                    }
                }
            const float variance = float (sum2 / count);
            const float scale = 1.0f / sqrtf (variance + eps);
            // Scaling needs its own pass because the variance is known only after the last plane
            // of the group has been read.
            for (int64_t i02 = start; i02 < end; ++i02)
                for (int64_t i01 = 0; i01 < ne01; ++i01)
                {
                    float* y = ggml_f32_row (dst, { i01, i02, i03 });
                    ggml_vsmul (y, 1, &scale, y, 1, size_t (ne00));
                }
        }
    }
}
