/*
 * Runs tensor kernels on small inputs and compares the results with values worked out in the
 * tests. The usual path is to fill the sources, build a node, run it with compute and read the
 * elements back in row order, which leaves out the spare slots at the row ends. Scaling, set and
 * soft max are repeated with different thread counts. Shape and index checks are reached by
 * calling a kernel directly, so that failedCondition can hand back the text of the condition that
 * failed. The last test covers such checks inside a graph computation, where a failure ends the
 * process.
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
// The scaling and soft max tensors have six rows, which four threads cannot share evenly, so an
// uneven split is covered too.
const int threadCounts[] = { 1, 2, 3, 4 };

class ScaleRowKernelTest : public GraphTest
{
protected:
    // The values are the same on each run, start at 0, take both signs and stay within 2.5 of
    // zero. A longer request begins with the same values as a shorter one.
    static std::vector<float> varied (size_t n)
    {
        std::vector<float> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back (std::sin (0.71f * float (i)) * 2.5f);
        return v;
    }

    // The values are copied into the tensor without a range check, so a test can pass -1 or a row
    // number past the end on to a kernel.
    ggml_tensor* indices (std::initializer_list<int32_t> values)
    {
        ggml_tensor* t = ggml_new_tensor_1d (ctx, GGML_TYPE_I32, int64_t (values.size()));
        std::memcpy (t->data, values.begin(), values.size() * sizeof (int32_t));
        return t;
    }

    // Describes the compute phase for thread 0 of 1 with no work buffer, which is enough to call a
    // kernel on the test's own thread without a graph.
    static ggml_compute_params computeParams() { return { GGML_TASK_COMPUTE, 0, 1, 0, nullptr }; }
};
} // namespace

TEST_F (ScaleRowKernelTest, ScalingMultipliesOnlyTheRowElements)
{
    for (bool inplace : { false, true })
        for (int threads : threadCounts)
        {
            ggml_tensor* x = f32 (5, 3, 2);
            // Spare row slots hold a marker that must survive.
            const size_t slots = ggml_nbytes (x) / sizeof (float);
            // A row of 5 floats takes 20 bytes and is rounded up to 32, which gives 8 slots per
            // row and 48 in all. The marker goes in first because this loop also covers the slots
            // of the real elements, which setRowOrder then fills.
            for (size_t i = 0; i < slots; ++i)
                static_cast<float*> (x->data)[i] = 77.0f;
            setRowOrder (x, varied (30));
            // Must be read before the computation, since the in-place variant overwrites x.
            const auto before = rowOrder (x);
            ggml_tensor* factor = setRowOrder (f32 (1), { 2.0f });
            ggml_tensor* y = ggml_scale_impl (ctx, x, factor, inplace);
            // A separate result starts out as zeros, so a kernel that wrote to its spare slots
            // would be noticed there as well.
            if (! inplace)
                std::memset (y->data, 0, ggml_nbytes (y));
            compute (y, threads);
            EXPECT_EQ (y->data == x->data, inplace);
            const auto after = rowOrder (y);
            for (size_t i = 0; i < after.size(); ++i)
                EXPECT_EQ (after[i], 2.0f * before[i]);
            // Addresses the raw slots: row r starts at slot r * 8, and slots 5 to 7 lie behind its
            // five elements.
            for (int r = 0; r < 6; ++r)
                for (int k = 5; k < 8; ++k)
                    EXPECT_EQ (static_cast<float*> (y->data)[r * 8 + k], inplace ? 77.0f : 0.0f);
        }

    // Each of these calls breaks one condition and meets the others, so the returned text shows
    // which check stopped it.
    auto params = computeParams();
    ggml_tensor* x = f32 (4);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_scale (&params, x, f32 (2), f32 (4)); }),
               "ggml_is_scalar(src1)");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_scale (&params, x, f32 (1), f32 (5)); }),
               "ggml_are_same_shape(src0, dst)");
    // Transposing 2 x 4 gives 4 x 2, the shape of the destination, so the shape check passes and
    // the swapped strides are what is refused.
    ggml_tensor* transposed = ggml_transpose (ctx, f32 (2, 4));
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_scale (&params, transposed, f32 (1), f32 (4, 2)); }),
               "ggml_is_contiguous(src0)");
}

TEST_F (ScaleRowKernelTest, SetWritesARegionOverACopy)
{
    for (bool inplace : { false, true })
        for (int threads : threadCounts)
        {
            ggml_tensor* x = setRowOrder (f32 (6, 4), varied (24));
            const auto before = rowOrder (x);
            ggml_tensor* v = setRowOrder (f32 (3, 2), { 10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f });
            // Rows 1 and 2 of x, from element 2.
            ggml_tensor* y =
                ggml_set_impl (ctx, x, v, x->nb[1], x->nb[2], x->nb[3], x->nb[1] + 2 * sizeof (float), inplace);
            compute (y, threads);
            for (int r = 0; r < 4; ++r)
                for (int i = 0; i < 6; ++i)
                {
                    // Element (i - 2, r - 1) of v lands on element (i, r) of the result: the 60 at
                    // (2, 1) is expected at element 4 of row 2. Elements outside the region must
                    // keep the values x had before.
                    const bool inside = r >= 1 && r < 3 && i >= 2 && i < 5;
                    const float expected =
                        inside ? ggml_get_f32_nd (v, i - 2, r - 1, 0, 0) : before[size_t (r * 6 + i)];
                    EXPECT_EQ (ggml_get_f32_nd (y, i, r, 0, 0), expected);
                }
        }

    ggml_tensor* x = f32 (6, 2);
    ggml_tensor* v = f32 (3, 2);
    // The offset is 20 + 32 - 8 = 44 bytes. The last element of v would start at 44 + 2 * 4 + 1 *
    // 32 = 84, beyond the 64 bytes of the destination.
    ggml_tensor* y =
        ggml_set_impl (ctx, x, v, x->nb[1], x->nb[2], x->nb[3], 5 * sizeof (float) + x->nb[1] - 2 * 4, false);
    auto params = computeParams();
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_set (&params, x, v, y); }),
               "offset + im0*nb0 + im1*nb1 + im2*nb2 + im3*nb3 < ggml_nbytes(dst)");
}

TEST_F (ScaleRowKernelTest, RowsAreGatheredAndScatteredBack)
{
    ggml_tensor* x = setRowOrder (f32 (5, 3), varied (15));
    // Row 2 is named twice and row 1 not at all, so the way back has to add up rows for one index
    // and leave zeros for the other.
    ggml_tensor* idx = indices ({ 2, 0, 2 });
    ggml_tensor* rows = ggml_get_rows (ctx, x, idx);
    compute (rows, 1);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ (ggml_get_f32_nd (rows, k, i, 0, 0), ggml_get_f32_nd (x, k, i == 1 ? 0 : 2, 0, 0));

    ggml_tensor* grads = setRowOrder (f32 (5, 3), varied (15));
    // x supplies the shape of the result. Gradient row i is added to row idx[i]: row 0 receives
    // gradient row 1, and row 2 receives rows 0 and 2.
    ggml_tensor* back = ggml_get_rows_back (ctx, grads, idx, x);
    compute (back, 1);
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ (ggml_get_f32_nd (back, k, 0, 0, 0), ggml_get_f32_nd (grads, k, 1, 0, 0));
        EXPECT_EQ (ggml_get_f32_nd (back, k, 1, 0, 0), 0.0f);
        EXPECT_EQ (ggml_get_f32_nd (back, k, 2, 0, 0),
                   ggml_get_f32_nd (grads, k, 0, 0, 0) + ggml_get_f32_nd (grads, k, 2, 0, 0));
    }

    ggml_tensor* halfGrads = setRowOrder (ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 5, 3), varied (15));
    ggml_tensor* halfBack = ggml_get_rows_back (ctx, halfGrads, idx, x);
    compute (halfBack, 1);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (ggml_get_f32_nd (halfBack, k, 2, 0, 0),
                   ggml_get_f32_nd (halfGrads, k, 0, 0, 0) + ggml_get_f32_nd (halfGrads, k, 2, 0, 0));

    // Half rows are widened, block rows decoded.
    ggml_tensor* h = setRowOrder (ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 5, 3), varied (15));
    ggml_tensor* hrows = ggml_get_rows (ctx, h, idx);
    compute (hrows, 1);
    EXPECT_EQ (ggml_get_f32_nd (hrows, 3, 1, 0, 0), ggml_get_f32_nd (h, 3, 0, 0, 0));
    ggml_tensor* q = ggml_new_tensor_2d (ctx, GGML_TYPE_Q8_0, 32, 3);
    const auto& traits = ggml_internal_get_type_traits (GGML_TYPE_Q8_0);
    const auto values = varied (96);
    // Each row of 32 values is one block, so rows are encoded separately at multiples of nb[1].
    for (int r = 0; r < 3; ++r)
        traits.from_float (values.data() + 32 * r, static_cast<char*> (q->data) + r * q->nb[1], 32);
    ggml_tensor* qrows = ggml_get_rows (ctx, q, idx);
    compute (qrows, 1);
    std::vector<float> decoded (32);
    // The first index is 2, so the expected values come from decoding the third stored row with
    // the table's own routine.
    traits.to_float (static_cast<char*> (q->data) + 2 * q->nb[1], decoded.data(), 32);
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ (ggml_get_f32_nd (qrows, k, 0, 0, 0), decoded[size_t (k)]);

    auto params = computeParams();
    // x has rows 0 to 2, so 3 is the smallest index past the end, and -1 covers the lower bound.
    ggml_tensor* outside = indices ({ 0, 3 });
    ggml_tensor* negative = indices ({ -1 });
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_get_rows (&params, x, outside, f32 (5, 2)); }),
               "indicesBelow(src1, ne01)");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_get_rows (&params, x, negative, f32 (5, 1)); }),
               "indicesBelow(src1, ne01)");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_get_rows_back (&params, f32 (5, 2), outside, f32 (5, 3)); }),
               "indicesBelow(src1, ne1)");
    // Q8_1 has no routine to decode a row to floats, so gathering from it ends in the kernel's
    // assertion on false.
    ggml_tensor* q81 = ggml_new_tensor_2d (ctx, GGML_TYPE_Q8_1, 32, 3);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_get_rows (&params, q81, idx, f32 (32, 3)); }), "false");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_get_rows_back (&params, f32 (4, 3), idx, f32 (5, 3)); }),
               "dst->ne[0] == nc");
}

TEST_F (ScaleRowKernelTest, DiagonalMatrixOfARow)
{
    ggml_tensor* d = ggml_diag (ctx, setRowOrder (f32 (3), { 1.0f, 2.0f, 3.0f }));
    compute (d, 1);
    EXPECT_EQ (rowOrder (d), (std::vector<float> { 1.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 3.0f }));
    auto params = computeParams();
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_diag (&params, f32 (3), f32 (3, 2)); }), "ne00 == ne1");
}

TEST_F (ScaleRowKernelTest, SoftMaxAndItsGradient)
{
    const float inf = std::numeric_limits<float>::infinity();
    // A row of 5 leaves spare slots, and 33 leaves one element over after groups of 4, 8, 16 or
    // 32.
    for (int64_t ne0 : { 5, 33 })
        for (int threads : threadCounts)
        {
            ggml_tensor* x = setRowOrder (f32 (ne0, 3, 2), varied (size_t (ne0 * 6)));
            ggml_tensor* y = ggml_soft_max (ctx, x);
            ggml_tensor* dy = setRowOrder (f32 (ne0, 3, 2), varied (size_t (ne0 * 6) + 7));
            ggml_tensor* dx = ggml_soft_max_back (ctx, dy, y);
            // y is a source of dx, so this one computation fills both tensors.
            compute (dx, threads);
            const auto xs = rowOrder (x), ys = rowOrder (y), dys = rowOrder (dy), dxs = rowOrder (dx);
            for (int r = 0; r < 6; ++r)
            {
                double max = -INFINITY, sum = 0.0, dot = 0.0;
                for (int64_t i = 0; i < ne0; ++i)
                    max = std::max (max, double (xs[size_t (r * ne0 + i)]));
                // The exponential takes the difference at half precision.
                auto e = [&] (size_t k)
                { return std::exp (double (ggml_table_f32_f16[ggml_compute_fp32_to_fp16 (float (xs[k] - max))])); };
                for (int64_t i = 0; i < ne0; ++i)
                    sum += e (size_t (r * ne0 + i));
                for (int64_t i = 0; i < ne0; ++i)
                    dot += double (ys[size_t (r * ne0 + i)]) * dys[size_t (r * ne0 + i)];
                // The index k counts packed elements, because rowOrder has already dropped the
                // spare slots.
                for (int64_t i = 0; i < ne0; ++i)
                {
                    const size_t k = size_t (r * ne0 + i);
                    const double p = e (k) / sum;
                    // Differences from the maximum reach almost -5, where half precision steps by
                    // 1/256. Rounding can then shift the exponential by about 0.2 percent, more
                    // than the 0.1 percent allowed, so the expected value has to repeat that
                    // rounding.
                    EXPECT_NEAR (ys[k], p, 1e-3 * p + 1e-7);
                    EXPECT_NEAR (dxs[k], (dys[k] - dot) * ys[k], 1e-5);
                }
            }
        }

    // -inf takes no share of its row: the second row becomes 0 and 1. A row of nothing but -inf
    // has no sum to divide by and yields NaN.
    ggml_tensor* rows = setRowOrder (f32 (2, 3), { 0.0f, 0.0f, -inf, 0.0f, -inf, -inf });
    ggml_tensor* y = ggml_soft_max (ctx, rows);
    compute (y, 2);
    const auto got = rowOrder (y);
    EXPECT_EQ (got[0], 0.5f);
    EXPECT_EQ (got[1], 0.5f);
    EXPECT_EQ (got[2], 0.0f);
    EXPECT_EQ (got[3], 1.0f);
    EXPECT_TRUE (std::isnan (got[4]) && std::isnan (got[5]));

    // A constant gradient vanishes where y sums to 1.
    ggml_tensor* probabilities = setRowOrder (f32 (4), { 0.25f, 0.5f, 0.125f, 0.125f });
    // The products add up to 0.75 + 1.5 + 0.375 + 0.375 = 3, and 3 - 3 is 0. These sums are exact
    // in binary, so the test can ask for equality.
    ggml_tensor* dx = ggml_soft_max_back (ctx, setRowOrder (f32 (4), { 3.0f }), probabilities);
    compute (dx, 1);
    for (float v : rowOrder (dx))
        EXPECT_EQ (v, 0.0f);

    auto params = computeParams();
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_soft_max (&params, f32 (4), f32 (5)); }),
               "ggml_are_same_shape(src0, dst)");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_soft_max_back (&params, f32 (4), f32 (5), f32 (4)); }),
               "ggml_are_same_shape(src1, dst)");
}

TEST_F (ScaleRowKernelTest, FailedChecksInsideAComputationStopTheProcess)
{
    // The threadsafe style starts the test program anew for each death check instead of continuing
    // in a forked copy of a process that may already have threads.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    ggml_tensor* x = f32 (4, 3);
    ggml_tensor* rows = ggml_get_rows (ctx, x, indices ({ 1, 7 }));
    ggml_tensor* scaled = ggml_scale_impl (ctx, x, f32 (1), false);
    // The factor is exchanged after the node has been built, so the two-element tensor is first
    // met by the kernel during the computation.
    scaled->src[1] = f32 (2);
    ggml_tensor* masked = ggml_diag_mask_inf (ctx, x, -2);
    auto rowsGraph = graphOf (rows);
    auto scaledGraph = graphOf (scaled);
    auto maskedGraph = graphOf (masked);
    EXPECT_DEATH (compute (rowsGraph.get(), 1), assertionLine ("indicesBelow(src1, ne01)"));
    EXPECT_DEATH (compute (scaledGraph.get(), 1), assertionLine ("ggml_is_scalar(src1)"));
    EXPECT_DEATH (compute (maskedGraph.get(), 1), assertionLine ("n_past >= 0"));
}
