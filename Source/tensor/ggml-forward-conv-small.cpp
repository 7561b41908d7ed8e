// Kernels of the small-kernel dilated convolution and its three gradients. The result starts from the
// prefill (or zeros), then every tap of a register tile of output values is added in one pass, taps in
// order 0..K-1, so a result never depends on how the work was split among threads.

#include "framework/dsp/InstructionSet.h"
#include "tensor/ggml-conv-small.h"
#include "tensor/ggml-impl.h"
#include "tensor/ggml-vector.h"

#include <algorithm>
#include <vector>

namespace
{
const float* floatsAt (const ggml_tensor* t, size_t offset)
{
    return reinterpret_cast<const float*> (static_cast<const char*> (t->data) + offset);
}

float* floatsAt (ggml_tensor* t, size_t offset)
{
    return reinterpret_cast<float*> (static_cast<char*> (t->data) + offset);
}

// The product family of the active instruction set.
struct ConvFamily
{
    void (*convolve) (const ggml_conv_small_args&, float*, const float*);
    void (*backInput) (const ggml_conv_small_args&, float*, const float*, int64_t);
    void (*filterTap) (const float*, int64_t, int64_t, const float*, int64_t, int64_t, int64_t, float*, int64_t, bool);
    // Floats per vector of the filter gradient's running sums (the family's GGML_CONV_LANES).
    int64_t lanes;
};

ConvFamily activeFamily()
{
    switch (Norvex::SimdDispatch::active())
    {
#if defined(__x86_64__)
        case Norvex::SimdVariant::Avx512:
            return { ggml_conv_small_avx512::convolveBatchItem, ggml_conv_small_avx512::backInputBatchItem,
                     ggml_conv_small_avx512::filterGradientTap, 16 };
        case Norvex::SimdVariant::Avx2:
            return { ggml_conv_small_avx2::convolveBatchItem, ggml_conv_small_avx2::backInputBatchItem,
                     ggml_conv_small_avx2::filterGradientTap, 8 };
#endif
        default:
            return { ggml_conv_small_vector128::convolveBatchItem, ggml_conv_small_vector128::backInputBatchItem,
                     ggml_conv_small_vector128::filterGradientTap, 4 };
    }
}

int64_t floatStride (size_t bytes)
{
    return int64_t (bytes / sizeof (float));
}

struct ConvParams
{
    int32_t s0, p0, d0;
};

ConvParams convParams (const ggml_tensor* dst)
{
    return { dst->op_params[0], dst->op_params[1], dst->op_params[2] };
}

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
    const int64_t output_channels = src0->ne[0], input_channels = src0->ne[1], K = src0->ne[2];
    const int64_t ne11 = src1->ne[1], ne1 = dst->ne[1], ne2 = dst->ne[2], nr = src1->ne[2];
    GGML_ASSERT(input_channels == ne11);
    GGML_ASSERT(output_channels == ne1);
    GGML_ASSERT(nr == ne2);

    const int64_t OL = dst->ne[0], L = src1->ne[0];
    const int64_t S = L - OL - int64_t (d0) * (K - 1);
    const int64_t injectSkip = hasInject ? src3->ne[0] - OL : 0;
    const int apply_tanh = dst->op_params[3];

    const ConvFamily family = activeFamily();
    ggml_conv_small_args args { static_cast<const float*> (src0->data),
                                1,
                                floatStride (src0->nb[1]),
                                floatStride (src0->nb[2]),
                                floatStride (src1->nb[1]),
                                floatStride (dst->nb[1]),
                                output_channels,
                                input_channels,
                                K,
                                d0,
                                OL,
                                hasBias ? static_cast<const float*> (src2->data) : nullptr,
                                hasBias ? floatStride (src2->nb[1]) : 0,
                                nullptr,
                                hasInject ? floatStride (src3->nb[1]) : 0 };
    const auto range = ggml_split_rows (int (nr), params->ith, params->nth);
    for (int64_t b = range.ir0; b < range.ir1; ++b)
    {
        // The prefill (bias plus injected signal) is the starting value of each register tile.
        if (hasInject)
            args.inject = floatsAt (src3, size_t (b) * src3->nb[2] + size_t (injectSkip) * src3->nb[0]);
        const float* x = floatsAt (src1, size_t (b) * src1->nb[2] + size_t (S) * sizeof (float));
        family.convolve (args, floatsAt (dst, size_t (b) * dst->nb[2]), x);
        if (apply_tanh != 0)
            for (int64_t o = 0; o < output_channels; ++o)
            {
                float* y = floatsAt (dst, size_t (b) * dst->nb[2] + size_t (o) * dst->nb[1]);
                const int count = int (OL);
                ggml_vtanhf (y, y, &count);
            }
    }
}

