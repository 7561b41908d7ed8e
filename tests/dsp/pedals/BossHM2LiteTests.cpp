/*
 * Checks the BossHM2Lite pedal in two parts. The first reads stage values after construction, knob
 * moves and a sample rate change, and measures the equaliser and the pre-clipping stage as filters
 * on their own. The second covers the rest rule, by which the pedal stops working once its tail
 * has died away in silence: a resting run is compared with a continuous one and with the bare
 * stages. Equaliser and pre-clipping changes pass through smoothers that glide towards a target,
 * so some checks read the target and others the value the filter has reached.
 */
#include "PedalTestSupport.h"
#include "support/RestThroughSilence.h"

#include "dsp/pedals/BossHM2Lite.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Norvex;
using namespace corvane::test;

namespace
{
using Pedal = BossHM2Lite;

// The largest gain of a filter's analog response over the audio band.
template <typename Filter>
double peakDb (const Filter& filter)
{
    double peak = 0.0;
    // Steps of 2%, some 384 points over the band. A resonance much narrower than that could be
    // read too low.
    for (double hz = 10.0; hz <= 20000.0; hz *= 1.02)
        peak = std::max (peak, analogMagnitude (filter, hz));
    return decibels (peak);
}
} // namespace

TEST (BossHM2Lite, ConstructionLeavesTheDefaultSettings)
{
    Pedal hm2;
    // This is 0.05 as a float widened to double, which is why it can be compared exactly.
    EXPECT_EQ (hm2.outputLevel, 0.05000000074505806);
    EXPECT_EQ (hm2.clipper1.inputGain, 0.7407441077441579);
    EXPECT_NEAR (lowPassCutoff (hm2.feedbackLowPass), 10127.99609375, 1e-6);
    EXPECT_NEAR (highPassCutoff (hm2.feedbackHighPass), 12.449542045593262, 1e-9);
    EXPECT_EQ (hm2.inputBands[0].mix, 0.5f);
    EXPECT_EQ (hm2.inputBands[1].mix, 0.5f);
    EXPECT_EQ (hm2.outputBands[0].mix, 0.0f);
    EXPECT_EQ (hm2.outputBands[1].mix, 0.0f);
    EXPECT_NEAR (lowPassCutoff (hm2.toneLowPass), 110000.0, 1e-6);
    EXPECT_NEAR (lowPassCutoff (hm2.railLowPass), 22000.0, 1e-6);
    EXPECT_EQ (hm2.driveBoost, 1.0);
    // Target and current value agree from the start, so a new pedal has no equaliser glide
    // pending.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (hm2.eqSmoother.targets[(size_t) i], hm2.eqSmoother.getFilter()->parameters[i]);
    EXPECT_EQ (hm2.preClipSmoother.targets[0], hm2.preClipSmoother.getFilter()->parameters[0]);
    // The clippers keep their own negative limits.
    EXPECT_EQ (hm2.clipper1.limitNeg, -0.45);
    // The knee sits at 0.95 of the limit, on the negative side from its own limit of 6.65.
    EXPECT_EQ (hm2.clipper3.thresholdNeg, -6.65 * 0.95);
    EXPECT_EQ (hm2.clipper4.thresholdPos, 3.4 * 0.95);
}

