/*
 * Runs noise through the frame-based spectrum processor with a spectrum step that only copies its
 * bins. The output must then be the input delayed by exactly one frame, and any other difference
 * comes from the windowing, overlap-adding or buffering around that step. The noise is seeded, so
 * each run of the tests sees the same samples.
 */
#include "dsp/effects/pitch/ShortTimeFourierProcessor.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Norvex;

namespace
{
class IdentitySpectrum : public FrequencySpectrumProcessor<double>
{
public:
    using FrequencySpectrumProcessor<double>::FrequencySpectrumProcessor;

    // Counts calls of the spectrum step. It belongs to this class, so the processor's reset leaves
    // it as it is.
    int hops = 0;

protected:
    void processSpectrum (const double* inReal, const double* inImag, double* outReal, double* outImag,
                          int numBins) override
    {
        std::copy (inReal, inReal + numBins, outReal);
        std::copy (inImag, inImag + numBins, outImag);
        ++hops;
    }
};

struct Configuration
{
    int frame;
    int hop;
    int padding;
};

constexpr Configuration configurations[] = { { 1024, 128, 4 }, { 2048, 256, 4 }, { 4096, 1024, 1 } };

std::vector<double> noise (int n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<double> x ((size_t) n);
    for (auto& v : x)
        v = uniform (random);
    return x;
}

// Runs `input` through in blocks of the given sizes (cycled), in place.
std::vector<double> run (FrequencySpectrumProcessor<double>& processor, const std::vector<double>& input,
                         const std::vector<int>& blocks)
{
    std::vector<double> buffer = input;
    size_t done = 0;
    for (size_t b = 0; done < buffer.size(); ++b)
    {
        const int n = std::min (blocks[b % blocks.size()], (int) (buffer.size() - done));
        // Input and output are the same memory, so every use of this helper also tests processing
        // in place.
        processor.process (buffer.data() + done, buffer.data() + done, n);
        done += (size_t) n;
    }
    return buffer;
}

void expectDelayedCopy (const std::vector<double>& input, const std::vector<double>& output, int delay,
                        const char* what)
{
    double worst = 0.0;
    for (size_t t = 0; t < output.size(); ++t)
    {
        // The first delay samples must be silent; the start-up counts towards the worst error as
        // well.
        const double expected = t < (size_t) delay ? 0.0 : input[t - (size_t) delay];
        worst = std::max (worst, std::abs (output[t] - expected));
    }
    EXPECT_LT (worst, 1e-12) << what;
}
} // namespace

TEST (FrequencySpectrumProcessor, ReconstructsItsInputExactlyOneFrameLaterForEveryBlockSize)
{
    std::mt19937 random (3);
    std::vector<int> randomBlocks;
    for (int i = 0; i < 50; ++i)
        randomBlocks.push_back (1 + (int) (random() % 3000));

    // Chosen for their relation to hop and frame: single samples, sizes that do not divide the
    // hop, and 4096, which spans several frames of 1024 in one call. The random sizes run from 1
    // to 3000.
    const std::vector<std::vector<int>> blockPatterns = { { 64 },   { 100 },  { 441 }, { 480 },
                                                          { 1000 }, { 4096 }, { 1 },   randomBlocks };
    const auto input = noise (20000, 11);
    for (const auto& c : configurations)
        for (const auto& blocks : blockPatterns)
        {
            // A new processor for each pattern, so that no audio from the last one remains in its
            // buffers.
            IdentitySpectrum processor (c.frame, c.hop, c.padding);
            EXPECT_EQ (processor.getLatency(), c.frame);
            const auto output = run (processor, input, blocks);
            expectDelayedCopy (input, output, c.frame,
                               ("frame " + std::to_string (c.frame) + ", block " + std::to_string (blocks[0])).c_str());
        }
}

TEST (FrequencySpectrumProcessor, RateFactorScalesFrameHopAndPadding)
{
    IdentitySpectrum processor (1024, 128, 4);
    // Half the padded transform plus one: 1024 x 4 / 2 + 1.
    EXPECT_EQ (processor.getNumBins(), 2049);
    processor.setSampleRate (96000.0f);
    EXPECT_EQ (processor.getRateFactor(), 2);
    EXPECT_EQ (processor.getFrameSize(), 2048);
    EXPECT_EQ (processor.getHopSize(), 256);
    EXPECT_EQ (processor.getPaddingFactor(), 8);
    EXPECT_EQ (processor.getNumBins(), 4 * 4096 / 2 + 1); // four times the transform of 44.1 kHz
    // Frame and hop double together, 2048 / 256, so the overlap stays at 8.
    EXPECT_EQ (processor.getOverlap(), 8);
    processor.setSampleRate (192000.0f);
    EXPECT_EQ (processor.getRateFactor(), 4);
    processor.setSampleRate (48000.0f);
    // Coming down from 192 kHz brings the factor back to 1, so it follows from the rate alone and
    // does not build up.
    EXPECT_EQ (processor.getRateFactor(), 1);

    processor.setSampleRate (96000.0f);
    const auto input = noise (12000, 5);
    // The delay is now 2048 samples, the doubled frame, not the 1024 given to the constructor.
    expectDelayedCopy (input, run (processor, input, { 480 }), 2048, "96 kHz");
}

TEST (FrequencySpectrumProcessor, ResetClearsTheAudioAndProcessingAllocatesNothing)
{
    IdentitySpectrum processor (2048, 256, 4);
    const auto input = noise (8192, 9);
    // The output is dropped; this only fills the buffers with audio for reset to clear.
    run (processor, input, { 512 });
    processor.reset();
    std::vector<double> buffer = input;
    // Calls process directly because the run helper copies its input, and that copy would be
    // counted.
    const int allocations = corvane::test::AllocationCounter::countOnThisThread (
        [&] { processor.process (buffer.data(), buffer.data(), (int) buffer.size()); });
    EXPECT_EQ (allocations, 0);
    // Two runs of 8192 samples with 32 hops each, 64 in all: a hop is processed from the first 256
    // samples on, before a whole frame has arrived.
    EXPECT_EQ (processor.hops, 8192 / 256 * 2);
    // Leftover audio from the first run would show in the first 2048 samples, which have to be
    // zero.
    expectDelayedCopy (input, buffer, 2048, "after reset");
}