void ggml_compute_forward_conv_1d_small_kern_rebuild_inject (const ggml_compute_params* params,
                                                             const ggml_tensor* const src[5], ggml_tensor* dst)
{
    const ggml_tensor* filter = src[0];
    const ggml_tensor* signal = src[1];
    const ggml_tensor* result = src[2];
    const ggml_tensor* lead = src[3];
    const ggml_tensor* bias = src[4];
    checkTypes (filter, signal, dst);
    GGML_ASSERT(result->type == GGML_TYPE_F32 && lead->type == GGML_TYPE_F32);
    if (bias != nullptr)
        GGML_ASSERT(bias->type == GGML_TYPE_F32);
    checkLayout (filter, signal, dst);
    const size_t resultStride = result->nb[0], leadStride = lead->nb[0];
    GGML_ASSERT(resultStride == sizeof(float));
    GGML_ASSERT(leadStride == sizeof(float));
    const int32_t d0 = convParams (dst).d0;
    if (! ggml_is_compute_phase (params))
        return;
    const int64_t output_channels = filter->ne[0], input_channels = filter->ne[1], K = filter->ne[2];
    const int64_t OL = result->ne[0], skip = lead->ne[0], nr = signal->ne[2];
    GGML_ASSERT(dst->ne[0] == skip + OL);
    GGML_ASSERT(dst->ne[1] == output_channels && result->ne[1] == output_channels && lead->ne[1] == output_channels);
    GGML_ASSERT(signal->ne[1] == input_channels);
    GGML_ASSERT(dst->ne[2] == nr && result->ne[2] == nr && lead->ne[2] == nr);
    const int64_t S = signal->ne[0] - OL - int64_t (d0) * (K - 1);
    GGML_ASSERT(S >= 0);

    // The convolution with the filter and bias negated, starting from the result: result - bias - filter *
    // signal, each tap in the forward order. Negation is exact, so the sums are the forward ones negated.
    std::vector<float> weights (size_t (output_channels * input_channels * K));
    for (int64_t k = 0; k < K; ++k)
        for (int64_t c = 0; c < input_channels; ++c)
            for (int64_t o = 0; o < output_channels; ++o)
                weights[size_t ((k * input_channels + c) * output_channels + o)] = -*floatsAt (
                    filter, size_t (o) * filter->nb[0] + size_t (c) * filter->nb[1] + size_t (k) * filter->nb[2]);
    std::vector<float> negatedBias (bias != nullptr ? size_t (output_channels) : 0);
    for (int64_t o = 0; o < int64_t (negatedBias.size()); ++o)
        negatedBias[size_t (o)] = -*floatsAt (bias, size_t (o) * bias->nb[1]);

    const ConvFamily family = activeFamily();
    ggml_conv_small_args args { weights.data(),
                                1,
                                output_channels,
                                output_channels * input_channels,
                                floatStride (signal->nb[1]),
                                floatStride (dst->nb[1]),
                                output_channels,
                                input_channels,
                                K,
                                d0,
                                OL,
                                bias != nullptr ? negatedBias.data() : nullptr,
                                1,
                                nullptr,
                                floatStride (result->nb[1]) };
    const auto range = ggml_split_rows (int (nr), params->ith, params->nth);
    for (int64_t b = range.ir0; b < range.ir1; ++b)
    {
        for (int64_t o = 0; o < output_channels; ++o)
        {
            const float* first = floatsAt (lead, size_t (b) * lead->nb[2] + size_t (o) * lead->nb[1]);
            std::copy (first, first + skip, floatsAt (dst, size_t (b) * dst->nb[2] + size_t (o) * dst->nb[1]));
        }
        args.inject = floatsAt (result, size_t (b) * result->nb[2]);
        const float* x = floatsAt (signal, size_t (b) * signal->nb[2] + size_t (S) * sizeof (float));
        family.convolve (args, floatsAt (dst, size_t (b) * dst->nb[2] + size_t (skip) * sizeof (float)), x);
    }
}

