/*
 * Drives the two processor base classes through small probe subclasses that record the calls they
 * receive and write a constant, so processed, copied and silenced samples can be told apart. The
 * first group covers sample rate, work buffers, layouts and the processing states, where the state
 * decides what an entry does with the active processing. The second group covers the lite variant,
 * whose apply functions store a value before calling the virtual setter. Output buffers mostly
 * start at -1, which makes samples that were never written visible.
 */
#include "dsp/pedals/lib/AudioProcessor.h"
#include "dsp/pedals/lib/AudioProcessorLite.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Norvex::AudioProcessor;

// Records the hooks and answers silence with a constant 1, so its ringing-out is visible.
class ProbeProcessor : public NorvexLib::BaseSpecializedAudioProcessor<double>
{
public:
    using Base = NorvexLib::BaseSpecializedAudioProcessor<double>;
    using Base::inputWorkBuffers;
    using Base::outputWorkBuffers;
    using Base::transitionLength;
    using Base::transitionSampleRate;

    // Lets a test refuse any rate on demand; otherwise the decision stays with the base class.
    NorvexLib::Result validateSampleRate (float rate) override
    {
        if (rejectRates)
            return NorvexLib::Result::fail ("refused");
        return Base::validateSampleRate (rate);
    }

    bool rejectRates = false;
    // Shared by both rate hooks, so one accepted change adds 2.
    int rateHooks = 0;
    int dispatchHooks = 0;
    // Length of each call to the active processing, in order, which shows how a block was split.
    std::vector<int> activeLengths;

protected:
    void onSampleRateChanged (float) override { ++rateHooks; }
    void onSampleRateChangedFrom (float, float) override { ++rateHooks; }
    void onProcessingDispatchUpdated (int) override { ++dispatchHooks; }
    void processActiveDouble0 (const double*, double* output, int n) override
    {
        activeLengths.push_back (n);
        for (int i = 0; i < n; ++i)
            output[i] = 1.0;
    }
};

// Starts at 0 and rises by 0.01, so samples differ from each other and a shifted copy would be
// noticed.
std::vector<double> ramp (int n)
{
    std::vector<double> values (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        values[static_cast<size_t> (i)] = 0.01 * i;
    return values;
}

TEST (PedalLibProcessor, ConstructionValues)
{
    ProbeProcessor p;
    EXPECT_EQ (p.getSampleRate(), 44100.0f);
    EXPECT_EQ (p.getBlockSize(), 0);
    EXPECT_EQ (p.getProcessingState(), AudioProcessor::Active);
    EXPECT_EQ (p.getChannelLayout(), AudioProcessor::Mono);
    EXPECT_EQ (p.getNumInputChannels(), 1);
    EXPECT_EQ (p.getNumOutputChannels(), 1);
    // A quarter of a second at the initial rate: 44100 / 4 = 11025.
    EXPECT_EQ (p.transitionLength, 11025);
    EXPECT_EQ (p.getWorkBufferCapacity(), 0);

    NorvexLib::AudioProcessor plain;
    EXPECT_EQ (plain.getNumInputChannels(), 1);
    EXPECT_EQ (plain.getNumOutputChannels(), 1);
    for (auto* descriptor : { &p.getDescriptor (0), &plain.getDescriptor (0) })
    {
        EXPECT_EQ (descriptor->reference, 0);
        EXPECT_EQ (descriptor->id, -1);
        EXPECT_EQ (descriptor->value, -1.0f);
        EXPECT_FALSE (descriptor->flag);
    }
}

TEST (PedalLibProcessor, TransitionFollowsEveryRateChange)
{
    ProbeProcessor p;
    p.setSampleRate (48000.0f);
    EXPECT_EQ (p.transitionLength, 12000);
    EXPECT_EQ (p.transitionSampleRate, 48000.0f);
    EXPECT_EQ (p.rateHooks, 2);

    // Setting the current rate again must not call the hooks, hence still 2 and not 4.
    p.setSampleRate (48000.0f);
    EXPECT_EQ (p.transitionLength, 12000);
    EXPECT_EQ (p.rateHooks, 2);

    // A refused rate still rescales the transition, but keeps the rate and calls no hook.
    p.rejectRates = true;
    p.setSampleRate (96000.0f);
    // 96000 / 4 = 24000. From here on the transition's rate and the processor's rate differ, so
    // neither can stand in for the other.
    EXPECT_EQ (p.transitionLength, 24000);
    EXPECT_EQ (p.transitionSampleRate, 96000.0f);
    EXPECT_EQ (p.getSampleRate(), 48000.0f);
    EXPECT_EQ (p.rateHooks, 2);
}

TEST (PedalLibProcessor, BlockSizeSizesZeroedPowerOfTwoBuffers)
{
    ProbeProcessor p;
    p.setBlockSize (0);
    EXPECT_EQ (p.getBlockSize(), 0);
    EXPECT_EQ (p.getWorkBufferCapacity(), 0);

    p.setBlockSize (100);
    EXPECT_EQ (p.getBlockSize(), 100);
    // Capacity is the block size rounded up to a power of two, 100 to 128, while the block size
    // itself stays as given.
    EXPECT_EQ (p.getWorkBufferCapacity(), 128);
    double* first = p.inputWorkBuffers[0];
    first[5] = 3.0;
    p.outputWorkBuffers[0][7] = 4.0;

    // 128 still fits the capacity, so the buffer stays where it is and pointers to it remain
    // valid.
    p.setBlockSize (128);
    EXPECT_EQ (p.inputWorkBuffers[0], first);

    // One sample past the capacity doubles it to 256. The values written above, 3.0 at index 5 and
    // 4.0 at index 7, must not survive the growth.
    p.setBlockSize (129);
    EXPECT_EQ (p.getWorkBufferCapacity(), 256);
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (p.inputWorkBuffers[0][i], 0.0) << i;
        ASSERT_EQ (p.outputWorkBuffers[0][i], 0.0) << i;
    }
}

