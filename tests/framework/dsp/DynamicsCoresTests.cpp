/*
 * Checks an envelope detector, a gate and hard and soft knee compressors against closed-form
 * values. All of them rest on one-pole smoothing with the coefficient 1 - exp(-1000 / (rate *
 * ms)), so a step is 63 percent covered after one time constant. Tests set rate, times and curve
 * first, then feed constant levels until the envelope has settled or moved by a known amount. Some
 * write the envelope or threshold fields directly to reach a state without running up to it.
 */
#include "framework/dsp/DynamicsCores.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Norvex;

namespace
{
double db (double gain)
{
    return 20.0 * std::log10 (gain);
}

// Attack and release are given in milliseconds. Very short times such as 0.001 ms make the
// coefficient practically 1, so the envelope reaches its target in one sample.
template <typename C>
void prepare (C& c, float rate, double attackMs, double releaseMs)
{
    c.setSampleRate (rate);
    c.setAttackAndRelease (attackMs, releaseMs);
}
} // namespace

TEST (EnvelopeDetector, OnePoleStepWithTheTimeConstantCoefficient)
{
    EnvelopeDetector<double> d;
    // The time is written straight to the field, so setSampleRate has to follow it to compute the
    // coefficient.
    d.timeMs = 10.0;
    d.setSampleRate (48000.0f);
    EXPECT_EQ (d.coefficient, 1.0 - std::exp (-1000.0 / (48000.0 * 10.0)));
    EXPECT_EQ (d.process (1.0), d.coefficient);
    // The second step covers the same fraction of what is left, starting from a state equal to the
    // coefficient.
    EXPECT_EQ (d.processAbs (-1.0), d.coefficient + (1.0 - d.coefficient) * d.coefficient);
    d.reset();
    EXPECT_EQ (d.state, 0.0);
    // After one time constant the follower has covered 63 percent of a step.
    for (int i = 0; i < 480; ++i)
        d.process (1.0);
    EXPECT_NEAR (d.state, 1.0 - std::exp (-1.0), 1e-3);
}

TEST (Gate, OpensWithTheAttackAndClosesWithTheRelease)
{
    Gate<double> gate;
    prepare (gate, 44100.0f, 10.0, 100.0);
    gate.setThreshold (-90.0);
    EXPECT_NEAR (gate.thresholdLinear, 3.1622776601683795e-5, 1e-18);
    gate.reset();

    // One attack time constant of a signal above the threshold: 63 percent open.
    double y = 0.0;
    // At 44100 Hz, 441 samples are the 10 ms attack. Dividing the output by the input 0.5 gives
    // the gain.
    for (int i = 0; i < 441; ++i)
        y = gate.processSample (0.5);
    EXPECT_NEAR (y / 0.5, 1.0 - std::exp (-1.0), 2e-3);
    EXPECT_EQ (gate.gain, gate.envelope);

    for (int i = 0; i < 44100; ++i)
        gate.processSample (0.5);
    EXPECT_NEAR (gate.envelope, 1.0, 1e-12);

    // Silence closes it with the release time: 37 percent after one time constant.
    for (int i = 0; i < 4410; ++i)
        gate.processSample (0.0);
    EXPECT_NEAR (gate.envelope, std::exp (-1.0), 2e-3);
}

TEST (Gate, LevelAtTheThresholdCountsAsBelow)
{
    Gate<double> gate;
    prepare (gate, 44100.0f, 1.0, 1.0);
    // 0.25 is exact in binary, so the next sample lies precisely on the threshold. Opening needs a
    // magnitude strictly above it, and the sign does not matter.
    gate.thresholdLinear = 0.25;
    gate.envelope = 0.5;
    gate.processSample (0.25);
    EXPECT_LT (gate.envelope, 0.5);
    const double closing = gate.envelope;
    gate.processSample (-0.2500001);
    EXPECT_GT (gate.envelope, closing);
    EXPECT_EQ (gate.gain, gate.envelope);
}

TEST (Compressor, HardKneeSettlesAtTheRatio)
{
    Compressor<double> c;
    prepare (c, 44100.0f, 5.0, 50.0);
    c.setThreshold (-20.0);
    c.setSlope (0.25);
    c.reset();
    // The level is 12 dB above the threshold. Slope 0.25 lets a quarter of that through, so the
    // gain settles at -(1 - 0.25) * 12 = -9 dB.
    const double level = std::pow (10.0, (-20.0 + 12.0) / 20.0);
    double y = 0.0;
    for (int i = 0; i < 44100; ++i)
        y = c.processSample (level);
    EXPECT_NEAR (db (c.getGain()), -9.0, 1e-9);
    EXPECT_NEAR (y, level * c.getGain(), 1e-15);

    // Below the threshold the overshoot decays to 0 and the gain returns to exactly 1.
    for (int i = 0; i < 441000; ++i)
        c.processSample (0.01);
    EXPECT_EQ (c.getGain(), 1.0);
    EXPECT_EQ (c.processSample (0.0), 0.0);
}

TEST (Compressor, SideChainAndGainOutputs)
{
    Compressor<double> c;
    prepare (c, 44100.0f, 0.001, 0.001);
    c.setThreshold (0.0);
    c.setSlope (0.5);
    double g = 0.0;
    // The second argument drives the detector and the third is the signal that gets the gain. A
    // level of 10 is 20 dB over the threshold, and slope 0.5 turns that into -10 dB.
    const double y = c.process (&g, 10.0, 2.0);
    EXPECT_EQ (g, c.getGain());
    EXPECT_EQ (y, 2.0 * g);
    EXPECT_NEAR (db (g), -10.0, 1e-6);
    c.reset();
    EXPECT_EQ (c.getGain(), 1.0);
    EXPECT_EQ (c.envelope, 0.0);
}

