#include "framework/dsp/ImpulseResponseResampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace Norvex;

namespace
{
// Amplitude of the signal's component at hz (a single-bin transform over whole samples).
double amplitudeAt (const std::vector<float>& signal, size_t from, size_t to, double hz, double rate)
{
    std::complex<double> sum = 0.0;
    for (size_t n = from; n < to; ++n)
        sum += static_cast<double> (signal[n]) * std::polar (1.0, -2.0 * M_PI * hz * static_cast<double> (n) / rate);
    return 2.0 * std::abs (sum) / static_cast<double> (to - from);
}
} // namespace

TEST (ResampleBuffer, WritesExactlyTheRequestedLength)
{
    const std::vector<float> in (2048, 0.25f);
    struct Case
    {
        float inRate, outRate;
        int outLength;
    };
    for (const Case c :
         { Case { 44100.0f, 48000.0f, 2230 }, Case { 48000.0f, 44100.0f, 1882 }, Case { 44100.0f, 96000.0f, 100 },
           Case { 44100.0f, 48000.0f, 9000 }, Case { 44100.0f, 44100.0f, 3000 } })
    {
        std::vector<float> out (static_cast<size_t> (c.outLength) + 16, 7.0f);
        ASSERT_TRUE (resampleBuffer (in.data(), 2048, out.data(), c.outLength, c.inRate, c.outRate)) << c.outRate;
        for (size_t k = static_cast<size_t> (c.outLength); k < out.size(); ++k)
            ASSERT_EQ (out[k], 7.0f) << "nothing written past the length";
        if (c.outLength > 4000)
        {
            EXPECT_EQ (out[static_cast<size_t> (c.outLength) - 1], 0.0f) << "zero-padded";
        }
    }
}

TEST (ResampleBuffer, EqualRatesCopyAndPad)
{
    const std::vector<float> in { 1.0f, -2.0f, 3.0f };
    std::vector<float> out (5, 9.0f);
    ASSERT_TRUE (resampleBuffer (in.data(), 3, out.data(), 5, 48000.0f, 48000.0f));
    EXPECT_EQ (out, (std::vector<float> { 1.0f, -2.0f, 3.0f, 0.0f, 0.0f }));
}

TEST (ResampleBuffer, SineKeepsItsFrequencyLevelAndPlace)
{
    const double inRate = 44100.0, outRate = 48000.0, hz = 1000.0;
    std::vector<float> in (44100);
    for (size_t n = 0; n < in.size(); ++n)
        in[n] = static_cast<float> (0.5 * std::sin (2.0 * M_PI * hz * static_cast<double> (n) / inRate));
    std::vector<float> out (48000);
    ASSERT_TRUE (resampleBuffer (in.data(), 44100, out.data(), 48000, 44100.0f, 48000.0f));

    // Away from the ends: 0.5 at 1 kHz, nothing at the neighbouring frequencies, and in phase with
    // the source (no filter delay).
    EXPECT_NEAR (amplitudeAt (out, 4800, 43200, hz, outRate), 0.5, 1e-3);
    EXPECT_LT (amplitudeAt (out, 4800, 43200, 1100.0, outRate), 1e-3);
    for (size_t n = 6000; n < 42000; n += 997)
        ASSERT_NEAR (out[n], 0.5 * std::sin (2.0 * M_PI * hz * static_cast<double> (n) / outRate), 2e-3) << n;
}

TEST (ResampleBuffer, RefusesMeaninglessArgumentsWithSilence)
{
    const std::vector<float> in (64, 1.0f);
    std::vector<float> out (64, 3.0f);
    EXPECT_FALSE (resampleBuffer (in.data(), 0, out.data(), 64, 44100.0f, 48000.0f));
    EXPECT_EQ (out, std::vector<float> (64, 0.0f));
    EXPECT_FALSE (resampleBuffer (nullptr, 64, out.data(), 64, 44100.0f, 48000.0f));
    EXPECT_FALSE (resampleBuffer (in.data(), 64, out.data(), 64, 0.0f, 48000.0f));
    EXPECT_FALSE (resampleBuffer (in.data(), 64, out.data(), 64, 44100.0f, NAN));
    EXPECT_FALSE (resampleBuffer (in.data(), 64, nullptr, 64, 44100.0f, 48000.0f));
}
