/*
 * Checks the autocorrelation pitch detector against directly computed sums and tones of known
 * period, then the accumulator that runs 4096-sample windows every 1024 samples. Results are in
 * cycles per sample, so the tests multiply by the sample rate to get Hz, and 0 means no pitch.
 */
#include "dsp/effects/pitch/PitchDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Norvex;

namespace
{
std::vector<double> sine (double hz, double rate, int n, double amplitude = 0.5)
{
    std::vector<double> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * std::sin (6.283185307179586 * hz * i / rate);
    return x;
}
} // namespace

TEST (PitchDetector, FftAutocorrelationEqualsTheDirectSum)
{
    constexpr int n = 512;
    PitchDetector<double> detector (n);
    std::mt19937 random (7);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<double> x (n);
    for (auto& v : x)
        v = uniform (random);
    // Has to run first: getAutocorrelation reads what the last detect left behind.
    detector.detect (x.data(), PitchDetector<double>::FirstStrongPeakMode);

    // The lags beyond half the window matter most. A circular transform of only 512 points would
    // add lag 212 to lag 300; the direct sum has no such wrap.
    for (int lag : { 0, 1, 2, 17, 255, 256, 300, 511 })
    {
        double direct = 0.0;
        for (int j = 0; j + lag < n; ++j)
            direct += x[(size_t) j] * x[(size_t) (j + lag)];
        EXPECT_NEAR (detector.getAutocorrelation (lag), direct, 1e-9) << "lag " << lag;
    }
}

TEST (PitchDetector, FindsThePeriodOfSinesAndHarmonicTones)
{
    struct Case
    {
        double hz;
        bool harmonics;
    };
    for (const Case& c : { Case { 82.41, false }, Case { 110.0, true }, Case { 440.0, false }, Case { 987.77, true },
                           Case { 1500.0, false } })
    {
        auto x = sine (c.hz, 44100.0, 4096);
        if (c.harmonics)
        {
            const auto second = sine (2.0 * c.hz, 44100.0, 4096, 0.3);
            const auto third = sine (3.0 * c.hz, 44100.0, 4096, 0.2);
            for (size_t i = 0; i < x.size(); ++i)
                x[i] += second[i] + third[i];
        }
        PitchDetector<double> detector;
        for (int mode : { 2, 3 })
            EXPECT_NEAR (detector.detect (x.data(), mode) * 44100.0, c.hz, c.hz * 3e-3) << c.hz << " Hz, mode " << mode;
        // Any other mode: the same search from the first negative lag, on whole lags.
        const double unrefined = 1.0 / detector.detect (x.data(), 7);
        // A whole lag is coarse for high tones: 1500 Hz has a period of 29.4 samples, and lag 29
        // alone means 1521 Hz. Hence a tolerance of one sample, not a share of the pitch.
        EXPECT_NEAR (unrefined, 44100.0 / c.hz, 1.0) << c.hz << " Hz";
        EXPECT_EQ (unrefined, std::round (unrefined));
        // The modes without a threshold take the best of all peaks: a whole number of periods.
        for (int mode : { 0, 1 })
        {
            // How many true periods the found lag spans: a 440 Hz tone reported as 220 Hz gives 2,
            // which these modes may do.
            const double periods = c.hz / (detector.detect (x.data(), mode) * 44100.0);
            EXPECT_NEAR (periods, std::round (periods), 0.02) << c.hz << " Hz, mode " << mode;
            EXPECT_GE (std::round (periods), 1.0);
        }
    }
}

TEST (PitchDetector, SilenceAndSlowSignalsGiveNoPitch)
{
    PitchDetector<double> detector;
    std::vector<double> silence (4096, 0.0);
    for (int mode : { 0, 1, 2, 3, 7 })
        EXPECT_EQ (detector.detect (silence.data(), mode), 0.0) << mode;
    // A period longer than half the window has no negative lag before the search ends.
    const auto slow = sine (5.0, 44100.0, 4096);
    EXPECT_EQ (detector.detect (slow.data(), 2), 0.0);
    std::vector<double> constant (4096, 0.25);
    // The autocorrelation of a constant is positive at every lag, 0.0625 x (4096 - lag), so a
    // signal with energy but no negative lag also gives 0.
    EXPECT_EQ (detector.detect (constant.data(), 2), 0.0);
}

TEST (PitchAccumulator, AnalysesFullWindowsEveryHop)
{
    PitchAccumulator<double> accumulator;
    const auto x = sine (440.0, 44100.0, 8192);
    accumulator.push (x.data(), 4095);
    EXPECT_EQ (accumulator.getAnalysisCount(), 0);
    EXPECT_EQ (accumulator.getLastWindowEnd(), 0);
    EXPECT_EQ (accumulator.getResult(), 0.0);

    accumulator.push (x.data() + 4095, 1);
    EXPECT_EQ (accumulator.getAnalysisCount(), 1);
    EXPECT_EQ (accumulator.getLastWindowEnd(), 4096);
    EXPECT_NEAR (accumulator.getResult() * 44100.0, 440.0, 0.5);

    // Odd block sizes still analyse once per 1024 samples.
    int pushed = 4096;
    // The blocks add up to 1048 samples, so the second window closes at sample 5120, 476 samples
    // into the last block. The window end reported is that point, not the end of the block at
    // 5144.
    for (int block : { 100, 441, 7, 500 })
    {
        accumulator.push (x.data() + pushed, block);
        pushed += block;
    }
    EXPECT_EQ (accumulator.getAnalysisCount(), 2);
    EXPECT_EQ (accumulator.getLastWindowEnd(), 5120);

    accumulator.reset();
    EXPECT_EQ (accumulator.getAnalysisCount(), 0);
    EXPECT_EQ (accumulator.getResult(), 0.0);
}
