/*
 * Runs the matrix product and outer product kernels on hand-built nodes and compares them with
 * plain loops written in the tests. filled makes the operands, node ties them to a result, compute
 * or a direct kernel call fills it, and rowValues reads the operands back for the reference.
 * Shapes and thread counts are varied so that both product paths, repeated slices, uneven splits
 * and idle threads occur. Padding behind the rows is filled with NaN in the F32 product test to
 * show reads and writes beyond a row.
 */
#include "GgmlTestSupport.h"

#include "tensor/ggml-impl.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace ggml_test;

namespace
{
class MatrixProductKernelTest : public GraphTest
{
protected:
    // Sets operation and sources directly instead of calling the constructor, so no shape is
    // checked. The caller must pass matching extents, or wrong ones on purpose, as in
    // MulMatOfATypeWithoutAProductStops.
    ggml_tensor* node (ggml_op op, ggml_tensor* a, ggml_tensor* b, int64_t ne0, int64_t ne1, int64_t ne2 = 1,
                       int64_t ne3 = 1)
    {
        ggml_tensor* t = f32 (ne0, ne1, ne2, ne3);
        t->op = op;
        t->src[0] = a;
        t->src[1] = b;
        return t;
    }

    // Repeatable values of both signs. The phase keeps two operands from being equal, and the
    // slowly changing factor keeps the sine from being the whole pattern.
    static std::vector<float> varied (size_t n, float phase)
    {
        std::vector<float> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back (std::sin (0.37f * float (i) + phase) * (1.0f + 0.01f * float (i % 7)));
        return v;
    }

    // A tensor of `type` whose rows hold `values` (quantized rows go through the type's conversion).
    ggml_tensor* filled (ggml_type type, int64_t ne0, int64_t ne1, int64_t ne2, int64_t ne3, float phase)
    {
        ggml_tensor* t = ggml_new_tensor_4d (ctx, type, ne0, ne1, ne2, ne3);
        const auto values = varied (size_t (ne0), phase);
        const auto from = ggml_internal_get_type_traits (type).from_float;
        for (int64_t i3 = 0; i3 < ne3; ++i3)
            for (int64_t i2 = 0; i2 < ne2; ++i2)
                for (int64_t i1 = 0; i1 < ne1; ++i1)
                {
                    std::vector<float> row (values);
                    // Scales each row by its position, so that a kernel using the wrong row gives
                    // a different result: row (2, 1, 0) gets 1 + 0.1 * (2 + 3) = 1.5.
                    for (auto& x : row)
                        x *= 1.0f + 0.1f * float (i1 + 3 * i2 + 7 * i3);
                    // Addressed through the strides because a row can take more bytes than its
                    // elements need.
                    char* data = static_cast<char*> (t->data) + i1 * t->nb[1] + i2 * t->nb[2] + i3 * t->nb[3];
                    // F32 needs no conversion, so the row is copied as it is.
                    if (type == GGML_TYPE_F32)
                        std::memcpy (data, row.data(), row.size() * sizeof (float));
                    else
                        from (row.data(), data, int (ne0));
                }
        return t;
    }

    // Row (i1, i2, i3) as the kernels see it, after a round trip through `as` when given. The 8-bit
    // companion with sums has no conversion back; its values are those of the plain 8-bit blocks.
    static std::vector<float> rowValues (const ggml_tensor* t, int64_t i1, int64_t i2, int64_t i3,
                                         ggml_type as = GGML_TYPE_COUNT)
    {
        const char* data = static_cast<const char*> (t->data) + i1 * t->nb[1] + i2 * t->nb[2] + i3 * t->nb[3];
        std::vector<float> row (size_t (t->ne[0]));
        if (t->type == GGML_TYPE_F32)
            std::memcpy (row.data(), data, row.size() * sizeof (float));
        else
            ggml_internal_get_type_traits (t->type).to_float (data, row.data(), int (row.size()));
        if (as == GGML_TYPE_Q8_1)
            as = GGML_TYPE_Q8_0;
        // The kernel converts the rows of its second operand before multiplying. Taking the
        // reference through the same conversion keeps that loss out of the comparison. F32 loses
        // nothing and is skipped.
        if (as != GGML_TYPE_COUNT && as != GGML_TYPE_F32)
        {
            std::vector<char> packed (ggml_row_size (as, t->ne[0]));
            ggml_internal_get_type_traits (as).from_float (row.data(), packed.data(), int (row.size()));
            ggml_internal_get_type_traits (as).to_float (packed.data(), row.data(), int (row.size()));
        }
        return row;
    }

