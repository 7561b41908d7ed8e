/*
 * Checks the number formats under the tensor code: half floats, the 4, 5 and 8-bit block types,
 * and the dot products and matrix product built on them. Half conversions are compared with the
 * compiler's own _Float16, block types with an error bound or a reference worked out in double,
 * and the row dot products bit for bit with a scalar model of their summation order. Data flows
 * from randomRow through quantize into blocks, which are then decoded or multiplied. The random
 * generators have fixed seeds, so a failure repeats. The fixtures derive from ContextTest because
 * the lookup tables are filled when a context is made.
 */
#include "GgmlTestSupport.h"

#include "tensor/ggml-impl.h"
#include "tensor/ggml-quants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace ggml_test;

namespace
{
// Independent reference for the library's conversion: the cast does the rounding, and memcpy takes
// the bits without converting the value again.
ggml_fp16_t compilerHalf (float f)
{
    const _Float16 h = static_cast<_Float16> (f);
    ggml_fp16_t bits;
    std::memcpy (&bits, &h, sizeof (bits));
    return bits;
}

// Widening is exact, since a float can represent each half value, so this direction needs no
// tolerance.
float compilerFloat (ggml_fp16_t bits)
{
    _Float16 h;
    std::memcpy (&h, &bits, sizeof (bits));
    return static_cast<float> (h);
}

// Exponent bits all set with a non-zero fraction. With a zero fraction the same exponent means
// infinity, which takes part in the exact comparison.
bool isHalfNaN (ggml_fp16_t h)
{
    return (h & 0x7C00) == 0x7C00 && (h & 0x03FF) != 0;
}

// The tables exist once a context has been made in the process.
class GgmlHalfTest : public ContextTest
{
};
} // namespace

TEST_F (GgmlHalfTest, EveryHalfPatternReadsExactlyAndConvertsBack)
{
    // The counter is wider than 16 bits because a 16-bit one would wrap to 0 and never reach the
    // limit.
    for (uint32_t i = 0; i < (1u << 16); ++i)
    {
        const auto h = ggml_fp16_t (i);
        const float value = ggml_table_f32_f16[i];
        // Bits are compared, not values: NaN differs from itself, and -0 equals +0.
        ASSERT_EQ (bitsOf (value), bitsOf (ggml_compute_fp16_to_fp32 (h))) << std::hex << i;
        if (isHalfNaN (h))
        {
            ASSERT_TRUE (std::isnan (value));
            // Converting back keeps the sign of a NaN but not its payload: 0x7C01 returns as
            // 0x7E00 and 0xFC01 as 0xFE00. The round trip below would therefore fail for most NaN
            // patterns.
            ASSERT_EQ (ggml_compute_fp32_to_fp16 (value), (h & 0x8000) | 0x7E00) << std::hex << i;
            continue;
        }
        ASSERT_EQ (bitsOf (value), bitsOf (compilerFloat (h))) << std::hex << i;
        ASSERT_EQ (ggml_compute_fp32_to_fp16 (value), h) << std::hex << i;
    }
}

TEST_F (GgmlHalfTest, FloatToHalfRoundsLikeTheCompilerNearEveryBoundary)
{
    // Around the midpoint between each pair of neighbouring halves, and around each half itself.
    for (uint32_t i = 0; i < 0x7C00; ++i)
    {
        const float low = ggml_table_f32_f16[i];
        const float high = ggml_table_f32_f16[i + 1];
        // The midpoint needs one significant bit more than a half has, so a float holds it exactly
        // and the tie itself is tested. For the last i, high is infinity and so is the midpoint;
        // the tie at 65520 is covered in KnownConversionsAndTableEntries.
        const float midpoint = float ((double (low) + double (high)) / 2.0);
        for (float centre : { low, midpoint })
            for (float x : { std::nextafter (centre, -1.0f), centre, std::nextafter (centre, 1e9f) })
            {
                ASSERT_EQ (ggml_compute_fp32_to_fp16 (x), compilerHalf (x)) << x;
                ASSERT_EQ (ggml_compute_fp32_to_fp16 (-x), compilerHalf (-x)) << -x;
            }
    }

    std::mt19937 random (7);
    for (int i = 0; i < 10'000'000; ++i)
    {
        // Raw bit patterns spread over the exponents, with overflowing, vanishing and NaN inputs
        // among them; evenly spread values would rarely be tiny.
        const float x = floatOf (random());
        // Shifting by 16 brings the float's sign from bit 31 to bit 15, where a half keeps it.
        if (std::isnan (x))
            ASSERT_EQ (ggml_compute_fp32_to_fp16 (x), (bitsOf (x) >> 16 & 0x8000) | 0x7E00);
        else
            ASSERT_EQ (ggml_compute_fp32_to_fp16 (x), compilerHalf (x)) << x;
    }
}

