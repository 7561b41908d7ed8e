/*
 * Checks how backward graphs are built and what they compute. A table of small operation cases is
 * compared with central differences, while the BackwardTest fixture builds a forward graph from
 * the sum of a node, expands it into a backward graph and inspects the added nodes, their order
 * and their results. Building changes the grad pointers of the tensors involved, so tests that
 * build twice over the same tensors give them new gradients in between. The TrainingGraph tests
 * then run whole training steps and look at the loss, the initial parameters and the effect of the
 * thread count.
 */
#include "GgmlTestSupport.h"
#include "support/GgmlGradientCheck.h"
#include "support/GgmlTrainerFixture.h"

#include "tensor/ggml-impl.h"

#include <cstring>

using namespace ggml_test;
using ggml_gradient_check::Case;
using ggml_gradient_check::CaseBuilder;
using Values = CaseBuilder::Values;

namespace
{
ggml_tensor* rowIndices (ggml_context* ctx, std::initializer_list<int32_t> values)
{
    // The values are copied straight into t->data, so the context must be one that allocates
    // tensor data.
    ggml_tensor* t = ggml_new_tensor_1d (ctx, GGML_TYPE_I32, int64_t (values.size()));
    std::memcpy (t->data, values.begin(), values.size() * sizeof (int32_t));
    return t;
}

// A node of an operation without a constructor of its own: a copy of a, or of a into b.
ggml_tensor* copyNode (ggml_context* ctx, ggml_op op, ggml_tensor* a, ggml_tensor* b = nullptr)
{
    // A copy into b writes to b's memory, so its result is a view of b; without b the result gets
    // memory of its own and src[1] stays null.
    ggml_tensor* result = b != nullptr ? ggml_view_tensor (ctx, b) : ggml_dup_tensor (ctx, a);
    result->op = op;
    result->src[0] = a;
    result->src[1] = b;
    // A node put together by hand has no gradient yet, and the backward pass would pass it by
    // without one.
    result->grad = ggml_dup_tensor (ctx, result);
    return result;
}

// A node of an operation without a constructor of its own, of the given shape over its sources.
ggml_tensor* opNode (ggml_context* ctx, ggml_op op, ggml_tensor* shape, std::initializer_list<ggml_tensor*> sources)
{
    // The shape argument lends its type and dimensions only. It is no source of the node unless it
    // is listed among the sources too.
    ggml_tensor* result = ggml_dup_tensor (ctx, shape);
    result->op = op;
    int i = 0;
    for (ggml_tensor* source : sources)
        result->src[i++] = source;
    result->grad = ggml_dup_tensor (ctx, result);
    return result;
}

ggml_tensor* rotation (CaseBuilder& m, int32_t mode)
{
    ggml_tensor* x = m.param (4, 2, 3);
    // The rotation takes one position per slice of dimension 2, so the three indices match x's
    // last dimension of 3.
    ggml_tensor* y = opNode (m.ctx, GGML_OP_ROPE, x, { x, rowIndices (m.ctx, { 1, 3, 6 }) });
    const int32_t words[4] = { 0, 4, mode, 16 };
    const float frequencies[2] = { 100.0f, 0.5f };
    // op_params holds integers, so the two floats are stored as their bytes from word 4 on. A
    // plain assignment would convert 0.5f to 0.
    std::memcpy (y->op_params, words, sizeof (words));
    std::memcpy (&y->op_params[4], frequencies, sizeof (frequencies));
    return y;
}

// The packed gradients are reshaped to their sources, so head size and key count fill whole rows.
ggml_tensor* attention (CaseBuilder& m, int32_t masked)
{
    // Head size 4 with 3 queries and 8 keys in 2 heads. The values are transposed, 8 keys by 4
    // channels, and with the mask the first query sees 8 - 3 + 1 = 6 keys.
    ggml_tensor* q = m.param (4, 3, 2);
    ggml_tensor* y = opNode (m.ctx, GGML_OP_FLASH_ATTN, q, { q, m.param (4, 8, 2), m.param (8, 4, 2) });
    y->op_params[0] = masked;
    return y;
}

ggml_tensor* unary (CaseBuilder& m, ggml_unary_op op)
{
    return ggml_unary (m.ctx, m.param (5, 3), op);
}

// Rows of positive values summing to 1, as the cross entropy's target.
ggml_tensor* distribution (CaseBuilder& m, int64_t ne0, int64_t ne1)
{
    ggml_tensor* t = m.constant (ne0, ne1, 1, 1, Values::positive);
    for (int64_t r = 0; r < ne1; ++r)
    {
        // The sum must be complete before the first element is divided. It cannot be zero, because
        // the values are drawn positive.
        float sum = 0.0f;
        for (int64_t i = 0; i < ne0; ++i)
            sum += ggml_get_f32_nd (t, int (i), int (r), 0, 0);
        for (int64_t i = 0; i < ne0; ++i)
            ggml_set_f32_nd (t, int (i), int (r), 0, 0, ggml_get_f32_nd (t, int (i), int (r), 0, 0) / sum);
    }
    return t;
}

// Each entry pairs a name with a builder that creates its nodes when called, so the list itself
// holds no tensors and can be kept for the whole run. Divisors and the arguments of sqrt and log
// are positive, which keeps the small steps of a central difference inside the range where the
// function is defined.
const std::vector<Case>& differentiableOperations()
{
    static const std::vector<Case> cases = {
        { "dup", [] (CaseBuilder& m) { return copyNode (m.ctx, GGML_OP_DUP, m.param (4, 3)); } },
        { "cpy", [] (CaseBuilder& m) { return copyNode (m.ctx, GGML_OP_CPY, m.param (4, 3), m.constant (4, 3)); } },
        { "add", [] (CaseBuilder& m) { return ggml_add (m.ctx, m.param (5, 3), m.param (5, 3)); } },
        { "add1", [] (CaseBuilder& m) { return ggml_add1 (m.ctx, m.param (5, 3), m.param (1)); } },
        { "acc",
          [] (CaseBuilder& m)
          {
              // The strides are a's own, so the 2 x 3 operand lands in columns 3 and 4 of a's
              // three rows of six.
              ggml_tensor* a = m.param (6, 3);
              return ggml_acc_impl (m.ctx, a, m.param (2, 3), a->nb[1], a->nb[2], a->nb[3], 3 * sizeof (float), false);
          } },
        { "acc over zeros",
          [] (CaseBuilder& m)
          {
              ggml_tensor* a = m.param (6, 3);
              return ggml_acc_impl (m.ctx, a, m.param (2, 3), a->nb[1], a->nb[2], a->nb[3], 1 * sizeof (float), true);
          } },
        { "sub", [] (CaseBuilder& m) { return ggml_sub (m.ctx, m.param (5, 3), m.param (5, 3)); } },
        { "mul", [] (CaseBuilder& m) { return ggml_mul (m.ctx, m.param (5, 3), m.param (5, 3)); } },
        { "div",
          [] (CaseBuilder& m) { return ggml_div (m.ctx, m.param (5, 3), m.param (5, 3, 1, 1, Values::positive)); } },
        { "sqr", [] (CaseBuilder& m) { return ggml_sqr (m.ctx, m.param (5, 3)); } },
        { "sqrt", [] (CaseBuilder& m) { return ggml_sqrt (m.ctx, m.param (5, 3, 1, 1, Values::positive)); } },
        { "log", [] (CaseBuilder& m) { return ggml_log (m.ctx, m.param (5, 3, 1, 1, Values::positive)); } },
        { "sum", [] (CaseBuilder& m) { return ggml_sum (m.ctx, m.param (5, 3)); } },
        { "sum_rows", [] (CaseBuilder& m) { return ggml_sum_rows (m.ctx, m.param (5, 3)); } },
        { "repeat", [] (CaseBuilder& m) { return ggml_repeat (m.ctx, m.param (5, 1), m.constant (5, 3, 2)); } },
        { "repeat_back", [] (CaseBuilder& m) { return ggml_repeat_back (m.ctx, m.param (5, 3, 2), m.constant (5)); } },
        { "rms_norm", [] (CaseBuilder& m) { return ggml_rms_norm (m.ctx, m.param (5, 3), 1e-6f); } },
        { "scale", [] (CaseBuilder& m) { return ggml_scale_impl (m.ctx, m.param (5, 3), m.param (1), false); } },
        { "set",
          [] (CaseBuilder& m)
          {
              // Columns 2 and 3 of a are replaced by the second operand, so a must get no gradient
              // there and the second operand gets it instead.
              ggml_tensor* a = m.param (6, 3);
              return ggml_set_impl (m.ctx, a, m.param (2, 3), a->nb[1], a->nb[2], a->nb[3], 2 * sizeof (float), false);
          } },
        { "cont", [] (CaseBuilder& m) { return ggml_cont (m.ctx, ggml_transpose (m.ctx, m.param (4, 3))); } },
        { "reshape", [] (CaseBuilder& m) { return ggml_reshape_4d (m.ctx, m.param (8, 3), 4, 6, 1, 1); } },
        { "view",
          [] (CaseBuilder& m)
          {
              // The view covers columns 2 to 4 of each row and keeps a's strides, so the gradient
              // has to return to those columns and leave 0, 1 and 5 without any.
              ggml_tensor* a = m.param (6, 3);
              return ggml_view_4d (m.ctx, a, 3, 3, 1, 1, a->nb[1], a->nb[2], a->nb[3], 2 * sizeof (float));
          } },
        { "permute", [] (CaseBuilder& m) { return ggml_permute (m.ctx, m.param (4, 3, 2), 1, 2, 0, 3); } },
        { "transpose", [] (CaseBuilder& m) { return ggml_transpose (m.ctx, m.param (4, 3)); } },
        { "get_rows",
          [] (CaseBuilder& m) {
              // Row 3 is picked twice, so its gradient has to collect both contributions, while
              // rows 1, 2 and 4 get none.
              return ggml_get_rows (m.ctx, m.param (4, 5), rowIndices (m.ctx, { 3, 0, 3 }));
          } },
        { "diag_mask_inf and soft_max",
          [] (CaseBuilder& m) { return ggml_soft_max (m.ctx, ggml_diag_mask_inf (m.ctx, m.param (4, 4), 1)); }, 2e-2f },
        { "diag_mask_zero", [] (CaseBuilder& m) { return ggml_diag_mask_zero (m.ctx, m.param (4, 4), 1); } },
        { "soft_max", [] (CaseBuilder& m) { return ggml_soft_max (m.ctx, m.param (5, 3)); }, 2e-2f },
        { "abs", [] (CaseBuilder& m) { return unary (m, GGML_UNARY_OP_ABS); } },
        { "neg", [] (CaseBuilder& m) { return unary (m, GGML_UNARY_OP_NEG); } },
        { "tanh", [] (CaseBuilder& m) { return unary (m, GGML_UNARY_OP_TANH); } },
        { "relu", [] (CaseBuilder& m) { return unary (m, GGML_UNARY_OP_RELU); } },
        { "silu", [] (CaseBuilder& m) { return unary (m, GGML_UNARY_OP_SILU); }, 2e-2f },
        { "cross_entropy_loss",
          [] (CaseBuilder& m) { return ggml_cross_entropy_loss (m.ctx, m.param (5, 3), distribution (m, 5, 3)); } },
        { "add_and_trim",
          [] (CaseBuilder& m) { return ggml_add_and_trim (m.ctx, m.param (8, 3), m.param (6, 3), 4); } },
        { "add_and_tanh", [] (CaseBuilder& m) { return ggml_add_and_tanh (m.ctx, m.param (5, 3), m.param (5, 3)); } },
        { "mul_mat",
          [] (CaseBuilder& m) {
              // The constant gives the product's shape only: 3 rows of the first operand by 4 rows
              // of the second in 2 slices, with the shared length 5 summed away.
              return opNode (m.ctx, GGML_OP_MUL_MAT, m.constant (3, 4, 2), { m.param (5, 3, 2), m.param (5, 4, 2) });
          } },
        { "rope, adjacent pairs", [] (CaseBuilder& m) { return rotation (m, 0); } },
        { "rope, paired halves", [] (CaseBuilder& m) { return rotation (m, 2); } },
        { "flash_attn", [] (CaseBuilder& m) { return attention (m, 0); }, 2e-2f },
        { "flash_attn, masked", [] (CaseBuilder& m) { return attention (m, 1); }, 2e-2f },
        { "conv_1d_small_kern, every operand",
          [] (CaseBuilder& m)
          {
              // A filter's dimensions are output channels, input channels and taps. Three taps set
              // 2 apart shorten the 11 input samples by (3 - 1) * 2 = 4, which leaves the 7
              // samples of the last tensor operand. The bias has one value per output channel.
              return ggml_conv_1d_small_kern (m.ctx, m.param (2, 3, 3), m.param (11, 3, 2), m.param (1, 2),
                                              m.param (7, 2, 2), true, 2, 5);
          } },
        { "conv_1d_small_kern, whole signal span",
          [] (CaseBuilder& m) {
              // Two taps set 3 apart turn 6 samples into 3. Bias and added signal are null, so the
              // rule must cope with both missing.
              return ggml_conv_1d_small_kern (m.ctx, m.param (3, 2, 2), m.param (6, 2, 3), nullptr, nullptr, false, 3,
                                              -1);
          } },
    };
    return cases;
}

class BackwardTest : public GraphTest
{
protected:
    // Builds gf from sum (y) and gb by the builder; returns the condition of a failed check.
    std::string differentiate (ggml_tensor* y)
    {
        // The backward pass starts from a scalar. Summing y makes the gradient that arrives at
        // each of its elements equal to the seed on the loss.
        loss = ggml_sum (ctx, y);
        gf = graphOf (loss);
        // gb starts as a copy of gf's record and points to the same tensors. Its first gf->n_nodes
        // entries are therefore the forward nodes, and whatever follows was added by the
        // expansion. An empty string is returned when no check failed.
        gb = std::make_unique<ggml_cgraph> (*gf);
        return failedCondition ([&] { ggml_build_backward_expand (ctx, gf.get(), gb.get()); });
    }

