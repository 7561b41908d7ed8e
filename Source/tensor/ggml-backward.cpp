// Reverse-mode differentiation by graph rewriting: every gradient becomes an expression of new nodes. A
// source's first contribution replaces its untouched zero gradient (or, for windows, zero-fills around
// itself); later ones are added.

#include "tensor/ggml-impl.h"

#include <cstdlib>
#include <memory>

// Builds the gradient graph gb of a finished forward graph gf; apart from a few constants it only
// creates nodes and computes no values. ggml_build_backward_expand_with first records the gradient
// tensors of gf in a hash table, then walks the nodes from last to first and lets Backward::apply
// pass each node's gradient on to its sources. The add/sub/add1/acc "or_set" helpers look a
// gradient up in that table to tell a first contribution from a later one. A node's gradient has
// to be complete before it is passed on, which the backward order ensures. Only after the walk are
// the final gradient expressions of the chosen filters and the parameters expanded into gb.
ggml_tensor* ggml_new_f32 (ggml_context* ctx, float value)
{
    // Constants always get memory in the pool, even in a no-alloc context.
    ctx->no_alloc_save = ctx->no_alloc;
    ctx->no_alloc = false;
    ctx->scratch_save = ctx->scratch;
    ctx->scratch = { 0, 0, nullptr };
    ggml_tensor* result = ggml_new_tensor_1d (ctx, GGML_TYPE_F32, 1);
    ctx->no_alloc = ctx->no_alloc_save;
    ctx->scratch = ctx->scratch_save;
    ggml_set_f32 (result, value);
    return result;
}

// The test is by pointer, not by value: only the recorded tensors count as zero, while a computed
// gradient that happens to be zero is added to normally. The first time, b itself becomes the
// gradient, without a copy or an ADD node.
ggml_tensor* ggml_add_or_set (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* const* zero_table)
{
    return ggml_hash_contains (zero_table, a) ? b : ggml_add (ctx, a, b);
}

// The first contribution becomes -b because 0 - b = -b, so a NEG node stands in for the
// subtraction.
ggml_tensor* ggml_sub_or_set (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* const* zero_table)
{
    return ggml_hash_contains (zero_table, a) ? ggml_neg (ctx, b) : ggml_sub (ctx, a, b);
}

// b is a single value that applies to all elements of a. The first time it is spread to a's shape,
// so the gradient keeps the shape of its source: b = 2 over three elements gives {2, 2, 2}.
ggml_tensor* ggml_add1_or_set (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, ggml_tensor* const* zero_table)
{
    return ggml_hash_contains (zero_table, a) ? ggml_repeat (ctx, b, a) : ggml_add1 (ctx, a, b);
}

// Unlike the helpers above, this makes an accumulate node even the first time, because b may cover
// just part of a and the rest must read as zero. The table lookup decides whether that node starts
// from zeros or from a's values.
ggml_tensor* ggml_acc_or_set (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, size_t nb1, size_t nb2, size_t nb3,
                              size_t offset, ggml_tensor* const* zero_table)
{
    return ggml_acc_impl (ctx, a, b, nb1, nb2, nb3, offset, ggml_hash_contains (zero_table, a));
}

namespace
{
// The rules that turn one node's gradient into contributions to its sources. The methods are const
// because their results go into the tensors' grad fields, not into this record.
struct Backward
{
    // New gradient nodes are created in this context, so it has to live as long as the backward
    // graph is used.
    ggml_context* ctx;
    // Borrowed from ggml_build_backward_expand_with, which fills it before the first lookup and
    // frees it on return. Gradients built during the walk are not added to it.
    ggml_tensor* const* zeroTable;
    ggml_backward_options options;

    // The node whose values the gradients read for a forward result: its rebuilt stand-in, if it has one.
    ggml_tensor* valuesOf (ggml_tensor* source) const
    {
        // A linear search by pointer; a tensor that is not listed stands for itself.
        for (int i = 0; i < options.n_rebuilt; ++i)
            if (options.rebuilt[i].source == source)
                return options.rebuilt[i].rebuilt;
        return source;
    }

