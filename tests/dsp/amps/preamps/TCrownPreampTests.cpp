/*
 * Pins the TCrownPreamp circuit to reference numbers: the rest points of its triode stages, the DC
 * blockers, the peaking sections, the tabulated curves and both the fixed and the knob-driven
 * networks. Stage constants come from the static getStages(), while the state of one instance is
 * read straight from a preamp's fields. Apart from the last test, which runs a single TriodeStage
 * outside the preamp, no samples are processed. Several curve values come back as start values of
 * the stages, so a changed table can fail more than one test.
 */
#include "dsp/amps/preamps/TCrownPreamp.h"

#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

using namespace Norvex;
using namespace corvane::test;

TEST (TCrownPreamp, BuiltAtTheOperatingPoints)
{
    TCrownPreamp preamp;
    const auto& k = TCrownPreamp::getStages();
    const struct
    {
        const TriodeStageConstants* stage;
        double vk0, ip0, vp0;
    } cases[] = {
        { &k.a, 1.7234711808808798, 0.000958249976569748, 202.19568112362853 },
        { &k.b, 2.2455525045502975, 0.001248527192530008, 269.1487348094411 },
        { &k.d, 1.810910615439737, 0.001006866302184503, 214.68832922766148 },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (c.stage->Vk0, c.vk0, 1e-9);
        // The tolerances follow the size of each quantity: 1e-13 A on a current near 0.001 A is
        // one part in 1e10, and 1e-6 V on about 200 V is one part in 2e8.
        EXPECT_NEAR (c.stage->Ip0, c.ip0, 1e-13);
        EXPECT_NEAR (c.stage->Vp0, c.vp0, 1e-6);
    }
    // Stage C rests at its curve's value for 0 V, 382.3758 V. Its blocker has to start with that
    // as its previous input, or the first silent sample would pass on a step of hundreds of volts.
    EXPECT_NEAR (preamp.stageC.blockerInPrev, 382.375803967902, 1e-9);
    EXPECT_EQ (preamp.stageA.blockerCoeff, 0.9985772684775029);
    // 44100 / 502.654825 gives 87.73, and 87.73 / 88.73 gives 0.98873, so this also shows that a
    // preamp starts out at 44.1 kHz before setSampleRate is called.
    EXPECT_NEAR (preamp.stageD.blockerCoeff, 0.9887303832704089, 1e-12);
    EXPECT_EQ (preamp.gainPot.getFilter()->sourceResistance, preamp.stageA.sourceResistance);
    EXPECT_EQ (preamp.gainPot.getFilter()->parameters[1], 0.5f);
    EXPECT_EQ (preamp.gainPot.targetCount, 2);
}

TEST (TCrownPreamp, StageDBlockerStaysAt80HzAcrossRates)
{
    TCrownPreamp preamp;
    preamp.setSampleRate (96000.0f);
    // The divisor is 2 pi times 80 Hz. At 96 kHz the ratio is 190.99 and the coefficient 190.99 /
    // 191.99 = 0.99479; keeping the 0.98873 of 44.1 kHz would move the corner up with the rate.
    const double c = 96000.0 / 502.654825;
    EXPECT_NEAR (preamp.stageD.blockerCoeff, c / (1.0 + c), 1e-12);
    EXPECT_EQ (preamp.stageC.blockerCoeff, dcBlockerCoefficient (96000.0));
}

TEST (TCrownPreamp, PeakingSections)
{
    TCrownPreamp preamp;
    EXPECT_EQ (preamp.eq1.frequency, 1000.0f);
    EXPECT_EQ (preamp.eq1.q, 0.9f);
    // Gains are held as linear factors: 1.58489 is 10^(4/20), or +4 dB, and the 0.84140 of the
    // second section is 10^(-1.5/20), a cut of 1.5 dB.
    EXPECT_EQ (preamp.eq1.gain, 1.5848932266235352f);
    EXPECT_EQ (preamp.eq1.outputGain, 2.818382978439331f);
    EXPECT_EQ (preamp.eq2.frequency, 120.0f);
    EXPECT_EQ (preamp.eq2.gain, 0.8413951396942139f);
    EXPECT_EQ (preamp.eq2.type, (int32_t) VicanekFilter<double>::Peak);
    // Matched peaking: at DC the section gives its output scale (+9 dB).
    const auto& e = preamp.eq1;
    EXPECT_NEAR ((e.b0 + e.b1 + e.b2) / (1.0 + e.a1 + e.a2), 2.818382978439331, 1e-5);
}

