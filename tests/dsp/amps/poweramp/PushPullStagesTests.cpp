/*
 * Checks push-pull power stages against recorded numbers for five tube types. Each stage turns two
 * grid voltages into plate values through curves A and B, takes A minus B and high-passes the
 * result, so the tests first pin the curves and then the filter on top of them. The cases table
 * feeds the curve and rest tests, which build a fresh stage per row; the remaining tests pick one
 * tube each. A stage carries its previous difference and previous output from call to call, so the
 * order of process, storeRestState and reset matters.
 */
#include "dsp/amps/poweramp/PushPullStages.h"
#include "dsp/circuit/TriodeStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace Norvex;

namespace
{
// One row of expected values per tube. The two Curve members describe the two halves, which differ
// slightly, so the rest difference is not zero.
struct StageCase
{
    const char* name;
    // A factory instead of an object, so each test gets a stage with untouched filter memory.
    std::unique_ptr<BasePushPullCoupledStages> (*make)();
    double restGrid;  // grid volts at which the stage rests
    // For the EL34 at -45 V the curves give 389.121 and 379.224, hence about 9.897.
    double restValue; // A - B there
    struct Curve
    {
        double firstKnot, lastKnot, scale, upperBound;
        CurveLine below, above;
        // Curve values at tellingGrids, in the same order and rounded to three decimals, which is
        // why they are compared within 0.0005.
        double telling[6];
        // Knots sit a tenth of a volt apart with both ends counted: EL34 curve A spans -185 to
        // 249, or 434 V, giving 4341.
        int knots;
    } a, b;
};

template <typename T>
std::unique_ptr<BasePushPullCoupledStages> makeStage()
{
    return std::make_unique<T>();
}

// Shared by all rows; a change here means new telling values for each curve.
constexpr double tellingGrids[6] = { -60.0, -45.0, -30.0, -15.0, 0.0, 50.0 };

const StageCase cases[] = {
    { "EL34",
      makeStage<DefaultPowerStageEL34>,
      -45.0,
      9.89697807500579,
      { -185,
        249,
        10.000000000001,
        248.99999999998388,
        { -5.684342e-13, 404.9999999998775 },
        { -0.00906882650014092, 5.874011826184976 },
        { 404.239, 389.121, 240.884, 32.729, 12.797, 7.974 },
        4341 },
      { -202,
        213,
        10.000000000001,
        212.99999999998496,
        { -5.684342e-13, 404.9999999998775 },
        { -0.01215390938329522, 6.571033373802867 },
        { 403.265, 379.224, 217.750, 33.275, 13.790, 8.397 },
        4151 } },
    { "6L6",
      makeStage<DefaultPowerStage6L6>,
      -45.0,
      13.2735953052525,
      { -228,
        249,
        10.000000000001,
        248.99999999998144,
        { -5.684342e-13, 404.9999999998775 },
        { -0.00874969714990176, 5.901178867970083 },
        { 399.040, 354.913, 211.025, 38.271, 12.608, 7.848 },
        4771 },
      { -248,
        213,
        10.000000000001,
        212.99999999998235,
        { -5.684342e-13, 404.9999999998775 },
        { -0.01201401015986716, 6.688067879166891 },
        { 394.823, 341.639, 204.659, 45.658, 14.501, 8.527 },
        4611 } },
    { "KT88",
      makeStage<DefaultPowerStageKT88>,
      -57.0,
      18.1302241530233,
      { -325,
        249,
        9.999999999998,
        248.9999999999955,
        { -5.684342e-13, 404.9999999996169 },
        { -0.00548563682259338, 3.966404468700601 },
        { 362.876, 241.436, 46.115, 13.021, 7.258, 5.030 },
        5741 },
      { -356,
        213,
        9.999999999998,
        213.0000000000046,
        { -5.684342e-13, 404.9999999999079 },
        { -0.00743048927103682, 4.423587193220125 },
        { 347.312, 218.134, 43.922, 13.633, 7.857, 5.336 },
        5691 } },
    { "KT77",
      makeStage<DefaultPowerStageKT77>,
      -37.0,
      11.2009623288449,
      { -174,
        249,
        10.000000000001,
        248.9999999999845,
        { -5.684342e-13, 404.9999999998775 },
        { -0.0080118298185954, 5.056780696172897 },
        { 404.785, 399.668, 322.862, 61.855, 13.428, 7.436 },
        4231 },
      { -190,
        213,
        10.000000000001,
        212.99999999998565,
        { -5.684342e-13, 404.9999999998775 },
        { -0.01095210281799437, 5.690151147086095 },
        { 404.475, 395.696, 305.544, 63.418, 14.686, 7.832 },
        4031 } },
    { "EL84",
      makeStage<DefaultPowerStageEL84>,
      -45.0,
      0.0141905894814727,
      { -106,
        249,
        10.000000000001,
        248.99999999998838,
        { -5.684342e-13, 404.99999999995026 },
        { -0.00966647447796342, 5.631488637906479 },
        { 405.000, 404.994, 403.773, 296.487, 23.984, 9.288 },
        3551 },
      { -116,
        213,
        10.000000000001,
        212.99999999998985,
        { -5.684342e-13, 404.99999999995026 },
        { -0.01268641153040556, 6.2304567172729 },
        { 405.000, 404.980, 402.460, 278.817, 25.754, 9.445 },
        3291 } },
};

// Compares one curve with its row. A failing ASSERT leaves only this helper, so the calling test
// still goes on to the next curve.
void checkCurve (const SplineCurve& curve, const StageCase::Curve& expected)
{
    // Comes first because front() and back() below need a table that is not empty.
    ASSERT_EQ (curve.knotCount(), expected.knots);
    EXPECT_EQ (curve.knots.front(), expected.firstKnot);
    EXPECT_NEAR (curve.knots.back(), expected.lastKnot, 1e-9);
    EXPECT_EQ (curve.scale, expected.scale);
    EXPECT_EQ (curve.lowerLimit, expected.firstKnot);
    EXPECT_EQ (curve.upperLimit, expected.upperBound);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR (curve (tellingGrids[i]), expected.telling[i], 0.0005) << "at " << tellingGrids[i];

    // Outside lines at and beyond the table.
    EXPECT_EQ (curve (expected.firstKnot), expected.below (expected.firstKnot));
    // Compared exactly: outside the table the curve must return the line itself, and both limits
    // already belong to the lines.
    EXPECT_EQ (curve (-1000.0), expected.below (-1000.0));
    EXPECT_EQ (curve (300.0), expected.above (300.0));
    EXPECT_EQ (curve (expected.upperBound), expected.above (expected.upperBound));
    // The table meets the lines at both ends and falls from cut-off to saturation.
    EXPECT_NEAR (curve (expected.firstKnot + 1e-7), 405.0, 1e-6);
    // A step of 1e-7 V inside the limit reads the table instead of the line, so a jump at the
    // joint would show.
    EXPECT_NEAR (curve (expected.upperBound - 1e-7), expected.above (expected.upperBound), 1e-6);
    double previous = curve (expected.firstKnot);
    // 0.037 V is no multiple of the knot spacing, so most samples fall between knots, where a
    // spline could overshoot.
    for (double v = expected.firstKnot; v < expected.upperBound; v += 0.037)
    {
        const double value = curve (v);
        // The plate value may never rise with the grid voltage; 1e-9 leaves room for rounding.
        ASSERT_LE (value, previous + 1e-9) << v;
        previous = value;
    }
}
} // namespace