    // The shorter tensor of a source's gradient that is still one right-aligned window over zeros (its first
    // and only contribution), when the options let products start from it; else null.
    ggml_tensor* windowOnlyGradient (const ggml_tensor* source) const
    {
        // The caller must have made sure that source->grad is not null. An untouched zero gradient
        // fails the test below too, since it is not an accumulate node.
        const ggml_tensor* g = source->grad;
        if (! options.windows_start_input_gradients || g->op != GGML_OP_ACC || g->op_params[5] == 0)
            return nullptr;
        ggml_tensor* window = g->src[1];
        // Slot 3 holds the window's offset in bytes. With 100 samples in the source, 80 in the
        // window and 4 bytes per sample it must be (100 - 80) * 4 = 80, so that the window ends
        // where the source ends.
        const bool rightAligned = size_t (g->op_params[3]) == size_t (source->ne[0] - window->ne[0]) * source->nb[0];
        // The window may be shorter in the first dimension only. Its length alone then says where
        // it lies, which is all the convolution products are told.
        const bool wholeRows = window->ne[1] == source->ne[1] && window->ne[2] == source->ne[2] && window->ne[3] == 1
                               && source->ne[3] == 1;
        const bool floats = window->type == GGML_TYPE_F32 && window->nb[0] == sizeof (float);
        return rightAligned && wholeRows && floats ? window : nullptr;
    }

    // On the processor a window over zeros never reads its zero gradient, which then takes no memory of its
    // own (the GPU back-ends' kernels bind it).
    ggml_tensor* unreadZeroGradient (ggml_tensor* window) const
    {
        // Slot 5 must be set: a window added onto an earlier gradient does read that gradient and
        // has to keep it in memory.
        if (options.windows_start_input_gradients && window->op == GGML_OP_ACC && window->op_params[5] != 0)
            window->op_params[6] = 1;
        return window;
    }

    // Callers test source->grad for null first, since null means that no gradient is wanted for
    // that source.
    void accumulate (ggml_tensor* source, ggml_tensor* contribution) const
    {
        source->grad = ggml_add_or_set (ctx, source->grad, contribution, zeroTable);
    }

    // G belongs to the last G.ne[0] samples of the source; a longer source gets it through a window.
    void accumulateRightAligned (ggml_tensor* source, ggml_tensor* contribution) const
    {
        // With 10 samples in the source, 8 in the contribution and 4 bytes per sample, the window
        // starts at byte (10 - 8) * 4 = 8, and samples 0 and 1 receive nothing. Equal lengths need
        // no window.
        const int64_t length = contribution->ne[0];
        if (source->ne[0] > length)
            source->grad = unreadZeroGradient (
                ggml_acc_or_set (ctx, source->grad, contribution, source->nb[1], source->nb[2], source->nb[3],
                                 size_t (source->ne[0] - length) * source->nb[0], zeroTable));
        else
            accumulate (source, contribution);
    }

