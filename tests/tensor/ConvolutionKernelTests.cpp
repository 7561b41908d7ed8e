/*
 * Checks ggml's general convolution, transposed convolution, pooling and upscaling kernels against
 * plain sums written out in the tests. Nodes are put together by hand through node(), so each test
 * chooses the result's shape and the raw parameter words itself. The filter's type decides the
 * arithmetic: with a half-precision filter the signal is rounded to half precision too, and the
 * reference follows through halfRounded before summing in double. Convolutions split into two
 * stages must match the single node bit for bit. Kernels are called directly where a refused
 * parameter or one thread's share is tested.
 */
#include "GgmlTestSupport.h"

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

using namespace ggml_test;

namespace
{
// A round trip through half precision, giving the value a kernel sees once it has converted the
// signal to match an F16 filter. Without it the reference would differ by the rounding of the
// input.
float halfRounded (float x)
{
    return ggml_compute_fp16_to_fp32 (ggml_compute_fp32_to_fp16 (x));
}

class ConvolutionKernelTest : public GraphTest
{
protected:
    // Dimensions not listed stay 1, and words go into op_params in the order given. The loops have
    // no bounds check, so pass at most four dimensions. A list that disagrees with the sources is
    // not caught here, since no ggml constructor is involved.
    ggml_tensor* node (ggml_op op, ggml_type type, std::initializer_list<int64_t> shape, ggml_tensor* a, ggml_tensor* b,
                       std::initializer_list<int32_t> words)
    {
        int64_t ne[4] = { 1, 1, 1, 1 };
        int i = 0;
        for (auto n : shape)
            ne[i++] = n;
        ggml_tensor* t = ggml_new_tensor_4d (ctx, type, ne[0], ne[1], ne[2], ne[3]);
        t->op = op;
        t->src[0] = a;
        t->src[1] = b;
        i = 0;
        for (auto w : words)
            t->op_params[i++] = w;
        // What the result held before must not matter.
        if (type == GGML_TYPE_F32)
            setRowOrder (t, { std::numeric_limits<float>::quiet_NaN(), 1.0e30f });
        return t;
    }

    static float at (const ggml_tensor* t, int64_t i0, int64_t i1 = 0, int64_t i2 = 0, int64_t i3 = 0)
    {
        return ggml_get_f32_nd (t, int (i0), int (i1), int (i2), int (i3));
    }