// The same processor answers differently once its output count changes: layout 1 is refused with
// one output and accepted with two. Layouts 3 and 5 stay refused with one input and two outputs.
TEST (PedalLibProcessor, SupportedLayoutsFollowTheChannelCounts)
{
    ProbeProcessor p;
    EXPECT_TRUE (p.supportsChannelLayout (0));
    EXPECT_FALSE (p.supportsChannelLayout (1));
    p.setNumOutputChannels (2);
    EXPECT_TRUE (p.supportsChannelLayout (1));
    EXPECT_TRUE (p.supportsChannelLayout (2));
    EXPECT_FALSE (p.supportsChannelLayout (3));
    EXPECT_FALSE (p.supportsChannelLayout (5));
}

// In the tail state the active processing is fed silence and its output is added to the dry input.
// The probe answers 1 to anything, so an input of 0.05 must come out as 1.05.
TEST (PedalLibProcessor, TailFeedsSilenceInChunksOf32)
{
    struct Case
    {
        int n;
        std::vector<int> chunks;
    };
    // 33 samples cover a full chunk with a remainder of 1, 20 a block shorter than a chunk, and 64
    // an exact multiple that must not end in an empty call.
    for (const auto& c : { Case { 33, { 32, 1 } }, Case { 20, { 20 } }, Case { 64, { 32, 32 } } })
    {
        ProbeProcessor p;
        p.setProcessingState (AudioProcessor::Tail, true);
        const auto input = ramp (c.n);
        std::vector<double> output (static_cast<size_t> (c.n), -1.0);
        p.processDoubleLayout0 (input.data(), output.data(), c.n);
        EXPECT_EQ (p.activeLengths, c.chunks) << c.n;
        for (int i = 0; i < c.n; ++i)
            ASSERT_DOUBLE_EQ (output[static_cast<size_t> (i)], input[static_cast<size_t> (i)] + 1.0) << i;
        // The position counts samples across the chunks. None of the lengths comes near the 11025
        // of the transition, so it does not end within the block.
        EXPECT_EQ (p.getTransitionPosition(), c.n);
    }
}

TEST (PedalLibProcessor, MutedStartSilencesUntilTheBlockThatReachesTheLength)
{
    ProbeProcessor p;
    // Two blocks of 64 pass the length in the middle of the second: 64 is below 100, 128 is above.
    // The second block is still silent to its end, and sound starts with the third.
    p.transitionLength = 100;
    p.setActiveProcessingState (AudioProcessor::MutedStart);
    const auto input = ramp (64);
    std::vector<double> output (64, -1.0);
    for (int block = 0; block < 2; ++block)
    {
        p.processDoubleLayout0 (input.data(), output.data(), 64);
        for (double v : output)
            ASSERT_EQ (v, 0.0) << "block " << block;
    }
    EXPECT_EQ (p.getActiveProcessingState(), AudioProcessor::Active);
    p.processDoubleLayout0 (input.data(), output.data(), 64);
    EXPECT_EQ (output[10], 1.0);
    // The active processing also ran in the two silent blocks; only its output was muted.
    EXPECT_EQ (p.activeLengths, (std::vector<int> { 64, 64, 64 }));
}

TEST (PedalLibProcessor, MutedStartOverBypassKeepsTheChannelCopy)
{
    ProbeProcessor p;
    p.setActiveProcessingState (AudioProcessor::Bypassed);
    // Cleared because switching to bypass may have counted already, and only the next call is of
    // interest.
    p.dispatchHooks = 0;
    p.setProcessingState (AudioProcessor::MutedStart, true);
    EXPECT_EQ (p.dispatchHooks, 0);

    const auto input = ramp (8);
    std::vector<double> output (8, -1.0);
    p.processDoubleLayout0 (input.data(), output.data(), 8); // the muted-start entry
    for (double v : output)
        EXPECT_EQ (v, 0.0);

    const double* inputs[] = { input.data() };
    double* outputs[] = { output.data() };
    p.process (inputs, outputs, 1, 1, 8); // the generic entry is still the channel copy
    EXPECT_EQ (output, input);
}

