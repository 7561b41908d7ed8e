/*
 * Builds small tensor expressions and checks the bookkeeping around them: how a forward build
 * sorts tensors into nodes and leaves, and which shapes, strides, parameters, names and gradients
 * the operation constructors record. No graph is computed here. Tensors come from the fixture's
 * context, mostly through f32, and graphs from emptyGraph or ggml_build_forward. Refused arguments
 * are checked through failedCondition, whose result is compared with the literal text of the
 * failed assertion, so rewording a condition in the library changes the expectations here as well.
 */
#include "GgmlTestSupport.h"

#include "tensor/ggml.h"

#include <cstring>
#include <memory>

using namespace ggml_test;

namespace
{
class GgmlGraphTest : public ContextTest
{
protected:
    // Zeroing gives ggml_build_forward_expand its starting point: no nodes, no leaves and an empty
    // visited table. The order is set afterwards because the memset would erase it. The graph goes
    // on the heap since it holds its tables inline.
    std::unique_ptr<ggml_cgraph> emptyGraph (ggml_cgraph_eval_order order = GGML_CGRAPH_EVAL_ORDER_LEFT_TO_RIGHT)
    {
        auto graph = std::make_unique<ggml_cgraph>();
        std::memset (graph.get(), 0, sizeof (ggml_cgraph));
        graph->order = order;
        return graph;
    }
};
} // namespace

TEST_F (GgmlGraphTest, ParameterAloneIsOneNodeAndDataAloneOneLeaf)
{
    ggml_tensor* parameter = f32 (4);
    // Being a parameter is what makes a tensor without an operation a node; the plain tensor
    // further down ends up in leafs instead.
    ggml_set_param (ctx, parameter);
    std::unique_ptr<ggml_cgraph> graph (new ggml_cgraph (ggml_build_forward (parameter)));
    EXPECT_EQ (graph->n_nodes, 1);
    EXPECT_EQ (graph->n_leafs, 0);
    EXPECT_EQ (graph->nodes[0], parameter);
    EXPECT_EQ (graph->grads[0], parameter->grad);
    EXPECT_STREQ (parameter->name, "node_0");

    ggml_tensor* data = f32 (4);
    graph.reset (new ggml_cgraph (ggml_build_forward (data)));
    EXPECT_EQ (graph->n_nodes, 0);
    EXPECT_EQ (graph->n_leafs, 1);
    EXPECT_STREQ (data->name, "leaf_0");
}

TEST_F (GgmlGraphTest, NodesFollowTheirSourcesAndSharedTensorsAreListedOnce)
{
    ggml_tensor* x = f32 (4, 2);
    ggml_tensor* w = f32 (4, 2);
    ggml_set_name (w, "w");
    ggml_set_param (ctx, w);
    ggml_tensor* sum = ggml_add (ctx, x, w);
    ggml_tensor* product = ggml_mul (ctx, sum, x);
    // x is used by sum and product, and sum by product and result, so a build that forgot what it
    // had visited would list them twice.
    ggml_tensor* result = ggml_sub (ctx, product, sum);

    for (const auto order : { GGML_CGRAPH_EVAL_ORDER_LEFT_TO_RIGHT, GGML_CGRAPH_EVAL_ORDER_RIGHT_TO_LEFT })
    {
        // Names given in the first pass would otherwise still be there in the second and satisfy
        // the checks without the build having set them. w is left out because its own name has to
        // survive.
        for (ggml_tensor* t : { x, sum, product, result })
            t->name[0] = '\0';
        auto graph = emptyGraph (order);
        // Left to right, the walk enters result through product, then sum, then x and w; right to
        // left, through sum, then w and x. x is a leaf, so its turn does not show in nodes.
        ggml_build_forward_expand (graph.get(), result);
        ASSERT_EQ (graph->n_nodes, 4);
        ASSERT_EQ (graph->n_leafs, 1);
        EXPECT_EQ (graph->leafs[0], x);
        EXPECT_EQ (graph->nodes[3], result);
        // Both orders reach w (through sum) before product, and product before result.
        EXPECT_EQ (graph->nodes[0], w);
        EXPECT_EQ (graph->nodes[1], sum);
        EXPECT_EQ (graph->nodes[2], product);
        EXPECT_STREQ (w->name, "w") << "names already set stay";
        EXPECT_STREQ (result->name, "node_3");
        EXPECT_STREQ (x->name, "leaf_0");
        for (int i = 0; i < graph->n_nodes; ++i)
            EXPECT_EQ (graph->grads[i], graph->nodes[i]->grad);

        // result is already in the graph's visited table, so the walk ends at once.
        ggml_build_forward_expand (graph.get(), result);
        EXPECT_EQ (graph->n_nodes, 4) << "a second expansion adds nothing";
    }
}