    std::vector<ggml_op> addedOps() const
    {
        std::vector<ggml_op> ops;
        for (int i = gf->n_nodes; i < gb->n_nodes; ++i)
            ops.push_back (gb->nodes[i]->op);
        return ops;
    }

    // Fills every zero gradient with `untouched`, seeds the loss gradient with 1 and computes gb.
    void runBackward (float untouched, int threads)
    {
        // gf still lists the gradient tensors as they were before the expansion, whereas a
        // tensor's own grad may by now point to a computed node. Filling them with a value other
        // than zero exposes a gradient node that reads memory it should treat as zero.
        for (int i = 0; i < gf->n_nodes; ++i)
            if (gf->grads[i] != nullptr)
                ggml_set_f32 (gf->grads[i], untouched);
        // This has to follow the loop, which also overwrites the gradient of the loss.
        ggml_set_f32 (loss->grad, 1.0f);
        compute (gb.get(), threads);
    }

    ggml_tensor* param (int64_t ne0, int64_t ne1 = 1)
    {
        ggml_tensor* t = setRowOrder (f32 (ne0, ne1), { 0.5f, -0.25f, 0.75f });
        ggml_set_param (ctx, t);
        return t;
    }

    ggml_tensor* loss = nullptr;
    std::unique_ptr<ggml_cgraph> gf, gb;
};
} // namespace