// With two inputs and one output, only the first channel has a partner on both sides. The nines of
// the second must appear nowhere.
TEST (PedalLibProcessor, BypassCopiesOnlyChannelsPresentOnBothSides)
{
    ProbeProcessor p;
    p.setActiveProcessingState (AudioProcessor::Bypassed);
    const auto left = ramp (4);
    const std::vector<double> right { 9, 9, 9, 9 };
    std::vector<double> output (4, -1.0);
    const double* inputs[] = { left.data(), right.data() };
    double* outputs[] = { output.data() };
    p.process (inputs, outputs, 2, 1, 4);
    EXPECT_EQ (output, left);
}

//==============================================================================
class LiteProbe : public NorvexLib::AudioProcessorLite<double>
{
public:
    LiteProbe() : AudioProcessorLite (3) {}

    // Stores the argument next to the sampleRate field as it is during the call, which reveals
    // whether the field was set beforehand.
    void setSampleRate (float rate) override { seenRates.push_back ({ rate, sampleRate }); }
    void setParameter (int index, float value) override { seenParameters.push_back ({ index, value }); }
    void setBypassed (bool bypassed)
    {
        // The state is set before updateEntries runs, and the tests then expect the process
        // functions to follow it.
        activeProcessingState = bypassed ? Bypassed : Active;
        updateEntries();
    }

    std::vector<std::pair<float, float>> seenRates;
    std::vector<std::pair<int, float>> seenParameters;

protected:
    void processActiveMono (const double*, double* out, int n) override
    {
        // A negative constant cannot be confused with a bypass copy, since the inputs used here
        // are positive.
        for (int i = 0; i < n; ++i)
            out[i] = -1.0;
    }
};

TEST (PedalLibLite, OwnerStoresThenCalls)
{
    LiteProbe lite;
    ASSERT_EQ (lite.getParameterCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        const auto& entry = lite.getParameterEntry (i);
        EXPECT_EQ (entry.index, -1);
        EXPECT_EQ (entry.name, nullptr);
        EXPECT_EQ (entry.value, 0.5f);
        EXPECT_EQ (entry.defaultValue, 0.5f);
    }

    // With three parameters, -1 and 3 lie just outside the range on either side. Both must be
    // ignored without a call, which leaves index 1 as the only one recorded.
    for (int index : { -1, 3, 1 })
        lite.applyParameter (index, 0.25f);
    EXPECT_EQ (lite.seenParameters, (std::vector<std::pair<int, float>> { { 1, 0.25f } }));
    EXPECT_EQ (lite.getParameterEntry (1).value, 0.25f);
    EXPECT_EQ (lite.getParameterEntry (0).value, 0.5f);

    lite.applySampleRate (48000.0f);
    // The second number is the field seen inside setSampleRate. It equals the new rate only
    // because the owner stores first and calls afterwards.
    EXPECT_EQ (lite.seenRates, (std::vector<std::pair<float, float>> { { 48000.0f, 48000.0f } }));
    lite.applyBlockSize (256);
    EXPECT_EQ (lite.getBlockSize(), 256);
}

TEST (PedalLibLite, StatusSwitchesTheEntries)
{
    LiteProbe lite;
    const double in[3] = { 1, 2, 3 };
    const double in1[3] = { 4, 5, 6 };
    double out0[3] = {};
    double out1[3] = {};
    lite.processMono (in, out0, 3);
    EXPECT_EQ (out0[2], -1.0);

    lite.setBypassed (true);
    lite.processMono (in, out0, 3);
    EXPECT_EQ (out0[2], 3.0);
    // In bypass the single input goes to both outputs, while the stereo call below keeps each
    // channel on its own side.
    lite.processMonoToStereo (in1, out0, out1, 3);
    EXPECT_EQ (out0[0], 4.0);
    EXPECT_EQ (out1[2], 6.0);
    lite.processStereo (in, in1, out0, out1, 3);
    EXPECT_EQ (out0[1], 2.0);
    EXPECT_EQ (out1[1], 5.0);
    // out0[0] still holds the 1 from the stereo call; copying even one sample of in1 would turn it
    // into 4.
    lite.processMono (in1, out0, 0); // nothing for an empty block
    EXPECT_EQ (out0[0], 1.0);

    lite.setBypassed (false);
    lite.processMono (in, out0, 3);
    EXPECT_EQ (out0[0], -1.0);
}
} // namespace
