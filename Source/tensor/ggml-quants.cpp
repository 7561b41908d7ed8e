/*
 * Converts floats to half precision and to blocks of 32 scaled integer codes and back, and
 * computes dot products on those forms. The quantizers pick one scale per block, plus a minimum
 * for q4_1 and q5_1, then pack the codes; unpackCodes undoes the packing for dequantizers and dot
 * products alike. A mixed dot product takes four- or five-bit blocks on the left and, on the
 * right, blocks of the q8 format its name ends with. The half matrix product makes one
 * ggml_vec_dot_f16 call per output cell. The functions keep no state of their own, and the
 * quantized routines ignore elements past the last whole block.
 */
#include "tensor/ggml-quants.h"

#include "tensor/ggml-impl.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

namespace
{
// Toward zero; what no 32-bit integer holds (infinities, NaN) gives INT32_MIN, the processor's value.
int32_t truncToInt (float v)
{
    // The range test is negated so that NaN, which fails both comparisons, also lands here;
    // casting such values to int32_t would be undefined.
    if (! (v >= -2147483648.0f && v < 2147483648.0f))
        return INT32_MIN;
    return int32_t (v);
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t roundToInt (float v)
{
    return truncToInt (std::round (v));
}

// A block whose scale is zero gets the factor 0, so its finite elements all take the code of the
// zero offset instead of NaN from a division by zero.
float inverseScale (float d)
{
    return d != 0.0f ? 1.0f / d : 0.0f;
}

// The first element of largest magnitude, with its sign.
float signedExtreme (const float* x)
{
    float amax = 0.0f;
    float max = 0.0f;
    for (int j = 0; j < 32; ++j)
    {
        const float v = x[j];
        // The strict comparison keeps the earlier of two equal magnitudes, which decides the sign
        // of the scale, and passes over NaN.
        if (amax < std::fabs (v))
        {
            amax = std::fabs (v);
            max = v;
        }
    }
    return max;
}

// NaN fails both comparisons and so never becomes a bound. A block of nothing but NaN leaves min
// at FLT_MAX and max at -FLT_MAX.
void range (const float* x, float& min, float& max)
{
    min = FLT_MAX;
    max = -FLT_MAX;
    for (int j = 0; j < 32; ++j)
    {
        if (x[j] < min)
            min = x[j];
        if (x[j] > max)
            max = x[j];
    }
}

// Assembles the bytes lowest first whatever the host's byte order, so bit j is always the fifth
// bit of code j. writeHighBits must keep the same order.
uint32_t readHighBits (const uint8_t* qh)
{
    return uint32_t (qh[0]) | uint32_t (qh[1]) << 8 | uint32_t (qh[2]) << 16 | uint32_t (qh[3]) << 24;
}

void writeHighBits (uint8_t* qh, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        qh[i] = uint8_t (value >> (8 * i));
}

typedef float v4f __attribute__ ((vector_size (16)));

v4f load4 (const float* p)
{
    v4f v;
    // Copying instead of dereferencing a vector pointer lets rows start at any float address.
    std::memcpy (&v, p, sizeof (v));
    return v;
}

v4f load4 (const ggml_fp16_t* p)
{
    return v4f { GGML_FP16_TO_FP32 (p[0]), GGML_FP16_TO_FP32 (p[1]), GGML_FP16_TO_FP32 (p[2]),
                 GGML_FP16_TO_FP32 (p[3]) };
}

// The 32-element steps of both row dot products: eight four-lane accumulators, reduced pairwise.
template <typename T>
float dotMainPart (int np, const T* x, const T* y)
{
    // np must be a multiple of 32; at zero the loop is skipped and the sum is 0. Float addition is
    // not associative, so changing the number of accumulators or the order of the reduction below
    // can change the last bits of the result.
    v4f acc[8] = {};
    for (int i = 0; i < np; i += 32)
        for (int a = 0; a < 8; ++a)
            acc[a] = acc[a] + load4 (x + i + 4 * a) * load4 (y + i + 4 * a);
    for (int i = 0; i < 4; ++i)
        acc[i] = acc[i] + acc[i + 4];
    for (int i = 0; i < 2; ++i)
        acc[i] = acc[i] + acc[i + 2];
    acc[0] = acc[0] + acc[1];
    return (acc[0][0] + acc[0][1]) + (acc[0][2] + acc[0][3]);
}
} // namespace

// ---- Half precision ----

ggml_fp16_t ggml_compute_fp32_to_fp16 (float f)
{
    // The float addition further down does the rounding: adding a power of two chosen from the
    // input's exponent pushes the surplus mantissa bits off the end, to nearest even. For 1.0f,
    // base is 4, the added value is 32768, and the sum 32772 has the bits 0x47000400; exponent
    // part 0x3800 plus mantissa part 0x400 gives 0x3C00.
    const float scaleToInf = std::bit_cast<float> (0x77800000u);
    const float scaleToZero = std::bit_cast<float> (0x08800000u);
    // The factors are 2^112 and 2^-110, a net 4. Scaling up first makes magnitudes from 65536 on
    // overflow to infinity, which the second factor leaves infinite; one multiplication by 4 would
    // lose that.
    float base = (std::fabs (f) * scaleToInf) * scaleToZero;

    const uint32_t w = std::bit_cast<uint32_t> (f);
    // Doubling shifts the sign out, leaving the exponent in the top byte.
    const uint32_t shl1 = w + w;
    const uint32_t sign = w & 0x80000000u;
    // The floor corresponds to 2^-14, the smallest normal half. Smaller inputs all share it, so
    // they are rounded in fixed steps of 2^-24, as half subnormals require.
    uint32_t bias = shl1 & 0xFF000000u;
    if (bias < 0x71000000u)
        bias = 0x71000000u;

    base = std::bit_cast<float> ((bias >> 1) + 0x07800000u) + base;
    const uint32_t bits = std::bit_cast<uint32_t> (base);
    // The parts are added, not or-ed, because the mantissa field keeps two bits more than a half
    // mantissa, and those must carry into the exponent.
    const uint32_t nonsign = ((bits >> 13) & 0x00007C00u) + (bits & 0x00000FFFu);
    return ggml_fp16_t ((sign >> 16) | (shl1 > 0xFF000000u ? 0x7E00u : nonsign));
}

float ggml_compute_fp16_to_fp32 (ggml_fp16_t h)
{
    const uint32_t w = uint32_t (h) << 16;
    const uint32_t sign = w & 0x80000000u;
    // With the sign shifted out, a value below 0x08000000 has a zero exponent field, meaning zero
    // or a subnormal.
    const uint32_t two_w = w + w;
    float v;
    // A subnormal's mantissa is placed in the low bits of 0.5f and the 0.5 subtracted again, so
    // 0x0001 gives 2^-24. Otherwise the exponent is raised and scaled back by 2^-112: 0x3C00
    // becomes 2^112, then 1. The raised exponent turns half infinities and NaN into float ones.
    if (two_w < 0x08000000u)
        v = std::bit_cast<float> ((two_w >> 17) | 0x3F000000u) - 0.5f;
    else
        v = std::bit_cast<float> ((two_w >> 4) + 0x70000000u) * std::bit_cast<float> (0x07800000u);
    return std::bit_cast<float> (sign | std::bit_cast<uint32_t> (v));
}

void ggml_fp16_to_fp32_row (const ggml_fp16_t* x, float* y, int n)
{
    for (int i = 0; i < n; ++i)
        y[i] = GGML_FP16_TO_FP32 (x[i]);
}

void ggml_fp32_to_fp16_row (const float* x, ggml_fp16_t* y, int n)
{
    for (int i = 0; i < n; ++i)
        y[i] = ggml_compute_fp32_to_fp16 (x[i]);
}

// ---- Quantization ----

void quantize_row_q4_0_reference (const float* x, block_q4_0* y, int k)
{
    for (int i = 0; i < k / QK4_0; ++i, x += QK4_0)
    {
        // Dividing by -8 sends the extreme element to code 0, the only end that reaches a full 8
        // steps. With extreme -4, d is 0.5: -4 gets code 0, 1 gets code 10, and 4 would get 16, is
        // capped at 15 and decodes to 3.5.
        const float d = signedExtreme (x) / -8.0f;
        // Codes are computed with the full-precision scale, while decoding uses the stored half,
        // so the two differ slightly.
        const float id = inverseScale (d);
        y[i].d = ggml_compute_fp32_to_fp16 (d);
        for (int j = 0; j < QK4_0 / 2; ++j)
        {
            // The 8.5 is the offset 8 plus one half, which makes truncation round to nearest. A
            // NaN becomes INT32_MIN, whose low nibble is 0.
            const int32_t code0 = std::min (15, truncToInt (x[j] * id + 8.5f));
            const int32_t code1 = std::min (15, truncToInt (x[j + QK4_0 / 2] * id + 8.5f));
            y[i].qs[j] = uint8_t ((code0 & 0x0F) | (code1 & 0x0F) << 4);
        }
    }
}

void quantize_row_q4_1_reference (const float* x, block_q4_1* y, int k)
{
    for (int i = 0; i < k / QK4_1; ++i, x += QK4_1)
    {
        float min, max;
        range (x, min, max);
        // Fifteen steps span the range, so min gets code 0 and max code 15. With min -1 and max 2,
        // d is 0.2 and the value 0 gets code 5. A constant block has d 0 and all codes 0, and
        // decodes to its minimum.
        const float d = (max - min) / 15.0f;
        const float id = inverseScale (d);
        y[i].d = ggml_compute_fp32_to_fp16 (d);
        y[i].m = ggml_compute_fp32_to_fp16 (min);
        for (int j = 0; j < QK4_1 / 2; ++j)
        {
            const int32_t code0 = std::min (15, truncToInt ((x[j] - min) * id + 0.5f));
            const int32_t code1 = std::min (15, truncToInt ((x[j + QK4_1 / 2] - min) * id + 0.5f));
            y[i].qs[j] = uint8_t ((code0 & 0x0F) | (code1 & 0x0F) << 4);
        }
    }
}

void quantize_row_q5_0_reference (const float* x, block_q5_0* y, int k)
{
    for (int i = 0; i < k / QK5_0; ++i, x += QK5_0)
    {
        // Same scheme as q4_0 with 16 steps on the extreme's side, giving codes 0 to 31.
        const float d = signedExtreme (x) / -16.0f;
        const float id = inverseScale (d);
        y[i].d = ggml_compute_fp32_to_fp16 (d);
        uint32_t qh = 0;
        for (int j = 0; j < QK5_0 / 2; ++j)
        {
            const int32_t code0 = std::min (31, truncToInt (x[j] * id + 16.5f));
            const int32_t code1 = std::min (31, truncToInt (x[j + QK5_0 / 2] * id + 16.5f));
            y[i].qs[j] = uint8_t ((code0 & 0x0F) | (code1 & 0x0F) << 4);
            // The fifth bit goes to qh, at bit j for the first half of the block and j + 16 for
            // the second. Code 21 is stored as nibble 5 with its qh bit set.
            qh |= uint32_t ((code0 & 0x10) >> 4) << j;
            qh |= uint32_t ((code1 & 0x10) >> 4) << (j + QK5_0 / 2);
        }
        writeHighBits (y[i].qh, qh);
    }
}

void quantize_row_q5_1_reference (const float* x, block_q5_1* y, int k)
{
    for (int i = 0; i < k / QK5_1; ++i, x += QK5_1)
    {
        float min, max;
        range (x, min, max);
        const float d = (max - min) / 31.0f;
        const float id = inverseScale (d);
        y[i].d = ggml_compute_fp32_to_fp16 (d);
        y[i].m = ggml_compute_fp32_to_fp16 (min);
        uint32_t qh = 0;
        for (int j = 0; j < QK5_1 / 2; ++j)
        {
            // No cap here: the maximum comes to about 31.5, which truncates to 31.
            const int32_t code0 = truncToInt ((x[j] - min) * id + 0.5f);
            const int32_t code1 = truncToInt ((x[j + QK5_1 / 2] - min) * id + 0.5f);
            y[i].qs[j] = uint8_t ((code0 & 0x0F) | (code1 & 0x0F) << 4);
            qh |= uint32_t ((code0 & 0x10) >> 4) << j;
            qh |= uint32_t ((code1 & 0x10) >> 4) << (j + QK5_1 / 2);
        }
        writeHighBits (y[i].qh, qh);
    }
}

namespace
{
// The q8 codes of one block and their scale (before any rounding to half).
float quantizeQ8Block (const float* x, int8_t* qs, int& codeSum)
{
    float amax = 0.0f;
    for (int j = 0; j < 32; ++j)
        amax = std::max (amax, std::fabs (x[j]));
    // The largest magnitude maps to 127 or -127, so the codes are symmetric and need no offset.
    // With amax 2.54, d is 0.02 and -1 gets code -50.
    const float d = amax / 127.0f;
    const float id = inverseScale (d);
    codeSum = 0;
    for (int j = 0; j < 32; ++j)
    {
        qs[j] = int8_t (roundToInt (x[j] * id));
        codeSum += qs[j];
    }
    return d;
}
} // namespace

void quantize_row_q8_0_reference (const float* x, block_q8_0* y, int k)
{
    for (int i = 0; i < k / QK8_0; ++i, x += QK8_0)
    {
        int codeSum;
        y[i].d = ggml_compute_fp32_to_fp16 (quantizeQ8Block (x, y[i].qs, codeSum));
    }
}

void quantize_row_q8_1_reference (const float* x, block_q8_1* y, int k)
{
    for (int i = 0; i < k / QK8_1; ++i, x += QK8_1)
    {
        int codeSum;
        y[i].d = quantizeQ8Block (x, y[i].qs, codeSum);
        // The scaled code sum approximates the sum of the block's elements. The q4_1 and q5_1 dot
        // products multiply it by the other block's minimum, sparing them a second pass over the
        // codes.
        y[i].s = y[i].d * float (codeSum);
    }
}

// These wrappers give the quantizers one common signature with an untyped destination, which must
// hold k / 32 blocks of the matching type. The block structs are packed to one byte, so it needs
// no special alignment.
void quantize_row_q4_0 (const float* x, void* y, int k)
{
    quantize_row_q4_0_reference (x, static_cast<block_q4_0*> (y), k);
}

void quantize_row_q4_1 (const float* x, void* y, int k)
{
    quantize_row_q4_1_reference (x, static_cast<block_q4_1*> (y), k);
}

void quantize_row_q5_0 (const float* x, void* y, int k)
{
    quantize_row_q5_0_reference (x, static_cast<block_q5_0*> (y), k);
}

void quantize_row_q5_1 (const float* x, void* y, int k)
{
    quantize_row_q5_1_reference (x, static_cast<block_q5_1*> (y), k);
}

void quantize_row_q8_0 (const float* x, void* y, int k)
{
    quantize_row_q8_0_reference (x, static_cast<block_q8_0*> (y), k);
}

void quantize_row_q8_1 (const float* x, void* y, int k)
{
    quantize_row_q8_1_reference (x, static_cast<block_q8_1*> (y), k);
}

// ---- Dequantization ----

namespace
{
// The 32 codes of a block stored as split nibbles, with the fifth bits when given.
void unpackCodes (const uint8_t* qs, const uint8_t* qhBytes, int* codes)
{
    const uint32_t qh = qhBytes != nullptr ? readHighBits (qhBytes) : 0;
    for (int j = 0; j < 16; ++j)
    {
        // Low nibbles hold codes 0 to 15 and high nibbles codes 16 to 31, matching the quantizers;
        // neighbouring codes are not in the same byte.
        codes[j] = (qs[j] & 0x0F) | int ((qh >> j) & 1) << 4;
        codes[j + 16] = (qs[j] >> 4) | int ((qh >> (j + 16)) & 1) << 4;
    }
}
} // namespace

void dequantize_row_q4_0 (const block_q4_0* x, float* y, int k)
{
    for (int i = 0; i < k / QK4_0; ++i, y += QK4_0)
    {
        int codes[32];
        unpackCodes (x[i].qs, nullptr, codes);
        const float d = GGML_FP16_TO_FP32 (x[i].d);
        // Removing the offset 8 gives signed steps from -8 to 7.
        for (int j = 0; j < 32; ++j)
            y[j] = float (codes[j] - 8) * d;
    }
}

void dequantize_row_q4_1 (const block_q4_1* x, float* y, int k)
{
    for (int i = 0; i < k / QK4_1; ++i, y += QK4_1)
    {
        int codes[32];
        unpackCodes (x[i].qs, nullptr, codes);
        const float d = GGML_FP16_TO_FP32 (x[i].d);
        const float m = GGML_FP16_TO_FP32 (x[i].m);
        for (int j = 0; j < 32; ++j)
            y[j] = float (codes[j]) * d + m;
    }
}

void dequantize_row_q5_0 (const block_q5_0* x, float* y, int k)
{
    for (int i = 0; i < k / QK5_0; ++i, y += QK5_0)
    {
        int codes[32];
        unpackCodes (x[i].qs, x[i].qh, codes);
        const float d = GGML_FP16_TO_FP32 (x[i].d);
        for (int j = 0; j < 32; ++j)
            y[j] = float (codes[j] - 16) * d;
    }
}

void dequantize_row_q5_1 (const block_q5_1* x, float* y, int k)
{
    for (int i = 0; i < k / QK5_1; ++i, y += QK5_1)
    {
        int codes[32];
        unpackCodes (x[i].qs, x[i].qh, codes);
        const float d = GGML_FP16_TO_FP32 (x[i].d);
        const float m = GGML_FP16_TO_FP32 (x[i].m);
        for (int j = 0; j < 32; ++j)
            y[j] = float (codes[j]) * d + m;
    }
}

void dequantize_row_q8_0 (const block_q8_0* x, float* y, int k)
{
    for (int i = 0; i < k / QK8_0; ++i, y += QK8_0)
    {
        const float d = GGML_FP16_TO_FP32 (x[i].d);
        for (int j = 0; j < 32; ++j)
            y[j] = float (x[i].qs[j]) * d;
    }
}

// ---- Row dot products ----

void ggml_vec_dot_f32 (int n, float* s, const float* x, const float* y)
{
    // Rounds down to a multiple of 32: n = 70 gives 64 and leaves six elements for the tail loop.
    // A zero or negative n yields a sum of 0.
    const int np = n > 0 ? n & ~31 : 0;
    float sumf = dotMainPart (np, x, y);
    for (int i = np; i < n; ++i)
        sumf += x[i] * y[i];
    *s = sumf;
}

void ggml_vec_dot_f16 (int n, float* s, const ggml_fp16_t* x, const ggml_fp16_t* y)
{
    const int np = n > 0 ? n & ~31 : 0;
    // The tail is summed in double and rounded once at the end, though each product is still
    // formed in float.
    double sumf = dotMainPart (np, x, y);
    for (int i = np; i < n; ++i)
        sumf += double (GGML_FP16_TO_FP32 (x[i]) * GGML_FP16_TO_FP32 (y[i]));
    *s = float (sumf);
}

namespace
{
// The sum cannot overflow: 32 products of at most 31 * 128 stay below 127000.
int blockProduct (const int* cx, const int8_t* cy)
{
    int sumi = 0;
    for (int j = 0; j < 32; ++j)
        sumi += cx[j] * cy[j];
    return sumi;
}
} // namespace

void ggml_vec_dot_q4_0_q8_0 (int n, float* s, const void* vx, const void* vy)
{
    const int nb = n / QK8_0;
    // Blocks are taken in pairs, and the accumulators get their first values from the first pair,
    // so the count must be even and at least two, that is n of 64 or more.
    GGML_ASSERT(nb % 2 == 0);
    GGML_ASSERT(nb >= 2);

    const auto* x = static_cast<const block_q4_0*> (vx);
    const auto* y = static_cast<const block_q8_0*> (vy);

    // Four four-lane accumulators: low and high halves of the even block, then of the odd block. Each
    // lane holds the products of four adjacent codes.
    v4f acc[4];
    for (int i = 0; i < nb; i += 2)
    {
        for (int b = 0; b < 2; ++b)
        {
            const block_q4_0& bx = x[i + b];
            const block_q8_0& by = y[i + b];
            int codes[32];
            unpackCodes (bx.qs, nullptr, codes);
            const float scale = GGML_FP16_TO_FP32 (bx.d) * GGML_FP16_TO_FP32 (by.d);
            for (int half = 0; half < 2; ++half)
            {
                v4f partial;
                for (int lane = 0; lane < 4; ++lane)
                {
                    int sum = 0;
                    for (int j = 0; j < 4; ++j)
                    {
                        const int index = 16 * half + 4 * lane + j;
                        sum += (codes[index] - 8) * by.qs[index];
                    }
                    // Four products of at most 8 * 128 sum to at most 4096 in magnitude, which a
                    // float holds exactly.
                    partial[lane] = float (sum);
                }
                const v4f product = partial * scale;
                v4f& target = acc[2 * b + half];
                // acc starts uninitialized, so the first pair assigns all four accumulators and
                // later pairs add to them.
                target = i == 0 ? product : target + product;
            }
        }
    }
    const v4f total = (acc[0] + acc[1]) + (acc[2] + acc[3]);
    *s = (total[0] + total[1]) + (total[2] + total[3]);
}

void ggml_vec_dot_q4_1_q8_1 (int n, float* s, const void* vx, const void* vy)
{
    const auto* x = static_cast<const block_q4_1*> (vx);
    const auto* y = static_cast<const block_q8_1*> (vy);
    float sumf = 0.0f;
    for (int i = 0; i < n / QK8_1; ++i)
    {
        int codes[32];
        unpackCodes (x[i].qs, nullptr, codes);
        const int sumi = blockProduct (codes, y[i].qs);
        // Multiplying out (code * d + m) * (q * dy) over a block gives the integer sum times both
        // scales, plus m times the scaled code sum stored in s.
        sumf += float (sumi) * (GGML_FP16_TO_FP32 (x[i].d) * y[i].d) + GGML_FP16_TO_FP32 (x[i].m) * y[i].s;
    }
    *s = sumf;
}

void ggml_vec_dot_q5_0_q8_0 (int n, float* s, const void* vx, const void* vy)
{
    const auto* x = static_cast<const block_q5_0*> (vx);
    const auto* y = static_cast<const block_q8_0*> (vy);
    float sumf = 0.0f;
    for (int i = 0; i < n / QK8_0; ++i)
    {
        int codes[32];
        unpackCodes (x[i].qs, x[i].qh, codes);
        // The offset is removed before multiplying, so no correction term is needed and q8_0,
        // which stores no code sum, is enough.
        for (int& code : codes)
            code -= 16;
        const int sumi = blockProduct (codes, y[i].qs);
        sumf += float (sumi) * (GGML_FP16_TO_FP32 (x[i].d) * GGML_FP16_TO_FP32 (y[i].d));
    }
    *s = sumf;
}

void ggml_vec_dot_q5_1_q8_1 (int n, float* s, const void* vx, const void* vy)
{
    const auto* x = static_cast<const block_q5_1*> (vx);
    const auto* y = static_cast<const block_q8_1*> (vy);
    float sumf = 0.0f;
    for (int i = 0; i < n / QK8_1; ++i)
    {
        int codes[32];
        unpackCodes (x[i].qs, x[i].qh, codes);
        const int sumi = blockProduct (codes, y[i].qs);
        sumf += float (sumi) * (GGML_FP16_TO_FP32 (x[i].d) * y[i].d) + GGML_FP16_TO_FP32 (x[i].m) * y[i].s;
    }
    *s = sumf;
}

void ggml_vec_dot_q8_0_q8_0 (int n, float* s, const void* vx, const void* vy)
{
    const auto* x = static_cast<const block_q8_0*> (vx);
    const auto* y = static_cast<const block_q8_0*> (vy);
    float sumf = 0.0f;
    for (int i = 0; i < n / QK8_0; ++i)
    {
        // Widened to int because blockProduct takes its left codes in that form.
        int codes[32];
        for (int j = 0; j < 32; ++j)
            codes[j] = x[i].qs[j];
        const int sumi = blockProduct (codes, y[i].qs);
        sumf += float (sumi) * (GGML_FP16_TO_FP32 (x[i].d) * GGML_FP16_TO_FP32 (y[i].d));
    }
    *s = sumf;
}

// ---- Half matrix product ----

void gemm_f16_out_f32 (int64_t m, int64_t n, int64_t k, const ggml_fp16_t* A, const ggml_fp16_t* B, float* C, int ith,
                       int nth)
{
    int64_t m0 = 0, m1 = m, n0 = 0, n1 = n;
    // The longer side of C is divided, so more threads get work when the other side is short.
    const bool splitColumns = m <= n;
    const int64_t np = splitColumns ? n : m;
    // Shares are rounded up: 10 columns over 4 threads give 3, 3, 3 and 1. With 5 columns the last
    // thread starts at 6 and ends at 5, so its loops do not run. Shares of different ith never
    // overlap, so threads write separate cells of C without locking.
    const int64_t dp = (np + nth - 1) / nth;
    const int64_t p0 = dp * ith;
    const int64_t p1 = std::min (p0 + dp, np);
    if (splitColumns)
    {
        n0 = p0;
        n1 = p1;
    }
    else
    {
        m0 = p0;
        m1 = p1;
    }

    // Working in 16 by 16 tiles reuses the same few rows of A and B while they are likely still
    // cached. Each cell is computed whole by one call, so the tile size does not affect the
    // results.
    const int64_t tile = 16;
    for (int64_t jj = n0; jj < n1; jj += tile)
        for (int64_t ii = m0; ii < m1; ii += tile)
            for (int64_t i = ii; i < std::min (ii + tile, m1); ++i)
                for (int64_t j = jj; j < std::min (jj + tile, n1); ++j)
                    ggml_vec_dot_f16 (int (k), C + i * n + j, A + i * k, B + j * k);
}
