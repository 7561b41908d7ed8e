/*
 * Checks the Vh4 preamp against fixed reference numbers, from its parts up to processed samples.
 * The pot law, the operating points and the curves come first, then the frequency responses of the
 * filters, then the output of whole stages. The stage constants come from Vh4Preamp::getStages(),
 * and some figures recur between tests: 177.0000122 V is the d curve at 0 V, the blocker input
 * stage D starts from and the level the step test measures from.
 */
#include "dsp/amps/preamps/Vh4Preamp.h"

#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

// potFraction works out knob / (12 - 11 * knob) and limits the result to 0.005..0.995. Half travel
// gives 0.5 / 6.5 = 0.0769; full travel gives 1 / 1, which is cut to 0.995. The comparison is
// exact and the expected values are floats widened to double, so doing the arithmetic in double
// would fail here.
TEST (Vh4Preamp, GainPotTaper)
{
    const struct
    {
        float knob;
        double x;
    } cases[] = {
        { 0.5f, 0.07692307978868484 },
        { 1.0f, (double) 0.995f },
        { 0.0f, (double) 0.005f },
        { 0.9f, (double) (0.9f / ((-11.0f * 0.9f) + 12.0f)) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Vh4Filter2::potFraction (c.knob), c.x) << c.knob;
}

TEST (Vh4Preamp, BuiltAtTheOperatingPoints)
{
    Vh4Preamp preamp;
    const auto& k = Vh4Preamp::getStages();
    const struct
    {
        const TriodeStageConstants* stage;
        double vk0, ip0, vp0;
    } cases[] = {
        { &k.a, 2.1882598036050642, 0.0009956582106383008, 247.53146836021716 },
        { &k.b, 1.0667546572817173, 0.001569196100861385, 178.69911912916936 },
        { &k.c, 1.0667462528185565, 0.0015691837378961108, 179.9110152670661 },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (c.stage->Vk0, c.vk0, 1e-9);
        EXPECT_NEAR (c.stage->Ip0, c.ip0, 1e-13);
        EXPECT_NEAR (c.stage->Vp0, c.vp0, 1e-6);
    }
    // Starting the blocker from the curve's output at 0 V means that silence presents no jump to
    // it.
    EXPECT_NEAR (preamp.stageD.blockerInPrev, 177.0000122318698, 1e-9);
}

TEST (Vh4Preamp, CurvesPassTheirTellingValues)
{
    const auto& k = Vh4Preamp::getStages();
    const auto& a = *k.a.plateCurve;
    const auto& b = *k.b.plateCurve;
    const auto& pc = *k.c.plateCurve;
    const auto& vc = *k.c.outputCurve;
    const auto& d = *k.d.curve;
    EXPECT_EQ (a.knotCount(), 800);
    EXPECT_EQ (b.knotCount(), 2330);
    EXPECT_EQ (pc.knotCount(), 42);
    EXPECT_EQ (d.knotCount(), 206);
    const double volts[] = { -3.0, -1.0, 0.0, 1.0, 3.0, 10.0, 50.0 };
    const double ia[] = { 0.000569291, 0.00168, 0.00229165, 0.00290411, 0.0033929, 0.00311259, 0.00120217 };
    const double ib[] = { 0.000500785, 0.00160921, 0.00222368, 0.00284103, 0.00334034, 0.00327592, 0.00267851 };
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_NEAR (a (volts[i]), ia[i], 1e-15) << volts[i];
        EXPECT_NEAR (b (volts[i]), ib[i], 1e-15) << volts[i];
    }
    EXPECT_NEAR (b (100.0), 0.00192776, 1e-15);
    const struct
    {
        const SplineCurve* curve;
        // A tolerance of 0.0 demands the very same double. The pc entry at 1 V spells out a
        // straight line, slope times input plus intercept: 0.000534 + 0.002133 = 0.002668.
        double v, y, tol;
    } cases[] = {
        { &pc, -3.0, 0.000454195, 1e-15 },
        { &pc, -2.0, 0.00108686, 1e-15 },
        { &pc, -1.0, 0.00160391, 1e-15 },
        { &pc, -0.11, 0.0020747, 1e-15 },
        { &pc, -5.0, 0.0, 0.0 },
        { &pc, 1.0, 0.0005342511383477 + 0.00213346663875317, 0.0 },
        { &vc, -3.0, 276.816, 1e-9 },
        { &vc, -2.0, 234.654, 1e-9 },
        { &vc, -1.0, 175.866, 1e-9 },
        { &vc, -0.11, 130.818, 1e-9 },
        { &vc, -0.1, 130.85408102785993, 0.0 },
        { &vc, -9.0, 299.67062260581423, 0.0 },
        { &d, -3.0, 293.558, 1e-9 },
        { &d, -2.0, 263.015, 1e-9 },
        { &d, -1.0, 222.269, 1e-9 },
        { &d, 0.0, 177.0000122318698, 1e-9 },
        { &d, 1.0, 130.759, 1e-9 },
        { &d, 2.0, 109.939, 1e-9 },
        { &d, 5.0, 104.252, 1e-9 },
        { &d, 10.0, 98.9934, 1e-9 },
        { &d, 16.2, 94.52604124532492, 0.0 },
        { &d, -4.3, 316.7757138319132, 0.0 },
    };
    for (const auto& t : cases)
        EXPECT_NEAR ((*t.curve) (t.v), t.y, t.tol) << t.v;
}

