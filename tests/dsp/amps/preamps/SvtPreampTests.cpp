/*
 * Checks the SVT preamp from its parts up to the whole: first the three spline curves, then the
 * midrange and gain pot filters, then SvtPreamp itself. The curve tests share the tables behind
 * getSvtCurves, and the values at 0 V found there return as the resting state of the built preamp.
 * Audio tests call process and then processAfterTonestack on the same block, because the preamp is
 * split into two halves around the tonestack. Several checks ask for exact equality, so even a
 * harmless-looking change in the order of arithmetic can fail them.
 */
#include "dsp/amps/preamps/SvtCurves.h"
#include "dsp/amps/preamps/SvtPreamp.h"

#include "support/CircuitTestSignals.h"
#include "support/PreampRender.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Norvex;
using namespace corvane::test;

namespace
{
// One expected point of a curve. The name serves only the failure message; the pointer selects the
// table to evaluate.
struct TellingValue
{
    const char* curve;
    const SplineCurve* table;
    double input;
    double value;
};

std::vector<TellingValue> svtTellingValues()
{
    // The returned rows keep pointers into this object after the function ends, so getSvtCurves
    // must return a reference to something that lives on, not a temporary. The rows outside a
    // table show its end behaviour: A holds 67.82 from 5.0 to 9.0, whereas B and C go on along
    // straight lines, B giving -0.156283 * 400 + 134.519 = 72.005 at 400.
    const auto& c = getSvtCurves();
    return {
        { "A", &c.a, -3.7, 260.104254146176 },
        { "A", &c.a, -1.0, 229.21670277690043 },
        { "A", &c.a, 0.0, 212.12263145169064 },
        { "A", &c.a, 1.0, 188.56718736250588 },
        { "A", &c.a, 5.0, 67.82152162060835 },
        { "A", &c.a, -5.0, 260.10425414617634 },
        { "A", &c.a, 9.0, 67.82152162060835 },
        { "B", &c.b, -4.8, 360.74837242396956 },
        { "B", &c.b, 0.0, 294.2416960832097 },
        { "B", &c.b, 10.0, 181.4637068611901 },
        { "B", &c.b, 50.0, 153.42100688289108 },
        { "B", &c.b, 100.0, 134.5030230928741 },
        { "B", &c.b, 400.0, -0.1562829521517628 * 400.0 + 134.5185248202746 },
        { "C", &c.c, -1.0, 2.708315760553113 },
        { "C", &c.c, 0.0, 3.6335899727980303 },
        { "C", &c.c, 1.0, 4.565723444610638 },
        { "C", &c.c, 10.0, 13.076371775541968 },
        { "C", &c.c, 50.0, 51.525033365944054 },
        { "C", &c.c, 100.0, 99.9734759585312 },
        { "C", &c.c, 300.0, 0.4124930578944003 * 300.0 + 84.6863586811913 },
        { "C", &c.c, -300.0, 0.02796467668638311 * -300.0 + 1.1535780670644378 },
    };
}
} // namespace

TEST (SvtCurves, LayoutOfTheTables)
{
    const auto& c = getSvtCurves();
    const struct
    {
        // All three tables have a knot every 0.1: 87 intervals over 8.7 for A, 3718 over 371.8 for
        // B and 5342 over 534.2 for C.
        const SplineCurve* curve;
        int knots;
        double first, last;
    } facts[] = { { &c.a, 88, -3.7, 5.0 }, { &c.b, 3719, -4.8, 367.0 }, { &c.c, 5343, -267.1, 267.1 } };
    for (const auto& f : facts)
    {
        EXPECT_EQ (f.curve->knotCount(), f.knots);
        EXPECT_EQ (f.curve->knots.front(), f.first);
        EXPECT_EQ (f.curve->knots.back(), f.last);
    }
    // The limits carry rounding tails and differ slightly from the knots they belong to, so they
    // are pinned separately. For C, the scale is close to the reciprocal of the 0.1 spacing and
    // the offset is close to its first knot with the sign turned.
    EXPECT_EQ (c.a.lowerLimit, -3.700000000000002);
    EXPECT_EQ (c.b.upperLimit, 367.00000000001495);
    EXPECT_EQ (c.c.indexOffset, 267.099999999992);
    EXPECT_EQ (c.c.scale, 9.999999999998);
}