void ggml_compute_forward_conv_1d_small_kern_back_input (const ggml_compute_params* params, const ggml_tensor* src0,
                                                         const ggml_tensor* src1, const ggml_tensor* src2,
                                                         ggml_tensor* dst)
{
    checkTypes (src0, src1, dst);
    const bool accumulate = dst->op_params[3] != 0;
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
    const int64_t span = dst->ne[0];
    const int64_t startLength = accumulate ? src2->ne[0] : 0;
    if (accumulate)
    {
        const size_t startStride = src2->nb[0];
        GGML_ASSERT(startStride == sizeof(float) && src2->type == GGML_TYPE_F32);
        GGML_ASSERT(startLength <= span && src2->ne[1] == ne1 && src2->ne[2] == nr);
    }
    // Result rows are input channels, summed over output channels: filter (o, c, k) is weight (c, o, k).
    const ConvFamily family = activeFamily();
    const ggml_conv_small_args args { static_cast<const float*> (src0->data),
                                      floatStride (src0->nb[1]),
                                      1,
                                      floatStride (src0->nb[2]),
                                      floatStride (src1->nb[1]),
                                      floatStride (dst->nb[1]),
                                      input_channels,
                                      output_channels,
                                      K,
                                      d0,
                                      OL };
    const auto range = ggml_split_rows (int (nr), params->ith, params->nth);
    for (int64_t b = range.ir0; b < range.ir1; ++b)
    {
        float* slab = floatsAt (dst, size_t (b) * dst->nb[2]);
        if (accumulate)
            // Each row starts from the start's row, right-aligned, with zeros in front when it is shorter.
            for (int64_t c = 0; c < ne1; ++c)
            {
                float* row = slab + c * floatStride (dst->nb[1]);
                const float* start = floatsAt (src2, size_t (b) * src2->nb[2] + size_t (c) * src2->nb[1]);
                std::fill (row, row + (span - startLength), 0.0f);
                std::copy (start, start + startLength, row + (span - startLength));
            }
        else
            std::fill (slab, slab + dst->nb[2] / sizeof (float), 0.0f);
        family.backInput (args, slab, floatsAt (src1, size_t (b) * src1->nb[2]), span);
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

    // A gradient of right-aligned values has its first `zeros` positions implied.
    const int64_t zeros = dst->op_params[3];
    const int64_t K = dst->ne[2], L = src0->ne[0], OL = src1->ne[0] + zeros;
    const int64_t S = L - OL - int64_t (d0) * (K - 1);
    GGML_ASSERT(zeros >= 0 && S >= 0);
    const ConvFamily family = activeFamily();
    // The sums start where the vector holding the first stored value starts: every vector before it only
    // adds zero products, which leave a sum of +0 as it is, so the sums equal those of the padded rows. The
    // rows from there are copied with the zeros of that vector in front.
    const int64_t skipped = zeros / family.lanes * family.lanes, length = OL - skipped, pad = zeros - skipped;
    // Whole taps per thread; batch items in order, the first one overwriting. A thread without taps (more
    // threads than taps) has nothing to copy either.
    const auto taps = ggml_split_rows (int (K), params->ith, params->nth);
    if (taps.ir0 >= taps.ir1)
        return;
    std::vector<float> rows (zeros > 0 ? size_t (output_channels * length) : 0);
    for (int64_t b = 0; b < nr; ++b)
    {
        const float* g = floatsAt (src1, size_t (b) * src1->nb[2]);
        int64_t ldg = floatStride (src1->nb[1]);
        if (zeros > 0)
        {
            for (int64_t o = 0; o < output_channels; ++o)
            {
                float* row = rows.data() + o * length;
                std::fill (row, row + pad, 0.0f);
                std::copy (g + o * ldg, g + o * ldg + (length - pad), row + pad);
            }
            g = rows.data();
            ldg = length;
        }
        for (int64_t k = taps.ir0; k < taps.ir1; ++k)
        {
            const float* x = floatsAt (src0, size_t (b) * src0->nb[2] + size_t (S + skipped + k * d0) * sizeof (float));
            family.filterTap (g, ldg, output_channels, x, floatStride (src0->nb[1]), input_channels, length,
                              floatsAt (dst, size_t (k) * dst->nb[2]), floatStride (dst->nb[1]), b == 0);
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
    const auto channels = ggml_split_rows (int (dst->ne[1]), params->ith, params->nth);
    // Sixteen running sums, one per position modulo 16, carried over every batch row: the additions of one
    // lane stay in order while the lanes run side by side in vector registers. The lanes are then added in
    // a fixed tree, so the result does not depend on the thread count.
    constexpr int64_t lanes = 16;
    for (int64_t o = channels.ir0; o < channels.ir1; ++o)
    {
        float partial[lanes] = {};
        for (int64_t b = 0; b < nr; ++b)
        {
            const float* g = floatsAt (src0, size_t (b) * src0->nb[2] + size_t (o) * src0->nb[1]);
            int64_t t = 0;
            for (; t + lanes <= OL; t += lanes)
                for (int64_t j = 0; j < lanes; ++j)
                    partial[j] += g[t + j];
            for (int64_t j = 0; t < OL; ++t, ++j)
                partial[j] += g[t];
        }
        for (int64_t width = lanes / 2; width > 0; width /= 2)
            for (int64_t j = 0; j < width; ++j)
                partial[j] += partial[j + width];
        *floatsAt (dst, size_t (o) * dst->nb[1]) = partial[0];
    }
}
