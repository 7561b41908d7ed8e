/*
 * Pins a freshly built Pv5150Preamp to reference numbers without running any audio through it. The
 * first two tests read the constants and curves from the static getStages and compare them with
 * the state the constructor leaves in the stages. The last two evaluate the analog coefficients of
 * the filters in dB at chosen frequencies, first for the fixed networks inside a preamp and then
 * for separate gain pot filters at several knobs. Exact and tolerant checks are mixed on purpose:
 * a change in rounding alone can fail the exact ones.
 */
#include "dsp/amps/preamps/Pv5150Preamp.h"

#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

TEST (Pv5150Preamp, BuiltAtTheOperatingPoints)
{
    Pv5150Preamp preamp;
    const auto& k = Pv5150Preamp::getStages();
    const struct
    {
        // Points into the constants returned by getStages. The three rows agree with each other:
        // vk0 / ip0 is about 1821.5 in each, for example 1.90617 / 0.00104649.
        const TriodeStageConstants* stage;
        double vk0, ip0, vp0;
    } cases[] = {
        { &k.a, 1.9061721018080926, 0.0010464884838926642, 224.8790840250006 },
        { &k.b, 1.9633965038154808, 0.00107790468059472, 232.20827383758086 },
        { &k.d, 1.6053022238194299, 0.0008813109208768765, 186.10245652333384 },
    };
    for (const auto& c : cases)
    {
        // The tolerances follow the size of each quantity: currents near 1e-3 get 1e-13, while
        // voltages get 1e-9 and 1e-6.
        EXPECT_NEAR (c.stage->Vk0, c.vk0, 1e-9);
        EXPECT_NEAR (c.stage->Ip0, c.ip0, 1e-13);
        EXPECT_NEAR (c.stage->Vp0, c.vp0, 1e-6);
    }
    // These are the values of curves C, E and F at 0 V, as the next test lists them. The blocker's
    // previous input thus starts at the stage's resting output, so a silent input brings no step
    // at the first sample.
    EXPECT_NEAR (preamp.stageC.blockerInPrev, 329.81408539264777, 1e-9);
    EXPECT_NEAR (preamp.stageE.blockerInPrev, 199.80896454819327, 1e-9);
    EXPECT_NEAR (preamp.stageF.blockerInPrev, 271.58147357277426, 1e-9);
    EXPECT_EQ (preamp.stageA.blockerCoeff, 0.9985772684775029);
    // The gain pot network depends on the resistance that drives it, so its filter must hold
    // exactly the value of stage A.
    EXPECT_EQ (preamp.gainPot.getFilter()->sourceResistance, preamp.stageA.sourceResistance);
}

