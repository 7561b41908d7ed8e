/*
 * Checks a two-stage preamp at three levels: the operating points and curves of its stages, the
 * frequency response of its filters, and one stage driven into saturation. The stage constants
 * come from a static getter and are shared, while the running state sits in the preamp or in a
 * separate TriodeStage. A stage has to be reset with its constants before it processes samples.
 */
#include "dsp/amps/preamps/Ac30Preamp.h"

#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

TEST (Ac30Preamp, BuiltAtTheOperatingPoints)
{
    Ac30Preamp preamp;
    const auto& k = Ac30Preamp::getStages();
    // Vk0 divided by Ip0 is about 1499.25 for both stages, a quick check when these numbers are
    // regenerated.
    EXPECT_NEAR (k.a.Vk0, 1.2161161099808748, 1e-9);
    EXPECT_NEAR (k.a.Ip0, 0.0008111494453567108, 1e-13);
    EXPECT_NEAR (k.a.Vp0, 145.5567832361126, 1e-6);
    EXPECT_NEAR (k.b.Vk0, 1.4562720704958594, 1e-9);
    EXPECT_NEAR (k.b.Ip0, 0.000971333471021258, 1e-13);
    EXPECT_NEAR (k.b.Vp0, 177.9441394587056, 1e-6);
    // The coupling memory starts at the resting plate voltage, so the first sample sees no step.
    EXPECT_EQ (preamp.stageB.blockerInPrev, k.b.Vp0);
    EXPECT_EQ (preamp.gainPot.getFilter()->sourceResistance, 48672.566371681416);
}

TEST (Ac30Preamp, CurvesPassTheirTellingValues)
{
    const auto& k = Ac30Preamp::getStages();
    // The plate curves give current and the output curve gives volts, hence the very different
    // tolerances below.
    const auto& a = *k.a.plateCurve;
    const auto& pb = *k.b.plateCurve;
    const auto& vb = *k.b.outputCurve;
    EXPECT_EQ (a.knotCount(), 899);
    EXPECT_EQ (pb.knotCount(), 43);
    EXPECT_EQ (vb.knotCount(), 43);
    const struct
    {
        // Rows with tolerance 0.0 demand the exact value. They mostly lie off the table, where a
        // constant or a line takes over: the second plate curve at 5.0 must equal 0.000541 * 5 +
        // 0.001871.
        const SplineCurve* curve;
        double v, y, tol;
    } cases[] = {
        { &a, -3.0, 0.000151638, 1e-15 },
        { &a, -1.0, 0.000898814, 1e-15 },
        { &a, 0.0, 0.00131223, 1e-15 },
        { &a, 1.0, 0.00165641, 1e-15 },
        { &a, 3.0, 0.00171912, 1e-15 },
        { &a, 10.0, 0.00158881, 1e-15 },
        { &a, 50.0, 0.000752796, 1e-15 },
        { &a, 86.1, -1.084202e-19, 0.0 },
        { &a, -3.7, -1.084202e-19, 0.0 },
        { &pb, -3.0, 3.99389e-5, 1e-15 },
        { &pb, -2.0, 0.000603154, 1e-15 },
        { &pb, -1.0, 0.00126244, 1e-15 },
        { &pb, 0.0, 0.00184135, 1e-15 },
        { &pb, 0.89, 0.00235213, 1e-15 },
        { &pb, -3.3, 0.0, 0.0 },
        { &pb, 5.0, 0.00054098703226895 * 5.0 + 0.00187061604323024, 0.0 },
        { &vb, -3.0, 227.348, 1e-9 },
        { &vb, -2.0, 199.75, 1e-9 },
        { &vb, -1.0, 155.673, 1e-9 },
        { &vb, 0.0, 99.3207, 1e-9 },
        { &vb, 0.89, 60.0654, 1e-9 },
        { &vb, 0.9, 60.03476484669706, 0.0 },
        { &vb, -4.0, 229.12011449837317, 0.0 },
    };
    for (const auto& t : cases)
        EXPECT_NEAR ((*t.curve) (t.v), t.y, t.tol) << t.v;
}

TEST (Ac30Preamp, InputNetworkResponse)
{
    Ac30Filter1 f;
    // A gain of 0.9625 is -0.33 dB, the same as the 0 Hz row below, so the digital and analog
    // forms agree at DC.
    EXPECT_NEAR (digitalDcGain (f.digitalDenominator, f.digitalNumerator, 2), 0.9625, 1e-4);
    const struct
    {
        double hz, db;
    } cases[] = { { 0.0, -0.33 }, { 3000.0, -0.4 }, { 10000.0, -1.0 }, { 20000.0, -2.6 } };
    for (const auto& c : cases)
        EXPECT_NEAR (analogResponseDb (f.analogDenominator, f.analogNumerator, 2, c.hz), c.db, 0.1) << c.hz;
}

TEST (Ac30Preamp, GainPotNetworkResponse)
{
    // At knob 0 the network passes 10 kHz 11.8 dB louder than 1 kHz, at full only 0.5 dB louder:
    // turning down keeps treble.
    const struct
    {
        float knob;
        double hz, db;
    } cases[] = {
        { 0.0f, 30.0, -73.1 }, { 0.0f, 1000.0, -48.9 }, { 0.0f, 10000.0, -37.1 },
        { 0.5f, 30.0, -43.3 }, { 0.5f, 1000.0, -19.1 }, { 0.5f, 10000.0, -11.6 },
        { 1.0f, 30.0, -27.1 }, { 1.0f, 1000.0, -3.9 },  { 1.0f, 10000.0, -3.4 },
    };
    for (const auto& c : cases)
    {
        // A new filter per row, so no knob position carries over to the next.
        Ac30Filter2 f;
        f.setParameter (0, c.knob, true);
        EXPECT_NEAR (analogResponseDb (f.analogDenominator, f.analogNumerator, 4, c.hz), c.db, 0.1)
            << c.knob << " at " << c.hz;
    }
}

TEST (Ac30Preamp, StrongInputSaturatesThePlateCurveStage)
{
    const auto& k = Ac30Preamp::getStages();
    TriodeStage b;
    b.reset (k.b);
    // 200 V drives the grid far past the end of the output curve.
    std::vector<double> x (16, 200.0);
    b.process (k.b, x.data(), (int) x.size());
    // The plate drops from its rest of 177.94 V to the curve's end value of 60.03 V. With a
    // previous output of zero, only the coupling coefficient and the stage gain g scale that step.
    EXPECT_NEAR (x[0], (60.03476484669706 - k.b.Vp0) * b.blockerCoeff * k.b.g, 1e-9);
    // Even after 16 samples the stage is still beyond 0.9 V, where the output curve has reached
    // that end value.
    EXPECT_GT (b.gridVoltage - b.cathodeVoltage, 0.9);
}
