// The general convolutions (by unfolding the input into rows and taking dot products), the transposed
// convolutions (by scatter-adding dot products over regrouped channels), pooling over
// non-overlapping windows and nearest-neighbour upscaling. The unfolded rows between the two
// convolution stages are packed; every tensor is otherwise addressed through its own strides.

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace
{
// Resolves a byte offset, not an element index: the data pointer is stepped as char and only then
// cast to T. With the strides in nb also in bytes, the two combine directly; at<float> (t, 8) is
// the third float of a packed tensor.
template <typename T = char>
const T* at (const ggml_tensor* t, size_t offset)
{
    return reinterpret_cast<const T*> (static_cast<const char*> (t->data) + offset);
}

// Writable twin of the accessor above, chosen by overload when the tensor itself is not const.
template <typename T = char>
T* at (ggml_tensor* t, size_t offset)
{
    return reinterpret_cast<T*> (static_cast<char*> (t->data) + offset);
}

// Turns four indices into a byte offset through the tensor's own strides, so padded or permuted
// layouts work unchanged. Nothing is bounds-checked and the data is taken to be float; callers
// establish both beforehand with their shape and type assertions. Omitted indices address position
// 0 of that dimension.
float& element (ggml_tensor* t, int64_t i0, int64_t i1, int64_t i2 = 0, int64_t i3 = 0)
{
    return *at<float> (t, size_t (i0 * int64_t (t->nb[0]) + i1 * int64_t (t->nb[1]) + i2 * int64_t (t->nb[2])
                                  + i3 * int64_t (t->nb[3])));
}

// Read-only counterpart of element: same offset arithmetic, but it returns the value, so const
// sources can be sampled.
float signalAt (const ggml_tensor* t, int64_t i0, int64_t i1, int64_t i2 = 0, int64_t i3 = 0)
{
    return *at<float> (t, size_t (i0 * int64_t (t->nb[0]) + i1 * int64_t (t->nb[1]) + i2 * int64_t (t->nb[2])
                                  + i3 * int64_t (t->nb[3])));
}

// Clears element by element through the strides instead of with one memset, so bytes lying between
// the rows of a padded tensor are left alone.
void zeroElements (ggml_tensor* t)
{
    for (int64_t i3 = 0; i3 < t->ne[3]; ++i3)
        for (int64_t i2 = 0; i2 < t->ne[2]; ++i2)
            for (int64_t i1 = 0; i1 < t->ne[1]; ++i1)
                for (int64_t i0 = 0; i0 < t->ne[0]; ++i0)
                    element (t, i0, i1, i2, i3) = 0.0f;
}

// Whether the first `dims` dimensions lie directly behind one another, with no row padding.
bool packedUpTo (const ggml_tensor* t, int dims)
{
    // Each stride must equal the previous stride times the previous length. With nb[0] = 2, ne[0]
    // = 3 and ne[1] = 4, nb[1] has to be 6 and nb[2] has to be 24. nb[0] itself is taken as given,
    // so the element size has to be checked separately.
    for (int i = 1; i <= dims; ++i)
        if (t->nb[i] != t->nb[i - 1] * size_t (t->ne[i - 1]))
            return false;
    return true;
}

// Half-open interval [begin, end). An end at or below begin means no work, which the loops over it
// handle without a special case.
struct Range
{
    int64_t begin, end;
};

// Splits count items into contiguous blocks, one per thread, with no overlap and no gap.
Range share (int64_t count, int ith, int nth)
{
    // Rounds up, so the last threads may get less or nothing. Five items over four threads give
    // per = 2 and the ranges [0, 2), [2, 4), [4, 5) and [6, 5); the last is empty because only end
    // is clamped to count.
    const int64_t per = (count + nth - 1) / nth;
    const int64_t begin = per * ith;
    return { begin, std::min (begin + per, count) };
}

// The half filter (OC rows of k values, in rows of ne00 through the filter's strides) times n packed
// unfolded rows of k halves, into batch b of dst. Packed operands go to the tiled half product as they
// stand; otherwise the same split and the same sums address both tensors through their strides.
void filterProduct (const ggml_tensor* filter, const ggml_fp16_t* unfolded, int64_t n, ggml_tensor* dst, int64_t b,
                    bool twoD, int ith, int nth)
{
    // The same dimension number serves both tensors but means different things: in the filter it
    // is the output channel, in dst it is the batch. The packed test up to this dimension
    // therefore covers the step from one filter to the next and from one batch to the next.
    const int channelDim = twoD ? 3 : 2;
    const int64_t m = filter->ne[channelDim];
    const int64_t rowLength = filter->ne[0];
    // A filter is treated as a list of rows of ne00 values. In 2D these are KH rows for each input
    // channel, so k = KW·KH·IC, matching the length of one unfolded row.
    const int64_t rows = twoD ? filter->ne[1] * filter->ne[2] : filter->ne[1];
    const int64_t k = rowLength * rows;
    const bool filterPacked = packedUpTo (filter, channelDim);
    const bool dstPacked = packedUpTo (dst, channelDim);
    if (filterPacked && dstPacked)
    {
        // Batch b starts b·m·n floats into dst, which holds only because the batch stride passed
        // the packed test. ith and nth go along, as the split between threads happens inside this
        // call.
        gemm_f16_out_f32 (m, n, k, static_cast<const ggml_fp16_t*> (filter->data), unfolded,
                          static_cast<float*> (dst->data) + b * m * n, ith, nth);
        return;
    }

    // Splits the longer side to keep the shares even: with 64 channels and 1000 positions on 4
    // threads, each thread takes 250 positions for all 64 channels. Either way an (i, j) pair
    // belongs to one thread, so the writes need no locking.
    const bool splitColumns = m <= n;
    const Range part = share (splitColumns ? n : m, ith, nth);
    const Range channels = splitColumns ? Range { 0, m } : part;
    const Range columns = splitColumns ? part : Range { 0, n };
    const int64_t width = dst->ne[0];
    for (int64_t i = channels.begin; i < channels.end; ++i)
        for (int64_t j = columns.begin; j < columns.end; ++j)
        {
            const ggml_fp16_t* column = unfolded + j * k;
            float value = 0.0f;
            if (filterPacked)
            {
                // A packed filter is one run of k values, so a single dot product covers it even
                // when dst is the tensor that has padding.
                ggml_vec_dot_f16 (int (k), &value, at<ggml_fp16_t> (filter, size_t (i) * filter->nb[channelDim]),
                                  column);
            }
            else
            {
                for (int64_t r = 0; r < rows; ++r)
                {
                    // Splits the running row number into row within the kernel and input channel.
                    // With ne[1] = 3, row 7 is kernel row 1 of channel 2, hence 1·nb[1] + 2·nb[2].
                    // In 1D a row is a whole channel, so one stride suffices.
                    const size_t offset =
                        twoD ? size_t (r % filter->ne[1]) * filter->nb[1] + size_t (r / filter->ne[1]) * filter->nb[2]
                             : size_t (r) * filter->nb[1];
                    float partial = 0.0f;
                    // The unfolded side stays packed whatever the filter's strides are, so its row
                    // r begins at r·rowLength.
                    ggml_vec_dot_f16 (int (rowLength), &partial,
                                      at<ggml_fp16_t> (filter, offset + size_t (i) * filter->nb[channelDim]),
                                      column + r * rowLength);
                    value += partial;
                }
            }
            if (twoD)
                element (dst, j % width, j / width, i, b) = value;
            else
                element (dst, j, i, b) = value;
        }
}

// Views the shared work buffer as half floats. Indices added to the result count halves, not
// bytes.
ggml_fp16_t* halves (const ggml_compute_params* params)
{
    return static_cast<ggml_fp16_t*> (params->wdata);
}
} // namespace