TEST (SvtCurves, PassThroughTheirTellingValues)
{
    // The tolerance is relative, 1e-9 of the value, so 360.7 may be off by 3.6e-7. The floor of
    // 1.0 keeps it from shrinking for values below 1.
    for (const auto& t : svtTellingValues())
        EXPECT_NEAR ((*t.table) (t.input), t.value, 1e-9 * std::max (1.0, std::abs (t.value)))
            << t.curve << " at " << t.input;
    // Values of the table at its end knots, which the limits hide.
    const auto& c = getSvtCurves();
    // The stored end values differ from the curve's answers only in the last digits: A ends at
    // 67.82152162060858 in the table but returns 67.82152162060835. Reading the coefficients
    // directly tells the two apart.
    EXPECT_EQ (c.a.coefficients.front()[0], 260.104254146176);
    EXPECT_EQ (c.a.coefficients.back()[0], 67.82152162060858);
    EXPECT_EQ (c.b.coefficients.front()[0], 360.74837242396865);
    EXPECT_EQ (c.b.coefficients.back()[0], 77.16268138060578);
    EXPECT_EQ (c.c.coefficients.front()[0], -6.315787075868273);
    EXPECT_EQ (c.c.coefficients.back()[0], 194.86325444479183);
}

TEST (SvtCurves, PlateCurvesFallAndTheFollowerRises)
{
    const auto& c = getSvtCurves();
    // Ten steps per knot interval also catch a spline that overshoots between its knots. Equal
    // neighbours pass, so flat stretches are allowed, and the last step reaches past the end of
    // the table to cover the join with the held value.
    for (double v = -3.7; v < 5.0; v += 0.01)
        ASSERT_LE (c.a (v + 0.01), c.a (v)) << v;
    for (double v = -4.8; v < 367.0; v += 0.05)
        ASSERT_LE (c.b (v + 0.05), c.b (v)) << v;
    // The follower curve is tested the other way round, as its output must not drop when the input
    // rises.
    for (double v = -267.1; v < 267.1; v += 0.05)
        ASSERT_GE (c.c (v + 0.05), c.c (v)) << v;
    EXPECT_NEAR (c.c (250.0), 187.7, 1e-9);
}

TEST (SvtFilter3, DcGainIsTheSameAtEverySetting)
{
    // The list goes beyond 0 and 1 on both sides, so the DC gain is also checked for knobs outside
    // the travel.
    for (float knob : { -1.0f, 0.0f, 0.005f, 0.25f, 0.5f, 0.75f, 0.995f, 1.0f, 2.0f })
    {
        SvtFilter3 filter;
        filter.setParameter (0, knob, true);
        EXPECT_NEAR (filter.analogNumerator[0] / filter.analogDenominator[0], 0.98755, 5e-6) << knob;
        // s = 0 and z = 1 both stand for 0 Hz, so the digital filter must keep the analog DC gain.
        EXPECT_NEAR (digitalDcGain (filter.digitalDenominator, filter.digitalNumerator, 4),
                     filter.analogNumerator[0] / filter.analogDenominator[0], 1e-5)
            << knob;
    }
}

TEST (SvtFilter3, MidrangeCutsAndBoostsAroundOneKilohertz)
{
    const struct
    {
        float knob;
        double db;
    } cases[] = { { 0.0f, -14.8 }, { 0.5f, 0.0 }, { 1.0f, 16.4 } };
    // The middle setting is flat at 1 kHz, and the two ends lie roughly 15 dB below and above it.
    for (const auto& c : cases)
    {
        SvtFilter3 filter;
        filter.setParameter (0, c.knob, true);
        EXPECT_NEAR (analogResponseDb (filter.analogDenominator, filter.analogNumerator, 4, 1000.0), c.db, 1.0)
            << c.knob;
    }
}

