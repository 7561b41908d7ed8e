/*
 * Checks the rope, rope-back, alibi and clamp kernels against expected values worked out in the
 * tests. The fixture's helpers build the result tensors by hand, writing the op, sources and
 * op_params words that a kernel reads, and the graph then runs on one or more threads. Expected
 * angles are advanced in single precision and applied to one pair of elements at a time, with a
 * tolerance for rounding. The contract test calls the kernels directly instead, so that it can
 * compare the text of the failed assertion.
 */
#include "GgmlTestSupport.h"

#include "tensor/ggml-impl.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace ggml_test;

namespace
{
// Defaults give a plain rotation: an xpos_base of 0 means no magnitude scaling, and xpos_down then
// has no effect. The tests expect mode 0 to pair neighbours, mode 2 to pair elements n_dims / 2
// apart, and mode 4 to rotate two blocks by different angles.
struct Rotation
{
    int n_dims = 4, mode = 0, n_ctx = 0;
    float freq_base = 10000.0f, freq_scale = 1.0f, xpos_base = 0.0f;
    bool xpos_down = false;
};

class PositionKernelTest : public GraphTest
{
protected:
    // One entry is needed per index of the third dimension; the rows within a plane share it.
    ggml_tensor* positions (std::vector<int32_t> values)
    {
        ggml_tensor* p = ggml_new_tensor_1d (ctx, GGML_TYPE_I32, int64_t (values.size()));
        std::memcpy (p->data, values.data(), values.size() * sizeof (int32_t));
        return p;
    }

    // The parameter words are integers, so the float goes in as its bit pattern; plain assignment
    // would turn 0.5 into 0.
    static void setFloat (ggml_tensor* t, int word, float value) { std::memcpy (&t->op_params[word], &value, 4); }

    // The result copies the type and shape of x, so half-precision input gives half-precision
    // output. Words 1 to 3 and 7 hold integers, words 4 to 6 float bits; this order must stay in
    // step with what the kernels read.
    ggml_tensor* rotation (ggml_op op, ggml_tensor* x, ggml_tensor* p, const Rotation& r)
    {
        ggml_tensor* t = ggml_dup_tensor (ctx, x);
        t->op = op;
        t->src[0] = x;
        t->src[1] = p;
        t->op_params[1] = r.n_dims;
        t->op_params[2] = r.mode;
        t->op_params[3] = r.n_ctx;
        setFloat (t, 4, r.freq_base);
        setFloat (t, 5, r.freq_scale);
        setFloat (t, 6, r.xpos_base);
        t->op_params[7] = r.xpos_down ? 1 : 0;
        return t;
    }

    // Values stay between 0.15 and 3.95, so no element is zero and a skipped rotation or a swapped
    // pair shows up.
    static std::vector<float> varied (size_t n)
    {
        std::vector<float> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back (0.25f + 0.37f * float (i % 11) - 0.05f * float (i % 3));
        return v;
    }

