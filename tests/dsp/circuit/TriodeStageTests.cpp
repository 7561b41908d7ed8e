/*
 * Checks the triode stage and the simpler curve stage against values worked out separately from
 * them. The stage tests take fixed constants, reset a stage on them and process a short block. The
 * reset has to come first: it sets the cathode voltage and the blocker's memory to the rest point,
 * from which a silent input gives exact zeros. Grid, cathode, plate and blocker can then be
 * compared one by one through the stage's fields.
 */
#include "dsp/circuit/PreampCurveDesigns.h"
#include "dsp/circuit/TriodeStage.h"
#include "dsp/circuit/VoltageCurveDesigns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Norvex;

namespace
{
// The plate curve of the first stage of a three-stage preamp: a 12AX7 on its plate load through the
// stage's operating point, its 0 V value, its peak and a value far up the grid range.
const SplineCurve& stageOneCurve()
{
    using namespace PreampCurveDesigns;
    // Static because the constants keep its address and are handed out by value, so the curve has
    // to outlive this call.
    static const SplineCurve curve = buildSplineCurve (
        plateCurrentDesign (-3.8, 765, -3.8000000000000025, 72.60000000000015, -2.710505e-20, 2.5,
                            { { -1.4382141979274548, 0.0007996470940466629 },
                              { 0.0, 0.00145938953394081 },
                              { 2.5, 0.00198395394764005 },
                              { 40.0, 0.00093651956981144 } },
                            plateCurrentOnLoadLine (TubeLaws::triode12AX7, 270.912664, 134152.941173, 8.0)));
    return curve;
}

// The constants of that stage.
TriodeStageConstants stageOne()
{
    // G, F, G2, L, 1/Rk, 1/Ck, m, Vb, Rb, g, source resistance, plate curve.
    return atRestPoint ({ 1.36986301369863e-5, 5.47945205479452e-5, 1.876525e-10, 461.7133994409456, 5.56e-4,
                          21276.595745, 1.0, 270.912664, 134152.941173, 1.092784, 46391.75257731959,
                          &stageOneCurve() });
}

// Reference grid law written out from its definition: the grid voltage w solves
// G (x - w) = Ig(w - Vk) with Ig = kg u^2 below the knee and a line above it.
struct GridLaw
{
    double ig, vg;
};

GridLaw referenceGridLaw (double x, double vk, double G)
{
    using namespace TriodeLaw;
    const double u = x - vk;
    if (u <= 0.0)
        return { 0.0, x };
    if (u < knee)
    {
        // Positive root of kg w^2 + G w - G u = 0, where w is the height of the grid above the
        // cathode. At u = 0 it gives 0, so it meets the branch above without a jump.
        const double w = (-G + std::sqrt (G * G + 4.0 * kg * G * u)) / (2.0 * kg);
        return { kg * u * u, vk + w };
    }
    // The voltage here is the solution of G (x - w) = kg1 (w - vk - knee) + Ig5 for w.
    return { (u - knee) * kg1 + Ig5, (G * x + kg1 * (vk + knee) - Ig5) / (G + kg1) };
}
} // namespace

TEST (TriodeStage, DcBlockerCoefficientIsTheTenHertzRcHighPass)
{
    // 44100 / 62.831853 is about 701.87, and 701.87 / 702.87 gives this coefficient.
    EXPECT_EQ (dcBlockerCoefficient (44100.0), 0.9985772684775029);
    const double c = 96000.0 / 62.831853;
    EXPECT_EQ (dcBlockerCoefficient (96000.0), c / (1.0 + c));
    // This corner is written with M_PI instead of a rounded constant, so a difference in the last
    // digits is allowed.
    const double c20 = 44100.0 / (2.0 * M_PI * 20.0);
    EXPECT_NEAR (dcBlockerCoefficient (44100.0, 20.0), c20 / (1.0 + c20), 1e-15);
}

TEST (TriodeStage, RestPointAgreesWithTheOperatingPointOfTheModel)
{
    const auto k = stageOne();
    // The rest point is the first anchor of the curve: 1.4382 V times 5.56e-4 is 0.79965 mA, the
    // current the curve gives at -1.4382 V. The plate then sits at 1.438 + 270.913 - 134152.94 *
    // 0.00079965, about 165.08 V.
    EXPECT_NEAR (k.Vk0, 1.4382141979274548, 1e-12);
    EXPECT_NEAR (k.Ip0, 0.0007996470940466629, 1e-15);
    EXPECT_NEAR (k.Vp0, 165.0758686311251, 1e-9);
    EXPECT_NEAR (k.Vk0 * k.invRk, k.Ip0, 1e-18);
}

TEST (TriodeStage, ZeroInputAfterResetStaysExactlyAtRest)
{
    const auto k = stageOne();
    for (double rate : { 44100.0, 48000.0, 96000.0, 176400.0 })
    {
        TriodeStage s;
        s.setSampleRate (rate, k);
        s.reset (k);
        std::vector<double> block (4096, 0.0);
        s.process (k, block.data(), (int) block.size());
        // Exact zeros need the currents at the cathode to cancel at the rest point; a remainder
        // could move its voltage from sample to sample and reach the output.
        for (double y : block)
            ASSERT_EQ (y, 0.0);
        EXPECT_EQ (s.cathodeVoltage, k.Vk0);
        EXPECT_EQ (s.plateCurrent, k.Ip0);
        EXPECT_EQ (s.blockerInPrev, k.Vp0);
    }
}