//==============================================================================
void ggml_compute_forward_conv_1d (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                   ggml_tensor* dst)
{
    const bool half = src0->type == GGML_TYPE_F16;
    if (! half && src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    const size_t nb00 = src0->nb[0], nb01 = src0->nb[1], nb02 = src0->nb[2], nb10 = src1->nb[0];
    if (half)
        GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    else
        GGML_ASSERT(nb00 == sizeof(float));
    GGML_ASSERT(nb10 == sizeof(float));
    const int64_t ne00 = src0->ne[0], ne01 = src0->ne[1], ne02 = src0->ne[2];
    const int64_t ne10 = src1->ne[0], ne11 = src1->ne[1], ne0 = dst->ne[0];
    // The unfolded rows hold the filter's channels; a signal with more would write past its row.
    GGML_ASSERT(ne11 == ne01);

    const int32_t s0 = dst->op_params[0], p0 = dst->op_params[1], d0 = dst->op_params[2];
    // Length of one unfolded row: the kernel length times the input channels. The buffer needs ne0
    // such rows of unit-sized elements.
    const int64_t ew0 = ne00 * ne01;
    const size_t unit = half ? sizeof (ggml_fp16_t) : sizeof (float);

    if (params->type == GGML_TASK_INIT)
    {
        // The zeros are the padding: positions outside the signal are skipped below and keep this
        // value.
        std::memset (params->wdata, 0, params->wsize);
        for (int64_t ic = 0; ic < ne11; ++ic)
            for (int64_t i0 = 0; i0 < ne0; ++i0)
                for (int64_t k = 0; k < ne00; ++k)
                {
                    // Signal position seen by kernel element k at output i0. With s0 = 2, d0 = 1
                    // and p0 = 1, output 0 starts at -1, which is skipped and stays zero, and
                    // output 1 starts at 1.
                    const int64_t i = i0 * s0 + k * d0 - p0;
                    if (i < 0 || i >= ne10)
                        continue;
                    const float x = signalAt (src1, i, ic);
                    if (half)
                        halves (params)[i0 * ew0 + ic * ne00 + k] = GGML_FP32_TO_FP16 (x);
                    else
                        static_cast<float*> (params->wdata)[i0 * ew0 + ic * ne00 + k] = x;
                }
        return;
    }
    if (params->type == GGML_TASK_FINALIZE)
        return;

    // Only the step between the filter's input channels matters here, because nb02 is applied
    // explicitly for each output channel.
    const bool filterPacked = nb01 == size_t (ne00) * unit;
    const Range channels = share (ne02, params->ith, params->nth);
    for (int64_t oc = channels.begin; oc < channels.end; ++oc)
        for (int64_t i0 = 0; i0 < ne0; ++i0)
        {
            const char* row = static_cast<const char*> (params->wdata) + size_t (i0 * ew0) * unit;
            // A packed filter is one piece of ew0 values; otherwise each input channel is a piece
            // of ne00 values located through nb01. The unfolded row is contiguous in both cases,
            // so piece ic begins at ic·ne00.
            const int64_t pieces = filterPacked ? 1 : ne01;
            const int64_t length = filterPacked ? ew0 : ne00;
            float value = 0.0f;
            for (int64_t ic = 0; ic < pieces; ++ic)
            {
                float partial = 0.0f;
                const size_t offset = size_t (oc) * nb02 + size_t (ic) * nb01;
                if (half)
                    ggml_vec_dot_f16 (int (length), &partial, at<ggml_fp16_t> (src0, offset),
                                      reinterpret_cast<const ggml_fp16_t*> (row) + ic * ne00);
                else
                    ggml_vec_dot_f32 (int (length), &partial, at<float> (src0, offset),
                                      reinterpret_cast<const float*> (row) + ic * ne00);
                value += partial;
            }
            element (dst, i0, oc) = value;
        }
}

void ggml_compute_forward_conv_1d_stage_0 (const ggml_compute_params* params, const ggml_tensor* src0,
                                           const ggml_tensor* src1, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F16);
    const size_t nb00 = src0->nb[0], nb10 = src1->nb[0];
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb10 == sizeof(float));
    // From the filter, only its type and its kernel length K are used; its values come into play
    // in stage 1.
    const int64_t K = src0->ne[0], IL = src1->ne[0], IC = src1->ne[1], N = src1->ne[2], OL = dst->ne[1];
    // The packed rows fill the result exactly, one row per output position of every batch.
    GGML_ASSERT(dst->ne[0] == K * IC && dst->ne[2] == N);

    if (params->type == GGML_TASK_INIT)
    {
        // Clears dst before any thread writes, since COMPUTE skips the positions that fall in the
        // padding.
        std::memset (dst->data, 0, ggml_nbytes (dst));
        return;
    }
    if (params->type == GGML_TASK_FINALIZE)
        return;

    // Stride, padding and dilation come from the op_params of this stage's own dst, so stage 1
    // needs none of them.
    const int32_t s0 = dst->op_params[0], p0 = dst->op_params[1], d0 = dst->op_params[2];
    auto* rows = static_cast<ggml_fp16_t*> (dst->data);
    for (int64_t n = 0; n < N; ++n)
        for (int64_t ol = 0; ol < OL; ++ol)
            for (int64_t ic = params->ith; ic < IC; ic += params->nth)
                for (int64_t k = 0; k < K; ++k)
                {
                    const int64_t i = ol * s0 + k * d0 - p0;
                    if (i >= 0 && i < IL)
                        rows[(n * OL + ol) * IC * K + ic * K + k] = GGML_FP32_TO_FP16 (signalAt (src1, i, ic, n));
                }
}