TEST_F (GgmlHalfTest, KnownConversionsAndTableEntries)
{
    // 65520 lies midway between 65504, the largest finite half, and 65536. The tie goes to the
    // even neighbour, which is infinity.
    EXPECT_EQ (ggml_compute_fp32_to_fp16 (65520.0f), 0x7C00);
    EXPECT_EQ (ggml_compute_fp32_to_fp16 (-1e30f), 0xFC00);
    EXPECT_EQ (ggml_compute_fp32_to_fp16 (65504.0f), 0x7BFF);
    EXPECT_EQ (ggml_compute_fp32_to_fp16 (std::ldexp (1.0f, -24)), 0x0001);
    // Half of the smallest half, 2^-24, is again a tie, and the even neighbour is zero.
    EXPECT_EQ (ggml_compute_fp32_to_fp16 (std::ldexp (1.0f, -25)), 0x0000);
    EXPECT_EQ (ggml_compute_fp32_to_fp16 (std::nanf ("")), 0x7E00);
    EXPECT_EQ (ggml_compute_fp32_to_fp16 (-std::nanf ("")), 0xFE00);
    EXPECT_EQ (ggml_table_f32_f16[0x0001], 5.9604645e-08f);
    EXPECT_EQ (ggml_table_f32_f16[0x7C00], std::numeric_limits<float>::infinity());
    // Negative zero compares equal to zero, so the sign bit is asked for directly.
    EXPECT_TRUE (std::signbit (ggml_table_f32_f16[0x8000]));

    // These tables are indexed by the bits of the input half and hold the bits of the result:
    // 0x3C00 is 1.0, and exp gives 0x4170, that is 2.71875.
    EXPECT_EQ (ggml_table_gelu_f16[0x3C00], 0x3ABB);
    EXPECT_EQ (ggml_table_exp_f16[0x3C00], 0x4170);
    EXPECT_EQ (ggml_table_silu_f16[0x3C00], 0x39D9);
    EXPECT_EQ (ggml_table_gelu_quick_f16[0x0000], 0x0000);
    EXPECT_EQ (ggml_table_exp_f16[0x0000], 0x3C00);
}

TEST_F (GgmlHalfTest, RowConversionsTouchExactlyTheirCount)
{
    const float in[5] = { 1.0f, -2.5f, 65504.0f, 1e-8f, 3.0f };
    // The pattern marks slots that must stay untouched: with a count of 4 the fifth keeps 0xAAAA.
    ggml_fp16_t halves[5] = { 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA };
    ggml_fp32_to_fp16_row (in, halves, 4);
    EXPECT_EQ (halves[0], 0x3C00);
    EXPECT_EQ (halves[1], 0xC100);
    EXPECT_EQ (halves[2], 0x7BFF);
    // 1e-8 is below 2^-25, half the smallest half, and becomes zero.
    EXPECT_EQ (halves[3], 0x0000);
    EXPECT_EQ (halves[4], 0xAAAA);
    float out[5] = { 9.0f, 9.0f, 9.0f, 9.0f, 9.0f };
    ggml_fp16_to_fp32_row (halves, out, 3);
    EXPECT_EQ (out[1], -2.5f);
    EXPECT_EQ (out[3], 9.0f);
    // Counts of -1 and 0 must write nothing, so the results of the earlier calls have to survive.
    ggml_fp16_to_fp32_row (halves, out, -1);
    ggml_fp32_to_fp16_row (in, halves, 0);
    EXPECT_EQ (out[0], 1.0f);
    EXPECT_EQ (halves[4], 0xAAAA);
}

