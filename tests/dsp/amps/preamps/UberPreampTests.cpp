/*
 * Tests the UberPreamp as a running circuit: its state at rest, its filters, the gain knob's glide
 * and its behaviour on silence, bad samples, empty blocks and a rate change. Audio passes through
 * process() and then processAfterTonestack(), the two halves around an external tone stack, and
 * both can work in place. The expected rest state comes from the constants in getStages() and from
 * the curves at 0 V. Several tests rely on a new preamp already being at rest at 44.1 kHz, so they
 * call neither setSampleRate nor reset.
 */
#include "dsp/amps/preamps/UberPreamp.h"

#include "support/CircuitTestSignals.h"
#include "support/PreampRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Norvex;
using namespace corvane::test;

TEST (UberPreamp, SilenceAfterResetGivesExactlyZero)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        UberPreamp preamp;
        preamp.setSampleRate (rate);
        preamp.reset();
        std::vector<double> block (8192, 0.0);
        preamp.process (block.data(), block.data(), (int) block.size());
        for (double y : block)
            ASSERT_EQ (y, 0.0) << rate;
        // The block holds the zeros just written by the first half, so the second half also gets
        // pure silence. Exact zero is possible only if each stage starts precisely on its own rest
        // point.
        preamp.processAfterTonestack (block.data(), block.data(), (int) block.size());
        for (double y : block)
            ASSERT_EQ (y, 0.0) << rate;
    }
}

TEST (UberPreamp, BuiltAtRest)
{
    UberPreamp preamp;
    const auto& k = UberPreamp::getStages();
    EXPECT_EQ (preamp.stage1.cathodeVoltage, k.triode1.Vk0);
    EXPECT_EQ (preamp.stage3.blockerInPrev, k.triode3.Vp0);
    // Stages 4 and 5 rest at their curves' values for 0 V, T4 (0) = 180.798 and T5 (0) = 4.409. A
    // blocker starting elsewhere would give a thump on the first sample.
    EXPECT_NEAR (preamp.stage4.blockerInPrev, 180.79780366566303, 1e-9);
    EXPECT_NEAR (preamp.stage5.blockerInPrev, 4.4093321757580055, 1e-9);
    EXPECT_EQ (preamp.stage1.sourceResistance, 46391.75257731959);
    EXPECT_EQ (preamp.stage2.sourceResistance, 38461.53846153846);
    EXPECT_EQ (preamp.stage3.sourceResistance, 66480.25217576684);
    EXPECT_EQ (preamp.stage1.blockerCoeff, 0.9985772684775029);

    // Rest points of the three triode stages, recomputed on the tables.
    EXPECT_NEAR (k.triode1.Vk0, 1.4382141979274548, 1e-9);
    EXPECT_NEAR (k.triode2.Vk0, 2.0401354341915616, 1e-9);
    EXPECT_NEAR (k.triode3.Vk0, 2.236801365271433, 1e-9);
    EXPECT_NEAR (k.triode1.Vp0, 165.0758686311251, 1e-6);
    EXPECT_NEAR (k.triode2.Vp0, 223.93559493960854, 1e-6);
    EXPECT_NEAR (k.triode3.Vp0, 234.4228221829818, 1e-6);
    EXPECT_NEAR (k.triode3.Ip0, 0.000745786808615865, 1e-14);
}

TEST (UberPreamp, FixedFiltersHaveTheirNetworkGains)
{
    UberPreamp preamp;
    EXPECT_NEAR (digitalDcGain (preamp.filter1.digitalDenominator, preamp.filter1.digitalNumerator, 3),
                 0.9950248756218906, 1e-12);
    // A DC gain of 0 means these two networks block any offset left by the stage before them,
    // while filter 1 passes DC almost unchanged.
    EXPECT_NEAR (digitalDcGain (preamp.filter3.digitalDenominator, preamp.filter3.digitalNumerator, 4), 0.0, 1e-9);
    EXPECT_NEAR (digitalDcGain (preamp.filter4.digitalDenominator, preamp.filter4.digitalNumerator, 3), 0.0, 1e-9);
    EXPECT_EQ (preamp.filter1.analogDenominator[0], 378536205882.3529);
    EXPECT_EQ (preamp.filter3.analogNumerator[3], 124880259.62301122);
    EXPECT_EQ (preamp.filter4.analogDenominator[3], 7.890354871878156e-6);
}

