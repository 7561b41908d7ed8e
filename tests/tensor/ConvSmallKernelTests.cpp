/*
 * Checks ggml's small-kernel 1D convolution: the forward pass with optional bias, injected signal
 * and tanh, the gradients for input, filter and bias, and the rebuilding of the injected signal
 * from a result. A small example worked by hand fixes exact values, and the constructor checks fix
 * which shapes are refused. The wider checks draw tensors from a seeded generator and hold the
 * results against double-precision sums, the known injection or a zero-padded gradient, by bits
 * where nothing may differ. They run through onEveryInstructionSet. Where lengths differ, signals,
 * injections and start values are lined up at their last sample.
 */
#include "GgmlTestSupport.h"

#include "framework/dsp/InstructionSet.h"
#include "tensor/ggml-impl.h"

#include <cmath>
#include <random>

using namespace ggml_test;

namespace
{
class ConvSmallKernelTest : public GraphTest
{
protected:
    // A ggml context gives no tensor back before it is freed, and the checks create new tensors in
    // ctx for each case on each instruction set, so the need adds up over a whole test.
    size_t poolSize() const override { return 256 * 1024 * 1024; }

    // Values stay within one of zero, so the error of a sum grows with its number of terms; the
    // tolerances below are scaled by that number. The generator is taken by reference, so
    // successive tensors get different values.
    static std::vector<float> randomValues (size_t n, std::mt19937& rng)
    {
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        std::vector<float> v (n);
        for (float& x : v)
            x = dist (rng);
        return v;
    }

    // Dimensions come fastest first: a filter is (output channels, input channels, taps), a signal
    // is (samples, channels, batch).
    ggml_tensor* randomTensor (std::mt19937& rng, int64_t ne0, int64_t ne1 = 1, int64_t ne2 = 1)
    {
        ggml_tensor* t = f32 (ne0, ne1, ne2);
        return setRowOrder (t, randomValues (size_t (ggml_nelements (t)), rng));
    }

    // The example layer: one channel, taps (1, 10), dilation 2, signal 1..5.
    ggml_tensor* exampleFilter()
    {
        // The taps are the third dimension. With dilation 2 they read samples t and t + 2, so five
        // samples give 5 - 2 = 3 results.
        ggml_tensor* w = f32 (1, 1, 2);
        return setRowOrder (w, { 1.0f, 10.0f });
    }
    ggml_tensor* exampleSignal() { return setRowOrder (f32 (5), { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f }); }

    // These checks use ASSERT macros, which need a function returning void and leave only that
    // function on failure. A mismatch on one instruction set therefore does not stop the loop in
    // onEveryInstructionSet from trying the next.
    void checkAgainstReference();
    void checkRebuiltInjection();
    void checkLeadingZerosFilterGradient();

    // The check on every instruction set the processor runs.
    template <typename Check>
    static void onEveryInstructionSet (Check check)
    {
        for (Norvex::SimdVariant variant : Norvex::allSimdVariants)
        {
            // A named local, so that it lives until check() has returned; a temporary would be
            // gone before the check ran.
            Norvex::ScopedSimdVariant scoped (variant);
            if (scoped.isActive())
            {
                SCOPED_TRACE (Norvex::SimdDispatch::getName (variant));
                check();
            }
        }
    }
};

// Plain double-precision reference of the convolution and its gradients.
struct Reference
{
    // The order matters: checkAgainstReference fills this struct by position. L, OL and Li are the
    // lengths of the signal, the result and the injected signal.
    int64_t OC, IC, K, d, B, L, OL, Li;
    bool tanh;
    // Flat copies in the tensors' row order, first dimension fastest. An empty bias or inject
    // means the layer has none.
    std::vector<double> w, x, bias, inject;

    // The value before tanh. S skips leading samples that a shortened result does not use. For the
    // example layer cut to two results, S = 5 - 2 - 2 = 1, so t = 0 sums 1 * x[1] + 10 * x[3] = 2
    // + 40 = 42.
    double pre (int64_t t, int64_t o, int64_t b) const
    {
        const int64_t S = L - OL - d * (K - 1);
        double sum = bias.empty() ? 0.0 : bias[size_t (o)];
        // The injection is lined up at its end: with Li 4 and OL 3, t = 0 reads sample 4 - 3 + 0 =
        // 1 of its row.
        if (! inject.empty())
            sum += inject[size_t ((b * OC + o) * Li + Li - OL + t)];
        for (int64_t k = 0; k < K; ++k)
            for (int64_t c = 0; c < IC; ++c)
                sum += w[size_t ((k * IC + c) * OC + o)] * x[size_t ((b * IC + c) * L + S + t + k * d)];
        return sum;
    }
    double out (int64_t t, int64_t o, int64_t b) const { return tanh ? std::tanh (pre (t, o, b)) : pre (t, o, b); }
};

std::vector<double> asDouble (const std::vector<float>& v)
{
    return { v.begin(), v.end() };
}
} // namespace