TEST (BackwardGradientCheck, EveryOperationWithARuleMatchesCentralDifferences)
{
    for (const Case& c : differentiableOperations())
        ggml_gradient_check::check (c);
}

TEST_F (BackwardTest, OperationsWithoutARuleStop)
{
    ggml_tensor* x = param (4, 2);
    EXPECT_EQ (differentiate (ggml_unary (ctx, x, GGML_UNARY_OP_GELU)), "false");
    EXPECT_EQ (differentiate (ggml_unary (ctx, x, GGML_UNARY_OP_ELU)), "false");
    EXPECT_EQ (differentiate (ggml_mean (ctx, x)), "false");

    // The gradient is attached by hand so that the backward pass reaches this node and has to look
    // for its rule; the optimiser step below is treated the same way.
    ggml_tensor* back = ggml_add_and_tanh_back (ctx, x, x);
    back->grad = ggml_dup_tensor (ctx, back);
    EXPECT_EQ (differentiate (back), "false");

    const float slots[6] = { 0.9f, 0.999f, 0.04f, 1000.0129f, 1e-8f, 1.0f };
    ggml_tensor* step = ggml_special_adam_step (ctx, x, f32 (4, 2), f32 (4, 2), nullptr, slots);
    step->grad = ggml_dup_tensor (ctx, step);
    EXPECT_EQ (differentiate (step), "false");

    // This op ends at another condition than the ones above: the check that a node is a unary
    // operation before its kind is read.
    EXPECT_EQ (differentiate (copyNode (ctx, GGML_OP_WIN_PART, x)), "tensor->op == GGML_OP_UNARY");

    ggml_cgraph empty {};
    EXPECT_EQ (failedCondition ([&] { ggml_build_backward_expand (ctx, &empty, &empty); }), "gf->n_nodes > 0");
}