TEST (TCrownPreamp, CurvesPassTheirTellingValues)
{
    const auto& k = TCrownPreamp::getStages();
    const auto& a = *k.a.plateCurve;
    const auto& b = *k.b.plateCurve;
    const auto& c = *k.c.curve;
    const auto& pd = *k.d.plateCurve;
    const auto& vd = *k.d.outputCurve;
    EXPECT_EQ (a.knotCount(), 1045);
    EXPECT_EQ (b.knotCount(), 1075);
    EXPECT_EQ (c.knotCount(), 3992);
    EXPECT_EQ (pd.knotCount(), 56);
    EXPECT_EQ (vd.knotCount(), 56);
    const double volts[] = { -3.0, -1.0, 0.0, 1.0, 3.0, 10.0, 50.0 };
    const double ia[] = { 0.000508373, 0.00122632, 0.00160402, 0.00194102, 0.00203051, 0.00189843, 0.00104862 };
    const double ib[] = { 0.000824776, 0.0020047, 0.00264695, 0.00329591, 0.0039547, 0.00373693, 0.00211708 };
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_NEAR (a (volts[i]), ia[i], 1e-15) << volts[i];
        EXPECT_NEAR (b (volts[i]), ib[i], 1e-15) << volts[i];
    }
    const struct
    {
        const SplineCurve* curve;
        // A tolerance of 0.0 asks for exact equality and is used past the ends of a table, where a
        // straight line takes over. At 500 V curve C gives 0.031999 * 500 + 147.058 = 163.058.
        double v, y, tol;
    } cases[] = {
        { &c, -2.0, 386.021, 1e-9 },
        { &c, 0.0, 382.375803967902, 1e-9 },
        { &c, 2.0, 378.709, 1e-9 },
        { &c, 10.0, 363.932, 1e-9 },
        { &c, 50.0, 289.229, 1e-9 },
        { &c, 100.0, 201.922, 1e-9 },
        { &c, 200.0, 170.252, 1e-9 },
        { &c, 393.9, 159.663, 1e-9 },
        { &c, -6.0, 391.29669859718797, 0.0 },
        { &c, 500.0, 0.03199927196759927 * 500.0 + 147.05814693330763, 0.0 },
        { &pd, -3.0, 0.000595496, 1e-15 },
        { &pd, -1.0, 0.00126659, 1e-15 },
        { &pd, 0.0, 0.0015908, 1e-15 },
        { &pd, 0.99, 0.00187134, 1e-15 },
        { &pd, -4.5, 0.0, 0.0 },
        { &pd, -9.0, 0.0, 0.0 },
        { &pd, 3.0, 0.00020172194592296 * 3.0 + 0.001671562965608, 0.0 },
        { &vd, -3.0, 290.238, 1e-9 },
        { &vd, -2.0, 227.497, 1e-9 },
        { &vd, -1.0, 159.137, 1e-9 },
        { &vd, -0.5, 134.21938562522928, 1e-9 },
        { &vd, 0.3, 134.21938562522928, 1e-9 },
        { &vd, -5.0, 338.553435168509, 0.0 },
        { &vd, 2.0, 134.21938562522928, 0.0 },
    };
    for (const auto& t : cases)
        EXPECT_NEAR ((*t.curve) (t.v), t.y, t.tol) << t.v;
}