TEST (BossHM2Lite, KnobLaws)
{
    struct Row
    {
        int parameter;
        float value;
        double level, boost, inputMix, lowMix, highMix, toneCorner, highPassCorner;
        float eqTarget;
    };
    // -1 marks a value the row does not check.
    for (const Row& row : {
             // Level is far from linear: a quarter turn gives 0.025 and a full turn 0.32. The low
             // mix is still 0 at the middle of its knob and reaches 0.5 halfway from there to the
             // top.
             Row { Pedal::LevelParameter, 0.0f, 0.0, -1, -1, -1, -1, -1, -1, -1 },
             Row { Pedal::LevelParameter, 0.25f, 0.025, -1, -1, -1, -1, -1, -1, -1 },
             Row { Pedal::LevelParameter, 1.0f, 0.32, -1, -1, -1, -1, -1, -1, -1 },
             Row { Pedal::DistParameter, 0.0f, -1, 1.0, 0.0, -1, -1, -1, 11.45, -1 },
             Row { Pedal::DistParameter, 1.0f, -1, 1.5, 1.0, -1, -1, -1, 70.18, -1 },
             Row { Pedal::LowParameter, 0.5f, -1, -1, -1, 0.0, -1, -1, -1, -1 },
             Row { Pedal::LowParameter, 0.75f, -1, -1, -1, 0.5, -1, -1, -1, -1 },
             Row { Pedal::HighParameter, 0.0f, -1, -1, -1, -1, 0.0, 192000.0, -1, 0.0f },
             Row { Pedal::HighParameter, 1.0f, -1, -1, -1, -1, 1.0, 28000.0, -1, 0.985f },
         })
    {
        // A fresh pedal for each row, so the knob under test is the only one away from its
        // default.
        Pedal hm2;
        hm2.setParameter (row.parameter, row.value);
        const auto where = testing::Message() << "parameter " << row.parameter << " at " << row.value;
        // Zero is a real expectation, as in the first row, so the tests use >= and leave just the
        // negative marker out.
        if (row.level >= 0)
        {
            EXPECT_NEAR (hm2.outputLevel, row.level, 1e-7) << where;
        }
        if (row.boost >= 0)
        {
            EXPECT_EQ (hm2.driveBoost, row.boost) << where;
        }
        if (row.inputMix >= 0)
        {
            EXPECT_EQ (hm2.inputBands[1].mix, (float) row.inputMix) << where;
        }
        if (row.lowMix >= 0)
        {
            EXPECT_EQ (hm2.outputBands[0].mix, (float) row.lowMix) << where;
        }
        if (row.highMix >= 0)
        {
            EXPECT_EQ (hm2.outputBands[1].mix, (float) row.highMix) << where;
        }
        if (row.toneCorner >= 0)
        {
            EXPECT_NEAR (lowPassCutoff (hm2.toneLowPass), row.toneCorner, 1e-3) << where;
        }
        if (row.highPassCorner >= 0)
        {
            EXPECT_NEAR (highPassCutoff (hm2.feedbackHighPass), row.highPassCorner, 0.01) << where;
        }
        if (row.eqTarget >= 0)
        {
            // The target moves as soon as the knob does; the filter's own parameter would still be
            // on its way, as no audio has run.
            EXPECT_EQ (hm2.eqSmoother.targets[1], row.eqTarget) << where;
        }
    }
    // Dist barely moves the clipper gain and the feedback low-pass (10 ohms of 220 kOhm).
    Pedal hm2;
    hm2.setParameter (Pedal::DistParameter, 1.0f);
    EXPECT_NEAR (hm2.clipper1.inputGain, 0.7407, 1e-4);
    EXPECT_NEAR (lowPassCutoff (hm2.feedbackLowPass), 10128.0, 1.0);
}

TEST (BossHM2Lite, ClipperShapeSettingsLeaveTheSoundAlone)
{
    const auto input = sineWave (110.0, 44100.0, 3000, 0.3);
    Pedal reference;
    const auto expected = renderPedal (reference, input);
    // Walks the enumeration, so the shape settings must stay contiguous between these two names;
    // one inserted among them falls under this test.
    for (int index = Pedal::AsymmetryPositiveParameter; index <= Pedal::OffsetParameter; ++index)
    {
        Pedal hm2;
        hm2.setParameter (index, 0.9f);
        // Sample for sample equality, each time with a new pedal so that no filter state is
        // carried over.
        EXPECT_EQ (renderPedal (hm2, input), expected) << index;
    }
}

