/*
 * Checks the convolver from outside, mostly by sending a unit impulse through it and comparing
 * what comes out with the response it should be using. A response at the processing rate is used
 * as given, while one at another rate is made minimum phase and corrected in level in one of two
 * ways, chosen at construction. The samples as given stay stored as the source for later rate
 * changes, and a refused response leaves the current one in place. The last test loads responses
 * on one thread while another processes.
 */
#include "dsp/cabinets/CorvaneIRConvolver.h"

#include "framework/dsp/ImpulseResponseResampling.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

using namespace Norvex;

namespace
{
// The response in use, heard through processing: a unit impulse in 64-sample blocks.
std::vector<float> heardResponse (CorvaneIRConvolver<float>& convolver, int length)
{
    std::vector<float> signal (static_cast<size_t> (length), 0.0f);
    signal[0] = 1.0f;
    // Works in place, and the last block may be shorter: a length of 100 is sent as 64 and then
    // 36. Nothing is reset first, so sound left over from earlier blocks could add to the result.
    for (int offset = 0; offset < length; offset += 64)
        convolver.processFloatLayout0 (signal.data() + offset, signal.data() + offset, std::min (64, length - offset));
    return signal;
}

std::vector<float> noise (int length, unsigned seed)
{
    // The fixed seed gives the same samples on each run, so a failure can be repeated.
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    std::vector<float> samples (static_cast<size_t> (length));
    for (float& x : samples)
        x = uniform (generator);
    return samples;
}

// Magnitude of a single frequency bin over the first length samples, found with a two-value
// recurrence instead of a full transform. The bin stands for bin * rate / length in Hz, so the
// same number means nearly the same frequency in two responses of equal duration.
double goertzel (const std::vector<float>& x, size_t length, int bin)
{
    const double omega = 2.0 * M_PI * bin / double (length);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        const double s = x[i] + 2.0 * std::cos (omega) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return std::hypot (std::sin (omega) * s2, s1 - std::cos (omega) * s2);
}

// The sum of magnitudes is the largest peak the response can produce from input within -1 to 1.
double absoluteSum (const std::vector<float>& x, size_t length)
{
    double sum = 0.0;
    for (size_t i = 0; i < length; ++i)
        sum += std::abs (x[i]);
    return sum;
}

struct CorvaneIRConvolverTest : ::testing::Test
{
    void SetUp() override
    {
        // The sample rate is left alone: the tests count on the 44100 Hz the convolver starts
        // with.
        for (auto* c : { &matching, &normalising })
            c->setBlockSize (64);
    }
    // With true, a converted response is matched to its source's level at a low frequency; with
    // false, it is scaled until its absolute sum is 4.
    CorvaneIRConvolver<float> matching { true };
    CorvaneIRConvolver<float> normalising { false };
};
} // namespace

TEST_F (CorvaneIRConvolverTest, StartsAsIdentityHoldingTheLongImpulse)
{
    EXPECT_EQ (heardResponse (matching, 256), heardResponse (normalising, 256));
    std::vector<float> identity (256, 0.0f);
    identity[0] = 1.0f;
    EXPECT_EQ (heardResponse (matching, 256), identity);
    // The impulse held since construction is 4096 samples long, while the one left by a reset is
    // 64. Both are heard as the same identity.
    EXPECT_EQ (matching.getStoredImpulseResponseLength(), 4096);
    EXPECT_EQ (matching.getStoredImpulseResponseSampleRate(), 44100.0f);
}

TEST_F (CorvaneIRConvolverTest, ResponseAtTheProcessingRateIsUsedSampleForSample)
{
    // A 10-tap response, and one whose tail past 200 falls below the trimming threshold.
    std::vector<float> decaying = noise (300, 1);
    for (size_t i = 200; i < decaying.size(); ++i)
        decaying[i] = 1.0e-7f;
    for (const std::vector<float>& response : { noise (10, 2), decaying })
    {
        ASSERT_TRUE (normalising.setImpulseResponse (response.data(), int (response.size()), 44100.0f));
        const std::vector<float> heard = heardResponse (normalising, 512);
        // The 10-tap response is kept whole, and the one of 300 samples ends at 200. Beyond that
        // point the output has to be silent.
        const size_t kept = response.size() > 200 ? 200 : response.size();
        for (size_t i = 0; i < heard.size(); ++i)
            ASSERT_NEAR (heard[i], i < kept ? response[i] : 0.0f, 1e-6f) << i;
    }
}

