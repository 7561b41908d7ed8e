/*
 * Checks the sum, row sum, mean, argmax and normalisation kernels in two ways: against references
 * recomputed from the input, mostly in double, and against small worked cases whose results are
 * known exactly. The graph builders create the operations and compute runs them, with the
 * normalisations repeated over several thread counts. Results are then read back in row order, so
 * row r starts at r * ne0. Failure cases bypass the graph and call a kernel directly to compare
 * the text of the assertion that stops it.
 */
#include "GgmlTestSupport.h"

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace ggml_test;

namespace
{
const float inf = std::numeric_limits<float>::infinity();
const int threadCounts[] = { 1, 2, 3, 4 };
// Both lengths leave one element over after blocks of four (4 + 1 and 32 + 1), so a kernel that
// works in blocks must also handle the tail.
const int64_t rowLengths[] = { 5, 33 };

class ReductionKernelTest : public GraphTest
{
protected:
    // Every fourth element has its first term negated, so sums partly cancel and the mean differs
    // from the root mean square.
    static std::vector<float> varied (size_t n)
    {
        std::vector<float> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back ((0.5f + 0.311f * float (i % 17)) * (i % 4 == 1 ? -1.0f : 1.0f) + float (i % 5));
        return v;
    }

    // A direct kernel call acts as thread ith of nth, by default the only thread, and gets no work
    // buffer.
    static ggml_compute_params computeParams (int ith = 0, int nth = 1)
    {
        return { GGML_TASK_COMPUTE, ith, nth, 0, nullptr };
    }

    // Per row of a row-order vector: mean and variance in double.
    static void rowStats (const float* x, int64_t n, double& mean, double& variance)
    {
        // Two passes are needed because the deviations use the finished mean. The variance divides
        // by n, not n - 1, as the normalisations do; n must be above 0.
        double sum = 0.0;
        for (int64_t i = 0; i < n; ++i)
            sum += x[i];
        mean = sum / double (n);
        double sum2 = 0.0;
        for (int64_t i = 0; i < n; ++i)
            sum2 += (x[i] - mean) * (x[i] - mean);
        variance = sum2 / double (n);
    }
};
} // namespace

TEST_F (ReductionKernelTest, SumsAndMeansMatchDoubleReferences)
{
    for (int64_t ne0 : rowLengths)
    {
        ggml_tensor* x = setRowOrder (f32 (ne0, 3, 2, 2), varied (size_t (ne0 * 12)));
        const auto values = rowOrder (x);
        double total = 0.0;
        for (float v : values)
            total += v;

        ggml_tensor* sum = ggml_sum (ctx, x);
        ggml_tensor* rows = ggml_sum_rows (ctx, x);
        ggml_tensor* mean = ggml_mean (ctx, x);
        compute (sum, 1);
        compute (rows, 1);
        compute (mean, 1);
        // Exact equality requires the kernel to accumulate in double and round once at the end; a
        // float running total could differ in the last bits.
        EXPECT_EQ (ggml_get_f32_1d (sum, 0), float (total));
        for (int r = 0; r < 12; ++r)
        {
            double rowSum = 0.0;
            for (int64_t i = 0; i < ne0; ++i)
                rowSum += values[size_t (r * ne0 + i)];
            // Splits the flat row number into indices, with i1 running fastest: row 10 becomes i1
            // = 1, i2 = 1, i3 = 1, since 1 + 3 * 1 + 6 * 1 = 10.
            const int i1 = r % 3, i2 = (r / 3) % 2, i3 = r / 6;
            // The bound grows with the row length because the rounding error of a sum does; the
            // mean divides it out again.
            EXPECT_NEAR (ggml_get_f32_nd (rows, 0, i1, i2, i3), rowSum, 1e-5 * ne0);
            EXPECT_NEAR (ggml_get_f32_nd (mean, 0, i1, i2, i3), rowSum / double (ne0), 1e-5);
        }
    }
}

