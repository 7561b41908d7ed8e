/*
 * Drives the ping pong delay with impulses, tones and noise and checks where repeats land, how
 * knobs map to internal values, and how the delay behaves when it is switched off, retuned or left
 * in silence. Most tests set parameters, choose a channel layout and then feed blocks; the layout
 * comes before the audio, since choosing it restarts the tail. Delay lines, filters and modulators
 * keep their state between blocks, so consecutive runs on one object form a single continuous
 * signal. Several tests compare two runs of equally configured delays and demand identical
 * samples.
 */
#include "dsp/reverbs/FilteredPingPongDelayEffect.h"
#include "support/AllocationCounter.h"
#include "support/RestThroughSilence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{

using namespace Norvex;
using PingPong = FilteredPingPongDelayEffect<double, DelayLine>;
using corvane::test::AllocationCounter;

struct Stereo
{
    std::vector<double> left, right;
};

// A wet-only delay of `delaySamples` with plain (unfiltered) repeats.
std::unique_ptr<PingPong> plainDelay (int delaySamples, float feedback)
{
    auto delay = std::make_unique<PingPong> ("Filtered Ping Pong Delay");
    delay->setParameter (PingPong::DryLevelParameter, 0.0f);
    delay->setParameter (PingPong::WetLevelParameter, 1.0f);
    delay->setParameter (PingPong::FeedbackParameter, feedback);
    delay->setDelaySamples (delaySamples);
    // With a filter mix of 0 the repeats pass unfiltered, so they stay exact powers of the
    // feedback and can be compared without a tolerance.
    for (auto* filter : { &delay->lowPassLeft, &delay->lowPassRight, &delay->highPassLeft, &delay->highPassRight })
        filter->mix = 0.0f;
    delay->setChannelLayout (AudioProcessor::MonoToStereo);
    return delay;
}

// The layout is set where the delay is made: setting it again would restart a running tail.
Stereo runMonoToStereo (PingPong& delay, const std::vector<double>& input)
{
    Stereo out { std::vector<double> (input.size()), std::vector<double> (input.size()) };
    // The last block may be shorter than 256. State carries over from block to block, so the split
    // does not show in the output.
    for (size_t start = 0; start < input.size(); start += 256)
    {
        const int n = (int) std::min<size_t> (256, input.size() - start);
        delay.processDoubleLayout2 (input.data() + start, out.left.data() + start, out.right.data() + start, n);
    }
    return out;
}

TEST (FilteredPingPongDelayEffect, RepeatsAlternateBetweenLeftAndRight)
{
    const int d = 441;
    auto delay = plainDelay (d, 0.5f);
    ASSERT_TRUE (delay->isPingPong());
    std::vector<double> input (6 * d, 0.0);
    input[0] = 1.0;
    const auto out = runMonoToStereo (*delay, input);
    // Repeat r (from 1) is heard r d - 1 samples after the impulse, at 0.5^(r - 1): odd repeats on
    // the left, even ones on the right.
    for (size_t i = 0; i < input.size(); ++i)
    {
        // Repeats fall where i + 1 is a multiple of d; elsewhere r is 0 and both sides must be
        // silent. With d = 441, i = 440 is repeat 1 at 1.0 on the left, i = 881 is repeat 2 at 0.5
        // on the right, and i = 1322 is repeat 3 at 0.25 on the left.
        const size_t r = (i + 1) % (size_t) d == 0 ? (i + 1) / (size_t) d : 0;
        const double repeat = r > 0 ? std::pow (0.5, (double) r - 1.0) : 0.0;
        ASSERT_EQ (out.left[i], r % 2 == 1 ? repeat : 0.0) << i;
        ASSERT_EQ (out.right[i], r > 0 && r % 2 == 0 ? repeat : 0.0) << i;
    }

    delay->setParameter (PingPong::PingPongParameter, 0.0f); // parallel: both sides repeat every d
    // Without this reset the repeats still in the lines would mix with those of the new run.
    delay->reset();
    const auto parallel = runMonoToStereo (*delay, input);
    for (size_t i : { (size_t) d - 1, (size_t) 2 * d - 1 })
    {
        EXPECT_EQ (parallel.left[i], parallel.right[i]);
        EXPECT_NE (parallel.left[i], 0.0);
    }
}