TEST (PushPullStages, CurvesFollowTheTubeTables)
{
    for (const auto& c : cases)
    {
        // Adds the tube name to failures reported from inside checkCurve.
        SCOPED_TRACE (c.name);
        auto stage = c.make();
        checkCurve (stage->getCurves().a, c.a);
        checkCurve (stage->getCurves().b, c.b);
        EXPECT_NEAR (stage->getRestDifference(), c.restValue, 1e-12);
    }
}

// The filter memory starts at the rest difference with a previous output of zero, so the first
// sample computes (d - d + 0) * g, exactly zero. Starting from any other difference would give a
// thump.
TEST (PushPullStages, RestGridGivesExactlyZeroFromTheFirstSample)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto stage = c.make();
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (stage->process (c.restGrid, c.restGrid), 0.0);
        // Pushes the memory away from rest, so the zeros that follow prove that reset brings it
        // back.
        stage->process (10.0, -20.0);
        stage->reset();
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ (stage->process (c.restGrid, c.restGrid), 0.0);
    }
}

// With both grids at 0 V the EL84 curves differ by about -1.770, while the stored rest is +0.0142.
// The step of -1.784 times 0.998577 gives the first output. The input then stays constant, so each
// later output is the previous one times the same coefficient.
TEST (PushPullStages, EL84StartsBelowZeroAtItsOperatingGridAndDecays)
{
    DefaultPowerStageEL84 stage;
    EXPECT_NEAR (stage.process (0.0, 0.0), -1.7815743613171002, 1e-12);
    EXPECT_NEAR (stage.process (0.0, 0.0), -1.7790396593135818, 1e-12);
    EXPECT_NEAR (stage.process (0.0, 0.0), -1.776508563510504, 1e-12);
}