TEST_F (BackwardTest, FirstContributionReplacesTheZeroGradientAndLaterOnesAdd)
{
    ggml_tensor* x = param (4);
    ASSERT_EQ (differentiate (ggml_sqr (ctx, x)), "");
    for (ggml_op op : addedOps())
        EXPECT_NE (op, GGML_OP_ADD) << "a single consumer adds nothing";

    // With two consumers the gradient is one ADD of two parts. The pass walks the nodes from the
    // end, so tanh, built after the square, supplies the first part and the square's SCALE is
    // added to it.
    ggml_tensor* y = param (4);
    ASSERT_EQ (differentiate (ggml_add (ctx, ggml_sqr (ctx, y), ggml_unary (ctx, y, GGML_UNARY_OP_TANH))), "");
    const auto ops = addedOps();
    EXPECT_EQ (std::count (ops.begin(), ops.end(), GGML_OP_ADD), 1);
    ASSERT_EQ (y->grad->op, GGML_OP_ADD);
    EXPECT_EQ (y->grad->src[0]->op, GGML_OP_ADD_AND_TANH_BACK) << "the consumer listed last contributes first";
    EXPECT_EQ (y->grad->src[1]->op, GGML_OP_SCALE);
    EXPECT_EQ (gb->nodes[gb->n_nodes - 1], y->grad);
}

TEST_F (BackwardTest, AParameterWithoutContributionKeepsItsZeroGradientAsALeaf)
{
    ggml_tensor* x = param (4);
    ggml_tensor* q = param (4);
    ggml_tensor* zero = x->grad;
    // The sign function has derivative zero, so x gets no contribution although it takes part in
    // the loss, while q gets the plain gradient.
    ASSERT_EQ (differentiate (ggml_add (ctx, ggml_sgn (ctx, x), q)), "");
    EXPECT_EQ (x->grad, zero);
    // The leaves past gf->n_leafs are those the expansion added. The untouched gradient must be
    // among them, so that the graph knows the tensor without computing it.
    ASSERT_GT (gb->n_leafs, gf->n_leafs);
    EXPECT_NE (std::find (gb->leafs + gf->n_leafs, gb->leafs + gb->n_leafs, zero), gb->leafs + gb->n_leafs);
    for (int i = 0; i < gb->n_nodes; ++i)
        EXPECT_NE (gb->nodes[i], zero);
}

TEST_F (BackwardTest, TheLastParametersGradientIsBuiltFirst)
{
    ggml_tensor* early = param (4);
    ggml_tensor* late = param (4);
    // Since late joins at the product, its gradient needs one multiplication with early's square.
    // The gradient of early has to go on through the square and therefore ends later.
    ASSERT_EQ (differentiate (ggml_mul (ctx, ggml_sqr (ctx, early), late)), "");
    // A node that is not in the graph gives n_nodes as its position, so a missing gradient for the
    // later parameter fails the comparison below.
    const auto position = [this] (const ggml_tensor* node)
    { return std::find (gb->nodes, gb->nodes + gb->n_nodes, node) - gb->nodes; };
    // The gradient flows back from the loss: a later parameter's gradient nodes never wait behind an earlier one's.
    EXPECT_LT (position (late->grad), position (early->grad));
    EXPECT_EQ (gb->nodes[gb->n_nodes - 1], early->grad);
}