TEST (FilteredPingPongDelayEffect, ParametersMapThroughTheirCurves)
{
    PingPong delay ("Filtered Ping Pong Delay");
    EXPECT_EQ (delay.highPassLeft.frequency, 10.0f);
    EXPECT_EQ (delay.lowPassRight.frequency, 22000.0f);
    EXPECT_EQ (delay.modulatorLeft.frequency, 0.1f);
    EXPECT_EQ (delay.excursion, 9);

    delay.setParameter (PingPong::HighPassFrequencyParameter, 0.5f);
    delay.setParameter (PingPong::LowPassFrequencyParameter, 0.5f);
    // One knob has to reach the filters on both sides, so the high-pass is read on the right and
    // the low-pass on the left, the opposite sides to the types and coefficients below.
    EXPECT_FLOAT_EQ (delay.highPassRight.frequency, 1009.0f);
    EXPECT_FLOAT_EQ (delay.lowPassLeft.frequency, 2650.0f);
    EXPECT_EQ (delay.highPassLeft.type, VicanekFilter<double>::HighPass);
    // A second-order high-pass has the numerator b0 (1 - z^-1)^2, whose middle term is -2 b0; that
    // blocks DC.
    EXPECT_EQ (delay.highPassLeft.b1, -2.0 * delay.highPassLeft.b0);

    delay.setParameter (PingPong::ModulationRateParameter, 1.0f);
    // A period of 4410 samples at 44.1 kHz is 10 Hz.
    EXPECT_EQ (delay.modulatorRight.periodSamples, 4410);

    struct Case
    {
        float value;
        int waveform;
    };
    // The values fit five equal slices, the integer part of 5 times the knob: 0.7 gives 3.5 and so
    // 3, 0.8 gives 4. At 1.0 the product is 5, one past the last waveform, and has to be held at
    // 4.
    for (const Case c :
         { Case { 0.0f, 0 }, Case { 0.2f, 1 }, Case { 0.5f, 2 }, Case { 0.7f, 3 }, Case { 0.8f, 4 }, Case { 1.0f, 4 } })
    {
        delay.setParameter (PingPong::ModulationTypeParameter, c.value);
        EXPECT_EQ (delay.modulatorLeft.waveform, c.waveform) << c.value;
        EXPECT_EQ (delay.modulatorRight.waveform, c.waveform) << c.value;
    }
}

// The excursion set at one rate, truncated at each other: going back to the rate it was set at
// gives it again, so nothing of the rates between stays behind.
TEST (FilteredPingPongDelayEffect, ExcursionTruncatesAtEachRateFromTheOneSet)
{
    struct Case
    {
        std::vector<float> rates;
        int excursion;
    };
    // The set excursion is 9 samples at 44.1 kHz. At 22.05 kHz it is 4.5, cut to 4, and at 96 kHz
    // 19.59, cut to 19. Scaling the already cut 4 up to 96 kHz would give 17, and scaling 9 from
    // 48 kHz back to 44.1 kHz would give 8, which is what the last two cases catch.
    for (const Case& c : { Case { { 48000.0f }, 9 }, Case { { 22050.0f }, 4 }, Case { { 48000.0f, 44100.0f }, 9 },
                           Case { { 22050.0f, 96000.0f }, 19 } })
    {
        PingPong delay ("Filtered Ping Pong Delay");
        for (float rate : c.rates)
            delay.setSampleRate (rate);
        EXPECT_EQ (delay.excursion, c.excursion);
    }
}

TEST (FilteredPingPongDelayEffect, DelayKeepsItsMillisecondsAcrossRates)
{
    PingPong delay ("Filtered Ping Pong Delay");
    // The inverse of a linear map from 0.01 to 1000 ms, so the knob lands on 500 ms: 22050 samples
    // at 44.1 kHz and 24000 at 48 kHz.
    delay.setParameter (PingPong::DelayTimeParameter, (500.0f - 0.01f) / (1000.0f - 0.01f));
    EXPECT_EQ (delay.lines[0].initialDelay, 22050);
    delay.setSampleRate (48000.0f);
    EXPECT_EQ (delay.lines[1].initialDelay, 24000);
    delay.setSampleRate (44100.0f);
    EXPECT_EQ (delay.lines[0].initialDelay, 22050);
    // The time in milliseconds is what persists; sample counts are derived from it again at each
    // rate.
    EXPECT_DOUBLE_EQ (delay.lines[0].initialDelayMs, 500.0);
}

