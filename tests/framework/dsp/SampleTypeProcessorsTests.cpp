/*
 * Checks how SpecializedAudioProcessor serves callers of the other sample type, using one subclass
 * that computes in double and one that computes in float. The tests enter through the public
 * process calls, and the subclasses override the protected hooks those calls end in, so sample
 * conversion, work buffers, chunking and processing states are exercised in between. Most expected
 * values come from running the same recurrence next to the processor with a separate state
 * variable, which allows exact comparison instead of a tolerance. The work buffers exist only
 * after setBlockSize has been given a size of at least one, so nearly every test calls it first.
 */
#include "framework/dsp/SampleTypeProcessors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Norvex;

namespace
{
// A double processor: a leaky integrator per channel (s = 0.5 s + x) and a gain of 3 on the right
// channel in stereo, so both channels and the processor's state can be told apart.
class DoubleIntegrator : public SpecializedAudioProcessor<double>
{
public:
    explicit DoubleIntegrator (int inputs = 2, int outputs = 2) : SpecializedAudioProcessor<double> (inputs, outputs) {}

    // Carried from call to call and used by both the mono hook and the left channel, so a sample
    // skipped or processed twice changes the outputs after it.
    double state = 0.0;
    double rightState = 0.0;
    int blockSizeHooks = 0;

    // Gives the tests the protected buffer pointer. It is null while the channel has no buffer,
    // and a pointer kept from before a growth must not be read afterwards.
    double* inputWork (int channel) { return inputWorkBuffers[channel]; }
    double* outputWork (int channel) { return outputWorkBuffers[channel]; }

    // Updates the caller's state in place and returns the new value. It is static so that a test
    // can run the recurrence on its own variable: a constant input of 1 gives 1, 1.5, 1.75 and so
    // on towards 2.
    static double step (double& s, double x) { return s = 0.5 * s + x; }

protected:
    void processActiveDouble0 (const double* in, double* out, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = step (state, in[i]);
    }

    void processActiveDouble3 (const double* il, const double* ir, double* l, double* r, int n) override
    {
        for (int i = 0; i < n; ++i)
        {
            l[i] = step (state, il[i]);
            // The gain applies to the output only; rightState keeps the unscaled value, so the
            // factor 3 does not build up through the feedback.
            r[i] = 3.0 * step (rightState, ir[i]);
        }
    }

    void onBlockSizeChanged (int) override { ++blockSizeHooks; }
};

// A float processor (like the impulse-response cabinets): halves its input.
class FloatHalver : public SpecializedAudioProcessor<float>
{
public:
    FloatHalver() : SpecializedAudioProcessor<float> (2, 2) {}

protected:
    // The only hook overridden here, yet the call with one input and two outputs also delivers the
    // halved signal on both sides.
    void processActiveFloat0 (const float* in, float* out, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * 0.5f;
    }
};

// A fixed seed repeats the same samples on each run, so a failure can be reproduced.
std::vector<float> noise (int n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = distribution (generator);
    return v;
}

// Comparing bytes tells -0.0 from 0.0, which == would accept as equal. The sizes are compared
// first so that memcmp cannot read past the shorter vector.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
}

TEST (SampleTypeProcessors, BlockSizeBelowOneIsIgnored)
{
    DoubleIntegrator p;
    // One processor takes all three sizes in turn, so a refused size must leave no trace: no
    // capacity, no buffer and no call of the hook.
    for (int size : { 0, -1, -512 })
    {
        p.setBlockSize (size);
        EXPECT_EQ (p.getBlockSize(), 0);
        EXPECT_EQ (p.getWorkBufferCapacity(), 0);
        EXPECT_EQ (p.inputWork (0), nullptr);
    }
    EXPECT_EQ (p.blockSizeHooks, 0);
}

TEST (SampleTypeProcessors, CapacityIsTheNextPowerOfTwoAndNeverShrinks)
{
    struct Step
    {
        int blockSize;
        int capacity;
    };
    // The order matters because all steps run on one processor: 300 comes after 600 and so keeps
    // 1024, where a new processor would need only 512. The pair 512 and 513 checks both sides of a
    // power of two.
    const Step steps[] = { { 1, 1 },      { 480, 512 },  { 512, 512 },  { 513, 1024 },
                           { 600, 1024 }, { 300, 1024 }, { 1025, 2048 } };

    DoubleIntegrator p;
    for (const auto& s : steps)
    {
        p.setBlockSize (s.blockSize);
        EXPECT_EQ (p.getBlockSize(), s.blockSize);
        EXPECT_EQ (p.getWorkBufferCapacity(), s.capacity) << s.blockSize;
    }
}

