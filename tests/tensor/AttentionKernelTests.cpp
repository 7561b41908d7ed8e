/*
 * Runs the attention, feed-forward and window kernels on small tensors and compares the results
 * with references worked out here. Nodes are assembled by hand: a result tensor gets its op, its
 * sources and its op_params, then goes through the graph runner or straight into the kernel. The
 * references read the stored elements and calculate in double, so both sides start from the same
 * rounded inputs. Inputs that a kernel refuses are recognised by the text of the condition that
 * stops it.
 */
#include "GgmlTestSupport.h"

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"

#include <cmath>
#include <initializer_list>
#include <limits>

using namespace ggml_test;

namespace
{
class AttentionKernelTest : public GraphTest
{
protected:
    // The result takes q's shape because attention gives one output row per query row. The flag
    // goes into op_params[0] unchecked, which lets a test hand the kernel a value other than 0 or
    // 1.
    ggml_tensor* attention (ggml_tensor* q, ggml_tensor* k, ggml_tensor* v, int32_t masked)
    {
        ggml_tensor* y = f32 (q->ne[0], q->ne[1], q->ne[2], q->ne[3]);
        y->op = GGML_OP_FLASH_ATTN;
        y->src[0] = q;
        y->src[1] = k;
        y->src[2] = v;
        y->op_params[0] = masked;
        return y;
    }

    static float at (const ggml_tensor* t, int64_t i0, int64_t i1 = 0, int64_t i2 = 0, int64_t i3 = 0)
    {
        return ggml_get_f32_nd (t, int (i0), int (i1), int (i2), int (i3));
    }

