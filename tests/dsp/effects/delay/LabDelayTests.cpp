/*
 * Checks a stereo delay with tempo sync, reverse playback, ping-pong, modulation, ducking and a
 * clipper. The first cases turn knobs and read the resulting line lengths, waveforms and slopes
 * straight from the object. The audio cases mostly start from a stripped-down delay whose repeats
 * can be predicted sample by sample, then feed it in blocks through a helper that picks the
 * processing call by layout. Lines and filters keep their content between blocks, so the result
 * depends on everything the same object has played since it was last cleared. The final case
 * sweeps the knobs while counting allocations.
 */
#include "DelayTestSignals.h"
#include "dsp/effects/delay/LabDelay.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using namespace Norvex;
using corvane::test::AllocationCounter;

// Both vectors have the length of the input; after a mono run the right one still holds its
// initial zeros.
struct Stereo
{
    std::vector<double> left, right;
};

// Runs one layout (0, 2 or 3) over the inputs in blocks of 128; layout 0 fills only the left output.
Stereo run (LabDelay& delay, int layout, const std::vector<double>& inLeft, const std::vector<double>& inRight)
{
    Stereo out { std::vector<double> (inLeft.size()), std::vector<double> (inLeft.size()) };
    for (size_t start = 0; start < inLeft.size(); start += 128)
    {
        // The last block may be shorter: 1400 samples make ten blocks of 128 and one of 120.
        const int n = (int) std::min<size_t> (128, inLeft.size() - start);
        if (layout == 0)
            delay.processDoubleLayout0 (inLeft.data() + start, out.left.data() + start, n);
        else if (layout == 2)
            delay.processDoubleLayout2 (inLeft.data() + start, out.left.data() + start, out.right.data() + start, n);
        else
            delay.processDoubleLayout3 (inLeft.data() + start, inRight.data() + start, out.left.data() + start,
                                        out.right.data() + start, n);
    }
    return out;
}

AudioProcessor::ChannelLayout layoutFor (int layout)
{
    return layout == 0 ? AudioProcessor::Mono : layout == 2 ? AudioProcessor::MonoToStereo : AudioProcessor::Stereo;
}

std::vector<double> noise (size_t n, unsigned seed)
{
    return corvane::test::uniformNoise (n, seed);
}

// Inverts a linear knob range, so that tests can ask for plain units: 10 ms in the range 5 to 2000
// gives 5 / 1995, about 0.0025. The result is a float, which is why values set this way are
// compared with a tolerance or after rounding to samples.
float position (double plain, double minimum, double maximum)
{
    return (float) ((plain - minimum) / (maximum - minimum));
}

TEST (LabDelay, FollowsTheTempoWithATimeOffsetBetweenTheChannels)
{
    LabDelay delay;
    EXPECT_EQ (delay.getNumParameters(), 42);
    EXPECT_EQ (delay.getParameterValue (LabDelay::BpmSyncParameter), 1.0f);
    EXPECT_EQ (delay.lines[0].initialDelay, 22050); // a quarter note at 120 BPM
    EXPECT_EQ (delay.lines[1].initialDelay, 22050);

    delay.setParameter (LabDelay::StereoDelayTimeDeviationParameter, 1.0f); // 15 ms: 662 samples
    // The deviation is taken from the left channel and added to the right, so the two lie 1324
    // samples apart.
    EXPECT_EQ (delay.lines[0].initialDelay, 22050 - 662);
    EXPECT_EQ (delay.lines[1].initialDelay, 22050 + 662);
    EXPECT_EQ (delay.reverseLeft.initialDelay, 22050 - 662);
    // A reverse line is twice as long as its delay, because reading backwards while writing
    // forwards closes the distance by two samples per step.
    EXPECT_EQ (delay.reverseRight.length, 2 * (22050 + 662));

    delay.setParameter (LabDelay::BpmSyncParameter, 0.0f);
    delay.setParameter (LabDelay::DelayTimeParameter, 0.0f); // 5 ms: 221 samples
    delay.setParameter (LabDelay::DelayTimeRightParameter, 0.0f);
    // Here 221 - 662 is negative, so the left delay is held at its lower limit of 1.
    EXPECT_EQ (delay.lines[0].initialDelay, 1); // never below one sample
    EXPECT_EQ (delay.lines[1].initialDelay, 221 + 662);

    // The longest setting the ranges reach fits the lines made at construction.
    delay.setParameter (LabDelay::BpmSyncParameter, 1.0f);
    delay.setParameter (LabDelay::DelayTempoRightParameter, 1.0f);
    // The longest tempo setting is twelve quarter notes, which is 6 s or 264600 samples at 120
    // BPM, and the deviation still comes on top.
    EXPECT_EQ (delay.lines[1].initialDelay, 264600 + 662);
    EXPECT_EQ (delay.reverseRight.initialDelay, 264600 + 662);
}