TEST (Pv5150Preamp, CurvesPassTheirTellingValues)
{
    const auto& k = Pv5150Preamp::getStages();
    const auto& a = *k.a.plateCurve;
    const auto& b = *k.b.plateCurve;
    const auto& d = *k.d.plateCurve;
    const auto& c = *k.c.curve;
    const auto& e = *k.e.curve;
    const auto& f = *k.f.curve;
    // A changed knot count means a changed table, even where the sampled values below still agree.
    EXPECT_EQ (a.knotCount(), 886);
    EXPECT_EQ (b.knotCount(), 923);
    EXPECT_EQ (d.knotCount(), 961);
    EXPECT_EQ (c.knotCount(), 3446);
    EXPECT_EQ (e.knotCount(), 3849);
    EXPECT_EQ (f.knotCount(), 4324);
    // The columns line up by index: ia[i], ib[i] and id[i] belong to volts[i].
    const double volts[] = { -3.0, -1.0, 0.0, 1.0, 3.0, 10.0, 40.0 };
    const double ia[] = { 0.000453041, 0.00159209, 0.00222969, 0.00287143, 0.00339075, 0.00314774, 0.00187356 };
    const double ib[] = { 0.000520523, 0.00164776, 0.00227286, 0.00290083, 0.00341273, 0.00317899, 0.00195112 };
    const double id[] = { 0.000403197, 0.00110056, 0.00146914, 0.00178531, 0.00185065, 0.00171821, 0.00108442 };
    for (int i = 0; i < 7; ++i)
    {
        // The expected values have six digits, yet 1e-15 on a value near 1e-3 leaves room for
        // rounding only. The curves must pass through these very numbers, not merely near them.
        EXPECT_NEAR (a (volts[i]), ia[i], 1e-15) << volts[i];
        EXPECT_NEAR (b (volts[i]), ib[i], 1e-15) << volts[i];
        EXPECT_NEAR (d (volts[i]), id[i], 1e-15) << volts[i];
    }
    // The current here exceeds the values at 3 and 10, so curve A has its crest in between and
    // falls beyond it.
    EXPECT_NEAR (a (3.2), 0.00339151, 1e-15);
    // At both ends the curve gives the same tiny negative number instead of a clean zero, and the
    // exact check keeps it that way.
    EXPECT_EQ (a (84.19999999999949), -1.084202e-19);
    EXPECT_EQ (a (-4.300000000000001), -1.084202e-19);

    const struct
    {
        // A tolerance of 0.0 makes EXPECT_NEAR demand equality. It marks inputs at or beyond a
        // curve's end, where a held value or a straight line answers. C at 400 is on its line,
        // 0.393574 * 400 + 69.9533 = 227.383, while F gives the same value at -52.3 and at -100.
        const SplineCurve* curve;
        double v, y, tol;
    } cases[] = {
        { &c, -2.0, 333.453, 1e-9 },
        { &c, 0.0, 329.81408539264777, 1e-9 },
        { &c, 2.0, 326.149, 1e-9 },
        { &c, 10.0, 311.374, 1e-9 },
        { &c, 50.0, 236.662, 1e-9 },
        { &c, 100.0, 156.764, 1e-9 },
        { &c, 200.0, 150.112, 1e-9 },
        { &c, -4.5, 337.63118264945325, 0.0 },
        { &c, 400.0, 0.39357438811967005 * 400.0 + 69.95325104870291, 0.0 },
        { &e, -2.0, 274.749, 1e-9 },
        { &e, 0.0, 199.80896454819327, 1e-9 },
        { &e, 2.0, 122.471, 1e-9 },
        { &e, 10.0, 31.8826, 1e-9 },
        { &e, 50.0, 8.90501, 1e-9 },
        { &e, 100.0, 9.43721, 1e-9 },
        { &e, 200.0, 12.954, 1e-9 },
        { &e, -5.0, 362.14323072099336, 0.0 },
        { &f, -40.0, 341.406, 1e-9 },
        { &f, -10.0, 289.127, 1e-9 },
        { &f, 0.0, 271.58147357277426, 1e-9 },
        { &f, 10.0, 254.002, 1e-9 },
        { &f, 50.0, 183.461, 1e-9 },
        { &f, 100.0, 119.193, 1e-9 },
        { &f, 200.0, 85.3901, 1e-9 },
        { &f, -52.3, 361.9302455954624, 0.0 },
        { &f, -100.0, 361.9302455954624, 0.0 },
        { &f, 380.0000000000179, 52.260384111602384, 0.0 },
        { &f, 379.95, 52.27, 0.05 },
    };
    for (const auto& t : cases)
        EXPECT_NEAR ((*t.curve) (t.v), t.y, t.tol) << t.v;
    // F keeps falling; C turns upward into its line.
    EXPECT_GT (f (300.0), f (370.0));
    EXPECT_LT (c (200.0), c (300.0));
}