    // Thread 0 of 1, without work memory. That is enough for calls that stop at a check; a kernel
    // that got as far as its work area would find a null pointer.
    static ggml_compute_params computeParams() { return { GGML_TASK_COMPUTE, 0, 1, 0, nullptr }; }
};

float halfRounded (float x)
{
    return ggml_compute_fp16_to_fp32 (ggml_compute_fp32_to_fp16 (x));
}

// Soft-max attention of one query row in double: keys beyond the mask take no weight.
std::vector<double> attended (const ggml_tensor* q, const ggml_tensor* k, const ggml_tensor* v, int64_t iq1,
                              int64_t iq2, bool masked)
{
    // P counts the keys that precede the first query, so M must be at least the number of query
    // rows. With 3 queries and 5 keys P is 2: masked row 0 sees 3 keys and row 2 sees all 5.
    const int64_t D = q->ne[0], M = k->ne[1], P = M - q->ne[1];
    const int64_t keys = masked ? P + iq1 + 1 : M;
    std::vector<double> s (size_t (keys), 0.0);
    // Subtracting the largest score before the exponential makes the largest term exp (0) = 1, so
    // nothing overflows, and the common factor cancels in the division by the sum.
    double max = -INFINITY;
    for (int64_t i = 0; i < keys; ++i)
    {
        // Fewer key heads than query heads are shared by the remainder: with 4 query heads and 2
        // key heads, query head 3 reads key head 1.
        for (int64_t j = 0; j < D; ++j)
            s[size_t (i)] += double (ggml_get_f32_nd (k, int (j), int (i), int (iq2 % k->ne[2]), 0))
                             * ggml_get_f32_nd (q, int (j), int (iq1), int (iq2), 0);
        s[size_t (i)] /= std::sqrt (double (D));
        max = std::max (max, s[size_t (i)]);
    }
    double sum = 0.0;
    for (auto& x : s)
        sum += (x = std::exp (x - max));
    std::vector<double> out (size_t (D), 0.0);
    // Values are stored transposed, with the key index in dimension 0 and the channel in dimension
    // 1, hence v (i, c) here against k (j, i) above.
    for (int64_t c = 0; c < D; ++c)
        for (int64_t i = 0; i < keys; ++i)
            out[size_t (c)] += s[size_t (i)] / sum * ggml_get_f32_nd (v, int (i), int (c), int (iq2 % v->ne[2]), 0);
    return out;
}

TEST_F (AttentionKernelTest, AttentionMatchesADoubleReference)
{
    for (ggml_type type : { GGML_TYPE_F32, GGML_TYPE_F16 })
        for (int32_t masked : { 0, 1 })
            for (int threads : { 1, 2, 3, 4 })
            {
                const int64_t D = 6, N = 3, M = 5;
                ggml_tensor* q = varying (type, { D, N, 4 }, 0.1f);
                ggml_tensor* k = varying (type, { D, M, 2 }, 0.6f);
                ggml_tensor* v = varying (type, { M, D, 2 }, 1.9f);
                ggml_tensor* y = attention (q, k, v, masked);
                compute (y, threads);
                for (int64_t iq2 = 0; iq2 < 4; ++iq2)
                    for (int64_t iq1 = 0; iq1 < N; ++iq1)
                    {
                        const auto expected = attended (q, k, v, iq1, iq2, masked != 0);
                        // Rounding of half-precision inputs is already part of the reference, so
                        // the wider F16 tolerance covers the kernel's own arithmetic.
                        for (int64_t c = 0; c < D; ++c)
                            EXPECT_NEAR (at (y, c, iq1, iq2), expected[size_t (c)], type == GGML_TYPE_F32 ? 1e-5 : 3e-3)
                                << ggml_type_name (type) << " masked " << masked << " threads " << threads;
                    }
            }
}

TEST_F (AttentionKernelTest, MaskedFirstQueryTakesTheFirstValueExactly)
{
    // As many keys as queries means P = 0, so masked row 0 sees key 0 alone. Its weight is exactly
    // 1 and the output must be the first value bit for bit.
    const int64_t D = 4, N = 5;
    ggml_tensor* q = varying (GGML_TYPE_F32, { D, N }, 0.3f);
    ggml_tensor* k = varying (GGML_TYPE_F32, { D, N }, 1.1f);
    ggml_tensor* v = varying (GGML_TYPE_F32, { N, D }, 2.3f);
    ggml_tensor* y = attention (q, k, v, 1);
    compute (y, 2);
    for (int64_t c = 0; c < D; ++c)
        EXPECT_EQ (bitsOf (at (y, c, 0)), bitsOf (at (v, 0, c)));
}

TEST_F (AttentionKernelTest, KernelsRefuseTheirUnsupportedInputs)
{
    auto params = computeParams();
    ggml_tensor* q = varying (GGML_TYPE_F32, { 4, 2 }, 0.0f);
    ggml_tensor* k = varying (GGML_TYPE_F32, { 4, 2 }, 0.0f);
    ggml_tensor* v = varying (GGML_TYPE_F32, { 2, 4 }, 0.0f);
    ggml_tensor* twice = attention (q, k, v, 2);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward (&params, twice); }), "t == 0 || t == 1");

    // The feed-forward test below runs with both weight matrices in F16. Here the first one is F32
    // and the second F16, a mix that the kernel refuses.
    ggml_tensor* a = varying (GGML_TYPE_F16, { 4, 2 }, 0.0f);
    ggml_tensor* ff = f32 (4, 2);
    EXPECT_EQ (failedCondition (
                   [&]
                   {
                       ggml_compute_forward_flash_ff (&params, a, varying (GGML_TYPE_F32, { 4, 3 }, 0.0f), f32 (3),
                                                      varying (GGML_TYPE_F16, { 3, 4 }, 0.0f), f32 (4), ff);
                   }),
               "false");

    // More query heads than key heads over several dim-3 blocks would overlap the packed gradients.
    ggml_tensor* q4 = varying (GGML_TYPE_F32, { 4, 2, 2, 2 }, 0.0f);
    ggml_tensor* k4 = varying (GGML_TYPE_F32, { 4, 2, 1, 2 }, 0.0f);
    ggml_tensor* v4 = varying (GGML_TYPE_F32, { 2, 4, 1, 2 }, 0.0f);
    ggml_tensor* packed = f32 (256);
    // Both halves of the condition have to fail: 2 query heads differ from 1 key head, and the
    // keys have 2 blocks in dimension 3.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_flash_attn_back (&params, q4, k4, v4, q4, false, packed); }),
               "neq2 == nek2 || nek3 == 1");
}