// ---- Block types ----

namespace
{
// One row of the type tables below. Q4_0 and Q5_0 are allowed a full step because the value with
// the largest magnitude takes the lowest code; a value as large with the opposite sign would need
// one code more than there is.
struct BlockType
{
    ggml_type type;
    double stepsOfError; // largest error in units of the block's scale d
    bool hasMinimum;
};

// Q8_1 is not listed: it serves as the second operand of dot products and has no conversion back
// to float.
const BlockType decodableTypes[] = {
    { GGML_TYPE_Q4_0, 1.0, false }, { GGML_TYPE_Q4_1, 0.5, true },  { GGML_TYPE_Q5_0, 1.0, false },
    { GGML_TYPE_Q5_1, 0.5, true },  { GGML_TYPE_Q8_0, 0.5, false },
};

std::vector<uint8_t> quantize (ggml_type type, const std::vector<float>& x)
{
    const auto traits = ggml_internal_get_type_traits (type);
    // A block covers 32 elements, so x must hold a multiple of 32. 64 floats give two blocks.
    std::vector<uint8_t> blocks (x.size() / 32 * traits.type_size);
    traits.from_float (x.data(), blocks.data(), int (x.size()));
    return blocks;
}

// The generator is passed by reference so that successive rows differ.
std::vector<float> randomRow (std::mt19937& random, int n, float scale)
{
    std::uniform_real_distribution<float> uniform (-scale, scale);
    std::vector<float> row (size_t (n), 0.0f);
    for (float& v : row)
        v = uniform (random);
    return row;
}

// Scale d (and minimum m) of block i, for the error bound.
double blockScale (ggml_type type, const std::vector<uint8_t>& blocks, int i)
{
    const size_t size = ggml_type_size (type);
    // Holds for the types in decodableTypes, whose blocks begin with a half. The scale of Q4_0 and
    // Q5_0 can be negative, hence the absolute value.
    ggml_fp16_t d;
    std::memcpy (&d, blocks.data() + size_t (i) * size, sizeof (d));
    return std::fabs (double (ggml_table_f32_f16[d]));
}
} // namespace

class GgmlBlockTest : public ContextTest
{
};

TEST_F (GgmlBlockTest, AllZeroBlocksDecodeToZero)
{
    const std::vector<float> zeros (32, 0.0f);
    const auto q40 = quantize (GGML_TYPE_Q4_0, zeros);
    block_q4_0 b40;
    std::memcpy (&b40, q40.data(), sizeof (b40));
    // The scale is the extreme value divided by -8, and 0 / -8 is negative zero. Each element gets
    // the middle code 8, two of which make the byte 0x88.
    EXPECT_EQ (b40.d, 0x8000);
    for (uint8_t byte : b40.qs)
        EXPECT_EQ (byte, 0x88);

    const auto q50 = quantize (GGML_TYPE_Q5_0, zeros);
    block_q5_0 b50;
    std::memcpy (&b50, q50.data(), sizeof (b50));
    EXPECT_EQ (b50.d, 0x8000);
    // Q5 keeps the low four bits of a code in qs and the fifth in qh. Code 16 is 0 in the one and
    // 1 in the other.
    for (uint8_t byte : b50.qh)
        EXPECT_EQ (byte, 0xFF) << "code 16 has its fifth bit set";
    for (uint8_t byte : b50.qs)
        EXPECT_EQ (byte, 0x00);

    const auto q80 = quantize (GGML_TYPE_Q8_0, zeros);
    block_q8_0 b80;
    std::memcpy (&b80, q80.data(), sizeof (b80));
    EXPECT_EQ (b80.d, 0x0000);
    for (int8_t code : b80.qs)
        EXPECT_EQ (code, 0);

    for (const BlockType& t : decodableTypes)
    {
        // Starting from 1.0 makes an element that was never written show up.
        std::vector<float> decoded (32, 1.0f);
        ggml_internal_get_type_traits (t.type).to_float (quantize (t.type, zeros).data(), decoded.data(), 32);
        for (float v : decoded)
            EXPECT_EQ (v, 0.0f) << ggml_type_name (t.type);
    }
}

