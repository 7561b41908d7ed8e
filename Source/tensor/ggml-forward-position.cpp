// Position-dependent row kernels: the rotary position rotation and its transpose, the linear
// attention bias, and clamping to a range. Rows are addressed through the tensors' own strides.

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Rotates, biases or clamps the rows of a tensor, with settings read from the op_params of dst.
// Both rope entry points go through rotate, which checks the operands and picks the element type,
// and then rotateRows, which handles one contiguous range of rows per thread.
// ggml_compute_forward_clamp deals rows out to the threads in turn, while
// ggml_compute_forward_alibi walks the whole tensor in the calling thread. Work is done in the
// COMPUTE phase alone.
const char* rowOf (const ggml_tensor* t, int64_t i1, int64_t i2, int64_t i3)
{
    return static_cast<const char*> (t->data) + i1 * t->nb[1] + i2 * t->nb[2] + i3 * t->nb[3];
}

// Returns raw bytes because the row may hold single or half precision; FloatRow or HalfRow applies
// the matching cast.
char* rowOf (ggml_tensor* t, int64_t i1, int64_t i2, int64_t i3)
{
    return static_cast<char*> (t->data) + i1 * t->nb[1] + i2 * t->nb[2] + i3 * t->nb[3];
}

// The integer slot holds the bits of a float, so they are copied, not converted. 1.0f is stored as
// 0x3F800000, which a numeric cast would turn into 1065353216.
float floatParam (const ggml_tensor* t, int index)
{
    float value;
    std::memcpy (&value, &t->op_params[index], sizeof (value));
    return value;
}

// Element access for rotateRows, which is written once and takes this or HalfRow as its Row
// parameter. The index counts elements, not bytes.
struct FloatRow
{
    static float load (const char* row, int64_t i) { return reinterpret_cast<const float*> (row)[i]; }
    static void store (char* row, int64_t i, float v) { reinterpret_cast<float*> (row)[i] = v; }
};

// Widens on load and rounds on store, so the arithmetic in between runs in single precision.
struct HalfRow
{
    static float load (const char* row, int64_t i)
    {
        return GGML_FP16_TO_FP32 (reinterpret_cast<const ggml_fp16_t*> (row)[i]);
    }
    static void store (char* row, int64_t i, float v)
    {
        reinterpret_cast<ggml_fp16_t*> (row)[i] = GGML_FP32_TO_FP16 (v);
    }
};

// Settings of one rotation. mode is a set of bits: 4 asks for the two-block layout, 2 for pairs
// split across halves, and neither for adjacent pairs.
struct RotationParams
{
    int n_dims, mode, n_ctx;
    float freq_base, freq_scale, xpos_base;
    bool xpos_down;
};

// The values are listed in the field order of RotationParams, so the two must change together.
// Only the low byte of slot 7 decides xpos_down.
RotationParams rotationParams (const ggml_tensor* dst)
{
    return { dst->op_params[1],
             dst->op_params[2],
             dst->op_params[3],
             floatParam (dst, 4),
             floatParam (dst, 5),
             floatParam (dst, 6),
             (dst->op_params[7] & 0xff) != 0 };
}

