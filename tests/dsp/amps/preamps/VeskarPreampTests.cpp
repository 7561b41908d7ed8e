/*
 * Tests the Veskar preamp from its parts up to the whole chain: first the tabulated curves and the
 * rest points that depend on them, then the grid solve of a single triode, the filter networks,
 * and last the complete preamp. The single-stage tests drive a TriodeStage through the static
 * resetTriode and processTriode, using the entries of getStages(), which carry both circuit
 * constants and rest values. Those rest values are stored numbers, so silence after a reset is not
 * exactly zero here; the tests bound the small offsets and check that they die away.
 */
#include "dsp/amps/preamps/VeskarCurves.h"
#include "dsp/amps/preamps/VeskarPreamp.h"

#include "support/CircuitTestSignals.h"
#include "support/PreampRender.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Norvex;
using namespace corvane::test;

TEST (VeskarCurves, LayoutAndTellingValues)
{
    const auto& c = getVeskarCurves();
    const struct
    {
        const SplineCurve* curve;
        int knots;
        // The knots are 0.1 V apart, so the count follows from the ends: for P1, (59.1 + 12.9) *
        // 10 + 1 = 721, and for T5, (308 + 17) * 10 + 1 = 3251.
        double first, last;
    } facts[] = { { &c.p1, 721, -12.9, 59.1 },  { &c.p2, 728, -13.6, 59.1 }, { &c.p3, 709, -11.7, 59.1 },
                  { &c.p6, 723, -13.1, 59.1 },  { &c.p4, 132, -13.1, 0.0 },  { &c.v4, 132, -13.1, 0.0 },
                  { &c.t5, 3251, -17.0, 308.0 } };
    for (const auto& f : facts)
    {
        EXPECT_EQ (f.curve->knotCount(), f.knots);
        EXPECT_EQ (f.curve->knots.front(), f.first);
        EXPECT_EQ (f.curve->knots.back(), f.last);
        EXPECT_EQ (f.curve->indexOffset, -f.first);
    }

    const struct
    {
        const SplineCurve* curve;
        double input, value;
    } telling[] = {
        { &c.p1, -5.0, 5.591916e-07 },
        { &c.p1, -2.0, 0.00070843332426066 },
        { &c.p1, 0.0, 0.0022416742195714608 },
        { &c.p1, 2.0, 0.00365036456337697 },
        { &c.p1, 10.0, 0.00390120745868244 },
        { &c.p1, 50.0, 0.00350697226775459 },
        { &c.p2, -5.0, 1.55201208846e-06 },
        { &c.p2, -2.0, 0.0007910911753564 },
        { &c.p2, 0.0, 0.0022536115362717297 },
        { &c.p2, 2.0, 0.00354907853330707 },
        { &c.p2, 10.0, 0.00373155965774583 },
        { &c.p2, 50.0, 0.00319591965504688 },
        { &c.p3, -5.0, 4.452363e-08 },
        { &c.p3, -2.0, 0.00029985948322893 },
        { &c.p3, 0.0, 0.0010953802527950598 },
        { &c.p3, 2.0, 0.00137931370198952 },
        { &c.p3, 10.0, 0.00133083626220255 },
        { &c.p3, 50.0, 0.00079322452016116 },
        { &c.p6, -5.0, 5.631922e-07 },
        { &c.p6, -2.0, 0.00043436554972019 },
        { &c.p6, 0.0, 0.0012564968204054605 },
        { &c.p6, 2.0, 0.00160171377871948 },
        { &c.p6, 10.0, 0.00160431248273427 },
        { &c.p6, 50.0, 0.00135927819575747 },
        { &c.p4, -5.0, 9.175761e-07 },
        { &c.p4, -2.0, 0.00079704098004593 },
        { &c.p4, -1.0, 0.00141624220512148 },
        { &c.v4, -13.0, 262.7798666420978 },
        { &c.v4, -3.0, 250.25644736622212 },
        { &c.v4, -1.0, 167.30969198358935 },
        { &c.t5, -5.0, 0.06756382803053843 },
        { &c.t5, 0.0, 1.2650380658632139 },
        { &c.t5, 10.0, 3.231911908795296 },
        { &c.t5, 100.0, 10.006659071483606 },
        { &c.t5, 200.0, 17.501303351204022 },
        // Outside lines.
        { &c.p1, 80.0, -1.108780804445e-05 * 80.0 + 0.00406261667410279 },
        { &c.p2, -20.0, 8.673617e-18 * -20.0 + 1.18937e-16 },
        { &c.p3, 60.0, -1.509564530524e-05 * 60.0 + 0.00154968992874217 },
        { &c.p6, -14.0, 5.14996e-19 },
        { &c.p4, 1.0, 0.00060924165372699 + 0.00201985603534823 },
        { &c.v4, 6.383782e-16, 125.473732555254 },
        { &c.v4, -20.0, 262.77986664209584 },
        { &c.t5, -30.0, 0.06023990789824655 },
        { &c.t5, 400.0, 0.07592064016675387 * 400.0 + 2.2895276294361135 },
    };
    // The tolerance is absolute below 1 and relative above it: currents of a few milliamperes are
    // held to 1e-12 A, while 262.78 V is allowed about 2.6e-10 V.
    for (const auto& t : telling)
        EXPECT_NEAR ((*t.curve) (t.input), t.value, 1e-12 * std::max (1.0, std::abs (t.value))) << t.input;

    // Just below 0 V the output curve meets its saturation value.
    EXPECT_NEAR (c.v4 (-0.0001), 125.47375901285176, 0.01);
}

