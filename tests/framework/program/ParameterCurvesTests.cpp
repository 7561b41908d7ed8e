/*
 * Tests the curve functions that bend a position in 0..1 into a fraction of a range and back,
 * first against hand-worked tables and then by sweeps that play the two directions against each
 * other. The taper function is held to the same results as the unmapping one. The remaining tests
 * cover neighbouring helpers: the table of tempo divisions, with its lookup by position and its
 * durations, and the two functions that check and read numbers in text.
 */
#include "framework/program/ParameterCurves.h"
#include "framework/program/ParameterTaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Norvex;

namespace
{
// One row for either direction: `position` is the position when mapping and the fraction when
// unmapping. `expected` is a double so that quotients such as 0.25 / 3.25 are not rounded to float
// before the comparison.
struct CurveCase
{
    int curve;
    float position;
    float shape;
    float point;
    double expected;
};

// Expected values worked out by hand from the curve definitions.
const CurveCase mapCases[] = {
    { 0, 0.3f, 9.0f, 0.0f, 0.3 },          { 42, 0.3f, 9.0f, 0.0f, 0.3 },  { -1, 0.7f, 2.0f, 0.2f, 0.7 },
    { 1, 0.5f, 9.0f, 0.0f, 0.1 }, // 0.5 / (9 - 8 * 0.5)
    { 1, 0.0f, 9.0f, 0.0f, 0.0 },          { 1, 1.0f, 9.0f, 0.0f, 1.0 },   { 1, 0.25f, 4.0f, 0.0f, 0.25 / 3.25 },
    { 2, 0.5f, 9.0f, 0.0f, 0.9 },                                          // 4.5 / (8 * 0.5 + 1)
    { 2, 0.25f, 4.0f, 0.0f, 1.0 / 1.75 },  { 3, 0.25f, 9.0f, 0.0f, 0.05 }, // 0.5 * f1 (0.5)
    { 3, 0.75f, 9.0f, 0.0f, 0.95 },                                        // 0.5 + 0.5 * f2 (0.5)
    { 3, 0.5f, 9.0f, 0.0f, 0.5 },          { 4, 0.25f, 9.0f, 0.0f, 0.45 }, // 0.5 * f2 (0.5)
    { 4, 0.75f, 9.0f, 0.0f, 0.55 },                                        // 0.5 + 0.5 * f1 (0.5)
    { 5, 0.25f, 2.0f, 0.8f, 0.4 },                                         // d = 0.5: 0.25 / 0.5 * 0.8
    { 5, 0.75f, 2.0f, 0.8f, 0.9 },                                         // 0.8 + 0.25 * (-0.2) / (-0.5)
    { 5, 0.1f, 0.2f, 0.6f, 0.3 },                                          // d = 0.2: 0.1 / 0.2 * 0.6
    { 5, 0.6f, 0.2f, 0.6f, 0.8 },                                          // 0.6 + 0.4 * (-0.4) / (-0.8)
    { 5, 0.3f, 2.0f, 1.0f, 0.3 },                                          // point 1: unchanged
    { 5, 0.3f, 2.0f, 0.0f, 0.3 },                                          // point 0: unchanged
    { 5, 0.3f, 0.0f, 0.4f, 0.3 },                                          // d 0: unchanged
    { 6, 0.2f, 2.0f, 0.8f, 0.125 },                                        // through (0.8, 0.5): 0.2 * 0.5 / 0.8
    { 6, 0.9f, 2.0f, 0.8f, 0.75 },                                         // ((0.5 - 1) 0.9 + 0.8 - 0.5) / (0.8 - 1)
    { 6, 0.3f, 0.5f, 1.0f, 0.3 },          { 7, 0.0f, 4.0f, 0.0f, 0.125 }, { 7, 0.3f, 4.0f, 0.0f, 0.375 },
    { 7, 0.99f, 4.0f, 0.0f, 0.875 },       { 7, 1.0f, 4.0f, 0.0f, 0.875 }, // k = n is pulled back into the last step
    { 7, 1.0f, 21.0f, 0.0f, 20.5 / 21.0 }, { 7, 0.5f, 2.6f, 0.0f, 0.5 },   // n = 3: k = 1, (1.5) / 3
};

const CurveCase unmapCases[] = {
    { 0, 0.3f, 9.0f, 0.0f, 0.3 },   { 1, 0.1f, 9.0f, 0.0f, 0.5 },   { 2, 0.9f, 9.0f, 0.0f, 0.5 },
    { 3, 0.05f, 9.0f, 0.0f, 0.25 }, { 3, 0.95f, 9.0f, 0.0f, 0.75 }, { 4, 0.45f, 9.0f, 0.0f, 0.25 },
    { 4, 0.55f, 9.0f, 0.0f, 0.75 }, { 5, 0.4f, 2.0f, 0.8f, 0.25 },  { 5, 0.9f, 2.0f, 0.8f, 0.75 },
    { 5, 0.3f, 2.0f, 1.0f, 0.3 },   { 6, 0.125f, 2.0f, 0.8f, 0.2 }, { 6, 0.75f, 2.0f, 0.8f, 0.9 },
    { 7, 0.3f, 4.0f, 0.0f, 0.3 },   { 99, 0.3f, 4.0f, 0.0f, 0.3 },
};
}