TEST (BossHM2Lite, EqualiserIsUnityAtDcAndFlatAtTheMiddle)
{
    BossHM2EqFilter middle;
    for (double hz = 20.0; hz <= 20000.0; hz *= 1.1)
        EXPECT_NEAR (decibels (analogMagnitude (middle, hz)), 0.0, 0.25) << hz;
    for (float low : { 0.0f, 0.3f, 1.0f })
        for (float high : { 0.0f, 0.8f, 1.0f })
        {
            BossHM2EqFilter eq;
            eq.setParameter (0, low, false);
            eq.setParameter (1, high, true);
            // At DC only the constant terms remain, so equal ones mean a gain of exactly 1
            // whatever the knobs say. The line below asks the same of the order 7 digital filter,
            // within rounding.
            EXPECT_EQ (eq.analogNumerator[0], eq.analogDenominator[0]);
            EXPECT_NEAR (digitalDcGain (eq.digitalDenominator, eq.digitalNumerator, 7), 1.0, 1e-6);
        }
    struct Row
    {
        int parameter;
        float value;
        double hz, expectedDb;
    };
    // Parameter 0 is the low band, lifting or cutting 100 Hz by some 16 dB at its ends.
    for (const Row& row : { Row { 0, 1.0f, 100.0, 16.0 }, Row { 0, 0.0f, 100.0, -16.0 } })
    {
        BossHM2EqFilter eq;
        eq.setParameter (row.parameter, row.value, true);
        EXPECT_NEAR (decibels (analogMagnitude (eq, row.hz)), row.expectedDb, 2.0) << row.value;
    }
    // The tracer variant must start with the same eight digital coefficients as the plain filter
    // at its middle setting.
    BossHM2EqFilterNeuralTracer tracer;
    for (int i = 0; i <= 7; ++i)
        EXPECT_EQ (tracer.digitalNumerator[i], middle.digitalNumerator[i]);
}

TEST (BossHM2Lite, PreClippingStageGainFollowsDist)
{
    BossHM2PreClippingFilter stage;
    stage.setParameter (0, 0.0f, true);
    EXPECT_NEAR (peakDb (stage), 23.0, 1.5);
    // With the two lowest numerator terms at zero the stage blocks DC, and its gain falls with at
    // least the square of the frequency towards it.
    EXPECT_EQ (stage.analogNumerator[0], 0.0);
    EXPECT_EQ (stage.analogNumerator[1], 0.0);
    stage.setParameter (0, 1.0f, true);
    EXPECT_NEAR (peakDb (stage), 42.0, 1.5);
}

TEST (BossHM2Lite, RateChangeKeepsCornersAndGlidesEverySecondSampleAt96k)
{
    Pedal hm2;
    hm2.setSampleRate (96000.0f);
    // At this rate a smoother moves its parameter every second sample.
    EXPECT_EQ (hm2.preClipSmoother.stepInterval, 2);
    EXPECT_EQ (hm2.eqSmoother.stepInterval, 2);
    EXPECT_NEAR (lowPassCutoff (hm2.toneLowPass), 110000.0, 0.1);
    EXPECT_NEAR (highPassCutoff (hm2.feedbackHighPass), 12.4495, 1e-3);
    EXPECT_EQ (hm2.outputBands[6].sampleRate, 96000.0f);
    // Recomputes a copy at the rate it holds. Equal coefficients show that the rate change
    // redesigned the band and did not merely store the new number.
    VicanekFilter<double> redesigned = hm2.outputBands[6];
    redesigned.computeCoefficients();
    EXPECT_EQ (redesigned.b1, hm2.outputBands[6].b1);

    hm2.setParameter (Pedal::LowParameter, 1.0f);
    double x = 0.0;
    // One sample at a time, to see single steps: the first sample moves the parameter, the second
    // leaves it alone, the third moves it again.
    hm2.processDoubleLayout0 (&x, &x, 1);
    const float afterFirst = hm2.eqSmoother.getFilter()->parameters[0];
    hm2.processDoubleLayout0 (&x, &x, 1);
    EXPECT_EQ (hm2.eqSmoother.getFilter()->parameters[0], afterFirst);
    hm2.processDoubleLayout0 (&x, &x, 1);
    EXPECT_GT (hm2.eqSmoother.getFilter()->parameters[0], afterFirst);
}