TEST (UberPreamp, GainPotNetworkFollowsTheTaperedPot)
{
    struct Case
    {
        float knob;
        // The pot fraction after the taper, which stops short of both ends: knob 0 gives 0.005 and
        // knob 1 gives 0.995, while the middle of the travel gives only about 0.154.
        double x;
    };
    for (const Case c : { Case { 0.5f, 0.15384616f }, Case { 1.0f, 0.995f }, Case { 0.0f, 0.005f } })
    {
        UberFilter2 filter;
        filter.setParameter (0, c.knob, true);
        const double x = c.x;
        EXPECT_EQ (filter.analogDenominator[0], (51439733333.3333 + 189116666666.667 * x) + 0.0 * (x * x));
        // Every coefficient is a quadratic in x, written in full because the comparison is exact.
        // This one reduces to 5.751e-9 * x * (1 - x), so x = 0.005 and x = 0.995 both give about
        // 2.86e-11 and it does not vanish at either end of the knob.
        EXPECT_EQ (filter.analogDenominator[5], (0.0 + 5.75104193447802e-9 * x) + -5.75104193447802e-9 * (x * x));
        EXPECT_EQ (filter.analogNumerator[1], (0.0 + 27682831.0502283 * x) + 0.0 * (x * x));
        EXPECT_EQ (filter.analogNumerator[0], 0.0);
        EXPECT_NEAR (filter.digitalDenominator[0], 1.0, 1e-15);
    }
}

TEST (UberPreamp, GainKnobGlidesOnePercentPerUpdate)
{
    UberPreamp preamp;
    preamp.setParameter (0, 1.0f);
    auto* filter = preamp.gainPot.getFilter();
    EXPECT_EQ (filter->parameters[0], 0.5f); // nothing moves before processing

    double x = 0.0;
    preamp.process (&x, &x, 1);
    // One update moves the value 1% of the way to the knob: 0.01 * 1 + 0.99 * 0.5 = 0.505.
    EXPECT_EQ (filter->parameters[0], 0.01f * 1.0f + (1.0f - 0.01f) * 0.5f);

    std::vector<double> block (2000, 0.0);
    // The remaining distance after n updates is 0.5 * 0.99^n, which falls below 0.001 after about
    // 619 of them. With one update per sample at 44.1 kHz, 2000 samples are enough to arrive and
    // end the glide.
    preamp.process (block.data(), block.data(), (int) block.size());
    EXPECT_FALSE (preamp.gainPot.gliding);
    EXPECT_EQ (filter->parameters[0], 1.0f); // arrived within 0.001, then on the knob exactly

    // Other ids change nothing.
    preamp.setParameter (1, 0.0f);
    preamp.setParameter (-1, 0.0f);
    EXPECT_FALSE (preamp.gainPot.gliding);
}

TEST (UberPreamp, SmootherIntervalFollowsTheRate)
{
    const struct
    {
        float rate;
        // The interval grows with the rate so that updates come 44100 or 48000 times a second in
        // every row, for example 192000 / 4 = 48000. A fixed interval would make the knob glide
        // faster at high rates.
        int interval;
    } cases[] = {
        { 44100.0f, 1 }, { 48000.0f, 1 }, { 88200.0f, 2 }, { 96000.0f, 2 }, { 176400.0f, 4 }, { 192000.0f, 4 },
    };
    for (const auto& c : cases)
    {
        UberPreamp preamp;
        preamp.setSampleRate (c.rate);
        EXPECT_EQ (preamp.gainPot.stepInterval, c.interval) << c.rate;
        EXPECT_EQ (preamp.stage2.dt, 1.0 / (double) c.rate);
        EXPECT_EQ (preamp.filter4.getSampleRate(), c.rate);
    }
}