TEST_F (ConvSmallKernelTest, ExampleLayerAndItsGradients)
{
    ggml_tensor* w = exampleFilter();
    ggml_tensor* x = exampleSignal();
    // A length of -1 asks for all results: 1 + 10 * 3 = 31, 2 + 10 * 4 = 42 and 3 + 10 * 5 = 53.
    // Small whole numbers are exact in float, so the values can be compared with ==.
    ggml_tensor* y = ggml_conv_1d_small_kern (ctx, w, x, nullptr, nullptr, false, 2, -1);
    // Three dimensions are expected although channels and batch both have size 1 here.
    EXPECT_EQ (y->n_dims, 3);
    compute (y, 1);
    EXPECT_EQ (rowOrder (y), (std::vector<float> { 31.0f, 42.0f, 53.0f }));

    ggml_tensor* bias = setRowOrder (f32 (1, 1), { 0.5f });
    // One sample longer than the result, so the leading 100 must go unused: 31 + 0.5 + 200 =
    // 231.5.
    ggml_tensor* inject = setRowOrder (f32 (4), { 100.0f, 200.0f, 300.0f, 400.0f });
    // A length of 0 also means the full length, as the three values show.
    ggml_tensor* full = ggml_conv_1d_small_kern (ctx, w, x, bias, inject, false, 2, 0);
    compute (full, 2);
    EXPECT_EQ (rowOrder (full), (std::vector<float> { 231.5f, 342.5f, 453.5f }));
    // A length of 2 keeps the last two results, not the first two, and the injection still ends
    // with the result.
    ggml_tensor* shorter = ggml_conv_1d_small_kern (ctx, w, x, bias, inject, false, 2, 2);
    compute (shorter, 1);
    EXPECT_EQ (rowOrder (shorter), (std::vector<float> { 342.5f, 453.5f }));

    // setRowOrder repeats a short list until the tensor is full, so all three gradient values are
    // 1.
    ggml_tensor* ones = setRowOrder (f32 (3, 1, 1), { 1.0f });
    ggml_tensor* backInput = ggml_conv_1d_small_kern_back_input (ctx, w, ones, 2);
    ggml_tensor* backFilter = ggml_conv_1d_small_kern_back_filter (ctx, x, ones, 2, 2);
    ggml_tensor* backBias = ggml_conv_1d_small_kern_back_bias (ctx, ones);
    for (ggml_tensor* t : { backInput, backFilter, backBias })
    {
        EXPECT_EQ (t->grad, nullptr);
        compute (t, 3);
    }
    // Each gradient value is scattered back to the samples its taps read. Sample 2 is read by tap
    // 0 at t = 2 and by tap 1 at t = 0, giving 1 + 10 = 11; samples 0 and 1 meet only tap 0,
    // samples 3 and 4 only tap 1.
    EXPECT_EQ (rowOrder (backInput), (std::vector<float> { 1.0f, 1.0f, 11.0f, 10.0f, 10.0f }));
    // With a gradient of ones, each tap collects the samples it read: 1 + 2 + 3 = 6 and 3 + 4 + 5
    // = 12.
    EXPECT_EQ (rowOrder (backFilter), (std::vector<float> { 6.0f, 12.0f }));
    EXPECT_EQ (rowOrder (backBias), (std::vector<float> { 3.0f }));

    // The accumulating form starts from a source of the result's layout instead of zeros.
    ggml_tensor* earlier = setRowOrder (f32 (5, 1, 1), { 0.25f, 0.5f, 0.75f, 1.0f, 1.25f });
    ggml_tensor* accumulated = ggml_conv_1d_small_kern_back_input (ctx, w, ones, 2);
    // In this node word 3 turns accumulation on, whereas in the forward node the same word is the
    // tanh flag. The flag and src[2] have to be set together; the kernel refuses one without the
    // other.
    accumulated->op_params[3] = 1;
    // One thread and no work buffer, for calling the kernel directly instead of through a graph.
    auto params = ggml_compute_params { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };
    EXPECT_EQ (failedCondition (
                   [&]
                   { ggml_compute_forward_conv_1d_small_kern_back_input (&params, w, ones, nullptr, accumulated); }),
               "(accumulate == (src2 != NULL))");
    accumulated->src[2] = earlier;
    compute (accumulated, 2);
    EXPECT_EQ (rowOrder (accumulated), (std::vector<float> { 1.25f, 1.5f, 11.75f, 11.0f, 11.25f }));
    // A shorter start is right-aligned, with zeros in front; a longer one stops.
    accumulated->src[2] = setRowOrder (f32 (3, 1, 1), { 0.5f, 1.0f, 1.5f });
    compute (accumulated, 2);
    EXPECT_EQ (rowOrder (accumulated), (std::vector<float> { 1.0f, 1.0f, 11.5f, 11.0f, 11.5f }));
    // The result spans 2 * (2 - 1) + 3 = 5 samples, so six start values do not fit.
    accumulated->src[2] = f32 (6, 1, 1);
    EXPECT_EQ (failedCondition (
                   [&] {
                       ggml_compute_forward_conv_1d_small_kern_back_input (&params, w, ones, accumulated->src[2],
                                                                           accumulated);
                   }),
               "startLength <= span && src2->ne[1] == ne1 && src2->ne[2] == nr");
}

