/*
 * Runs the kernels for trimmed addition, fused add-and-tanh with its gradient, and the Adam step
 * on small tensors, and compares them with values worked out in the test. Each test builds tensors
 * in ctx, creates the node, runs it through compute with a chosen thread count and reads the
 * result back. Rejected input is checked by the text of the failed assertion, so rewording a
 * condition in a kernel breaks these tests. Some of those checks call the kernel directly, with
 * hand-made compute parameters.
 */
#include "GgmlTestSupport.h"

#include <cmath>

using namespace ggml_test;

namespace
{
const int threadCounts[] = { 1, 2, 3, 4, 7 };

class TrainerKernelTest : public GraphTest
{
protected:
    // Each element is computed from its index rather than by repeated addition, so rounding does
    // not build up. ramp (3, 1000, 10) gives 1000, 1010, 1020.
    static std::vector<float> ramp (size_t n, float first = 1.0f, float step = 1.0f)
    {
        std::vector<float> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back (first + step * float (i));
        return v;
    }

    // Describes thread 0 of 1 with no work buffer, enough to call a kernel directly and reach its
    // type checks.
    static ggml_compute_params computeParams() { return { GGML_TASK_COMPUTE, 0, 1, 0, nullptr }; }
};
} // namespace

TEST_F (TrainerKernelTest, AddAndTrimAddsTheLastSamplesOfEachRow)
{
    ggml_tensor* a = setRowOrder (f32 (10, 3, 2), ramp (60));
    ggml_tensor* b = setRowOrder (f32 (7, 3, 2), ramp (42, 1000.0f, 10.0f));
    for (int threads : threadCounts)
    {
        ggml_tensor* y = ggml_add_and_trim (ctx, a, b, 5);
        ASSERT_EQ (y->op, GGML_OP_ADD_AND_TRIM);
        ASSERT_EQ (y->ne[0], 5);
        ASSERT_EQ (y->ne[2], 2);
        compute (y, threads);
        // A length of 5 skips the first 10 - 5 = 5 values of a and 7 - 5 = 2 of b. For r = 1, t =
        // 0 that is 16 + 1090 = 1106. All values are small whole numbers, so exact comparison
        // holds. With 7 threads there are more threads than the 6 rows.
        for (int r = 0; r < 6; ++r)
            for (int t = 0; t < 5; ++t)
                EXPECT_EQ (ggml_get_f32_nd (y, t, r % 3, r / 3, 0),
                           float (r * 10 + 5 + t + 1) + 1000.0f + 10.0f * float (r * 7 + 2 + t))
                    << "row " << r << " t " << t << " threads " << threads;
    }

    // At full length nothing is trimmed, and one tensor may serve as both operands: the last
    // element is 60 + 60.
    ggml_tensor* plain = ggml_add_and_trim (ctx, a, a, 10);
    compute (plain, 2);
    EXPECT_EQ (ggml_get_f32_nd (plain, 9, 2, 1, 0), 120.0f);
    EXPECT_EQ (ggml_nelements (ggml_add_and_trim (ctx, a, b, 0)), 0);
}

TEST_F (TrainerKernelTest, AddAndTrimChecksShapesAndLengths)
{
    ggml_tensor* a = f32 (10, 3);
    struct Case
    {
        ggml_tensor* b;
        int64_t length;
        const char* condition;
    };
    // Each case breaks one rule and names the check that must catch it. Length 11 fits b but not
    // a, and length 8 fits a but not b. Length -1 becomes a huge unsigned number, so the first
    // comparison, against a, already refuses it.
    const Case cases[] = {
        { f32 (7, 2), 5, "a->ne[1] == b->ne[1]" },
        { f32 (7, 3, 2), 5, "a->ne[2] == b->ne[2]" },
        { f32 (7, 3, 1, 2), 5, "a->ne[3] == b->ne[3]" },
        { f32 (12, 3), 11, "(uint64_t) output_len <= (uint64_t) a->ne[0]" },
        { f32 (7, 3), 8, "(uint64_t) output_len <= (uint64_t) b->ne[0]" },
        { f32 (7, 3), -1, "(uint64_t) output_len <= (uint64_t) a->ne[0]" },
    };
    for (const Case& c : cases)
        EXPECT_EQ (failedCondition ([&] { ggml_add_and_trim (ctx, a, c.b, c.length); }), c.condition);
}