// Multiplies the filter with the rows from stage 0, batch by batch. Stage 0 must have finished, as
// src1 is read here as packed halves.
void ggml_compute_forward_conv_1d_stage_1 (const ggml_compute_params* params, const ggml_tensor* src0,
                                           const ggml_tensor* src1, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
    GGML_ASSERT(src1->type == GGML_TYPE_F16);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    if (params->type != GGML_TASK_COMPUTE)
        return;
    const size_t nb00 = src0->nb[0], nb10 = src1->nb[0], nb0 = dst->nb[0];
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb10 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb0 == sizeof(float));
    const int64_t n = src1->ne[1], k = src1->ne[0];
    // filterProduct derives k from the filter while the batches here are stepped by the row length
    // of src1; the two must agree or the rows would be read out of step.
    GGML_ASSERT(k == src0->ne[0] * src0->ne[1]);

    for (int64_t b = 0; b < src1->ne[2]; ++b)
        filterProduct (src0, static_cast<const ggml_fp16_t*> (src1->data) + b * n * k, n, dst, b, false, params->ith,
                       params->nth);
}

// INIT copies filter and signal into the work buffer with the input channels innermost, so that
// COMPUTE can sum over the channels with one contiguous dot product. The result is then added at
// every output position the kernel element reaches.
void ggml_compute_forward_conv_transpose_1d (const ggml_compute_params* params, const ggml_tensor* src0,
                                             const ggml_tensor* src1, ggml_tensor* dst)
{
    const bool half = src0->type == GGML_TYPE_F16;
    if (! half && src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    const size_t nb00 = src0->nb[0], nb10 = src1->nb[0];
    if (half)
        GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    else
        GGML_ASSERT(nb00 == sizeof(float));
    GGML_ASSERT(nb10 == sizeof(float));
    const int64_t ne00 = src0->ne[0], ne01 = src0->ne[1], ne02 = src0->ne[2];
    const int64_t ne10 = src1->ne[0], ne11 = src1->ne[1], ne0 = dst->ne[0];
    const int32_t stride = dst->op_params[0];
    // Every scattered position must lie inside the result, and the channels must pair up.
    GGML_ASSERT(ne11 == ne02);
    // The last write lands at (ne10 - 1)·stride + ne00 - 1. Four inputs with stride 2 and a kernel
    // of 3 need at least 9 outputs.
    GGML_ASSERT(ne0 >= (ne10 - 1) * stride + ne00);

    // nk is the number of filter elements, and so also the index at which the regrouped signal
    // starts in the same buffer.
    const int64_t K = ne00, Cout = ne01, Cin = ne02, nk = K * Cout * Cin;
    if (params->type == GGML_TASK_INIT)
    {
        std::memset (params->wdata, 0, params->wsize);
        for (int64_t ic = 0; ic < Cin; ++ic)
            for (int64_t oc = 0; oc < Cout; ++oc)
                for (int64_t k = 0; k < K; ++k)
                {
                    const size_t offset = size_t (oc) * src0->nb[1] + size_t (ic) * src0->nb[2];
                    // New order is output channel, kernel element, input channel. With K = 3, Cin
                    // = 2 and Cout = 2, the last element (oc 1, k 2, ic 1) goes to 6 + 4 + 1 = 11,
                    // directly before the signal at nk = 12.
                    const int64_t to = oc * K * Cin + k * Cin + ic;
                    if (half)
                        halves (params)[to] = at<ggml_fp16_t> (src0, offset)[k];
                    else
                        static_cast<float*> (params->wdata)[to] = at<float> (src0, offset)[k];
                }
        for (int64_t l = 0; l < ne10; ++l)
            for (int64_t ic = 0; ic < ne11; ++ic)
            {
                const float x = signalAt (src1, l, ic);
                if (half)
                    halves (params)[nk + l * ne11 + ic] = GGML_FP32_TO_FP16 (x);
                else
                    static_cast<float*> (params->wdata)[nk + l * ne11 + ic] = x;
            }
        // COMPUTE adds into dst, so it must start from zero.
        zeroElements (dst);
        return;
    }
    if (params->type == GGML_TASK_FINALIZE)
        return;

    // Dividing by output channel keeps the additions free of races: neighbouring inputs can hit
    // the same position, but only within one channel, which a single thread owns.
    const Range channels = share (dst->ne[1], params->ith, params->nth);
    for (int64_t oc = channels.begin; oc < channels.end; ++oc)
        for (int64_t l = 0; l < ne10; ++l)
            for (int64_t k = 0; k < K; ++k)
            {
                float v = 0.0f;
                if (half)
                    ggml_vec_dot_f16 (int (Cin), &v, halves (params) + nk + l * ne11,
                                      halves (params) + oc * K * Cin + k * Cin);
                else
                    ggml_vec_dot_f32 (int (Cin), &v, static_cast<const float*> (params->wdata) + nk + l * ne11,
                                      static_cast<const float*> (params->wdata) + oc * K * Cin + k * Cin);
                // Windows overlap when the stride is shorter than the kernel. With stride 2 and K
                // = 3, input 0 at k = 2 and input 1 at k = 0 both add to position 2.
                element (dst, l * stride + k, oc) += v;
            }
}

//==============================================================================
namespace
{
// Stride, padding and dilation for the two image axes; suffix 0 is the width and suffix 1 the
// height.
struct Conv2dParams
{
    int32_t s0, s1, p0, p1, d0, d1;
};

// Unfolds the image into packed half rows: row ((n·OH + oh)·OW + ow), element ic·KH·KW + kh·KW + kw.
void unfoldImage (const ggml_tensor* filter, const ggml_tensor* image, int64_t OW, int64_t OH, const Conv2dParams& c,
                  ggml_fp16_t* rows, int64_t icBegin, int64_t icStep)
{
    const int64_t KW = filter->ne[0], KH = filter->ne[1];
    const int64_t IW = image->ne[0], IH = image->ne[1], IC = image->ne[2], N = image->ne[3];
    for (int64_t n = 0; n < N; ++n)
        for (int64_t oh = 0; oh < OH; ++oh)
            for (int64_t ow = 0; ow < OW; ++ow)
                for (int64_t ic = icBegin; ic < IC; ic += icStep)
                    for (int64_t kh = 0; kh < KH; ++kh)
                        for (int64_t kw = 0; kw < KW; ++kw)
                        {
                            // Both axes use the 1D formula. With s1 = 1, d1 = 2 and p1 = 2, kernel
                            // rows 0, 1 and 2 at oh = 0 look at image rows -2, 0 and 2, and the
                            // first of them stays zero.
                            const int64_t ih = oh * c.s1 + kh * c.d1 - c.p1, iw = ow * c.s0 + kw * c.d0 - c.p0;
                            if (ih < 0 || ih >= IH || iw < 0 || iw >= IW)
                                continue;
                            rows[((n * OH + oh) * OW + ow) * IC * KH * KW + ic * KH * KW + kh * KW + kw] =
                                GGML_FP32_TO_FP16 (signalAt (image, iw, ih, ic, n));
                        }
}

Conv2dParams conv2dParams (const ggml_tensor* dst)
{
    const int32_t* p = dst->op_params;
    // Aggregate initialisation follows declaration order, so the fields of Conv2dParams must stay
    // in the order in which op_params stores them.
    return { p[0], p[1], p[2], p[3], p[4], p[5] };
}
} // namespace

// Does both stages in one operation: INIT unfolds the whole image into the work buffer, COMPUTE
// multiplies it with the filter. The buffer needs n·k halves for each batch.
void ggml_compute_forward_conv_2d (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                   ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    const size_t nb00 = src0->nb[0], nb10 = src1->nb[0];
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb10 == sizeof(float));
    // The image's channels are the filter's.
    GGML_ASSERT(src1->ne[2] == src0->ne[2]);

    const int64_t OW = dst->ne[0], OH = dst->ne[1];
    const int64_t n = OW * OH, k = src0->ne[0] * src0->ne[1] * src0->ne[2];
    if (params->type == GGML_TASK_INIT)
    {
        std::memset (params->wdata, 0, params->wsize);
        // Start 0 and step 1 cover all channels in this one call, as INIT does not divide the
        // work.
        unfoldImage (src0, src1, OW, OH, conv2dParams (dst), halves (params), 0, 1);
        return;
    }
    if (params->type == GGML_TASK_FINALIZE)
        return;
    for (int64_t b = 0; b < src1->ne[3]; ++b)
        filterProduct (src0, halves (params) + b * n * k, n, dst, b, true, params->ith, params->nth);
}

