/*
 * Tests two sample-rate converters for impulse responses: a plain one that keeps timing and
 * waveform, and one that keeps the magnitudes but moves the energy to the front. Test signals are
 * built at one rate, converted, and then judged at the other through single-frequency transforms
 * and energy sums. Output buffers often carry extra marked samples at the end, so a write past the
 * requested length shows up. Refused arguments must return false and, given a valid output buffer,
 * leave it filled with zeros.
 */
#include "framework/dsp/ImpulseResponseResampling.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // The angle uses the absolute index n, so moving the window changes the sum's phase but not
    // its magnitude.
    for (size_t n = from; n < to; ++n)
        sum += static_cast<double> (signal[n]) * std::polar (1.0, -2.0 * M_PI * hz * static_cast<double> (n) / rate);
    // A real sine splits its amplitude between the positive and negative frequency, hence the
    // factor 2. Over whole periods a sine of amplitude 0.5 returns 0.5.
    return 2.0 * std::abs (sum) / static_cast<double> (to - from);
}

// Magnitude of a whole response's transform at hz.
double responseAt (const std::vector<float>& h, double hz, double rate)
{
    // Undoes the 2 / N scaling above, which leaves the bare magnitude of the sum.
    return amplitudeAt (h, 0, h.size(), hz, rate) * static_cast<double> (h.size()) / 2.0;
}

// A smooth response that starts late: a resonance ringing from sample `start` on.
std::vector<float> lateRinging (size_t length, size_t start, double rate)
{
    std::vector<float> h (length, 0.0f);
    for (size_t n = start; n < length; ++n)
    {
        const double t = static_cast<double> (n - start);
        // The envelope falls by a factor e every 40 samples, so 300 samples after the start it is
        // below 0.001. The 0.3 phase makes the first sample non-zero, about 0.296.
        h[n] = static_cast<float> (std::exp (-t / 40.0) * std::sin (2.0 * M_PI * 2500.0 * t / rate + 0.3));
    }
    return h;
}