    // Stands for one thread's call, with index ith out of nth and no work buffer. Kernels that
    // need scratch space have to go through compute() instead.
    static ggml_compute_params computeParams (int ith = 0, int nth = 1)
    {
        return { GGML_TASK_COMPUTE, ith, nth, 0, nullptr };
    }
};

struct Conv1dCase
{
    ggml_type type;
    int64_t K, IC, OC, IL;
    // Stride, padding and dilation, in the order in which the node expects them as parameter
    // words.
    int32_t s, p, d;
};

TEST_F (ConvolutionKernelTest, Conv1dMatchesADoubleReference)
{
    const Conv1dCase cases[] = {
        { GGML_TYPE_F32, 3, 2, 2, 7, 1, 1, 1 }, { GGML_TYPE_F32, 3, 1, 2, 9, 1, 0, 2 },
        { GGML_TYPE_F16, 3, 2, 5, 8, 1, 1, 1 }, { GGML_TYPE_F16, 8, 2, 3, 12, 2, 3, 1 },
        { GGML_TYPE_F32, 4, 3, 2, 6, 1, 0, 1 },
    };
    for (const auto& c : cases)
        for (int threads : { 1, 4 })
        {
            // The last tap lies d * (K - 1) samples after the first. For K 8, IL 12, stride 2 and
            // padding 3 this gives (12 + 6 - 7 - 1) / 2 + 1 = 6 positions.
            const int64_t OL = (c.IL + 2 * c.p - c.d * (c.K - 1) - 1) / c.s + 1;
            ggml_tensor* filter = varying (c.type, { c.K, c.IC, c.OC }, 0.3f);
            ggml_tensor* signal = varying (GGML_TYPE_F32, { c.IL, c.IC }, 1.7f);
            ggml_tensor* y = node (GGML_OP_CONV_1D, GGML_TYPE_F32, { OL, c.OC }, filter, signal, { c.s, c.p, c.d });
            compute (y, threads);
            for (int64_t oc = 0; oc < c.OC; ++oc)
                for (int64_t o = 0; o < OL; ++o)
                {
                    double sum = 0.0;
                    for (int64_t ic = 0; ic < c.IC; ++ic)
                        for (int64_t k = 0; k < c.K; ++k)
                        {
                            // Padding shifts the window to the left: with padding 3, tap 0 of
                            // position 0 falls on sample -3. Samples outside the signal count as
                            // zero, so they are skipped.
                            const int64_t i = o * c.s + k * c.d - c.p;
                            if (i < 0 || i >= c.IL)
                                continue;
                            const float x = at (signal, i, ic);
                            // The filter needs no rounding here, as at() already reads back its
                            // stored half-precision values. Only the signal, which is stored as
                            // F32, has to be rounded.
                            sum += double (at (filter, k, ic, oc)) * (c.type == GGML_TYPE_F16 ? halfRounded (x) : x);
                        }
                    EXPECT_NEAR (at (y, o, oc), sum, 1e-5) << "K " << c.K << " threads " << threads << " at " << o;
                }
        }
}

TEST_F (ConvolutionKernelTest, Conv1dStagesEqualTheOneNodeConvolution)
{
    for (int64_t K : { 3, 8 })
        for (int threads : { 1, 3 })
        {
            // A padding of K / 2 is 1 for K 3 and 4 for K 8. The staged and the one-node result
            // get the same ten positions, so they can be compared element by element.
            const int64_t IC = 2, OC = 3, IL = 10, N = 2, OL = IL;
            ggml_tensor* filter = varying (GGML_TYPE_F16, { K, IC, OC }, 0.9f);
            ggml_tensor* signal = varying (GGML_TYPE_F32, { IL, IC, N }, 0.2f);
            const int32_t pad = int32_t (K / 2);
            // The first stage gathers, for each output position, the IC * K samples under the
            // filter into one row. The second stage then only has to multiply rows with filters.
            ggml_tensor* rows =
                node (GGML_OP_CONV_1D_STAGE_0, GGML_TYPE_F16, { IC * K, OL, N }, filter, signal, { 1, pad, 1 });
            ggml_tensor* staged = node (GGML_OP_CONV_1D_STAGE_1, GGML_TYPE_F32, { OL, OC, N }, filter, rows, {});
            // rows is a source of staged, so computing staged runs both stages.
            compute (staged, threads);

            for (int64_t n = 0; n < N; ++n)
            {
                // The one-node form is given a result without a batch dimension, so each batch is
                // copied out and convolved on its own.
                ggml_tensor* batch = f32 (IL, IC);
                for (int64_t ic = 0; ic < IC; ++ic)
                    for (int64_t i = 0; i < IL; ++i)
                        ggml_set_f32_nd (batch, int (i), int (ic), 0, 0, at (signal, i, ic, n));
                ggml_tensor* whole = node (GGML_OP_CONV_1D, GGML_TYPE_F32, { OL, OC }, filter, batch, { 1, pad, 1 });
                compute (whole, threads);
                for (int64_t oc = 0; oc < OC; ++oc)
                    for (int64_t o = 0; o < OL; ++o)
                        ASSERT_EQ (bitsOf (at (staged, o, oc, n)), bitsOf (at (whole, o, oc)))
                            << "K " << K << " batch " << n << " at " << o << "," << oc;
            }
        }
}

TEST_F (ConvolutionKernelTest, Conv2dAndItsStagesMatchADoubleReference)
{
    const int64_t KW = 3, KH = 3, IC = 2, OC = 3, IW = 5, IH = 4, N = 2;
    for (int threads : { 1, 3 })
    {
        ggml_tensor* filter = varying (GGML_TYPE_F16, { KW, KH, IC, OC }, 0.4f);
        ggml_tensor* image = varying (GGML_TYPE_F32, { IW, IH, IC, N }, 2.1f);
        // Stride, padding and dilation are all 1 in both directions. With a 3 x 3 filter that
        // keeps the result at the image's 5 x 4.
        ggml_tensor* y = node (GGML_OP_CONV_2D, GGML_TYPE_F32, { IW, IH, OC, N }, filter, image, { 1, 1, 1, 1, 1, 1 });
        // Each row holds 2 * 3 * 3 = 18 values, one for each filter weight of an output channel.
        ggml_tensor* rows = node (GGML_OP_CONV_2D_STAGE_0, GGML_TYPE_F16, { IC * KH * KW, IW, IH, N }, filter, image,
                                  { 1, 1, 1, 1, 1, 1 });
        ggml_tensor* staged = node (GGML_OP_CONV_2D_STAGE_1, GGML_TYPE_F32, { IW, IH, OC, N }, filter, rows, {});
        compute (y, threads);
        compute (staged, threads);
        for (int64_t n = 0; n < N; ++n)
            for (int64_t oc = 0; oc < OC; ++oc)
                for (int64_t oh = 0; oh < IH; ++oh)
                    for (int64_t ow = 0; ow < IW; ++ow)
                    {
                        double sum = 0.0;
                        for (int64_t ic = 0; ic < IC; ++ic)
                            for (int64_t kh = 0; kh < KH; ++kh)
                                for (int64_t kw = 0; kw < KW; ++kw)
                                {
                                    // The 1 subtracted is the padding: output pixel 0 has its
                                    // filter centre on image pixel 0, and its first row and column
                                    // fall outside the image.
                                    const int64_t ih = oh + kh - 1, iw = ow + kw - 1;
                                    if (ih >= 0 && ih < IH && iw >= 0 && iw < IW)
                                        sum += double (at (filter, kw, kh, ic, oc))
                                               * halfRounded (at (image, iw, ih, ic, n));
                                }
                        EXPECT_NEAR (at (y, ow, oh, oc, n), sum, 1e-5) << ow << "," << oh << "," << oc << "," << n;
                        // Equal bits, not just close values: gathering the samples first must not
                        // change how the products are summed.
                        EXPECT_EQ (bitsOf (at (staged, ow, oh, oc, n)), bitsOf (at (y, ow, oh, oc, n)));
                    }
    }
}

TEST_F (ConvolutionKernelTest, TransposedConvolutionsScatterIntoAClearedResult)
{
    for (ggml_type type : { GGML_TYPE_F32, GGML_TYPE_F16 })
        for (int threads : { 1, 2 })
        {
            // Each of the 4 samples spreads over 3 outputs, starting 2 apart, so the result has 3
            // * 2 + 3 = 9 positions.
            const int64_t K = 3, Cout = 2, Cin = 3, L = 4, stride = 2, OL = (L - 1) * stride + K;
            ggml_tensor* filter = varying (type, { K, Cout, Cin }, 0.5f);
            ggml_tensor* signal = varying (GGML_TYPE_F32, { L, Cin }, 1.3f);
            ggml_tensor* y =
                node (GGML_OP_CONV_TRANSPOSE_1D, GGML_TYPE_F32, { OL, Cout }, filter, signal, { int32_t (stride) });
            auto graph = graphOf (y);
            compute (graph.get(), threads);
            const auto first = rowOrder (y);
            // The same graph runs a second time on a result that now holds the first answer. The
            // kernel adds into its result, so a missing clear would show up as changed values.
            compute (graph.get(), threads);
            EXPECT_EQ (rowOrder (y), first);
            for (int64_t oc = 0; oc < Cout; ++oc)
                for (int64_t o = 0; o < OL; ++o)
                {
                    double sum = 0.0;
                    for (int64_t l = 0; l < L; ++l)
                        for (int64_t k = 0; k < K; ++k)
                            if (l * stride + k == o)
                                for (int64_t ic = 0; ic < Cin; ++ic)
                                {
                                    const float x = at (signal, l, ic);
                                    sum +=
                                        double (at (filter, k, oc, ic)) * (type == GGML_TYPE_F16 ? halfRounded (x) : x);
                                }
                    EXPECT_NEAR (at (y, o, oc), sum, 1e-5) << o << "," << oc;
                }
        }

    const int64_t Kw = 2, Kh = 3, Cout = 2, Cin = 2, W = 3, H = 2, stride = 2;
    ggml_tensor* filter = varying (GGML_TYPE_F16, { Kw, Kh, Cout, Cin }, 0.8f);
    ggml_tensor* image = varying (GGML_TYPE_F32, { W, H, Cin }, 0.1f);
    // The result is 2 * 2 + 2 = 6 wide and 1 * 2 + 3 = 5 high. Columns meet without overlap
    // because the width equals the stride, while the taller filter makes the two image rows
    // overlap in output row 2.
    const int64_t OW = (W - 1) * stride + Kw, OH = (H - 1) * stride + Kh;
    ggml_tensor* y = node (GGML_OP_CONV_TRANSPOSE_2D, GGML_TYPE_F32, { OW, OH, Cout }, filter, image, { 2 });
    compute (y, 2);
    for (int64_t oc = 0; oc < Cout; ++oc)
        for (int64_t oy = 0; oy < OH; ++oy)
            for (int64_t ox = 0; ox < OW; ++ox)
            {
                double sum = 0.0;
                for (int64_t h = 0; h < H; ++h)
                    for (int64_t w = 0; w < W; ++w)
                        for (int64_t kh = 0; kh < Kh; ++kh)
                            for (int64_t kw = 0; kw < Kw; ++kw)
                                if (w * stride + kw == ox && h * stride + kh == oy)
                                    for (int64_t ic = 0; ic < Cin; ++ic)
                                        sum +=
                                            double (at (filter, kw, kh, oc, ic)) * halfRounded (at (image, w, h, ic));
                EXPECT_NEAR (at (y, ox, oy, oc), sum, 1e-5) << ox << "," << oy << "," << oc;
            }
}

TEST_F (ConvolutionKernelTest, PoolingTakesTheMaximumOrTheMeanOfEachWindow)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first row starts with NaN. The maximum has to pass over it and give 2; the mean is
    // checked on the second row only, which is free of NaN.
    ggml_tensor* x = setRowOrder (f32 (3, 2), { nan, 1.0f, 2.0f, 1.0f, 2.0f, 4.0f });
    ggml_tensor* maximum = node (GGML_OP_POOL_1D, GGML_TYPE_F32, { 1, 2 }, x, nullptr, { GGML_OP_POOL_MAX, 3, 3, 0 });
    ggml_tensor* mean = node (GGML_OP_POOL_1D, GGML_TYPE_F32, { 1, 2 }, x, nullptr, { GGML_OP_POOL_AVG, 3, 3, 0 });
    compute (maximum, 1);
    compute (mean, 1);
    EXPECT_EQ (rowOrder (maximum), (std::vector<float> { 2.0f, 4.0f }));
    EXPECT_FLOAT_EQ (at (mean, 0, 1), 7.0f / 3.0f);