// First half of the split convolution: dst itself receives the unfolded rows in place of a work
// buffer. INIT clears it and COMPUTE fills it, with the input channels shared between threads.
void ggml_compute_forward_conv_2d_stage_0 (const ggml_compute_params* params, const ggml_tensor* src0,
                                           const ggml_tensor* src1, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F16);
    const size_t nb00 = src0->nb[0], nb10 = src1->nb[0];
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb10 == sizeof(float));
    // The packed rows fill the result exactly, one row per output position of every batch.
    GGML_ASSERT(dst->ne[0] == src0->ne[0] * src0->ne[1] * src1->ne[2] && dst->ne[3] == src1->ne[3]);

    if (params->type == GGML_TASK_INIT)
    {
        std::memset (dst->data, 0, ggml_nbytes (dst));
        return;
    }
    if (params->type == GGML_TASK_FINALIZE)
        return;
    // Here dst is not an image: ne[0] is the row length, while ne[1] and ne[2] carry the output
    // width and height.
    unfoldImage (src0, src1, dst->ne[1], dst->ne[2], conv2dParams (dst), static_cast<ggml_fp16_t*> (dst->data),
                 params->ith, params->nth);
}

void ggml_compute_forward_conv_2d_stage_1 (const ggml_compute_params* params, const ggml_tensor* src0,
                                           const ggml_tensor* src1, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
    GGML_ASSERT(src1->type == GGML_TYPE_F16);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    if (params->type != GGML_TASK_COMPUTE)
        return;
    const size_t nb00 = src0->nb[0], nb10 = src1->nb[0], nb0 = dst->nb[0];
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb10 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb0 == sizeof(float));
    // One row per output position, so the width and height dimensions of src1 are multiplied
    // together; filterProduct separates them again by the width of dst.
    const int64_t n = src1->ne[1] * src1->ne[2], k = src0->ne[0] * src0->ne[1] * src0->ne[2];
    GGML_ASSERT(src1->ne[0] == k);

    for (int64_t b = 0; b < src1->ne[3]; ++b)
        filterProduct (src0, static_cast<const ggml_fp16_t*> (src1->data) + b * n * k, n, dst, b, true, params->ith,
                       params->nth);
}