TEST_F (ReductionKernelTest, HalfSumAddsWidenedValuesInSinglePrecision)
{
    for (int64_t ne0 : rowLengths)
    {
        ggml_tensor* h = setRowOrder (ggml_new_tensor_3d (ctx, GGML_TYPE_F16, ne0, 3, 2), varied (size_t (ne0 * 6)));
        ggml_tensor* sum = ggml_sum (ctx, h);
        compute (sum, 1);
        // Float addition depends on order, so the reference must add as the kernel does: a
        // subtotal for each row, then the subtotals. The results are compared as 16-bit patterns,
        // with no tolerance.
        float total = 0.0f;
        for (int r = 0; r < 6; ++r)
        {
            float row = 0.0f;
            for (int64_t i = 0; i < ne0; ++i)
                row += ggml_get_f32_nd (h, int (i), r % 3, r / 3, 0);
            total += row;
        }
        EXPECT_EQ (*static_cast<ggml_fp16_t*> (sum->data), ggml_compute_fp32_to_fp16 (total));
    }
}

TEST_F (ReductionKernelTest, WorkedValuesOfTheReductions)
{
    // 16777216 is 2^24, where neighbouring floats are 2 apart. Adding 1 in single precision would
    // round back each time and lose both ones; a double total keeps them.
    ggml_tensor* big = setRowOrder (f32 (3), { 16777216.0f, 1.0f, 1.0f });
    ggml_tensor* sum = ggml_sum (ctx, big);
    compute (sum, 1);
    EXPECT_EQ (ggml_get_f32_1d (sum, 0), 16777218.0f);

    // Eight values of 16384 add up to 131072, above the largest finite half value of 65504, so the
    // stored result is positive infinity, 0x7c00.
    ggml_tensor* halves = setRowOrder (ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 4, 2), { 16384.0f });
    ggml_tensor* halfSum = ggml_sum (ctx, halves);
    compute (halfSum, 1);
    EXPECT_EQ (halfSum->type, GGML_TYPE_F16);
    EXPECT_EQ (*static_cast<ggml_fp16_t*> (halfSum->data), 0x7c00);

    ggml_tensor* ones = setRowOrder (f32 (4), { 1.0f });
    ggml_tensor* mean = ggml_mean (ctx, ones);
    compute (mean, 1);
    EXPECT_EQ (ggml_get_f32_1d (mean, 0), 1.0f);

    // Ties go to the last index: the two 3s give 2, and a row of nothing but -inf gives 3. The
    // last row has its maximum in front and gives 0.
    ggml_tensor* rows =
        setRowOrder (f32 (4, 3), { 1.0f, 3.0f, 3.0f, 2.0f, -inf, -inf, -inf, -inf, 5.0f, 0.0f, 0.0f, 0.0f });
    ggml_tensor* best =
        ggml_argmax (ctx, ggml_view_4d (ctx, rows, 4, 3, 1, 1, rows->nb[1], rows->nb[2], rows->nb[3], 0));
    compute (best, 1);
    const auto* idx = static_cast<const int32_t*> (best->data);
    EXPECT_EQ (idx[0], 2);
    EXPECT_EQ (idx[1], 3);
    EXPECT_EQ (idx[2], 0);
    ggml_tensor* pair = setRowOrder (f32 (2), { -inf, -inf });
    ggml_tensor* pairBest = ggml_argmax (ctx, pair);
    compute (pairBest, 1);
    EXPECT_EQ (*static_cast<const int32_t*> (pairBest->data), 1);

    auto params = computeParams();
    ggml_tensor* x = f32 (4, 3);
    // Each destination breaks one rule only: first the width, then the row count. The third call
    // has a correct shape but runs as thread 1, and row sums are accepted on thread 0 alone.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_sum_rows (&params, x, f32 (2, 3)); }), "ne0 == 1");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_sum_rows (&params, x, f32 (1, 2)); }), "ne1 == ne01");
    auto second = computeParams (1, 2);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_sum_rows (&second, x, f32 (1, 3)); }), "params->ith == 0");
    ggml_tensor* i32 = ggml_new_tensor_1d (ctx, GGML_TYPE_I32, 4);
    // These kernels share one signature, so they fit in a single list. Integer input matches no
    // supported type and ends in the assertion on false.
    for (auto kernel : { ggml_compute_forward_sum, ggml_compute_forward_sum_rows, ggml_compute_forward_mean,
                         ggml_compute_forward_argmax, ggml_compute_forward_norm, ggml_compute_forward_rms_norm,
                         ggml_compute_forward_group_norm })
        EXPECT_EQ (failedCondition ([&] { kernel (&params, i32, i32); }), "false");
}