// The rotation of every row of src0 by its position, forward or transposed (the gradient).
template <typename Row, bool backward>
void rotateRows (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst,
                 const RotationParams& r, bool lengthScaling)
{
    const int64_t ne0 = dst->ne[0], ne1 = dst->ne[1], ne2 = dst->ne[2], ne3 = dst->ne[3];
    const int32_t nr = int32_t (ne1 * ne2 * ne3);
    const int32_t dr = (nr + params->nth - 1) / params->nth;
    // A thread past the last share gets an empty range. With nr = 5 and four threads dr is 2, so
    // thread 3 has ir0 = 6 and ir1 = 5, and no row passes the test below.
    const int32_t ir0 = dr * params->ith, ir1 = std::min (ir0 + dr, nr);
    // Ratio between the angles of successive pairs. With freq_base 10000 and n_dims 4 it is
    // 10000^(-0.5) = 0.01, so the pairs turn by theta and 0.01 theta.
    const float theta_scale = powf (r.freq_base, -2.0f / float (r.n_dims));
    // Bit 4 counts only in the forward direction, where it takes precedence over bit 2.
    const bool twoBlock = ! backward && (r.mode & 4) != 0;
    const bool pairedHalves = ! twoBlock && (r.mode & 2) != 0;
    const auto* positions = static_cast<const int32_t*> (src1->data);
    // Flipping the sign of the sine terms transposes the rotation matrix.
    const float sign = backward ? -1.0f : 1.0f;

    int32_t ir = 0;
    for (int64_t i3 = 0; i3 < ne3; ++i3)
        for (int64_t i2 = 0; i2 < ne2; ++i2)
            for (int64_t i1 = 0; i1 < ne1; ++i1, ++ir)
            {
                // The loop header advances ir for skipped rows too, which keeps the row numbering
                // the same in all threads.
                if (ir < ir0 || ir >= ir1)
                    continue;
                // Positions are indexed by i2, so all rows of a plane turn by the same angles and
                // src1 must hold at least ne2 integers.
                const int32_t p = positions[i2];
                const char* src = rowOf (src0, i1, i2, i3);
                char* out = rowOf (dst, i1, i2, i3);

                if (twoBlock)
                {
                    // Splits the position at n_ctx - 2. With n_ctx = 10, position 12 gives theta 8
                    // and thetaBlock 4, while position 5 gives 5 and 0, which leaves the second
                    // pair unrotated.
                    float theta = float (std::min (p, r.n_ctx - 2));
                    float thetaBlock = float (std::max (p - (r.n_ctx - 2), 0));
                    const int64_t h = r.n_dims / 2;
                    for (int64_t i0 = 0; i0 < ne0 / 4; ++i0)
                    {
                        float s, c, sb, cb;
                        sincosf (theta, &s, &c);
                        sincosf (thetaBlock, &sb, &cb);
                        theta *= theta_scale;
                        thetaBlock *= theta_scale;
                        // With ne0 = 8 and n_dims = 4, h is 2 and the steps use elements 0, 2, 4,
                        // 6 and then 1, 3, 5, 7. All four are loaded before any is stored, so the
                        // rotation also works in place.
                        const float x0 = Row::load (src, i0), x1 = Row::load (src, i0 + h);
                        const float x2 = Row::load (src, i0 + r.n_dims), x3 = Row::load (src, i0 + 3 * h);
                        Row::store (out, i0, x0 * c - x1 * s);
                        Row::store (out, i0 + h, x0 * s + x1 * c);
                        Row::store (out, i0 + r.n_dims, x2 * cb - x3 * sb);
                        Row::store (out, i0 + 3 * h, x2 * sb + x3 * cb);
                    }
                    continue;
                }

                // freq_scale stretches the positions for the two layouts below; the two-block
                // layout does not use it.
                float theta = r.freq_scale * float (p);
                if (pairedHalves)
                {
                    const int64_t half = r.n_dims / 2;
                    for (int64_t ib = 0; ib < ne0 / r.n_dims; ++ib)
                        for (int64_t ic = 0; ic < r.n_dims; ic += 2)
                        {
                            float s, c;
                            sincosf (theta, &s, &c);
                            theta *= theta_scale;
                            // The partners lie half a block apart. With n_dims = 4 the first block
                            // pairs elements 0 and 2, then 1 and 3.
                            const int64_t i0 = ib * r.n_dims + ic / 2;
                            const float x0 = Row::load (src, i0), x1 = Row::load (src, i0 + half);
                            if (backward)
                            {
                                // The transposed rotation: the gradient of a product R x with
                                // respect to x is the transpose of R times the incoming gradient.
                                Row::store (out, i0, x0 * c + x1 * s);
                                Row::store (out, i0 + half, -x0 * s + x1 * c);
                            }
                            else
                            {
                                Row::store (out, i0, x0 * c - x1 * s);
                                Row::store (out, i0 + half, x0 * s + x1 * c);
                            }
                        }
                    continue;
                }

                // Neighbours form the pairs, and the loop covers the whole row; n_dims only sets
                // the frequency step here.
                for (int64_t i0 = 0; i0 < ne0; i0 += 2)
                {
                    float s, c;
                    sincosf (theta, &s, &c);
                    theta *= theta_scale;
                    const float x0 = Row::load (src, i0), x1 = Row::load (src, i0 + 1);
                    if (lengthScaling)
                    {
                        // Scale that depends on position and pair. At i0 = 0 the base is 0.4 /
                        // 1.4, about 0.286, so a position equal to xpos_base scales by 0.286, or
                        // by 3.5 when xpos_down inverts it. Position 0 gives 1.
                        float zeta =
                            powf ((float (i0) + 0.4f * float (ne0)) / (1.4f * float (ne0)), float (p) / r.xpos_base);
                        if (r.xpos_down)
                            zeta = 1.0f / zeta;
                        // The gradient multiplies by the same zeta, since transposing a scaled
                        // rotation leaves its scale unchanged.
                        Row::store (out, i0, x0 * c * zeta - sign * (x1 * s * zeta));
                        Row::store (out, i0 + 1, sign * (x0 * s * zeta) + x1 * c * zeta);
                    }
                    else
                    {
                        Row::store (out, i0, x0 * c - sign * (x1 * s));
                        Row::store (out, i0 + 1, sign * (x0 * s) + x1 * c);
                    }
                }
            }
}