// Two-dimensional form of the transposed scheme: regroup with the input channels innermost, then
// scatter-add one dot product per input pixel and kernel element. The same stride applies to both
// axes.
void ggml_compute_forward_conv_transpose_2d (const ggml_compute_params* params, const ggml_tensor* src0,
                                             const ggml_tensor* src1, ggml_tensor* dst)
{
    GGML_ASSERT(src0->type == GGML_TYPE_F16);
    GGML_ASSERT(src1->type == GGML_TYPE_F32);
    GGML_ASSERT(dst->type == GGML_TYPE_F32);
    const size_t nb00 = src0->nb[0], nb10 = src1->nb[0];
    GGML_ASSERT(nb00 == sizeof(ggml_fp16_t));
    GGML_ASSERT(nb10 == sizeof(float));
    const int64_t Kw = src0->ne[0], Kh = src0->ne[1], Cout = src0->ne[2], Cin = src0->ne[3];
    const int64_t W = src1->ne[0], H = src1->ne[1];
    const int32_t stride = dst->op_params[0];
    // Every scattered position must lie inside the result, and the channels must pair up.
    GGML_ASSERT(src1->ne[2] == Cin);
    GGML_ASSERT(dst->ne[0] >= (W - 1) * stride + Kw && dst->ne[1] >= (H - 1) * stride + Kh);
    // The output channel loop runs over dst while the regrouped filter holds Cout channels, so dst
    // may have fewer but not more.
    GGML_ASSERT(dst->ne[2] <= Cout);

    const int64_t nk = Kw * Kh * Cout * Cin;
    if (params->type == GGML_TASK_INIT)
    {
        std::memset (params->wdata, 0, params->wsize);
        for (int64_t ic = 0; ic < Cin; ++ic)
            for (int64_t oc = 0; oc < Cout; ++oc)
                for (int64_t kh = 0; kh < Kh; ++kh)
                    for (int64_t kw = 0; kw < Kw; ++kw)
                        halves (params)[oc * Kh * Kw * Cin + kh * Kw * Cin + kw * Cin + ic] =
                            at<ggml_fp16_t> (src0, size_t (kh) * src0->nb[1] + size_t (oc) * src0->nb[2]
                                                       + size_t (ic) * src0->nb[3])[kw];
        for (int64_t ic = 0; ic < Cin; ++ic)
            for (int64_t h = 0; h < H; ++h)
                for (int64_t w = 0; w < W; ++w)
                    halves (params)[nk + h * W * Cin + w * Cin + ic] = GGML_FP32_TO_FP16 (signalAt (src1, w, h, ic));
        // Needed for the additions in COMPUTE, just as in the 1D form.
        zeroElements (dst);
        return;
    }
    if (params->type == GGML_TASK_FINALIZE)
        return;

    // Whole output channels per thread, since overlapping kernels add to the same pixels within a
    // channel.
    const Range channels = share (dst->ne[2], params->ith, params->nth);
    for (int64_t oc = channels.begin; oc < channels.end; ++oc)
        for (int64_t h = 0; h < H; ++h)
            for (int64_t w = 0; w < W; ++w)
                for (int64_t kh = 0; kh < Kh; ++kh)
                    for (int64_t kw = 0; kw < Kw; ++kw)
                    {
                        float v = 0.0f;
                        ggml_vec_dot_f16 (int (Cin), &v, halves (params) + nk + h * W * Cin + w * Cin,
                                          halves (params) + oc * Kh * Kw * Cin + kh * Kw * Cin + kw * Cin);
                        element (dst, w * stride + kw, h * stride + kh, oc) += v;
                    }
}