TEST (VeskarCurves, RestPointsLieOnThePlateCurves)
{
    const auto& s = VeskarPreamp::getStages();
    // The plate curves take the grid voltage relative to the cathode, so a stored rest current
    // must be the curve's value at Vg0 - Vk0. Editing a table without renewing the rest values
    // breaks this match.
    for (const auto* t : { &s.v1, &s.v2, &s.v3, &s.v4, &s.v6 })
        EXPECT_NEAR ((*t->k.plateCurve) (t->rest.Vg0 - t->rest.Vk0), t->rest.Ip0, 1e-7 * t->rest.Ip0);
    // For these stages the blocker sees the plate voltage: the supply Vb less the drop across Rb,
    // plus the cathode voltage. V4 is left out because its blocker is fed from the separate output
    // curve v4, which is checked below.
    for (const auto* t : { &s.v1, &s.v2, &s.v3, &s.v6 })
        EXPECT_NEAR ((t->rest.Ip0 * -t->k.Rb + t->k.Vb) + t->rest.Vk0, t->rest.blockerInPrev0, 1e-5);
    // V4's blocker rests 0.0565 V below its output curve at the operating point.
    EXPECT_NEAR (getVeskarCurves().v4 (-s.v4.rest.Vk0) - s.v4.rest.blockerInPrev0, 0.0565, 1e-9);
}

TEST (VeskarCurves, ShapesFollowTheirTubes)
{
    const auto& c = getVeskarCurves();
    // Compares each knot with the point halfway to the next one, so a flat or falling start of any
    // of the 3250 intervals fails.
    for (int i = 0; i < 3250; ++i)
        ASSERT_LT (c.t5 (-17.0 + 0.1 * i), c.t5 (-16.95 + 0.1 * i)) << i;
    for (int i = 0; i < 1310; ++i)
    {
        const double v = -13.1 + 0.01 * i;
        // The two V4 curves share a grid and must move in opposite directions: as the grid rises
        // from -13.1 V to 0 V, the current may not fall and the output voltage may not rise.
        ASSERT_LE (c.p4 (v), c.p4 (v + 0.01)) << v;
        ASSERT_GE (c.v4 (v) + 1e-9, c.v4 (v + 0.01)) << v; // flat to 2e-12 V at the bottom
    }
}