TEST (SampleTypeProcessors, GrowingReplacesBuffersWithZeroedOnes)
{
    DoubleIntegrator p;
    p.setBlockSize (600);
    double* before = p.outputWork (0);
    std::vector<float> in (600, 1.0f), out (600);
    // Leaves non-zero results in the work buffer; without them the zero checks after the growth
    // could pass on memory that was never used.
    p.processFloatLayout0 (in.data(), out.data(), 600);
    EXPECT_NE (p.outputWork (0)[10], 0.0);

    p.setBlockSize (300);
    EXPECT_EQ (p.outputWork (0), before); // nothing reallocated

    // One sample more than the capacity of 1024 forces new buffers. The loop below reads all 2048
    // entries, including those past the block size of 1025.
    p.setBlockSize (1025);
    EXPECT_EQ (p.getWorkBufferCapacity(), 2048);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 2048; ++i)
        {
            ASSERT_EQ (p.inputWork (channel)[i], 0.0);
            ASSERT_EQ (p.outputWork (channel)[i], 0.0);
        }
    EXPECT_EQ (reinterpret_cast<uintptr_t> (p.inputWork (0)) % 16, 0u);
}

TEST (SampleTypeProcessors, SameBlockSizeTwiceReallocatesNothing)
{
    DoubleIntegrator p;
    p.setBlockSize (256);
    double* buffer = p.inputWork (1);
    p.setBlockSize (256);
    EXPECT_EQ (p.inputWork (1), buffer);
    EXPECT_EQ (p.blockSizeHooks, 1);
}

TEST (SampleTypeProcessors, BypassedDoubleProcessorReturnsFloatInputBitForBit)
{
    DoubleIntegrator p;
    p.setBlockSize (512);
    p.setProcessingState (AudioProcessor::Bypassed, true);

    auto input = noise (512, 1);
    // Values that a trip through arithmetic could alter: denorm_min and 1.0e-38f are subnormal and
    // turn to zero where the processor flushes them, and -0.0f loses its sign when +0.0 is added.
    input[0] = std::numeric_limits<float>::denorm_min();
    input[1] = -0.0f;
    input[2] = std::numeric_limits<float>::max();
    input[3] = -std::numeric_limits<float>::infinity();
    input[4] = 1.0e-38f;

    std::vector<float> out (512, 7.0f);
    p.processFloatLayout0 (input.data(), out.data(), 512);
    EXPECT_TRUE (sameBits (out, input));

    std::vector<float> left (512), right (512);
    p.processFloatLayout1 (input.data(), left.data(), right.data(), 512);
    EXPECT_TRUE (sameBits (left, input));
    EXPECT_TRUE (sameBits (right, input));

    // A right input different from the left one makes swapped or duplicated channels visible.
    const auto inputRight = noise (512, 2);
    p.processFloatLayout3 (input.data(), inputRight.data(), left.data(), right.data(), 512);
    EXPECT_TRUE (sameBits (left, input));
    EXPECT_TRUE (sameBits (right, inputRight));

    const float* ins[] = { input.data(), inputRight.data() };
    float* outs[] = { left.data(), right.data() };
    // The left output still holds the expected samples from the call before, so it is cleared to
    // show that process writes it again.
    std::fill (left.begin(), left.end(), 0.0f);
    p.process (ins, outs, 2, 2, 512);
    EXPECT_TRUE (sameBits (left, input));
    EXPECT_TRUE (sameBits (right, inputRight));
}

TEST (SampleTypeProcessors, SilentDoubleProcessorWritesFloatZeros)
{
    DoubleIntegrator p;
    p.setBlockSize (64);
    p.setProcessingState (AudioProcessor::Silent, true);
    auto input = noise (64, 3);
    std::vector<float> left (64, 1.0f), right (64, 1.0f);
    p.processFloatLayout0 (input.data(), left.data(), 64);
    EXPECT_EQ (left, std::vector<float> (64, 0.0f));
    // Back to ones, because the zeros from the mono call would otherwise satisfy the next check.
    left.assign (64, 1.0f);
    p.processFloatLayout3 (input.data(), input.data(), left.data(), right.data(), 64);
    EXPECT_EQ (left, std::vector<float> (64, 0.0f));
    EXPECT_EQ (right, std::vector<float> (64, 0.0f));
}