TEST (LabDelay, KnobPositionsSelectWaveformsExponentsAndSlopes)
{
    LabDelay delay;
    struct WaveformCase
    {
        float position;
        int waveform;
    };
    // 0.19 and 0.2 lie on either side of the edge between two waveforms, and 1.0 checks that the
    // end of the knob still selects a valid one.
    for (auto c : { WaveformCase { 1.0f, LFO<double>::Triangle }, WaveformCase { 0.19f, LFO<double>::Sine },
                    WaveformCase { 0.2f, LFO<double>::Square }, WaveformCase { 0.79f, LFO<double>::RampDown } })
    {
        delay.setParameter (LabDelay::PitchModulationWaveformParameter, c.position);
        delay.setParameter (LabDelay::AmplitudeModulationWaveformParameter, c.position);
        EXPECT_EQ (delay.pitchLeft.lfo.waveform, c.waveform) << c.position;
        EXPECT_EQ (delay.pitchRight.lfo.waveform, c.waveform) << c.position;
        EXPECT_EQ (delay.amplitudeRight.lfo.waveform, c.waveform) << c.position;
    }

    // Odd positions round up to the next even exponent, so 1 gives 2 and 3 gives 4. An even power
    // keeps the fade symmetric about the middle of the window.
    const int exponents[] = { 0, 2, 2, 4, 4, 6 };
    for (int k = 0; k < 6; ++k)
    {
        // Dividing by 32 is exact in a float, so each position hits its whole number without
        // rounding.
        delay.setParameter (LabDelay::ReverseFadingModeParameter, (float) k / 32.0f);
        EXPECT_EQ (delay.reverseLeft.windowExponent, exponents[k]) << k;
        EXPECT_EQ (delay.reverseRight.windowExponent, exponents[k]) << k;
    }

    delay.setParameter (LabDelay::DuckingFactorParameter, 1.0f);
    EXPECT_DOUBLE_EQ (delay.ducker.slope, 1.0 / 1.75);
    delay.setParameter (LabDelay::DuckingFactorParameter, 0.0f);
    EXPECT_EQ (delay.ducker.slope, 1.0);

    // The mode is a switch that flips at 0.5, and 0.49 must still count as off.
    delay.setParameter (LabDelay::PingPongModeParameter, 0.49f);
    EXPECT_EQ (delay.getPingPongInputFactor(), 1.0);
    delay.setParameter (LabDelay::PingPongModeParameter, 0.5f);
    EXPECT_EQ (delay.getPingPongInputFactor(), 0.0);

    delay.setParameter (LabDelay::AmplitudeModulationDepthParameter, 0.6f);
    // The depth knob only pulls the level down from 1: 0.6 gives an offset of 0.7 and a depth of
    // 0.3.
    EXPECT_NEAR (delay.amplitudeLeft.lfo.offset - delay.amplitudeLeft.lfo.depth, 0.4, 1e-7); // swings 0.4 .. 1
    EXPECT_NEAR (delay.amplitudeLeft.lfo.offset + delay.amplitudeLeft.lfo.depth, 1.0, 1e-12);
}

TEST (LabDelay, RateChangesScaleFromTheFirstRate)
{
    LabDelay delay;
    EXPECT_EQ (delay.getPitchScale(), 177);
    delay.setSampleRate (96000.0f);
    // 177 * 96000 / 44100 is 385.3, cut to 385. Scaling that back would give 176.9, cut to 176, so
    // the delay has to start from the first rate each time.
    EXPECT_EQ (delay.getPitchScale(), 385);
    EXPECT_EQ (delay.lines[0].initialDelay, 48000);
    EXPECT_EQ (delay.reverseLeft.initialDelay, 48000);
    delay.setSampleRate (44100.0f);
    EXPECT_EQ (delay.getPitchScale(), 177); // not 176, as scaling from 96 kHz would give
    EXPECT_EQ (delay.lines[1].initialDelay, 22050);

    delay.setParameter (LabDelay::FlutterDepthParameter, 1.0f); // 1 ms: 45 samples, spanning 0 .. 45
    // Offset and depth are each half of the span, which keeps the modulated position from going
    // below zero.
    EXPECT_EQ (delay.flutterLeft.depth, 22.5);
    delay.setSampleRate (48000.0f);
    // At 48 kHz 1 ms is exactly 48 samples, so half the span is 24.
    EXPECT_EQ (delay.flutterRight.offset, 24.0);
}

