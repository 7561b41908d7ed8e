/*
 * Checks a delay line that works in whole samples, then a crossfader that holds two such lines so
 * that a new delay fades in instead of jumping. The first tests set a parameter and read the
 * line's fields directly. The fixture tests post a delay to the crossfader, let processed blocks
 * pick it up, and then compare the active line with its twin. Ten milliseconds serve as both the
 * starting delay and the fade time, so the same counts recur: 441 samples at 44100 Hz and 480 at
 * 48000 Hz.
 */
#include "dsp/cabinets/ProcessorCrossfader.h"
#include "support/AllocationCounter.h"
#include "support/RenderInBlocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Norvex;

namespace
{
using Line = DelayMixer<float>;
using DelayCrossfader = ProcessorCrossfader<DelayMixer<float>, float>;

// A unit impulse followed by zeros; returns where the output's peak lies.
int peakPosition (const std::vector<float>& signal)
{
    // The comparison is strict, so the earliest of equal peaks wins, and an empty or all-zero
    // signal gives 0.
    int best = 0;
    for (int i = 1; i < static_cast<int> (signal.size()); ++i)
        if (std::abs (signal[static_cast<size_t> (i)]) > std::abs (signal[static_cast<size_t> (best)]))
            best = i;
    return best;
}
} // namespace

TEST (DelayMixer, DelayParametersQuantiseToWholeSamples)
{
    struct Case
    {
        int index;
        float value;
        int samples;
        double timeMs;
        float parameterMs;
    };
    const float r = 44100.0f;
    // Milliseconds end on a whole sample and not below one: 5 ms is 220.5 samples and becomes 221,
    // 0.01 ms is 0.441 and becomes 1. A count given in samples is cut down, 300.7 to 300, and may
    // be 0, yet the millisecond parameter then still reads one sample.
    for (const Case c : { Case { Line::delayMilliseconds, 10.0f, 441, 10.0, 10.0f },
                          Case { Line::delayMilliseconds, 0.01f, 1, 1.0f / r * 1000.0f, 1.0f / r * 1000.0f },
                          Case { Line::delayInSamples, 0.0f, 0, 0.0, 1.0f / r * 1000.0f },
                          Case { Line::delayInSamples, 300.7f, 300, 300.0f / r * 1000.0f, 300.0f / r * 1000.0f },
                          Case { Line::delayMilliseconds, 5.0f, 221, 221.0f / r * 1000.0f, 221.0f / r * 1000.0f } })
    {
        Line line (r, 10.0f);
        line.setParameter (c.index, c.value);
        EXPECT_EQ (line.delaySamples, c.samples) << c.value;
        EXPECT_FLOAT_EQ (static_cast<float> (line.delayTimeMs), static_cast<float> (c.timeMs)) << c.value;
        EXPECT_FLOAT_EQ (line.delayParameterMs, c.parameterMs) << c.value;
    }
}

TEST (DelayMixer, StoredDelayReadsBackAsTheSameSampleCount)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        Line line (rate, 10.0f);
        for (int n = 1; n < 4000; n += 7)
        {
            line.setParameter (Line::delayInSamples, static_cast<float> (n));
            // The comparison is exact on purpose: the delay is also held as float milliseconds,
            // and a conversion back that truncates could turn 300 into 299.
            ASSERT_EQ (line.getParameter (Line::delayInSamples), static_cast<float> (n)) << rate << " " << n;
        }
    }
}

TEST (DelayMixer, LongRequestsAreClampedToTheBufferNeverGrowingIt)
{
    Line line (44100.0f, 10.0f);
    const int length = line.length;
    // The buffer must be longer than the longest delay, since the line reaches back at most length
    // - 1 samples.
    EXPECT_GT (length, Line::samplesFor (Line::maximumDelayMs, 44100.0f));
    line.setParameter (Line::delayMilliseconds, 25.0f);
    EXPECT_EQ (line.delaySamples, 1103);
    // A million milliseconds asks for 44.1 million samples; the request is cut to length - 1 and
    // the buffer keeps its size.
    line.setParameter (Line::delayMilliseconds, 1.0e6f);
    EXPECT_EQ (line.length, length);
    EXPECT_EQ (line.delaySamples, length - 1);
}

TEST (DelayMixer, MixingTickBlendsDryAndDelayed)
{
    Line line (44100.0f, 0.0f);
    line.setParameter (Line::delayInSamples, 2.0f);
    line.setParameter (Line::mixAmount, 0.25f);
    const float in[] = { 1.0f, 0.0f, 0.0f, 0.0f };
    // With a quarter of the mix delayed by two samples, the impulse leaves 0.75 at tick 0 and 0.25
    // at tick 2.
    const float expected[] = { 0.75f, 0.0f, 0.25f, 0.0f };
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ (line.processTick (in[k]), expected[k]) << k;
}