    // Expects tensor->grad to be non-null and complete: the expression it holds at this moment is
    // what the sources receive.
    void apply (ggml_tensor* tensor) const;
    void applyUnary (ggml_tensor* tensor, ggml_tensor* a, ggml_tensor* G) const;
    void applyConv (ggml_tensor* tensor, ggml_tensor* G) const;
    void applyRope (ggml_tensor* tensor, ggml_tensor* a, ggml_tensor* b, ggml_tensor* G, ggml_op op) const;
    void applyFlashAttention (ggml_tensor* tensor, ggml_tensor* G) const;
};

// Rounds up to a multiple of 16: 20 becomes 35 / 16 * 16 = 32, while 0 and 32 stay as they are.
size_t pad16 (size_t bytes)
{
    return (bytes + 15) / 16 * 16;
}

// One node holds the gradients of q, k and v one after the other, each starting on a 16-byte boundary.
void Backward::applyFlashAttention (ggml_tensor* tensor, ggml_tensor* G) const
{
    // The node is built if at least one of the three wants a gradient, and it then has room for
    // all three, so the offsets do not depend on which are wanted.
    ggml_tensor* q = tensor->src[0];
    ggml_tensor* k = tensor->src[1];
    ggml_tensor* v = tensor->src[2];
    if (q->grad == nullptr && k->grad == nullptr && v->grad == nullptr)
        return;
    const int32_t t = tensor->op_params[0];
    GGML_ASSERT(t == 0 || t == 1);
    const ggml_type result_type = GGML_TYPE_F32;
    GGML_ASSERT(ggml_blck_size(result_type) == 1);
    const size_t elementSize = ggml_type_size (result_type);
    // With 10, 4 and 5 floats in q, k and v, the parts take 40, 16 and 20 bytes, padded to 48, 16
    // and 32. They start at 0, 48 and 64, and the total is 96 bytes, or 24 floats.
    const size_t offsets[3] = { 0, pad16 (size_t (ggml_nelements (q)) * elementSize),
                                pad16 (size_t (ggml_nelements (q)) * elementSize)
                                    + pad16 (size_t (ggml_nelements (k)) * elementSize) };
    const size_t total = offsets[2] + pad16 (size_t (ggml_nelements (v)) * elementSize);
    ggml_tensor* F = ggml_new_tensor_1d (ctx, result_type, int64_t (total / elementSize));
    F->op = GGML_OP_FLASH_ATTN_BACK;
    F->op_params[0] = t;
    F->src[0] = q;
    F->src[1] = k;
    F->src[2] = v;
    F->src[3] = G;
    ggml_tensor* const sources[3] = { q, k, v };
    // The view takes the unpadded element count, so padding never becomes part of a gradient, and
    // the reshape restores the source's shape, which the walk checks afterwards.
    for (int i = 0; i < 3; ++i)
        if (sources[i]->grad != nullptr)
            accumulate (sources[i],
                        ggml_reshape (ctx, ggml_view_1d (ctx, F, ggml_nelements (sources[i]), offsets[i]), sources[i]));
}

void Backward::applyUnary (ggml_tensor* tensor, ggml_tensor* a, ggml_tensor* G) const
{
    if (a->grad == nullptr)
        return;
    switch (ggml_get_unary_op (tensor))
    {
        case GGML_UNARY_OP_ABS: accumulate (a, ggml_mul (ctx, ggml_sgn (ctx, a), G)); break;
        // Both are flat wherever they have a derivative, so nothing flows back and the gradient of
        // a stays as it was.
        case GGML_UNARY_OP_SGN:
        case GGML_UNARY_OP_STEP: break;
        case GGML_UNARY_OP_NEG: a->grad = ggml_sub_or_set (ctx, a->grad, G, zeroTable); break;
        // The derivative of tanh follows from its result y as 1 - y * y, so the node is given the
        // result and not a. For y = 0.5 the factor is 0.75.
        case GGML_UNARY_OP_TANH: accumulate (a, ggml_add_and_tanh_back (ctx, tensor, G)); break;
        // The step of a is 1 for positive inputs and 0 otherwise, so G passes only where the
        // forward pass let a through.
        case GGML_UNARY_OP_RELU: accumulate (a, ggml_mul (ctx, ggml_step (ctx, a), G)); break;
        case GGML_UNARY_OP_SILU: accumulate (a, ggml_silu_back (ctx, a, G)); break;
        // An operation without a rule stops the build instead of silently leaving a gradient out.
        default: GGML_ASSERT(false);
    }
}

// Up to four sources receive a share: filter, signal, and the optional bias and inject, which may
// be null.
void Backward::applyConv (ggml_tensor* tensor, ggml_tensor* G) const
{
    ggml_tensor* filter = tensor->src[0];
    ggml_tensor* signal = tensor->src[1];
    ggml_tensor* bias = tensor->src[2];
    ggml_tensor* inject = tensor->src[3];
    const int32_t dilation = tensor->op_params[2];
    // A nonzero slot 3 means the result already includes a tanh. G is first taken back through it,
    // since the products below need the gradient of the plain convolution. G then differs from
    // tensor->grad, which rules out the window shortcut for the filter.
    if (tensor->op_params[3] != 0)
        G = ggml_add_and_tanh_back (ctx, tensor, G);
    if (filter->grad != nullptr)
    {
        // A lone window reaches the filter gradient as it is, without its padded copy, which then is not made
        // before the input gradient needs it.
        ggml_tensor* window = G == tensor->grad ? windowOnlyGradient (tensor) : nullptr;
        // The extra argument is the number of leading output samples the window leaves out: 100 in
        // the result and 80 in the window give 20. The signal is read through valuesOf, so a
        // rebuilt copy can serve in place of the original forward result.
        accumulate (filter,
                    window != nullptr
                        ? ggml_conv_1d_small_kern_back_filter (ctx, valuesOf (signal), window, filter->ne[2], dilation,
                                                               int32_t (tensor->ne[0] - window->ne[0]))
                        : ggml_conv_1d_small_kern_back_filter (ctx, valuesOf (signal), G, filter->ne[2], dilation));
    }
    if (signal->grad != nullptr)
    {
        ggml_tensor* product = ggml_conv_1d_small_kern_back_input (ctx, filter, G, dilation);
        // The shortcut needs a product of the signal's full length; a shorter one would have to be
        // placed in a window itself.
        ggml_tensor* start = product->ne[0] == signal->ne[0] ? windowOnlyGradient (signal) : nullptr;
        if (start != nullptr)
        {
            // The product is told to start from the window in src[2], so it already contains the
            // earlier contribution. It therefore replaces signal->grad; adding it to the old
            // gradient would count the window twice.
            product->op_params[3] = 1;
            product->src[2] = start;
            signal->grad = product;
        }
        else
            accumulateRightAligned (signal, product);
    }
    if (bias != nullptr && bias->grad != nullptr)
        accumulate (bias, ggml_conv_1d_small_kern_back_bias (ctx, G));
    // The gradient of an added term is G itself, taken after the tanh step above, and it belongs
    // to the last samples of inject.
    if (inject != nullptr && inject->grad != nullptr)
        accumulateRightAligned (inject, G);
}

// The rotation's gradient is the opposite rotation with the same parameters; slot 0 is cleared.
void Backward::applyRope (ggml_tensor* tensor, ggml_tensor* a, ggml_tensor* b, ggml_tensor* G, ggml_op op) const
{
    // Serves both directions: op is the operation of the new node, the opposite of the one tensor
    // has.
    if (a->grad == nullptr)
        return;
    const int mode = tensor->op_params[2];
    // b holds one integer position for each index of a's third dimension.
    GGML_ASSERT(ggml_is_vector(b));
    GGML_ASSERT(b->type == GGML_TYPE_I32);
    GGML_ASSERT(a->ne[2] == b->ne[0]);
    if (op == GGML_OP_ROPE_BACK)
        GGML_ASSERT((mode & 4) == 0 && "ggml_rope_back() for ChatGLM not implemented yet");
    // Takes only the type and shape of G; the operation, parameters and sources are filled in by
    // hand below.
    ggml_tensor* result = ggml_dup_tensor (ctx, G);
    std::memcpy (result->op_params, tensor->op_params, sizeof (result->op_params));
    result->op_params[0] = 0;
    result->op = op;
    // The new node gets a gradient of its own only if G has one, that is, when gradients are to be
    // differentiated again.
    result->grad = G->grad != nullptr ? ggml_dup_tensor (ctx, result) : nullptr;
    result->src[0] = G;
    result->src[1] = b;
    accumulate (a, result);
}

// b is null for operations with one source, so only the cases that have a second source touch it.
// G is read once, before any source's gradient changes.
void Backward::apply (ggml_tensor* tensor) const
{
    ggml_tensor* a = tensor->src[0];
    ggml_tensor* b = tensor->src[1];
    ggml_tensor* G = tensor->grad;
    switch (tensor->op)
    {
        case GGML_OP_NONE: break;
        case GGML_OP_DUP:
        case GGML_OP_CPY:
            if (a->grad != nullptr)
                accumulate (a, G);
            break;
        case GGML_OP_ADD:
            if (a->grad != nullptr)
                accumulate (a, G);
            if (b->grad != nullptr)
                accumulate (b, G);
            break;
        // Either source may be longer than the result, and both line up at the end. For a result
        // of 8 samples, a source of 10 gets G from sample 2 on and a source of 8 gets it whole.
        case GGML_OP_ADD_AND_TRIM:
            if (a->grad != nullptr)
                accumulateRightAligned (a, G);
            if (b->grad != nullptr)
                accumulateRightAligned (b, G);
            break;
        case GGML_OP_ADD1:
            if (a->grad != nullptr)
                accumulate (a, G);
            // The scalar reaches every element, so its gradient is the sum of G.
            if (b->grad != nullptr)
                accumulate (b, ggml_sum (ctx, G));
            break;
        case GGML_OP_ACC:
            // With zero_out_accumulator set the result does not depend on a.
            if (a->grad != nullptr && tensor->op_params[5] == 0)
                accumulate (a, G);
            if (b->grad != nullptr)
            {
                // Slots 0 to 2 are the strides and slot 3 the byte offset of the region b was
                // added into; the same region of G is b's gradient.
                ggml_tensor* window =
                    ggml_view_4d (ctx, G, b->grad->ne[0], b->grad->ne[1], b->grad->ne[2], b->grad->ne[3],
                                  size_t (tensor->op_params[0]), size_t (tensor->op_params[1]),
                                  size_t (tensor->op_params[2]), size_t (tensor->op_params[3]));
                // The view can have gaps between its rows, and a reshape needs contiguous data,
                // hence the copy first.
                accumulate (b, ggml_reshape (ctx, ggml_cont (ctx, window), b->grad));
            }
            break;
        case GGML_OP_SUB:
            if (a->grad != nullptr)
                accumulate (a, G);
            if (b->grad != nullptr)
                b->grad = ggml_sub_or_set (ctx, b->grad, G, zeroTable);
            break;
        // If a and b are the same tensor, the second step adds to what the first one set: for x *
        // x with x = 3 and G = 1 that is 3, then 3 + 3 = 6, the derivative of x squared.
        case GGML_OP_MUL:
            if (a->grad != nullptr)
                accumulate (a, ggml_mul (ctx, b, G));
            if (b->grad != nullptr)
                accumulate (b, ggml_mul (ctx, a, G));
            break;
        case GGML_OP_DIV:
            if (a->grad != nullptr)
                accumulate (a, ggml_div (ctx, G, b));
            // The derivative by b is -a / b², which equals -result / b, so the forward result is
            // reused. For a = 6 and b = 2 the result is 3 and the factor is -1.5.
            if (b->grad != nullptr)
                b->grad = ggml_sub_or_set (ctx, b->grad, ggml_mul (ctx, G, ggml_div (ctx, tensor, b)), zeroTable);
            break;
        case GGML_OP_SQR:
            // The derivative is 2 * a, so a = 3 and G = 1 give 6.
            if (a->grad != nullptr)
                accumulate (a, ggml_scale_impl (ctx, ggml_mul (ctx, a, G), ggml_new_f32 (ctx, 2.0f), true));
            break;
        case GGML_OP_SQRT:
            // The derivative is 0.5 / result: a = 4 has the root 2, which gives G / 2 * 0.5 = 0.25
            // for G = 1.
            if (a->grad != nullptr)
                accumulate (a, ggml_scale_impl (ctx, ggml_div (ctx, G, tensor), ggml_new_f32 (ctx, 0.5f), false));
            break;
        case GGML_OP_LOG:
            if (a->grad != nullptr)
                accumulate (a, ggml_div (ctx, G, a));
            break;
        case GGML_OP_SUM:
            if (a->grad != nullptr)
                a->grad = ggml_add1_or_set (ctx, a->grad, G, zeroTable);
            break;
        // Both add several elements of a into one, so each of those elements receives the full
        // gradient of its sum.
        case GGML_OP_SUM_ROWS:
        case GGML_OP_REPEAT_BACK:
            if (a->grad != nullptr)
                accumulate (a, ggml_repeat (ctx, G, a->grad));
            break;
        // An element of a that was copied to several places collects the sum of G over its copies.
        case GGML_OP_REPEAT:
            if (a->grad != nullptr)
                accumulate (a, ggml_repeat_back (ctx, G, a->grad));
            break;
        case GGML_OP_RMS_NORM:
            if (a->grad != nullptr)
            {
                float eps;
                // The float's bits lie in an integer slot; converting the integer's value instead
                // of copying its bits would give a different number.
                std::memcpy (&eps, tensor->op_params, sizeof (eps));
                accumulate (a, ggml_rms_norm_back (ctx, a, G, eps));
            }
            break;
        case GGML_OP_MUL_MAT:
            if (a->grad != nullptr)
            {
                ggml_tensor* product = ggml_out_prod (ctx, b, G);
                // a may have been reused across the outer dimensions of b. If a has 1 matrix and b
                // has 8, the product has 8, and they are summed back into a's shape.
                if (a->ne[2] < product->ne[2] || a->ne[3] < product->ne[3])
                    product = ggml_repeat_back (ctx, product, a);
                accumulate (a, product);
            }
            if (b->grad != nullptr)
                accumulate (b, ggml_out_prod (ctx, a, ggml_transpose (ctx, G)));
            break;
        case GGML_OP_SCALE:
            if (a->grad != nullptr)
                accumulate (a, ggml_scale_impl (ctx, G, b, false));
            // b is a single factor for all elements, so its gradient is the sum of G * a.
            if (b->grad != nullptr)
                accumulate (b, ggml_sum (ctx, ggml_mul (ctx, G, a)));
            break;
        case GGML_OP_SET:
            if (a->grad != nullptr || b->grad != nullptr)
            {
                const ggml_tensor* src0 = a;
                const ggml_tensor* src1 = b;
                GGML_ASSERT(src0->type == tensor->type);
                GGML_ASSERT(tensor->grad->type == tensor->type);
                if (b->grad != nullptr)
                    GGML_ASSERT(tensor->grad->type == src1->grad->type);
                const size_t nb1 = size_t (tensor->op_params[0]), nb2 = size_t (tensor->op_params[1]);
                const size_t nb3 = size_t (tensor->op_params[2]), offset = size_t (tensor->op_params[3]);
                ggml_tensor* window =
                    ggml_view_4d (ctx, G, b->ne[0], b->ne[1], b->ne[2], b->ne[3], nb1, nb2, nb3, offset);
                // The elements of a under the region were overwritten and had no effect, so their
                // gradient must be zero. Adding the negated window does that: G = {1, 2, 3, 4}
                // with elements 1 and 2 replaced gives a {1, 0, 0, 4} and b {2, 3}.
                if (a->grad != nullptr)
                    accumulate (a, ggml_acc_impl (ctx, G, ggml_neg (ctx, window), nb1, nb2, nb3, offset, false));
                if (b->grad != nullptr)
                    accumulate (b, ggml_reshape (ctx, ggml_cont (ctx, window), b->grad));
            }
            break;
        case GGML_OP_CONT:
            if (a->grad != nullptr)
            {
                const ggml_tensor* src0 = a;
                GGML_ASSERT(ggml_is_contiguous(src0->grad));
                GGML_ASSERT(ggml_is_contiguous(tensor->grad));
                accumulate (a, G);
            }
            break;
        case GGML_OP_RESHAPE:
            // A reshape needs contiguous data, so a G with gaps or swapped dimensions is copied
            // first.
            if (a->grad != nullptr)
                accumulate (a, ggml_reshape (ctx, ggml_is_contiguous (G) ? G : ggml_cont (ctx, G), a->grad));
            break;
        case GGML_OP_VIEW:
            if (a->grad != nullptr)
            {
                uint64_t offset64;
                // The offset is 64 bits wide and spans the first two 32-bit slots, so it is copied
                // out as bytes.
                std::memcpy (&offset64, tensor->op_params, sizeof (offset64));
                size_t offset = size_t (offset64);
                size_t nb1 = tensor->nb[1], nb2 = tensor->nb[2], nb3 = tensor->nb[3];
                // Offset and strides count bytes of a's type and must be rescaled if the
                // gradient's elements have another size. With 2-byte values and a 4-byte gradient,
                // offset 20 becomes 20 / 2 * 4 = 40. The checks make sure that the divisions leave
                // no remainder.
                if (a->type != a->grad->type)
                {
                    const size_t n0 = ggml_element_size (a), ng = ggml_element_size (a->grad);
                    GGML_ASSERT(offset % n0 == 0);
                    GGML_ASSERT(nb1 % n0 == 0);
                    GGML_ASSERT(nb2 % n0 == 0);
                    GGML_ASSERT(nb3 % n0 == 0);
                    offset = offset / n0 * ng;
                    nb1 = nb1 / n0 * ng;
                    nb2 = nb2 / n0 * ng;
                    nb3 = nb3 / n0 * ng;
                }
                // The view reads only part of a, so G goes into the same region and the rest gets
                // nothing. Several views of one tensor add up here one after another.
                a->grad = ggml_acc_or_set (ctx, a->grad, G, nb1, nb2, nb3, offset, zeroTable);
            }
            break;
        case GGML_OP_PERMUTE:
            if (a->grad != nullptr)
            {
                // Undoes the forward order: axes {1, 2, 0, 3} give the inverse {2, 0, 1, 3}. The
                // mask keeps the index within the four entries.
                int inverse[4] = {};
                for (int k = 0; k < 4; ++k)
                    inverse[tensor->op_params[k] & 3] = k;
                accumulate (a, ggml_permute (ctx, G, inverse[0], inverse[1], inverse[2], inverse[3]));
            }
            break;
        case GGML_OP_TRANSPOSE:
            if (a->grad != nullptr)
                accumulate (a, ggml_transpose (ctx, G));
            break;
        case GGML_OP_GET_ROWS:
            if (a->grad != nullptr)
                accumulate (a, ggml_get_rows_back (ctx, G, b, a));
            break;
        // Masked elements were replaced by a constant, whether zero or minus infinity, so in both
        // cases their gradient is zero.
        case GGML_OP_DIAG_MASK_INF:
        case GGML_OP_DIAG_MASK_ZERO:
            if (a->grad != nullptr)
                accumulate (a, ggml_diag_mask_zero (ctx, G, tensor->op_params[0]));
            break;
        // The derivative can be written with the result p alone, as p * (G - sum(G * p)), so the
        // node is given the result. For p = {0.5, 0.5} and G = {1, 0} it is {0.25, -0.25}.
        case GGML_OP_SOFT_MAX:
            if (a->grad != nullptr)
                accumulate (a, ggml_soft_max_back (ctx, G, tensor));
            break;
        case GGML_OP_ROPE: applyRope (tensor, a, b, G, GGML_OP_ROPE_BACK); break;
        case GGML_OP_ROPE_BACK: applyRope (tensor, a, b, G, GGML_OP_ROPE); break;
        case GGML_OP_CONV_1D_SMALL_KERN: applyConv (tensor, G); break;
        case GGML_OP_FLASH_ATTN: applyFlashAttention (tensor, G); break;
        case GGML_OP_ADD_AND_TANH:
            if (a->grad != nullptr || b->grad != nullptr)
            {
                // Both sources enter the sum with factor 1, so they share a single node for the
                // gradient before the tanh.
                ggml_tensor* D = ggml_add_and_tanh_back (ctx, tensor, G);
                if (a->grad != nullptr)
                    accumulate (a, D);
                if (b->grad != nullptr)
                    accumulate (b, D);
            }
            break;
        case GGML_OP_UNARY: applyUnary (tensor, a, G); break;
        // Only a receives a gradient; b, the target values, gets none even if it has a gradient
        // tensor.
        case GGML_OP_CROSS_ENTROPY_LOSS:
            if (a->grad != nullptr)
            {
                const ggml_tensor* c = G;
                GGML_ASSERT(ggml_are_same_shape(a, b));
                GGML_ASSERT(ggml_is_scalar(c));
                accumulate (a, ggml_cross_entropy_loss_back (ctx, a, b, G));
            }
            break;
        case GGML_OP_WIN_PART:
        case GGML_OP_WIN_UNPART: GGML_ASSERT(tensor->op == GGML_OP_UNARY); break;
        // Reached only by nodes that have a gradient, so a forward graph may contain other
        // operations as long as nothing is differentiated through them.
        default: GGML_ASSERT(false);
    }
}

// The table comes from calloc, so it must be released with free and not with delete.
struct FreeTable
{
    void operator() (ggml_tensor** table) const { std::free (table); }
};
} // namespace