TEST (FilteredPingPongDelayEffect, DefaultFiltersLeaveTheRepeatsNearlyUnfiltered)
{
    for (double frequency : { 60.0, 1000.0, 5000.0 })
    {
        PingPong delay ("Filtered Ping Pong Delay");
        delay.setParameter (PingPong::DryLevelParameter, 0.0f);
        delay.setParameter (PingPong::WetLevelParameter, 1.0f);
        delay.setParameter (PingPong::FeedbackParameter, 0.0f);
        delay.setChannelLayout (AudioProcessor::MonoToStereo);
        std::vector<double> input (88200);
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = std::sin (2.0 * 3.14159265358979323846 * frequency * (double) i / 44100.0);
        const auto out = runMonoToStereo (delay, input);
        double inputEnergy = 0.0, outputEnergy = 0.0;
        // The first second is skipped so that the lines fill and the filters settle. The second
        // that is measured holds a whole number of periods of each tone, so the delay's phase
        // shift does not alter the energy.
        for (size_t i = 44100; i < input.size(); ++i)
        {
            inputEnergy += input[i] * input[i];
            outputEnergy += out.right[i] * out.right[i] + out.left[i] * out.left[i];
        }
        // Without feedback the crossed right line stays silent: all of the repeat is on the left.
        EXPECT_NEAR (10.0 * std::log10 (outputEnergy / inputEnergy), 0.0, 0.15) << frequency;
    }
}

TEST (FilteredPingPongDelayEffect, FullFeedbackOnAResonantToneStaysBounded)
{
    const float rate = 48000.0f;
    PingPong delay ("Filtered Ping Pong Delay");
    delay.setSampleRate (rate);
    delay.setParameter (PingPong::FeedbackParameter, 1.0f);
    delay.setParameter (PingPong::DryLevelParameter, 0.0f);
    delay.setParameter (PingPong::WetLevelParameter, 1.0f);
    delay.setParameter (PingPong::PingPongParameter, 0.0f);
    delay.setChannelLayout (AudioProcessor::MonoToStereo);
    const int d = 480;
    // 480 samples are 10 ms, so one minute of input goes round the loop some 6000 times, ample for
    // any growth without a limit to show. The input has 4 periods in 480 samples, which is 400 Hz.
    delay.setDelaySamples (d);
    // A full-scale tone whose period divides the loop: every pass adds in phase.
    const size_t n = (size_t) (60.0f * rate);
    std::vector<double> input (n);
    for (size_t i = 0; i < n; ++i)
        input[i] = std::sin (2.0 * 3.14159265358979323846 * 4.0 * (double) i / d);
    const auto out = runMonoToStereo (delay, input);
    double peak = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << i;
        peak = std::max ({ peak, std::abs (out.left[i]), std::abs (out.right[i]) });
    }
    // Up to 4 the limiter returns its input unchanged, so a peak above 4 also shows that the
    // signal reached the range where it acts.
    EXPECT_GT (peak, 4.0);       // it did build up
    EXPECT_LT (peak, 8.0 * 1.5); // the filters' overshoot on top of the limit

    for (double x : { 0.0, 1.0, -3.5, 4.0 })
        EXPECT_EQ (PingPong::limitRecirculation (x), x);
    // Above 4 the curve bends but never passes 8, even for 1e300. Equality with 8 is allowed
    // because rounding can land on it, and the curve is odd, so both polarities are treated alike.
    for (double x : { 4.5, 10.0, 1e6, 1e300 })
    {
        EXPECT_LE (PingPong::limitRecirculation (x), 8.0);
        EXPECT_GT (PingPong::limitRecirculation (x), 4.0);
        EXPECT_EQ (PingPong::limitRecirculation (-x), -PingPong::limitRecirculation (x));
    }
}