// The type is checked in every phase, the remaining conditions only when computing. The direction
// is a template argument, so it is fixed at compile time in rotateRows.
template <bool backward>
void rotate (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32 && src0->type != GGML_TYPE_F16)
        GGML_ASSERT(false);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const RotationParams r = rotationParams (dst);
    const int n_dims = r.n_dims;
    const int64_t ne0 = dst->ne[0];
    if (! backward)
    {
        const size_t nb00 = src0->nb[0], nb0 = dst->nb[0];
        if (src0->type == GGML_TYPE_F32)
            GGML_ASSERT(nb00 == sizeof(float));
        else
            GGML_ASSERT(nb0 == sizeof(ggml_fp16_t));
        GGML_ASSERT(n_dims <= ne0);
        GGML_ASSERT(n_dims % 2 == 0);
    }
    // A zero n_dims has no frequency step, an odd row would pair its last element with the one past
    // the row, and the two-block layout must keep its four reads inside the row.
    GGML_ASSERT(n_dims > 0);
    const bool twoBlock = ! backward && (r.mode & 4) != 0;
    // The halves layout is exempt because it steps by blocks of n_dims and never pairs i0 with i0
    // + 1.
    if (! twoBlock && (r.mode & 2) == 0)
        GGML_ASSERT(ne0 % 2 == 0);
    // With ne0 = 8 and n_dims = 4 the bound is 2 + 6 = 8 and passes; n_dims = 6 gives 2 + 9 = 11
    // and stops. Rows shorter than four elements never enter the two-block loop.
    if (twoBlock && ne0 >= 4)
        GGML_ASSERT(ne0 / 4 + 3 * (n_dims / 2) <= ne0);

    // A zero xpos_base switches the scaling off, which also keeps it from being used as a divisor.
    // Half-precision rows are never scaled.
    const bool lengthScaling = src0->type == GGML_TYPE_F32 && r.xpos_base != 0.0f;
    if (src0->type == GGML_TYPE_F32)
        rotateRows<FloatRow, backward> (params, src0, src1, dst, r, lengthScaling);
    else
        rotateRows<HalfRow, backward> (params, src0, src1, dst, r, false);
}
} // namespace

void ggml_compute_forward_rope (const ggml_compute_params* params, const ggml_tensor* src0, const ggml_tensor* src1,
                                ggml_tensor* dst)
{
    rotate<false> (params, src0, src1, dst);
}

void ggml_compute_forward_rope_back (const ggml_compute_params* params, const ggml_tensor* src0,
                                     const ggml_tensor* src1, ggml_tensor* dst)
{
    rotate<true> (params, src0, src1, dst);
}

