/*
 * Drives the delay base class through a minimal mono echo and checks how parameters, tempo and
 * sample rate turn into line lengths in samples. Other tests cover the tail after switching off,
 * the silence of a line after a restart, and automation that must not allocate. Time settings
 * reach both lines, though the echo plays only the first. The tests that listen to the output
 * choose the mono layout where needed and feed blocks of up to 256 samples.
 */
#include "dsp/effects/BaseMultichannelDelayEffect.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using namespace Norvex;
using corvane::test::AllocationCounter;
using Base = BaseMultichannelDelayEffect<double, 2, DelayLine>;

// The smallest delay the base can carry: a mono echo through the left line, 5 to 2000 ms.
class Echo : public Base
{
public:
    Echo() : Base (String ("Echo"), numBaseParameters, 5.0f, 2000.0f) { applyProgram(); }

protected:
    void processActiveDouble0 (const double* input, double* output, int numSamples) override
    {
        auto& line = lines[0];
        for (int i = 0; i < numSamples; ++i)
        {
            // Read before the write, so an impulse comes back exactly initialDelay samples later.
            // The line is fed the input plus the scaled repeat, so the repeats leave at wet, wet *
            // feedback, wet * feedback^2 and so on.
            const double repeat = line.delayed();
            line.write (input[i] + feedback * repeat);
            output[i] = dryLevel * input[i] + wetLevel * repeat;
        }
    }
};

std::vector<double> run (Echo& echo, const std::vector<double>& input)
{
    std::vector<double> output (input.size());
    // The last block may be shorter, and the line's state has to carry across the calls: 1000
    // samples run as three blocks of 256 and one of 232.
    for (size_t start = 0; start < input.size(); start += 256)
    {
        const int n = (int) std::min<size_t> (256, input.size() - start);
        echo.processDoubleLayout0 (input.data() + start, output.data() + start, n);
    }
    return output;
}

std::vector<double> impulse (size_t length)
{
    std::vector<double> x (length, 0.0);
    x[0] = 1.0;
    return x;
}

TEST (BaseMultichannelDelayEffect, FreeTimesAndTempoDivisionsBecomeLineLengths)
{
    Echo echo;
    EXPECT_EQ (echo.lines[0].initialDelay, 44211); // the free default: 1002.5 ms, rounded up
    echo.setParameter (Base::DelayTimeParameter, 0.0f);
    EXPECT_EQ (echo.lines[0].initialDelay, 221); // 5 ms at 44.1 kHz is 220.5 samples
    EXPECT_EQ (echo.lines[1].initialDelay, 221);

    echo.setParameter (Base::BpmSyncParameter, 1.0f);
    EXPECT_EQ (echo.lines[0].initialDelay, 22050); // a quarter note at 120 BPM
    echo.setParameter (Base::DelayTempoParameter, 1.0f);
    EXPECT_EQ (echo.lines[0].initialDelay, 264600); // three whole notes: 6000 ms
    EXPECT_DOUBLE_EQ (echo.lines[1].initialDelayMs, 6000.0);

    // A tempo of 0 makes the note infinitely long, NaN stays NaN, and 1e-30 gives a count too
    // large for an int. Casting such a value would be undefined, so the length has to become 0
    // instead.
    for (float tempo : { 0.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f })
    {
        echo.setTempo (tempo);
        EXPECT_EQ (echo.lines[0].initialDelay, 0) << tempo; // no finite count that fits: no delay
    }
    echo.setTempo (120.0f);
    EXPECT_EQ (echo.lines[0].initialDelay, 264600);
    // Sync off brings back the free time of 5 ms set earlier, so neither the division nor the
    // tempo may overwrite it.
    echo.setParameter (Base::BpmSyncParameter, 0.0f);
    EXPECT_EQ (echo.lines[0].initialDelay, 221);
}

