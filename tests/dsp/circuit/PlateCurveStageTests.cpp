/*
 * Runs a triode stage whose plate current and plate voltage both come from spline curves. One
 * fixture builds the two curves and the stage constants that point at them; the tests then check
 * the rest state, a single sample step by step, and what happens beyond the ends of the table.
 * Expected values repeat the stage's arithmetic in the same order, because they are compared for
 * exact equality.
 */
#include "dsp/circuit/PreampCurveDesigns.h"
#include "dsp/circuit/TriodeStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Norvex;

namespace
{
// A short plate-curve pair on one knot vector from -4 V to 1 V, as the plate-curve stages use.
struct PlateCurvePair
{
    SplineCurve plate, output;
    TriodeStageConstants constants;

    PlateCurvePair()
    {
        const auto& tube = TubeLaws::triode12AX7;
        const auto current = PreampCurveDesigns::plateCurrentOnLoadLine (tube, 250.0, 100000.0, 1.0e9);
        const auto voltage = PreampCurveDesigns::plateVoltageOnLoadLine (tube, 250.0, 100000.0);

        CurveDesign p;
        p.firstKnot = -4.0;
        p.knotCount = 51;
        p.indexOffset = 4.0;
        p.lowerLimit = -4.0;
        p.upperLimit = 1.0;
        p.below = { 0.0, 0.0 };
        p.characteristic = current;
        p.anchors = { { -4.0, 0.0 }, { 0.0, current (0.0) }, { 1.0, current (1.0) } };
        // The line above 1 V takes the slope of the last 0.1 V, and its intercept makes it pass
        // through current (1.0), so there is no jump at the limit.
        p.above = { (current (1.0) - current (0.9)) / 0.1, 0.0 };
        p.above.intercept = current (1.0) - p.above.slope * 1.0;
        plate = buildSplineCurve (p);

        CurveDesign v = p;
        v.characteristic = voltage;
        v.below = { 0.0, voltage (-4.0) };
        v.above = { 0.0, voltage (1.0) };
        v.anchors = { { -4.0, voltage (-4.0) }, { 0.0, voltage (0.0) }, { 1.0, voltage (1.0) } };
        output = buildSplineCurve (v);

        constants.G = 1.0 / 68000.0;
        constants.F = 4.0 / 68000.0;
        constants.G2 = constants.G * constants.G;
        constants.L = 1.0 / (constants.G + TriodeLaw::kg1);
        constants.invRk = 1.0 / 1500.0;
        constants.invCk = 1.0 / 22.0e-6;
        constants.g = 0.5;
        // The constants point at this object's own curves, so the pair has to stay in place for as
        // long as they are used.
        constants.plateCurve = &plate;
        constants.outputCurve = &output;
        // Comes last, since the rest point is read from both curves and the cathode resistor.
        constants.computeRestPoint();
    }
};
} // namespace

TEST (PlateCurveStage, RestStateUsesTheOutputCurve)
{
    PlateCurvePair pair;
    const auto& k = pair.constants;
    EXPECT_EQ (k.Ip0, pair.plate (0.0 - k.Vk0));
    EXPECT_EQ (k.Vp0, pair.output (0.0 - k.Vk0));
    EXPECT_NEAR (k.Vk0 * k.invRk, k.Ip0, 1e-15);

    TriodeStage s;
    s.reset (k);
    // The blocker starts from the rest voltage, so its first difference is zero and silence gives
    // exactly 0.0.
    EXPECT_EQ (s.blockerInPrev, k.Vp0);
    std::vector<double> zeros (4096, 0.0);
    s.process (k, zeros.data(), (int) zeros.size());
    for (double y : zeros)
        ASSERT_EQ (y, 0.0);
}

TEST (PlateCurveStage, OneSampleReadsTheOutputAfterTheCathodeStep)
{
    PlateCurvePair pair;
    const auto& k = pair.constants;
    TriodeStage s;
    s.reset (k);
    const double vk = s.cathodeVoltage;
    double x = -0.5; // u < 0: no grid current, Vg = x
    s.process (k, &x, 1);
    EXPECT_EQ (s.gridCurrent, 0.0);
    EXPECT_EQ (s.gridVoltage, -0.5);
    const double ip = pair.plate (-0.5 - vk);
    EXPECT_EQ (s.plateCurrent, ip);
    const double vkNext = ((vk * (-k.invRk) + (0.0 + ip)) * k.invCk) * (1.0 / 44100.0) + vk;
    EXPECT_EQ (s.cathodeVoltage, vkNext);
    // The plate current was read at the old cathode voltage, but the output is read at the new
    // one.
    const double vout = pair.output (-0.5 - vkNext);
    EXPECT_EQ (x, (((vout - k.Vp0) + 0.0) * 0.9985772684775029) * 0.5);
}

TEST (PlateCurveStage, CurvesSaturateOutsideTheirTable)
{
    PlateCurvePair pair;
    EXPECT_EQ (pair.plate (-4.0), 0.0);
    EXPECT_EQ (pair.plate (-30.0), 0.0);
    EXPECT_GT (pair.plate (3.0), pair.plate (1.0));
    EXPECT_EQ (pair.plate (3.0), pair.plate.above (3.0));
    EXPECT_EQ (pair.output (-10.0), pair.output.below.intercept);
    EXPECT_EQ (pair.output (10.0), pair.output.above.intercept);

    // A large negative grid cuts the tube off: the cathode only relaxes through Rk and Ck.
    const auto& k = pair.constants;
    TriodeStage s;
    s.reset (k);
    double x = -20.0;
    const double vk = s.cathodeVoltage;
    s.process (k, &x, 1);
    EXPECT_EQ (s.plateCurrent, 0.0);
    // 1500 ohm and 22 uF make 33 ms, so one sample at 44.1 kHz takes away about 0.07 % of the
    // cathode voltage.
    EXPECT_EQ (s.cathodeVoltage, ((vk * (-k.invRk) + 0.0) * k.invCk) * (1.0 / 44100.0) + vk);
}