// Adds i * slope to element i of each row, with one slope per matrix k.
void ggml_compute_forward_alibi (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    const bool half = src0->type == GGML_TYPE_F16;
    if (src0->type != GGML_TYPE_F32 && ! half)
        GGML_ASSERT(false);
    if (params->type != GGML_TASK_COMPUTE)
        return;

    const size_t nb0 = src0->nb[0];
    if (half)
        GGML_ASSERT(nb0 == sizeof(ggml_fp16_t));
    else
        GGML_ASSERT(nb0 == sizeof(float));
    const int n_head = dst->op_params[1];
    const float max_bias = floatParam (dst, 2);
    const int64_t ne0 = src0->ne[0], ne1 = src0->ne[1], ne2 = src0->ne[2];
    GGML_ASSERT(n_head == ne2);
    // The result keeps its own element type and strides, half or single precision.
    GGML_ASSERT(dst->type == GGML_TYPE_F32 || dst->type == GGML_TYPE_F16);

    const int32_t n = int32_t (ne1 * ne2 * src0->ne[3]);
    // Dividing the row count by the rows per matrix leaves the number of matrices, ne2 * ne3.
    const int32_t ne2_ne3 = n / int32_t (ne1);
    // Largest power of two not above n_head: 12 heads give 8. n_head has to be at least 1 for the
    // logarithm to be usable.
    const int g = 1 << int (std::floor (std::log2 (double (n_head))));
    // Base of the slopes for the first g matrices. With max_bias 8 and g = 8 it is 1/2, giving
    // 1/2, 1/4 and so on down to 1/256.
    const float m0 = exp2f (-max_bias / float (g));
    // Base for the matrices beyond g, raised to odd powers. With the same numbers it is 2^(-0.5),
    // giving about 0.707 for k = 8 and 0.354 for k = 9, values that interleave with the first
    // series.
    const float m1 = exp2f (-(max_bias / 2.0f) / float (g));

    for (int64_t i = 0; i < ne0; ++i)
        for (int64_t j = 0; j < ne1; ++j)
            for (int32_t k = 0; k < ne2_ne3; ++k)
            {
                const float slope = k < g ? powf (m0, float (k + 1)) : powf (m1, float (2 * (k - g) + 1));
                const int64_t i2 = k % ne2, i3 = k / ne2;
                const char* src = rowOf (src0, j, i2, i3);
                const float x = half ? HalfRow::load (src, i) : FloatRow::load (src, i);
                char* out = rowOf (dst, j, i2, i3);
                // The output type is tested apart from the input type, so a half-precision source
                // can be written to a single-precision result.
                if (dst->type == GGML_TYPE_F16)
                    HalfRow::store (out, i, float (i) * slope + x);
                else
                    FloatRow::store (out, i, float (i) * slope + x);
            }
}

void ggml_compute_forward_clamp (const ggml_compute_params* params, const ggml_tensor* src0, ggml_tensor* dst)
{
    if (src0->type != GGML_TYPE_F32)
        GGML_ASSERT(false);
    if (params->type != GGML_TASK_COMPUTE)
        return;
    const size_t nb0 = dst->nb[0], nb00 = src0->nb[0];
    GGML_ASSERT(nb0 == sizeof(float));
    GGML_ASSERT(nb00 == sizeof(float));

    const float min = floatParam (dst, 0), max = floatParam (dst, 1);
    const int64_t ne00 = src0->ne[0], ne01 = src0->ne[1], ne02 = src0->ne[2];
    const int64_t n = ne01 * ne02 * src0->ne[3];
    // Rows are dealt out in turn: with three threads, thread 1 takes rows 1, 4, 7 and so on.
    for (int64_t j = params->ith; j < n; j += params->nth)
    {
        // With ne01 = 3 and ne02 = 2, row 10 gives i1 = 1, i2 = 1 and i3 = 1.
        const int64_t i1 = j % ne01, i2 = (j / ne01) % ne02, i3 = j / (ne01 * ne02);
        const auto* x = reinterpret_cast<const float*> (rowOf (src0, i1, i2, i3));
        auto* y = reinterpret_cast<float*> (rowOf (dst, i1, i2, i3));
        for (int64_t i = 0; i < ne00; ++i)
        {
            // The upper bound is applied first, so min wins if it exceeds max. A NaN input fails
            // the comparison and becomes max, then passes through the lower bound like any other
            // value.
            const float t = x[i] < max ? x[i] : max;
            y[i] = t > min ? t : min;
        }
    }
}