TEST_F (ConvSmallKernelTest, ConstructorChecksShapesAndLengths)
{
    ggml_tensor* w = exampleFilter();
    ggml_tensor* x = exampleSignal();
    // The example layer has three results to give, so a request for 4 is refused and one for
    // exactly 3 passes.
    EXPECT_EQ (failedCondition ([&] { ggml_conv_1d_small_kern (ctx, w, x, nullptr, nullptr, false, 2, 4); }),
               "output_len <= OL");
    EXPECT_EQ (failedCondition ([&] { ggml_conv_1d_small_kern (ctx, w, x, nullptr, nullptr, false, 2, 3); }), "");
    // A single sample is shorter than the reach of the taps: 1 - 2 = -1 results.
    EXPECT_EQ (failedCondition ([&] { ggml_conv_1d_small_kern (ctx, w, f32 (1), nullptr, nullptr, false, 2, -1); }),
               "realOL >= 0");
    // The injection is measured against the requested length, not the full one: two samples are
    // too few for three results but enough when only two are asked for.
    EXPECT_EQ (failedCondition ([&] { ggml_conv_1d_small_kern (ctx, w, x, nullptr, f32 (2), false, 2, -1); }),
               "inject_signal->ne[0] >= realOL");
    EXPECT_EQ (failedCondition ([&] { ggml_conv_1d_small_kern (ctx, w, x, nullptr, f32 (2), false, 2, 2); }), "");
    // From here on the lengths fit and only a channel or batch count disagrees, so the reported
    // condition names the one mismatch.
    EXPECT_EQ (failedCondition ([&] { ggml_conv_1d_small_kern (ctx, w, f32 (5, 2), nullptr, nullptr, false, 2, -1); }),
               "filter->ne[1] == signal->ne[1]");
    EXPECT_EQ (failedCondition ([&] { ggml_conv_1d_small_kern (ctx, w, x, f32 (1, 2), nullptr, false, 2, -1); }),
               "bias->ne[1] == filter->ne[0]");
    EXPECT_EQ (failedCondition ([&] { ggml_conv_1d_small_kern (ctx, w, x, nullptr, f32 (3, 1, 2), false, 2, -1); }),
               "inject_signal->ne[2] == signal->ne[2]");
    EXPECT_EQ (failedCondition ([&] { ggml_conv_1d_small_kern_back_input (ctx, w, f32 (3, 2), 2); }),
               "filter->ne[0] == gradient->ne[1]");
}

TEST_F (ConvSmallKernelTest, WithoutPrefillTheFirstTapOverwritesWhateverTheResultHeld)
{
    ggml_tensor* w = exampleFilter();
    ggml_tensor* x = exampleSignal();
    ggml_tensor* y = ggml_conv_1d_small_kern (ctx, w, x, nullptr, nullptr, false, 2, -1);
    // NaN survives both addition and multiplication, even by zero. Exact results are possible only
    // if the first tap stores its products without reading the old contents.
    ggml_set_f32 (y, std::nanf (""));
    compute (y, 1);
    EXPECT_EQ (rowOrder (y), (std::vector<float> { 31.0f, 42.0f, 53.0f }));
}