TEST_F (CorvaneIRConvolverTest, ResponseAtAnotherRateBecomesMinimumPhaseWithItsLevelCorrected)
{
    const std::vector<float> source = noise (1024, 3);
    for (auto* c : { &matching, &normalising })
        ASSERT_TRUE (c->setImpulseResponse (source.data(), 1024, 48000.0f));

    const std::vector<float> matched = heardResponse (matching, 1280);
    const std::vector<float> normalised = heardResponse (normalising, 1280);
    // 1024 samples at 48000 Hz last as long as 940.8 at 44100 Hz, rounded up to 941, so index 940
    // is the last that may sound.
    EXPECT_NE (matched[940], 0.0f);
    for (size_t i = 941; i < matched.size(); ++i)
        ASSERT_NEAR (matched[i], 0.0f, 1e-6f) << i;
    // Bin 9 is 9 * 48000 / 1024 = 421.9 Hz in the source and 9 * 44100 / 941 = 421.8 Hz in the
    // converted response, so the two levels can be compared directly.
    EXPECT_NEAR (goertzel (matched, 941, 9), goertzel (source, 1024, 9), 1e-4 * goertzel (source, 1024, 9));
    EXPECT_NEAR (absoluteSum (normalised, 941), 4.0, 1e-4);

    // Both are the same minimum-phase shape at different levels; the source is kept as given.
    std::vector<float> minimumPhase (941);
    ASSERT_TRUE (resampleMinimumPhase (source.data(), 1024, minimumPhase.data(), 941, 48000.0f, 44100.0f));
    // The expected samples come from the same conversion, scaled here to the absolute sum of 4
    // that the convolver aims for.
    const double scale = 4.0 / absoluteSum (minimumPhase, 941);
    for (size_t i = 0; i < 941; i += 31)
        ASSERT_NEAR (normalised[i], minimumPhase[i] * scale, 1e-5) << i;
    EXPECT_EQ (
        std::vector<float> (normalising.getStoredImpulseResponse(), normalising.getStoredImpulseResponse() + 1024),
        source);
    EXPECT_EQ (normalising.getStoredImpulseResponseSampleRate(), 48000.0f);
}

TEST_F (CorvaneIRConvolverTest, RateChangeStartsAgainFromTheStoredSource)
{
    const std::vector<float> source = noise (1024, 4);
    ASSERT_TRUE (normalising.setImpulseResponse (source.data(), 1024, 48000.0f));
    // Going through 96000 Hz would leave traces in the result if each change converted the
    // previous conversion.
    normalising.setSampleRate (96000.0f);
    normalising.setSampleRate (48000.0f);

    // Back at the source's rate: the minimum-phase version of the source itself, not of the
    // 96 kHz conversion.
    std::vector<float> minimumPhase (1024);
    // Equal rates still give a minimum-phase result here. After a rate change the source is
    // converted even at its own rate, unlike a response that is set at the processing rate.
    ASSERT_TRUE (resampleMinimumPhase (source.data(), 1024, minimumPhase.data(), 1024, 48000.0f, 48000.0f));
    const double scale = 4.0 / absoluteSum (minimumPhase, 1024);
    const std::vector<float> heard = heardResponse (normalising, 1024);
    for (size_t i = 0; i < 1024; i += 17)
        ASSERT_NEAR (heard[i], minimumPhase[i] * scale, 1e-5) << i;
}

// No response is the identity at every rate: a rate change neither resamples nor rescales it,
// whether it was set by a reset or is the one held since construction.
TEST_F (CorvaneIRConvolverTest, NoResponseStaysTheIdentityAtEveryRate)
{
    const std::vector<float> source = noise (1024, 5);
    ASSERT_TRUE (normalising.setImpulseResponse (source.data(), 1024, 48000.0f));
    // The reset has to replace the stored source as well, or the next rate change would bring the
    // old response back.
    normalising.resetImpulseResponse();
    EXPECT_EQ (normalising.getStoredImpulseResponseLength(), 64);
    EXPECT_EQ (normalising.getStoredImpulseResponseSampleRate(), 44100.0f);
    std::vector<float> identity (128, 0.0f);
    identity[0] = 1.0f;
    EXPECT_EQ (heardResponse (normalising, 128), identity);

    for (auto* convolver : { &normalising, &matching })
        for (float rate : { 48000.0f, 96000.0f, 44100.0f })
        {
            SCOPED_TRACE (rate);
            convolver->setSampleRate (rate);
            // Treated like an ordinary response, the single 1 would be scaled to an absolute sum
            // of 4 in the normalising convolver, and the signal would come out four times as loud.
            EXPECT_EQ (heardResponse (*convolver, 128), identity);
            EXPECT_EQ (convolver->getStoredImpulseResponseLength(), 64);
            EXPECT_EQ (convolver->getStoredImpulseResponseSampleRate(), rate);
        }

    // A response given after it is converted again at a rate change.
    ASSERT_TRUE (normalising.setImpulseResponse (source.data(), 1024, 44100.0f));
    // Setting a real response has to end the identity state, otherwise this change would leave it
    // unconverted.
    normalising.setSampleRate (48000.0f);
    EXPECT_NE (heardResponse (normalising, 128), identity);
}