TEST (SampleTypeProcessors, ActiveFloatCallsRunTheDoubleProcessor)
{
    DoubleIntegrator p;
    p.setBlockSize (128);
    const auto input = noise (128, 4);
    std::vector<float> out (128);
    p.processFloatLayout0 (input.data(), out.data(), 128);

    // The reference stays in double and is rounded to float once per output. A recurrence kept in
    // float would round its state at every step and could miss these values.
    double s = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
        EXPECT_EQ (out[i], (float) DoubleIntegrator::step (s, (double) input[i])) << i;
}

TEST (SampleTypeProcessors, StereoConvertsEachChannelOnItsOwn)
{
    DoubleIntegrator p;
    p.setBlockSize (32);
    p.setChannelLayout (AudioProcessor::Stereo);
    // The right input is silent and its output starts at 5, so exact zeros show both that the
    // channel was written and that nothing leaked in from the left.
    std::vector<float> inLeft (32, 1.0f), inRight (32, 0.0f), left (32), right (32, 5.0f);
    const float* ins[] = { inLeft.data(), inRight.data() };
    float* outs[] = { left.data(), right.data() };
    p.process (ins, outs, 2, 2, 32);
    EXPECT_EQ (right, std::vector<float> (32, 0.0f));
    double s = 0.0;
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (left[(size_t) i], (float) DoubleIntegrator::step (s, 1.0));

    inRight.assign (32, 2.0f);
    p.processFloatLayout3 (inLeft.data(), inRight.data(), left.data(), right.data(), 32);
    // The reference can start at zero although the processor has already run a block, because that
    // block fed the right channel only zeros. The outputs begin 3 * 2 = 6, 3 * 3 = 9 and 3 * 3.5 =
    // 10.5.
    double r = 0.0;
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (right[(size_t) i], (float) (3.0 * DoubleIntegrator::step (r, 2.0)));
}

TEST (SampleTypeProcessors, OversizedBlocksAreProcessedInChunks)
{
    // Against a capacity of 512, these sizes are one sample over, a length that is no multiple of
    // it (2 * 512 + 476), and exactly eight times it.
    for (int hostBlock : { 513, 1500, 4096 })
    {
        DoubleIntegrator p;
        p.setBlockSize (512);
        const auto input = noise (hostBlock, 5);
        std::vector<float> out ((size_t) hostBlock);
        p.processFloatLayout0 (input.data(), out.data(), hostBlock);

        // This state runs through the whole host block without a break, so a reset, gap or repeat
        // at a chunk boundary shows at the first wrong sample.
        double s = 0.0;
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_EQ (out[i], (float) DoubleIntegrator::step (s, (double) input[i])) << hostBlock << " at " << i;
        EXPECT_EQ (p.getWorkBufferCapacity(), 512);
    }
}

TEST (SampleTypeProcessors, UnpreparedProcessorAnswersWithSilence)
{
    DoubleIntegrator p;
    auto input = noise (64, 6);
    std::vector<float> left (64, 1.0f), right (64, 1.0f);
    p.processFloatLayout0 (input.data(), left.data(), 64);
    p.processFloatLayout2 (input.data(), left.data(), right.data(), 64);
    p.processFloatLayout4 (input.data(), input.data(), left.data(), right.data(), 64);
    EXPECT_EQ (left, std::vector<float> (64, 0.0f));
    EXPECT_EQ (right, std::vector<float> (64, 0.0f));
    // The input is noise, so a state still at zero means the active hook was never reached.
    EXPECT_EQ (p.state, 0.0);
}

TEST (SampleTypeProcessors, MutedStartWorksThroughFloatCalls)
{
    for (float rate : { 44100.0f, 48000.0f })
        for (int blockSize : { 256, 480, 512 })
        {
            DoubleIntegrator p;
            p.setSampleRate (rate);
            p.setBlockSize (blockSize);
            p.setActiveProcessingState (AudioProcessor::MutedStart);
            const int length = (int) std::ceil (rate * 0.25);
            // Muting lasts whole blocks, rounded up: at 44100 the length is 11025 samples, which
            // takes 44 blocks of 256, while 12000 samples at 48000 fill exactly 25 blocks of 480.
            const int mutedBlocks = (length + blockSize - 1) / blockSize;

            double s = 0.0;
            // The bound is inclusive to add one block after the muted ones, the first that must be
            // audible.
            for (int block = 0; block <= mutedBlocks; ++block)
            {
                std::vector<float> input ((size_t) blockSize, 1.0f), out ((size_t) blockSize);
                p.processFloatLayout0 (input.data(), out.data(), blockSize);
                for (int i = 0; i < blockSize; ++i)
                {
                    const float expected = block < mutedBlocks ? 0.0f : (float) DoubleIntegrator::step (s, 1.0);
                    // The processor keeps running while its output is muted, so the reference
                    // advances too. By the first audible sample the state has settled at 2; a
                    // processor that had been paused would start at 1.
                    if (block < mutedBlocks)
                        DoubleIntegrator::step (s, 1.0);
                    ASSERT_EQ (out[(size_t) i], expected)
                        << rate << "/" << blockSize << " block " << block << " at " << i;
                }
            }
        }
}