// Every shape family against the double-precision reference, on every instruction set the processor runs;
// results bit-identical for every thread count.
TEST_F (ConvSmallKernelTest, MatchesTheReferenceOnEveryShape)
{
    onEveryInstructionSet ([this] { checkAgainstReference(); });
}

void ConvSmallKernelTest::checkAgainstReference()
{
    struct Case
    {
        int64_t K, d, OC, IC, B, OL;
        bool bias, inject, tanh;
        // shorterBy is how many leading results are left out, injectLonger how many samples the
        // injection has beyond the result.
        int64_t shorterBy, injectLonger;
    };
    // The table mixes lengths below and above common vector widths, channel counts of 1 and
    // multiples of 8, and dilations up to 512. The case with OL 0 has no results at all, yet its
    // gradients must still come out as zeros.
    const Case cases[] = {
        { 1, 1, 1, 1, 1, 5, false, false, false, 0, 0 },     { 3, 1, 8, 8, 3, 33, true, false, false, 0, 0 },
        { 3, 2, 16, 16, 3, 33, true, true, true, 0, 0 },     { 6, 3, 8, 1, 1, 33, false, true, false, 4, 3 },
        { 3, 4, 24, 16, 16, 5, true, true, false, 2, 7 },    { 1, 512, 1, 8, 3, 33, true, false, true, 0, 0 },
        { 3, 512, 16, 16, 3, 33, false, false, true, 7, 0 }, { 6, 1, 8, 24, 1, 0, true, true, false, 0, 2 },
        { 3, 2, 24, 24, 16, 70, true, true, true, 5, 9 },    { 1, 1, 16, 8, 3, 33, false, true, true, 0, 1 },
    };
    // Seeded anew on each call, so every instruction set is tested with the same inputs.
    std::mt19937 rng (17);
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "K " << c.K << " d " << c.d << " OC " << c.OC << " IC " << c.IC << " B "
                                         << c.B << " OL " << c.OL);
        // Lengths are worked backwards from the wanted result. For K 6, d 3, OL 33 and shorterBy 4
        // the full result is 37, the signal 37 + 3 * 5 = 52, and the last 33 results are
        // requested.
        const int64_t fullOL = c.OL + c.shorterBy;
        const int64_t L = fullOL + c.d * (c.K - 1);
        const int64_t Li = c.OL + c.injectLonger;
        ggml_tensor* w = randomTensor (rng, c.OC, c.IC, c.K);
        ggml_tensor* x = randomTensor (rng, L, c.IC, c.B);
        ggml_tensor* bias = c.bias ? randomTensor (rng, 1, c.OC) : nullptr;
        ggml_tensor* inject = c.inject ? randomTensor (rng, Li, c.OC, c.B) : nullptr;
        const int32_t outputLen = c.shorterBy > 0 ? int32_t (c.OL) : -1;
        ggml_tensor* y = ggml_conv_1d_small_kern (ctx, w, x, bias, inject, c.tanh, int32_t (c.d), outputLen);
        ASSERT_EQ (y->ne[0], c.OL);

        const Reference ref { c.OC,
                              c.IC,
                              c.K,
                              c.d,
                              c.B,
                              L,
                              c.OL,
                              Li,
                              c.tanh,
                              asDouble (rowOrder (w)),
                              asDouble (rowOrder (x)),
                              bias ? asDouble (rowOrder (bias)) : std::vector<double> {},
                              inject ? asDouble (rowOrder (inject)) : std::vector<double> {} };
        ggml_tensor* g = randomTensor (rng, c.OL, c.OC, c.B);
        // g has the shortened length, so this gradient covers only the d * (K - 1) + OL samples
        // that the kept results read, not all L of them.
        ggml_tensor* backInput = ggml_conv_1d_small_kern_back_input (ctx, w, g, int32_t (c.d));
        ggml_tensor* backFilter = ggml_conv_1d_small_kern_back_filter (ctx, x, g, c.K, int32_t (c.d));
        ggml_tensor* backBias = ggml_conv_1d_small_kern_back_bias (ctx, g);

        std::vector<std::vector<float>> firstRun;
        // The single-thread run comes first and is the yardstick for the others. Twenty threads
        // exceed the channels or batches of many cases, so some threads may find no work.
        for (int threads : { 1, 2, 3, 4, 20 })
        {
            std::vector<std::vector<float>> run;
            for (ggml_tensor* t : { y, backInput, backFilter, backBias })
            {
                // A marker far from any expected value: a kernel that leaves a position unwritten,
                // or adds to old contents, misses the reference by thousands.
                ggml_set_f32 (t, 12345.0f);
                compute (t, threads);
                run.push_back (rowOrder (t));
            }
            if (firstRun.empty())
                firstRun = run;
            else
                for (size_t i = 0; i < run.size(); ++i)
                    for (size_t j = 0; j < run[i].size(); ++j)
                        ASSERT_EQ (bitsOf (run[i][j]), bitsOf (firstRun[i][j])) << "threads " << threads;
        }

        // One term per input channel and tap, plus bias and injection. With IC 16 and K 3 that is
        // 50 terms and a tolerance of 0.001.
        const double tol = 2e-5 * double (c.IC * c.K + 2);
        const auto yv = firstRun[0];
        for (int64_t b = 0; b < c.B; ++b)
            for (int64_t o = 0; o < c.OC; ++o)
                for (int64_t t = 0; t < c.OL; ++t)
                    ASSERT_NEAR (yv[size_t ((b * c.OC + o) * c.OL + t)], ref.out (t, o, b), tol);

        const auto gv = asDouble (rowOrder (g));
        const int64_t span = c.d * (c.K - 1) + c.OL;
        ASSERT_EQ (backInput->ne[0], span);
        for (int64_t b = 0; b < c.B; ++b)
            for (int64_t ch = 0; ch < c.IC; ++ch)
                for (int64_t u = 0; u < span; ++u)
                {
                    double sum = 0.0;
                    for (int64_t k = 0; k < c.K; ++k)
                    {
                        // The forward pass reads sample t + k * d, so sample u gets gradient from
                        // result u - k * d, provided that result exists.
                        const int64_t t = u - k * c.d;
                        if (t >= 0 && t < c.OL)
                            for (int64_t o = 0; o < c.OC; ++o)
                                sum +=
                                    gv[size_t ((b * c.OC + o) * c.OL + t)] * ref.w[size_t ((k * c.IC + ch) * c.OC + o)];
                    }
                    ASSERT_NEAR (firstRun[1][size_t ((b * c.IC + ch) * span + u)], sum, 2e-5 * double (c.OC * c.K + 1));
                }
        // The same offset as in Reference::pre: tap 0 of the first kept result reads sample S.
        // Without it the shortened cases would pair gradients with samples that are too early.
        const int64_t S = L - c.OL - c.d * (c.K - 1);
        for (int64_t k = 0; k < c.K; ++k)
            for (int64_t ch = 0; ch < c.IC; ++ch)
                for (int64_t o = 0; o < c.OC; ++o)
                {
                    double sum = 0.0;
                    for (int64_t b = 0; b < c.B; ++b)
                        for (int64_t t = 0; t < c.OL; ++t)
                            sum += gv[size_t ((b * c.OC + o) * c.OL + t)]
                                   * ref.x[size_t ((b * c.IC + ch) * L + S + t + k * c.d)];
                    // The + 1 keeps the tolerance above zero when OL is 0 and the sum is empty.
                    ASSERT_NEAR (firstRun[2][size_t ((k * c.IC + ch) * c.OC + o)], sum, 1e-5 * double (c.B * c.OL + 1));
                }
        for (int64_t o = 0; o < c.OC; ++o)
        {
            double sum = 0.0;
            for (int64_t b = 0; b < c.B; ++b)
                for (int64_t t = 0; t < c.OL; ++t)
                    sum += gv[size_t ((b * c.OC + o) * c.OL + t)];
            ASSERT_NEAR (firstRun[3][size_t (o)], sum, 1e-5 * double (c.B * c.OL + 1));
        }
    }
}