    // With nothing but NaN in the window no comparison succeeds, so the result is the lowest
    // finite float, -FLT_MAX, rather than NaN or minus infinity.
    ggml_tensor* lone = setRowOrder (f32 (1), { nan });
    ggml_tensor* lowest = node (GGML_OP_POOL_1D, GGML_TYPE_F32, { 1 }, lone, nullptr, { GGML_OP_POOL_MAX, 1, 1, 0 });
    compute (lowest, 1);
    EXPECT_EQ (at (lowest, 0), -3.4028235e38f);

    // Eight values for sixteen elements: the list repeats, so both planes are the same.
    ggml_tensor* plane = setRowOrder (f32 (4, 2, 2), { 1.0f, 2.0f, 3.0f, 5.0f, 7.0f, 11.0f, 13.0f, 17.0f });
    ggml_tensor* averaged =
        node (GGML_OP_POOL_2D, GGML_TYPE_F32, { 2, 1, 2 }, plane, nullptr, { GGML_OP_POOL_AVG, 2, 2, 2, 2, 0, 0 });
    compute (averaged, 1);
    EXPECT_EQ (at (averaged, 0, 0, 0), (1.0f + 2.0f + 7.0f + 11.0f) / 4.0f);
    // The window covers columns 2 and 3 of both rows: (3 + 5 + 13 + 17) / 4 = 9.5, which float
    // holds exactly.
    EXPECT_EQ (at (averaged, 1, 0, 1), (3.0f + 5.0f + 13.0f + 17.0f) / 4.0f);

