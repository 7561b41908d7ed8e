// Constructors of the trainer's fused operations: end-aligned add-and-trim, add-and-tanh with its
// gradient, and the in-place Adam step.

#include "zezida_voradi/training/ggml/ggml-impl.h"

namespace
{
ggml_tensor* withSources (ggml_context* ctx, ggml_tensor* result, ggml_op op, bool isNode, ggml_tensor* a,
                          ggml_tensor* b)
{
    result->op = op;
    // The gradient tensor is what marks a result as a node: a later operation tests its sources'
    // grad, so the mark passes down the graph.
    result->grad = isNode ? ggml_dup_tensor (ctx, result) : nullptr;
    result->src[0] = a;
    result->src[1] = b;
    return result;
}
} // namespace

ggml_tensor* ggml_add_and_trim (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, int64_t output_len)
{
    // Only the first dimension may differ between the two sources. With rows of 100 and 80 values,
    // output_len can be at most 80.
    GGML_ASSERT(a->ne[1] == b->ne[1]);
    GGML_ASSERT(a->ne[2] == b->ne[2]);
    GGML_ASSERT(a->ne[3] == b->ne[3]);
    // Unsigned, so that a negative length fails too.
    GGML_ASSERT((uint64_t) output_len <= (uint64_t) a->ne[0]);
    GGML_ASSERT((uint64_t) output_len <= (uint64_t) b->ne[0]);

    const bool isNode = a->grad != nullptr || b->grad != nullptr;
    const int64_t ne[4] = { output_len, a->ne[1], a->ne[2], a->ne[3] };
    ggml_tensor* result = ggml_new_tensor (ctx, a->type, a->n_dims, ne);
    return withSources (ctx, result, GGML_OP_ADD_AND_TRIM, isNode, a, b);
}

ggml_tensor* ggml_add_and_tanh (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    // The kernel walks whole rows of one shape at unit element stride.
    GGML_ASSERT(ggml_are_same_shape(a, b));
    GGML_ASSERT(a->type == GGML_TYPE_F32 && b->type == GGML_TYPE_F32);
    GGML_ASSERT(ggml_is_contiguous(a) && ggml_is_contiguous(b));

    const bool isNode = a->grad != nullptr || b->grad != nullptr;
    return withSources (ctx, ggml_dup_tensor (ctx, a), GGML_OP_ADD_AND_TANH, isNode, a, b);
}

ggml_tensor* ggml_add_and_tanh_back (ggml_context* ctx, ggml_tensor* y, ggml_tensor* dy)
{
    // Passing false leaves the result without a gradient tensor, so this operation does not itself
    // get differentiated.
    return withSources (ctx, ggml_dup_tensor (ctx, y), GGML_OP_ADD_AND_TANH_BACK, false, y, dy);
}

ggml_tensor* ggml_special_adam_step (ggml_context* ctx, ggml_tensor* param, ggml_tensor* m, ggml_tensor* v,
                                     ggml_tensor* param_f32, const float slots[6])
{
    // The result is a view on param's storage, so writing it updates the parameter itself.
    ggml_tensor* result = ggml_view_tensor (ctx, param);
    result->op = GGML_OP_SPECIAL_ADAM_STEP;
    result->grad = nullptr;
    result->src[0] = param;
    // The gradient pointer is taken now; param needs its gradient tensor before this call, as one
    // attached later is not picked up.
    result->src[1] = param->grad;
    result->src[2] = m;
    result->src[3] = v;
    result->src[4] = param_f32;
    ggml_set_adam_step_params (result, slots);
    return result;
}

// Can be called again on a node already built, which changes the step's values without rebuilding
// the graph. The six floats are copied, so the caller's array may go away afterwards.
void ggml_set_adam_step_params (ggml_tensor* node, const float slots[6])
{
    std::memcpy (node->op_params, slots, 6 * sizeof (float));
}