TEST (SvtFilter3, SecondParameterIsStoredButNotRead)
{
    SvtFilter3 filter;
    double before[5];
    // A copy is needed, since the filter's own array would change along with any recalculation and
    // then be compared with itself. Five entries cover an order-4 filter.
    std::copy (filter.digitalNumerator, filter.digitalNumerator + 5, before);
    filter.setParameter (1, 0.9f, true);
    // The value has to arrive in the parameter array although no coefficient depends on it.
    EXPECT_EQ (filter.parameters[1], 0.9f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (filter.digitalNumerator[i], before[i]);
}

TEST (SvtFilter2, GainPotLevelsAtOneKilohertz)
{
    const struct
    {
        float knob;
        double hz;
        double db;
    } cases[] = { { 0.5f, 1000.0, -16.1 }, { 0.995f, 1000.0, -12.8 }, { 0.005f, 30.0, -48.6 } };
    // The 0.005 row is measured at 30 Hz, so it is not one more point of the 1 kHz series.
    for (const auto& c : cases)
    {
        SvtFilter2 filter;
        filter.setParameter (0, c.knob, true);
        EXPECT_NEAR (analogResponseDb (filter.analogDenominator, filter.analogNumerator, 5, c.hz), c.db, 1.0) << c.knob;
    }
    // The notch near 500 Hz lies below the 1 kHz level at every setting.
    for (float knob : { 0.005f, 0.5f, 0.995f })
    {
        SvtFilter2 filter;
        filter.setParameter (0, knob, true);
        EXPECT_LT (analogResponseDb (filter.analogDenominator, filter.analogNumerator, 5, 500.0),
                   analogResponseDb (filter.analogDenominator, filter.analogNumerator, 5, 1000.0));
    }
}

TEST (SvtFilter2, ValuesOutsideThePotRangeAreClamped)
{
    const struct
    {
        // The second knob of each row lies just on the clamp and serves as the reference. NaN must
        // end up at the lower clamp: comparisons with it are false, so a clamp that passes its
        // input on when no limit is exceeded would let it into the coefficients.
        float knob, same;
    } cases[] = { { 0.0f, 0.005f },
                  { 1.0f, 0.995f },
                  { -3.0f, 0.005f },
                  { 7.0f, 0.995f },
                  { std::numeric_limits<float>::quiet_NaN(), 0.005f } };
    for (const auto& c : cases)
    {
        SvtFilter2 a, b;
        a.setParameter (0, c.knob, true);
        b.setParameter (0, c.same, true);
        for (int i = 0; i < 6; ++i)
        {
            // Equality also rules out NaN coefficients, as NaN is not equal even to itself.
            EXPECT_EQ (a.analogDenominator[i], b.analogDenominator[i]) << c.knob;
            EXPECT_EQ (a.digitalNumerator[i], b.digitalNumerator[i]) << c.knob;
        }
    }
}

TEST (SvtPreamp, BuiltAtRest)
{
    SvtPreamp preamp;
    // These three numbers are curves A, B and C at 0 V, so each blocker starts from its stage's
    // resting output.
    EXPECT_EQ (preamp.stageA.blockerInPrev, 212.12263145169064);
    EXPECT_EQ (preamp.stageB.blockerInPrev, 294.2416960832097);
    EXPECT_EQ (preamp.stageC.blockerInPrev, 3.6335899727980303);
    EXPECT_EQ (preamp.stageA.blockerCoeff, 0.9985772684775029);
    EXPECT_EQ (preamp.stageA.sourceResistance, 2925.4894419300867);
    EXPECT_EQ (preamp.stageB.sourceResistance, 37995.860296839055);
    EXPECT_EQ (preamp.stageC.sourceResistance, 681.4824384007734);
    // The same number as stage A's source resistance above: the gain pot filter has to be built
    // for the stage that drives it.
    EXPECT_EQ (preamp.gainPot.getFilter()->sourceResistance, 2925.4894419300867);
    EXPECT_EQ (preamp.gainPot.targets[0], 0.5f);
    EXPECT_EQ (preamp.midrange.targets[0], 0.5f);
    EXPECT_EQ (preamp.eq[0].frequency, 270.0f);
    EXPECT_EQ (preamp.eq[0].outputGain, 1.4125375747680664f);
    EXPECT_EQ (preamp.eq[5].gain, 0.3548133671283722f);
}

// An exact zero is possible only if each stage's resting output cancels completely against its
// blocker's stored input; a difference in the last bit would show as a tiny offset. Input and
// output are one buffer here, so both halves must also work in place.
TEST (SvtPreamp, SilenceAfterResetGivesExactlyZero)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        SvtPreamp preamp;
        preamp.setSampleRate (rate);
        preamp.reset();
        std::vector<double> block (4096, 0.0);
        preamp.process (block.data(), block.data(), (int) block.size());
        preamp.processAfterTonestack (block.data(), block.data(), (int) block.size());
        for (double y : block)
            ASSERT_EQ (y, 0.0) << rate;
    }
}