TEST (VeskarGridSolve, BranchAtTheCathodeVoltage)
{
    const auto& s = VeskarPreamp::getStages();
    for (const auto* t : { &s.v1, &s.v2, &s.v3, &s.v4, &s.v6 })
    {
        TriodeStage stage;
        VeskarPreamp::resetTriode (stage, *t);
        const double vk = stage.cathodeVoltage;
        // An input exactly at the cathode voltage is where grid conduction begins. The solve
        // should return almost the input itself and almost no current, so both branches meet here
        // without a step.
        double x = vk;
        VeskarPreamp::processTriode (stage, *t, &x, 1);
        EXPECT_NEAR (stage.gridVoltage, vk, 1e-5);
        EXPECT_NEAR (stage.gridCurrent, 0.0, 1e-9);

        // The sample above has already changed the stage, so it goes back to rest before the other
        // branch is tried with the same cathode voltage.
        VeskarPreamp::resetTriode (stage, *t);
        // For a positive vk this is the nearest double below it, the closest input that still
        // falls on the side without grid current. There the grid takes the input unchanged, which
        // is why the checks below are exact.
        double below = std::nextafter (vk, 0.0);
        // processTriode overwrites its buffer with the stage's output, so the input is kept apart
        // for the comparison.
        const double input = below;
        VeskarPreamp::processTriode (stage, *t, &below, 1);
        EXPECT_EQ (stage.gridCurrent, 0.0);
        EXPECT_EQ (stage.gridVoltage, input);
    }
}

TEST (VeskarGridSolve, GridCurrentBalancesTheGridPath)
{
    // G (x - Vg) = ka w^2 + kb w with the same law in every stage.
    const double ka = 7.693e-6, kb = 3.880e-4;
    const auto& s = VeskarPreamp::getStages();
    for (const auto* t : { &s.v1, &s.v2, &s.v4, &s.v6 })
        for (double overdrive : { 0.5, 2.0, 10.0, 100.0 })
        {
            TriodeStage stage;
            VeskarPreamp::resetTriode (stage, *t);
            // The solve uses the cathode voltage from before the sample, and processing then moves
            // it. Reading it afterwards would give the wrong w.
            const double vk = stage.cathodeVoltage;
            double x = vk + overdrive;
            VeskarPreamp::processTriode (stage, *t, &x, 1);
            const double w = stage.gridVoltage - vk;
            EXPECT_GT (w, 0.0);
            // The current has to satisfy two equations at once. The grid law is met to 0.2%; at w
            // = 1 V it gives 7.693e-6 + 3.880e-4 = 3.957e-4 A. The current through the grid
            // resistance is met to 1e-15 A on the next line, so any error of the solve shows in
            // the law and not in the resistor current.
            EXPECT_NEAR (stage.gridCurrent, ka * w * w + kb * w, 2e-3 * stage.gridCurrent) << overdrive;
            EXPECT_NEAR (stage.gridCurrent, (vk + overdrive - stage.gridVoltage) * t->grid.G, 1e-15);
        }
}

