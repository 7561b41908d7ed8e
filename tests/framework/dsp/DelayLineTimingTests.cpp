#include "framework/dsp/DelayLineTiming.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace Norvex;

TEST (DelayLineTiming, SampleCountsRoundUpAndRefuseWhatDoesNotFit)
{
    struct Case
    {
        double ms;
        double rate;
        int samples;
    };
    for (const Case c : { Case { 10.0, 44100.0, 441 }, Case { 10.0, 22050.0, 221 }, Case { 0.0, 44100.0, 0 },
                          Case { -5.0, 44100.0, 0 }, Case { 1e12, 48000.0, 0 }, Case { 0.01, 44100.0, 1 } })
        EXPECT_EQ (delaySamplesForMs (c.ms, c.rate), c.samples) << c.ms << " ms at " << c.rate;
    EXPECT_EQ (delayMsForSamples (441, 44100.0f), 10.0);
    EXPECT_EQ (delayMsForSamples (-3, 44100.0f), 0.0);
}

TEST (DelayLineTiming, CountsStoredInSinglePrecisionComeBackAfterAnyRoundTrip)
{
    // 6599 samples at 44100 Hz are 149.63719 ms in single precision, a hair above 6599 samples.
    for (int samples : { 6599, 5513, 6249, 4687, 9306, 173578, 441, 1 })
    {
        DelayLine<double> line (samples);
        prepareDelayLineMs (line);
        for (float rate : { 48000.0f, 96000.0f, 22050.0f, 88200.0f, 44100.0f })
            changeDelayLineRate (line, rate);
        EXPECT_EQ (line.initialDelay, samples);
    }
}

// A split read gives exactly the plain read: inside the line, at its last slot, beyond it and below
// 0, at every write position of a short line.
TEST (DelayLineTiming, SplitTapsReadExactlyWhatThePlainReadGives)
{
    DelayLine<double> line (8); // 16 slots
    for (int i = 0; i < line.length; ++i)
        line.buffer[i] = std::sin (0.7 * i) + 0.01 * i;
    const double positions[] = { 0.0, 0.25, 1.0, 3.5, 7.999, 14.0, 14.5, 15.0, 15.2, 40.0, -0.5, -3.0 };
    for (int write = 0; write < line.length; ++write)
    {
        line.writeIndex = write;
        for (double p : positions)
        {
            EXPECT_EQ (readDelayLine (line, SplitTap (p)), readDelayLine (line, p)) << write << " " << p;
        }
    }
}

} // namespace