TEST (UberPreamp, EmptyBlockWritesNothing)
{
    UberPreamp preamp;
    double x[2] = { 1.0, 2.0 };
    preamp.process (x, x, 0);
    preamp.process (x, x, -3);
    preamp.processAfterTonestack (x, x, 0);
    EXPECT_EQ (x[0], 1.0);
    EXPECT_EQ (x[1], 2.0);
    EXPECT_EQ (preamp.stage1.cathodeVoltage, UberPreamp::getStages().triode1.Vk0);
}

TEST (UberPreamp, NonFiniteSamplesAreTakenAsSilence)
{
    UberPreamp withBad, reference;
    auto signal = pluck (44100.0, 4096, 0.5);
    auto bad = signal;
    bad[100] = std::numeric_limits<double>::quiet_NaN();
    bad[2000] = std::numeric_limits<double>::infinity();
    bad[3000] = -std::numeric_limits<double>::infinity();
    // The reference gets zeros where the other preamp gets bad samples. Equal output at every
    // later index shows that a bad sample leaves nothing behind in the stages or filter registers.
    signal[100] = signal[2000] = signal[3000] = 0.0;

    withBad.process (bad.data(), bad.data(), (int) bad.size());
    reference.process (signal.data(), signal.data(), (int) signal.size());
    for (size_t i = 0; i < bad.size(); ++i)
        ASSERT_EQ (bad[i], signal[i]) << i;

    double after[3] = { std::numeric_limits<double>::quiet_NaN(), 1.0, 2.0 };
    withBad.processAfterTonestack (after, after, 3);
    for (double y : after)
        EXPECT_TRUE (std::isfinite (y));
}

TEST (UberPreamp, RateChangeKeepsStateAndStaysBounded)
{
    // A slow sine with the rate switched from 44.1 to 96 kHz halfway, without a
    // reset: the stages and filter registers carry over, so the output goes on
    // within the range it had (the re-derived filters give a short transient).
    UberPreamp preamp;
    std::vector<double> block (512);
    double peakBefore = 0.0, peakAfter = 0.0;
    double phase = 0.0;
    for (int b = 0; b < 60; ++b)
    {
        if (b == 20)
            preamp.setSampleRate (96000.0f);
        const double rate = b >= 20 ? 96000.0 : 44100.0;
        for (auto& v : block)
        {
            v = 0.05 * std::sin (phase);
            // The phase is accumulated rather than computed from a sample index, so the sine has
            // no jump when its step drops from 0.00285 to 0.00131 at the switch.
            phase += 2.0 * M_PI * 20.0 / rate;
        }
        // Taken after the rate switch and before the block, so the check below measures how far
        // the cathode moves within the first 512 samples at 96 kHz, about 5.3 ms.
        const double cathodeBefore = preamp.stage2.cathodeVoltage;
        preamp.process (block.data(), block.data(), (int) block.size());
        if (b == 20)
        {
            EXPECT_LT (std::abs (preamp.stage2.cathodeVoltage - cathodeBefore), 0.1);
        }
        for (double y : block)
        {
            ASSERT_TRUE (std::isfinite (y));
            (b < 20 ? peakBefore : peakAfter) = std::max (b < 20 ? peakBefore : peakAfter, std::abs (y));
        }
    }
    EXPECT_GT (peakBefore, 1.0);
    EXPECT_LT (peakAfter, 1.5 * peakBefore);
    EXPECT_EQ (preamp.stage1.dt, 1.0 / 96000.0);
}

TEST (UberPreamp, PluckedToneIsFiniteBoundedAndAudible)
{
    UberPreamp preamp;
    preamp.setSampleRate (48000.0f);
    preamp.reset();
    const auto s = summarise (renderThroughBothHalves (preamp, pluck (48000.0, 48000, 0.3), 256));
    EXPECT_TRUE (s.finite);
    EXPECT_GT (s.rms, 0.01);
    EXPECT_LT (s.peak, 500.0);
}