TEST (VeskarFilters, AnalogResponses)
{
    // Filters 3 to 5 take the source resistance that drives them as a constructor argument. These
    // are the same values that the complete preamp is expected to hold, so the responses apply to
    // the filters as they are used there.
    VeskarFilter1 f1;
    VeskarFilter3 f3 (38461.53846153846);
    VeskarFilter4 f4 (52547.770700636946);
    VeskarFilter5 f5 (1680.3681298795307);
    struct Case
    {
        const char* name;
        const double* a;
        const double* b;
        int order;
        double hz, db, tolerance;
    };
    const Case cases[] = {
        { "1", f1.analogDenominator, f1.analogNumerator, 2, 20000.0, -3.9, 0.1 },
        { "3", f3.analogDenominator, f3.analogNumerator, 5, 1000.0, -9.3, 0.2 },
        { "3", f3.analogDenominator, f3.analogNumerator, 5, 20.0, -31.5, 0.2 },
        { "3", f3.analogDenominator, f3.analogNumerator, 5, 20000.0, -25.1, 0.2 },
        { "4", f4.analogDenominator, f4.analogNumerator, 4, 100.0, -4.9, 0.2 },
        { "4", f4.analogDenominator, f4.analogNumerator, 4, 500.0, -4.9, 0.2 },
        { "4", f4.analogDenominator, f4.analogNumerator, 4, 5000.0, -11.7, 0.2 },
        { "4", f4.analogDenominator, f4.analogNumerator, 4, 20000.0, -29.5, 0.2 },
        { "5", f5.analogDenominator, f5.analogNumerator, 3, 200.0, -9.55, 0.2 },
        { "5", f5.analogDenominator, f5.analogNumerator, 3, 5000.0, -9.55, 0.2 },
        { "5", f5.analogDenominator, f5.analogNumerator, 3, 20.0, -12.8, 0.2 },
        { "5", f5.analogDenominator, f5.analogNumerator, 3, 20000.0, -10.3, 0.2 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (analogResponseDb (c.a, c.b, c.order, c.hz), c.db, c.tolerance) << c.name << " " << c.hz;

    // The input filter is flat within 0.1 dB of its DC level up to 2 kHz.
    const double dc = 20.0 * std::log10 (f1.analogNumerator[0] / f1.analogDenominator[0]);
    for (double hz : { 20.0, 200.0, 1000.0, 2000.0 })
        EXPECT_NEAR (analogResponseDb (f1.analogDenominator, f1.analogNumerator, 2, hz), dc, 0.1) << hz;

    // The built source resistances give the bracketed denominators.
    EXPECT_NEAR (f3.analogDenominator[1], 66188.88400952317, 1e-9);
    EXPECT_NEAR (f3.analogDenominator[5], 1.0004054844633603e-09, 1e-22);
    EXPECT_NEAR (f4.analogDenominator[3], 6803.299415938417, 1e-9);
    EXPECT_NEAR (f4.analogDenominator[4], 0.09699108765816335, 1e-15);
}

TEST (VeskarFilter2, GainPotLevels)
{
    // Knob positions whose tapered pot fractions are 0.005, 0.5 and 0.995.
    const struct
    {
        // A knob position k gives the pot fraction k / (5.5 - 4.5 k), held between 0.005 and
        // 0.995. For the middle row k = 0.84615, and 0.84615 / 1.69231 = 0.5.
        float knob;
        double db;
    } cases[] = { { 0.0f, -48.8 }, { 2.75f / 3.25f, -13.7 }, { 1.0f, -5.7 } };
    for (const auto& c : cases)
    {
        VeskarFilter2 filter (38461.53846153846);
        filter.setParameter (0, c.knob, true);
        const double* a = filter.analogDenominator;
        const double* b = filter.analogNumerator;
        for (double hz : { 2000.0, 3500.0, 5000.0 })
            EXPECT_NEAR (analogResponseDb (a, b, 5, hz), c.db, 1.0) << c.knob << " " << hz;
        // The low end is measured relative to the level at 3.5 kHz, so one pair of numbers serves
        // all knob positions: the pot changes the level by some 43 dB, but the bass cut stays
        // nearly the same.
        const double top = analogResponseDb (a, b, 5, 3500.0);
        EXPECT_NEAR (analogResponseDb (a, b, 5, 100.0) - top, -17.0, 1.5) << c.knob;
        EXPECT_NEAR (analogResponseDb (a, b, 5, 20.0) - top, -31.0, 1.5) << c.knob;
        // The order-5 transform sees a fourth-order network and keeps it fourth-order.
        EXPECT_NEAR (filter.digitalNumerator[5], 0.0, 1e-12);
        EXPECT_NEAR (filter.digitalDenominator[5], 0.0, 1e-12);
    }
}

TEST (VeskarFilter2, PotTravelAndUnreadParameters)
{
    const struct
    {
        // Two knob positions that must give the same network. Knob 0.005 would taper to 0.005 /
        // 5.4775 = 0.0009, below the lowest fraction of 0.005, so it ends up where knob 0 does.
        float knob, same;
    } cases[] = { { 0.0f, 0.005f }, { 1.0f, 1.0f } };
    VeskarFilter2 reference (38461.53846153846);
    reference.setParameter (0, 0.5f, true);
    EXPECT_NEAR ((double) (0.5f / (5.5f - 4.5f * 0.5f)), 0.15384615, 1e-8);

    // The gain of this filter is not set, while the reference was put at 0.5. Equal coefficients
    // therefore show two things: the built-in gain position is 0.5, and parameters 1 and 2 have no
    // influence.
    VeskarFilter2 changed (38461.53846153846);
    changed.setParameter (1, 0.9f, true);
    changed.setParameter (2, 0.1f, true);
    VeskarFilter5 f5 (1680.3681298795307), f5Changed (1680.3681298795307);
    f5Changed.setParameter (0, 0.0f, true);
    f5Changed.setParameter (2, 1.0f, true);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (changed.digitalNumerator[i], reference.digitalNumerator[i]);
        EXPECT_EQ (changed.digitalDenominator[i], reference.digitalDenominator[i]);
    }
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (f5Changed.digitalNumerator[i], f5.digitalNumerator[i]);
        EXPECT_EQ (f5Changed.digitalDenominator[i], f5.digitalDenominator[i]);
    }
    for (const auto& c : cases)
    {
        VeskarFilter2 a (38461.53846153846), b (38461.53846153846);
        a.setParameter (0, c.knob, true);
        b.setParameter (0, c.same, true);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (a.analogDenominator[i], b.analogDenominator[i]);
    }
}