TEST (ParameterCurves, MapsEveryKindToItsClosedForm)
{
    for (const auto& c : mapCases)
        EXPECT_NEAR (mapParameterCurve (c.curve, c.position, c.shape, c.point), c.expected, 1.0e-6)
            << "curve " << c.curve << " position " << c.position << " shape " << c.shape << " point " << c.point;
}

TEST (ParameterCurves, UnmapsEveryKindToItsClosedForm)
{
    for (const auto& c : unmapCases)
    {
        EXPECT_NEAR (unmapParameterCurve (c.curve, c.position, c.shape, c.point), c.expected, 1.0e-6)
            << "curve " << c.curve << " fraction " << c.position;
        // Exact equality instead of a tolerance: both functions have to return the same float for
        // each row, kinds 0, 7 and 99 included.
        EXPECT_EQ (applyParameterTaper (c.curve, c.position, c.shape, c.point),
                   unmapParameterCurve (c.curve, c.position, c.shape, c.point));
    }
}

// Kind 7 is left out because stepping loses the position: with four steps, 0.0 and 0.2 both map to
// 0.125.
TEST (ParameterCurves, UnmapInvertsMapForKindsOneToSix)
{
    struct Shape
    {
        float shape;
        float point;
    };
    // Shapes lie on both sides of 1 and points on both sides of 0.5. The first pair has point 0,
    // where kind 5 leaves the position unchanged, so that path is swept too.
    const Shape shapes[] = { { 9.0f, 0.0f }, { 0.25f, 0.3f }, { 3.0f, 0.7f }, { 0.7f, 0.4f }, { 1.5f, 0.2f } };

    for (int curve = 1; curve <= 6; ++curve)
        for (const auto& s : shapes)
            for (int i = 0; i <= 100; ++i)
            {
                const float t = (float) i / 100.0f;
                const float fraction = mapParameterCurve (curve, t, s.shape, s.point);
                EXPECT_NEAR (unmapParameterCurve (curve, fraction, s.shape, s.point), t, 2.0e-6)
                    << "curve " << curve << " shape " << s.shape << " point " << s.point << " t " << t;
                // The opposite order, taper first and map second, also has to return to t.
                EXPECT_NEAR (
                    mapParameterCurve (curve, applyParameterTaper (curve, t, s.shape, s.point), s.shape, s.point), t,
                    2.0e-6)
                    << "curve " << curve << " shape " << s.shape << " point " << s.point << " t " << t;
            }
}

TEST (ParameterCurves, CurvesAreMonotonic)
{
    for (int curve = 0; curve <= 7; ++curve)
    {
        // Starts below the curves' lowest value so that the first step passes. Equal neighbours
        // are allowed because kind 7 stays level within a step: shape 5 yields just 0.1, 0.3, 0.5,
        // 0.7 and 0.9.
        float previous = -1.0f;
        for (int i = 0; i <= 200; ++i)
        {
            const float value = mapParameterCurve (curve, (float) i / 200.0f, 5.0f, 0.3f);
            EXPECT_GE (value, previous) << "curve " << curve << " step " << i;
            previous = value;
        }
    }
}

// Kind 0 passes values beyond 0..1 through in both directions, so a caller that needs a bounded
// result has to limit it itself.
TEST (ParameterCurves, NothingIsClamped)
{
    EXPECT_FLOAT_EQ (mapParameterCurve (0, 1.5f, 0.0f, 0.0f), 1.5f);
    EXPECT_FLOAT_EQ (mapParameterCurve (0, -0.5f, 0.0f, 0.0f), -0.5f);
    EXPECT_FLOAT_EQ (unmapParameterCurve (0, 2.0f, 0.0f, 0.0f), 2.0f);
}

// For kind 7 the shape is the number of steps, rounded to the nearest integer. 0.3 rounds to 0
// just like 0.0, and with no steps to divide by, the position is returned as it is.
TEST (ParameterCurves, SteppedCurveWithoutStepsKeepsThePosition)
{
    EXPECT_FLOAT_EQ (mapParameterCurve (7, 0.4f, 0.0f, 0.0f), 0.4f);
    EXPECT_FLOAT_EQ (mapParameterCurve (7, 0.4f, 0.3f, 0.0f), 0.4f);
    // A negative step count only has to give a finite result; no particular value is promised.
    EXPECT_TRUE (std::isfinite (mapParameterCurve (7, 1.0f, -2.0f, 0.0f)));
}