TEST_F (AttentionKernelTest, BackwardWorkAreasFitTheirPlanForNarrowHeads)
{
    const int64_t D = 2, N = 2, M = 3; // X = max (D, Mup) = 4, below 8
    ggml_tensor* q = varying (GGML_TYPE_F32, { D, N }, 0.2f);
    ggml_tensor* k = varying (GGML_TYPE_F32, { D, M }, 0.4f);
    ggml_tensor* v = varying (GGML_TYPE_F32, { M, D }, 0.8f);
    ggml_tensor* back = f32 (64);
    back->op = GGML_OP_FLASH_ATTN_BACK;
    back->src[0] = q;
    back->src[1] = k;
    back->src[2] = v;
    back->src[3] = q;
    for (int threads : { 1, 2, 4 })
    {
        const auto plan = compute (graphOf (back).get(), threads);
        // The 4 is X from above. One thread needs at least 2 * 20 - 16 = 24 floats, or 96 bytes,
        // and four threads need 144 floats, or 576 bytes.
        EXPECT_GE (plan.work_size, sizeof (float) * size_t (2 * threads * (4 + 16) - 16)) << threads;
    }
}

TEST_F (AttentionKernelTest, FeedForwardMatchesItsHalfPrecisionDefinition)
{
    const int64_t D = 4, M = 6, N = 3;
    ggml_tensor* a = varying (GGML_TYPE_F16, { D, N }, 0.2f);
    ggml_tensor* b0 = varying (GGML_TYPE_F16, { D, M }, 0.5f);
    ggml_tensor* b1 = varying (GGML_TYPE_F32, { M }, 1.5f);
    ggml_tensor* c0 = varying (GGML_TYPE_F16, { M, D }, 2.5f);
    ggml_tensor* c1 = varying (GGML_TYPE_F32, { D }, 3.5f);
    ggml_tensor* y = f32 (D, N);
    y->op = GGML_OP_FLASH_FF;
    y->src[0] = a;
    y->src[1] = b0;
    y->src[2] = b1;
    y->src[3] = c0;
    y->src[4] = c1;
    compute (y, 2);
    for (int64_t row = 0; row < N; ++row)
    {
        std::vector<double> hidden (static_cast<size_t> (M));
        for (int64_t h = 0; h < M; ++h)
        {
            double s = at (b1, h);
            for (int64_t j = 0; j < D; ++j)
                s += double (at (b0, j, h)) * at (a, j, row);
            // The kernel's activation works on a half-precision argument, so the reference rounds
            // the hidden sum the same way before applying the formula.
            const double x = halfRounded (float (s));
            // The tanh form of GELU, with 0.7978845608 = sqrt (2 / pi); x = 1 gives about 0.841.
            hidden[size_t (h)] = 0.5 * x * (1.0 + std::tanh (0.7978845608 * (x + 0.044715 * x * x * x)));
        }
        for (int64_t c = 0; c < D; ++c)
        {
            double out = at (c1, c);
            for (int64_t h = 0; h < M; ++h)
                out += double (at (c0, h, c)) * hidden[size_t (h)];
            EXPECT_NEAR (at (y, c, row), out, 2e-2) << c << "," << row;
        }
    }
}

TEST_F (AttentionKernelTest, WindowsPartitionAnImageAndPutItBack)
{
    // Windows of 3 over a side of 5 need two per axis, covering 6, so the last row and column of
    // the outer windows are padding.
    const int64_t C = 2, W = 5, w = 3;
    ggml_tensor* image = varying (GGML_TYPE_F32, { C, W, W }, 0.7f);
    ggml_tensor* windows = f32 (C, w, w, 4);
    windows->op = GGML_OP_WIN_PART;
    windows->src[0] = image;
    windows->op_params[0] = 2;
    windows->op_params[1] = 2;
    windows->op_params[2] = int32_t (w);
    ggml_tensor* restored = f32 (C, W, W);
    restored->op = GGML_OP_WIN_UNPART;
    restored->src[0] = windows;
    restored->op_params[0] = int32_t (w);
    compute (restored, 1);

    for (int64_t i2 = 0; i2 < w; ++i2)
        for (int64_t i1 = 0; i1 < w; ++i1)
            for (int64_t c = 0; c < C; ++c)
            {
                // Window 3 starts at image position (3, 3), where just 2 x 2 positions remain
                // before the edge at 5; the rest must be zero.
                const bool inside = i1 < 2 && i2 < 2;
                EXPECT_EQ (at (windows, c, i1, i2, 3), inside ? at (image, c, 3 + i1, 3 + i2) : 0.0f)
                    << i1 << "," << i2;
            }
    EXPECT_EQ (rowOrder (restored), rowOrder (image));
}
} // namespace