TEST (VeskarPreamp, BuiltAtItsRestValues)
{
    VeskarPreamp preamp;
    EXPECT_EQ (preamp.stageV1.cathodeVoltage, 1.2451787970195947);
    EXPECT_EQ (preamp.stageV2.plateCurrent, 0.00106191782943993);
    EXPECT_EQ (preamp.stageV3.blockerInPrev, 152.66138736303236);
    EXPECT_EQ (preamp.stageV4.gridVoltage, -2.282764e-10);
    // This is T5 (0), the value the curve test expects at zero input, so V5's blocker starts
    // without a step.
    EXPECT_EQ (preamp.stageV5.blockerInPrev, 1.2650380658632139);
    EXPECT_EQ (preamp.stageV6.gridCurrent, 2.24976e-12);
    EXPECT_EQ (preamp.stageV6.sourceResistance, 48672.566371681416);
    EXPECT_EQ (preamp.stageV4.blockerCoeff, 0.9985772684775029);
    // The gain network and filter 3 are both expected to see the same source resistance, while
    // filters 4 and 5 each have their own. If a stage's output resistance changes, the filter
    // behind it has to follow.
    EXPECT_EQ (preamp.gainPot.getFilter()->sourceResistance, 38461.53846153846);
    EXPECT_EQ (preamp.filter3.sourceResistance, 38461.53846153846);
    EXPECT_EQ (preamp.filter4.sourceResistance, 52547.770700636946);
    EXPECT_EQ (preamp.filter5.sourceResistance, 1680.3681298795307);
    EXPECT_EQ (preamp.gainPot.targetCount, 3);
}