TEST (LabDelay, ClipperPassesSmallSignalsAndBendsAboveTheKnee)
{
    // The three values are the knee, the drive into the curve and the gain after it. With d as the
    // driven magnitude and k as the knee, d passes unchanged up to k and becomes (d - k * k) / (d
    // + 1 - 2 * k) above it; the sign is put back afterwards.
    LabDelay::Clipper hard { 1.0, 1.0, 1.0 };
    LabDelay::Clipper soft { 0.0, 1.0, 1.0 };
    LabDelay::Clipper driven { 0.75, 4.0, 0.25 };
    struct Case
    {
        const LabDelay::Clipper& clipper;
        double input, expected;
    };
    // The driven clipper shows both branches: 0.1 * 4 = 0.4 is below the knee of 0.75 and returns
    // as 0.4 * 0.25 = 0.1, while 1.0 * 4 is above it and gives 0.25 * 3.4375 / 3.5, about 0.2455.
    // An input of exactly 1.0 to the hard clipper has to take the linear branch, since the curve
    // would be 0 / 0 there.
    const Case cases[] = {
        { hard, 0.5, 0.5 },    { hard, 1.0, 1.0 },
        { hard, 1.0001, 1.0 }, { hard, 3.0, 1.0 },
        { hard, -7.0, -1.0 },  { soft, 1e-9, 1e-9 / (1.0 + 1e-9) },
        { soft, 1.0, 0.5 },    { soft, -3.0, -0.75 },
        { driven, 0.1, 0.1 },  { driven, 1.0, 0.25 * (4.0 - 0.5625) / 3.5 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.clipper.process (c.input), c.expected, 1e-9) << c.input; // (d - 1) / (d - 1) rounds apart

    LabDelay delay;
    delay.setParameter (LabDelay::ClipperKneeParameter, 1.0f);
    delay.setParameter (LabDelay::ClipperDriveParameter, position (1.0, 0.1, 20.0));
    EXPECT_NEAR (delay.clipperLeft.drive, 1.0, 1e-6);
    EXPECT_NEAR (delay.clipperRight.process (5.0), 1.0, 1e-6);
    EXPECT_NEAR (delay.clipperRight.process (-5.0), -1.0, 1e-6);
}

// Wet-only repeats with the filters and the repeat modulation out of the way.
std::unique_ptr<LabDelay> plainDelay (int layout)
{
    auto delay = std::make_unique<LabDelay>();
    delay->setParameter (LabDelay::BpmSyncParameter, 0.0f);
    delay->setParameter (LabDelay::DelayTimeParameter, position (10.0, 5.0, 2000.0)); // 441 samples
    delay->setParameter (LabDelay::DelayTimeRightParameter, position (10.0, 5.0, 2000.0));
    delay->setParameter (LabDelay::PitchModulationDepthParameter, 0.0f);
    delay->setParameter (LabDelay::FlutterDepthParameter, 0.0f);
    delay->setParameter (LabDelay::DuckingFactorParameter, 0.0f);
    delay->setParameter (LabDelay::DryLevelParameter, 0.0f);
    delay->setParameter (LabDelay::WetLevelParameter, 1.0f);
    // Halving is exact in binary, so the level of each repeat can be compared without a tolerance.
    delay->setParameter (LabDelay::FeedbackParameter, 0.5f);
    delay->setParameter (LabDelay::AmplitudeModulationDepthParameter, 0.0f);
    delay->setParameter (LabDelay::ClipperKneeParameter, 1.0f); // a hard limit at 1 that these signals stay within
    delay->setParameter (LabDelay::ClipperDriveParameter, position (1.0, 0.1, 20.0));
    // A mix of 0 makes a section hand its input on unchanged, which the bit-exact comparisons of
    // the repeats rely on.
    for (auto* section : { &delay->highPassLeft, &delay->highPassRight, &delay->lowPassLeft, &delay->lowPassRight,
                           &delay->peak1Left, &delay->peak1Right, &delay->peak2Left, &delay->peak2Right,
                           &delay->amplitudeLeft.smoothing, &delay->amplitudeRight.smoothing })
        section->mix = 0.0f;
    delay->setChannelLayout (layoutFor (layout));
    return delay;
}

TEST (LabDelay, UnmodulatedRepeatsComeBackOneDelayApart)
{
    for (int layout : { 0, 2, 3 })
    {
        auto delay = plainDelay (layout);
        ASSERT_EQ (delay->lines[0].initialDelay, 441);
        std::vector<double> x (1400, 0.0);
        // With a delay of 441 the impulse returns at 440, 881 and 1322; the fourth repeat would
        // come at 1763, after the end of the run.
        x[0] = 1.0;
        const auto out = run (*delay, layout, x, x);
        // The output read follows the write of the same sample: repeat r arrives r d - 1 samples on.
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double expected = i == 440 ? 1.0 : i == 881 ? 0.5 : i == 1322 ? 0.25 : 0.0;
            ASSERT_EQ (out.left[i], expected) << layout << " " << i;
            if (layout != 0)
            {
                ASSERT_EQ (out.right[i], expected) << layout << " " << i;
            }
        }
    }
}