//==============================================================================
namespace
{
// The maximum (NaN elements never win) or the mean of a window, read element by element.
template <typename Read>
float pooled (int kind, int64_t count, Read read)
{
    // The maximum starts at the lowest finite float, so a window in which nothing compares
    // greater, such as one of only NaN, yields -FLT_MAX. In the mean, by contrast, a single NaN
    // carries through to the result.
    float value = kind == GGML_OP_POOL_AVG ? 0.0f : -FLT_MAX;
    for (int64_t j = 0; j < count; ++j)
    {
        const float x = read (j);
        if (kind == GGML_OP_POOL_AVG)
            value += x;
        else if (x > value)
            value = x;
    }
    return kind == GGML_OP_POOL_AVG ? value / float (count) : value;
}

// Source row (or plane) r, counted in row order, and the same-numbered one of dst.
void indicesOf (const ggml_tensor* t, int firstDim, int64_t r, int64_t& a, int64_t& b, int64_t& c)
{
    if (firstDim == 1)
    {
        a = r % t->ne[1];
        // With ne[1] = 4 and ne[2] = 3, row 17 gives a = 1, b = 4 % 3 = 1 and c = 17 / 12 = 1.
        b = (r / t->ne[1]) % t->ne[2];
        c = r / (t->ne[1] * t->ne[2]);
    }
    else
    {
        a = 0;
        b = r % t->ne[2];
        c = r / t->ne[2];
    }
}
} // namespace

