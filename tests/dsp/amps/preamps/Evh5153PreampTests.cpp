/*
 * Checks a preamp with three triode stages and two stages that are fixed curves, joined by filter
 * networks. The tests cover the taper of the gain pot, the resting state, the curves at chosen
 * voltages and the poles and zeros of the networks. Curves and operating points come from shared
 * static constants, while filters and stage memory belong to each preamp. The last test shows that
 * the half after the tonestack changes nothing.
 */
#include "dsp/amps/preamps/Evh5153Preamp.h"

#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

// Up to 0.5 the fraction is a fifth of the knob, so 0.25 gives 0.05. Above that it is (knob - 0.5)
// * 1.8 + 0.1, so 0.75 gives 0.55. The result is held between 0.005 and 0.995: knob 0.01 would
// give 0.002 and is lifted to 0.005.
TEST (Evh5153Preamp, GainPotTaperHasTwoStraightSegments)
{
    const struct
    {
        float knob;
        float x;
    } cases[] = {
        { 0.5f, (0.5f + 0.5f) * 0.1f },
        { 0.25f, 0.05f },
        { 0.75f, 0.55f },
        { 1.0f, 0.995f },
        { 0.0f, 0.005f },
        { 0.01f, 0.005f },
        { 0.6f, (0.6f - 0.5f) * 1.8f + 0.1f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ ((float) Evh5153Filter2::potFraction (c.knob), c.x) << c.knob;
    // Exact, and against 0.1f widened to double, which is not the double 0.1. The taper therefore
    // has to be worked out in float.
    EXPECT_EQ (Evh5153Filter2::potFraction (0.5f), (double) 0.1f);
}

TEST (Evh5153Preamp, BuiltAtTheOperatingPoints)
{
    Evh5153Preamp preamp;
    const auto& k = Evh5153Preamp::getStages();
    const struct
    {
        // Vk0 divided by Ip0 is about 1798.56 for the three triodes, which helps to spot a
        // mistyped row.
        const TriodeStageConstants* stage;
        double vk0, ip0, vp0;
    } cases[] = {
        { &k.triode1, 1.264976008469588, 0.0007033266607090696, 142.28284174615018 },
        { &k.triode2, 1.7179605687181323, 0.0009551860762072603, 201.48278228920978 },
        { &k.triode4, 1.4382526643104594, 0.0007996684813566365, 165.0809061518174 },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (c.stage->Vk0, c.vk0, 1e-9);
        EXPECT_NEAR (c.stage->Ip0, c.ip0, 1e-13);
        EXPECT_NEAR (c.stage->Vp0, c.vp0, 1e-6);
    }
    // Stages 3 and 5 have no operating point of their own. Their coupling memory starts at their
    // curve's value for 0 V input, the same 278.75 and 178.19 listed in the curve test, so silence
    // makes no step.
    EXPECT_NEAR (preamp.stage3.blockerInPrev, 278.74755466272427, 1e-9);
    EXPECT_NEAR (preamp.stage5.blockerInPrev, 178.1874424885879, 1e-9);
    // The fourth stage and the gain pot network work from the same source resistance, so a change
    // to one has to reach the other.
    EXPECT_EQ (preamp.stage4.sourceResistance, 48672.566371681416);
    EXPECT_EQ (preamp.gainPot.getFilter()->sourceResistance, 48672.566371681416);
}

TEST (Evh5153Preamp, CurvesPassTheirTellingValues)
{
    const auto& k = Evh5153Preamp::getStages();
    const auto& p1 = *k.triode1.plateCurve;
    const auto& p2 = *k.triode2.plateCurve;
    const auto& p4 = *k.triode4.plateCurve;
    const auto& t3 = *k.static3.curve;
    const auto& t5 = *k.static5.curve;
    // The counts pin the table sizes, so a table that was cut short fails here even if the sampled
    // voltages still match.
    EXPECT_EQ (p1.knotCount(), 707);
    EXPECT_EQ (p2.knotCount(), 816);
    EXPECT_EQ (t3.knotCount(), 3012);
    EXPECT_EQ (p4.knotCount(), 874);
    EXPECT_EQ (t5.knotCount(), 3454);
    const struct
    {
        const SplineCurve* curve;
        // Rows with tolerance 0.0 are exact and lie beyond the knots. Below its table the third
        // stage's curve holds 292.755; above it a rising line takes over, so at 400 V it gives
        // 0.26794 * 400 + 41.9045, about 149.08.
        double v, y, tol;
    } cases[] = {
        { &p1, 0.0, 0.00121678652527731, 1e-15 },
        { &p1, 2.2, 0.00158959304415613, 1e-15 },
        { &p1, 40.0, 0.0006757916246823, 1e-15 },
        { &p1, 67.2, 0.0, 0.0 },
        { &p2, 0.0, 0.0019854223335246095, 1e-15 },
        { &p2, 3.0, 0.00299745683144054, 1e-15 },
        { &p2, 40.0, 0.00153110528489117, 1e-15 },
        { &p2, -9.0, 9.486769e-20, 0.0 },
        { &p4, 0.0, 0.00131934747045992, 1e-15 },
        { &p4, 2.3, 0.00166114042146636, 1e-15 },
        { &p4, 40.0, 0.00089887849752339, 1e-15 },
        { &p4, 90.0, 1.355253e-19, 0.0 },
        { &t3, -4.0, 292.755245270401, 1e-9 },
        { &t3, 0.0, 278.74755466272427, 1e-9 },
        { &t3, 10.0, 240.53517722892093, 1e-9 },
        { &t3, 50.0, 107.19093751193094, 1e-9 },
        { &t3, 98.1, 74.56509318744334, 1e-9 },
        { &t3, 297.0, 121.4838306091198, 1e-9 },
        { &t3, -10.0, 292.75524527040005, 0.0 },
        { &t3, 400.0, 0.267943749863885 * 400.0 + 41.90453689951894, 0.0 },
        { &t5, -4.3, 320.1751379927264, 1e-9 },
        { &t5, 0.0, 178.1874424885879, 1e-9 },
        { &t5, 5.0, 45.792424545537884, 1e-9 },
        { &t5, 10.0, 25.615942256154543, 1e-9 },
        { &t5, 56.7, 8.087305195203633, 1e-9 },
        { &t5, 340.9, 18.239990701435623, 1e-9 },
        { &t5, -10.0, 320.17513799272706, 0.0 },
        { &t5, 500.0, 0.04115551234277378 * 500.0 + 4.2100765437853145, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR ((*c.curve) (c.v), c.y, c.tol) << c.v;

    // The static curves fold back: minimum on its knot, the 50 V output again near 243.36 V.
    EXPECT_GT (t3 (98.0), t3 (98.1));
    // 98.0 and 98.2 are a tenth of a volt from the minimum, close enough to catch a minimum that
    // has moved by one step.
    EXPECT_GT (t3 (98.2), t3 (98.1));
    // Two inputs share one output here, about 107.19 V, so the curve cannot be inverted.
    EXPECT_NEAR (t3 (243.36), t3 (50.0), 1e-6);
    EXPECT_GT (t5 (56.6), t5 (56.7));
    EXPECT_GT (t5 (56.8), t5 (56.7));
}

TEST (Evh5153Preamp, FixedNetworks)
{
    Evh5153Preamp p;
    // The first network lets DC through at about -0.44 dB, while the next three must block it.
    EXPECT_NEAR (digitalDcGain (p.filter1.digitalDenominator, p.filter1.digitalNumerator, 4), 0.9505703422053232,
                 1e-12);
    EXPECT_NEAR (digitalDcGain (p.filter3.digitalDenominator, p.filter3.digitalNumerator, 3), 0.0, 1e-12);
    EXPECT_NEAR (digitalDcGain (p.filter4.digitalDenominator, p.filter4.digitalNumerator, 4), 0.0, 1e-12);
    EXPECT_NEAR (digitalDcGain (p.filter5.digitalDenominator, p.filter5.digitalNumerator, 2), 0.0, 1e-12);

    // Real poles and zeros where the network puts them.
    const struct
    {
        // The roots are looked up in the analog polynomials, so these checks do not depend on the
        // sample rate.
        const double* poly;
        // Has to match the polynomial in the same row, because the root search is told the order
        // and not the array's length.
        int order;
        double hz;
    } roots[] = {
        { p.filter1.analogDenominator, 4, 148.8 },   { p.filter1.analogDenominator, 4, 1599.0 },
        { p.filter1.analogDenominator, 4, 12630.0 }, { p.filter1.analogDenominator, 4, 151800.0 },
        { p.filter1.analogNumerator, 4, 147.6 },     { p.filter1.analogNumerator, 4, 1761.0 },
        { p.filter3.analogNumerator, 3, 2153.0 },    { p.filter3.analogDenominator, 3, 119.2 },
        { p.filter3.analogDenominator, 3, 2077.0 },  { p.filter3.analogDenominator, 3, 220500.0 },
        { p.filter4.analogNumerator, 4, 74.75 },     { p.filter4.analogNumerator, 4, 1420000.0 },
        { p.filter4.analogDenominator, 4, 79.73 },   { p.filter4.analogDenominator, 4, 151.9 },
        { p.filter4.analogDenominator, 4, 1626.0 },  { p.filter4.analogDenominator, 4, 5535.0 },
        { p.filter5.analogDenominator, 2, 6.035 },   { p.filter5.analogDenominator, 2, 11720.0 },
    };
    // Looks for a root near the given frequency, so a failure names the frequency that is missing,
    // not where the root went.
    for (const auto& r : roots)
        EXPECT_TRUE (hasRealRootNear (r.poly, r.order, r.hz)) << r.hz;
}

TEST (Evh5153Preamp, GainPotNetworkAtMidTravel)
{
    Evh5153Filter2 f;
    // These four and the zero at DC make up the five roots of the numerator. The two low ones lie
    // close to the poles at 205.3 and 224.9 Hz and largely cancel them.
    for (double hz : { 176.8, 192.7, 2820.0, 1780000.0 })
        EXPECT_TRUE (hasRealRootNear (f.analogNumerator, 5, hz)) << hz;
    for (double hz : { 205.3, 224.9, 1449.0, 1750.0, 5712.0 })
        EXPECT_TRUE (hasRealRootNear (f.analogDenominator, 5, hz)) << hz;
    // Exactly zero, since even a tiny constant term would let DC pass through the pot.
    EXPECT_EQ (f.analogNumerator[0], 0.0);
}

TEST (Evh5153Preamp, AfterTonestackIsACopy)
{
    Evh5153Preamp preamp;
    double x[3] = { 1.5, -2.0, 300.0 };
    // In place and compared exactly. The 300.0 also shows that large values are neither clipped
    // nor scaled.
    preamp.processAfterTonestack (x, x, 3);
    EXPECT_EQ (x[0], 1.5);
    EXPECT_EQ (x[1], -2.0);
    EXPECT_EQ (x[2], 300.0);
}