TEST (LabDelay, SilentRepeatsLeaveTheDrySignal)
{
    struct Case
    {
        int layout;
        bool pingPong;
    };
    for (auto c : { Case { 0, false }, Case { 2, false }, Case { 2, true }, Case { 3, false }, Case { 3, true } })
    {
        // Filters and modulation stay at their defaults here, because a wet level of 0 has to hide
        // whatever they do.
        LabDelay delay;
        delay.setParameter (LabDelay::FeedbackParameter, 0.0f);
        delay.setParameter (LabDelay::WetLevelParameter, 0.0f);
        delay.setParameter (LabDelay::DryLevelParameter, 0.7f);
        delay.setParameter (LabDelay::PingPongModeParameter, c.pingPong ? 1.0f : 0.0f);
        delay.setChannelLayout (layoutFor (c.layout));
        const auto left = noise (3000, 1), right = noise (3000, 2);
        const auto out = run (delay, c.layout, left, right);
        for (size_t i = 0; i < left.size(); ++i)
        {
            if (c.layout == 3 && c.pingPong)
            {
                // The level is read back from the delay instead of written as 0.7, since the float
                // knob value need not map to exactly that number.
                ASSERT_EQ (out.left[i], (left[i] + right[i]) * delay.dryLevel) << i; // both inputs on the left
                ASSERT_EQ (out.right[i], 0.0) << i;
                continue;
            }
            ASSERT_EQ (out.left[i], left[i] * delay.dryLevel) << c.layout << " " << i;
            if (c.layout != 0)
            {
                ASSERT_EQ (out.right[i], (c.layout == 3 ? right[i] : left[i]) * delay.dryLevel) << c.layout << " " << i;
            }
        }
    }
}

TEST (LabDelay, SpreadBlendsTheTwoRepeats)
{
    for (float spread : { 0.0f, 1.0f })
    {
        auto delay = plainDelay (3);
        delay->setParameter (LabDelay::SpreadParameter, spread);
        const auto left = noise (2000, 3), right = noise (2000, 4);
        const auto out = run (*delay, 3, left, right);
        // The loop starts at 441 so that the index one delay earlier exists. The input stays
        // within 0.5 and the feedback is 0.5, so the sum of the repeats stays within 1 and the
        // clipper leaves it alone.
        for (size_t i = 441; i < left.size(); ++i)
        {
            if (spread == 0.0f)
                ASSERT_EQ (out.left[i], out.right[i]) << i;
            else
                ASSERT_NEAR (out.right[i], out.right[i - 441] * 0.5 + right[i - 440], 1e-12) << i; // its own line
        }
    }
}