// The injected signal rebuilt from the result and the kept first samples: those samples exactly, the rest
// within the rounding of the subtraction, on every instruction set and bit-identical for every thread count.
TEST_F (ConvSmallKernelTest, RebuildsTheInjectedSignalFromTheResult)
{
    onEveryInstructionSet ([this] { checkRebuiltInjection(); });

    // Only a convolution without tanh that was given an injected signal can be undone, with a lead that
    // covers exactly the samples the result does not reach.
    std::mt19937 rng (31);
    // Six results against eight injected samples, so the lead must hold exactly 8 - 6 = 2 samples
    // per channel.
    ggml_tensor* w = randomTensor (rng, 2, 2, 1);
    ggml_tensor* x = randomTensor (rng, 6, 2, 1);
    ggml_tensor* inject = randomTensor (rng, 8, 2, 1);
    ggml_tensor* plain = ggml_conv_1d_small_kern (ctx, w, x, nullptr, nullptr, false, 1, -1);
    ggml_tensor* withTanh = ggml_conv_1d_small_kern (ctx, w, x, nullptr, inject, true, 1, -1);
    ggml_tensor* residual = ggml_conv_1d_small_kern (ctx, w, x, nullptr, inject, false, 1, -1);
    EXPECT_EQ (failedCondition ([&] { ggml_conv_1d_small_kern_rebuild_inject (ctx, plain, plain, f32 (2, 2)); }),
               "inject != NULL");
    EXPECT_EQ (failedCondition ([&] { ggml_conv_1d_small_kern_rebuild_inject (ctx, withTanh, withTanh, f32 (2, 2)); }),
               "conv->op_params[3] == 0");
    EXPECT_EQ (failedCondition ([&] { ggml_conv_1d_small_kern_rebuild_inject (ctx, residual, residual, f32 (3, 2)); }),
               "lead->ne[0] == inject->ne[0] - conv->ne[0]");
    // The result is passed apart from the convolution node that describes the layer, so its shape
    // has to be checked as well.
    EXPECT_EQ (
        failedCondition ([&] { ggml_conv_1d_small_kern_rebuild_inject (ctx, residual, f32 (5, 2), f32 (2, 2)); }),
        "ggml_are_same_shape(result, conv)");
}

