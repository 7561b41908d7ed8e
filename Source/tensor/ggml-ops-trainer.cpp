// Constructors of the trainer's fused operations: end-aligned add-and-trim, add-and-tanh with its
// gradient, and the in-place Adam step.

#include "tensor/ggml-impl.h"

namespace
{
// Fills the operation, gradient and first two sources of a result whose shape is already final.
// Later source slots stay as they are, so a constructor with more operands sets them itself
// afterwards.
ggml_tensor* withSources (ggml_context* ctx, ggml_tensor* result, ggml_op op, bool isNode, ggml_tensor* a,
                          ggml_tensor* b)
{
    result->op = op;
    // A non-null grad is what later constructors test to decide whether their own result takes
    // part in differentiation, so the flag spreads from operands to results.
    result->grad = isNode ? ggml_dup_tensor (ctx, result) : nullptr;
    result->src[0] = a;
    result->src[1] = b;
    return result;
}
} // namespace

// Only the first extent may differ between the operands, and output_len must fit in the shorter
// one: with 10 and 7 samples, 5 is accepted and 8 stops the program.
ggml_tensor* ggml_add_and_trim (ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, int64_t output_len)
{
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
    // Both operands must be float and packed, as the result is a plain duplicate of the first
    // one's shape and no conversion or stride is recorded for the kernel.
    GGML_ASSERT(a->type == GGML_TYPE_F32 && b->type == GGML_TYPE_F32);
    GGML_ASSERT(ggml_is_contiguous(a) && ggml_is_contiguous(b));

    const bool isNode = a->grad != nullptr || b->grad != nullptr;
    return withSources (ctx, ggml_dup_tensor (ctx, a), GGML_OP_ADD_AND_TANH, isNode, a, b);
}

// The result takes the shape of y and never gets a gradient, even when a source has one, so this
// node cannot be differentiated again.
ggml_tensor* ggml_add_and_tanh_back (ggml_context* ctx, ggml_tensor* y, ggml_tensor* dy)
{
    return withSources (ctx, ggml_dup_tensor (ctx, y), GGML_OP_ADD_AND_TANH_BACK, false, y, dy);
}

ggml_tensor* ggml_special_adam_step (ggml_context* ctx, ggml_tensor* param, ggml_tensor* m, ggml_tensor* v,
                                     ggml_tensor* param_f32, const float slots[6])
{
    // A view shares the parameter's memory, so what the step writes lands in the parameter itself
    // and no second copy of the weights is needed.
    ggml_tensor* result = ggml_view_tensor (ctx, param);
    result->op = GGML_OP_SPECIAL_ADAM_STEP;
    result->grad = nullptr;
    result->src[0] = param;
    // The gradient is read from the parameter here, at construction, so it must already be
    // attached. A null in this slot would end the source list before the moments.
    result->src[1] = param->grad;
    result->src[2] = m;
    result->src[3] = v;
    result->src[4] = param_f32;
    ggml_set_adam_step_params (result, slots);
    return result;
}

// Copies 24 bytes into the node, so the caller's array need not outlive the call. It can be called
// again on an existing node to change the values without rebuilding the graph.
void ggml_set_adam_step_params (ggml_tensor* node, const float slots[6])
{
    std::memcpy (node->op_params, slots, 6 * sizeof (float));
}

// Extents are filter [output channels, input channels, kernel length] and signal [samples, input
// channels, batch]; the result is [samples, output channels, batch]. Bias and inject_signal may
// each be null.
ggml_tensor* ggml_conv_1d_small_kern (ggml_context* ctx, ggml_tensor* filter, ggml_tensor* signal, ggml_tensor* bias,
                                      ggml_tensor* inject_signal, bool apply_tanh, int32_t dilation, int32_t output_len)
{
    GGML_ASSERT(filter->ne[1] == signal->ne[1]);
    if (bias != nullptr)
    {
        // One bias value per output channel, laid out as a single column along the second axis.
        GGML_ASSERT(bias->ne[0] == 1);
        GGML_ASSERT(bias->ne[2] == 1);
        GGML_ASSERT(bias->ne[3] == 1);
        GGML_ASSERT(bias->ne[1] == filter->ne[0]);
    }
    // Each output sample spans dilation * (kernel length - 1) + 1 input samples. With 100 samples,
    // a kernel of 3 and dilation 4, OL = 100 - 4 * 2 = 92.
    const int64_t OL = signal->ne[0] - int64_t (dilation) * (filter->ne[2] - 1);
    GGML_ASSERT(output_len <= OL);
    // Zero or a negative output_len asks for the full length: with OL = 92, 0 gives 92 and 50
    // gives 50, while 93 has already failed above.
    const int64_t realOL = output_len > 0 ? output_len : OL;
    // A signal shorter than the kernel's reach would make a result of negative length.
    GGML_ASSERT(realOL >= 0);
    if (inject_signal != nullptr)
    {
        GGML_ASSERT(inject_signal->ne[1] == filter->ne[0]);
        GGML_ASSERT(inject_signal->ne[2] == signal->ne[2]);
        GGML_ASSERT(inject_signal->ne[3] == 1);
        GGML_ASSERT(inject_signal->type == signal->type);
        // The injected signal may be longer than the output but not shorter.
        GGML_ASSERT(inject_signal->ne[0] >= realOL);
    }

    const int64_t ne[4] = { realOL, filter->ne[0], signal->ne[2], 1 };
    ggml_tensor* tensor = ggml_new_tensor (ctx, signal->type, 3, ne);
    GGML_ASSERT(tensor != NULL);
    // Slots in order: stride, padding, dilation, then flags for tanh, bias and injection. The
    // flags let a reader tell which optional sources are present.
    const int32_t params[6] = {
        1, 0, dilation, apply_tanh ? 1 : 0, bias != nullptr ? 1 : 0, inject_signal != nullptr ? 1 : 0
    };
    std::memcpy (tensor->op_params, params, sizeof (params));
    const bool isNode = filter->grad != nullptr || signal->grad != nullptr || (bias != nullptr && bias->grad != nullptr)
                        || (inject_signal != nullptr && inject_signal->grad != nullptr);
    withSources (ctx, tensor, GGML_OP_CONV_1D_SMALL_KERN, isNode, filter, signal);
    tensor->src[2] = bias;
    tensor->src[3] = inject_signal;
    return tensor;
}