    static ggml_compute_params computeParams() { return { GGML_TASK_COMPUTE, 0, 1, 0, nullptr }; }
};

// The rotation of one pair by a single-precision angle, in double.
std::pair<double, double> rotated (double x0, double x1, float theta, double zeta = 1.0)
{
    // A float theta selects the float overloads of cos and sin; only the products and sums are
    // carried out in double.
    return { (x0 * std::cos (theta) - x1 * std::sin (theta)) * zeta,
             (x0 * std::sin (theta) + x1 * std::cos (theta)) * zeta };
}

TEST_F (PositionKernelTest, ZeroPositionLeavesRowsAsTheyAre)
{
    ggml_tensor* x = setRowOrder (f32 (4, 3, 2), varied (24));
    ggml_tensor* y = rotation (GGML_OP_ROPE, x, positions ({ 0, 0 }), {});
    compute (y, 2);
    // Exact equality is possible because cos 0 is 1 and sin 0 is 0, which leaves each value
    // unrounded.
    EXPECT_EQ (rowOrder (y), rowOrder (x));
}

TEST_F (PositionKernelTest, AdjacentPairsTurnByAGeometricAngleSequence)
{
    for (float xposBase : { 0.0f, 5.0f })
        for (bool down : { false, true })
            for (int threads : { 1, 3 })
            {
                Rotation r;
                r.n_dims = 2;
                r.freq_base = 100.0f;
                r.freq_scale = 0.5f;
                r.xpos_base = xposBase;
                r.xpos_down = down;
                ggml_tensor* x = setRowOrder (f32 (6, 2, 3), varied (36));
                ggml_tensor* y = rotation (GGML_OP_ROPE, x, positions ({ 3, 7, 11 }), r);
                compute (y, threads);
                const int32_t rowPositions[] = { 3, 7, 11 };
                for (int i2 = 0; i2 < 3; ++i2)
                {
                    const float p = float (rowPositions[i2]);
                    float theta = 0.5f * p;
                    // The step is freq_base^(-2 / n_dims), here 1/100. Rows are wider than n_dims,
                    // and the angle keeps shrinking across all three pairs: position 3 gives 1.5,
                    // 0.015 and 0.00015.
                    for (int i0 = 0; i0 < 6; i0 += 2, theta *= powf (100.0f, -1.0f))
                    {
                        double zeta = 1.0;
                        if (xposBase != 0.0f)
                        {
                            // The factor depends on the pair and the position. For i0 = 0,
                            // position 3 and base 5 it is (2.4 / 8.4)^0.6, about 0.47; with
                            // xpos_down it becomes the reciprocal, about 2.12.
                            zeta = std::pow ((i0 + 0.4 * 6) / (1.4 * 6), p / xposBase);
                            if (down)
                                zeta = 1.0 / zeta;
                        }
                        for (int i1 = 0; i1 < 2; ++i1)
                        {
                            const auto [e0, e1] = rotated (ggml_get_f32_nd (x, i0, i1, i2, 0),
                                                           ggml_get_f32_nd (x, i0 + 1, i1, i2, 0), theta, zeta);
                            EXPECT_NEAR (ggml_get_f32_nd (y, i0, i1, i2, 0), e0, 2e-5);
                            EXPECT_NEAR (ggml_get_f32_nd (y, i0 + 1, i1, i2, 0), e1, 2e-5);
                        }
                    }
                }
            }
}

TEST_F (PositionKernelTest, TwoBlockLayoutSplitsThePositionAtTheContext)
{
    Rotation r;
    r.n_dims = 4;
    r.mode = 4;
    r.n_ctx = 10;
    ggml_tensor* x = setRowOrder (f32 (8, 1, 1), varied (8));
    ggml_tensor* y = rotation (GGML_OP_ROPE, x, positions ({ 12 }), r);
    compute (y, 1);
    const float step = powf (10000.0f, -0.5f);
    for (int i0 = 0; i0 < 2; ++i0)
    {
        // Position 12 is split at n_ctx - 2 = 8: the first half of the row turns by 8 and the
        // second by the remaining 4. With a step of 0.01 the next pairs turn by 0.08 and 0.04.
        const float theta = i0 == 0 ? 8.0f : 8.0f * step, thetaBlock = i0 == 0 ? 4.0f : 4.0f * step;
        const auto [a0, a1] = rotated (ggml_get_f32_1d (x, i0), ggml_get_f32_1d (x, i0 + 2), theta);
        const auto [b0, b1] = rotated (ggml_get_f32_1d (x, i0 + 4), ggml_get_f32_1d (x, i0 + 6), thetaBlock);
        EXPECT_NEAR (ggml_get_f32_1d (y, i0), a0, 1e-5);
        EXPECT_NEAR (ggml_get_f32_1d (y, i0 + 2), a1, 1e-5);
        EXPECT_NEAR (ggml_get_f32_1d (y, i0 + 4), b0, 1e-5);
        EXPECT_NEAR (ggml_get_f32_1d (y, i0 + 6), b1, 1e-5);
    }
}

TEST_F (PositionKernelTest, PairedHalvesKeepAdvancingAcrossBlocks)
{
    Rotation r;
    r.n_dims = 4;
    r.mode = 2;
    r.freq_base = 50.0f;
    ggml_tensor* x = setRowOrder (f32 (8, 1, 1), varied (8));
    ggml_tensor* y = rotation (GGML_OP_ROPE, x, positions ({ 2 }), r);
    compute (y, 1);
    const float step = powf (50.0f, -0.5f);
    // Declared outside both loops so that the second block continues the sequence instead of
    // restarting at 2: the angles are 2, 0.283, 0.04 and 0.0057, for the pairs starting at 0, 1, 4
    // and 5.
    float theta = 2.0f;
    for (int ib = 0; ib < 2; ++ib)
        for (int ic = 0; ic < 4; ic += 2, theta *= step)
        {
            const int i0 = ib * 4 + ic / 2;
            const auto [e0, e1] = rotated (ggml_get_f32_1d (x, i0), ggml_get_f32_1d (x, i0 + 2), theta);
            EXPECT_NEAR (ggml_get_f32_1d (y, i0), e0, 1e-5) << i0;
            EXPECT_NEAR (ggml_get_f32_1d (y, i0 + 2), e1, 1e-5) << i0;
        }
}

TEST_F (PositionKernelTest, BackwardRotationRestoresTheRows)
{
    for (ggml_type type : { GGML_TYPE_F32, GGML_TYPE_F16 })
        for (int mode : { 0, 2 })
            for (int threads : { 1, 4 })
            {
                Rotation r;
                r.n_dims = 4;
                r.mode = mode;
                r.freq_base = 500.0f;
                r.freq_scale = 0.75f;
                ggml_tensor* x = setRowOrder (ggml_new_tensor_3d (ctx, type, 8, 3, 2), varied (48));
                ggml_tensor* p = positions ({ 5, 9 });
                ggml_tensor* y = rotation (GGML_OP_ROPE, x, p, r);
                // Takes y as its source, so computing back has to evaluate the forward rotation
                // first.
                ggml_tensor* back = rotation (GGML_OP_ROPE_BACK, y, p, r);
                compute (back, threads);
                // The original is read back from x, so for F16 it already includes the rounding on
                // storage. The looser F16 bound covers the further rounding of y and back, up to
                // about 0.002 per store for magnitudes between 4 and 8.
                const auto restored = rowOrder (back), original = rowOrder (x);
                for (size_t i = 0; i < original.size(); ++i)
                    EXPECT_NEAR (restored[i], original[i], type == GGML_TYPE_F32 ? 1e-5 : 1e-2)
                        << ggml_type_name (type) << " mode " << mode << " at " << i;
            }
}

TEST_F (PositionKernelTest, RotationsOutsideTheirContractStop)
{
    const auto params = computeParams();
    Rotation zero;
    zero.n_dims = 0;
    ggml_tensor* x = f32 (4, 1, 1);
    ggml_tensor* y = rotation (GGML_OP_ROPE, x, positions ({ 1 }), zero);
    // The strings must match the kernel's assertion text character for character, so renaming a
    // variable there breaks these checks.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_rope (&params, x, y->src[1], y); }), "n_dims > 0");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_rope_back (&params, x, y->src[1], y); }), "n_dims > 0");

    Rotation odd;
    odd.n_dims = 2;
    ggml_tensor* oddRow = f32 (5, 1, 1);
    ggml_tensor* z = rotation (GGML_OP_ROPE, oddRow, positions ({ 1 }), odd);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_rope (&params, oddRow, z->src[1], z); }), "ne0 % 2 == 0");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_rope_back (&params, oddRow, z->src[1], z); }),
               "ne0 % 2 == 0");

    Rotation wide;
    wide.n_dims = 8;
    wide.mode = 4;
    // The highest index block needed would end at 8 / 4 + 3 * (8 / 2) = 14, past the row's 8
    // elements. With n_dims = 4 the same sum is exactly 8, which is allowed.
    ggml_tensor* w = rotation (GGML_OP_ROPE, f32 (8, 1, 1), positions ({ 1 }), wide);
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_rope (&params, w->src[0], w->src[1], w); }),
               "ne0 / 4 + 3 * (n_dims / 2) <= ne0");
}