TEST_F (BackwardTest, ScaledSquaredErrorLossChainNodeByNode)
{
    ggml_tensor* y = param (8, 2);
    ggml_tensor* target = setRowOrder (f32 (8, 2), { 0.1f, 0.2f, -0.3f });
    ggml_tensor* scale = ggml_new_f32 (ctx, 1.0f / 16.0f);
    ggml_tensor* diff = ggml_sub (ctx, y, target);
    ggml_tensor* sq = ggml_sqr (ctx, ggml_reshape_1d (ctx, diff, 16));
    loss = ggml_scale_impl (ctx, ggml_sum (ctx, sq), scale, false);
    gf = graphOf (loss);
    gb = std::make_unique<ggml_cgraph> (*gf);
    ggml_build_backward_expand (ctx, gf.get(), gb.get());

    // In order: the seed times 1/16, that value spread over 16 elements, times the differences,
    // times 2, and back to 8 x 2. The subtraction hands its gradient to y as it is and adds no
    // node, so the RESHAPE is y's gradient itself.
    EXPECT_EQ (addedOps(),
               (std::vector<ggml_op> { GGML_OP_SCALE, GGML_OP_REPEAT, GGML_OP_MUL, GGML_OP_SCALE, GGML_OP_RESHAPE }));
    EXPECT_EQ (y->grad, gb->nodes[gb->n_nodes - 1]);
    EXPECT_EQ (y->grad->src[0]->view_src, y->grad->src[0]->src[0]) << "the factor 2 is applied in place";

    runBackward (0.0f, 3);
    // The first element has y = 0.5 and target = 0.1, which gives 2 * 0.4 / 16 = 0.05.
    const auto yv = rowOrder (y), tv = rowOrder (target), gv = rowOrder (y->grad);
    for (size_t i = 0; i < yv.size(); ++i)
        EXPECT_FLOAT_EQ (gv[i], 2.0f * (yv[i] - tv[i]) / 16.0f);
}

// A residual layer built plainly, with its input's rebuilt stand-in for the filter gradient, and with the
// input gradient started from the residual path's window as well: the forward input is read by no gradient
// node when rebuilt, the window is no node of its own when it starts the product, and every gradient is the
// plain one within rounding.
TEST_F (BackwardTest, RebuiltSourcesAndWindowStartsKeepTheGradients)
{
    ggml_tensor* input = setRowOrder (f32 (12, 2, 2), { 0.5f, -0.25f, 0.75f, 0.125f, -0.625f });
    ggml_set_param (ctx, input);
    ggml_tensor* filter = setRowOrder (f32 (2, 2, 3), { 0.3f, -0.2f, 0.1f, 0.4f });
    ggml_set_param (ctx, filter);
    ggml_tensor* mixFilter = setRowOrder (f32 (2, 2, 1), { -0.5f, 0.25f, 0.75f, 0.5f });
    ggml_set_param (ctx, mixFilter);
    ggml_tensor* mixBias = setRowOrder (f32 (1, 2), { 0.05f, -0.1f });
    ggml_set_param (ctx, mixBias);
    // Three taps set 2 apart leave 12 - 4 = 8 samples. The 1x1 layer below keeps that length, so
    // the input it adds is shortened to a window of 8 samples.
    ggml_tensor* z = ggml_conv_1d_small_kern (ctx, filter, input, nullptr, nullptr, true, 2, -1);
    ggml_tensor* residual = ggml_conv_1d_small_kern (ctx, mixFilter, z, mixBias, input, false, 1, -1);
    // The copied first samples take no part in the gradients.
    ggml_tensor* window = ggml_view_4d (ctx, input, 4, 2, 2, 1, input->nb[1], input->nb[2], input->nb[3], 0);
    // Without a gradient here and on the copy, the first four samples add nothing to the gradient
    // of the input they were taken from.
    window->grad = nullptr;
    ggml_tensor* lead = ggml_cont (ctx, window);
    lead->grad = nullptr;
    ggml_tensor* rebuilt = ggml_conv_1d_small_kern_rebuild_inject (ctx, residual, residual, lead);
    ggml_tensor* y = ggml_sqr (ctx, residual);

    std::vector<std::vector<float>> gradients[3];
    // Variant 0 is the plain build, variant 1 uses the rebuilt input, and variant 2 also lets the
    // window start the input's gradient.
    for (int variant = 0; variant < 3; ++variant)
    {
        const int rebuilding = variant > 0 ? 1 : 0;
        loss = ggml_sum (ctx, y);
        gf = std::make_unique<ggml_cgraph>();
        // The loss does not depend on the saved samples, so they must be added to the forward
        // graph on their own. Putting them first has them copied before any gradient node runs.
        ggml_build_forward_expand (gf.get(), lead);
        ggml_build_forward_expand (gf.get(), loss);
        gb = std::make_unique<ggml_cgraph> (*gf);
        // Each pair names a source and its replacement. In variant 0 the count is 0 and the list
        // has no effect.
        const ggml_rebuilt_source stands[1] = { { input, rebuilt } };
        ggml_backward_options options;
        options.rebuilt = stands;
        options.n_rebuilt = rebuilding;
        options.windows_start_input_gradients = variant == 2;
        ggml_build_backward_expand_with (ctx, gf.get(), gb.get(), options);
        // The input feeds both the filter layer and the residual sum. Plainly its two
        // contributions meet in an ADD; in variant 2 the residual's gradient goes into the
        // convolution's input gradient as src[2], and neither the ADD nor a padded ACC window
        // remains.
        EXPECT_EQ (input->grad->op, variant == 2 ? GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT : GGML_OP_ADD);
        if (variant == 2)
        {
            EXPECT_EQ (input->grad->src[2], residual->grad);
        }
        for (int i = gf->n_nodes; i < gb->n_nodes; ++i)
            EXPECT_FALSE (variant == 2 && gb->nodes[i]->op == GGML_OP_ACC);
        // Both layers have a filter gradient. The one wanted here is recognised by its three taps,
        // since the mixing filter has just one.
        for (int i = gf->n_nodes; i < gb->n_nodes; ++i)
            if (gb->nodes[i]->op == GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER && gb->nodes[i]->src[1]->ne[1] == 2
                && gb->nodes[i]->ne[2] == 3)
            {
                EXPECT_EQ (gb->nodes[i]->src[0], rebuilding != 0 ? rebuilt : input);
            }
        runBackward (0.0f, 2);
        for (ggml_tensor* p : { input, filter, mixFilter, mixBias })
            gradients[variant].push_back (rowOrder (p->grad));
        // The next build starts from untouched gradients again.
        for (ggml_tensor* p : { input, filter, mixFilter, mixBias })
            p->grad = ggml_dup_tensor (ctx, p);
        // The inner nodes need new gradients as well, because the build left their grad pointers
        // at nodes of this variant. The loss needs none, as each round creates a new one, and the
        // saved samples must stay without a gradient.
        for (ggml_tensor* t : { z, residual, y })
            t->grad = ggml_dup_tensor (ctx, t);
    }
    for (int variant = 1; variant < 3; ++variant)
        for (size_t p = 0; p < gradients[0].size(); ++p)
            for (size_t i = 0; i < gradients[0][p].size(); ++i)
                EXPECT_NEAR (gradients[variant][p][i], gradients[0][p][i], 1e-6f)
                    << "variant " << variant << " parameter " << p << " element " << i;
}