void ggml_build_backward_expand (ggml_context* ctx, ggml_cgraph* gf, ggml_cgraph* gb)
{
    ggml_build_backward_expand_with (ctx, gf, gb, ggml_backward_options {});
}

// gf must be fully built, with its nodes in computing order. The call redirects the grad pointers
// of its tensors to new expressions but leaves the gf->grads array as it is; gb is only extended.
void ggml_build_backward_expand_with (ggml_context* ctx, ggml_cgraph* gf, ggml_cgraph* gb,
                                      const ggml_backward_options& options)
{
    GGML_ASSERT(gf->n_nodes > 0);

    // The zero gradients of gf: a gradient still found here has had no contribution.
    const std::unique_ptr<ggml_tensor*, FreeTable> zeroTable (
        static_cast<ggml_tensor**> (std::calloc (GGML_GRAPH_HASHTABLE_SIZE, sizeof (ggml_tensor*))));
    // The zeroed memory matters: a null entry marks a free slot in the hash table.
    GGML_ASSERT(zeroTable != nullptr);
    for (int i = 0; i < gf->n_nodes; ++i)
        if (gf->grads[i] != nullptr)
            ggml_hash_insert (zeroTable.get(), gf->grads[i]);

    const Backward builder { ctx, zeroTable.get(), options };
    // A node's users come after it in the list, so going backwards its gradient has received all
    // contributions by the time it is passed on.
    for (int i = gf->n_nodes - 1; i >= 0; --i)
    {
        ggml_tensor* tensor = gf->nodes[i];
        if (tensor->grad == nullptr)
            continue;
        builder.apply (tensor);
        // Checked right after the node's rule has run, so a contribution of the wrong shape stops
        // the build at the operation that made it.
        for (int k = 0; k < GGML_MAX_SRC; ++k)
            if (tensor->src[k] != nullptr && tensor->src[k]->grad != nullptr)
                GGML_ASSERT(ggml_are_same_shape(tensor->src[k], tensor->src[k]->grad));
    }

    // These go into gb before the parameter loop, so their gradients are computed first. A node
    // already in the graph is not added again when the loop below reaches the same filter.
    for (int i = 0; i < options.n_first_filters; ++i)
        if (options.first_filters[i]->grad != nullptr)
            ggml_build_forward_expand (gb, options.first_filters[i]->grad);
    // The last parameters first: each gradient's new nodes then follow the flow back from the loss, and a
    // layer's intermediate gradients are consumed (and their memory reusable) before the next layer's.
    for (int i = gf->n_nodes - 1; i >= 0; --i)
    {
        ggml_tensor* node = gf->nodes[i];
        // Reads node->grad only now, because the pointer can change until the walk above has
        // ended.
        if (node->is_param)
            ggml_build_forward_expand (gb, node->grad);
    }
}