    // Fills each row's padding (the floats between ne0 and the row stride) with NaN.
    static void poisonPadding (ggml_tensor* t)
    {
        // With 3 floats and a row stride of 16 bytes this is 16 / 4 - 3 = 1 spare float. It holds
        // for F32 tensors, since the stride is divided by the size of a float.
        const auto padding = int64_t (t->nb[1] / sizeof (float)) - t->ne[0];
        for (int64_t i3 = 0; i3 < t->ne[3]; ++i3)
            for (int64_t i2 = 0; i2 < t->ne[2]; ++i2)
                for (int64_t i1 = 0; i1 < t->ne[1]; ++i1)
                    for (int64_t k = 0; k < padding; ++k)
                        reinterpret_cast<float*> (static_cast<char*> (t->data) + i1 * t->nb[1] + i2 * t->nb[2]
                                                  + i3 * t->nb[3])[t->ne[0] + k] =
                            std::numeric_limits<float>::quiet_NaN();
    }

    static bool paddingPoisoned (const ggml_tensor* t)
    {
        const auto padding = int64_t (t->nb[1] / sizeof (float)) - t->ne[0];
        // Walks all rows as one run of nb[1] steps, which requires the slices to follow each other
        // without gaps, as in a newly made tensor. Without padding there is nothing to look at and
        // the answer is true.
        for (int64_t i1 = 0; i1 < t->ne[1] * t->ne[2] * t->ne[3]; ++i1)
            for (int64_t k = 0; k < padding; ++k)
                if (! std::isnan (reinterpret_cast<const float*> (static_cast<const char*> (t->data)
                                                                  + i1 * t->nb[1])[t->ne[0] + k]))
                    return false;
        return true;
    }
};

// Extents of one product: ne00 is the length that both operands share, ne01 and ne11 their row
// counts, and the rest their slices. ne12 and ne13 must be multiples of ne02 and ne03. platform is
// the answer expected from ggml_compute_forward_mul_mat_use_blas.
struct ProductShape
{
    int64_t ne00, ne01, ne11, ne02, ne12, ne03, ne13;
    bool platform;
};

TEST_F (MatrixProductKernelTest, MulMatMatchesADoubleReferenceOnBothPaths)
{
    // The first two shapes differ by one element in ne00, 32 against 31, and fall on different
    // sides of the path choice.
    const ProductShape shapes[] = {
        { 32, 32, 32, 1, 1, 1, 1, true }, { 31, 32, 32, 1, 1, 1, 1, false }, { 40, 33, 35, 1, 1, 1, 1, true },
        { 20, 33, 5, 1, 1, 1, 1, false }, { 7, 3, 2, 2, 4, 1, 1, false },    { 32, 32, 32, 2, 4, 1, 2, true },
        { 9, 17, 1, 1, 1, 1, 1, false },
    };
    for (const auto& s : shapes)
    {
        for (int threads : { 1, 2, 3, 4 })
        {
            ggml_tensor* a = filled (GGML_TYPE_F32, s.ne00, s.ne01, s.ne02, s.ne03, 0.1f);
            ggml_tensor* b = filled (GGML_TYPE_F32, s.ne00, s.ne11, s.ne12, s.ne13, 0.7f);
            ggml_tensor* d = node (GGML_OP_MUL_MAT, a, b, s.ne01, s.ne11, s.ne12, s.ne13);
            // Checked before computing, so that a changed threshold cannot quietly leave one of
            // the paths untested.
            ASSERT_EQ (ggml_compute_forward_mul_mat_use_blas (a, b, d), s.platform) << s.ne00;
            // A kernel that reads padding of a or b carries NaN into the result, and ASSERT_NEAR
            // fails on NaN. In d the NaN must survive, which shows that nothing is written behind
            // its rows.
            poisonPadding (a);
            poisonPadding (b);
            poisonPadding (d);
            compute (d, threads);
            EXPECT_TRUE (paddingPoisoned (d)) << s.ne00 << " threads " << threads;

            // Slices of a are repeated over those of b. With ne02 = 2 and ne12 = 4, r2 is 2:
            // result slices 0 and 1 use slice 0 of a, and 2 and 3 use slice 1.
            const int64_t r2 = s.ne12 / s.ne02, r3 = s.ne13 / s.ne03;
            for (int64_t i3 = 0; i3 < s.ne13; ++i3)
                for (int64_t i2 = 0; i2 < s.ne12; ++i2)
                    for (int64_t i1 = 0; i1 < s.ne11; ++i1)
                    {
                        const auto column = rowValues (b, i1, i2, i3);
                        for (int64_t i0 = 0; i0 < s.ne01; ++i0)
                        {
                            const auto row = rowValues (a, i0, i2 / r2, i3 / r3);
                            double sum = 0.0, magnitude = 0.0;
                            for (int64_t k = 0; k < s.ne00; ++k)
                            {
                                sum += double (row[size_t (k)]) * column[size_t (k)];
                                magnitude += std::abs (double (row[size_t (k)]) * column[size_t (k)]);
                            }
                            // Scaled by the sum of absolute products, because a small sum may come
                            // from large terms that cancel. The small constant covers sums near
                            // zero.
                            ASSERT_NEAR (ggml_get_f32_nd (d, int (i0), int (i1), int (i2), int (i3)), sum,
                                         1e-6 * magnitude + 1e-7)
                                << s.ne00 << "x" << s.ne01 << " threads " << threads << " at " << i0 << "," << i1 << ","
                                << i2 << "," << i3;
                        }
                    }
        }
    }
}

TEST_F (MatrixProductKernelTest, MulMatOfBlockAndHalfRowsMatchesTheirDequantizedProduct)
{
    for (ggml_type type :
         { GGML_TYPE_F16, GGML_TYPE_Q4_0, GGML_TYPE_Q4_1, GGML_TYPE_Q5_0, GGML_TYPE_Q5_1, GGML_TYPE_Q8_0 })
    {
        const ggml_type vecDotType = ggml_internal_get_type_traits (type).vec_dot_type;
        for (int threads : { 1, 3 })
        {
            ggml_tensor* a = filled (type, 64, 5, 1, 1, 0.2f);
            ggml_tensor* b = filled (GGML_TYPE_F32, 64, 3, 2, 1, 0.9f);
            ggml_tensor* d = node (GGML_OP_MUL_MAT, a, b, 5, 3, 2);
            const auto plan = compute (graphOf (d).get(), threads);
            // The work buffer holds the 3 * 2 rows of b in the companion type, plus 64 bytes for
            // each thread after the first. For Q4_0 a row of 64 elements is two Q8_0 blocks of 34
            // bytes, so 68 * 6 = 408, and 536 with three threads.
            EXPECT_EQ (plan.work_size, ggml_row_size (vecDotType, 64) * 3 * 2 + 64 * size_t (threads - 1))
                << ggml_type_name (type);

            for (int64_t i2 = 0; i2 < 2; ++i2)
                for (int64_t i1 = 0; i1 < 3; ++i1)
                {
                    const auto column = rowValues (b, i1, i2, 0, vecDotType);
                    for (int64_t i0 = 0; i0 < 5; ++i0)
                    {
                        // a has a single slice, which serves both slices of b.
                        const auto row = rowValues (a, i0, 0, 0);
                        double sum = 0.0, magnitude = 0.0;
                        for (size_t k = 0; k < 64; ++k)
                        {
                            sum += double (row[k]) * column[k];
                            magnitude += std::abs (double (row[k]) * column[k]);
                        }
                        // Wider than for F32 rows: rowValues uses Q8_0 in place of Q8_1, whose
                        // scale is stored with a different precision.
                        EXPECT_NEAR (ggml_get_f32_nd (d, int (i0), int (i1), int (i2), 0), sum, 2e-3 * magnitude)
                            << ggml_type_name (type);
                    }
                }
        }
    }
}

// One src0 row and two src1 rows on four threads: the src1 rows are split, and threads 2 and 3 have none.
TEST_F (MatrixProductKernelTest, MulMatThreadWithoutRowsWritesNothing)
{
    ggml_tensor* a = filled (GGML_TYPE_F32, 8, 1, 1, 1, 0.4f);
    ggml_tensor* b = filled (GGML_TYPE_F32, 8, 2, 1, 1, 0.8f);
    ggml_tensor* d = node (GGML_OP_MUL_MAT, a, b, 1, 2);
    setRowOrder (d, { 7.0f });
    for (int ith : { 2, 3 })
    {
        // The kernel is called directly to pick the thread index. No work buffer is passed, since
        // an F32 second operand needs no conversion.
        const ggml_compute_params params { GGML_TASK_COMPUTE, ith, 4, 0, nullptr };
        ggml_compute_forward_mul_mat (&params, a, b, d);
        EXPECT_EQ (rowOrder (d), (std::vector<float> { 7.0f, 7.0f }));
    }
    // Thread 1 owns the second row of b, so element (0, 1) changes while (0, 0), which belongs to
    // thread 0, keeps its 7.
    const ggml_compute_params first { GGML_TASK_COMPUTE, 1, 4, 0, nullptr };
    ggml_compute_forward_mul_mat (&first, a, b, d);
    EXPECT_NE (ggml_get_f32_nd (d, 0, 1, 0, 0), 7.0f);
    EXPECT_EQ (ggml_get_f32_nd (d, 0, 0, 0, 0), 7.0f);
}

TEST_F (MatrixProductKernelTest, MulMatOfATypeWithoutAProductStops)
{
    // Q8_1 only appears as the second operand of a dot product and has no product of its own, so
    // as the first operand it must be refused before a null function is called.
    ggml_tensor* a = ggml_new_tensor_2d (ctx, GGML_TYPE_Q8_1, 32, 2);
    ggml_tensor* b = f32 (32, 2);
    ggml_tensor* d = node (GGML_OP_MUL_MAT, a, b, 2, 2);
    const ggml_compute_params params { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_mul_mat (&params, a, b, d); }), "vec_dot != NULL");
    // The result is given 3 elements per row although its first operand has 2 rows.
    ggml_tensor* wrong = node (GGML_OP_MUL_MAT, f32 (32, 2), b, 3, 2);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_mul_mat (&params, wrong->src[0], b, wrong); }),
               "ne0 == ne01");
}