TEST (BossHM2Lite, DistortsABoundedSignalAndStatusOffBypasses)
{
    Pedal hm2;
    hm2.setParameter (Pedal::DistParameter, 1.0f);
    hm2.setParameter (Pedal::LevelParameter, 1.0f);
    const auto input = sineWave (110.0, 44100.0, 8000, 0.5);
    const double peak = finitePeak (renderPedal (hm2, input));
    EXPECT_GT (peak, 0.05);
    EXPECT_LT (peak, 4.0);
    hm2.setParameter (Pedal::StatusParameter, 0.0f);
    // Bypass hands the input back bit for bit from the first sample, although the filters are
    // still full from the loud run.
    EXPECT_EQ (renderPedal (hm2, input), input);
}

namespace
{
// The same signal through the pedal's stages alone, run on whatever the input: the circuit
// without its rest rule.
std::vector<double> runOnWithoutTheRule (Pedal& pedal, int size, int signalBlocks, int silentBlocks)
{
    std::vector<double> output, block ((size_t) size);
    int64_t t = 0;
    // Signal, silence, signal: with 375 signal blocks, sound returns at block 375 + silentBlocks.
    for (int b = 0; b < 2 * signalBlocks + silentBlocks; ++b)
    {
        const bool sounds = b < signalBlocks || b >= signalBlocks + silentBlocks;
        // The clock runs on through the silence, so the returning signal starts at the phase it
        // would have reached. The result is compared sample by sample with the helper's runs, so
        // this formula has to stay the same as theirs.
        for (int i = 0; i < size; ++i, ++t)
        {
            // At 48 kHz, 0.031 radians a sample is about 237 Hz, swayed by a slow wobble of about
            // 5 Hz.
            const double phase = 0.031 * (double) t + 0.4 * std::sin (0.0007 * (double) t);
            block[(size_t) i] = sounds ? 0.3 * std::sin (phase) + 0.05 * std::sin (3.0 * phase) : 0.0;
        }
        processChain (pedal.stages(), block.data(), size);
        output.insert (output.end(), block.begin(), block.end());
    }
    return output;
}
} // namespace

// Through a silence long enough to rest and the signal again, woken at several times after it
// rested, at the middle and at the top of the drive and level: every sample as continuous play
// gives it, and within twice the inaudible level of the circuit run on without the rule (its own
// rounding, lifted by the high-order filters, and the tail it cleared, at most the floor). At the
// top of the drive the slow mode of the pre-clipping filter takes the longer to fall that far.
TEST (BossHM2LiteRest, WakesAsContinuousPlayWhenEverTheSignalReturns)
{
    constexpr int size = 128;
    // 375 blocks of 128 samples are 48000 samples, one second at this rate.
    constexpr int signalBlocks = 375;
    constexpr double rate = 48000.0;
    struct Row
    {
        float distAndLevel;
        double restsWithinSeconds;
    };
    for (const Row& row : { Row { 0.5f, 3.0 }, Row { 1.0f, 18.0 } })
    {
        // Gives identically prepared pedals, with the reset after the knobs. A run changes a
        // pedal's state, so every comparison starts from new ones.
        const auto prepared = [&row]
        {
            auto pedal = std::make_unique<Pedal>();
            pedal->setSampleRate ((float) rate);
            pedal->setBlockSize (size);
            pedal->setParameter (Pedal::DistParameter, row.distAndLevel);
            pedal->setParameter (Pedal::LevelParameter, row.distAndLevel);
            pedal->reset();
            return pedal;
        };
        auto probe = prepared();
        // The cast covers the product and the division is then done in integers: 4 s gives 192000
        // / 128 = 1500 blocks. The extra second lets a late rest be reported by the limit below
        // rather than as no rest at all.
        const int longest = int ((row.restsWithinSeconds + 1.0) * rate) / size;
        // A first run to learn when the pedal rests, since the wake times are counted from that
        // block.
        const int blocksToRest = runThroughSilence (*probe, 0, size, true, signalBlocks, longest).blocksToRest;
        ASSERT_GT (blocksToRest, 0) << row.distAndLevel;
        EXPECT_LE (blocksToRest, int (row.restsWithinSeconds * rate) / size) << row.distAndLevel;
        for (const double wakeSeconds : { 0.5, 2.0, 4.0, 8.0 })
        {
            SCOPED_TRACE (testing::Message()
                          << "Dist and Level " << row.distAndLevel << ", woken " << wakeSeconds << " s after rest");
            // Half a second is 24000 / 128 = 187 whole blocks.
            const int silentBlocks = blocksToRest + int (wakeSeconds * rate) / size;
            auto restingPedal = prepared();
            auto continuousPedal = prepared();
            const auto rested = runThroughSilence (*restingPedal, 0, size, true, signalBlocks, silentBlocks);
            const auto continuous = runThroughSilence (*continuousPedal, 0, size, false, signalBlocks, silentBlocks);
            EXPECT_EQ (rested.blocksToRest, blocksToRest);
            // Resting may save work but must not alter one sample, in the silence or after the
            // wake.
            EXPECT_EQ (largestDifference (rested, continuous), 0.0);

            auto free = prepared();
            const auto ruleless = runOnWithoutTheRule (*free, size, signalBlocks, silentBlocks);
            ASSERT_EQ (ruleless.size(), continuous.output.size());
            // The first sample of the returning signal. Differences before it are held to the
            // tighter floor; those after it may reach twice the inaudible level.
            const size_t wake = size_t ((signalBlocks + silentBlocks) * size);
            double largestInSilence = 0.0, largest = 0.0;
            for (size_t i = 0; i < ruleless.size(); ++i)
            {
                const double difference = std::abs (ruleless[i] - continuous.output[i]);
                largest = std::max (largest, difference);
                if (i < wake)
                    largestInSilence = std::max (largestInSilence, difference);
            }
            EXPECT_LE (largestInSilence, Pedal::heldStageFloor);
            EXPECT_LE (largest, 2.0 * QuietCount::inaudibleLevel);
        }
    }
}