void ConvSmallKernelTest::checkRebuiltInjection()
{
    struct Case
    {
        int64_t K, d, OC, IC, B, OL;
        bool bias;
        int64_t injectLonger;
    };
    const Case cases[] = {
        { 1, 1, 16, 16, 3, 33, true, 2 },
        { 3, 2, 8, 4, 2, 40, false, 5 },
        { 1, 1, 24, 24, 16, 70, true, 0 },
        { 2, 3, 5, 3, 1, 9, true, 1024 },
    };
    std::mt19937 rng (29);
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "K " << c.K << " d " << c.d << " OC " << c.OC << " IC " << c.IC);
        // The signal is just long enough for OL results, so here only the injection can be longer
        // than the result.
        const int64_t L = c.OL + c.d * (c.K - 1);
        const int64_t Li = c.OL + c.injectLonger;
        ggml_tensor* w = randomTensor (rng, c.OC, c.IC, c.K);
        ggml_tensor* x = randomTensor (rng, L, c.IC, c.B);
        ggml_tensor* bias = c.bias ? randomTensor (rng, 1, c.OC) : nullptr;
        ggml_tensor* inject = randomTensor (rng, Li, c.OC, c.B);
        ggml_tensor* y = ggml_conv_1d_small_kern (ctx, w, x, bias, inject, false, int32_t (c.d), int32_t (c.OL));
        compute (y, 2);
        // Holds the samples the result never saw, which no subtraction could bring back. In the
        // case with injectLonger 0 it is empty and every sample comes from the result.
        ggml_tensor* lead = f32 (c.injectLonger, c.OC, c.B);
        const std::vector<float> injected = rowOrder (inject);
        std::vector<float> first;
        // Copies the head of each row. With OL 33 and injectLonger 2 a row is 35 long, so row 1
        // gives elements 35 and 36.
        for (int64_t row = 0; row < c.OC * c.B; ++row)
            first.insert (first.end(), injected.begin() + row * Li, injected.begin() + row * Li + c.injectLonger);
        setRowOrder (lead, first);

        ggml_tensor* rebuilt = ggml_conv_1d_small_kern_rebuild_inject (ctx, y, y, lead);
        EXPECT_EQ (rebuilt->grad, nullptr);
        ASSERT_TRUE (ggml_are_same_shape (rebuilt, inject));
        std::vector<float> firstRun;
        for (int threads : { 1, 3, 20 })
        {
            ggml_set_f32 (rebuilt, 12345.0f);
            compute (rebuilt, threads);
            const std::vector<float> values = rowOrder (rebuilt);
            if (firstRun.empty())
                firstRun = values;
            // On the first pass this compares the run with itself; it counts from the second
            // thread count on.
            for (size_t i = 0; i < values.size(); ++i)
                ASSERT_EQ (bitsOf (values[i]), bitsOf (firstRun[i])) << "threads " << threads;
        }
        const std::vector<float> ys = rowOrder (y);
        for (int64_t row = 0; row < c.OC * c.B; ++row)
            for (int64_t t = 0; t < Li; ++t)
            {
                // Sample t of the injection belongs to result t - injectLonger. Below that, the
                // value was copied from the lead and must match bit for bit.
                const size_t i = size_t (row * Li + t);
                if (t < c.injectLonger)
                    ASSERT_EQ (bitsOf (firstRun[i]), bitsOf (injected[i])) << "row " << row << " t " << t;
                else
                {
                    // A few roundings of the result's magnitude, at most.
                    const float scale = std::abs (ys[size_t (row * c.OL + t - c.injectLonger)]) + 1.0f;
                    // Subtraction loses digits in proportion to the result's size, so the
                    // tolerance follows it. The 1 added to the scale keeps it from vanishing when
                    // a result is near zero.
                    ASSERT_NEAR (firstRun[i], injected[i], 4e-7f * float (c.IC * c.K + 2) * scale)
                        << "row " << row << " t " << t;
                }
            }
    }
}