TEST_F (PositionKernelTest, AlibiAddsAHeadSlopeTimesThePosition)
{
    ggml_tensor* x = setRowOrder (f32 (5, 2, 6), varied (60));
    ggml_tensor* y = ggml_dup_tensor (ctx, x);
    y->op = GGML_OP_ALIBI;
    y->src[0] = x;
    y->op_params[1] = 6;
    const float maxBias = 8.0f;
    std::memcpy (&y->op_params[2], &maxBias, 4);
    compute (y, 2);
    const float m0 = exp2f (-8.0f / 4.0f), m1 = exp2f (-4.0f / 4.0f);
    // Six heads are not a power of two, so the first four use powers of m0 = 0.25 and the other
    // two use odd powers of m1 = 0.5, giving 0.5 and 0.125. Head 5 at i = 4 therefore adds 0.5.
    const float slopes[] = { m0, m0 * m0, powf (m0, 3), powf (m0, 4), m1, powf (m1, 3) };
    for (int head = 0; head < 6; ++head)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 5; ++i)
                EXPECT_FLOAT_EQ (ggml_get_f32_nd (y, i, j, head, 0),
                                 float (i) * slopes[head] + ggml_get_f32_nd (x, i, j, head, 0))
                    << head << "," << i;
}

TEST_F (PositionKernelTest, ClampKeepsValuesInRangeAndSendsNaNToTheTop)
{
    for (int threads : { 1, 2, 3, 4 })
    {
        // The four values repeat to fill the six rows, so each row holds one value below, one
        // inside and one above the range, plus a NaN. The NaN must come out as the upper bound,
        // which pins down the order of the kernel's comparisons.
        ggml_tensor* x = setRowOrder (f32 (4, 3, 2), { -1.0f, 0.5f, 2.0f, std::numeric_limits<float>::quiet_NaN() });
        ggml_tensor* y = ggml_dup_tensor (ctx, x);
        y->op = GGML_OP_CLAMP;
        y->src[0] = x;
        setFloat (y, 0, 0.0f);
        setFloat (y, 1, 1.0f);
        compute (y, threads);
        const auto values = rowOrder (y);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ (values[i], (std::vector<float> { 0.0f, 0.5f, 1.0f, 1.0f })[i % 4]) << i;
    }
}
} // namespace