TEST_F (GgmlGraphTest, RightToLeftOrderListsOperandsInReverse)
{
    ggml_tensor* a = f32 (3);
    ggml_tensor* b = f32 (3);
    // Both operands are made parameters so that they are listed in nodes, where their order can be
    // compared.
    ggml_set_param (ctx, a);
    ggml_set_param (ctx, b);
    ggml_tensor* sum = ggml_add (ctx, a, b);

    auto leftToRight = emptyGraph (GGML_CGRAPH_EVAL_ORDER_LEFT_TO_RIGHT);
    ggml_build_forward_expand (leftToRight.get(), sum);
    auto rightToLeft = emptyGraph (GGML_CGRAPH_EVAL_ORDER_RIGHT_TO_LEFT);
    ggml_build_forward_expand (rightToLeft.get(), sum);
    EXPECT_EQ (leftToRight->nodes[0], a);
    EXPECT_EQ (leftToRight->nodes[1], b);
    EXPECT_EQ (rightToLeft->nodes[0], b);
    EXPECT_EQ (rightToLeft->nodes[1], a);
    EXPECT_EQ (rightToLeft->nodes[2], sum);
}

TEST_F (GgmlGraphTest, NodeAfterTheLastStopsTheBuild)
{
    // The last member, no_alloc, gives tensors a header but no data, which keeps the long chain
    // within 8 MiB. Building a graph needs no values.
    ggml_context* small = ggml_init ({ 8u << 20, nullptr, true });
    ggml_tensor* t = ggml_new_tensor_1d (small, GGML_TYPE_F32, 4);
    // The loop runs GGML_MAX_NODES + 1 times, one operation more than a graph can hold. Sources
    // are added before their users, so the tensor refused is the last one and n_nodes stays at the
    // limit.
    for (int i = 0; i <= GGML_MAX_NODES; ++i)
        t = ggml_sqr (small, t);
    auto graph = emptyGraph();
    EXPECT_EQ (failedCondition ([&] { ggml_build_forward_expand (graph.get(), t); }),
               "cgraph->n_nodes < GGML_MAX_NODES");
    EXPECT_EQ (graph->n_nodes, GGML_MAX_NODES);
    ggml_free (small);
}

TEST_F (GgmlGraphTest, VisitedSetFindsInsertsAndReportsAFullTable)
{
    auto graph = emptyGraph();
    ggml_tensor* t = f32 (1);
    EXPECT_FALSE (ggml_hash_contains (graph->visited_hash_table, t));
    // Insert reports whether the tensor was there before: false when it stores it, true the second
    // time.
    EXPECT_FALSE (ggml_hash_insert (graph->visited_hash_table, t));
    EXPECT_TRUE (ggml_hash_insert (graph->visited_hash_table, t));
    EXPECT_TRUE (ggml_hash_contains (graph->visited_hash_table, t));

    // Every slot taken by something else: the probe comes round and reports the table full.
    static ggml_tensor other;
    for (auto& slot : graph->visited_hash_table)
        slot = &other;
    ggml_tensor* fresh = f32 (1);
    // The table size, one past the last index, is the answer for "no slot". ggml_visit_parents has
    // to stop on it instead of using it as an index.
    EXPECT_EQ (ggml_hash_find (graph->visited_hash_table, fresh), size_t (GGML_GRAPH_HASHTABLE_SIZE));
    EXPECT_EQ (failedCondition ([&] { ggml_visit_parents (graph.get(), fresh); }), "i < GGML_GRAPH_HASHTABLE_SIZE");
}

