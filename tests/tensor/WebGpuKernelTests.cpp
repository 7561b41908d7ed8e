// Every WGSL kernel against the processor's kernel of its operation. Half-precision kernels are compared
// with the single-precision processor run of the same graph from the same (half-exact) inputs.

#include "WebGpuTestSupport.h"
#include "tensor/ggml-impl.h"

#include <functional>

using namespace wgpu_test;

namespace
{
// A value passes when it differs from the processor's by at most absolute + relative *
// |processor|. For a processor value of 0.5 the single tolerance allows 2e-6 + 1e-5 = 1.2e-5, and
// the half tolerance 4e-3 + 5e-3 = 9e-3. The absolute part matters for results near zero.
struct Tolerance
{
    float relative, absolute;
};
constexpr Tolerance singleTolerance { 2e-5f, 2e-6f };
constexpr Tolerance halfTolerance { 1e-2f, 4e-3f };

// Runs a graph-building function at one or both precisions. The builder is called again for each
// run and has to make new tensors of the type it is given, because some operations write into
// their inputs.
class WebGpuKernelTest : public WebGpuGraphTest
{
protected:
    using Builder = std::function<ggml_tensor*(ggml_type)>;

    // The device's single-precision result against the processor's, then the device's half-precision
    // result against the processor's single-precision one.
    void checkBoth (const Builder& build, Tolerance single = singleTolerance, Tolerance half = halfTolerance)
    {
        SCOPED_TRACE ("single precision");
        expectClose (compareWithProcessor (build (GGML_TYPE_F32)), single.relative, single.absolute);
        checkHalf (build, half);
    }

    void checkHalf (const Builder& build, Tolerance half = halfTolerance)
    {
        SCOPED_TRACE ("half precision");
        // Two separate graphs in the same pool: the processor computes the single-precision one,
        // the device the half-precision one. Neither touches the other's tensors, so the pool
        // needs no restoring in between, unlike in compareGraph().
        ggml_tensor* reference = build (GGML_TYPE_F32);
        ggml_tensor* result = build (GGML_TYPE_F16);
        // Catches a builder that ignores its type argument, which would silently compare single
        // precision with single precision.
        ASSERT_EQ (result->type, GGML_TYPE_F16);
        compute (reference, 2);
        auto graph = graphOf (result);
        computeOnDevice (graph.get(), { result });
        Comparison c;
        c.processor.push_back (rowOrder (reference));
        // rowOrder() gives floats for both types and leaves out the spare slots, so the two lists
        // line up element by element.
        c.device.push_back (rowOrder (result));
        expectClose (c, half.relative, half.absolute);
    }

