// Kernels of the small-kernel dilated convolution and its three gradients. Every tap of a block of output
// values is summed in one pass over a time block held in a local accumulator, taps in order 0..K-1, so a
// result never depends on how the work was split among threads.

#include "zezida_voradi/training/ggml/ggml-impl.h"
#include "zezida_voradi/training/ggml/ggml-vector.h"

#include <algorithm>

namespace
{
// Work goes in blocks of at most 8 channels by 64 time steps, so the accumulator is 8 * 64 floats,
// 2048 bytes, on the stack. Blocks at the end of a row or channel range are shorter: 80 steps run
// as 64 and then 16.
constexpr int64_t timeBlock = 64;
constexpr int64_t channelBlock = 8;

// Offsets are in bytes, as ggml strides (nb) are, so a caller multiplies an index by nb or sizeof
// (float) before passing it.
const float* floatsAt (const ggml_tensor* t, size_t offset)
{
    return reinterpret_cast<const float*> (static_cast<const char*> (t->data) + offset);
}

float* floatsAt (ggml_tensor* t, size_t offset)
{
    return reinterpret_cast<float*> (static_cast<char*> (t->data) + offset);
}

// acc[j][0..n) += w[j] * x[0..n) for j < rows.
inline void addScaledRows (float (*acc)[timeBlock], const float* w, int64_t rows, const float* x, int64_t n)
{
    // Rows from `rows` up and columns from n up are left untouched; in a short block they hold no
    // meaningful values.
    for (int64_t j = 0; j < rows; ++j)
    {
        const float wj = w[j];
        float* a = acc[j];
        for (int64_t t = 0; t < n; ++t)
            a[t] += wj * x[t];
    }
}

// Sum of x[i] * y[i] over n values in eight interleaved partial sums, combined pairwise.
inline float dot (const float* x, const float* y, int64_t n)
{
    float lanes[8] = {};
    int64_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (int j = 0; j < 8; ++j)
            lanes[j] += x[i + j] * y[i + j];
    // The remainder carries on at lane 0: with n = 11 the first eight products fill lanes 0 to 7
    // and the last three go to lanes 0 to 2. With n = 0 the sum is 0.
    for (int j = 0; i < n; ++i, ++j)
        lanes[j] += x[i] * y[i];
    // Float addition is not associative, so changing the number of lanes or this pairing changes
    // the low bits of the filter gradient.
    return ((lanes[0] + lanes[4]) + (lanes[1] + lanes[5])) + ((lanes[2] + lanes[6]) + (lanes[3] + lanes[7]));
}

struct ConvParams
{
    int32_t s0, p0, d0;
};

ConvParams convParams (const ggml_tensor* dst)
{
    // Slots 0 to 2 mean the same to each kernel that calls this. Slot 3 does not: it switches tanh
    // on in the forward kernel and accumulation on in the input gradient.
    return { dst->op_params[0], dst->op_params[1], dst->op_params[2] };
}

// The kernels read and write raw tensor bytes as floats through floatsAt, so another element type
// would be misread rather than converted.
void checkTypes (const ggml_tensor* src0, const ggml_tensor* src1, const ggml_tensor* dst)
{
    GGML_ASSERT(src0->type == GGML_TYPE_F32);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
}

// Stride 1, no padding and unit element strides of both sources and the result.
void checkLayout (const ggml_tensor* src0, const ggml_tensor* src1, const ggml_tensor* dst)
{
    const auto [s0, p0, d0] = convParams (dst);
    const size_t nb00 = src0->nb[0], nb10 = src1->nb[0], nb0 = dst->nb[0];
    // The index arithmetic below has no stride or padding term, and the inner loops step through
    // plain float arrays. Supporting other values means changing the kernels, not just these
    // checks.
    GGML_ASSERT(s0 == 1);
    GGML_ASSERT(p0 == 0);
    GGML_ASSERT(nb00 == sizeof(float));
    GGML_ASSERT(nb10 == sizeof(float));
    GGML_ASSERT(nb0 == sizeof(float));
}
} // namespace

