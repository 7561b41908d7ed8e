/*
 * Tests the strided vector helpers and the accuracy and consistency of ggml_vtanhf. The arithmetic
 * test uses small numbers whose results reveal operand order and stride handling. The tanh tests
 * go through tanhOf and compare with double precision, with negated inputs, and with the portable
 * variant for each instruction set that can be activated. Bit patterns are compared where the sign
 * of zero or the last bit matters.
 */
#include "GgmlTestSupport.h"

#include "framework/dsp/InstructionSet.h"
#include "tensor/ggml-vector.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace ggml_test;

namespace
{
std::vector<float> tanhOf (const std::vector<float>& x)
{
    std::vector<float> y (x.size());
    const int n = int (x.size());
    // The element count is passed by address, so it needs a variable of its own.
    ggml_vtanhf (y.data(), x.data(), &n);
    return y;
}

// Distance in units of the float's last place at the exact value.
double ulpError (float result, double exact)
{
    // A float has 23 fraction bits, so one unit is 2 to the power of its exponent minus 23. For an
    // exact value of 0.6 the exponent is -1 and the unit is 2 to the power -24.
    const double ulp = std::ldexp (1.0, std::ilogb (float (exact)) - 23);
    return std::fabs (double (result) - exact) / ulp;
}
} // namespace

TEST (GgmlVector, ElementWiseOperationsTakeTheirOperandsInOrderWithAnyStride)
{
    const float a[6] = { 1, 2, 3, 4, 5, 6 };
    const float b[6] = { 10, 20, 30, 40, 50, 60 };
    float c[6] = {};

    ggml_vsub (b, 1, a, 1, c, 1, 3);
    EXPECT_EQ (c[0], -9.0f) << "the subtrahend comes first";
    ggml_vdiv (b, 1, a, 1, c, 1, 2);
    EXPECT_EQ (c[1], 0.1f) << "the divisor comes first";
    ggml_vadd (a, 2, b, 0, c, 1, 3);
    EXPECT_EQ (c[0], 11.0f);
    EXPECT_EQ (c[2], 15.0f) << "stride 0 repeats the element";
    // Starts at the last element of a and walks backwards while writing every second slot of c: 6
    // * 10, 5 * 20, 4 * 30.
    ggml_vmul (a + 5, -1, b, 1, c, 2, 3);
    EXPECT_EQ (c[0], 60.0f);
    EXPECT_EQ (c[2], 100.0f);
    EXPECT_EQ (c[4], 120.0f);
    const float factor = 0.5f;
    ggml_vsmul (a, 1, &factor, c, 1, 6);
    EXPECT_EQ (c[5], 3.0f);

    float s = -1.0f;
    ggml_sve (a, 1, &s, 6);
    EXPECT_EQ (s, 21.0f);
    ggml_sve (a, 2, &s, 3);
    EXPECT_EQ (s, 9.0f);
    // An empty sum must write 0 over the previous 9 rather than leave s alone. The empty maximum
    // further down gives minus infinity, the value that any other number replaces.
    ggml_sve (a, 1, &s, 0);
    EXPECT_EQ (s, 0.0f);
    ggml_maxv (b, -1, &s, 1);
    EXPECT_EQ (s, 10.0f);
    ggml_maxv (a, 1, &s, 6);
    EXPECT_EQ (s, 6.0f);
    ggml_maxv (a, 1, &s, 0);
    EXPECT_EQ (s, -INFINITY);
}

TEST (GgmlVector, TanhIsWithinTwoUnitsInTheLastPlace)
{
    // Every 61st float from 0 to beyond 10, both signs.
    std::vector<float> x;
    // Nonnegative floats sort in the same order as their bit patterns, so counting up the pattern
    // covers every magnitude evenly per exponent. The step of 61 leaves about 17.9 million
    // samples.
    for (uint32_t w = 0; w < bitsOf (10.5f); w += 61)
        x.push_back (floatOf (w));
    const std::vector<float> y = tanhOf (x);
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double e = ulpError (y[i], std::tanh (double (x[i])));
        if (e > worst)
            worst = e;
        ASSERT_LE (e, 2.0) << "tanh(" << x[i] << ") = " << y[i];
    }
    RecordProperty ("worst_ulp", std::to_string (worst));
}

