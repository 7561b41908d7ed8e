/*
 * Checks the Wizard preamp from its tube curves up to a plucked note. The curve tests pin the
 * tables and their behaviour beyond the end knots; the preamp tests then use the same values at 0
 * V as the resting state of stages 2 and 3. Two variants are covered: the short one leaves the
 * first triode stage untouched, while a gain change reaches the networks of both. The filter tests
 * compare coefficients and roots with the circuit formulas.
 */
#include "dsp/amps/preamps/WizardCurves.h"
#include "dsp/amps/preamps/WizardPreamp.h"

#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Norvex;
using namespace corvane::test;

TEST (WizardCurves, LayoutAndTellingValues)
{
    const auto& c = getWizardCurves();
    const struct
    {
        const SplineCurve* curve;
        int knots;
        double first, last;
    } facts[] = { { &c.p1, 637, -4.4, 59.2 }, { &c.t2, 3507, -16.6, 334.0 }, { &c.t3, 148, -11.2, 3.5 } };
    for (const auto& f : facts)
    {
        EXPECT_EQ (f.curve->knotCount(), f.knots);
        EXPECT_EQ (f.curve->knots.front(), f.first);
        EXPECT_EQ (f.curve->knots.back(), f.last);
        // The offset shifts the first knot to zero: for p1, -4.4 + 4.4 = 0. The knots average 0.1
        // V apart in all three curves, for example 63.6 V over 636 intervals in p1.
        EXPECT_EQ (f.curve->indexOffset, -f.first);
    }

    const struct
    {
        const SplineCurve* curve;
        // Inputs outside the knots show what each curve does there. p1 gives the same tiny value
        // at -9 and 70 V, while t2 at 400 V follows a line: 0.00747 * 400 + 50.089 = 53.078.
        double input, value;
    } telling[] = {
        { &c.p1, -3.0, 0.00049294640142884 },
        { &c.p1, -2.0, 0.0010231560869728 },
        { &c.p1, 0.0, 0.0022271636191229095 },
        { &c.p1, 1.0, 0.002846668008673 },
        { &c.p1, 5.0, 0.00324761246810133 },
        { &c.p1, 20.0, 0.00235448561972616 },
        { &c.p1, -9.0, -6.776264e-21 },
        { &c.p1, 70.0, -6.776264e-21 },
        { &c.t2, 0.0, 299.9872805643078 },
        { &c.t2, 50.0, 112.92055151698003 },
        { &c.t2, 100.0, 84.90368112569031 },
        { &c.t2, 200.0, 56.002181297143046 },
        { &c.t2, -20.0, 330.72954620809907 },
        { &c.t2, 400.0, 0.00747344048668993 * 400.0 + 50.08900415213018 },
        { &c.t3, -5.0, 290.15566360489225 },
        { &c.t3, 0.0, 195.76688483478006 },
        { &c.t3, -20.0, -6.282335e-9 * -20.0 + 290.38093192046847 },
        { &c.t3, 5.0, -1.848264e-9 * 5.0 + 130.51125656306272 },
    };
    // The tolerance is relative for values above 1 and absolute below, so the plate currents of
    // p1, a few thousandths, are held to 1e-12.
    for (const auto& t : telling)
        EXPECT_NEAR ((*t.curve) (t.input), t.value, 1e-12 * std::max (1.0, std::abs (t.value))) << t.input;

    // End knots, hidden by the limits.
    EXPECT_EQ (c.t2.coefficients.front()[0], 330.7295462081064);
    // This agrees with the line used above the last knot: 0.00747344 * 334 + 50.089 = 52.585, so
    // the curve and its extension meet there.
    EXPECT_EQ (c.t2.coefficients.back()[0], 52.58513319990699);
    EXPECT_EQ (c.t3.coefficients.front()[0], 290.38093199082874);
    EXPECT_EQ (c.t3.coefficients.back()[0], 130.511256556595);
}

TEST (WizardCurves, ShapesFollowTheirTubes)
{
    const auto& c = getWizardCurves();
    // Neighbouring points may be equal but must not rise, which would turn the slope of the
    // stage's transfer round.
    for (double v = -16.6; v < 334.0; v += 0.05)
        ASSERT_LE (c.t2 (v + 0.05), c.t2 (v)) << v;
    for (double v = -11.2; v < 3.5; v += 0.01)
        ASSERT_LE (c.t3 (v + 0.01), c.t3 (v)) << v;
    // The plate current rises to its peak at 5 V and falls again above it.
    for (int i = 0; i < 940; ++i)
    {
        const double v = -4.4 + 0.01 * i;
        ASSERT_LE (c.p1 (v), c.p1 (v + 0.01)) << v;
    }
    // 5410 steps from 5 V end at 59.1 V, just inside the last knot at 59.2 V. Beyond it the curve
    // takes its outside value.
    for (int i = 0; i < 5410; ++i)
    {
        const double v = 5.0 + 0.01 * i;
        ASSERT_GE (c.p1 (v), c.p1 (v + 0.01)) << v;
    }
}