void ggml_compute_forward_conv_1d_small_kern (const ggml_compute_params* params, const ggml_tensor* src0,
                                              const ggml_tensor* src1, const ggml_tensor* src2, const ggml_tensor* src3,
                                              ggml_tensor* dst)
{
    checkTypes (src0, src1, dst);
    // The flag and the source must both be present; a flag set without its tensor simply turns the
    // feature off.
    const bool hasBias = dst->op_params[4] != 0 && src2 != nullptr;
    const bool hasInject = dst->op_params[5] != 0 && src3 != nullptr;
    if (hasBias)
        GGML_ASSERT(src2->type == GGML_TYPE_F32);
    if (hasInject)
        GGML_ASSERT(src3->type == GGML_TYPE_F32);
    checkLayout (src0, src1, dst);
    const int32_t d0 = convParams (dst).d0;
    if (! ggml_is_compute_phase (params))
        return;
    // The weight tensor has output channels innermost, then input channels, then taps. The asserts
    // below tie these sizes to the input and the result, whose rows are time, then channel, then
    // batch item.
    const int64_t output_channels = src0->ne[0], input_channels = src0->ne[1], K = src0->ne[2];
    const int64_t ne11 = src1->ne[1], ne1 = dst->ne[1], ne2 = dst->ne[2], nr = src1->ne[2];
    GGML_ASSERT(input_channels == ne11);
    GGML_ASSERT(output_channels == ne1);
    GGML_ASSERT(nr == ne2);

    const int64_t OL = dst->ne[0], L = src1->ne[0];
    // First input sample used, chosen so that the last output ends on the last input sample. With
    // L = 100, OL = 80, d0 = 4 and K = 3, S = 100 - 80 - 8 = 12, and output 79 at tap 2 reads
    // sample 12 + 79 + 8 = 99. L must be at least OL + d0 * (K - 1).
    const int64_t S = L - OL - int64_t (d0) * (K - 1);
    // The injected signal is aligned at its end too: with 90 values for 80 outputs the first 10
    // are skipped.
    const int64_t injectSkip = hasInject ? src3->ne[0] - OL : 0;
    const bool prefill = hasBias || hasInject;
    const int apply_tanh = dst->op_params[3];

    float weights[channelBlock];
    // Not initialised here. Each block first sets the `rows` by n part it uses, adds to it and
    // copies the same part out.
    float acc[channelBlock][timeBlock];
    // Threads divide the batch items, so no two write the same output row, and a batch of one is
    // not divided at all.
    const auto range = ggml_split_rows (int (nr), params->ith, params->nth);
    for (int64_t b = range.ir0; b < range.ir1; ++b)
    {
        for (int64_t o0 = 0; o0 < output_channels; o0 += channelBlock)
        {
            const int64_t rows = std::min (channelBlock, output_channels - o0);
            for (int64_t t0 = 0; t0 < OL; t0 += timeBlock)
            {
                const int64_t n = std::min (timeBlock, OL - t0);
                for (int64_t j = 0; j < rows; ++j)
                {
                    const int64_t o = o0 + j;
                    // The bias holds one value per output channel, stepped by nb[1], the layout in
                    // which the bias gradient is written.
                    const float bias = hasBias ? *floatsAt (src2, size_t (o) * src2->nb[1]) : 0.0f;
                    const float* inject = hasInject
                                              ? floatsAt (src3, size_t (b) * src3->nb[2] + size_t (o) * src3->nb[1]
                                                                    + size_t (injectSkip + t0) * src3->nb[0])
                                              : nullptr;
                    // Bias and injected signal are the starting value of the sum, not a later
                    // addition, so they enter the rounding before tap 0. With inject alone, bias
                    // is 0.
                    for (int64_t t = 0; t < n; ++t)
                        acc[j][t] = ! prefill ? 0.0f : inject != nullptr ? bias + inject[t] : bias;
                }
                for (int64_t k = 0; k < K; ++k)
                    for (int64_t c = 0; c < input_channels; ++c)
                    {
                        // As output channels are innermost, the weights of the whole channel block
                        // lie side by side and one copy fetches them.
                        const float* w = floatsAt (src0, size_t (o0) * sizeof (float) + size_t (c) * src0->nb[1]
                                                             + size_t (k) * src0->nb[2]);
                        std::copy (w, w + rows, weights);
                        // Continuing the numbers at S, the second block (t0 = 64, n = 16) at tap 2
                        // reads samples from 12 + 64 + 8 = 84 to 99.
                        const float* x = floatsAt (src1, size_t (b) * src1->nb[2] + size_t (c) * src1->nb[1]
                                                             + size_t (S + t0 + k * d0) * sizeof (float));
                        addScaledRows (acc, weights, rows, x, n);
                    }
                for (int64_t j = 0; j < rows; ++j)
                    std::copy (acc[j], acc[j] + n,
                               floatsAt (dst, size_t (b) * dst->nb[2] + size_t (o0 + j) * dst->nb[1]
                                                  + size_t (t0) * sizeof (float)));
            }
        }
        // Applied in place to finished rows, once every channel block of this batch item has been
        // stored. It has to follow the complete sum, since tanh of partial sums would not add up
        // to tanh of the total.
        if (apply_tanh != 0)
            for (int64_t o = 0; o < output_channels; ++o)
            {
                float* y = floatsAt (dst, size_t (b) * dst->nb[2] + size_t (o) * dst->nb[1]);
                const int count = int (OL);
                ggml_vtanhf (y, y, &count);
            }
    }
}