TEST_F (GgmlGraphTest, ComputingConstructorsRecordOperationSourcesAndGradients)
{
    ggml_tensor* a = f32 (4, 6);
    ggml_tensor* b = f32 (4, 3);
    // b fits a because the rows are equally long and 6 is a multiple of 3: its rows are used
    // twice. The 4 rows tried below do not divide 6.
    ggml_tensor* sum = ggml_add (ctx, a, b);
    EXPECT_EQ (sum->op, GGML_OP_ADD);
    EXPECT_EQ (sum->src[0], a);
    EXPECT_EQ (sum->src[1], b);
    EXPECT_EQ (sum->src[2], nullptr);
    EXPECT_EQ (sum->grad, nullptr);
    EXPECT_TRUE (ggml_are_same_shape (sum, a));

    EXPECT_EQ (failedCondition ([&] { ggml_add (ctx, a, f32 (4, 4)); }), "ggml_can_repeat(b, a)");
    ggml_set_param (ctx, a);
    // The same add passed above. Now that a has a gradient, the two shapes must be equal.
    EXPECT_EQ (failedCondition ([&] { ggml_add (ctx, a, b); }), "ggml_are_same_shape(a, b)");
    ggml_tensor* withGrad = ggml_add (ctx, a, f32 (4, 6));
    ASSERT_NE (withGrad->grad, nullptr);
    EXPECT_TRUE (ggml_are_same_shape (withGrad->grad, withGrad));

    // Multiplication repeats whole rows, so a row of 2 does not fit a row of 4. Subtraction and
    // division refuse even b's shape, which addition accepted.
    EXPECT_EQ (failedCondition ([&] { ggml_mul (ctx, f32 (4, 6), f32 (2, 6)); }), "ggml_can_repeat_rows(b, a)");
    EXPECT_EQ (failedCondition ([&] { ggml_sub (ctx, f32 (4, 6), b); }), "ggml_are_same_shape(a, b)");
    EXPECT_EQ (failedCondition ([&] { ggml_div (ctx, f32 (4, 6), b); }), "ggml_are_same_shape(a, b)");

    // The unary functions share one operation and are told apart by the first parameter word.
    ggml_tensor* negated = ggml_neg (ctx, b);
    EXPECT_EQ (negated->op, GGML_OP_UNARY);
    EXPECT_EQ (negated->op_params[0], GGML_UNARY_OP_NEG);
    EXPECT_EQ (ggml_step (ctx, b)->op_params[0], GGML_UNARY_OP_STEP);
    EXPECT_EQ (ggml_sgn (ctx, b)->op_params[0], GGML_UNARY_OP_SGN);

    ggml_tensor* total = ggml_sum (ctx, a);
    EXPECT_EQ (total->n_dims, 1);
    EXPECT_EQ (ggml_nelements (total), 1);
    ASSERT_NE (total->grad, nullptr);

    // Both operands have 3 rows, the extent summed over. The result takes 5 from the first
    // operand's row length, and 7 and the 2 slices from the second; it is F32 although the first
    // operand is F16.
    ggml_tensor* product = ggml_out_prod (ctx, ggml_new_tensor_2d (ctx, GGML_TYPE_F16, 5, 3), f32 (7, 3, 2));
    EXPECT_EQ (product->type, GGML_TYPE_F32);
    EXPECT_EQ (product->n_dims, 4);
    EXPECT_EQ (product->ne[0], 5);
    EXPECT_EQ (product->ne[1], 7);
    EXPECT_EQ (product->ne[2], 2);

    ggml_tensor* masked = ggml_diag_mask_zero (ctx, b, 3);
    EXPECT_EQ (masked->op_params[0], 3);

    ggml_tensor* repeated = ggml_repeat (ctx, b, f32 (8, 6));
    EXPECT_EQ (repeated->ne[0], 8);
    EXPECT_EQ (repeated->src[0], b);
    // With equal shapes the source itself comes back, not a new tensor.
    EXPECT_EQ (ggml_repeat_back (ctx, b, f32 (4, 3)), b) << "nothing to reduce";
    EXPECT_NE (ggml_repeat_back (ctx, f32 (8, 6), b), nullptr);
}