// Sum of squares over the half-open range [from, to), added up in double to keep small tails.
double energy (const std::vector<float>& h, size_t from, size_t to)
{
    double e = 0.0;
    for (size_t n = from; n < to; ++n)
        e += static_cast<double> (h[n]) * h[n];
    return e;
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
    // 2048 samples become 2229.1 at 48 kHz and 1881.6 when going down, so 2230 and 1882 just hold
    // the whole result. Length 100 cuts it short, and 9000 and the equal-rate 3000 run past its
    // end.
    for (const Case c :
         { Case { 44100.0f, 48000.0f, 2230 }, Case { 48000.0f, 44100.0f, 1882 }, Case { 44100.0f, 96000.0f, 100 },
           Case { 44100.0f, 48000.0f, 9000 }, Case { 44100.0f, 44100.0f, 3000 } })
    {
        // Sixteen spare samples of 7.0 stand behind the requested length as a tripwire.
        std::vector<float> out (static_cast<size_t> (c.outLength) + 16, 7.0f);
        ASSERT_TRUE (resampleBuffer (in.data(), 2048, out.data(), c.outLength, c.inRate, c.outRate)) << c.outRate;
        for (size_t k = static_cast<size_t> (c.outLength); k < out.size(); ++k)
            ASSERT_EQ (out[k], 7.0f) << "nothing written past the length";
        if (c.outLength > 4000)
        {
            // Only the 9000 case gets here; its converted signal ends near sample 2230, so the
            // last sample must be padding.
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
    // The window of 38400 samples holds exactly 800 periods of 1000 Hz and 880 of 1100 Hz. With
    // whole periods the 1 kHz tone adds nothing to the 1100 Hz reading, so what is left there is
    // conversion error.
    EXPECT_LT (amplitudeAt (out, 4800, 43200, 1100.0, outRate), 1e-3);
    // One period is 48 output samples and 997 leaves a remainder of 37, so the checks fall on
    // different points of the wave.
    for (size_t n = 6000; n < 42000; n += 997)
        ASSERT_NEAR (out[n], 0.5 * std::sin (2.0 * M_PI * hz * static_cast<double> (n) / outRate), 2e-3) << n;
}

TEST (ResampleBuffer, ImpulseKeepsItsPlaceInTime)
{
    std::vector<float> in (512, 0.0f);
    in[100] = 1.0f;
    std::vector<float> out (1024);
    ASSERT_TRUE (resampleBuffer (in.data(), 512, out.data(), 1024, 44100.0f, 88200.0f));
    // Sample 100 at 44.1 kHz is the same moment as sample 200 at 88.2 kHz; a filter delay left in
    // the output would shift the peak.
    EXPECT_EQ (std::max_element (out.begin(), out.end()) - out.begin(), 200);
}

TEST (ResampleBuffer, RefusesMeaninglessArgumentsWithSilence)
{
    const std::vector<float> in (64, 1.0f);
    std::vector<float> out (64, 3.0f);
    EXPECT_FALSE (resampleBuffer (in.data(), 0, out.data(), 64, 44100.0f, 48000.0f));
    // The 3.0 filling is gone: a refusal still clears the output, so a caller that ignores the
    // result plays silence.
    EXPECT_EQ (out, std::vector<float> (64, 0.0f));
    EXPECT_FALSE (resampleBuffer (nullptr, 64, out.data(), 64, 44100.0f, 48000.0f));
    EXPECT_FALSE (resampleBuffer (in.data(), 64, out.data(), 64, 0.0f, 48000.0f));
    // NaN compares false with every number, so a test such as rate <= 0 alone would let it
    // through.
    EXPECT_FALSE (resampleBuffer (in.data(), 64, out.data(), 64, 44100.0f, NAN));
    EXPECT_FALSE (resampleBuffer (in.data(), 64, nullptr, 64, 44100.0f, 48000.0f));
}

TEST (ResampleMinimumPhase, KeepsTheMagnitudesWithoutDCAtEqualRates)
{
    // With equal rates and a power-of-two length the target magnitudes are the input's own.
    std::vector<float> impulse (1024, 0.0f);
    impulse[0] = 1.0f;
    for (const std::vector<float>& in : { impulse, lateRinging (1024, 300, 48000.0) })
    {
        std::vector<float> out (1024 + 8, 5.0f);
        ASSERT_TRUE (resampleMinimumPhase (in.data(), 1024, out.data(), 1024, 48000.0f, 48000.0f));
        EXPECT_EQ (out[1024], 5.0f) << "nothing written past M";
        // The spare samples must go before the sum and the transforms, which run over the whole
        // vector.
        out.resize (1024);
        double sum = 0.0;
        for (float x : out)
            sum += x;
        EXPECT_NEAR (sum, 0.0, 1e-5) << "DC cleared";
        // Starts at 1 because bin 0 is the cleared one and cannot match the input. The frequencies
        // sit on bin centres, where a length-1024 transform has its own values.
        for (int k = 1; k <= 512; k += 17)
        {
            const double hz = 48000.0 * k / 1024.0;
            EXPECT_NEAR (responseAt (out, hz, 48000.0), responseAt (in, hz, 48000.0), 2e-4) << k;
        }
    }
    // A flat magnitude keeps its magnitudes but is no longer a unit impulse.
    std::vector<float> out (1024);
    ASSERT_TRUE (resampleMinimumPhase (impulse.data(), 1024, out.data(), 1024, 48000.0f, 48000.0f));
    // The impulse sums to 1 while the result must sum to 0, so it cannot come back as the same
    // impulse.
    EXPECT_LT (out[0], 0.999f);
}

TEST (ResampleMinimumPhase, ConvertsTheRateFrontLoaded)
{
    struct Case
    {
        int length;
        float inRate, outRate;
        int M;
    };
    for (const Case c : { Case { 2048, 44100.0f, 48000.0f, 2230 }, Case { 1024, 48000.0f, 44100.0f, 941 },
                          Case { 1000, 48000.0f, 44100.0f, 919 }, Case { 512, 44100.0f, 88200.0f, 1024 } })
    {
        // Checks the table itself: 1000 * 44100 / 48000 is 918.75, rounded up to 919.
        EXPECT_EQ (c.M, static_cast<int> (std::ceil (double (c.length) * c.outRate / c.inRate)));
        const std::vector<float> in = lateRinging (static_cast<size_t> (c.length), 300, c.inRate);
        std::vector<float> out (static_cast<size_t> (c.M) + 8, 5.0f);
        ASSERT_TRUE (resampleMinimumPhase (in.data(), c.length, out.data(), c.M, c.inRate, c.outRate));
        EXPECT_EQ (out[static_cast<size_t> (c.M)], 5.0f) << "nothing written past M";
        out.resize (static_cast<size_t> (c.M));

        // The same response in Hz away from the cleared DC bin (a band-limited conversion scales the
        // sum of samples by the rate ratio) and no pre-ringing: the source starts at 300, the result
        // has rung out by then.
        for (double hz : { 2500.0, 6000.0, 10000.0, 15000.0 })
            EXPECT_NEAR (responseAt (out, hz, c.outRate) * c.inRate / c.outRate, responseAt (in, hz, c.inRate),
                         0.01 * responseAt (in, hz, c.inRate) + 1e-4)
                << c.length << " " << c.outRate << " " << hz;
        // Where the source's silence would end on the output's time scale, for example 300 * 48000
        // / 44100 = 326. A converter that kept the timing would have almost no energy before this
        // point, while the front-loaded one must have over 99% there.
        const auto sourceStart = static_cast<size_t> (300.0 * c.outRate / c.inRate);
        EXPECT_GT (energy (out, 0, sourceStart), 0.99 * energy (out, 0, out.size())) << c.length << " " << c.outRate;
    }
}

TEST (ResampleMinimumPhase, ShortSilentAndMeaninglessInputs)
{
    // Below 4 output samples: the plain resampled buffer.
    const std::vector<float> in { 1.0f, -2.0f, 3.0f };
    std::vector<float> out (3, 9.0f);
    ASSERT_TRUE (resampleMinimumPhase (in.data(), 3, out.data(), 3, 48000.0f, 48000.0f));
    // Equal rates make the plain conversion a copy, so this is exact and the DC removal has not
    // been applied.
    EXPECT_EQ (out, in);

    const std::vector<float> silence (256, 0.0f);
    std::vector<float> result (256, 9.0f);
    ASSERT_TRUE (resampleMinimumPhase (silence.data(), 256, result.data(), 256, 44100.0f, 48000.0f));
    // Exact equality with zeros also rules out NaN, which an all-zero spectrum could cause in a
    // logarithm or a division.
    EXPECT_EQ (result, silence);

    // Filled again so that the zeros checked next can only come from the refused call.
    result.assign (256, 9.0f);
    EXPECT_FALSE (resampleMinimumPhase (nullptr, 256, result.data(), 256, 44100.0f, 48000.0f));
    EXPECT_EQ (result, silence);
    EXPECT_FALSE (resampleMinimumPhase (silence.data(), 256, result.data(), 256, 44100.0f, -1.0f));
    EXPECT_FALSE (resampleMinimumPhase (silence.data(), 0, result.data(), 256, 44100.0f, 48000.0f));
    EXPECT_FALSE (resampleMinimumPhase (silence.data(), 256, nullptr, 256, 44100.0f, 48000.0f));
}