TEST (LabDelay, ReverseModePlaysEachStretchBackwards)
{
    for (int exponent : { 0, 4 })
    {
        auto delay = plainDelay (0);
        delay->setParameter (LabDelay::FeedbackParameter, 0.0f);
        delay->setParameter (LabDelay::ReverseModeParameter, 1.0f);
        delay->setParameter (LabDelay::ReverseFadingModeParameter, (float) exponent / 32.0f);
        ASSERT_EQ (delay->reverseLeft.length, 882); // twice the delay
        std::vector<double> ramp (882);
        // Each sample has its own nonzero value, so a read from a wrong place shows up, and the
        // largest, 0.0882, stays far below the clipper's limit.
        for (size_t n = 0; n < ramp.size(); ++n)
            ramp[n] = (double) (n + 1) * 1e-4;
        const auto out = run (*delay, 0, ramp, ramp).left;

        // Nothing is heard until a half window has been written; then the stretch comes back reversed,
        // from its end, faded at the edges of the window unless the exponent is 0.
        for (size_t n = 0; n < 440; ++n)
            ASSERT_EQ (out[n], 0.0) << n;
        for (size_t n = 440; n <= 880; ++n)
        {
            // The distance between write and read positions, as a fraction of the window, runs
            // from 1 / 882 at n = 440 to 881 / 882 at n = 880. At the first of these an exponent
            // of 4 leaves a gain of only about 0.009.
            const double distance = (double) (2 * n - 879) / 882.0; // read 880 - n, write n + 1
            const double gain = exponent == 0 ? 1.0 : 1.0 - std::pow ((distance - 0.5) * 2.0, exponent);
            ASSERT_NEAR (out[n], gain * ramp[880 - n], 1e-15) << exponent << " " << n;
        }
        EXPECT_EQ (out[660], ramp[220]); // mid-window: full level whatever the exponent
    }
}

TEST (LabDelay, ResetSilencesTheLinesAtOnce)
{
    auto delay = plainDelay (2);
    delay->setParameter (LabDelay::ReverseModeParameter, 1.0f);
    // 2000 samples of 1.0 are more than two whole windows of 882, so old content would be heard if
    // it survived. The right input may be empty because this layout never reads it.
    run (*delay, 2, std::vector<double> (2000, 1.0), {});
    // Switching the status off and on again has to clear the lines by itself; reset is not called
    // here.
    delay->setParameter (LabDelay::StatusParameter, 0.0f);
    delay->setParameter (LabDelay::StatusParameter, 1.0f);
    // Reverse and normal playback read from different lines, so each is listened to in turn.
    for (float reverse : { 1.0f, 0.0f })
    {
        delay->setParameter (LabDelay::ReverseModeParameter, reverse);
        const auto out = run (*delay, 2, std::vector<double> (400, 0.0), {});
        for (size_t i = 0; i < out.left.size(); ++i)
            ASSERT_EQ (out.left[i] + out.right[i], 0.0) << reverse << " " << i;
    }
}

TEST (LabDelay, AutomationOnTheAudioThreadAllocatesNothing)
{
    LabDelay delay;
    delay.setSampleRate (48000.0f);
    std::vector<double> left = noise (256, 5), right = noise (256, 6), outLeft (256), outRight (256);
    int reachedTempo = 0;
    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            for (int step = 0; step <= 12; ++step)
            {
                // 5 and 13 share no factor, so over the thirteen steps each parameter visits all
                // positions from 0 to 1 in twelfths.
                for (int index = 0; index < LabDelay::numParameters; ++index)
                    delay.setParameter (index, (float) ((step * 5 + index) % 13) / 12.0f);
                delay.setParameter (LabDelay::StatusParameter, 1.0f);
                delay.setParameter (LabDelay::ReverseModeParameter, step % 2 == 0 ? 1.0f : 0.0f);
                delay.setTempo (step % 3 == 0 ? 30.0f : 140.0f);
                // The sweep leaves sync and the tempo knobs at arbitrary positions, so they are
                // set again before the delay length is read.
                delay.setParameter (LabDelay::BpmSyncParameter, 1.0f);
                delay.setParameter (LabDelay::DelayTempoParameter, 1.0f); // "2 D"
                delay.setParameter (LabDelay::DelayTempoRightParameter, 1.0f);
                // Keeps the longest delay seen at any step, since only the steps at 30 BPM ask for
                // the full 24 s.
                reachedTempo = std::max (reachedTempo, delay.lines[1].initialDelay);
                delay.processDoubleLayout0 (left.data(), outLeft.data(), 256);
                delay.processDoubleLayout2 (left.data(), outLeft.data(), outRight.data(), 256);
                delay.processDoubleLayout3 (left.data(), right.data(), outLeft.data(), outRight.data(), 256);
                delay.reset();
            }
        });
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (reachedTempo, delay.lines[1].length - 1); // 24 s at 30 BPM: limited to the room
    for (size_t i = 0; i < outLeft.size(); ++i)
        ASSERT_TRUE (std::isfinite (outLeft[i]) && std::isfinite (outRight[i])) << i;
}

} // namespace