TEST_F (GgmlGraphTest, AccumulationChecksItsWindowInOrder)
{
    ggml_tensor* a = f32 (8, 2);
    ggml_tensor* b = f32 (4, 2);
    ggml_tensor* acc = ggml_acc_impl (ctx, a, b, a->nb[1], a->nb[2], a->nb[3], 8, true);
    EXPECT_EQ (acc->op, GGML_OP_ACC);
    // A row of 8 floats is 32 bytes and two rows are 64, which gives words 0 to 2. Word 3 is the
    // offset 8, and word 5 the in-place flag.
    const int32_t expected[] = { 32, 64, 64, 8, 0, 1 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (acc->op_params[i], expected[i]) << "word " << i;
    // Each refused call breaks one condition: a stride of 16 for 32, then a target of 8 elements
    // for a source of 16, then two rows against one.
    EXPECT_EQ (failedCondition ([&] { ggml_acc_impl (ctx, a, b, 16, a->nb[2], a->nb[3], 0, false); }),
               "nb1 == a->nb[1]");
    EXPECT_EQ (failedCondition ([&] { ggml_acc_impl (ctx, b, a, b->nb[1], b->nb[2], b->nb[3], 0, false); }),
               "ggml_nelements(b) <= ggml_nelements(a)");
    EXPECT_EQ (failedCondition ([&] { ggml_acc_impl (ctx, a, f32 (4, 1), a->nb[1], a->nb[2], a->nb[3], 0, false); }),
               "a->ne[1] == b->ne[1]");
}

TEST_F (GgmlGraphTest, ScaleNeedsAOneElementFactor)
{
    ggml_tensor* a = f32 (5, 2);
    ggml_tensor* factor = f32 (1);
    EXPECT_EQ (ggml_scale_impl (ctx, a, factor, true)->view_src, a);
    EXPECT_EQ (ggml_scale_impl (ctx, a, factor, false)->view_src, nullptr);
    EXPECT_EQ (failedCondition ([&] { ggml_scale_impl (ctx, a, f32 (2), false); }), "ggml_is_scalar(b)");
    // Padding at the end of rows is accepted, but after a transpose neighbouring elements lie a
    // whole row apart.
    EXPECT_EQ (failedCondition ([&] { ggml_scale_impl (ctx, ggml_transpose (ctx, a), factor, false); }),
               "ggml_is_padded_1d(a)");
}

TEST_F (GgmlGraphTest, TransposeAndPermuteMoveExtentsAndStrides)
{
    ggml_tensor* a = f32 (3, 5);
    ggml_set_name (a, "a");
    // Three floats are 12 bytes, rounded up to 16. Five such rows make the 80 expected for the
    // outer strides below.
    ASSERT_EQ (a->nb[1], 16u);
    ggml_tensor* t = ggml_transpose (ctx, a);
    EXPECT_EQ (t->ne[0], 5);
    EXPECT_EQ (t->ne[1], 3);
    EXPECT_EQ (t->nb[0], 16u);
    EXPECT_EQ (t->nb[1], 4u);
    EXPECT_EQ (t->nb[2], 80u);
    EXPECT_EQ (t->nb[3], 80u);
    EXPECT_STREQ (t->name, "a (transposed)");
    EXPECT_EQ (t->op, GGML_OP_TRANSPOSE);
    EXPECT_EQ (t->data, a->data);

    ggml_tensor* cube = f32 (2, 3, 4);
    // Each argument says where that source axis goes: 0 to 2, 1 to 0, 2 to 1. Extents 2, 3, 4
    // become 3, 4, 2, and the strides move with them.
    ggml_tensor* p = ggml_permute (ctx, cube, 2, 0, 1, 3);
    EXPECT_EQ (p->ne[2], 2);
    EXPECT_EQ (p->ne[0], 3);
    EXPECT_EQ (p->ne[1], 4);
    EXPECT_EQ (p->nb[2], cube->nb[0]);
    EXPECT_EQ (p->nb[0], cube->nb[1]);
    EXPECT_EQ (p->op_params[0], 2);
    EXPECT_EQ (p->op_params[3], 3);

    EXPECT_EQ (failedCondition ([&] { ggml_permute (ctx, cube, 0, 0, 1, 2); }), "axis0 != axis1");
    EXPECT_EQ (failedCondition ([&] { ggml_permute (ctx, cube, 0, 1, 2, 4); }), "axis3 >= 0 && axis3 < GGML_MAX_DIMS");
    EXPECT_EQ (failedCondition ([&] { ggml_permute (ctx, cube, 0, 1, 3, 3); }), "axis2 != axis3");
}

TEST_F (GgmlGraphTest, ReshapeViewsTheSourceWithStandardStrides)
{
    ggml_tensor* a = f32 (6, 2);
    ggml_set_name (a, "diff");
    // Six floats fill 24 of a row's 32 bytes, so 16 writes cover both rows including their two
    // spare floats each.
    for (int i = 0; i < 16; ++i)
        static_cast<float*> (a->data)[i] = float (i);
    ggml_tensor* flat = ggml_reshape_4d (ctx, a, 12, 1, 1, 1);
    EXPECT_EQ (flat->nb[1], 48u);
    EXPECT_EQ (a->nb[1], 32u);
    EXPECT_EQ (flat->op, GGML_OP_RESHAPE);
    EXPECT_STREQ (flat->name, "diff (reshaped)");
    // Element 6 of the view is the source's byte 24, a spare element of row 0.
    EXPECT_EQ (ggml_get_f32_nd (flat, 6, 0, 0, 0), 6.0f);
    EXPECT_EQ (static_cast<char*> (flat->data) + 6 * 4, static_cast<char*> (a->data) + 24);

    EXPECT_EQ (ggml_reshape_1d (ctx, a, 12)->ne[0], 12);
    EXPECT_EQ (ggml_reshape (ctx, a, f32 (3, 4))->ne[1], 4);
    // The count is that of the extents, 6 * 2 = 12; padding in memory adds nothing to it.
    EXPECT_EQ (failedCondition ([&] { ggml_reshape_1d (ctx, a, 16); }), "ggml_nelements(a) == ne0");
    EXPECT_EQ (failedCondition ([&] { ggml_reshape_4d (ctx, a, 5, 2, 1, 1); }), "ggml_nelements(a) == ne0*ne1*ne2*ne3");
    EXPECT_EQ (failedCondition ([&] { ggml_reshape (ctx, a, f32 (5)); }), "ggml_nelements(a) == ggml_nelements(b)");
    EXPECT_EQ (failedCondition ([&] { ggml_reshape_1d (ctx, ggml_transpose (ctx, a), 12); }), "ggml_is_contiguous(a)");

    ggml_set_param (ctx, a);
    EXPECT_NE (ggml_reshape_1d (ctx, a, 12)->grad, nullptr);
}

TEST_F (GgmlGraphTest, ViewsStoreTheirOffsetAndStrides)
{
    ggml_tensor* a = f32 (8, 4);
    ggml_set_name (a, "a");
    // The offset is in bytes: 36 is one row of 32 plus one float. The view's own 5 floats, 20
    // bytes, get a stride of 32.
    ggml_tensor* v = ggml_view_1d (ctx, a, 5, 36);
    EXPECT_EQ (v->op, GGML_OP_VIEW);
    EXPECT_EQ (v->data, static_cast<char*> (a->data) + 36);
    EXPECT_EQ (v->nb[1], 32u);
    uint64_t offset;
    // The offset is 64 bits wide while op_params is otherwise read in 32-bit words, hence the
    // copy.
    std::memcpy (&offset, v->op_params, sizeof (offset));
    EXPECT_EQ (offset, 36u);
    EXPECT_STREQ (v->name, "a (view)");

    // A stride of 64 over rows of 32 bytes takes rows 0 and 2 of a.
    ggml_tensor* v4 = ggml_view_4d (ctx, a, 4, 2, 1, 1, 64, 128, 128, 0);
    EXPECT_EQ (v4->nb[0], 4u);
    EXPECT_EQ (v4->nb[1], 64u);
    EXPECT_EQ (v4->nb[2], 128u);

    ggml_tensor* c = ggml_cont (ctx, ggml_transpose (ctx, a));
    EXPECT_EQ (c->op, GGML_OP_CONT);
    EXPECT_TRUE (ggml_is_contiguous (c));
    EXPECT_STREQ (c->name, "a (transposed) (cont)");
}
