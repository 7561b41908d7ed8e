/*
 * Checks the knob taper shapes against fractions written out by hand, then the conversion to a pot
 * fraction, which keeps its result between 0.005 and 0.995 even for NaN.
 */
#include "dsp/circuit/KnobTapers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Norvex;

TEST (KnobTapers, ShapesInSinglePrecision)
{
    struct Case
    {
        int type;
        float v;
        float expected;
    };
    // Types 3 and 4 join the curves of 1 and 2 at half travel: type 3 at 0.25 takes type 1 at 0.5
    // and halves it, about 0.077. Type 9 passes the value through, as type 0 does.
    const Case cases[] = {
        { 0, 0.3f, 0.3f },
        { 1, 0.5f, 0.5f / 3.25f },
        { 1, 1.0f, 1.0f },
        { 2, 0.5f, 2.75f / 3.25f },
        { 3, 0.25f, 0.5f * (0.5f / 3.25f) },
        { 3, 0.75f, 0.5f * (1.0f + 2.75f / 3.25f) },
        { 4, 0.25f, 0.5f * (2.75f / 3.25f) },
        { 4, 0.75f, 0.5f * (1.0f + 0.5f / 3.25f) },
        { 5, 0.5f, 0.1f },
        { 5, 1.0f, 1.0f },
        { 6, 0.25f, 0.45f },
        { 6, 1.0f, 1.0f },
        { 9, 0.4f, 0.4f },
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ (applyKnobTaper (c.type, c.v), c.expected) << c.type << " " << c.v;
    EXPECT_EQ (applyKnobTaper (6, 1.0f), 1.0f); // 0.9 + 0.20000005 * 0.5 is exactly 1 in floats
    EXPECT_EQ (knobToPotFraction (6, 1.0f), static_cast<double> (0.995f));
    EXPECT_EQ (knobToPotFraction (0, -3.0f), static_cast<double> (0.005f));
    EXPECT_EQ (knobToPotFraction (0, std::nanf ("")), static_cast<double> (0.005f));
}