TEST_F (TrainerKernelTest, AddAndTanhAndItsGradient)
{
    ggml_tensor* a = setRowOrder (f32 (9, 4, 2), ramp (72, -3.0f, 0.0831f));
    ggml_tensor* b = setRowOrder (f32 (9, 4, 2), ramp (72, 0.5f, -0.017f));
    for (int threads : threadCounts)
    {
        ggml_tensor* y = ggml_add_and_tanh (ctx, a, b);
        compute (y, threads);
        const auto values = rowOrder (y);
        const auto av = rowOrder (a), bv = rowOrder (b);
        // The sum is formed in float and only tanh in double, so the tolerance covers the error of
        // tanh alone.
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR (values[i], std::tanh (double (av[i] + bv[i])), 3e-7) << i;
    }

    // The five values repeat to fill both rows. The gradient is (1 - y * y) * dy: y = 0.5 with dy
    // = 4 gives 0.75 * 4 = 3. The comparison treats 0 and -0 as equal, so the sign of zero is not
    // tested.
    ggml_tensor* y = setRowOrder (f32 (5, 2), { 1.0f, -1.0f, 0.0f, 0.5f, -0.25f });
    ggml_tensor* dy = setRowOrder (f32 (5, 2), { 3.0f, -2.0f, 7.0f, 4.0f, 8.0f });
    ggml_tensor* dx = ggml_add_and_tanh_back (ctx, y, dy);
    EXPECT_EQ (dx->grad, nullptr);
    compute (dx, 3);
    EXPECT_EQ (rowOrder (dx), (std::vector<float> { 0.0f, -0.0f, 7.0f, 3.0f, 7.5f, 0.0f, -0.0f, 7.0f, 3.0f, 7.5f }));
}

TEST_F (TrainerKernelTest, AdamStepUpdatesParameterAndMoments)
{
    ggml_tensor* x = f32 (3, 2);
    ggml_set_name (x, "weights");
    // This creates x->grad, so it must come before the gradient is filled in below.
    ggml_set_param (ctx, x);
    ggml_tensor* m = f32 (3, 2);
    ggml_tensor* v = f32 (3, 2);
    ggml_set_f32 (x, 1.0f);
    ggml_set_f32 (x->grad, 0.5f);
    ggml_set_f32 (m, 0.0f);
    ggml_set_f32 (v, 0.0f);
    ggml_set_f32_nd (x->grad, 2, 1, 0, 0, 0.0f);

    const float firstStep[6] = { 0.9f, 0.999f, 0.04f, 1000.0129f, 1e-8f, 1.0f };
    ggml_tensor* step = ggml_special_adam_step (ctx, x, m, v, nullptr, firstStep);
    // The step is a view of x, so computing it changes the parameter in place.
    EXPECT_EQ (step->view_src, x);
    EXPECT_EQ (step->grad, nullptr);
    EXPECT_EQ (step->src[1], x->grad);
    EXPECT_STREQ (step->name, "weights (view)");

    // The node is appended by hand, so the graph runs the step alone. make_unique zeroes the
    // structure, which makes n_nodes start at 0.
    auto graph = std::make_unique<ggml_cgraph>();
    graph->nodes[graph->n_nodes++] = step;
    compute (graph.get(), 4);
    EXPECT_FLOAT_EQ (ggml_get_f32_1d (m, 0), 0.05f);
    EXPECT_NEAR (ggml_get_f32_1d (v, 0), 0.00025f, 1e-8f) << "(1 - beta2) rounds in single precision";
    // m is 0.1 * 0.5 = 0.05 and v is 0.001 * 0.25 = 0.00025. The update is 0.04 * 0.05 / sqrt
    // (1000.0129 * 0.00025) = 0.002 / 0.5 = 0.004.
    EXPECT_EQ (ggml_get_f32_1d (x, 0), 0.996f);
    EXPECT_EQ (ggml_get_f32_nd (x, 2, 1, 0, 0), 1.0f) << "a zero gradient leaves the parameter";

    // The same node runs again with new factors, and the moments carry over. m becomes 0.095 and v
    // about 0.00049975, so the update is again 0.002 / 0.5 = 0.004. Where the gradient is zero
    // both moments stay 0, and 1e-8 keeps the division from being 0 / 0.
    const float secondStep[6] = { 0.9f, 0.999f, 0.021052627f, 500.2599f, 1e-8f, 1.0f };
    ggml_set_adam_step_params (step, secondStep);
    compute (graph.get(), 1);
    EXPECT_NEAR (ggml_get_f32_1d (x, 0), 0.992f, 2e-7f);
    EXPECT_EQ (ggml_get_f32_nd (x, 2, 1, 0, 0), 1.0f);
}