TEST (GgmlVector, TanhIsOddSaturatesAndPassesNaN)
{
    std::mt19937 random (23);
    std::vector<float> x;
    // Clearing the top bit makes each value nonnegative, while the random exponent bits still
    // allow infinity, NaN and subnormal numbers. The fixed seed repeats the same inputs on every
    // run.
    for (int i = 0; i < 100000; ++i)
        x.push_back (floatOf (random() & 0x7FFFFFFFu));
    std::vector<float> negated (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        negated[i] = -x[i];
    const std::vector<float> y = tanhOf (x);
    const std::vector<float> yNegated = tanhOf (negated);
    for (size_t i = 0; i < x.size(); ++i)
    {
        // NaN equals nothing, itself included, so it has to be handled before the comparisons
        // below.
        if (std::isnan (x[i]))
        {
            ASSERT_TRUE (std::isnan (y[i]));
            ASSERT_TRUE (std::isnan (yNegated[i]));
            continue;
        }
        ASSERT_EQ (bitsOf (yNegated[i]), bitsOf (-y[i])) << x[i];
        if (x[i] >= 10.0f)
        {
            ASSERT_EQ (y[i], 1.0f) << x[i];
        }
    }

    const std::vector<float> special =
        tanhOf ({ INFINITY, -INFINITY, 10.0f, -10.0f, 0.0f, -0.0f, std::nanf (""), 1e-40f });
    EXPECT_EQ (special[0], 1.0f);
    EXPECT_EQ (special[1], -1.0f);
    EXPECT_EQ (special[2], 1.0f);
    EXPECT_EQ (special[3], -1.0f);
    EXPECT_EQ (bitsOf (special[4]), 0u);
    EXPECT_EQ (bitsOf (special[5]), 0x80000000u);
    EXPECT_TRUE (std::isnan (special[6]));
    // 1e-40 is subnormal. tanh (x) is x at that size, so flushing it to zero would fail here.
    EXPECT_EQ (special[7], 1e-40f);
}

TEST (GgmlVector, EveryInstructionSetGivesTheSameTanh)
{
    std::mt19937 random (29);
    std::normal_distribution<float> normal (0.0f, 4.0f);
    std::vector<float> x (1000);
    for (float& v : x)
        v = normal (random);

    std::vector<float> reference;
    {
        // The inner block ends the forced portable variant before the loop selects the others.
        Norvex::ScopedSimdVariant portable (Norvex::SimdVariant::Portable);
        reference = tanhOf (x);
    }
    for (Norvex::SimdVariant variant : Norvex::allSimdVariants)
    {
        Norvex::ScopedSimdVariant scope (variant);
        // A variant that did not become active is skipped, as its results would come from some
        // other code path.
        if (! scope.isActive())
            continue;
        SCOPED_TRACE (Norvex::SimdDispatch::getName (variant));
        // Every tail length, in place as the kernels call it.
        for (int n = 0; n <= 40; ++n)
        {
            // The copy holds n inputs and one marker after them. Input and output are the same
            // memory, so a vector loop that rounds the count up would overwrite the marker.
            std::vector<float> y (x.begin(), x.begin() + n);
            y.push_back (12345.0f);
            ggml_vtanhf (y.data(), y.data(), &n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (bitsOf (y[size_t (i)]), bitsOf (reference[size_t (i)])) << "n " << n << " i " << i;
            ASSERT_EQ (y[size_t (n)], 12345.0f) << "nothing beyond the count";
        }
        ASSERT_EQ (tanhOf (x), reference);
    }
}