TEST_F (CorvaneIRConvolverTest, RefusedResponsesKeepTheCurrentOne)
{
    const std::vector<float> source = noise (100, 6);
    ASSERT_TRUE (normalising.setImpulseResponse (source.data(), 100, 44100.0f));
    std::vector<float> bad = source;
    // One bad sample in the middle is enough to refuse the whole response, so the samples have to
    // be checked along their full length.
    bad[50] = NAN;
    struct Case
    {
        const float* samples;
        int length;
        float rate;
    };
    // The last case has a positive and finite rate but is refused all the same: 100 samples at 1
    // Hz would grow to 4,410,000 at 44100 Hz.
    for (const Case c :
         { Case { nullptr, 100, 44100.0f }, Case { source.data(), 0, 44100.0f }, Case { source.data(), 100, 0.0f },
           Case { source.data(), 100, -48000.0f }, Case { source.data(), 100, INFINITY },
           Case { source.data(), 100, NAN }, Case { bad.data(), 100, 44100.0f }, Case { source.data(), 100, 1.0f } })
        EXPECT_FALSE (normalising.setImpulseResponse (c.samples, c.length, c.rate)) << c.length << " " << c.rate;
    // One sample more than the limit, with values and a rate that are fine in themselves, so only
    // the length can be the reason.
    std::vector<float> huge (static_cast<size_t> (CorvaneIRConvolver<float>::maximumLength) + 1, 0.0f);
    EXPECT_FALSE (normalising.setImpulseResponse (huge.data(), int (huge.size()), 44100.0f));

    EXPECT_EQ (normalising.getStoredImpulseResponseLength(), 100);
    const std::vector<float> heard = heardResponse (normalising, 128);
    for (size_t i = 0; i < 100; ++i)
        ASSERT_NEAR (heard[i], source[i], 1e-6f) << i;
}

TEST_F (CorvaneIRConvolverTest, ResetSilencesTheTail)
{
    const std::vector<float> source = noise (1024, 9);
    ASSERT_TRUE (normalising.setImpulseResponse (source.data(), 1024, 44100.0f));
    // Stops after 128 of 1024 samples, so most of the tail is still to come when the reset is
    // called.
    heardResponse (normalising, 128);
    normalising.reset();
    std::vector<float> silence (1024, 0.0f);
    for (size_t offset = 0; offset < silence.size(); offset += 64)
        normalising.processFloatLayout0 (silence.data() + offset, silence.data() + offset, 64);
    EXPECT_EQ (silence, std::vector<float> (1024, 0.0f));
}

TEST_F (CorvaneIRConvolverTest, GainScalesTheOutput)
{
    matching.setGain (0.5f);
    // The identity is loaded, so the first sample heard is the gain itself. It applies in full
    // from the first sample, without a ramp.
    const std::vector<float> heard = heardResponse (matching, 64);
    EXPECT_EQ (heard[0], 0.5f);
}

TEST_F (CorvaneIRConvolverTest, ProcessingAllocatesNothingWhileLoadsRunAlongside)
{
    std::atomic<bool> done { false };
    std::thread loader (
        [&]
        {
            const std::vector<float> a = noise (2048, 7), b = noise (600, 8);
            // Even rounds load 2048 samples and odd ones 600. Every third round is at the
            // processing rate and the others need a conversion, and every fifth ends with a reset,
            // so the paths mix while blocks are running.
            for (int i = 0; i < 40; ++i)
            {
                const std::vector<float>& response = i % 2 == 0 ? a : b;
                matching.setImpulseResponse (response.data(), int (response.size()), i % 3 == 0 ? 44100.0f : 48000.0f);
                if (i % 5 == 0)
                    matching.resetImpulseResponse();
            }
            done = true;
        });
    bool finite = true;
    // Allocated before the counted thread starts, so that only the processing itself can add to
    // the count.
    std::vector<float> block (64, 0.0f);
    const int allocations = corvane::test::AllocationCounter::countOnNewThread (
        [&]
        {
            while (! done)
            {
                // The previous output is still in the block because processing is in place, so it
                // is cleared before the next impulse.
                std::fill (block.begin(), block.end(), 0.0f);
                block[0] = 1.0f;
                matching.processFloatLayout0 (block.data(), block.data(), 64);
                // Gathered in a flag and checked after the loop, which keeps test macros out of
                // the counted code.
                for (float x : block)
                    finite = finite && std::isfinite (x);
            }
        });
    // The loader uses the fixture's convolver and the local flag by reference, so it must have
    // ended before the test returns.
    loader.join();
    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (finite);
}