TEST_F (ReductionKernelTest, NormalisationsMatchDoubleReferences)
{
    for (int64_t ne0 : rowLengths)
        for (int threads : threadCounts)
        {
            SCOPED_TRACE ("ne0 " + std::to_string (ne0) + " threads " + std::to_string (threads));
            ggml_tensor* x = setRowOrder (f32 (ne0, 5, 2), varied (size_t (ne0 * 10)));
            ggml_tensor* dz = setRowOrder (f32 (ne0, 5, 2), varied (size_t (ne0 * 10) + 3));
            const float eps = 1e-5f;
            ggml_tensor* norm = ggml_norm (ctx, x, eps);
            ggml_tensor* rms = ggml_rms_norm (ctx, x, eps);
            ggml_tensor* back = ggml_rms_norm_back (ctx, x, dz, eps);
            compute (norm, threads);
            compute (rms, threads);
            compute (back, threads);
            const auto xs = rowOrder (x);
            const auto dzs = rowOrder (dz);
            const auto gotNorm = rowOrder (norm);
            const auto gotRms = rowOrder (rms);
            const auto gotBack = rowOrder (back);
            for (int r = 0; r < 10; ++r)
            {
                const float* row = xs.data() + r * ne0;
                const float* drow = dzs.data() + r * ne0;
                double mean, variance, sumXX = 0.0, sumXDz = 0.0;
                rowStats (row, ne0, mean, variance);
                for (int64_t i = 0; i < ne0; ++i)
                {
                    sumXX += double (row[i]) * row[i];
                    sumXDz += double (row[i]) * drow[i];
                }
                // Epsilon is added to the mean square before the root. Multiplying that sum by n
                // gives sumXX + n * eps, which is why the gradient below scales eps by ne0.
                const double rrms = 1.0 / std::sqrt (sumXX / double (ne0) + eps);
                for (int64_t i = 0; i < ne0; ++i)
                {
                    const size_t k = size_t (r * ne0 + i);
                    EXPECT_NEAR (gotNorm[k], (row[i] - mean) / std::sqrt (variance + eps), 2e-5);
                    // The relative part follows the size of the result, and the small constant
                    // keeps the bound usable when the result is near zero.
                    EXPECT_NEAR (gotRms[k], row[i] * rrms, 2e-6 * std::fabs (row[i] * rrms) + 1e-7);
                    // d/dx of x / rms (x): (dz - x * sum (x dz) / (sum (x x) + n eps)) / rms
                    const double expected = (drow[i] - row[i] * sumXDz / (sumXX + eps * double (ne0))) * rrms;
                    EXPECT_NEAR (gotBack[k], expected, 2e-5 * (1.0 + std::fabs (expected)));
                }
            }
        }
}

TEST_F (ReductionKernelTest, WorkedValuesOfTheNormalisations)
{
    ggml_tensor* pair = setRowOrder (f32 (2), { 3.0f, 4.0f });
    ggml_tensor* rms = ggml_rms_norm (ctx, pair, 0.0f);
    compute (rms, 1);
    // The mean square of 3 and 4 is 12.5, giving about 0.849 and 1.131. The expected value
    // multiplies by the reciprocal, as dividing directly could round differently and break the
    // exact comparison.
    EXPECT_EQ (ggml_get_f32_1d (rms, 0), 3.0f * (1.0f / sqrtf (12.5f)));
    EXPECT_EQ (ggml_get_f32_1d (rms, 1), 4.0f * (1.0f / sqrtf (12.5f)));

    // Each deviation from the mean is exactly 0. With a positive epsilon the result is 0; with
    // epsilon 0 the variance is 0 as well, and the zero deviation over a zero root gives NaN.
    ggml_tensor* constant = setRowOrder (f32 (5), { 2.5f });
    ggml_tensor* zeros = ggml_norm (ctx, constant, 1e-5f);
    ggml_tensor* nan = ggml_norm (ctx, constant, 0.0f);
    compute (zeros, 1);
    compute (nan, 1);
    for (float v : rowOrder (zeros))
        EXPECT_EQ (v, 0.0f);
    for (float v : rowOrder (nan))
        EXPECT_TRUE (std::isnan (v));

    // A zero incoming gradient makes both terms of the formula vanish, whatever x holds. Two
    // threads share a single row here, so one of them has nothing to do.
    ggml_tensor* x = setRowOrder (f32 (5), { 1.0f, -2.0f, 3.0f, 0.5f, 7.0f });
    ggml_tensor* dx = ggml_rms_norm_back (ctx, x, setRowOrder (f32 (5), { 0.0f }), 1e-6f);
    compute (dx, 2);
    for (float v : rowOrder (dx))
        EXPECT_EQ (v, 0.0f);
}