TEST (BaseMultichannelDelayEffect, TailCountsTheRepeatsAboveTheFloor)
{
    struct Case
    {
        float feedback, wet;
        int repeats;
    };
    // With both gains at 0.5 the nth repeat stands at 0.5^n, so the twentieth is about one
    // millionth of the input, and 221 * 20 * 4 makes 17680 samples. Without feedback the count is
    // 2, and with no wet signal it is 1.
    const Case cases[] = { { 0.5f, 0.0f, 1 }, { 0.0f, 0.5f, 2 }, { 0.0f, 1.0f, 2 }, { 0.5f, 0.5f, 20 } };
    for (const auto& c : cases)
    {
        Echo echo;
        echo.setParameter (Base::DelayTimeParameter, 0.0f); // 221 samples
        echo.setParameter (Base::FeedbackParameter, c.feedback);
        echo.setParameter (Base::WetLevelParameter, c.wet);
        // Four times the repeats' span; the milliseconds round back to within a sample.
        EXPECT_NEAR (echo.getTransitionLength(), 221 * c.repeats * 4, 1) << c.feedback << " " << c.wet;
        EXPECT_EQ (echo.getTransitionTargetState(), AudioProcessor::Bypassed);
    }

    Echo longest;
    longest.setParameter (Base::FeedbackParameter, 1.0f);
    longest.setParameter (Base::WetLevelParameter, 1.0f);
    longest.setParameter (Base::DelayTimeParameter, 1.0f);
    EXPECT_EQ (longest.getTransitionLength(), 120 * 44100); // 120 s at most
}

TEST (BaseMultichannelDelayEffect, StatusOffRingsOutWithSpilloverAndSilencesWithout)
{
    Echo echo;
    echo.setParameter (Base::DelayTimeParameter, 0.0f); // 221 samples
    echo.setParameter (Base::FeedbackParameter, 0.0f);
    echo.setParameter (Base::TailSpilloverParameter, 1.0f);
    echo.setChannelLayout (AudioProcessor::Mono);
    run (echo, impulse (100));
    echo.setParameter (Base::StatusParameter, 0.0f);
    EXPECT_EQ (echo.getActiveProcessingState(), AudioProcessor::Tail);
    // About 221 * 2 * 4 = 1768 samples. The next run stops 256 short of it and must still find the
    // Tail state; the 512 samples after that go past the end.
    const int tail = echo.getTransitionLength();
    const auto ringing = run (echo, std::vector<double> ((size_t) tail - 256, 0.0));
    // 100 samples went in before the switch, so index 121 here is 221 samples after the impulse.
    EXPECT_EQ (ringing[121], 0.5); // the repeat of the impulse played before the switch
    EXPECT_EQ (echo.getActiveProcessingState(), AudioProcessor::Tail);
    run (echo, std::vector<double> (512, 0.0));
    EXPECT_EQ (echo.getActiveProcessingState(), AudioProcessor::Bypassed);

    // Off without spillover: switched on again, the long line plays nothing from before.
    echo.setParameter (Base::StatusParameter, 1.0f);
    echo.setParameter (Base::DelayTimeParameter, 1.0f); // 88200 samples
    // Longer than the delay, so that ones left in the line would be heard during the next run.
    std::vector<double> loud (88300, 1.0);
    run (echo, loud);
    echo.setParameter (Base::TailSpilloverParameter, 0.0f);
    echo.setParameter (Base::StatusParameter, 0.0f);
    EXPECT_EQ (echo.getActiveProcessingState(), AudioProcessor::Bypassed);
    echo.setParameter (Base::StatusParameter, 1.0f);
    echo.setParameter (Base::DryLevelParameter, 0.0f);
    auto after = run (echo, impulse (88300));
    // With the dry level at 0 only the line is heard. The impulse returns once, 88200 samples
    // later at the wet level of 0.5, and a feedback of 0 allows no second repeat; a nonzero value
    // before it would come from the old samples.
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ (after[i], i == 88200 ? 0.5 : 0.0) << i;

    // Moving the read further back after the reset still finds silence, not the old samples.
    echo.setParameter (Base::StatusParameter, 0.0f);
    echo.setParameter (Base::StatusParameter, 1.0f);
    run (echo, impulse (1000));
    echo.setParameter (Base::BpmSyncParameter, 1.0f);
    echo.setParameter (Base::DelayTempoParameter, 1.0f); // 264600 samples
    // The read now lies 264600 samples back, while only 1000 were written since the last
    // switch-on, so the line has to give zeros for places it has not written since then.
    after = run (echo, std::vector<double> (20000, 0.0));
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ (after[i], 0.0) << i;
}

