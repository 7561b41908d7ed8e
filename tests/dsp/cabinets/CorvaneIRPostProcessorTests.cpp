/*
 * Checks the angled-microphone coloration as a stored response, the stage that applies it, and the
 * character of the built-in cabinet responses. The stage tests share a fixture that gives each
 * test a fresh stage with its Azimut off, send signals through it in blocks of 64, and compare the
 * output with a convolution or resampled response computed here. The stage keeps its tail between
 * calls, so the tests that loop over angles or rates reset it before each run.
 */
#include "dsp/cabinets/CorvaneIRPostProcessor.h"

#include "dsp/cabinets/AngledMicResponse.h"
#include "dsp/cabinets/BuiltInCabinetImpulseResponses.h"
#include "framework/dsp/ImpulseResponseResampling.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <random>
#include <vector>

using namespace Norvex;

namespace
{
// Evaluates the Fourier sum of the response at the single frequency `hz` and returns its magnitude
// in decibels. A lone sample of 1.0 gives 0 dB at every frequency; a magnitude of zero gives minus
// infinity.
double levelDb (const float* h, size_t length, double hz, double rate)
{
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < length; ++n)
        sum += double (h[n]) * std::polar (1.0, -2.0 * M_PI * hz * double (n) / rate);
    return 20.0 * std::log10 (std::abs (sum));
}

// The generator is seeded anew on each call, so equal lengths give equal samples and a failing
// index can be reproduced.
std::vector<float> noise (int length)
{
    std::mt19937 generator (11);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    std::vector<float> samples (static_cast<size_t> (length));
    for (float& x : samples)
        x = uniform (generator);
    return samples;
}

// Output of the stage for `input`, in blocks of 64.
std::vector<float> render (CorvaneIRPostProcessor<float>& stage, std::vector<float> signal)
{
    // Input and output are the same pointer, so the stage has to work in place. The last block
    // takes what is left and may be shorter than 64.
    for (size_t offset = 0; offset < signal.size(); offset += 64)
        stage.processFloatLayout0 (signal.data() + offset, signal.data() + offset,
                                   int (std::min<size_t> (64, signal.size() - offset)));
    return signal;
}

// Direct-form reference, cut to the length of `x`. The test `k <= n` treats everything before the
// start as silence and keeps the unsigned index `n - k` from wrapping.
std::vector<float> convolve (const std::vector<float>& x, const float* h, size_t length)
{
    std::vector<float> y (x.size(), 0.0f);
    for (size_t n = 0; n < x.size(); ++n)
    {
        double sum = 0.0;
        for (size_t k = 0; k < length && k <= n; ++k)
            sum += double (h[k]) * x[n - k];
        y[n] = float (sum);
    }
    return y;
}

// A stage at 64-sample blocks whose Azimut is switched off (its input passes unchanged), so the
// coloration is heard alone.
struct CorvaneIRPostProcessorTest : ::testing::Test
{
    void SetUp() override
    {
        stage.setBlockSize (64);
        stage.getAzimut().setParameter (Azimut::StatusParameter, 0.0f);
    }
    CorvaneIRPostProcessor<float> stage;
};
} // namespace

TEST (AngledMicResponse, HasTheColorationOfAnAngledMicrophone)
{
    const auto& h = angledMicResponse();
    EXPECT_NEAR (h[0], 0.692, 0.01);
    // The plain sum is the gain at 0 Hz: 1.142 is about +1.15 dB, in line with the 1.1 dB expected
    // at 20 Hz below.
    EXPECT_NEAR (std::accumulate (h.begin(), h.end(), 0.0), 1.142, 0.01);
    // The sum of magnitudes bounds the peak: an input within ±1 cannot leave the convolution
    // larger than this, here below 1.7.
    const double absoluteSum =
        std::accumulate (h.begin(), h.end(), 0.0, [] (double s, float x) { return s + std::abs (x); });
    EXPECT_GT (absoluteSum, 1.3);
    EXPECT_LT (absoluteSum, 1.7);
    // Index 137 is the last of the 138 samples; it has to be near zero so that the response does
    // not end in a step.
    EXPECT_LT (std::abs (h[137]), 1e-3);

    struct Point
    {
        double hz, dB;
    };
    for (const Point p : { Point { 20.0, 1.1 }, Point { 4000.0, -2.4 }, Point { 6900.0, -6.6 }, Point { 8000.0, -1.3 },
                           Point { 12000.0, -5.2 }, Point { 16000.0, -5.4 }, Point { 22000.0, -3.6 } })
        EXPECT_NEAR (levelDb (h.data(), h.size(), p.hz, 44100.0), p.dB, 0.3) << p.hz;
    // The points above fix the shape; this sweep in 2 % steps, about 350 frequencies, catches a
    // peak or notch between them.
    for (double hz = 20.0; hz < 22000.0; hz *= 1.02)
    {
        ASSERT_LT (levelDb (h.data(), h.size(), hz, 44100.0), 1.2) << hz;
        ASSERT_GT (levelDb (h.data(), h.size(), hz, 44100.0), -6.8) << hz;
    }
}

TEST_F (CorvaneIRPostProcessorTest, MicAngleBlendsTheAzimutWithItsColoration)
{
    const std::vector<float> input = noise (512);
    const auto& h = angledMicResponse();
    const std::vector<float> coloured = convolve (input, h.data(), h.size());
    for (float angle : { 0.0f, 0.5f, 1.0f })
    {
        // Without this the tail of the previous angle would ring into the first samples of the new
        // run.
        stage.reset();
        stage.setMicAngle (angle);
        const std::vector<float> output = render (stage, input);
        // Equal indices are compared, so the blend must add no delay to either part. At angle 0.5,
        // an input of 0.4 with a coloured 0.2 gives 0.3.
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (output[i], coloured[i] * angle + input[i] * (1.0f - angle), 1e-5f) << angle << " " << i;
    }
}