TEST (Vh4Preamp, FixedNetworkResponses)
{
    Vh4Preamp p;
    // Both response helpers take the denominator before the numerator, then the order of the
    // network.
    EXPECT_NEAR (digitalDcGain (p.filter1.digitalDenominator, p.filter1.digitalNumerator, 2), 0.995, 1e-4);
    for (double hz : { 100.0, 1000.0, 10000.0, 20000.0 })
        EXPECT_NEAR (analogResponseDb (p.filter1.analogDenominator, p.filter1.analogNumerator, 2, hz),
                     20.0 * std::log10 (0.995), 0.2)
            << hz;
    const struct
    {
        double hz, db;
    } cases[] = {
        { 30.0, -8.0 }, { 100.0, -2.2 }, { 300.0, -1.1 }, { 1000.0, -1.8 }, { 3000.0, -6.0 }, { 10000.0, -15.1 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (analogResponseDb (p.filter3.analogDenominator, p.filter3.analogNumerator, 3, c.hz), c.db, 0.1)
            << c.hz;
}

TEST (Vh4Preamp, GainPotNetworkResponse)
{
    const struct
    {
        float knob;
        double hz, db;
    } cases[] = {
        { 0.0f, 30.0, -66.7 },   { 0.0f, 1000.0, -46.9 }, { 0.5f, 30.0, -43.0 },
        { 0.5f, 1000.0, -23.8 }, { 1.0f, 30.0, -21.5 },   { 1.0f, 1000.0, -6.9 },
    };
    for (const auto& c : cases)
    {
        Vh4Filter2 f;
        // The coefficients are read straight after this call, so the new knob position must
        // already be in them when it returns, with no glide in between.
        f.setParameter (0, c.knob, true);
        EXPECT_NEAR (analogResponseDb (f.analogDenominator, f.analogNumerator, 3, c.hz), c.db, 0.1)
            << c.knob << " at " << c.hz;
        // A positive drop means that 10 kHz comes out lower than 1 kHz.
        const double drop = analogResponseDb (f.analogDenominator, f.analogNumerator, 3, 1000.0)
                            - analogResponseDb (f.analogDenominator, f.analogNumerator, 3, 10000.0);
        EXPECT_GE (drop, 0.3);
        EXPECT_LE (drop, 5.2); // 5.14 dB with the pot fully up
    }
}

TEST (Vh4Preamp, AfterTonestackRunsTheStaticStageAndPeakingSection)
{
    // A step to +2 V: stage D's first output is (T(2) - T(0)) a g, which the high
    // peaking section then scales by its b0 (about -109 V at 44.1 kHz).
    Vh4Preamp preamp;
    const auto& k = Vh4Preamp::getStages();
    // In numbers: 109.939 - 177.000 = -67.061 V, and the two factors bring that to about -68.23 V.
    const double stageOut = ((*k.d.curve) (2.0) - 177.0000122318698) * 0.9985772684775029 * 1.018931;
    EXPECT_NEAR (stageOut, -68.2, 0.05);
    const double expected = preamp.eq2.b0 * stageOut;

    double zeros[64] = {};
    // The silent block runs first on the same preamp. It must give exact zeros and leave the state
    // at rest, or the step below would not start from T(0).
    preamp.processAfterTonestack (zeros, zeros, 64);
    for (double y : zeros)
        EXPECT_EQ (y, 0.0);
    double step[4] = { 2.0, 2.0, 2.0, 2.0 };
    preamp.processAfterTonestack (step, step, 4);
    EXPECT_NEAR (step[0], expected, 1e-9);
    EXPECT_NEAR (preamp.eq2.b0, 1.5986, 1e-4);
    EXPECT_NEAR (step[0], -109.0, 0.3);
}

TEST (Vh4Preamp, PlateCurveStageSaturates)
{
    const auto& k = Vh4Preamp::getStages();
    TriodeStage c;
    c.reset (k.c);
    // At 30 V the stage's output curve is at its held value, so the first sample moves the blocker
    // by 130.854 - 179.911 = -49.06 V.
    std::vector<double> x (64, 30.0);
    c.process (k.c, x.data(), (int) x.size());
    // Held at 130.854 V before the blocker: the blocked output decays geometrically.
    EXPECT_NEAR (x[0], (130.85408102785993 - k.c.Vp0) * c.blockerCoeff * k.c.g, 1e-9);
    // From the second sample on the blocker's input no longer changes, so each output is the
    // previous one times the coefficient.
    EXPECT_NEAR (x[1] / x[0], c.blockerCoeff, 1e-9);
}