// The sum of outer products, against a scalar single-precision sum in increasing i01 order.
TEST_F (MatrixProductKernelTest, OutProdIsBitExactInRowOrderAndRepeatable)
{
    for (ggml_type type : { GGML_TYPE_F32, GGML_TYPE_Q8_0, GGML_TYPE_Q4_1 })
    {
        for (int threads : { 1, 2, 3, 4 })
        {
            // The 70 rows are the extent summed over. Each result element adds a's element times
            // b's over them, slice by slice.
            ggml_tensor* a = filled (type, 64, 70, 2, 1, 0.3f);
            ggml_tensor* b = filled (GGML_TYPE_F32, 5, 70, 2, 1, 1.1f);
            ggml_tensor* d = node (GGML_OP_OUT_PROD, a, b, 64, 5, 2);
            auto graph = graphOf (d);
            compute (graph.get(), threads);
            const auto first = rowOrder (d);
            // A second run on the same result must not add to the first, so the kernel has to
            // clear its target each time.
            compute (graph.get(), threads);
            ASSERT_EQ (rowOrder (d), first);

            for (int64_t i2 = 0; i2 < 2; ++i2)
                for (int64_t i1 = 0; i1 < 5; ++i1)
                    for (int64_t i0 = 0; i0 < 64; ++i0)
                    {
                        // Single precision and increasing i01 are both essential: another order or
                        // a wider sum rounds differently and the bits would no longer agree. The
                        // same bits are expected for each thread count, so splitting the work may
                        // not reorder the additions.
                        float sum = 0.0f;
                        for (int64_t i01 = 0; i01 < 70; ++i01)
                            sum += rowValues (a, i01, i2, 0)[size_t (i0)]
                                   * ggml_get_f32_nd (b, int (i1), int (i01), int (i2), 0);
                        ASSERT_EQ (bitsOf (ggml_get_f32_nd (d, int (i0), int (i1), int (i2), 0)), bitsOf (sum))
                            << ggml_type_name (type) << " threads " << threads;
                    }
        }
    }
}

TEST_F (MatrixProductKernelTest, OutProdOfHalfOrCompanionRowsStops)
{
    // ggml_out_prod accepts an F16 first operand when it builds the node, as GraphTests shows; the
    // refusal comes when the kernel runs. It is an unconditional assertion, hence the text
    // "false".
    for (ggml_type type : { GGML_TYPE_F16, GGML_TYPE_Q8_1 })
    {
        ggml_tensor* a = ggml_new_tensor_2d (ctx, type, 32, 4);
        ggml_tensor* b = f32 (3, 4);
        ggml_tensor* d = node (GGML_OP_OUT_PROD, a, b, 32, 3);
        const ggml_compute_params params { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };
        EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_out_prod (&params, a, b, d); }), "false");
    }
}

} // namespace