TEST_F (GgmlBlockTest, SignedExtremeGetsCodeZero)
{
    std::vector<float> x (32, 0.0f);
    x[5] = 2.0f;
    const auto q = quantize (GGML_TYPE_Q4_0, x);
    block_q4_0 b;
    std::memcpy (&b, q.data(), sizeof (b));
    // The scale is 2.0 / -8 = -0.25, so 2.0 gets code 2.0 / -0.25 + 8 = 0 and decodes as (0 - 8) *
    // -0.25 = 2.0. A zero gets code 8 and stays exact.
    EXPECT_EQ (ggml_table_f32_f16[b.d], -0.25f);
    EXPECT_EQ (b.qs[5] & 0x0F, 0);
    std::vector<float> decoded (32);
    dequantize_row_q4_0 (&b, decoded.data(), 32);
    EXPECT_EQ (decoded[5], 2.0f);
    EXPECT_EQ (decoded[6], 0.0f);
}

TEST_F (GgmlBlockTest, OnlyWholeBlocksAreQuantized)
{
    std::mt19937 random (3);
    const std::vector<float> x = randomRow (random, 64, 1.0f);
    for (const BlockType& t : decodableTypes)
    {
        SCOPED_TRACE (ggml_type_name (t.type));
        const auto traits = ggml_internal_get_type_traits (t.type);
        std::vector<uint8_t> blocks (2 * traits.type_size, 0xA5);
        // 31 elements hold no whole block, so the buffer must keep its fill. 33 elements hold one,
        // so the second block must keep it.
        traits.from_float (x.data(), blocks.data(), 31);
        EXPECT_EQ (std::count (blocks.begin(), blocks.end(), 0xA5), long (blocks.size()));
        traits.from_float (x.data(), blocks.data(), 33);
        EXPECT_EQ (std::count (blocks.begin() + long (traits.type_size), blocks.end(), 0xA5), long (traits.type_size));
        // A quantized byte may happen to equal the fill value, so a few matches are allowed.
        EXPECT_LT (std::count (blocks.begin(), blocks.begin() + long (traits.type_size), 0xA5), 4);

        std::vector<float> decoded (64, 7.0f);
        // 63 elements decode as one block. The inputs lie within -1 and 1, so a 7.0 can only be
        // the initial value.
        traits.to_float (blocks.data(), decoded.data(), 63);
        EXPECT_NE (decoded[31], 7.0f);
        EXPECT_EQ (decoded[32], 7.0f);
    }
}

TEST_F (GgmlBlockTest, RoundTripErrorStaysWithinTheScaleStep)
{
    std::mt19937 random (11);
    for (const BlockType& t : decodableTypes)
    {
        SCOPED_TRACE (ggml_type_name (t.type));
        // The offsets give rows around zero, rows of one sign far from it, and rows that are
        // mostly negative.
        for (float offset : { 0.0f, 3.0f, -0.7f })
        {
            std::vector<float> x = randomRow (random, 32 * 64, 1.0f);
            for (float& v : x)
                v += offset;
            const auto blocks = quantize (t.type, x);
            std::vector<float> decoded (x.size());
            ggml_internal_get_type_traits (t.type).to_float (blocks.data(), decoded.data(), int (x.size()));
            for (size_t j = 0; j < x.size(); ++j)
            {
                const int block = int (j / 32);
                const double d = blockScale (t.type, blocks, block);
                // The codes come from the unrounded scale: allow the half rounding of d and m on top.
                const double bound = t.stepsOfError * d + 32.0 * d / 2048.0 + (std::fabs (offset) + 1.0) / 2048.0;
                ASSERT_LE (std::fabs (double (decoded[j]) - double (x[j])), bound) << "element " << j;
            }
        }
    }
}

