#include "dsp/effects/pitch/PhaseLockedVocoder.h"

#include "dsp/effects/pitch/PitchTestSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Norvex;
using corvane::test::toneLevel;

namespace
{
constexpr double twoPi = 6.283185307179586;

struct Size
{
    int frame;
    int hop;
    int padding;
};

constexpr Size sizes[] = { { 1024, 128, 4 }, { 2048, 256, 4 }, { 4096, 1024, 1 } };

std::vector<double> chord (int n, double rate)
{
    std::vector<double> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = 0.4 * std::sin (twoPi * 220.0 * i / rate) + 0.3 * std::sin (twoPi * 440.0 * i / rate + 1.0)
                        + 0.2 * std::sin (twoPi * 1250.0 * i / rate + 2.0);
    return x;
}

} // namespace

TEST (PhaseLockedVocoder, GridHas499PointsAfterEveryRateChange)
{
    PhaseLockedVocoder<double> vocoder (1024, 128, 4);
    EXPECT_EQ (vocoder.getNumRegions(), 499);
    const auto first = vocoder.getGrid();
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_GT (first[i], first[i - 1]);
    EXPECT_LT (first.back(), 2049);
    for (float rate : { 96000.0f, 44100.0f, 96000.0f, 44100.0f })
    {
        vocoder.setSampleRate (rate);
        EXPECT_EQ (vocoder.getNumRegions(), 499) << rate;
    }
    EXPECT_EQ (vocoder.getGrid(), first);
}

TEST (PhaseLockedVocoder, RatioOneReturnsTheInputOneFrameLater)
{
    const auto input = chord (24000, 44100.0);
    for (const Size& s : sizes)
        for (int block : { 64, 441, 1000 })
        {
            PhaseLockedVocoder<double> vocoder (s.frame, s.hop, s.padding);
            vocoder.ratio = 1.0;
            std::vector<double> output (input.size());
            for (size_t done = 0; done < input.size(); done += (size_t) block)
            {
                const int n = (int) std::min ((size_t) block, input.size() - done);
                vocoder.process (input.data() + done, output.data() + done, n);
            }
            double worst = 0.0;
            for (size_t t = (size_t) (2 * s.frame); t < output.size(); ++t)
                worst = std::max (worst, std::abs (output[t] - input[t - (size_t) s.frame]));
            EXPECT_LT (worst, 1e-9) << s.frame << " / " << block;
        }
}

TEST (PhaseLockedVocoder, SilenceGivesSilence)
{
    PhaseLockedVocoder<double> vocoder (2048, 256, 4);
    vocoder.ratio = 0.5;
    std::vector<double> buffer (8192, 0.0);
    vocoder.process (buffer.data(), buffer.data(), (int) buffer.size());
    for (double v : buffer)
        ASSERT_EQ (v, 0.0);
}

TEST (PhaseLockedVocoder, RatioTwoMovesAToneUpAnOctaveWithoutAllocating)
{
    constexpr double rate = 44100.0;
    std::vector<double> tone (44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5 * std::sin (twoPi * 440.0 * (double) i / rate);
    for (const Size& s : sizes)
    {
        PhaseLockedVocoder<double> vocoder (s.frame, s.hop, s.padding);
        vocoder.ratio = 2.0;
        std::vector<double> output (tone.size());
        const int allocations = corvane::test::AllocationCounter::countOnThisThread (
            [&] { vocoder.process (tone.data(), output.data(), (int) tone.size()); });
        EXPECT_EQ (allocations, 0);
        const double up = toneLevel (output, 16384, 16384, 880.0, rate);
        const double original = toneLevel (output, 16384, 16384, 440.0, rate);
        EXPECT_GT (up, 0.4) << s.frame;
        EXPECT_LT (original, 0.02) << s.frame;
    }
}