TEST (BaseMultichannelDelayEffect, StatusOffWithSpilloverRingsOutThenBypasses)
{
    auto delay = plainDelay (441, 0.5f);
    delay->setParameter (PingPong::TailSpilloverParameter, 1.0f);
    std::vector<double> input (441, 0.0);
    input[0] = 1.0;
    runMonoToStereo (*delay, input);
    delay->setParameter (PingPong::StatusParameter, 0.0f);
    // Switched off with spillover, the delay does not go straight to bypass but stays in a state
    // in which the lines play out.
    EXPECT_EQ (delay->getActiveProcessingState(), AudioProcessor::Tail);

    const int tail = delay->getTransitionLength();
    // At a feedback of 0.5, ten repeats bring the level down to about a thousandth, so the tail
    // has to last longer than that.
    EXPECT_GT (tail, 441 * 10);
    // Stopping 256 samples early leaves the delay just short of the end of its tail; the 512
    // samples that follow carry it across. Sample 440 here is 881 counted from the impulse,
    // because 441 were played before the switch: that is repeat 2, on the right.
    const auto ringing = runMonoToStereo (*delay, std::vector<double> ((size_t) tail - 256, 0.0));
    EXPECT_EQ (ringing.right[440], 0.5); // the first right repeat, heard through the tail
    EXPECT_EQ (delay->getActiveProcessingState(), AudioProcessor::Tail);
    runMonoToStereo (*delay, std::vector<double> (512, 0.0));
    EXPECT_EQ (delay->getActiveProcessingState(), AudioProcessor::Bypassed);

    // Off without spillover clears the lines: switched on again it starts silent.
    delay->setParameter (PingPong::StatusParameter, 1.0f);
    // Fills the lines again, so that there is something to clear when the delay is switched off
    // without spillover.
    runMonoToStereo (*delay, input);
    delay->setParameter (PingPong::TailSpilloverParameter, 0.0f);
    delay->setParameter (PingPong::StatusParameter, 0.0f);
    EXPECT_EQ (delay->getActiveProcessingState(), AudioProcessor::Bypassed);
    delay->setParameter (PingPong::StatusParameter, 1.0f);
    // 2000 samples would take in four repeats of 441 if anything had survived in the lines.
    const auto after = runMonoToStereo (*delay, std::vector<double> (2000, 0.0));
    for (size_t i = 0; i < after.left.size(); ++i)
        ASSERT_EQ (after.left[i] + after.right[i], 0.0) << i;
}

TEST (BaseMultichannelDelayEffect, TempoAndTimeChangesMoveTheReadPositionWithoutAllocating)
{
    PingPong delay ("Filtered Ping Pong Delay");
    delay.setBlockSize (256);
    // Taken before any change; the line must keep this length, so time changes may move the read
    // position but not resize the buffer.
    const int capacity = delay.lines[0].length;
    std::vector<double> input (256, 0.1), left (256), right (256);
    delay.setChannelLayout (AudioProcessor::MonoToStereo);
    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            delay.setParameter (PingPong::DelayTimeParameter, 1.0f);
            delay.processDoubleLayout2 (input.data(), left.data(), right.data(), 256);
            delay.setParameter (PingPong::BpmSyncParameter, 1.0f);
            delay.setParameter (PingPong::DelayTempoParameter, 10.0f / 21.0f); // a quarter note
            delay.setTempo (100.0f);
            delay.processDoubleLayout2 (input.data(), left.data(), right.data(), 256);
            delay.setTempo (30.0f);
            // At 30 BPM a quarter note lasts 2 s, so three whole notes need 24 s, or 1058400
            // samples at 44.1 kHz. The request is cut to one sample less than the line's length.
            delay.setParameter (PingPong::DelayTempoParameter, 1.0f); // three whole notes: beyond the room
            delay.processDoubleLayout2 (input.data(), left.data(), right.data(), 256);
        });
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (delay.lines[0].length, capacity);
    EXPECT_EQ (delay.lines[0].initialDelay, capacity - 1); // limited to the longest delay the line holds
    // Going back to a delay that fits must give its exact time again, so the earlier limiting
    // leaves nothing behind.
    delay.setTempo (100.0f);
    delay.setParameter (PingPong::DelayTempoParameter, 10.0f / 21.0f);
    EXPECT_EQ (delay.lines[1].initialDelay, 26460); // 600 ms at 100 BPM
}