    const auto params = computeParams();
    // The kernel accepts only windows that tile the input, with stride equal to size and no
    // padding. Each of the three nodes below breaks one condition; GGML_OP_POOL_COUNT is the
    // enum's end marker, not a pooling kind.
    ggml_tensor* uneven = node (GGML_OP_POOL_1D, GGML_TYPE_F32, { 1, 2 }, x, nullptr, { GGML_OP_POOL_MAX, 2, 3, 0 });
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_pool_1d (&params, x, uneven); }), "k0 == s0");
    ggml_tensor* padded = node (GGML_OP_POOL_1D, GGML_TYPE_F32, { 1, 2 }, x, nullptr, { GGML_OP_POOL_MAX, 3, 3, 1 });
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_pool_1d (&params, x, padded); }), "p0 == 0");
    ggml_tensor* counted = node (GGML_OP_POOL_1D, GGML_TYPE_F32, { 1, 2 }, x, nullptr, { GGML_OP_POOL_COUNT, 3, 3, 0 });
    EXPECT_EQ (failedCondition ([&] { ggml_compute_forward_pool_1d (&params, x, counted); }), "false");
}

TEST_F (ConvolutionKernelTest, UpscaleRepeatsEachElementInASquare)
{
    ggml_tensor* x = setRowOrder (f32 (3, 2, 3), { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f });
    ggml_tensor* y = node (GGML_OP_UPSCALE, GGML_TYPE_F32, { 6, 4, 3 }, x, nullptr, { 2 });
    compute (y, 4);
    // Integer division maps two neighbouring outputs to one input: output (5, 3) reads input (2,
    // 1).
    for (int64_t p = 0; p < 3; ++p)
        for (int64_t m = 0; m < 4; ++m)
            for (int64_t n = 0; n < 6; ++n)
                EXPECT_EQ (at (y, n, m, p), at (x, n / 2, m / 2, p));

    // With three planes the fourth of four threads has none and leaves the result alone.
    ggml_tensor* untouched = node (GGML_OP_UPSCALE, GGML_TYPE_F32, { 6, 4, 3 }, x, nullptr, { 2 });
    const auto before = rowOrder (untouched);
    const auto params = computeParams (3, 4);
    ggml_compute_forward_upscale (&params, x, untouched);
    const auto after = rowOrder (untouched);
    // Compared by bits because node() filled the result partly with NaN, which never equals itself
    // as a float.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (bitsOf (after[i]), bitsOf (before[i]));
}
} // namespace