// A 1x1 convolution whose output reaches the loss through a shorter window, as an array's head does: with
// windows starting gradients its filter gradient reads the window as it is (its zeros implied) and, listed
// first, comes before every other gradient; the padded window never reads its zero gradient. Every
// gradient is the plain one bit for bit.
TEST_F (BackwardTest, AFilterListedFirstReadsItsLoneWindowFirstWithThePlainGradients)
{
    ggml_tensor* signal = setRowOrder (f32 (40, 3, 2), { 0.5f, -0.25f, 0.75f, 0.125f, -0.625f, 0.375f });
    ggml_set_param (ctx, signal);
    ggml_tensor* filter = setRowOrder (f32 (2, 3, 1), { 0.3f, -0.2f, 0.1f, 0.4f, -0.7f });
    ggml_set_param (ctx, filter);
    ggml_tensor* other = setRowOrder (f32 (23, 2, 2), { -0.5f, 0.25f, 0.875f });
    ggml_set_param (ctx, other);
    ggml_tensor* head = ggml_conv_1d_small_kern (ctx, filter, signal, nullptr, nullptr, false, 1, -1);
    // The head has 40 samples, of which the last 23 are added to the other signal. The first 17 do
    // not reach the loss, so their gradient is zero.
    ggml_tensor* y = ggml_sqr (ctx, ggml_add_and_trim (ctx, head, other, 23));

    std::vector<std::vector<float>> gradients[2];
    for (int variant = 0; variant < 2; ++variant)
    {
        loss = ggml_sum (ctx, y);
        gf = graphOf (loss);
        gb = std::make_unique<ggml_cgraph> (*gf);
        // In variant 0 the count handed over is 0, so the filter gets no preference and the plain
        // order results.
        ggml_tensor* const first[1] = { filter };
        ggml_backward_options options;
        options.windows_start_input_gradients = variant == 1;
        options.first_filters = first;
        options.n_first_filters = variant;
        ggml_build_backward_expand_with (ctx, gf.get(), gb.get(), options);
        if (variant == 1)
        {
            ASSERT_EQ (filter->grad->op, GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER);
            // The gradient window keeps its 23 samples instead of being padded to 40. Word 3 holds
            // the 17 leading samples whose zero gradient is implied, so the kernel can line the
            // window up with the signal.
            EXPECT_EQ (filter->grad->src[1]->ne[0], 23);
            EXPECT_EQ (filter->grad->op_params[3], 40 - 23);
            // The filter gradient needs only the window, so it comes before the padded window and the
            // signal's gradient, which the padded window feeds.
            int filterAt = -1, paddedAt = -1, signalAt = -1;
            // All three positions start at -1, so a node that is missing fails one of the
            // comparisons below: the filter's must be at least 0 and each of the others must be
            // larger than the one before it.
            for (int i = gf->n_nodes; i < gb->n_nodes; ++i)
            {
                if (gb->nodes[i] == filter->grad)
                    filterAt = i;
                if (gb->nodes[i] == signal->grad)
                    signalAt = i;
                if (gb->nodes[i]->op == GGML_OP_ACC && gb->nodes[i]->op_params[5] != 0)
                {
                    paddedAt = i;
                    EXPECT_EQ (gb->nodes[i]->op_params[6], 1) << "a padded window that reads its zero gradient";
                }
            }
            EXPECT_GE (filterAt, 0);
            EXPECT_LT (filterAt, paddedAt);
            EXPECT_LT (paddedAt, signalAt);
        }
        runBackward (0.0f, 2);
        for (ggml_tensor* p : { signal, filter, other })
            gradients[variant].push_back (rowOrder (p->grad));
        for (ggml_tensor* p : { signal, filter, other })
            p->grad = ggml_dup_tensor (ctx, p);
        // y->src[0] is the trimmed sum between head and square; it has no variable of its own but
        // needs a new gradient like the others.
        for (ggml_tensor* t : { head, y->src[0], y })
            t->grad = ggml_dup_tensor (ctx, t);
    }
    // Skipping samples whose gradient is zero leaves out terms of value zero, so equal bits can be
    // asked for here.
    for (size_t p = 0; p < gradients[0].size(); ++p)
        for (size_t i = 0; i < gradients[0][p].size(); ++i)
            ASSERT_EQ (bitsOf (gradients[1][p][i]), bitsOf (gradients[0][p][i]))
                << "parameter " << p << " element " << i;
}