void ggml_compute_forward_conv_1d_small_kern_back_input (const ggml_compute_params* params, const ggml_tensor* src0,
                                                         const ggml_tensor* src1, const ggml_tensor* src2,
                                                         ggml_tensor* dst)
{
    checkTypes (src0, src1, dst);
    const bool accumulate = dst->op_params[3] != 0;
    // The flag and the presence of src2 must agree here, unlike the forward kernel's optional
    // sources, where a mismatch is tolerated.
    GGML_ASSERT((accumulate == (src2 != NULL)));
    checkLayout (src0, src1, dst);
    const int32_t d0 = convParams (dst).d0;
    if (! ggml_is_compute_phase (params))
        return;
    const int64_t output_channels = src0->ne[0], input_channels = src0->ne[1], K = src0->ne[2];
    const int64_t ne1 = dst->ne[1], ne11 = src1->ne[1], ne2 = dst->ne[2], nr = src1->ne[2];
    GGML_ASSERT(input_channels == ne1);
    GGML_ASSERT(output_channels == ne11);
    GGML_ASSERT(nr == ne2);

    const int64_t OL = src1->ne[0];
    // Position u of the result stands for input sample S + u of the forward kernel, as S does not
    // appear here. For OL = 80, d0 = 4 and K = 3 the taps reach 80 + 8 = 88 positions.
    const int64_t span = dst->ne[0];
    float weights[channelBlock];
    float acc[channelBlock][timeBlock];
    const auto range = ggml_split_rows (int (nr), params->ith, params->nth);
    for (int64_t b = range.ir0; b < range.ir1; ++b)
    {
        for (int64_t c0 = 0; c0 < input_channels; c0 += channelBlock)
        {
            const int64_t rows = std::min (channelBlock, input_channels - c0);
            for (int64_t u0 = 0; u0 < span; u0 += timeBlock)
            {
                const int64_t n = std::min (timeBlock, span - u0);
                for (int64_t j = 0; j < rows; ++j)
                {
                    // The same offset serves src2 and dst, so src2 must have the strides of dst.
                    // Its values seed the accumulator and the gradient is added on top; without it
                    // the block starts at zero.
                    const size_t rowOffset =
                        size_t (b) * dst->nb[2] + size_t (c0 + j) * dst->nb[1] + size_t (u0) * sizeof (float);
                    if (accumulate)
                        std::copy (floatsAt (src2, rowOffset), floatsAt (src2, rowOffset) + n, acc[j]);
                    else
                        std::fill (acc[j], acc[j] + n, 0.0f);
                }
                for (int64_t k = 0; k < K; ++k)
                {
                    // Span positions u of this block that tap k reaches: t = u - k*d0 in [0, OL).
                    const int64_t shift = k * d0;
                    // With OL = 80 and a span of 88, block u0 = 64 has n = 24. Tap 0 covers 64 to
                    // 80, as no output lies beyond; tap 2 (shift 8) covers 64 to 88. In block 0,
                    // tap 2 starts at 8.
                    const int64_t from = std::max<int64_t> (u0, shift), to = std::min (u0 + n, shift + OL);
                    if (from >= to)
                        continue;
                    for (int64_t o = 0; o < output_channels; ++o)
                    {
                        // The rows are input channels here, which are not innermost in the weight
                        // tensor, so the weights are gathered one by one through nb[1].
                        for (int64_t j = 0; j < rows; ++j)
                            weights[j] = *floatsAt (src0, size_t (o) * sizeof (float) + size_t (c0 + j) * src0->nb[1]
                                                              + size_t (k) * src0->nb[2]);
                        // Positions convert back to output steps by subtracting the shift, while
                        // the accumulator is indexed from the block start. For tap 2 in block 0, g
                        // starts at step 0 and lands at acc[j] + 8.
                        const float* g = floatsAt (src1, size_t (b) * src1->nb[2] + size_t (o) * src1->nb[1]
                                                             + size_t (from - shift) * sizeof (float));
                        for (int64_t j = 0; j < rows; ++j)
                        {
                            const float wj = weights[j];
                            float* a = acc[j] + (from - u0);
                            for (int64_t t = 0; t < to - from; ++t)
                                a[t] += wj * g[t];
                        }
                    }
                }
                for (int64_t j = 0; j < rows; ++j)
                    std::copy (acc[j], acc[j] + n,
                               floatsAt (dst, size_t (b) * dst->nb[2] + size_t (c0 + j) * dst->nb[1]
                                                  + size_t (u0) * sizeof (float)));
            }
        }
    }
}