TEST (DelayMixer, ReadFractionalInterpolatesBackFromTheWritePosition)
{
    Line line (44100.0f, 10.0f);
    // Squares give each cell its own value, so reading a wrong neighbour shows.
    for (int i = 0; i < line.length; ++i)
        line.buffer[i] = static_cast<float> (i * i);
    line.writeIndex = 10;
    // Position 10 - 2.5 = 7.5 lies between cells 8 and 7, which hold 64 and 49, so the result is
    // 56.5.
    EXPECT_FLOAT_EQ (line.readFractional (2.5f), 0.5f * (64.0f + 49.0f));
    // Half a sample back from cell 0 has to wrap round to the last cell.
    line.writeIndex = 0;
    EXPECT_FLOAT_EQ (line.readFractional (0.5f), 0.5f * (0.0f + line.buffer[line.length - 1]));
}

TEST (DelayMixer, RateChangesKeepTheDelayInMilliseconds)
{
    Line line (44100.0f, 10.0f);
    line.changeSampleRate (48000.0f);
    EXPECT_EQ (line.delaySamples, 480);
    EXPECT_GT (line.length, Line::samplesFor (Line::maximumDelayMs, 48000.0f));
    // Going there and back must not drift: the duration stays exactly 10 ms although the sample
    // count changed twice.
    line.changeSampleRate (44100.0f);
    EXPECT_EQ (line.delaySamples, 441);
    EXPECT_DOUBLE_EQ (line.delayTimeMs, 10.0);
}

struct DelayCrossfaderFixture : ::testing::Test
{
    DelayCrossfader crossfader { 44100.0f, 10.0f };

    void SetUp() override
    {
        crossfader.prepare (512);
        // At full mix the dry signal is gone, so the tests see the delay lines alone.
        crossfader.setMix (1.0f);
    }

    // Takes the signal by value, so the caller's vector stays as it was and only the returned copy
    // holds the output.
    std::vector<float> run (std::vector<float> signal, int blockSize)
    {
        corvane::test::processInBlocks (signal, blockSize,
                                        [&] (float* data, int n) { crossfader.process (data, data, n); });
        return signal;
    }
};

TEST_F (DelayCrossfaderFixture, DelayChangeFadesOverTenMillisecondsToTheNewLine)
{
    EXPECT_EQ (crossfader.getFadeLength(), 441);
    crossfader.post (Line::delayMilliseconds, 5.0f);
    // A step: the old line (441) and the new one (221) both hear it; in place, as the cabinet runs it.
    const auto out = run (std::vector<float> (2048, 1.0f), 512);
    EXPECT_FALSE (crossfader.isFading());
    EXPECT_EQ (crossfader.getActive().delaySamples, 221);
    EXPECT_EQ (crossfader.getTwin().delaySamples, 221) << "both lines hold the new delay after the fade";
    // The shorter delay is 221 samples, so at 100 neither line has put out the step yet.
    EXPECT_EQ (out[100], 0.0f);
    // Between 221 and 441 only the new line carries the step, weighted by the fade.
    EXPECT_NEAR (out[300], 300.0f / 441.0f, 1e-4f);
    EXPECT_EQ (out[1000], 1.0f);
}

TEST_F (DelayCrossfaderFixture, SameQuantisedValueRunsNoAudibleChange)
{
    crossfader.post (Line::delayMilliseconds, 5.0f);
    std::vector<float> impulse (4096, 0.0f);
    // The zeros only give the fade its 441 samples to finish; the returned output is not needed.
    run (impulse, 512);
    // Posts back the quantised 5.0113 ms, which is again 221 samples.
    crossfader.post (Line::delayMilliseconds, crossfader.getActive().delayParameterMs);
    run (impulse, 512);
    EXPECT_FALSE (crossfader.isFading());

    impulse[0] = 1.0f;
    EXPECT_EQ (peakPosition (run (impulse, 512)), 221);
}

TEST_F (DelayCrossfaderFixture, RateChangeKeepsTheFadeAndTheDelayDurations)
{
    crossfader.setSampleRate (48000.0f);
    EXPECT_EQ (crossfader.getFadeLength(), 480);
    EXPECT_EQ (crossfader.getActive().delaySamples, 480);
    EXPECT_EQ (crossfader.getTwin().delaySamples, 480);
    crossfader.setSampleRate (44100.0f);
    EXPECT_EQ (crossfader.getFadeLength(), 441);
    EXPECT_EQ (crossfader.getActive().delaySamples, 441);
}

TEST_F (DelayCrossfaderFixture, ProcessingAllocatesNothingWhileTheOwnerPostsDelays)
{
    std::atomic<bool> stop { false };
    std::thread writer (
        [&]
        {
            // Even turns post to parameter 0 with values up to 88, odd turns to parameter 1 with
            // values up to 4999.
            for (int i = 0; ! stop.load(); ++i)
                crossfader.post (i % 2, i % 2 == 0 ? static_cast<float> (i % 90) : static_cast<float> (i % 5000));
        });
    std::vector<float> buffer (512, 0.5f);
    const int allocations = corvane::test::AllocationCounter::countOnNewThread (
        [&]
        {
            for (int block = 0; block < 3000; ++block)
                crossfader.process (buffer.data(), buffer.data(), 512);
        });
    // The flag must be set before the join, because the writer loops until it sees it.
    stop = true;
    writer.join();
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (crossfader.getActive().length, crossfader.getTwin().length);
}