ggml_tensor* ggml_conv_1d_small_kern_rebuild_inject (ggml_context* ctx, const ggml_tensor* conv, ggml_tensor* result,
                                                     ggml_tensor* lead)
{
    GGML_ASSERT(conv->op == GGML_OP_CONV_1D_SMALL_KERN);
    // Slot 3 is the forward node's tanh flag, so only a convolution whose result is left without
    // tanh can be used here.
    GGML_ASSERT(conv->op_params[3] == 0);
    ggml_tensor* inject = conv->src[3];
    GGML_ASSERT(inject != NULL);
    GGML_ASSERT(ggml_are_same_shape(result, conv));
    // The lead makes up the samples by which the injected signal exceeds the result: 100 injected
    // and 92 computed need a lead of 8, and equal lengths need one of 0.
    GGML_ASSERT(lead->ne[0] == inject->ne[0] - conv->ne[0]);
    GGML_ASSERT(lead->ne[1] == inject->ne[1] && lead->ne[2] == inject->ne[2] && lead->ne[3] == 1);

    ggml_tensor* tensor = ggml_new_tensor (ctx, inject->type, inject->n_dims, inject->ne);
    std::memcpy (tensor->op_params, conv->op_params, sizeof (tensor->op_params));
    // Not differentiable: the node only stands in for a forward result in gradient nodes. A missing bias
    // goes last, as sources end at the first null one.
    withSources (ctx, tensor, GGML_OP_CONV_1D_SMALL_KERN_REBUILD_INJECT, false, conv->src[0], conv->src[1]);
    tensor->src[2] = result;
    tensor->src[3] = lead;
    tensor->src[4] = conv->src[2];
    return tensor;
}

namespace
{
// The stride and padding of the gradient nodes are those of the forward node, which are fixed.
void writeGradientParams (ggml_tensor* tensor, int32_t dilation)
{
    const int32_t s0 = 1, p0 = 0;
    GGML_ASSERT(s0==1);
    GGML_ASSERT(p0==0);
    const int32_t params[4] = { s0, p0, dilation, 0 };
    std::memcpy (tensor->op_params, params, sizeof (params));
}
} // namespace

ggml_tensor* ggml_conv_1d_small_kern_back_input (ggml_context* ctx, ggml_tensor* filter, ggml_tensor* gradient,
                                                 int32_t dilation)
{
    GGML_ASSERT(filter->ne[0] == gradient->ne[1]);
    // Inverts the forward length formula: dilation 4, a kernel of 3 and 92 gradient samples give 4
    // * 2 + 92 = 100. If the forward output was cut to 50, this gives 58, not the whole signal.
    const int64_t ne[4] = { int64_t (dilation) * (filter->ne[2] - 1) + gradient->ne[0], filter->ne[1], gradient->ne[2],
                            1 };
    ggml_tensor* tensor = ggml_new_tensor (ctx, gradient->type, 3, ne);
    writeGradientParams (tensor, dilation);
    return withSources (ctx, tensor, GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT, false, filter, gradient);
}

// The kernel length has to be passed in, because a cut forward output means it cannot be worked
// out from the signal and gradient lengths.
ggml_tensor* ggml_conv_1d_small_kern_back_filter (ggml_context* ctx, ggml_tensor* signal, ggml_tensor* gradient,
                                                  int64_t nk, int32_t dilation, int32_t leading_zeros)
{
    GGML_ASSERT(signal->ne[2] == gradient->ne[2]);
    GGML_ASSERT(leading_zeros >= 0);
    const int64_t ne[4] = { gradient->ne[1], signal->ne[1], nk, 1 };
    ggml_tensor* tensor = ggml_new_tensor (ctx, gradient->type, 3, ne);
    writeGradientParams (tensor, dilation);
    // Must follow writeGradientParams, which sets this slot to 0.
    tensor->op_params[3] = leading_zeros;
    return withSources (ctx, tensor, GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER, false, signal, gradient);
}

ggml_tensor* ggml_conv_1d_small_kern_back_bias (ggml_context* ctx, ggml_tensor* gradient)
{
    // The same shape that the forward constructor demands of a bias.
    const int64_t ne[4] = { 1, gradient->ne[1], 1, 1 };
    ggml_tensor* tensor = ggml_new_tensor (ctx, gradient->type, 3, ne);
    return withSources (ctx, tensor, GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS, false, gradient, nullptr);
}