TEST (TempoDivisions, TableLengthsNamesAndDurations)
{
    struct Row
    {
        int index;
        float length;
        const char* name;
    };
    // Lengths are in whole notes. T takes 2/3 and D takes 3/2 of the plain length: "1/32 T" is
    // 1/32 * 2/3 = 1/48, and "2 D" is 2 * 3/2 = 3.
    const Row rows[] = {
        { 0, 1.0f / 48.0f, "1/32 T" },
        { 1, 1.0f / 32.0f, "1/32" },
        { 2, 3.0f / 64.0f, "1/32 D" },
        { 9, 1.0f / 6.0f, "1/4 T" },
        { 10, 0.25f, "1/4" },
        { 12, 1.0f / 3.0f, "1/2 T" },
        { 16, 1.0f, "1" },
        { 18, 4.0f / 3.0f, "2 T" },
        { 20, 3.0f, "2 D" },
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ (TempoDivisions::getLength (r.index), r.length);
        EXPECT_STREQ (TempoDivisions::getName (r.index), r.name);
    }
    EXPECT_EQ (TempoDivisions::getLength (0), 0.020833334f);
    EXPECT_EQ (TempoDivisions::getLength (12), 0.33333334f);

    EXPECT_EQ (TempoDivisions::getIndexForPosition (0.0f), 0);
    // The 21 divisions share 0..1 evenly: 0.5 * 21 = 10.5 selects 10. Position 1.0 would give 21,
    // one past the end, and is held at 20.
    EXPECT_EQ (TempoDivisions::getIndexForPosition (0.5f), 10);
    EXPECT_EQ (TempoDivisions::getIndexForPosition (1.0f), 20);
    // At 120 beats per minute a whole note lasts 2000 ms, so length 3 gives 6000 and length 0.25
    // gives 500.
    EXPECT_DOUBLE_EQ (TempoDivisions::getDurationMs (20, 120.0f), 6000.0);
    EXPECT_DOUBLE_EQ (TempoDivisions::getDurationMs (10, 120.0f), 500.0);
}

// Positions from automation or damaged programs can be anything a float holds: each still selects
// a division without an undefined conversion.
TEST (TempoDivisions, PositionsOutsideTheRangeSelectTheNearestEndAndNaNTheFirst)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // The two rows around 1/21 sit on either side of the first boundary: scaled by 21 they give
    // 0.99, still division 0, and 1.01, already division 1.
    const struct
    {
        float position;
        int index;
    } rows[] = {
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { -infinity, 0 },
        { -1.0e30f, 0 },
        { -0.5f, 0 },
        { 0.99f / 21.0f, 0 },
        { 1.01f / 21.0f, 1 },
        { 0.99f, 20 },
        { 1.5f, 20 },
        { 1.0e30f, 20 },
        { infinity, 20 },
    };
    for (const auto& r : rows)
        EXPECT_EQ (TempoDivisions::getIndexForPosition (r.position), r.index) << r.position;
}

// "Whole" refers to the entire text, not to integers: "-2.5" and "1e3" pass. Leading blanks are
// allowed but trailing ones are not, so input that may end in blanks has to be trimmed first.
TEST (ParameterTextNumbers, NumericTextAcceptsWholeNumbersOnly)
{
    struct Row
    {
        const char* text;
        bool numeric;
    };
    const Row rows[] = {
        { "1", true },      { "-2.5", true }, { "  3.25", true }, { "+4", true },   { "1e3", true },
        { ".5", true },     { "", false },    { "   ", false },   { "abc", false }, { "1.5 ", false },
        { "1.5dB", false }, { "1,5", false }, { "1.2.3", false },
    };
    for (const auto& r : rows)
        EXPECT_EQ (isNumericText (r.text), r.numeric) << "'" << r.text << "'";
    EXPECT_FALSE (isNumericText (nullptr));
}

// Reading stops at the first character that does not fit, so "7 dB" gives 7. Text without a number
// gives 0, the same as a typed "0"; telling them apart takes isNumericText.
TEST (ParameterTextNumbers, TextToFloatReadsLikeAStream)
{
    EXPECT_FLOAT_EQ (textToFloat ("  -9"), -9.0f);
    EXPECT_FLOAT_EQ (textToFloat ("10.01"), 10.01f);
    EXPECT_FLOAT_EQ (textToFloat ("2.5e1"), 25.0f);
    EXPECT_FLOAT_EQ (textToFloat ("7 dB"), 7.0f);
    EXPECT_FLOAT_EQ (textToFloat ("x"), 0.0f);
    EXPECT_FLOAT_EQ (textToFloat (nullptr), 0.0f);
    // Overflow ends at the largest finite float, not at infinity.
    EXPECT_EQ (textToFloat ("1e60"), std::numeric_limits<float>::max());
}