// Kernel and stride must be equal and the padding zero, so window i covers exactly the elements
// from i·k0 to i·k0 + k0 - 1. ith and nth are not consulted: one COMPUTE call produces the whole
// result.
void ggml_compute_forward_pool_1d (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    const int32_t kind = dst->op_params[0], k0 = dst->op_params[1], s0 = dst->op_params[2], p0 = dst->op_params[3];
    GGML_ASSERT(p0 == 0);
    GGML_ASSERT(k0 == s0);
    if (params->type != GGML_TASK_COMPUTE)
        return;
    // The windows stay inside the source rows, and every source row has a result row.
    GGML_ASSERT(dst->ne[0] * k0 <= src0->ne[0] && ggml_nrows (dst) >= ggml_nrows (src0));

    const int64_t rows = ggml_nrows (src0), rs = dst->ne[0];
    // The count marker is not a real pooling kind and is refused, but only when there is something
    // to compute. Other unknown kinds return below with dst untouched.
    if (rows > 0 && rs > 0 && kind == GGML_OP_POOL_COUNT)
        GGML_ASSERT(false);
    if (kind != GGML_OP_POOL_MAX && kind != GGML_OP_POOL_AVG)
        return;
    for (int64_t r = 0; r < rows; ++r)
    {
        int64_t s1, s2, s3, d1, d2, d3;
        indicesOf (src0, 1, r, s1, s2, s3);
        indicesOf (dst, 1, r, d1, d2, d3);
        // The result length sets the number of windows. For a source row of 10 with k0 = 3 and
        // three results, element 9 is never read.
        for (int64_t i = 0; i < rs; ++i)
            element (dst, i, d1, d2, d3) =
                pooled (kind, k0, [&] (int64_t j) { return signalAt (src0, i * k0 + j, s1, s2, s3); });
    }
}