// A knob turned in the silence after the pedal cleared its stages: it glides on its own time (the
// clearing does not end it), keeps the pedal awake meanwhile, and the pedal rests again after it,
// giving exact zeros throughout.
TEST (BossHM2LiteRest, AGlideInTheSilenceRunsItsCourseBeforeItRestsAgain)
{
    constexpr int size = 128;
    Pedal pedal;
    pedal.setSampleRate (48000.0f);
    pedal.setBlockSize (size);
    pedal.reset();
    const auto tone = sineWave (440.0, 48000.0, 375 * size, 0.3);
    renderPedal (pedal, tone, size);
    std::vector<double> block ((size_t) size);
    const auto playSilence = [&]
    {
        // The pedal writes its output over the block, so it has to be zeroed again before each
        // call.
        std::fill (block.begin(), block.end(), 0.0);
        pedal.processDoubleLayout0 (block.data(), block.data(), size);
        double peak = 0.0;
        for (double v : block)
            peak = std::max (peak, std::abs (v));
        return peak;
    };
    // Bounded at 2000 blocks, about 5.3 s, so a pedal that never rests fails the assertion instead
    // of hanging the test.
    for (int b = 0; b < 2000 && ! pedal.restsOnSilence(); ++b)
        playSilence();
    ASSERT_TRUE (pedal.restsOnSilence());

    pedal.setParameter (Pedal::LowParameter, 1.0f);
    // The waiting change alone ends the rest, before any block has been played.
    EXPECT_FALSE (pedal.restsOnSilence());
    int blocksGliding = 0;
    double largest = 0.0;
    // The cap of 100 blocks turns a glide that never finishes into a failure.
    while (pedal.hasChangesWaiting() && blocksGliding < 100)
    {
        largest = std::max (largest, playSilence());
        ++blocksGliding;
    }
    // Some 15 ms of glide: five blocks or more.
    EXPECT_GE (blocksGliding, 5);
    EXPECT_LT (blocksGliding, 100);
    // The glide has to land exactly on its target, not just near it.
    EXPECT_EQ (pedal.eqSmoother.getFilter()->parameters[0], pedal.eqSmoother.targets[0]);
    EXPECT_TRUE (pedal.restsOnSilence());
    // The stages hold nothing after the clearing, so moving coefficients have nothing to act on,
    // and a single nonzero sample would mean leftover state.
    EXPECT_EQ (largest, 0.0);
}
