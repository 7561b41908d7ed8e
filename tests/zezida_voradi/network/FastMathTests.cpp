/*
 * Pins fastExp and fastLog in three ways: single table entries, points and limits where results
 * must match exactly, and sweeps against the standard library within a tolerance.
 */
#include "zezida_voradi/network/FastMath.h"

#include <cmath>
#include <gtest/gtest.h>

namespace Norvex
{
namespace
{
float floatOf (uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

TEST (FastMath, TablesHoldTheirCheckValues)
{
    EXPECT_EQ (fastExpTable.scale[7], 1477.3197021484375f);
    EXPECT_EQ (fastExpTable.inverseScale[0], 0.0006769015453755856f);
    EXPECT_EQ (fastExpTable.exponentBias[3], 130048u);
    EXPECT_EQ (fastExpTable.mantissa[0], 0u);
    uint32_t sqrt2Bits;
    const float sqrt2 = std::sqrt (2.0f);
    std::memcpy (&sqrt2Bits, &sqrt2, sizeof (sqrt2Bits));
    // Entry 512 carries the fraction bits of 2^(512/1024), the square root of 2; the mask drops
    // the sign and exponent.
    EXPECT_EQ (fastExpTable.mantissa[512], sqrt2Bits & 0x7FFFFFu);

    struct Entry
    {
        int index;
        double value, slope;
    };
    for (const Entry& e : { Entry { 0, 0.0, 1.19180200e-7 }, Entry { 1, 0.000488162070, 1.19122049e-7 },
                            Entry { 1024, 0.405465096, 7.94599302e-8 }, Entry { 2046, 0.692658782, 5.96264798e-8 },
                            Entry { 2047, 0.692902982, 5.96192038e-8 } })
    {
        const FastLogEntry& entry = fastLogTable.entries[e.index];
        // Entry 0 has the value 0, so a purely relative tolerance would be zero there; the 1e-12
        // gives it some room.
        EXPECT_NEAR (entry.value, e.value, std::fabs (e.value) * 1e-8 + 1e-12) << e.index;
        EXPECT_NEAR (entry.slope, e.slope, e.slope * 1e-8) << e.index;
    }
    EXPECT_EQ (fastLogTable.ln2PerExponentUnitScalar, floatOf (0x33B17218u));
}

TEST (FastMath, ExactPointsAndLimits)
{
    const float ln2 = 0.6931471824645996f;
    EXPECT_EQ (fastExp (0.0f), 1.0f);
    EXPECT_EQ (fastExp (ln2), 2.0f);
    EXPECT_EQ (fastLog (1.0f), 0.0f);
    EXPECT_EQ (fastLog (2.0f), ln2);
    EXPECT_EQ (fastLog (1.0f + fastExp (0.0f)) + 0.0f + -0.6931472f, 0.0f);
    EXPECT_EQ (fastLog (1.5f), fastLogTable.entries[1024].value);

    EXPECT_EQ (fastExp (100.0f), fastExp (88.0f));
    EXPECT_TRUE (std::isfinite (fastExp (88.0f)));
    EXPECT_NEAR (fastExp (88.0f), 1.65e38f, 0.01e38f);
    EXPECT_EQ (fastExp (-100.0f), fastExp (-88.0f));
    EXPECT_LT (fastExp (-88.0f), 1e-38f);

    // Just below 2: entry 2047 with its tangent slope.
    const float belowTwo = floatOf (0x3FFFFFFFu);
    // 0x3FFFFFFF has the exponent of 1, which adds 0. The upper 11 of its 23 fraction bits give
    // index 2047 and the lower 12 give the remainder 4095, the factor on the slope.
    const FastLogEntry& last = fastLogTable.entries[2047];
    EXPECT_EQ (fastLog (belowTwo), (0.0f + last.value) + 4095.0f * last.slope);
}

TEST (FastMath, CloseToTheLibraryFunctions)
{
    for (float t = -20.0f; t <= 20.0f; t += 0.37f)
        EXPECT_NEAR (fastExp (t) / std::exp (t), 1.0f, 2e-6f) << t;
    // The tolerance is relative where the logarithm exceeds 1 in magnitude and absolute near v =
    // 1, where the logarithm passes through zero.
    for (float v = 1e-6f; v < 1e6f; v *= 1.7f)
        EXPECT_NEAR (fastLog (v), std::log (v), 1e-6f * std::max (1.0f, std::fabs (std::log (v)))) << v;
}
} // namespace
} // namespace Norvex