TEST_F (ConvSmallKernelTest, AGradientWithLeadingZerosImpliedGivesThePaddedOnesFilterGradient)
{
    onEveryInstructionSet ([this] { checkLeadingZerosFilterGradient(); });
}

void ConvSmallKernelTest::checkLeadingZerosFilterGradient()
{
    struct Case
    {
        int64_t K, d, OC, IC, B, OL, zeros;
    };
    // Zeros that end inside a vector, on a vector boundary, inside the tail, everywhere but one position, and
    // the trainer's head window.
    const Case cases[] = {
        { 1, 1, 8, 16, 3, 100, 3 }, { 1, 1, 8, 16, 2, 100, 32 }, { 3, 2, 5, 3, 2, 70, 21 },
        { 1, 1, 4, 4, 1, 37, 34 },  { 2, 3, 3, 2, 2, 50, 49 },   { 1, 1, 16, 16, 2, 2046 + 64, 2046 },
    };
    std::mt19937 rng (41);
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "K " << c.K << " d " << c.d << " OL " << c.OL << " zeros " << c.zeros);
        // The signal has the length of the padded gradient, not of the window, because the implied
        // zeros still take up positions.
        ggml_tensor* x = randomTensor (rng, c.OL + c.d * (c.K - 1), c.IC, c.B);
        ggml_tensor* window = randomTensor (rng, c.OL - c.zeros, c.OC, c.B);
        // The reference writes the zeros out and puts the window behind them: with OL 50 and 49
        // zeros, only position 49 holds a value.
        ggml_tensor* padded = f32 (c.OL, c.OC, c.B);
        ggml_set_f32 (padded, 0.0f);
        for (int64_t b = 0; b < c.B; ++b)
            for (int64_t o = 0; o < c.OC; ++o)
                for (int64_t t = c.zeros; t < c.OL; ++t)
                    ggml_set_f32_nd (padded, int (t), int (o), int (b), 0,
                                     ggml_get_f32_nd (window, int (t - c.zeros), int (o), int (b), 0));
        ggml_tensor* fromPadded = ggml_conv_1d_small_kern_back_filter (ctx, x, padded, c.K, int32_t (c.d));
        // The last argument gives the number of zeros in front of the window, which replaces
        // storing them.
        ggml_tensor* fromWindow =
            ggml_conv_1d_small_kern_back_filter (ctx, x, window, c.K, int32_t (c.d), int32_t (c.zeros));
        compute (fromPadded, 2);
        compute (fromWindow, 2);
        const std::vector<float> expected = rowOrder (fromPadded), actual = rowOrder (fromWindow);
        ASSERT_EQ (actual.size(), expected.size());
        // Float addition depends on the order of its terms, so equal bits require the shortcut to
        // group its sums as the padded run does. Starting the vectors at the window's first sample
        // could change the last digits.
        for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_EQ (bitsOf (actual[i]), bitsOf (expected[i])) << i;
    }
}