TEST_F (TrainerKernelTest, AdamGradientScaleAppliesBeforeBothMoments)
{
    ggml_tensor* x = f32 (4);
    ggml_set_param (ctx, x);
    ggml_tensor* m = f32 (4);
    ggml_tensor* v = f32 (4);
    setRowOrder (x, { 0.25f });
    setRowOrder (x->grad, { 1.0f, -2.0f, 4.0f, 0.125f });
    setRowOrder (m, { 0.5f, 0.0f, -0.1f, 0.2f });
    setRowOrder (v, { 0.25f, 0.0f, 0.01f, 0.02f });
    const float slots[6] = { 0.8f, 0.99f, 0.05f, 20.0f, 1e-8f, 0.5f };
    // Copies are taken before the run because the step overwrites both moments.
    const auto g = rowOrder (x->grad), m0 = rowOrder (m), v0 = rowOrder (v);
    ggml_tensor* step = ggml_special_adam_step (ctx, x, m, v, nullptr, slots);
    auto graph = std::make_unique<ggml_cgraph>();
    graph->nodes[graph->n_nodes++] = step;
    compute (graph.get(), 2);
    for (int i = 0; i < 4; ++i)
    {
        // The scale of 0.5 is applied before squaring. For i = 1, gs = -1, m = -0.2, v = 0.01 and
        // x rises by 0.01 / sqrt (0.2), to about 0.2724. The float expressions must keep this
        // grouping, as the results are compared exactly.
        const float gs = g[size_t (i)] * 0.5f;
        const float mi = 0.8f * m0[size_t (i)] + (1.0f - 0.8f) * gs;
        const float vi = 0.99f * v0[size_t (i)] + (1.0f - 0.99f) * gs * gs;
        EXPECT_EQ (ggml_get_f32_1d (m, i), mi);
        EXPECT_EQ (ggml_get_f32_1d (v, i), vi);
        EXPECT_EQ (ggml_get_f32_1d (x, i), 0.25f - (0.05f * mi) / (std::sqrt (20.0f * vi) + 1e-8f));
    }
}

TEST_F (TrainerKernelTest, RowKernelsTakeSinglePrecisionOnly)
{
    ggml_tensor* half = ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 8, 2);
    ggml_tensor* single = f32 (8, 2);
    auto params = computeParams();
    // The text "false" shows that an unconditional assertion was reached. The second call has half
    // precision only in its middle tensor, so one such operand is enough to be refused.
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_add_and_trim (&params, half, half, half); }), "false");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_add_and_tanh (&params, single, half, single); }), "false");
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_add_and_tanh_back (&params, half, single, single); }),
               "false");
}

TEST_F (TrainerKernelTest, AdamStepOnTheProcessorTakesSinglePrecisionOnly)
{
    ggml_tensor* x = ggml_new_tensor_1d (ctx, GGML_TYPE_F16, 8);
    ggml_set_param (ctx, x);
    const float slots[6] = { 0.9f, 0.999f, 0.04f, 1000.0129f, 1e-8f, 1.0f };
    // Building the node accepts a half-precision parameter; the refusal comes when the kernel
    // runs. Its elements lie 2 bytes apart, so the check for a 4-byte stride fails.
    ggml_tensor* step = ggml_special_adam_step (ctx, x, f32 (8), f32 (8), f32 (8), slots);
    EXPECT_EQ (step->src[4]->type, GGML_TYPE_F32);
    auto params = computeParams();
    EXPECT_EQ (failedCondition (
                   [&]
                   { ggml_compute_forward_special_adam_step (&params, x, x->grad, step->src[2], step->src[3], step); }),
               "src0->nb[0] == sizeof(float)");
}