// Blocks run in pieces: the line reads of a piece, then its sections. One-sample blocks run the
// old per-sample order; long blocks must give the very same samples, in every layout and routing,
// with the outputs written over the inputs.
TEST (FilteredPingPongDelayEffect, PiecesGiveWhatSampleBySampleGives)
{
    std::mt19937 generator (3);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> left (3000), right (3000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = noise (generator);
        right[i] = noise (generator);
    }
    for (auto layout : { AudioProcessor::Mono, AudioProcessor::MonoToStereo, AudioProcessor::Stereo })
        for (float pingPong : { 0.0f, 1.0f })
        {
            std::vector<double> outputs[2][2];
            // 700 does not divide 3000, so the last block has 200 samples and a short end is
            // covered too.
            for (int block : { 1, 700 })
            {
                PingPong delay ("Filtered Ping Pong Delay");
                delay.setParameter (PingPong::FeedbackParameter, 0.6f);
                delay.setParameter (PingPong::ModulationDepthParameter, 0.7f);
                delay.setParameter (PingPong::LowPassFrequencyParameter, 0.4f);
                delay.setParameter (PingPong::HighPassFrequencyParameter, 0.3f);
                delay.setParameter (PingPong::PingPongParameter, pingPong);
                // A delay of 37 samples is far shorter than the long block, so repeats written in
                // a block are read again within it. Reading the whole block from the lines before
                // writing to them would miss these and give different samples.
                delay.setDelaySamples (37);
                delay.setChannelLayout (layout);
                auto& l = outputs[block == 1 ? 0 : 1][0];
                auto& r = outputs[block == 1 ? 0 : 1][1];
                // Both sides start as copies of the noise because the calls below overwrite their
                // inputs. In the mono layout the right copy is never processed and compares equal
                // trivially.
                l = left;
                r = right;
                for (size_t s = 0; s < l.size(); s += (size_t) block)
                {
                    const int n = (int) std::min<size_t> ((size_t) block, l.size() - s);
                    if (layout == AudioProcessor::Mono)
                        delay.processDoubleLayout0 (l.data() + s, l.data() + s, n);
                    else if (layout == AudioProcessor::MonoToStereo)
                        delay.processDoubleLayout2 (l.data() + s, l.data() + s, r.data() + s, n);
                    else
                        delay.processDoubleLayout3 (l.data() + s, r.data() + s, l.data() + s, r.data() + s, n);
                }
            }
            EXPECT_EQ (outputs[0][0], outputs[1][0]) << layout << " " << pingPong;
            EXPECT_EQ (outputs[0][1], outputs[1][1]) << layout << " " << pingPong;
        }
}

} // namespace

// In every layout, crossed or parallel, the delay rests once what its lines can still play back has
// fallen below the inaudible level, and, woken by the signal again, plays within -140 dBFS of
// continuous play: its modulators moved on while it rested; before the silence not a sample differs.
TEST (FilteredPingPongDelayEffect, RestsWhenItsRepeatsAreInaudibleAndWakesAsContinuousPlay)
{
    for (bool pingPong : { false, true })
        for (int layout : { 0, 2, 3 })
        {
            SCOPED_TRACE (testing::Message() << "ping pong " << pingPong << ", layout " << layout);
            // Both delays come from the same recipe, so a difference between the runs can only
            // stem from resting.
            const auto make = [pingPong]
            {
                auto delay = std::make_unique<Norvex::FilteredPingPongDelayEffect<double, Norvex::DelayLine>> (
                    Norvex::String ("Filtered Ping Pong Delay"));
                delay->setSampleRate (48000.0f);
                delay->setBlockSize (128);
                delay->setParameter (decltype (delay)::element_type::PingPongParameter, pingPong ? 1.0f : 0.0f);
                delay->setParameter (decltype (delay)::element_type::ModulationDepthParameter, 0.5f);
                delay->reset();
                return delay;
            };
            auto continuousDelay = make();
            auto restingDelay = make();
            const auto continuous = corvane::test::runThroughSilence (*continuousDelay, layout, 128, false, 375, 7500);
            const auto resting = corvane::test::runThroughSilence (*restingDelay, layout, 128, true, 375, 7500);
            // Shows that the delay did rest; without it the comparisons below could pass with a
            // delay that ran all the time.
            EXPECT_GT (resting.blocksToRest, 0);
            // 1.0e-7 of full scale is -140 dB.
            EXPECT_LE (corvane::test::largestDifference (continuous, resting), 1.0e-7);
            // 375 blocks of 128 are one second at 48 kHz, counted once for mono and twice for the
            // layouts with two outputs. Up to that point the two runs must agree exactly, not just
            // within the tolerance.
            const size_t before = size_t (375 * 128 * (layout == 0 ? 1 : 2));
            EXPECT_TRUE (std::equal (continuous.output.begin(), continuous.output.begin() + long (before),
                                     resting.output.begin()));
        }
}