TEST (Pv5150Preamp, FixedNetworkResponses)
{
    Pv5150Preamp p;
    const struct
    {
        // The pointers refer to arrays inside p, which must outlive the table. The order is the
        // highest power read, so it must match the filter the row names.
        const double* a;
        const double* b;
        int order;
        double hz, db, tol;
    } cases[] = {
        { p.filter1.analogDenominator, p.filter1.analogNumerator, 4, 30.0, -0.2, 0.1 },
        { p.filter1.analogDenominator, p.filter1.analogNumerator, 4, 1000.0, -0.2, 0.1 },
        { p.filter1.analogDenominator, p.filter1.analogNumerator, 4, 3000.0, -0.6, 0.1 },
        { p.filter1.analogDenominator, p.filter1.analogNumerator, 4, 10000.0, -3.5, 0.1 },
        { p.filter3.analogDenominator, p.filter3.analogNumerator, 3, 30.0, -14.8, 0.1 },
        { p.filter3.analogDenominator, p.filter3.analogNumerator, 3, 100.0, -6.8, 0.1 },
        { p.filter3.analogDenominator, p.filter3.analogNumerator, 3, 1000.0, -3.7, 0.1 },
        { p.filter3.analogDenominator, p.filter3.analogNumerator, 3, 10000.0, -3.7, 0.1 },
        { p.filter4.analogDenominator, p.filter4.analogNumerator, 4, 30.0, -17.5, 0.1 },
        { p.filter4.analogDenominator, p.filter4.analogNumerator, 4, 300.0, -5.5, 0.1 },
        { p.filter4.analogDenominator, p.filter4.analogNumerator, 4, 1000.0, -5.5, 0.1 },
        { p.filter4.analogDenominator, p.filter4.analogNumerator, 4, 3000.0, -9.3, 0.1 },
        { p.filter4.analogDenominator, p.filter4.analogNumerator, 4, 10000.0, -21.3, 0.1 },
        { p.filter5.analogDenominator, p.filter5.analogNumerator, 2, 100.0, -21.2, 0.1 },
        { p.filter5.analogDenominator, p.filter5.analogNumerator, 2, 1000.0, -21.2, 0.1 },
        { p.filter5.analogDenominator, p.filter5.analogNumerator, 2, 10000.0, -21.2, 1.5 }, // rolling off
        { p.filter6.analogDenominator, p.filter6.analogNumerator, 3, 3.0, -21.7, 0.1 },
        { p.filter6.analogDenominator, p.filter6.analogNumerator, 3, 100.0, -28.6, 0.1 },
        { p.filter6.analogDenominator, p.filter6.analogNumerator, 3, 1000.0, -28.6, 0.1 },
        { p.filter6.analogDenominator, p.filter6.analogNumerator, 3, 10000.0, -28.6, 0.2 },
    };
    // The expected levels are rounded to 0.1 dB, hence the usual tolerance of 0.1. The message
    // gives order and frequency; filter3 and filter6 share order 3, so the frequency has to tell
    // them apart.
    for (const auto& c : cases)
        EXPECT_NEAR (analogResponseDb (c.a, c.b, c.order, c.hz), c.db, c.tol) << c.order << " at " << c.hz;
    // Coupling networks block DC.
    EXPECT_NEAR (digitalDcGain (p.filter3.digitalDenominator, p.filter3.digitalNumerator, 3), 0.0, 1e-12);
    // The exact check needs this coefficient to be one multiplication of the same two factors; a
    // value worked out in another order could differ in the last bit.
    EXPECT_EQ (p.filter4.analogDenominator[4], 1.29582382481058e-17 * 97292.99652723939);
}

// Knob 0 does not mute the signal: the pot fraction stops at 0.005, which leaves -34.5 dB at 1
// kHz.
TEST (Pv5150Preamp, GainPotNetworkResponse)
{
    const struct
    {
        float knob;
        double hz, db;
    } cases[] = {
        { 0.0f, 30.0, -48.6 }, { 0.0f, 1000.0, -34.5 }, { 0.0f, 3000.0, -29.9 },
        { 0.5f, 30.0, -19.8 }, { 0.5f, 1000.0, -8.1 },  { 0.5f, 3000.0, -8.3 },
        { 1.0f, 30.0, -6.5 },  { 1.0f, 1000.0, -2.0 },  { 1.0f, 3000.0, -5.6 },
    };
    for (const auto& c : cases)
    {
        // A new filter for each row keeps the result independent of the knob set before it.
        Pv5150Filter2 f;
        f.setParameter (0, c.knob, true);
        EXPECT_NEAR (analogResponseDb (f.analogDenominator, f.analogNumerator, 5, c.hz), c.db, 0.1)
            << c.knob << " at " << c.hz;
        // At 10 kHz only a window is checked, wide enough to hold all three knob settings.
        const double tenK = analogResponseDb (f.analogDenominator, f.analogNumerator, 5, 10000.0);
        EXPECT_LT (tenK, -14.0);
        EXPECT_GT (tenK, -33.5); // -33.4 dB with the pot at its lower end
    }
    // The ends of the knob are the clamped pot fractions.
    Pv5150Filter2 zero, one;
    zero.setParameter (0, 0.0f, true);
    one.setParameter (0, 1.0f, true);
    // The float literals are widened to double on purpose. 0.005f is about 0.00499999989, so a
    // double 0.005 would give a different product and fail the exact checks below.
    const double x0 = 0.005f, x1 = 0.995f;
    // The first numerator coefficient is a constant times Ra alone, so it shows the clamped
    // fraction directly. The parentheses keep the order of rounding, with Ra = x * 1e6 formed
    // first.
    EXPECT_EQ (zero.analogNumerator[1], 7511.46837971343 * (x0 * 1e6));
    EXPECT_EQ (one.analogNumerator[1], 7511.46837971343 * (x1 * 1e6));
}