TEST (BaseMultichannelDelayEffect, InterpolatedTapsReadOnlySamplesWrittenSinceTheRestart)
{
    Base::ChannelLine line;
    line.write (9.0); // before the restart: never heard again
    line.restart();
    line.write (1.0);
    line.write (2.0);
    line.write (4.0);
    struct Case
    {
        double position, expected;
    };
    // Position 1 is the newest sample, and a fraction mixes its two neighbours: 2.25 gives 0.75 *
    // 2 + 0.25 * 1 = 1.75. At 3.5 the older neighbour lies before the restart and counts as 0,
    // which leaves half of 1.
    const Case cases[] = { { 1.0, 4.0 }, { 1.5, 3.0 }, { 2.25, 1.75 }, { 3.0, 1.0 }, { 3.5, 0.5 }, { 4.0, 0.0 } };
    for (const auto& c : cases)
        EXPECT_EQ (line.tap (c.position), c.expected) << c.position;
}

TEST (BaseMultichannelDelayEffect, RateChangesKeepTheMilliseconds)
{
    Echo echo;
    // Inverts the range of 5 to 2000 ms: 495 / 1995 is the knob position for 500 ms.
    echo.setParameter (Base::DelayTimeParameter, (500.0f - 5.0f) / 1995.0f);
    ASSERT_EQ (echo.lines[0].initialDelay, 22050);
    echo.setSampleRate (48000.0f);
    EXPECT_EQ (echo.lines[0].initialDelay, 24000);
    echo.setSampleRate (96000.0f);
    EXPECT_EQ (echo.lines[1].initialDelay, 48000);
    // Back at the first rate the count is the same as before, so rounding at the rates in between
    // must not add up.
    echo.setSampleRate (44100.0f);
    EXPECT_EQ (echo.lines[0].initialDelay, 22050);
    EXPECT_EQ (echo.lines[1].initialDelay, 22050);

    // The room for three whole notes at 120 BPM follows the rate.
    echo.setSampleRate (96000.0f);
    echo.setParameter (Base::BpmSyncParameter, 1.0f);
    echo.setParameter (Base::DelayTempoParameter, 1.0f);
    EXPECT_EQ (echo.lines[0].initialDelay, 576000);
}

TEST (BaseMultichannelDelayEffect, AutomationOnTheAudioThreadAllocatesNothing)
{
    Echo echo;
    echo.setSampleRate (48000.0f);
    echo.setChannelLayout (AudioProcessor::Mono);
    std::vector<double> input (256, 0.25), output (256);
    // The echo, its rate and layout, and both vectors are set up before this call, so only the
    // work inside the lambda is counted.
    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            for (int step = 0; step <= 8; ++step)
            {
                // The values are eighths from 0 to 1. As step * 3 is taken modulo 9, a parameter
                // cycles through three of them: index 0 gets 0, 3/8 and 6/8.
                for (int index = 0; index < Base::numBaseParameters; ++index)
                    echo.setParameter (index, (float) ((step * 3 + index) % 9) / 8.0f);
                echo.setTempo (step % 2 == 0 ? 30.0f : 200.0f);
                // Sync and division are set again because the loop above has just written other
                // values to them. The last step is even and leaves 30 BPM, where twelve beats of 2
                // s ask for 24 s.
                echo.setParameter (Base::BpmSyncParameter, 1.0f);
                echo.setParameter (Base::DelayTempoParameter, 1.0f); // "2 D", at 30 BPM beyond the room
                echo.processDoubleLayout0 (input.data(), output.data(), 256);
                echo.reset();
            }
        });
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (echo.lines[0].initialDelay, echo.lines[0].length - 1); // 24 s at 30 BPM: limited to the room
    EXPECT_GT (echo.lines[0].length, 288000);                         // which holds 6000 ms at 48 kHz
}

} // namespace