TEST (WizardPreamp, TriodeRestsAtItsOperatingPoint)
{
    const auto& k = WizardPreamp::getStages().triode1;
    EXPECT_NEAR (k.Vk0, 2.306758358714707, 1e-9);
    EXPECT_NEAR (k.Ip0, 0.0008535005927244706, 1e-12);
    EXPECT_NEAR (k.Vp0, 248.64901000003317, 1e-6);

    WizardPreamp preamp;
    EXPECT_EQ (preamp.stage1.cathodeVoltage, k.Vk0);
    EXPECT_EQ (preamp.stage1.blockerInPrev, k.Vp0);
    // Stages 2 and 3 start from t2 and t3 at 0 V, the values checked in the curve test, so their
    // blockers see no jump when silence begins.
    EXPECT_EQ (preamp.stage2.blockerInPrev, 299.9872805643078);
    EXPECT_EQ (preamp.stage3.blockerInPrev, 195.76688483478006);
    EXPECT_EQ (preamp.stage1.sourceResistance, 38461.53846153846);
    EXPECT_EQ (preamp.stage2.sourceResistance, 91017.69514057307);
    EXPECT_EQ (preamp.stage3.sourceResistance, 1680.3681298795307);
    // Each network must be built with the resistance of what drives it: this one matches stage 1,
    // and filter3 below matches stage 2. The gain network fed from the source gets 5000 instead.
    EXPECT_EQ (preamp.gainPotFromTriode.getFilter()->sourceResistance, 38461.53846153846);
    EXPECT_EQ (preamp.gainPotFromSource.getFilter()->sourceResistance, 5000.0);
    EXPECT_EQ (preamp.filter3.sourceResistance, 91017.69514057307);
    EXPECT_EQ (preamp.stage1.blockerCoeff, 0.9985772684775029);
}

TEST (WizardPreamp, SilenceAfterResetStaysAtZeroInBothVariants)
{
    for (int variant : { 0, 1 })
        for (float rate : { 44100.0f, 96000.0f })
        {
            WizardPreamp preamp (variant);
            preamp.setSampleRate (rate);
            preamp.reset();
            std::vector<double> block (8192, 0.0);
            preamp.process (block.data(), block.data(), (int) block.size());
            for (double y : block)
                ASSERT_NEAR (y, 0.0, 1e-12) << variant << " " << rate;
        }
}

TEST (WizardPreamp, VariantsDifferAndTheShortOneLeavesTheTriodeAlone)
{
    // An unknown variant number such as 7 has to fall back to the full preamp.
    WizardPreamp full (0), shortOne (WizardPreamp::shortVariant), other (7);
    EXPECT_FALSE (full.isShortVariant());
    EXPECT_TRUE (shortOne.isShortVariant());
    EXPECT_FALSE (other.isShortVariant());

    const auto x = pluck (44100.0, 8192, 0.5, 196.0);
    std::vector<double> yFull (x.size()), yShort (x.size());
    full.process (x.data(), yFull.data(), (int) x.size());
    // The triode's state is noted before the block, because the proof that the short variant skips
    // it is that both values stay bit for bit the same.
    const double vk = shortOne.stage1.cathodeVoltage;
    const double inPrev = shortOne.stage1.blockerInPrev;
    shortOne.process (x.data(), yShort.data(), (int) x.size());

    double difference = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        difference = std::max (difference, std::abs (yFull[i] - yShort[i]));
    EXPECT_GT (difference, 1.0);
    EXPECT_EQ (shortOne.stage1.cathodeVoltage, vk);
    EXPECT_EQ (shortOne.stage1.blockerInPrev, inPrev);
    // Both preamps start at the same cathode voltage, so a different value here shows that the
    // full variant did run its triode.
    EXPECT_NE (full.stage1.cathodeVoltage, vk);
}

TEST (WizardPreamp, PluckedNoteIsFiniteBoundedAndAudible)
{
    for (int variant : { 0, 1 })
        for (float gain : { 0.0f, 0.5f, 1.0f })
        {
            WizardPreamp preamp (variant);
            preamp.setParameter (0, gain);
            const auto x = pluck (44100.0, 44100, 1.0, 196.0);
            std::vector<double> y (x.size());
            preamp.process (x.data(), y.data(), (int) y.size());
            const auto s = summarise (y);
            EXPECT_TRUE (s.finite) << variant << " " << gain;
            EXPECT_LT (s.peak, 500.0) << variant << " " << gain;
            // Sound must come through even with the knob at zero, since the pot fraction is
            // limited to 0.005 and never closes fully.
            EXPECT_GT (s.rms, 1e-3) << variant << " " << gain;
        }
}