    void checkSingle (const Builder& build, Tolerance single = singleTolerance)
    {
        expectClose (compareWithProcessor (build (GGML_TYPE_F32)), single.relative, single.absolute);
    }
};

TEST_F (WebGpuKernelTest, ElementWiseAndBroadcastKernels)
{
    checkBoth (
        [&] (ggml_type t) {
            // A width of 13 is not a multiple of 8, so the rows end in spare slots, which
            // pattern() fills with 1000; a kernel that lets them into a real element is far out of
            // tolerance.
            return ggml_add (ctx, pattern (t, { 13, 3, 2 }, 0.1f), pattern (t, { 13, 3, 2 }, 0.9f));
        });
    checkBoth (
        [&] (ggml_type t) {
            return ggml_mul (ctx, pattern (t, { 7, 3, 2 }, 0.2f), pattern (t, { 7, 3, 2 }, 1.3f));
        });
    checkBoth (
        [&] (ggml_type t) {
            return ggml_sub (ctx, pattern (t, { 13, 5 }, 0.3f), pattern (t, { 13, 5 }, 2.1f));
        });
    checkBoth ([&] (ggml_type t) { return ggml_sqr (ctx, pattern (t, { 9, 4, 3 }, 0.4f)); });
    checkBoth (
        [&] (ggml_type t) {
            // The second tensor only gives the target shape. Here one element is spread along the
            // row and over two layers; the next case repeats whole rows instead.
            return ggml_repeat (ctx, pattern (t, { 1, 3, 1 }, 0.5f), pattern (t, { 6, 3, 2 }, 0.0f));
        });
    checkBoth (
        [&] (ggml_type t) {
            return ggml_repeat (ctx, pattern (t, { 5, 1, 2 }, 0.6f), pattern (t, { 5, 4, 2 }, 0.0f));
        });
    checkBoth (
        [&] (ggml_type t) {
            return ggml_add_and_trim (ctx, pattern (t, { 10, 2, 3 }, 0.7f), pattern (t, { 7, 2, 3 }, 1.7f), 5);
        });
    checkBoth (
        [&] (ggml_type t) {
            return ggml_add_and_tanh_back (ctx, pattern (t, { 11, 3, 2 }, 0.8f, 0.9f), pattern (t, { 11, 3, 2 }, 2.2f));
        });
}

TEST_F (WebGpuKernelTest, AccumulationIntoRowWindows)
{
    for (bool zero : { false, true })
    {
        SCOPED_TRACE (zero ? "zeroed accumulator" : "copied accumulator");
        checkBoth (
            [&] (ggml_type t)
            {
                // The window covers elements 2 to 5 of each ten-wide row. Outside it the result
                // keeps the values of a, or zero when the accumulator is zeroed, so the comparison
                // covers both parts.
                ggml_tensor* a = pattern (t, { 10, 3, 2 }, 0.1f);
                ggml_tensor* b = pattern (t, { 4, 3, 2 }, 1.1f);
                // Two elements in: 8 bytes of single, 4 bytes of half precision.
                return ggml_acc_impl (ctx, a, b, a->nb[1], a->nb[2], a->nb[3], 2 * ggml_type_size (t), zero);
            });
    }
}

TEST_F (WebGpuKernelTest, SumsSkipTheSpareSlotsOfRows)
{
    checkBoth ([&] (ggml_type t) { return ggml_sum (ctx, pattern (t, { 3, 2 }, 0.2f)); });
    // Five elements take eight slots, and the three spare ones hold 1000 each, so a single one
    // that got in would shift the sum by 1000.
    checkBoth ([&] (ggml_type t) { return ggml_sum (ctx, pattern (t, { 5 }, 0.3f)); });
    checkBoth (
        [&] (ggml_type t) {
            // 301 * 7 * 3 = 6321 elements are added, and the order of additions may differ between
            // device and processor, hence the wider absolute tolerance.
            return ggml_sum (ctx, pattern (t, { 301, 7, 3 }, 0.4f));
        },
        { 1e-5f, 1e-4f }, { 1e-2f, 0.05f });
}

TEST_F (WebGpuKernelTest, ScaleCopiedAndInPlace)
{
    for (bool inplace : { false, true })
    {
        SCOPED_TRACE (inplace ? "in place" : "copy");
        checkBoth (
            [&] (ggml_type t) {
                // 0.375 is 3/8 and exact in both precisions. In place, the processor's run
                // overwrites the input; compareGraph() restores the pool before the device runs,
                // or the device would scale values that were already scaled.
                return ggml_scale_impl (ctx, pattern (t, { 13, 3, 2 }, 0.3f), scalarOf (0.375f, t), inplace);
            });
    }
}

TEST_F (WebGpuKernelTest, SiluOfSinglePrecision)
{
    // The processor looks SiLU up in a table of half-precision results.
    checkSingle (
        [&] (ggml_type t) {
            // Single precision only: the back-end refuses a half-precision SiLU graph. The
            // amplitude of 4 takes the inputs beyond the range near zero, where the curve is
            // almost straight.
            return ggml_unary (ctx, pattern (t, { 9, 3 }, 0.5f, 4.0f), GGML_UNARY_OP_SILU);
        },
        { 1e-3f, 1e-3f });
}

// Forward convolutions: bias, injected signal and tanh, over the dilations that choose each kernel.
TEST_F (WebGpuKernelTest, ConvolutionForwardForEveryKernelChoice)
{
    // lengthOver adds samples beyond what the taps need. It is nonzero only with one tap, since a
    // longer input is refused for several. half tells whether the half-precision run follows the
    // single one.
    struct Case
    {
        int taps, dilation, lengthOver;
        bool tanh, bias, inject;
        bool half;
    };
    const Case cases[] = {
        { 3, 1, 0, true, true, true, true },    // small dilation; half precision: general kernel (odd)
        { 3, 2, 0, true, true, true, true },    // half precision: word loads
        { 3, 3, 0, false, true, true, true },   // half precision: general kernel
        { 2, 4, 0, true, true, true, false },   // four samples per invocation
        { 2, 8, 0, false, false, true, false }, // four samples per invocation, no bias
        { 1, 1, 6, false, true, true, true },   // one tap, longer input
        { 1, 1, 0, false, false, false, true }, // one tap, nothing added
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE ("taps " + std::to_string (c.taps) + ", dilation " + std::to_string (c.dilation));
        auto build = [&] (ggml_type t)
        {
            // 37 outputs leave a remainder of one after groups of four, so the kernels that make
            // four samples per invocation have to handle an incomplete last group. The unequal
            // channel counts reveal exchanged indexes.
            const int64_t outputs = 37, oc = 3, ic = 2, batch = 2;
            // Each further tap reaches one dilation further: 3 taps at dilation 2 need 37 + 2 * 2
            // = 41 samples, and the one-tap case with 6 extra has 43.
            const int64_t inputLength = outputs + int64_t (c.dilation) * (c.taps - 1) + c.lengthOver;
            ggml_tensor* filter = pattern (t, { oc, ic, c.taps }, 0.1f, 0.5f);
            ggml_tensor* signal = pattern (t, { inputLength, ic, batch }, 0.7f);
            // One value per output channel, while the injected signal has the full shape of the
            // output.
            ggml_tensor* bias = c.bias ? pattern (t, { 1, oc }, 1.3f, 0.25f) : nullptr;
            ggml_tensor* inject = c.inject ? pattern (t, { outputs, oc, batch }, 2.3f, 0.5f) : nullptr;
            return ggml_conv_1d_small_kern (ctx, filter, signal, bias, inject, c.tanh, c.dilation, int32_t (outputs));
        };
        checkSingle (build);
        if (c.half)
            checkHalf (build);
    }
}

TEST_F (WebGpuKernelTest, ConvolutionInputGradient)
{
    // Dilation 1 and 3 lie below the four samples of a group, 4 and 8 are multiples of it.
    for (int dilation : { 1, 3, 4, 8 })
    {
        SCOPED_TRACE ("dilation " + std::to_string (dilation));
        auto build = [&] (ggml_type t)
        {
            // Three output and five input channels with three taps; the gradient has the output's
            // three channels.
            ggml_tensor* filter = pattern (t, { 3, 5, 3 }, 0.2f, 0.5f);
            ggml_tensor* gradient = pattern (t, { 29, 3, 2 }, 1.2f);
            return ggml_conv_1d_small_kern_back_input (ctx, filter, gradient, dilation);
        };
        checkSingle (build);
        checkHalf (build);
    }
}

TEST_F (WebGpuKernelTest, ConvolutionFilterGradientForEveryKernelChoice)
{
    struct Case
    {
        int64_t oc, ic, taps, dilation;
    };
    // Several taps; one tap with 32 weights (two passes) and with 33 (one workgroup per weight).
    const Case cases[] = { { 3, 2, 3, 2 }, { 4, 8, 1, 1 }, { 3, 11, 1, 1 }, { 5, 3, 2, 4 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE ("channels " + std::to_string (c.oc) + "x" + std::to_string (c.ic) + ", taps "
                      + std::to_string (c.taps));
        checkBoth (
            [&] (ggml_type t)
            {
                // Every weight sums products over 301 outputs and 3 batches, 903 in all, so
                // rounding adds up and the tolerance is wider than for element-wise kernels.
                const int64_t outputs = 301;
                // The signal is as long as the forward pass would need: 301 + 2 * 2 = 305 samples
                // for three taps at dilation 2, and 301 for one tap.
                ggml_tensor* signal = pattern (t, { outputs + c.dilation * (c.taps - 1), c.ic, 3 }, 0.4f);
                ggml_tensor* gradient = pattern (t, { outputs, c.oc, 3 }, 1.9f, 0.5f);
                return ggml_conv_1d_small_kern_back_filter (ctx, signal, gradient, c.taps, int32_t (c.dilation));
            },
            { 1e-5f, 1e-4f }, { 1e-2f, 0.05f });
    }
}

TEST_F (WebGpuKernelTest, ConvolutionBiasGradient)
{
    // A very short row and a long one; neither length is a multiple of 8, so both have spare slots
    // that must stay out of the sums.
    for (int64_t length : { int64_t (5), int64_t (1031) })
    {
        SCOPED_TRACE ("length " + std::to_string (length));
        checkBoth (
            [&] (ggml_type t) {
                return ggml_conv_1d_small_kern_back_bias (ctx, pattern (t, { length, 3, 2 }, 0.9f, 0.5f));
            },
            { 1e-5f, 1e-4f }, { 1e-2f, 0.05f });
    }
}

// One Adam step: the parameter in place with its moments, single precision, and half-precision
// parameters through their single-precision copy.
TEST_F (WebGpuKernelTest, AdamStepInPlaceAndThroughTheSingleCopy)
{
    // The divisors 0.1 and 0.001 are one minus the first two slots, as in Adam's bias correction
    // at the first step.
    const float slots[6] = { 0.9f, 0.999f, 0.004f / 0.1f, 1.0f / 0.001f, 1e-8f, 0.5f };
    struct Step
    {
        ggml_tensor *node, *m, *v;
    };
    // Returns the node with its moments, because the step updates them in place and the tests
    // compare them too.
    auto build = [&] (ggml_type t)
    {
        ggml_tensor* param = pattern (t, { 7, 3 }, 0.3f, 0.5f);
        // No backward pass runs here, so the gradient is set by hand.
        param->grad = pattern (t, { 7, 3 }, 1.5f, 0.01f);
        ggml_tensor* m = pattern (GGML_TYPE_F32, { 7, 3 }, 2.5f, 0.001f);
        ggml_tensor* v = pattern (GGML_TYPE_F32, { 7, 3 }, 0.0f, 0.0f);
        // Adam takes the square root of the second moment. pattern() gives values of either sign,
        // so v gets a small positive constant instead.
        ggml_set_f32 (v, 1e-6f);
        ggml_tensor* copy = nullptr;
        if (t == GGML_TYPE_F16)
        {
            // The copy starts with exactly the parameter's values. In single precision it stays
            // null.
            copy = ggml_new_tensor_2d (ctx, GGML_TYPE_F32, 7, 3);
            setRowOrder (copy, rowOrder (param));
        }
        return Step { ggml_special_adam_step (ctx, param, m, v, copy, slots), m, v };
    };
    {
        SCOPED_TRACE ("single precision");
        Step s = build (GGML_TYPE_F32);
        expectClose (compareWithProcessor (s.node, { s.m, s.v }), 1e-5f, 1e-7f);
    }
    {
        SCOPED_TRACE ("half precision");
        Step reference = build (GGML_TYPE_F32);
        Step half = build (GGML_TYPE_F16);
        compute (reference.node, 1);
        auto graph = graphOf (half.node);
        // Source 0 is the parameter and source 4 its single-precision copy. Everything the step
        // writes has to be listed, or the host would keep the old values.
        computeOnDevice (graph.get(), { half.node->src[0], half.m, half.v, half.node->src[4] });
        // The device's lists come first and the processor's second. The parameter and its copy are
        // both measured against the one reference parameter; the tolerance leaves room for
        // half-precision rounding.
        expectClose (
            { { rowOrder (half.node->src[0]), rowOrder (half.node->src[4]), rowOrder (half.m), rowOrder (half.v) },
              { rowOrder (reference.node->src[0]), rowOrder (reference.node->src[0]), rowOrder (reference.m),
                rowOrder (reference.v) } },
            2e-3f, 1e-5f);
    }
}

TEST_F (WebGpuKernelTest, SpareSlotsOfSubtractionAndRepeatHoldZero)
{
    ggml_tensor* a = pattern (GGML_TYPE_F32, { 5, 3 }, 0.1f);
    ggml_tensor* b = pattern (GGML_TYPE_F32, { 5, 3 }, 0.5f);
    ggml_tensor* s = ggml_sub (ctx, a, b);
    ggml_tensor* r = ggml_repeat (ctx, pattern (GGML_TYPE_F32, { 1, 1 }, 0.7f), pattern (GGML_TYPE_F32, { 6 }, 0.0f));
    // Marks every slot of the results before they are mirrored, so one that the kernel does not
    // write comes back as 99 instead of 0.
    for (ggml_tensor* t : { s, r })
        for (size_t i = 0; i < ggml_nbytes (t) / sizeof (float); ++i)
            static_cast<float*> (t->data)[i] = 99.0f;
    auto graph = graphOf (s);
    ggml_build_forward_expand (graph.get(), r);
    computeOnDevice (graph.get(), { s, r });
    // Five elements take eight slots, so 5 to 7 are the spare ones in each row and row * 8 is
    // where a row starts.
    for (int row = 0; row < 3; ++row)
        for (int i = 5; i < 8; ++i)
            EXPECT_EQ (static_cast<float*> (s->data)[row * 8 + i], 0.0f);
    // All six elements equal the single source element; the two spare slots after them must be
    // zero and not a seventh and eighth repeat.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (static_cast<float*> (r->data)[i], ggml_get_f32_1d (r->src[0], 0));
    EXPECT_EQ (static_cast<float*> (r->data)[6], 0.0f);
    EXPECT_EQ (static_cast<float*> (r->data)[7], 0.0f);
}
} // namespace