TEST (VeskarPreamp, SilenceAfterResetSettlesAsItsCathodesDo)
{
    VeskarPreamp preamp;
    preamp.setSampleRate (48000.0f);
    // Going to 48 kHz and back checks that nothing of the first rate remains, as the figures below
    // hold for 44.1 kHz.
    preamp.setSampleRate (44100.0f);
    preamp.reset();
    const auto& s = VeskarPreamp::getStages();

    // V1 stays within a microvolt of rest.
    {
        TriodeStage v1;
        VeskarPreamp::resetTriode (v1, s.v1);
        v1.setSampleRate (44100.0, s.v1.k);
        std::vector<double> zeros (44100, 0.0);
        VeskarPreamp::processTriode (v1, s.v1, zeros.data(), (int) zeros.size());
        for (double y : zeros)
            ASSERT_LT (std::abs (y), 1e-6);
    }

    std::vector<double> block (1, 0.0);
    preamp.process (block.data(), block.data(), 1);
    // V4's blocker starts 0.0565 V below its curve, and that gap reaches the output as a small
    // step instead of exact silence.
    EXPECT_NEAR (block[0], 0.058, 0.001); // V4's first output

    // With zero input at their grids, the cathodes of V2, V3, V4 and V6 settle by up to about 0.4 mV.
    for (const auto* t : { &s.v2, &s.v3, &s.v4, &s.v6 })
    {
        TriodeStage stage;
        VeskarPreamp::resetTriode (stage, *t);
        std::vector<double> zeros (44100, 0.0);
        double drift = 0.0;
        // Two runs of 44100 samples, with the drift read at the end of each. The buffer is cleared
        // before each run because processing leaves the stage's output in it, which would
        // otherwise become the next input.
        for (int b = 0; b < 2; ++b)
        {
            std::fill (zeros.begin(), zeros.end(), 0.0);
            VeskarPreamp::processTriode (stage, *t, zeros.data(), (int) zeros.size());
            drift = std::max (drift, std::abs (stage.cathodeVoltage - t->rest.Vk0));
        }
        EXPECT_LE (drift, 0.42e-3);
        // A drift of exactly 0 would mean that the cathode did not move at all, so the test also
        // demands some settling.
        EXPECT_GT (drift, 0.0);
    }

    // Through the whole chain the offsets stay small and die away.
    std::vector<double> silence (441, 0.0);
    double lastPeak = 0.0;
    // 300 blocks of 441 samples make 132300 samples, or 3 s at 44.1 kHz. The second half gets
    // fresh zeros instead of the first half's output, so its 0.1 bound covers its own offsets
    // alone.
    for (int b = 0; b < 300; ++b)
    {
        std::fill (silence.begin(), silence.end(), 0.0);
        preamp.process (silence.data(), silence.data(), (int) silence.size());
        std::vector<double> after (441, 0.0);
        preamp.processAfterTonestack (after.data(), after.data(), (int) after.size());
        // Overwritten in each block, so after the loop it holds the peak of the last 10 ms and not
        // the larger one from the start.
        lastPeak = summarise (silence).peak;
        for (double y : after)
            ASSERT_LT (std::abs (y), 0.1);
    }
    // The DC blockers have removed the offsets after three seconds.
    EXPECT_LT (lastPeak, 1e-3);
}

TEST (VeskarPreamp, PluckedNoteIsFiniteBoundedAndAudible)
{
    for (float gain : { 0.0f, 0.5f, 1.0f })
    {
        VeskarPreamp preamp;
        preamp.setParameter (0, gain);
        const auto s = summarise (renderThroughBothHalves (preamp, pluck (44100.0, 44100, 1.0, 196.0)));
        EXPECT_TRUE (s.finite) << gain;
        EXPECT_LT (s.peak, 500.0) << gain;
        // The lower bound also applies at knob 0, where the pot fraction stops at 0.005 and a
        // faint signal still gets through.
        EXPECT_GT (s.rms, 1e-3) << gain;
    }
}

TEST (VeskarPreamp, OnlyTheGainIsAParameter)
{
    VeskarPreamp preamp;
    preamp.setParameter (1, 0.9f);
    preamp.setParameter (5, 0.9f);
    EXPECT_FALSE (preamp.gainPot.gliding);
    preamp.setParameter (0, 0.9f);
    EXPECT_TRUE (preamp.gainPot.gliding);
    EXPECT_EQ (preamp.gainPot.targets[0], 0.9f);
    // The earlier call with id 1 must not have reached this target although the smoother has three
    // of them; it keeps its starting value of 0.5.
    EXPECT_EQ (preamp.gainPot.targets[1], 0.5f);

    // The output starts at a value that differs from the input, so even a single copied sample
    // would show. Zero and negative counts must both return without writing.
    double out[1] = { 3.0 };
    const double in[1] = { 1.0 };
    preamp.process (in, out, 0);
    preamp.processAfterTonestack (in, out, -4);
    EXPECT_EQ (out[0], 3.0);
}