// The coefficient is q / (1 + q) with q = rate / 62.831853. At 44100 Hz q is about 701.87, which
// gives 0.998577.
TEST (PushPullStages, HighPassCoefficientFollowsTheRate)
{
    DefaultPowerStage6L6 stage;
    EXPECT_EQ (stage.getCoefficient(), 0.9985772684775029);
    stage.setSampleRate (48000.0);
    const double q = 48000.0 / 62.831853;
    EXPECT_EQ (stage.getCoefficient(), q / (1.0 + q));
    // Returning to 44100 Hz restores the starting value bit for bit, so the coefficient depends on
    // the rate alone and leaves no trace of earlier rates.
    stage.setSampleRate (44100.0);
    EXPECT_EQ (stage.getCoefficient(), 0.9985772684775029);
}

// Recomputes the filter by hand beside the stage, using the stage's own curves and coefficient.
TEST (PushPullStages, OutputIsTheHighPassedPlateDifference)
{
    DefaultPowerStageKT77 stage;
    const auto& curves = stage.getCurves();
    const double g = stage.getCoefficient();
    // The first difference is taken against the rest value, as in a stage that has just been
    // built.
    double previousDifference = stage.getRestDifference();
    double previousOutput = 0.0;
    for (int i = 0; i < 200; ++i)
    {
        // Swings the first grid 30 V either way around the KT77 rest of -37 V. The second grid
        // moves the opposite way and 6 percent further, so a swap of the two inputs would be
        // noticed.
        const double x = 30.0 * std::sin (0.05 * i);
        const double d = curves.a (x - 37.0) - curves.b (-1.06 * x - 37.0);
        // Keep this grouping: the result is compared exactly, and another order of additions could
        // round differently.
        const double expected = ((d - previousDifference) + previousOutput) * g;
        ASSERT_EQ (stage.process (x - 37.0, -1.06 * x - 37.0), expected);
        previousDifference = d;
        previousOutput = expected;
    }
}

TEST (PushPullStages, StoreRestStateMakesTheCurrentStateTheRest)
{
    DefaultPowerStageEL34 stage;
    stage.process (-20.0, -70.0);
    stage.process (-20.0, -70.0);
    stage.storeRestState (false);
    // A detour that moves the memory away from the stored state; reset has to undo it.
    stage.process (0.0, 0.0);
    stage.reset();
    // From the stored state the same input continues as if nothing happened in between.
    DefaultPowerStageEL34 reference;
    reference.process (-20.0, -70.0);
    reference.process (-20.0, -70.0);
    // Both stages now take their third identical sample, so equal outputs mean the detour left
    // nothing behind.
    EXPECT_EQ (stage.process (-20.0, -70.0), reference.process (-20.0, -70.0));
}

// The output feeds back into the next sample, so a single stored NaN would spoil the whole signal
// after it. The finite sample after each bad one checks that the memory survived.
TEST (PushPullStages, NonFiniteGridVoltagesStayFinite)
{
    DefaultPowerStage6L6 stage;
    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity() })
    {
        EXPECT_TRUE (std::isfinite (stage.process (bad, bad)));
        EXPECT_TRUE (std::isfinite (stage.process (-45.0, -45.0)));
    }
}