void ggml_compute_forward_conv_1d_small_kern_back_filter (const ggml_compute_params* params, const ggml_tensor* src0,
                                                          const ggml_tensor* src1, ggml_tensor* dst)
{
    checkTypes (src0, src1, dst);
    checkLayout (src0, src1, dst);
    const int32_t d0 = convParams (dst).d0;
    if (! ggml_is_compute_phase (params))
        return;
    const int64_t input_channels = src0->ne[1], output_channels = src1->ne[1];
    const int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], ne02 = src0->ne[2], nr = src1->ne[2];
    GGML_ASSERT(input_channels == ne1);
    GGML_ASSERT(output_channels == ne0);
    GGML_ASSERT(nr == ne02);

    const int64_t K = dst->ne[2], L = src0->ne[0], OL = src1->ne[0];
    // src0 is the full forward input here, so S is derived as in the forward kernel and each tap
    // is paired with the same samples.
    const int64_t S = L - OL - int64_t (d0) * (K - 1);
    // Whole taps per thread; batch items in order, the first one overwriting.
    const auto taps = ggml_split_rows (int (K), params->ith, params->nth);
    for (int64_t b = 0; b < nr; ++b)
        for (int64_t k = taps.ir0; k < taps.ir1; ++k)
            for (int64_t c = 0; c < input_channels; ++c)
            {
                const float* x = floatsAt (src0, size_t (b) * src0->nb[2] + size_t (c) * src0->nb[1]
                                                     + size_t (S + k * d0) * sizeof (float));
                float* w = floatsAt (dst, size_t (c) * dst->nb[1] + size_t (k) * dst->nb[2]);
                for (int64_t o = 0; o < output_channels; ++o)
                {
                    const float* g = floatsAt (src1, size_t (b) * src1->nb[2] + size_t (o) * src1->nb[1]);
                    // The gradient of one weight is the output gradient of its channel correlated
                    // with the input delayed by its tap, over all OL steps.
                    const float sum = dot (g, x, OL);
                    // Overwriting at b = 0 means dst needs no clearing beforehand. Every batch
                    // item adds to the same weights, so dividing batch items among threads would
                    // make them write the same values; taps are disjoint.
                    w[o] = b == 0 ? sum : w[o] + sum;
                }
            }
}

void ggml_compute_forward_conv_1d_small_kern_back_bias (const ggml_compute_params* params, const ggml_tensor* src0,
                                                        ggml_tensor* dst)
{
    GGML_ASSERT(src0->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    const size_t nb00 = src0->nb[0], nb0 = dst->nb[0];
    GGML_ASSERT(nb00 == sizeof(float));
    GGML_ASSERT(nb0 == sizeof(float));
    if (! ggml_is_compute_phase (params))
        return;
    const int64_t OL = src0->ne[0], nr = src0->ne[2];
    // A channel's sum runs over all batch items and steps within one thread, so the order of
    // additions does not vary with the thread count.
    const auto channels = ggml_split_rows (int (dst->ne[1]), params->ith, params->nth);
    for (int64_t o = channels.ir0; o < channels.ir1; ++o)
    {
        float sum = 0.0f;
        for (int64_t b = 0; b < nr; ++b)
        {
            const float* g = floatsAt (src0, size_t (b) * src0->nb[2] + size_t (o) * src0->nb[1]);
            for (int64_t t = 0; t < OL; ++t)
                sum += g[t];
        }
        *floatsAt (dst, size_t (o) * dst->nb[1]) = sum;
    }
}