TEST_F (CorvaneIRPostProcessorTest, ColorationFollowsTheRate)
{
    // At 44.1 kHz as stored; elsewhere converted and scaled by the rate ratio.
    struct Case
    {
        float rate;
        int length;
        float scale;
    };
    stage.setMicAngle (1.0f);
    const auto& stored = angledMicResponse();
    // The scale is 44100 / rate, for example 44100 / 48000 = 0.91875: a longer response sums more
    // samples, and the factor keeps its gain the same. The stored rate comes last, so it must also
    // be restored after two conversions.
    for (const Case c :
         { Case { 88200.0f, 276, 0.5f }, Case { 48000.0f, 151, 0.91875f }, Case { 44100.0f, 138, 1.0f } })
    {
        stage.setSampleRate (c.rate);
        std::vector<float> expected (static_cast<size_t> (c.length));
        if (c.rate == 44100.0f)
            expected.assign (stored.begin(), stored.end());
        else
            ASSERT_TRUE (resampleBuffer (stored.data(), 138, expected.data(), c.length, 44100.0f, c.rate));
        // 384 samples outlast the longest response, 276, so the silence after its end is checked
        // too.
        std::vector<float> impulse (384, 0.0f);
        impulse[0] = 1.0f;
        stage.reset();
        const std::vector<float> heard = render (stage, impulse);
        for (size_t i = 0; i < heard.size(); ++i)
        {
            const float want = i < expected.size() ? expected[i] * c.scale : 0.0f;
            ASSERT_NEAR (heard[i], want, 2e-6f) << c.rate << " " << i;
        }
    }
}

TEST_F (CorvaneIRPostProcessorTest, ResetSilencesTheTail)
{
    stage.setMicAngle (1.0f);
    std::vector<float> impulse (64, 0.0f);
    // The impulse fills only one block, so the rest of the response is still pending inside the
    // stage when it is reset.
    impulse[0] = 1.0f;
    render (stage, impulse);
    stage.reset();
    EXPECT_EQ (render (stage, std::vector<float> (256, 0.0f)), std::vector<float> (256, 0.0f));
}

TEST_F (CorvaneIRPostProcessorTest, TheCabinetIsHeardAndProcessingAllocatesNothing)
{
    stage.getAzimut().setParameter (Azimut::StatusParameter, 1.0f);
    stage.setMicAngle (0.5f);
    std::vector<float> block (64, 0.0f);
    double energy = 0.0;
    const int allocations = corvane::test::AllocationCounter::countOnNewThread (
        [&]
        {
            for (int i = 0; i < 200; ++i)
            {
                // The stage overwrites the block in place, so it is cleared each time or the
                // output would be fed back as input. Impulses fall on blocks 0, 50, 100 and 150.
                std::fill (block.begin(), block.end(), 0.0f);
                block[0] = i % 50 == 0 ? 1.0f : 0.0f;
                stage.processFloatLayout0 (block.data(), block.data(), 64);
                for (float x : block)
                    energy += double (x) * x;
            }
        });
    EXPECT_EQ (allocations, 0);
    EXPECT_GT (energy, 0.0);
    EXPECT_TRUE (std::isfinite (energy));
}

TEST (BuiltInCabinetResponses, HaveTheCharacterOfTheGrid)
{
    const float* all = builtInCabinetImpulseResponses();
    auto energy = [] (const float* h, int from, int to)
    {
        double e = 0.0;
        for (int i = from; i < to; ++i)
            e += double (h[i]) * h[i];
        return e;
    };
    // Layer 0 by ring: energy and the length holding 99 % of it, averaged over the angles.
    const double expectedEnergy[] = { 1.40, 0.75, 0.43, 0.28 };
    const double expectedLength[] = { 290.0, 420.0, 640.0, 750.0 };
    double previousLength = 0.0;
    for (int ring = 0; ring < 4; ++ring)
    {
        double ringEnergy = 0.0, ringLength = 0.0;
        for (int angle = 0; angle < 8; ++angle)
        {
            const float* h = all + BuiltInCabinet::responseNumber (0, ring, angle) * 2048;
            const double total = energy (h, 0, 2048);
            int length = 0;
            // Finds the smallest count of leading samples that holds 99 % of the energy. It ends
            // at 2048 at the latest, where the partial sum equals the total.
            while (energy (h, 0, length) < 0.99 * total)
                ++length;
            ringEnergy += total / 8.0;
            ringLength += length / 8.0;
        }
        EXPECT_NEAR (ringEnergy, expectedEnergy[ring], 0.15 * expectedEnergy[ring]) << ring;
        // The set shared with the cabinets rings about a third longer near the centre.
        EXPECT_NEAR (ringLength, expectedLength[ring], 0.35 * expectedLength[ring]) << ring;
        EXPECT_GT (ringLength, previousLength) << "responses lengthen outwards";
        previousLength = ringLength;
    }
    EXPECT_NEAR (energy (all + 25 * 2048, 0, 2048), 1.19, 0.15);
    for (int i = 0; i < 50; ++i)
    {
        const float* h = all + i * 2048;
        // The comparison uses magnitudes, so a negative peak counts as well; subtracting `h` turns
        // the pointer into a sample index.
        const auto peak =
            std::max_element (h, h + 2048, [] (float a, float b) { return std::abs (a) < std::abs (b); }) - h;
        EXPECT_TRUE (peak == 3 || peak == 4) << i << " " << peak;
        // The sum is the gain at 0 Hz, so each response must pass almost no constant offset.
        EXPECT_LT (std::abs (std::accumulate (h, h + 2048, 0.0)), 0.05) << i;
    }
}