TEST (SoftKneeCompressor, KneeBoundsAndGainCurve)
{
    SoftKneeCompressor<double> c;
    prepare (c, 44100.0f, 0.001, 0.001); // envelope follows the level at once
    c.setThreshold (-20.0);
    c.setSlope (0.25);
    c.setKnee (10.0);
    EXPECT_EQ (c.kneeStart, -25.0);
    EXPECT_EQ (c.kneeEnd, -15.0);
    // The factor is (1 - slope) / (2 * knee), which lets the quadratic knee join the straight line
    // at its end.
    EXPECT_EQ (c.kneeFactor, 0.75 / 20.0);

    const struct
    {
        double levelDb, gainDb;
    } cases[] = {
        { -40.0, 0.0 }, { -25.0, 0.0 }, { -20.0, -25.0 * 0.75 / 20.0 }, { -15.0, -3.75 }, { -5.0, -11.25 },
    };
    for (const auto& k : cases)
    {
        // Starting the envelope at the level itself means the next step has nothing to smooth.
        c.envelope = k.levelDb;
        double g = 0.0;
        c.process (&g, std::pow (10.0, k.levelDb / 20.0), 1.0);
        EXPECT_NEAR (db (g), k.gainDb, 1e-9) << k.levelDb;
    }
}

TEST (SoftKneeCompressor, NoKneeActsLikeTheHardKneeAboveTheThreshold)
{
    SoftKneeCompressor<double> soft;
    Compressor<double> hard;
    for (auto* c : { static_cast<Compressor<double>*> (&soft), &hard })
    {
        prepare (*c, 44100.0f, 0.001, 0.001);
        c->setThreshold (-10.0);
        c->setSlope (0.5);
    }
    // A knee of 0 would divide by zero in the factor, which is expected to be 0 instead.
    soft.setKnee (0.0);
    EXPECT_EQ (soft.kneeFactor, 0.0);
    for (double levelDb : { -6.0, 0.0, 12.0 })
    {
        const double x = std::pow (10.0, levelDb / 20.0);
        for (int i = 0; i < 100; ++i)
        {
            soft.processSample (x);
            hard.processSample (x);
        }
        EXPECT_NEAR (db (soft.getGain()), db (hard.getGain()), 1e-9) << levelDb;
    }
}

TEST (SoftKneeCompressor, SilenceFloorsTheLevelAtTheKneeStart)
{
    SoftKneeCompressor<double> c;
    prepare (c, 44100.0f, 44.0, 44.0);
    c.setThreshold (0.0);
    c.setSlope (1.0 / 1.25);
    // The knee starts at -32 dB. Silence has no finite level in dB, so it counts as -32 and the
    // envelope cannot fall below that.
    c.setKnee (64.0);
    c.reset();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (c.processSample (0.0), 0.0);
    EXPECT_LT (c.envelope, 0.0);
    EXPECT_GE (c.envelope, -32.0);
}

TEST (DynamicsCores, RateChangeKeepsTimesAndRescalesCoefficients)
{
    SoftKneeCompressor<double> c;
    c.setAttackAndRelease (44.0, 66.0);
    // This value matches a rate of 44100 Hz, in effect before any rate is set.
    EXPECT_EQ (c.attack.coefficient, 0.0005152248842665852);
    c.setSampleRate (96000.0f);
    EXPECT_EQ (c.getAttack(), 44.0);
    EXPECT_EQ (c.getRelease(), 66.0);
    EXPECT_EQ (c.attack.coefficient, 1.0 - std::exp (-1000.0 / (96000.0 * 44.0)));
    EXPECT_EQ (c.release.coefficient, 1.0 - std::exp (-1000.0 / (96000.0 * 66.0)));
}

// After a loud passage, silence taken as release steps alone leaves the envelope and gain exactly
// where processing the same silence leaves them, and the compressor tells that silence gives silence.
TEST (Compressor, SilentSideStepsMatchProcessedSilence)
{
    Compressor<double> processed, followed;
    for (Compressor<double>* c : { &processed, &followed })
    {
        prepare (*c, 48000.0f, 5.0, 100.0);
        c->thresholdDb = -20.0;
        c->slope = 0.25;
        EXPECT_TRUE (c->restsOnSilentSide());
        for (int i = 0; i < 2000; ++i)
            c->process (0.8 * std::sin (0.03 * i), 0.8 * std::sin (0.03 * i));
        EXPECT_GT (c->envelope, 0.0);
    }
    // Mid-cycle the gain is that of the last sample; a step of silence makes it the envelope's.
    processed.process (0.0, 0.0);
    // One step brings the gain in line with the envelope on both sides before the exact
    // comparisons start.
    followed.followSilentSide (1);
    EXPECT_TRUE (followed.restsOnSilentSide());
    // The counts add up on the same two compressors, so a rounding difference in one run would
    // carry into the next.
    for (const int n : { 1, 127, 128, 4000, 100000 })
    {
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (processed.process (0.0, 0.0), 0.0) << i;
        followed.followSilentSide (n);
        EXPECT_EQ (processed.envelope, followed.envelope);
        EXPECT_EQ (processed.gain, followed.gain);
        EXPECT_TRUE (followed.restsOnSilentSide());
    }
}