TEST_F (BackwardTest, RightAlignedGradientsZeroTheFrontOnlyWhenUntouched)
{
    ggml_tensor* a = param (10);
    ggml_tensor* b = param (7);
    // Both operands are aligned at their ends: elements 5 to 9 of a meet elements 2 to 6 of b, and
    // the elements before them do not reach the loss.
    ASSERT_EQ (differentiate (ggml_add_and_trim (ctx, a, b, 5)), "");
    ASSERT_EQ (a->grad->op, GGML_OP_ACC);
    EXPECT_EQ (a->grad->op_params[5], 1);
    // The old gradients are filled with 7, so a front that was read instead of cleared would show
    // up as 7 in the results.
    runBackward (7.0f, 2);
    EXPECT_EQ (rowOrder (a->grad), (std::vector<float> { 0, 0, 0, 0, 0, 1, 1, 1, 1, 1 }));
    EXPECT_EQ (rowOrder (b->grad), (std::vector<float> { 0, 0, 1, 1, 1, 1, 1 }));

    // A source that already has a contribution keeps it in front of the window.
    ggml_tensor* c = param (10);
    // The plain sum over c is listed last and contributes first, giving 1 everywhere. The window
    // then has to add its five ones at the end and must not clear the front, or the first five
    // ones would be lost.
    ASSERT_EQ (differentiate (ggml_add (ctx, ggml_sum (ctx, ggml_add_and_trim (ctx, c, b, 5)), ggml_sum (ctx, c))), "");
    runBackward (0.0f, 2);
    EXPECT_EQ (rowOrder (c->grad), (std::vector<float> { 1, 1, 1, 1, 1, 2, 2, 2, 2, 2 }));
}

namespace
{
// The tests below build all their graphs from this one description, so graphs compared with each
// other have the same layers, segment and batch.
ggml_trainer_fixture::NetworkSize smallNetwork()
{
    ggml_trainer_fixture::NetworkSize size;
    size.arrays = { { 1, 3, 4, 3, { 1, 2, 4 } }, { 4, 1, 3, 3, { 1, 3 } } };
    size.segment = 48;
    size.batch = 3;
    return size;
}
} // namespace

TEST (TrainingGraph, LossFallsOverFiftySteps)
{
    ggml_trainer_fixture::TrainingGraph graph (smallNetwork());
    graph.fillBatch (5);
    const float before = graph.evaluate (2);
    // Kept for the failure message alone; the verdict compares evaluations made before the first
    // and after the last step.
    float last = before;
    for (int t = 1; t <= 50; ++t)
        last = graph.step (t, 2, 0.01f);
    const float after = graph.evaluate (2);
    // A run that diverges to infinity or NaN is reported as such, apart from one whose loss merely
    // falls too slowly.
    EXPECT_TRUE (std::isfinite (after));
    EXPECT_LT (after, 0.5f * before) << "loss before " << before << ", at the last step " << last;
}

// Layers with one or three output channels have padded rows: every element still gets its own draw, the
// same in the context's pool and in the back-end's buffers, so no result reads memory nobody wrote.
TEST (TrainingGraph, EveryParameterElementIsDrawnInBothKindsOfMemory)
{
    ggml_trainer_fixture::TrainingGraph pooled (smallNetwork());
    ggml_trainer_fixture::TrainingGraph placed (smallNetwork(), 0, 7, ggml_trainer_fixture::Memory::Buffers);
    EXPECT_EQ (placed.parameterValues(), pooled.parameterValues());
    // The loops run over the logical dimensions, so padding at the end of a row is left out. A
    // zero counts as an element that was not drawn, because cleared memory would look the same.
    for (size_t n = 0; n < pooled.params.size(); ++n)
    {
        const ggml_tensor* p = pooled.params[n];
        for (int64_t i2 = 0; i2 < p->ne[2]; ++i2)
            for (int64_t i1 = 0; i1 < p->ne[1]; ++i1)
                for (int64_t i0 = 0; i0 < p->ne[0]; ++i0)
                {
                    const float v = ggml_get_f32_nd (p, int (i0), int (i1), int (i2), 0);
                    ASSERT_TRUE (v != 0.0f && std::abs (v) <= 1.0f)
                        << "parameter " << n << " (" << i0 << ", " << i1 << ", " << i2 << "): " << v;
                }
    }
}

TEST (TrainingGraph, ParametersAreBitIdenticalOnEveryThreadCount)
{
    std::vector<float> first;
    for (int threads : { 1, 2, 3, 4, 5, 6, 7, 8 })
    {
        // A new graph for each thread count starts from the same parameters and batch. Five steps
        // let a difference in one gradient spread through the updates.
        ggml_trainer_fixture::TrainingGraph graph (smallNetwork());
        graph.fillBatch (9);
        for (int t = 1; t <= 5; ++t)
            graph.step (t, threads);
        const auto values = graph.parameterValues();
        // The run with one thread comes first and becomes the reference for the others.
        if (first.empty())
            first = values;
        ASSERT_EQ (values.size(), first.size());
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ (bitsOf (values[i]), bitsOf (first[i])) << "threads " << threads << " value " << i;
    }
}