TEST_F (GgmlBlockTest, QuantizedDotProductsMatchTheDecodedRows)
{
    struct Pair
    {
        ggml_type x;
        ggml_type y;
    };
    const Pair pairs[] = { { GGML_TYPE_Q4_0, GGML_TYPE_Q8_0 },
                           { GGML_TYPE_Q4_1, GGML_TYPE_Q8_1 },
                           { GGML_TYPE_Q5_0, GGML_TYPE_Q8_0 },
                           { GGML_TYPE_Q5_1, GGML_TYPE_Q8_1 },
                           { GGML_TYPE_Q8_0, GGML_TYPE_Q8_0 } };
    std::mt19937 random (5);
    for (const Pair& pair : pairs)
    {
        SCOPED_TRACE (ggml_type_name (pair.x));
        ASSERT_EQ (ggml_internal_get_type_traits (pair.x).vec_dot_type, pair.y);
        // The lengths give an even number of blocks, which the paired Q4_0 kernel requires.
        for (int n : { 64, 256, 1024 })
        {
            const auto xq = quantize (pair.x, randomRow (random, n, 2.0f));
            const auto yq = quantize (pair.y, randomRow (random, n, 1.5f));
            std::vector<float> xd (static_cast<size_t> (n));
            ggml_internal_get_type_traits (pair.x).to_float (xq.data(), xd.data(), n);

            // The companion's values are its codes times its scale, in double.
            double reference = 0.0, magnitude = 0.0;
            for (int j = 0; j < n; ++j)
            {
                // Decoded by hand because Q8_1 has no to_float. Q8_0 has a 2-byte half and then
                // its codes; Q8_1 has a 4-byte float scale and its codes from byte 8.
                const uint8_t* block = yq.data() + size_t (j / 32) * ggml_type_size (pair.y);
                double d;
                int8_t code;
                if (pair.y == GGML_TYPE_Q8_0)
                {
                    ggml_fp16_t h;
                    std::memcpy (&h, block, 2);
                    d = ggml_table_f32_f16[h];
                    std::memcpy (&code, block + 2 + j % 32, 1);
                }
                else
                {
                    float f;
                    std::memcpy (&f, block, 4);
                    d = f;
                    std::memcpy (&code, block + 8 + j % 32, 1);
                }
                reference += double (xd[size_t (j)]) * double (code) * d;
                magnitude += std::fabs (double (xd[size_t (j)]) * double (code) * d);
            }
            float result = 0.0f;
            ggml_internal_get_type_traits (pair.x).vec_dot (n, &result, xq.data(), yq.data());
            // The tolerance follows the sum of absolute products: terms that cancel can leave a
            // small result with the rounding error of large ones.
            EXPECT_NEAR (result, reference, 2e-6 * magnitude + 1e-6) << "n " << n;
        }
    }
}

TEST_F (GgmlBlockTest, PairedQ4DotNeedsAnEvenNumberOfBlocksAndAtLeastTwo)
{
    std::vector<uint8_t> x (4 * sizeof (block_q4_0)), y (4 * sizeof (block_q8_0));
    float s;
    // 96 elements are 3 blocks and 32 are 1, both odd. Zero blocks are even, so n = 0 is what
    // reaches the second condition. 128 elements are 4 blocks and pass.
    EXPECT_EQ (failedCondition ([&] { ggml_vec_dot_q4_0_q8_0 (96, &s, x.data(), y.data()); }), "nb % 2 == 0");
    EXPECT_EQ (failedCondition ([&] { ggml_vec_dot_q4_0_q8_0 (32, &s, x.data(), y.data()); }), "nb % 2 == 0");
    EXPECT_EQ (failedCondition ([&] { ggml_vec_dot_q4_0_q8_0 (0, &s, x.data(), y.data()); }), "nb >= 2");
    EXPECT_EQ (failedCondition ([&] { ggml_vec_dot_q4_0_q8_0 (128, &s, x.data(), y.data()); }), "");
}

// ---- Row dot products ----

namespace
{
// The stated order: eight four-lane sums over 32-element steps, reduced pairwise, then the tail.
template <typename X, typename Y>
double scalarModelMain (int n, X x, Y y)
{
    // Float addition depends on its order, so the model has to keep the same partial sums as the
    // kernel. x and y are callables taking an index, which lets one model serve floats and halves.
    // For n below 32 the result is 0.
    float acc[8][4] = {};
    const int np = n & ~31;
    for (int i = 0; i < np; i += 32)
        for (int a = 0; a < 8; ++a)
            for (int l = 0; l < 4; ++l)
                acc[a][l] = acc[a][l] + x (i + 4 * a + l) * y (i + 4 * a + l);
    for (int i = 0; i < 4; ++i)
        for (int l = 0; l < 4; ++l)
            acc[i][l] = acc[i][l] + acc[i + 4][l];
    for (int i = 0; i < 2; ++i)
        for (int l = 0; l < 4; ++l)
            acc[i][l] = acc[i][l] + acc[i + 2][l];
    for (int l = 0; l < 4; ++l)
        acc[0][l] = acc[0][l] + acc[1][l];
    return (acc[0][0] + acc[0][1]) + (acc[0][2] + acc[0][3]);
}
} // namespace