TEST (SampleTypeProcessors, FloatProcessorAnswersDoubleCalls)
{
    FloatHalver p;
    p.setBlockSize (16);
    // 0.1 is rounded to float before it is halved, hence the float product expected below, and
    // 1.0e300 exceeds the float range and arrives as infinity.
    std::vector<double> input = { 1.0, -3.0, 0.1, 1.0e300 }, out (4);
    p.processDoubleLayout0 (input.data(), out.data(), 4);
    EXPECT_EQ (out[0], 0.5);
    EXPECT_EQ (out[1], -1.5);
    EXPECT_EQ (out[2], (double) (0.1f * 0.5f));
    EXPECT_TRUE (std::isinf (out[3]));

    std::vector<double> left (4), right (4);
    p.processDoubleLayout1 (input.data(), left.data(), right.data(), 4);
    EXPECT_EQ (left[1], -1.5);
    EXPECT_EQ (right[1], -1.5);

    // Native float calls keep the base behaviour.
    std::vector<float> floatIn = { 2.0f, 4.0f }, floatOut (2);
    p.processFloatLayout0 (floatIn.data(), floatOut.data(), 2);
    EXPECT_EQ (floatOut, (std::vector<float> { 1.0f, 2.0f }));
}

TEST (SampleTypeProcessors, AddedChannelsGetWorkBuffers)
{
    DoubleIntegrator p (1, 1);
    p.setBlockSize (64);
    EXPECT_NE (p.inputWork (0), nullptr);
    EXPECT_EQ (p.inputWork (1), nullptr);

    // Channels are added after the block size was set, and their buffers must be there without
    // another setBlockSize call.
    p.setNumInputChannels (2);
    p.setNumOutputChannels (4);
    EXPECT_NE (p.inputWork (1), nullptr);
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_NE (p.outputWork (channel), nullptr) << channel;

    p.setChannelLayout (AudioProcessor::Stereo);
    std::vector<float> in (64, 1.0f), left (64), right (64);
    p.processFloatLayout3 (in.data(), in.data(), left.data(), right.data(), 64);
    EXPECT_EQ (left[0], 1.0f);
    EXPECT_EQ (right[0], 3.0f);
}

TEST (SampleTypeProcessors, ManyChannelsAtConstruction)
{
    DoubleIntegrator p (6, 6);
    p.setBlockSize (32);
    for (int channel = 0; channel < 6; ++channel)
    {
        EXPECT_NE (p.inputWork (channel), nullptr);
        EXPECT_NE (p.outputWork (channel), nullptr);
    }
}

// A channel dropped while the buffers grew and then added again must get a buffer of the whole
// capacity: a block of that capacity is converted through it.
TEST (SampleTypeProcessors, ChannelRestoredAfterGrowthHoldsTheWholeCapacity)
{
    DoubleIntegrator p (2, 2);
    p.setBlockSize (64);
    // The second input is absent while the capacity grows from 64 to 1024. If it came back with
    // its old buffer of 64, converting a full block would write past the end.
    p.setNumInputChannels (1);
    p.setBlockSize (1024);
    p.setNumInputChannels (2);
    p.setChannelLayout (AudioProcessor::Stereo);

    std::vector<float> inLeft (1024, 0.0f), inRight (1024, 0.0f), left (1024), right (1024);
    // The impulse lies far beyond the first 64 samples. Through the right channel it gives 3 * 1 =
    // 3 at index 1000 and 3 * 0.5 = 1.5 one sample later.
    inRight[1000] = 1.0f;
    p.processFloatLayout3 (inLeft.data(), inRight.data(), left.data(), right.data(), 1024);
    EXPECT_EQ (right[999], 0.0f);
    EXPECT_EQ (right[1000], 3.0f);
    EXPECT_EQ (right[1001], 1.5f);
    EXPECT_EQ (left[1000], 0.0f);
}