// Matrix products and rotations have their kernels elsewhere; their rules only build nodes.
TEST_F (BackwardTest, MatrixProductAndRotationRulesBuildTheirGradientNodes)
{
    ggml_tensor* a = param (4, 3);
    ggml_tensor* b = param (4, 2);
    // The product has one column per row of a and one row per row of b, so a (4, 3) and b (4, 2)
    // give (3, 2).
    ggml_tensor* product = ggml_new_tensor_2d (ctx, GGML_TYPE_F32, 3, 2);
    product->op = GGML_OP_MUL_MAT;
    product->src[0] = a;
    product->src[1] = b;
    product->grad = ggml_dup_tensor (ctx, product);
    // The graph is built but not computed, so the product node needs valid shapes and no
    // meaningful data.
    ASSERT_EQ (differentiate (product), "");
    ASSERT_EQ (a->grad->op, GGML_OP_OUT_PROD);
    EXPECT_EQ (a->grad->src[0], b);
    ASSERT_EQ (b->grad->op, GGML_OP_OUT_PROD);
    EXPECT_EQ (b->grad->src[0], a);
    // The gradient of the product is (3, 2). Its outer product with b gives a's shape (4, 3); for
    // b it has to be turned to (2, 3) first, which with a gives (4, 2).
    EXPECT_EQ (b->grad->src[1]->op, GGML_OP_TRANSPOSE);

    ggml_tensor* x = ggml_new_tensor_3d (ctx, GGML_TYPE_F32, 4, 2, 3);
    ggml_set_param (ctx, x);
    ggml_tensor* positions = ggml_new_tensor_1d (ctx, GGML_TYPE_I32, 3);
    for (int mode : { 0, 4 })
    {
        ggml_tensor* rotated = ggml_dup_tensor (ctx, x);
        rotated->op = GGML_OP_ROPE;
        rotated->src[0] = x;
        rotated->src[1] = positions;
        // The first word is 5 on purpose: the gradient node must hold 0 there, whereas the second
        // and fourth words, 4 and 16, have to be carried over.
        const int32_t params[4] = { 5, 4, mode, 16 };
        std::memcpy (rotated->op_params, params, sizeof (params));
        rotated->grad = ggml_dup_tensor (ctx, rotated);
        // Mode 4 sets the bit that the rule refuses, so the build stops and there is no gradient
        // node to look at.
        if (mode != 0)
        {
            EXPECT_EQ (differentiate (rotated),
                       "(mode & 4) == 0 && \"ggml_rope_back() for ChatGLM not implemented yet\"");
            continue;
        }
        ASSERT_EQ (differentiate (rotated), "");
        ASSERT_EQ (x->grad->op, GGML_OP_ROPE_BACK);
        EXPECT_EQ (x->grad->src[1], positions);
        EXPECT_EQ (x->grad->op_params[0], 0);
        EXPECT_EQ (x->grad->op_params[1], 4);
        EXPECT_EQ (x->grad->op_params[3], 16);
    }
}

TEST_F (BackwardTest, AttentionGradientsArePackedIntoOneNode)
{
    ggml_tensor* q = ggml_new_tensor_3d (ctx, GGML_TYPE_F32, 4, 3, 2);
    ggml_tensor* k = ggml_new_tensor_3d (ctx, GGML_TYPE_F32, 4, 8, 2);
    ggml_tensor* v = ggml_new_tensor_3d (ctx, GGML_TYPE_F32, 8, 4, 2);
    for (ggml_tensor* t : { q, k, v })
        ggml_set_param (ctx, t);
    auto attention = [&] (int32_t masked)
    {
        ggml_tensor* y = ggml_dup_tensor (ctx, q);
        y->op = GGML_OP_FLASH_ATTN;
        y->src[0] = q;
        y->src[1] = k;
        y->src[2] = v;
        y->op_params[0] = masked;
        y->grad = ggml_dup_tensor (ctx, y);
        return y;
    };
    // The rule itself checks the flag, so a value of 2 stops the build before any kernel runs.
    EXPECT_EQ (differentiate (attention (2)), "t == 0 || t == 1");
    ASSERT_EQ (differentiate (attention (1)), "");
    ggml_tensor* packed = nullptr;
    // Gradients lie one behind the other in the order q, k, v: 4 * 3 * 2 = 24 floats, then 4 * 8 *
    // 2 = 64, so v starts at 24 + 64 = 88.
    const size_t expectedOffsets[3] = { 0, 24 * sizeof (float), 88 * sizeof (float) };
    int i = 0;
    for (ggml_tensor* t : { q, k, v })
    {
        ASSERT_EQ (t->grad->op, GGML_OP_RESHAPE);
        // Each source's gradient is a RESHAPE of a flat VIEW into the packed node, and the view's
        // address relative to that node gives the offset.
        ggml_tensor* view = t->grad->src[0];
        ASSERT_EQ (view->op, GGML_OP_VIEW);
        EXPECT_EQ (size_t (static_cast<char*> (view->data) - static_cast<char*> (view->src[0]->data)),
                   expectedOffsets[i++]);
        packed = view->src[0];
    }
    EXPECT_EQ (packed->op, GGML_OP_FLASH_ATTN_BACK);
    EXPECT_EQ (packed->op_params[0], 1);
    // The total of 152 floats leaves no room for padding between the parts, which works because
    // row lengths of 4 and 8 fill whole rows.
    EXPECT_EQ (ggml_nelements (packed), 24 + 64 + 64);
}