TEST_F (GgmlBlockTest, RowDotProductsFollowTheStatedOrderBitForBit)
{
    std::mt19937 random (13);
    for (int n : { 0, 1, 31, 32, 33, 1000 })
    {
        // One element more than n keeps the vectors non-empty for n = 0 and puts a value behind
        // the end that would change the sum if it were read.
        const std::vector<float> x = randomRow (random, n + 1, 3.0f);
        const std::vector<float> y = randomRow (random, n + 1, 3.0f);
        const auto xf = [&] (int i) { return x[size_t (i)]; };
        const auto yf = [&] (int i) { return y[size_t (i)]; };
        float expected = float (scalarModelMain (n, xf, yf));
        // The float kernel adds its tail in single precision, one product at a time.
        for (int i = n & ~31; i < n; ++i)
            expected = expected + x[size_t (i)] * y[size_t (i)];
        float result = -1.0f;
        ggml_vec_dot_f32 (n, &result, x.data(), y.data());
        EXPECT_EQ (bitsOf (result), bitsOf (expected)) << "f32 n " << n;

        std::vector<ggml_fp16_t> xh (x.size()), yh (y.size());
        ggml_fp32_to_fp16_row (x.data(), xh.data(), int (x.size()));
        ggml_fp32_to_fp16_row (y.data(), yh.data(), int (y.size()));
        const auto xhf = [&] (int i) { return ggml_table_f32_f16[xh[size_t (i)]]; };
        const auto yhf = [&] (int i) { return ggml_table_f32_f16[yh[size_t (i)]]; };
        // The half kernel adds its tail in double and rounds once at the end. Each product is
        // still formed in float first.
        double wide = scalarModelMain (n, xhf, yhf);
        for (int i = n & ~31; i < n; ++i)
            wide += double (xhf (i) * yhf (i));
        ggml_vec_dot_f16 (n, &result, xh.data(), yh.data());
        EXPECT_EQ (bitsOf (result), bitsOf (float (wide))) << "f16 n " << n;
    }
}

TEST_F (GgmlBlockTest, HalfMatrixProductSplitsTheLargerSideAmongThreads)
{
    std::mt19937 random (17);
    for (auto [m, n] : { std::pair<int64_t, int64_t> { 5, 40 }, { 37, 9 }, { 16, 16 } })
    {
        const int64_t k = 21;
        std::vector<ggml_fp16_t> a (size_t (m * k)), b (size_t (n * k));
        const auto af = randomRow (random, int (a.size()), 1.0f);
        const auto bf = randomRow (random, int (b.size()), 1.0f);
        ggml_fp32_to_fp16_row (af.data(), a.data(), int (a.size()));
        ggml_fp32_to_fp16_row (bf.data(), b.data(), int (b.size()));
        // Filled with NaN, which equals nothing, so an element that no thread computes fails the
        // comparison.
        std::vector<float> c (size_t (m * n), std::nanf (""));
        const int nth = 3;
        // The shares are run one after another on this thread. 40, 37 and 16 are not divisible by
        // 3, so the uneven split is covered too.
        for (int ith = 0; ith < nth; ++ith)
            gemm_f16_out_f32 (m, n, k, a.data(), b.data(), c.data(), ith, nth);
        for (int64_t i = 0; i < m; ++i)
            for (int64_t j = 0; j < n; ++j)
            {
                float expected;
                ggml_vec_dot_f16 (int (k), &expected, a.data() + i * k, b.data() + j * k);
                ASSERT_EQ (c[size_t (i * n + j)], expected) << i << "," << j;
            }
    }
}