TEST (TCrownPreamp, FixedNetworkResponses)
{
    TCrownPreamp p;
    EXPECT_NEAR (digitalDcGain (p.filter1.digitalDenominator, p.filter1.digitalNumerator, 2), 0.995, 1e-4);
    const struct
    {
        const double* a;
        const double* b;
        int order;
        double hz, db;
    } cases[] = {
        { p.filter1.analogDenominator, p.filter1.analogNumerator, 2, 3000.0, -0.3 },
        { p.filter1.analogDenominator, p.filter1.analogNumerator, 2, 10000.0, -2.3 },
        { p.filter1.analogDenominator, p.filter1.analogNumerator, 2, 20000.0, -5.9 },
        { p.filter4.analogDenominator, p.filter4.analogNumerator, 4, 30.0, -3.7 },
        { p.filter4.analogDenominator, p.filter4.analogNumerator, 4, 100.0, -2.4 },
        { p.filter4.analogDenominator, p.filter4.analogNumerator, 4, 300.0, -2.4 },
        { p.filter4.analogDenominator, p.filter4.analogNumerator, 4, 1000.0, -3.8 },
        { p.filter4.analogDenominator, p.filter4.analogNumerator, 4, 3000.0, -10.1 },
        { p.filter4.analogDenominator, p.filter4.analogNumerator, 4, 10000.0, -25.3 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (analogResponseDb (c.a, c.b, c.order, c.hz), c.db, 0.1) << c.order << " at " << c.hz;
    // "About -3.6 dB" across the band.
    for (double hz : { 30.0, 1000.0, 10000.0 })
        EXPECT_NEAR (analogResponseDb (p.filter3.analogDenominator, p.filter3.analogNumerator, 3, hz), -3.6, 0.2) << hz;
    // This coefficient is a fixed part plus a part proportional to the source resistance:
    // 6.98286e-6 + 5.71429e-7 = 7.55429e-6.
    EXPECT_EQ (p.filter3.analogDenominator[3], 6.98285793567798e-6 + 1.48571442278863e-11 * 38461.53846153846);
    EXPECT_NEAR (p.filter4.analogDenominator[4], 1.3745963139287561e-8, 1e-22);
}

TEST (TCrownPreamp, GainPotNetworkResponse)
{
    const struct
    {
        float knob;
        double hz, db;
    } cases[] = {
        { 0.0f, 30.0, -50.0 }, { 0.0f, 1000.0, -34.8 }, { 0.0f, 3000.0, -31.0 },
        { 0.5f, 30.0, -20.2 }, { 0.5f, 1000.0, -8.3 },  { 0.5f, 3000.0, -9.2 },
        { 1.0f, 30.0, -4.0 },  { 1.0f, 1000.0, -2.1 },  { 1.0f, 3000.0, -6.4 },
    };
    for (const auto& c : cases)
    {
        // The analogue coefficients are read right after setParameter, so the call itself must
        // have recomputed them for the new knob position.
        TCrownFilter2 f;
        f.setParameter (0, c.knob, true);
        EXPECT_NEAR (analogResponseDb (f.analogDenominator, f.analogNumerator, 5, c.hz), c.db, 0.1)
            << c.knob << " at " << c.hz;
    }
    // The second parameter does not enter the network.
    TCrownFilter2 a, b;
    b.setParameter (1, 0.9f, true);
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ (a.analogDenominator[i], b.analogDenominator[i]);
}

TEST (TCrownPreamp, PlateCurveStageClipsHardOnThePositiveSide)
{
    // Drive stage D alone far positive: its output before the blocker holds 134.219 V, so
    // the blocked output falls back towards 0 while the input stays up.
    const auto& k = TCrownPreamp::getStages();
    TriodeStage d;
    d.setSampleRate (44100.0, k.d);
    d.reset (k.d);
    std::vector<double> x (4410, 50.0);
    d.process (k.d, x.data(), (int) x.size());
    // The first blocked output is the coefficient times the jump away from the rest voltage:
    // (134.219 - 214.688) * 0.98873 = -79.56, then scaled by g.
    EXPECT_NEAR (x[0], (134.21938562522928 - k.d.Vp0) * d.blockerCoeff * k.d.g, 1e-9);
    // With the stage output held constant, each further sample multiplies the blocked value by
    // 0.98873. Over the remaining 4409 samples that leaves about e^-50 of the start, far below the
    // 1e-3 allowed.
    EXPECT_LT (std::abs (x.back()), 1e-3 * std::abs (x[0]));
}
