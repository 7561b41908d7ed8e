/*
 * Drives a noise gate through knob positions from 0 to 1 and compares the inner gate's threshold,
 * times and envelope with worked values. Further cases push constant signals and silence through
 * the mono call and look at the samples that come out. The sample rate and the parameters are set
 * before reset, and the envelope then carries over from one processing call to the next. The last
 * case plays two equally prepared gates, one allowed to rest and one kept running, and compares
 * their outputs.
 */
#include "dsp/effects/NoiseGate.h"
#include "support/RestThroughSilence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Norvex;

TEST (NoiseGate, DeclaresItsParametersAndAppliesTheDefaults)
{
    NoiseGate gate (String ("Noise Gate"));
    EXPECT_TRUE (gate.getName() == String ("Noise Gate"));
    EXPECT_EQ (gate.getParameterValue (0), 1.0f);
    EXPECT_EQ (gate.getParameterValue (1), 0.4f);
    EXPECT_EQ (gate.getParameterValue (2), 0.1f);
    EXPECT_EQ (gate.getParameterValue (3), 0.25f);
    // The threshold knob is linear in decibels from -90: position 0.4 gives -90 + 0.4 * 90 = -54.
    EXPECT_NEAR (gate.gate.thresholdDb, -54.0, 1e-5);
    EXPECT_NEAR (gate.gate.thresholdLinear, std::pow (10.0, -54.0 / 20.0), 1e-9);
    EXPECT_NEAR (gate.gate.getAttack(), 5.009, 1e-5);
    EXPECT_NEAR (gate.gate.getRelease(), 50.75, 1e-5);
    EXPECT_EQ (gate.getActiveProcessingState(), AudioProcessor::Active);
}

TEST (NoiseGate, ParametersMapThroughTheirRanges)
{
    NoiseGate gate (String ("Noise Gate"));
    gate.setParameter (1, 0.0f);
    EXPECT_EQ (gate.gate.thresholdDb, -90.0);
    EXPECT_NEAR (gate.gate.thresholdLinear, 3.1622776601683795e-5, 1e-15);
    gate.setParameter (2, 1.0f);
    EXPECT_EQ (gate.gate.getAttack(), 50.0);
    // The envelope moves by a one-pole step per sample: 50 ms at 44100 Hz is 2205 samples, so the
    // coefficient is 1 - exp(-1 / 2205).
    EXPECT_EQ (gate.gate.attack.coefficient, 1.0 - std::exp (-1000.0 / (44100.0 * 50.0)));
    gate.setParameter (3, 0.0f);
    EXPECT_EQ (gate.gate.getRelease(), 1.0);
    gate.setParameter (0, 0.2f);
    EXPECT_EQ (gate.getActiveProcessingState(), AudioProcessor::Bypassed);
    gate.setParameter (0, 0.5f);
    EXPECT_EQ (gate.getActiveProcessingState(), AudioProcessor::Active);
}

TEST (NoiseGate, StartsClosedAndOpensWithTheAttack)
{
    NoiseGate gate (String ("Noise Gate"));
    gate.setSampleRate (48000.0f);
    gate.setParameter (1, 0.0f); // -90 dB
    gate.reset();

    std::vector<double> x (4800, 0.1), y (x.size());
    gate.processDoubleLayout0 (x.data(), y.data(), (int) x.size());
    // The first step opens the gate by only 1 - exp(-1 / 240.4), about 0.4 percent, so a limit of
    // 1 percent proves that it started closed.
    EXPECT_LT (y[0], 0.1 * 0.01);
    // The attack is 5.009 ms: after one time constant the gate is 63 percent open.
    const int oneTimeConstant = (int) std::lround (48.0 * gate.gate.getAttack());
    // 48 * 5.009 rounds to 240 samples, and the 240th sample sits at index 239.
    EXPECT_NEAR (y[(size_t) oneTimeConstant - 1] / 0.1, 1.0 - std::exp (-1.0), 5e-3);
    EXPECT_NEAR (y.back(), 0.1, 1e-9);

    // Silence closes it with the decay time.
    std::vector<double> silence (480, 0.0);
    // Input and output are the same buffer here, so this also covers processing in place.
    gate.processDoubleLayout0 (silence.data(), silence.data(), (int) silence.size());
    EXPECT_LT (gate.gate.envelope, 1.0);
    for (double v : silence)
        EXPECT_EQ (v, 0.0);
}

TEST (NoiseGate, BypassCopiesTheSignal)
{
    NoiseGate gate (String ("Noise Gate"));
    gate.setParameter (0, 0.0f);
    // At -120 dB the signal lies far below the default threshold of -54 dB, so an exact copy can
    // only come from the bypass.
    std::vector<double> x (64, 1.0e-6), y (x.size());
    gate.processDoubleLayout0 (x.data(), y.data(), (int) x.size());
    EXPECT_EQ (y, x);
}

// The gate rests once its input has been silent and its envelope has closed to the inaudible level,
// and, woken by the signal again, plays within -140 dBFS of continuous play; a gate still closing
// does not rest.
TEST (NoiseGate, RestsOnceClosedAndWakesAsContinuousPlay)
{
    const auto make = []
    {
        auto gate = std::make_unique<Norvex::NoiseGate> (Norvex::String ("Noise Gate"));
        gate->setSampleRate (48000.0f);
        gate->setBlockSize (128);
        gate->setParameter (Norvex::NoiseGate::ThresholdParameter, 0.3f);
        gate->setParameter (Norvex::NoiseGate::DecayParameter, 1.0f);
        gate->reset();
        return gate;
    };
    auto continuousGate = make();
    auto restingGate = make();
    const auto continuous = corvane::test::runThroughSilence (*continuousGate, 0, 128, false);
    const auto resting = corvane::test::runThroughSilence (*restingGate, 0, 128, true);
    EXPECT_GT (resting.blocksToRest, 0);
    // -140 dBFS is a linear difference of 1.0e-7.
    EXPECT_LE (corvane::test::largestDifference (continuous, resting), 1.0e-7);
    // The first 375 blocks of 128 are 48000 samples, one second, and must match bit for bit.
    EXPECT_TRUE (std::equal (continuous.output.begin(), continuous.output.begin() + 375 * 128, resting.output.begin()));

    auto closing = make();
    std::vector<double> block (128, 0.5), out (128);
    closing->processDoubleLayout0 (block.data(), out.data(), 128);
    std::fill (block.begin(), block.end(), 0.0);
    // One silent block lasts 2.7 ms, a small part of the longest decay, so the envelope is still
    // well open.
    closing->processDoubleLayout0 (block.data(), out.data(), 128);
    EXPECT_GT (closing->gate.envelope, 1.0e-8);
    EXPECT_FALSE (closing->restsOnSilence());
}