TEST (SvtPreamp, ParametersReachTheirNetworks)
{
    SvtPreamp preamp;
    preamp.setParameter (0, 0.9f);
    // setParameter starts a glide towards the target instead of jumping, and it must touch only
    // the network the index belongs to.
    EXPECT_TRUE (preamp.gainPot.gliding);
    EXPECT_FALSE (preamp.midrange.gliding);
    preamp.setParameter (1, 0.1f);
    EXPECT_TRUE (preamp.midrange.gliding);
    EXPECT_EQ (preamp.midrange.targets[0], 0.1f);

    // 4000 samples of silence give both glides time to come within 0.001 of their targets. Both
    // halves have to run, so that each network is processed.
    std::vector<double> block (4000, 0.0);
    preamp.process (block.data(), block.data(), (int) block.size());
    preamp.processAfterTonestack (block.data(), block.data(), (int) block.size());
    EXPECT_NEAR (preamp.gainPot.getFilter()->parameters[0], 0.9f, 0.001f);
    EXPECT_NEAR (preamp.midrange.getFilter()->parameters[0], 0.1f, 0.001f);

    SvtPreamp other;
    // Indices other than 0 and 1, negative ones included, must be ignored without starting a
    // glide.
    other.setParameter (2, 0.0f);
    other.setParameter (-1, 0.0f);
    EXPECT_FALSE (other.gainPot.gliding);
    EXPECT_FALSE (other.midrange.gliding);
}

TEST (SvtPreamp, EmptyBlocksLeaveTheOutputAlone)
{
    SvtPreamp preamp;
    // The 7.0 is a marker: a single written sample would replace it. The second call passes a
    // negative length, which must count as empty.
    double in[2] = { 1.0, 1.0 }, out[2] = { 7.0, 7.0 };
    preamp.process (in, out, 0);
    preamp.processAfterTonestack (in, out, -1);
    EXPECT_EQ (out[0], 7.0);
    EXPECT_EQ (out[1], 7.0);
}

namespace
{
// Counts notifications and ignores the coefficients handed over.
struct CountingListener : BaseIIRFilter<double>::CoefficentsChangeListener
{
    int calls = 0;
    void coefficientsChanged (BaseIIRFilter<double>*, const double*, const double*, const double*, const double*,
                              int) override
    {
        ++calls;
    }
};
} // namespace

TEST (SvtPreamp, RepeatedRateChangeRederivesTheInputFilterOnce)
{
    SvtPreamp preamp;
    CountingListener listener;
    // The listener is attached after construction, so coefficients derived in the constructor are
    // not counted. The first call must bring a real change of rate and the second none, which
    // makes the total 1.
    preamp.filter1.addCoefficientsListener (&listener);
    preamp.setSampleRate (48000.0f);
    preamp.setSampleRate (48000.0f);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (preamp.eq[3].sampleRate, 48000.0f);
    EXPECT_EQ (preamp.stageC.dt, 1.0 / 48000.0);
    // The listener is declared after the preamp and so is destroyed first. Removing it keeps the
    // filter from holding a dangling pointer.
    preamp.filter1.removeCoefficientsListener (&listener);
}

TEST (SvtPreamp, PluckedNoteIsFiniteBoundedAndAudible)
{
    for (float gain : { 0.0f, 0.5f, 1.0f })
    {
        SvtPreamp preamp;
        preamp.setParameter (0, gain);
        // The midrange runs opposite to the gain, so three renders cover both ends of both
        // controls.
        preamp.setParameter (1, 1.0f - gain);
        const auto s = summarise (renderThroughBothHalves (preamp, pluck (44100.0, 44100, 1.0, 55.0)));
        EXPECT_TRUE (s.finite) << gain;
        // The bounds are deliberately loose: they catch a runaway or a dead signal, not a change
        // in tone. Gain 0 must still be audible, since the pot never closes fully.
        EXPECT_LT (s.peak, 500.0) << gain;
        EXPECT_GT (s.rms, 1e-3) << gain;
    }
}

// A NaN that entered a recursive filter would stay in its state and spoil all later samples, so it
// has to be replaced before the first one. The output must then match that of a silent block,
// exactly zero.
TEST (SvtPreamp, NotANumberInputIsTakenAsSilence)
{
    SvtPreamp preamp;
    std::vector<double> block (512, std::numeric_limits<double>::quiet_NaN());
    preamp.process (block.data(), block.data(), (int) block.size());
    preamp.processAfterTonestack (block.data(), block.data(), (int) block.size());
    for (double y : block)
        ASSERT_EQ (y, 0.0);
}