TEST_F (ReductionKernelTest, GroupNormalisationGroupsPlanes)
{
    // Five planes in four groups: 2, 2 and 1 planes, the fourth group empty.
    for (int threads : threadCounts)
    {
        ggml_tensor* x = setRowOrder (f32 (5, 3, 5, 2), varied (150));
        ggml_tensor* y = ggml_group_norm (ctx, x, 4);
        // Fills the output with a value the normalisation would not produce, so a plane that no
        // thread writes is noticed.
        setRowOrder (y, { 123.0f });
        compute (y, threads);
        // Group size is rounded up, 5 / 4 to 2, so the groups cover planes 0-1, 2-3 and 4. A
        // fourth group would start at 6, past the end.
        const int groups[][2] = { { 0, 2 }, { 2, 4 }, { 4, 5 } };
        for (int i3 = 0; i3 < 2; ++i3)
            for (const auto& g : groups)
            {
                // Collects a group's 30 values, or 15 for the last group, because the statistics
                // span its planes together and are separate for each i3. The checking loops must
                // visit elements in the same order for k to match.
                std::vector<float> members;
                for (int i2 = g[0]; i2 < g[1]; ++i2)
                    for (int i1 = 0; i1 < 3; ++i1)
                        for (int i0 = 0; i0 < 5; ++i0)
                            members.push_back (ggml_get_f32_nd (x, i0, i1, i2, i3));
                double mean, variance;
                rowStats (members.data(), int64_t (members.size()), mean, variance);
                size_t k = 0;
                for (int i2 = g[0]; i2 < g[1]; ++i2)
                    for (int i1 = 0; i1 < 3; ++i1)
                        for (int i0 = 0; i0 < 5; ++i0)
                            EXPECT_NEAR (ggml_get_f32_nd (y, i0, i1, i2, i3),
                                         (members[k++] - mean) / std::sqrt (variance + 1e-6), 2e-5);
            }
    }

    auto params = computeParams();
    ggml_tensor* x = f32 (4, 2, 3);
    ggml_tensor* y = ggml_dup_tensor (ctx, x);
    // Word 0 holds the group count; the shapes agree here, so only the count is at fault.
    y->op_params[0] = 0;
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_group_norm (&params, x, y); }), "n_groups > 0");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_group_norm (&params, x, f32 (4, 2)); }),
               "ggml_are_same_shape(src0, dst)");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_rms_norm_back (&params, x, f32 (4), y); }),
               "ggml_are_same_shape(src0, dst) && ggml_are_same_shape(src0, src1)");
    // Transposing a 2 x 4 tensor gives the expected 4 x 2 shape, but neighbours in a row are now 8
    // bytes apart instead of 4. The shape therefore passes and the stride condition is what stops
    // the compute call.
    ggml_tensor* transposed = ggml_transpose (ctx, f32 (2, 4));
    ggml_compute_params init { GGML_TASK_INIT, 0, 1, 0, nullptr };
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_norm (&init, transposed, f32 (4, 2)); }), "");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_norm (&params, transposed, f32 (4, 2)); }),
               "src0->nb[0] == sizeof(float)");
}