// Pools each plane separately with k0 by k1 windows, under the same conditions as the 1D form on
// both axes.
void ggml_compute_forward_pool_2d (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    const int32_t* op = dst->op_params;
    const int32_t kind = op[0], k0 = op[1], k1 = op[2], s0 = op[3], s1 = op[4], p0 = op[5], p1 = op[6];
    GGML_ASSERT(p0 == 0);
    GGML_ASSERT(p1 == 0);
    GGML_ASSERT(k0 == s0);
    GGML_ASSERT(k1 == s1);
    if (params->type != GGML_TASK_COMPUTE)
        return;
    const int64_t planes = src0->ne[2] * src0->ne[3];
    // The windows stay inside the source planes, and every source plane has a result plane.
    GGML_ASSERT(dst->ne[0] * k0 <= src0->ne[0] && dst->ne[1] * k1 <= src0->ne[1]
                && dst->ne[2] * dst->ne[3] >= planes);

    // Same refusal as in 1D, tied to there being at least one plane and one result element.
    if (planes > 0 && dst->ne[0] > 0 && dst->ne[1] > 0 && kind == GGML_OP_POOL_COUNT)
        GGML_ASSERT(false);
    if (kind != GGML_OP_POOL_MAX && kind != GGML_OP_POOL_AVG)
        return;
    for (int64_t r = 0; r < planes; ++r)
    {
        int64_t unused, s2, s3, d2, d3;
        indicesOf (src0, 2, r, unused, s2, s3);
        indicesOf (dst, 2, r, unused, d2, d3);
        for (int64_t oy = 0; oy < dst->ne[1]; ++oy)
            for (int64_t ox = 0; ox < dst->ne[0]; ++ox)
                element (dst, ox, oy, d2, d3) =
                    pooled (kind, int64_t (k0) * k1,
                            [&] (int64_t j) { return signalAt (src0, ox * k0 + j % k0, oy * k1 + j / k0, s2, s3); });
    }
}

// Repeats each source element sf times along width and height; the two outer dimensions are not
// enlarged.
void ggml_compute_forward_upscale (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    if (params->type != GGML_TASK_COMPUTE)
        return;
    GGML_ASSERT(src0->nb[0] == sizeof(float));
    const int32_t sf = dst->op_params[0];
    // A factor of zero divides by zero, and every read must stay inside the source.
    GGML_ASSERT(sf > 0);
    // With dst->ne[0] at most ne[0]·sf, the largest n / sf is ne[0] - 1. The outer dimensions are
    // bounded the other way round, because there the loops run over the source and write to dst.
    GGML_ASSERT(dst->ne[0] <= src0->ne[0] * sf && dst->ne[1] <= src0->ne[1] * sf && dst->ne[2] >= src0->ne[2]
                && dst->ne[3] >= src0->ne[3]);

    // Threads take the planes of dimension 2 in turn, so each output plane is written by one
    // thread.
    for (int64_t i02 = params->ith; i02 < src0->ne[2]; i02 += params->nth)
        for (int64_t i03 = 0; i03 < src0->ne[3]; ++i03)
            for (int64_t m = 0; m < dst->ne[1]; ++m)
                for (int64_t n = 0; n < dst->ne[0]; ++n)
                    element (dst, n, m, i02, i03) = signalAt (src0, n / sf, m / sf, i02, i03);
}