TEST (TriodeStage, GridLawBranches)
{
    const auto k = stageOne();
    // u below zero, exactly zero, inside the square law, exactly at the knee, above it.
    for (double u : { -2.0, 0.0, 0.3, 2.5, 4.999, 5.0, 12.0, 250.0 })
    {
        SCOPED_TRACE (u);
        TriodeStage s;
        s.reset (k);
        const double vk = s.cathodeVoltage;
        double x = vk + u;
        s.process (k, &x, 1);

        const auto expected = referenceGridLaw (vk + u, vk, k.G);
        // The relative part covers the large currents far above the knee, the absolute part the
        // cases where the expected current is 0.
        EXPECT_NEAR (s.gridCurrent, expected.ig, 1e-15 + 1e-12 * expected.ig);
        EXPECT_NEAR (s.gridVoltage, expected.vg, 1e-9);
        if (u <= 0.0)
        {
            EXPECT_EQ (s.gridCurrent, 0.0);
            EXPECT_EQ (s.gridVoltage, vk + u);
        }
        if (u == 5.0)
        {
            EXPECT_EQ (s.gridCurrent, TriodeLaw::Ig5);
        }
        EXPECT_EQ (s.plateCurrent, (*k.plateCurve) (s.gridVoltage - vk));
    }
}

TEST (TriodeStage, OneSampleFollowsTheStageEquations)
{
    const auto k = stageOne();
    TriodeStage s;
    s.reset (k);
    const double vk = s.cathodeVoltage;
    double x = 0.7;
    s.process (k, &x, 1);

    const double ig = s.gridCurrent;
    const double ip = s.plateCurrent;
    const double vkNext = vk + (1.0 / 44100.0) * k.invCk * ((ig + ip) - vk * k.invRk);
    EXPECT_NEAR (s.cathodeVoltage, vkNext, 1e-12);
    // The plate voltage follows the load line, with ip from before the cathode step and the
    // cathode voltage from after it.
    const double vp = vkNext + k.Vb - k.Rb * ip;
    EXPECT_NEAR (x, 0.9985772684775029 * (vp - k.Vp0) * k.g, 1e-9);
}

TEST (TriodeStage, EmptyBlockTouchesNothing)
{
    const auto k = stageOne();
    TriodeStage s;
    s.reset (k);
    // Moved off the rest value, so that a call which reset or stepped the stage would show.
    s.cathodeVoltage = 1.7;
    double x = 3.0;
    s.process (k, &x, 0);
    s.process (k, &x, -4);
    EXPECT_EQ (x, 3.0);
    EXPECT_EQ (s.cathodeVoltage, 1.7);
}

TEST (TriodeStage, NonFiniteInputIsTakenAsZero)
{
    const auto k = stageOne();
    TriodeStage s;
    s.reset (k);
    // The cathode voltage feeds back into the next sample, so a NaN that got into it would stay.
    // The closing 0.0 shows that nothing was left behind.
    double block[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(), 0.0 };
    s.process (k, block, 4);
    for (double y : block)
        EXPECT_EQ (y, 0.0);
    EXPECT_EQ (s.cathodeVoltage, k.Vk0);
}

TEST (TransferStage, StaticCurveThenBlockerThenGain)
{
    // A plate-voltage curve cut off below -3.8 V and bottomed out above 1.6 V, 180.8 V at 0 V.
    static const SplineCurve curve = buildFittedCurve (VoltageCurveDesigns::voltageCurveDesign (
        -3.8, 55, -3.800000000000002, 1.6000000000000008, { 0.0, 268.9236332080711 }, { 0.0, 124.68814045907794 },
        { { 0.0, 180.79780366566303 } }));
    TransferStageConstants k { &curve, 1.039175, 1762.8667576486723 };
    TransferStage s;
    s.reset (k);
    EXPECT_NEAR (s.blockerInPrev, 180.79780366566303, 1e-9);
    EXPECT_EQ (s.sourceResistance, 1762.8667576486723);

    double zeros[64] = {};
    s.process (k, zeros, 64);
    for (double y : zeros)
        ASSERT_EQ (y, 0.0);

    double x[2] = { -10.0, 10.0 };
    const double w0 = 268.9236332080711, w1 = 124.68814045907794;
    // Worked out before process overwrites the blocker's memory. The inputs land on the two flat
    // ends of the curve: 268.92 - 180.80 gives a y0 of about 88.00, then -144.24 + 88.00 gives a
    // y1 of about -56.16.
    const double y0 = ((w0 - s.blockerInPrev) + 0.0) * 0.9985772684775029;
    const double y1 = ((w1 - w0) + y0) * 0.9985772684775029;
    s.process (k, x, 2);
    // The gain comes after the blocker and stays out of its memory: y1 is built from y0, not from
    // the scaled output.
    EXPECT_EQ (x[0], y0 * 1.039175);
    EXPECT_EQ (x[1], y1 * 1.039175);
}