TEST (WizardPreamp, GainReachesBothNetworksAndNothingElse)
{
    WizardPreamp preamp (1);
    // The ids that must be ignored come first: once parameter 0 has been set both networks are
    // gliding, and a stray write could no longer be seen.
    preamp.setParameter (3, 0.2f);
    preamp.setParameter (-1, 0.2f);
    EXPECT_FALSE (preamp.gainPotFromTriode.gliding);
    EXPECT_FALSE (preamp.gainPotFromSource.gliding);
    preamp.setParameter (0, 0.8f);
    EXPECT_TRUE (preamp.gainPotFromTriode.gliding);
    EXPECT_TRUE (preamp.gainPotFromSource.gliding);
    EXPECT_EQ (preamp.gainPotFromTriode.targets[0], 0.8f);
    EXPECT_EQ (preamp.gainPotFromSource.targets[0], 0.8f);
}

TEST (WizardPreamp, NothingFollowsTheTonestack)
{
    WizardPreamp preamp;
    std::vector<double> block { 0.5, -2.0, 3.25, 0.0 };
    const auto copy = block;
    preamp.processAfterTonestack (block.data(), block.data(), (int) block.size());
    EXPECT_EQ (block, copy);
    // The nines are markers. With a length of zero neither call may write a sample, so the first
    // one must survive.
    double out[2] = { 9.0, 9.0 };
    preamp.process (block.data(), out, 0);
    preamp.processAfterTonestack (block.data(), out, 0);
    EXPECT_EQ (out[0], 9.0);
}

TEST (WizardFilter2, LogarithmicPotIsClampedToItsTravel)
{
    const struct
    {
        float knob;
        double x;
    } cases[] = { { 0.0f, 0.005f }, { 1.0f, 0.995f }, { 0.5f, 0.5f / 3.25f }, { -2.0f, 0.005f } };
    for (const auto& c : cases)
    {
        WizardFilter2 filter (5000.0);
        filter.setParameter (0, c.knob, true);
        // Ra and Rb are the two parts of a 1 megohm track and add up to it: at a fraction of 0.005
        // they are 5 kilohms and 995 kilohms. The coefficients are compared exactly, so the
        // product Ra * Rb is grouped on purpose.
        const double Ra = c.x * 1.0e6;
        const double Rb = (1.0 - c.x) * 1.0e6;
        EXPECT_EQ (filter.analogNumerator[1], 0.0257622378074 * Ra) << c.knob;
        EXPECT_EQ (filter.analogNumerator[4], 1.13919920381e-21 * (Ra * Rb)) << c.knob;
        // Element 0 is the constant term, so a zero there means that the network passes no DC.
        EXPECT_EQ (filter.analogNumerator[0], 0.0);
    }
    EXPECT_NEAR ((double) (0.5f / (5.5f - 4.5f * 0.5f)), 0.15384615, 1e-8);
}

TEST (WizardFilters, FixedNetworks)
{
    // Input filter: a pole near 156.4 Hz over a zero near 155.6 Hz and a second pole near 11.8 kHz.
    WizardFilter1 f1;
    // Solves p[2] s^2 + p[1] s + p[0] and returns the sizes of its two real roots in Hz, the lower
    // one first. The roots themselves are negative; the sign is dropped, and dividing by 2 pi
    // turns radians per second into Hz.
    auto roots = [] (const double* p)
    {
        const double d = std::sqrt (p[1] * p[1] - 4.0 * p[2] * p[0]);
        return std::pair<double, double> { (p[1] - d) / (2.0 * p[2]) / (2.0 * M_PI),
                                           (p[1] + d) / (2.0 * p[2]) / (2.0 * M_PI) };
    };
    const auto poles = roots (f1.analogDenominator);
    EXPECT_NEAR (poles.first, 156.4, 0.1);
    EXPECT_NEAR (poles.second, 11800.0, 100.0);
    const auto zeros = roots (f1.analogNumerator);
    EXPECT_NEAR (zeros.first, 155.6, 0.1);
    EXPECT_LT (analogResponseDb (f1.analogDenominator, f1.analogNumerator, 2, 20000.0), -3.0);

    WizardFilter3 f3 (91017.69514057307);
    // The source resistance enters the coefficient linearly: 5153.04 + 0.0054117 * 91017.7 =
    // 5645.6.
    EXPECT_EQ (f3.analogDenominator[1], 5153.04026004742 + 0.00541172062973875 * 91017.69514057307);
    EXPECT_NEAR (digitalDcGain (f3.digitalDenominator, f3.digitalNumerator, 3), 0.0, 1e-12);
}
