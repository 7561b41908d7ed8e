/*
 * Drives AudioProcessor through a subclass that leaves evidence: its integrator state moves with
 * each sample it runs on, its active calls log their lengths, and its hooks log strings in call
 * order. A typical test picks a state or channel layout, sends a buffer through process() and
 * compares the result exactly with a reference from the same step function. Silence, bypass, muted
 * starts and tails are told apart by what reaches the output and by whether the integrator moved.
 * Event logs accumulate, so tests clear them between stages.
 */
#include "framework/dsp/AudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Norvex;

namespace
{
// A leaky integrator, s = 0.5 s + x, y = s: its state advances with every sample and it rings out
// (halving each sample) when fed silence, which makes muted starts and tails visible.
class RingingProcessor : public AudioProcessor
{
public:
    explicit RingingProcessor (int inputs = 2, int outputs = 2) : AudioProcessor (inputs, outputs) {}

    // Shared by the mono double, mono float and left stereo paths. Tests preload it so that a tail
    // has something to ring out: 8 fed with silence gives 4, 2, 1.
    double state = 0.0;
    double rightState = 0.0;
    // One entry per active call, so an empty list proves that no active path ran and the entries
    // show how a block was cut up.
    std::vector<int> activeCallLengths;
    std::vector<std::string> events;
    float activeLatency = 0.0f;
    float bypassLatency = 0.0f;
    bool refuseRates = false;
    bool refuseSizes = false;

    // Static and public so that integrate() computes expected values with the very same
    // arithmetic, which lets the tests compare doubles for exact equality. From 0, the inputs 1,
    // 1, 1 give 1, 1.5, 1.75.
    static double step (double& s, double x)
    {
        s = 0.5 * s + x;
        return s;
    }

protected:
    // Each input sample is read before its output is written, so in and out may be the same
    // buffer, as they are in processMono().
    void processActiveDouble0 (const double* in, double* out, int n) override
    {
        activeCallLengths.push_back (n);
        for (int i = 0; i < n; ++i)
            out[i] = step (state, in[i]);
    }

    // The state stays in double and only the output is narrowed, so rounding to float never feeds
    // back into later samples.
    void processActiveFloat0 (const float* in, float* out, int n) override
    {
        activeCallLengths.push_back (n);
        for (int i = 0; i < n; ++i)
            out[i] = (float) step (state, in[i]);
    }

    void processActiveDouble3 (const double* il, const double* ir, double* l, double* r, int n) override
    {
        activeCallLengths.push_back (n);
        for (int i = 0; i < n; ++i)
        {
            l[i] = step (state, il[i]);
            r[i] = step (rightState, ir[i]);
        }
    }

    float getActiveLatency() const override { return activeLatency; }
    float getBypassLatency() const override { return bypassLatency; }

    // The flag refuses any rate; with it off the base class decides, so the tests of zero,
    // negative and non-finite rates still exercise the base rule.
    Result validateSampleRate (float rate) override
    {
        return refuseRates ? Result::fail ("refused") : AudioProcessor::validateSampleRate (rate);
    }

    Result validateBlockSize (int size) override
    {
        return refuseSizes ? Result::fail ("refused") : AudioProcessor::validateBlockSize (size);
    }

    // The rate is cut to an integer to keep the expected strings short; a fractional rate would
    // lose its fraction here.
    void onSampleRateChanged (float rate) override { events.push_back ("rate " + std::to_string ((int) rate)); }
    void onSampleRateChangedFrom (float from, float to) override
    {
        events.push_back ("rate from " + std::to_string ((int) from) + " to " + std::to_string ((int) to));
    }
    void onBlockSizeChanged (int size) override { events.push_back ("size " + std::to_string (size)); }
    void onBlockSizeChangedFrom (int from, int to) override
    {
        events.push_back ("size from " + std::to_string (from) + " to " + std::to_string (to));
    }
    // Clears both channels, so a reset can be seen in the state as well as in the log.
    void onReset() override
    {
        state = rightState = 0.0;
        events.push_back ("reset");
    }
    void onTempoChanged (float bpm) override { events.push_back ("tempo " + std::to_string ((int) bpm)); }
    void onContextChanged (uint64_t c) override { events.push_back ("context " + std::to_string (c)); }
    // States are logged by their enum number, so expected strings read 10 for Active, 11 for
    // Bypassed and 13 for MutedStart. The suffix records the force flag handed to the hook.
    void onProcessingStateChanging (ProcessingState s, bool force) override
    {
        events.push_back ("changing " + std::to_string (s) + (force ? " forced" : ""));
    }
    void onProcessingStateChanged (ProcessingState s) override { events.push_back ("changed " + std::to_string (s)); }
    void onActiveProcessingStateChanging (ProcessingState s) override
    {
        events.push_back ("active changing " + std::to_string (s));
    }
    void onActiveProcessingStateChanged (ProcessingState s) override
    {
        events.push_back ("active changed " + std::to_string (s));
    }
    void onProcessingDispatchUpdated (int layout) override { events.push_back ("dispatch " + std::to_string (layout)); }
};

// Counts up by one from start, so ramp (4) is 1, 2, 3, 4. With a positive start no sample is zero,
// and a copied block can't be mistaken for a silenced one.
std::vector<double> ramp (int n, double start = 1.0)
{
    std::vector<double> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = start + i;
    return v;
}

// What the integrator gives for a signal, starting from a state.
std::vector<double> integrate (const std::vector<double>& x, double& s)
{
    // The state comes in by reference and is left at its final value, so calling this block after
    // block gives one unbroken reference signal.
    std::vector<double> y (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = RingingProcessor::step (s, x[i]);
    return y;
}

void processMono (AudioProcessor& p, std::vector<double>& buffer)
{
    // Input and output are the same memory, so the buffer is overwritten; a caller that needs the
    // input afterwards must copy it first.
    const double* in[] = { buffer.data() };
    double* out[] = { buffer.data() };
    p.process (in, out, 1, 1, (int) buffer.size());
}
}

TEST (AudioProcessor, StartsActiveMonoAt44100WithQuarterSecondTransition)
{
    RingingProcessor p;
    EXPECT_EQ (p.getSampleRate(), 44100.0f);
    EXPECT_EQ (p.getBlockSize(), 0);
    EXPECT_EQ (p.getProcessingState(), AudioProcessor::Active);
    EXPECT_EQ (p.getActiveProcessingState(), AudioProcessor::Active);
    EXPECT_EQ (p.getChannelLayout(), AudioProcessor::Mono);
    // A quarter of a second at 44100 Hz is 11025 samples.
    EXPECT_EQ (p.getTransitionLength(), 11025);
    EXPECT_EQ (p.getTransitionTargetState(), AudioProcessor::Active);
    EXPECT_EQ (p.getTempo(), 120.0f);

    std::vector<double> buffer = ramp (8);
    // Copied before the in-place call, because the reference has to be computed from the
    // unprocessed signal.
    auto input = buffer;
    processMono (p, buffer);
    double s = 0.0;
    EXPECT_EQ (buffer, integrate (input, s));
}

TEST (AudioProcessor, SampleRateRescalesTransitionAndCallsHooksOnChange)
{
    RingingProcessor p;
    p.setSampleRate (48000.0f);
    EXPECT_EQ (p.getTransitionLength(), 12000);
    // Both hooks run for one change, the one taking only the new rate first.
    EXPECT_EQ (p.events, (std::vector<std::string> { "rate 48000", "rate from 44100 to 48000" }));

    p.events.clear();
    // Setting the current rate again must neither rescale the length nor call a hook.
    p.setSampleRate (48000.0f);
    EXPECT_EQ (p.getTransitionLength(), 12000);
    EXPECT_TRUE (p.events.empty());

    p.setSampleRate (96000.0f);
    EXPECT_EQ (p.getTransitionLength(), 24000);
    // Coming back from 96000 Hz must give exactly 11025 again, so repeated rate changes may not
    // pile up rounding in the length.
    p.setSampleRate (44100.0f);
    EXPECT_EQ (p.getTransitionLength(), 11025);
}

TEST (AudioProcessor, RefusedOrInvalidRatesChangeNothing)
{
    RingingProcessor p;
    // NAN compares false with everything and INFINITY is greater than zero, so a plain sign test
    // would not turn both away.
    for (float rate : { 0.0f, -44100.0f, NAN, INFINITY })
    {
        p.setSampleRate (rate);
        EXPECT_EQ (p.getSampleRate(), 44100.0f);
        EXPECT_EQ (p.getTransitionLength(), 11025);
    }
    EXPECT_TRUE (p.events.empty());

    p.refuseRates = true;
    p.setSampleRate (48000.0f);
    EXPECT_EQ (p.getSampleRate(), 44100.0f);
    EXPECT_TRUE (p.events.empty());
}

TEST (AudioProcessor, BlockSizeHooksAndValidation)
{
    RingingProcessor p;
    p.setBlockSize (512);
    // The size is 0 until it is first set, hence "from 0".
    EXPECT_EQ (p.events, (std::vector<std::string> { "size 512", "size from 0 to 512" }));
    p.events.clear();
    p.setBlockSize (512);
    EXPECT_TRUE (p.events.empty());
    p.refuseSizes = true;
    p.setBlockSize (256);
    EXPECT_EQ (p.getBlockSize(), 512);
    EXPECT_TRUE (p.events.empty());
}

TEST (AudioProcessor, SilentWritesZerosAndDoesNotAdvanceTheProcessor)
{
    RingingProcessor p;
    // Forced, so that Silent governs the very next block.
    p.setProcessingState (AudioProcessor::Silent, true);
    std::vector<double> left = ramp (16), right = ramp (16, 100.0);
    const double* in[] = { left.data(), right.data() };
    double* out[] = { left.data(), right.data() };
    p.process (in, out, 2, 2, 16);
    EXPECT_EQ (left, std::vector<double> (16, 0.0));
    EXPECT_EQ (right, std::vector<double> (16, 0.0));
    // Running on the ramp would have left a nonzero state, so zero here shows that the processor
    // was skipped and not merely muted.
    EXPECT_EQ (p.state, 0.0);
    EXPECT_TRUE (p.activeCallLengths.empty());

    std::vector<double> a = ramp (4), b = ramp (4);
    // The input is also the first output; both outputs must still end up zero.
    p.processDoubleLayout1 (a.data(), a.data(), b.data(), 4);
    EXPECT_EQ (a, std::vector<double> (4, 0.0));
    EXPECT_EQ (b, std::vector<double> (4, 0.0));
}

TEST (AudioProcessor, ArrayBypassCopiesOnlyChannelsPresentOnBothSides)
{
    RingingProcessor p;
    p.setProcessingState (AudioProcessor::Bypassed, true);
    // The 9.0 in the right output is a marker: with one input there is nothing to copy into that
    // channel, and it must be left as it was, not cleared.
    std::vector<float> input = { 1, 2, 3 }, outLeft (3, 0.0f), outRight (3, 9.0f);
    const float* in[] = { input.data() };
    float* out[] = { outLeft.data(), outRight.data() };
    p.process (in, out, 1, 2, 3);
    EXPECT_EQ (outLeft, input);
    EXPECT_EQ (outRight, std::vector<float> (3, 9.0f));
}

TEST (AudioProcessor, BypassLayoutsCopyInputs)
{
    RingingProcessor p;
    p.setProcessingState (AudioProcessor::Bypassed, true);
    std::vector<double> in = ramp (5), l (5), r (5);
    // Layout 2 has one input and two outputs, so bypass copies the input to both sides.
    p.processDoubleLayout2 (in.data(), l.data(), r.data(), 5);
    EXPECT_EQ (l, in);
    EXPECT_EQ (r, in);

    std::vector<double> inR = ramp (5, 50.0);
    // Layout 3 has two inputs; the second ramp starts at 50 so that swapped or doubled channels
    // would show.
    p.processDoubleLayout3 (in.data(), inR.data(), l.data(), r.data(), 5);
    EXPECT_EQ (l, in);
    EXPECT_EQ (r, inR);
}

TEST (AudioProcessor, TailAddsRingingInChunksOf32)
{
    struct Case
    {
        int blockSize;
        std::vector<int> chunks;
    };
    // Covers a block below 32, exactly 32, an exact multiple, and one with a remainder: 70 runs as
    // 32, 32 and 6.
    const Case cases[] = { { 20, { 20 } }, { 32, { 32 } }, { 70, { 32, 32, 6 } }, { 64, { 32, 32 } } };

    for (const auto& c : cases)
    {
        RingingProcessor p;
        // Set before the tail starts. Fed with silence, 64 rings as 32, 16, 8, so the first output
        // sample is 1 + 32 = 33.
        p.state = 64.0;
        p.setActiveProcessingState (AudioProcessor::Tail);
        std::vector<double> buffer = ramp (c.blockSize);
        const auto input = buffer;
        processMono (p, buffer);

        EXPECT_EQ (p.activeCallLengths, c.chunks) << c.blockSize;
        double s = 64.0;
        // The reference rings through the whole block in one run, so a state disturbed at a chunk
        // boundary would show as a mismatch.
        const auto ringing = integrate (std::vector<double> ((size_t) c.blockSize, 0.0), s);
        for (int i = 0; i < c.blockSize; ++i)
            EXPECT_EQ (buffer[(size_t) i], input[(size_t) i] + ringing[(size_t) i]) << c.blockSize << " at " << i;
    }
}

TEST (AudioProcessor, TailInStereoRingsEachChannel)
{
    RingingProcessor p;
    p.setChannelLayout (AudioProcessor::Stereo);
    // Different size and sign per side, so crossed channels would show: the left rings 4, 2, 1 and
    // the right -2, -1, -0.5.
    p.state = 8.0;
    p.rightState = -4.0;
    p.setActiveProcessingState (AudioProcessor::Tail);
    std::vector<double> l = ramp (3), r = ramp (3, 10.0);
    const double* in[] = { l.data(), r.data() };
    double* out[] = { l.data(), r.data() };
    p.process (in, out, 2, 2, 3);
    EXPECT_EQ (l, (std::vector<double> { 1 + 4.0, 2 + 2.0, 3 + 1.0 }));
    EXPECT_EQ (r, (std::vector<double> { 10 - 2.0, 11 - 1.0, 12 - 0.5 }));
}

namespace
{
struct TransitionCase
{
    float sampleRate;
    int blockSize;
};

// Blocks of muted output before the first audible block: the transition ends inside the block
// in which the position reaches the length, which is still muted.
int mutedBlocksFor (float rate, int blockSize)
{
    // At 44100 Hz the length is 11025; with blocks of 64 the rounded-up division gives (11025 +
    // 63) / 64 = 173. An exact fit adds no block: 12000 samples in blocks of 1000 give 12.
    const int length = (int) std::ceil ((double) rate * 250.0 / 1000.0);
    return (length + blockSize - 1) / blockSize;
}
}

class MutedStartTransitions : public ::testing::TestWithParam<TransitionCase>
{
};

// Feeds a constant 1 through a muted start and checks every block, including two after the mute
// ends. The first audible block has to continue the integrator's curve, not begin it at 1.
TEST_P (MutedStartTransitions, OutputIsZeroUntilTheTransitionHasPassed)
{
    const auto c = GetParam();
    RingingProcessor p;
    // Rate and block size are set before the state, so that the transition starts with its final
    // length.
    p.setSampleRate (c.sampleRate);
    p.setBlockSize (c.blockSize);
    p.setActiveProcessingState (AudioProcessor::MutedStart);
    EXPECT_EQ (p.getTransitionPosition(), 0);

    const int muted = mutedBlocksFor (c.sampleRate, c.blockSize);
    // Kept outside the loop so that the reference advances through the muted blocks as well;
    // restarting it per block would expect the wrong level at the first audible one.
    double reference = 0.0;
    for (int block = 0; block < muted + 2; ++block)
    {
        std::vector<double> buffer ((size_t) c.blockSize, 1.0);
        const auto expected = integrate (buffer, reference); // the processor runs all along
        processMono (p, buffer);
        if (block < muted)
            EXPECT_EQ (buffer, std::vector<double> ((size_t) c.blockSize, 0.0)) << "block " << block;
        else
            EXPECT_EQ (buffer, expected) << "block " << block;
    }
    EXPECT_EQ (p.getActiveProcessingState(), AudioProcessor::Active);
}

// Mixes exact and inexact fits: 12000 samples divide evenly into blocks of 480 and 1000 but not of
// 64 or 512, and 4096 ends the mute within the third block.
INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, MutedStartTransitions,
                          ::testing::Values (TransitionCase { 44100.0f, 64 }, TransitionCase { 44100.0f, 128 },
                                             TransitionCase { 44100.0f, 480 }, TransitionCase { 44100.0f, 512 },
                                             TransitionCase { 44100.0f, 1024 }, TransitionCase { 48000.0f, 64 },
                                             TransitionCase { 48000.0f, 480 }, TransitionCase { 48000.0f, 512 },
                                             TransitionCase { 48000.0f, 1000 }, TransitionCase { 48000.0f, 4096 }));

TEST (AudioProcessor, MutedStartAt48kWith512BlocksLasts24Blocks)
{
    EXPECT_EQ (mutedBlocksFor (48000.0f, 512), 24);
}

class TailTransitions : public ::testing::TestWithParam<TransitionCase>
{
};

// Runs a 100 ms tail for the number of blocks it should last and checks that it gives way to the
// target chosen in setTransition().
TEST_P (TailTransitions, TailEndsInTheTargetState)
{
    const auto c = GetParam();
    RingingProcessor p;
    p.setSampleRate (c.sampleRate);
    p.setBlockSize (c.blockSize);
    p.setTransition (100.0, AudioProcessor::Bypassed);
    const int length = (int) std::ceil ((double) c.sampleRate * 100.0 / 1000.0);
    EXPECT_EQ (p.getTransitionLength(), length);

    p.state = 1.0;
    p.setActiveProcessingState (AudioProcessor::Tail);
    // Rounded up, since a block that the tail ends in counts as a whole: 4410 samples in blocks of
    // 100 take 45.
    const int tailBlocks = (length + c.blockSize - 1) / c.blockSize;
    for (int block = 0; block < tailBlocks; ++block)
    {
        // Checked before processing, because the state leaves Tail during the last of these
        // blocks.
        EXPECT_EQ (p.getActiveProcessingState(), AudioProcessor::Tail) << "block " << block;
        std::vector<double> buffer ((size_t) c.blockSize, 0.25);
        processMono (p, buffer);
    }
    EXPECT_EQ (p.getActiveProcessingState(), AudioProcessor::Bypassed);

    std::vector<double> buffer ((size_t) c.blockSize, 0.25);
    processMono (p, buffer);
    // Bypass gives the constant back unchanged. Had the tail ended in Active, the integrator would
    // build up, giving 0.375 as the second sample.
    EXPECT_EQ (buffer, std::vector<double> ((size_t) c.blockSize, 0.25));
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, TailTransitions,
                          ::testing::Values (TransitionCase { 44100.0f, 32 }, TransitionCase { 44100.0f, 100 },
                                             TransitionCase { 44100.0f, 512 }, TransitionCase { 48000.0f, 70 },
                                             TransitionCase { 48000.0f, 256 }, TransitionCase { 48000.0f, 2048 }));

// A bypass requested without force is recorded as the main state at once, but the running tail
// keeps control of the output until it ends. With force the bypass takes over immediately.
TEST (AudioProcessor, BypassDuringTailWaitsUnlessForced)
{
    RingingProcessor p;
    p.setBlockSize (512);
    p.setTransition (20.0, AudioProcessor::Active); // 882 samples: two blocks
    p.state = 2.0;
    p.setActiveProcessingState (AudioProcessor::Tail);
    p.setProcessingState (AudioProcessor::Bypassed, false);
    EXPECT_EQ (p.getProcessingState(), AudioProcessor::Bypassed);

    std::vector<double> buffer (512, 0.0);
    processMono (p, buffer);
    EXPECT_NE (buffer[0], 0.0); // still ringing
    EXPECT_EQ (p.getActiveProcessingState(), AudioProcessor::Tail);
    // The second block brings the position to 1024, past the 882 samples of the tail.
    processMono (p, buffer);

    // The tail has ended: the main state Bypassed now governs.
    EXPECT_EQ (p.getActiveProcessingState(), AudioProcessor::Active);
    buffer = ramp (512);
    const auto input = buffer;
    // Drops the lengths logged during the tail, so that an empty list afterwards speaks for the
    // bypassed block alone.
    p.activeCallLengths.clear();
    processMono (p, buffer);
    EXPECT_EQ (buffer, input);
    EXPECT_TRUE (p.activeCallLengths.empty());

    RingingProcessor forced;
    forced.state = 2.0;
    forced.setActiveProcessingState (AudioProcessor::Tail);
    forced.setProcessingState (AudioProcessor::Bypassed, true);
    buffer = ramp (64);
    processMono (forced, buffer);
    // A tail still running would have added 1 to the first sample, as the state of 2 halves.
    EXPECT_EQ (buffer, ramp (64));
}

// Checks the order of the hooks around a change of state, and that setting the same state again is
// no change.
TEST (AudioProcessor, StateChangeHooksInOrder)
{
    RingingProcessor p;
    p.setProcessingState (AudioProcessor::Bypassed, false);
    // Without force no dispatch event is expected between the two hooks.
    EXPECT_EQ (p.events, (std::vector<std::string> { "changing 11", "changed 11" }));

    p.events.clear();
    p.setProcessingState (AudioProcessor::Active, true);
    // With force the dispatch update falls between "changing" and "changed", so the second hook
    // already sees the new routing. The 0 is the Mono layout.
    EXPECT_EQ (p.events, (std::vector<std::string> { "changing 10 forced", "dispatch 0", "changed 10" }));

    p.events.clear();
    // Force does not turn an unchanged state into a change: no hook runs.
    p.setProcessingState (AudioProcessor::Active, true);
    p.setActiveProcessingState (AudioProcessor::Active);
    EXPECT_TRUE (p.events.empty());

    p.setActiveProcessingState (AudioProcessor::MutedStart);
    // Setting the active state updates the dispatch without any force flag, again between its two
    // hooks.
    EXPECT_EQ (p.events, (std::vector<std::string> { "active changing 13", "dispatch 0", "active changed 13" }));
}

TEST (AudioProcessor, UnknownStateLeavesDispatchUnchanged)
{
    RingingProcessor p;
    p.setProcessingState (AudioProcessor::Bypassed, true);
    // 99 matches no named state. It is forced so that it would replace the bypass if it were
    // accepted; an active processor would give 2.5, not 2, as the second sample.
    p.setProcessingState ((AudioProcessor::ProcessingState) 99, true);
    std::vector<double> buffer = ramp (4);
    processMono (p, buffer);
    EXPECT_EQ (buffer, ramp (4)); // still bypassing
}

// The bypass latency applies when either the active state or the main state is Bypassed; each is
// tried with the other at Active.
TEST (AudioProcessor, LatencyFollowsBypass)
{
    RingingProcessor p;
    p.activeLatency = 64.0f;
    p.bypassLatency = 3.0f;
    EXPECT_EQ (p.getLatency(), 64.0f);
    p.setActiveProcessingState (AudioProcessor::Bypassed);
    EXPECT_EQ (p.getLatency(), 3.0f);
    p.setActiveProcessingState (AudioProcessor::Active);
    p.setProcessingState (AudioProcessor::Bypassed, true);
    EXPECT_EQ (p.getLatency(), 3.0f);

    RingingProcessor plain;
    plain.setProcessingState (AudioProcessor::Bypassed, true);
    // The qualified name skips the virtual call, so this reads the base class's own default and
    // not the test class's override.
    EXPECT_EQ (static_cast<AudioProcessor&> (plain).AudioProcessor::getBypassLatency(), 0.0f);
}

TEST (AudioProcessor, SupportedChannelLayouts)
{
    struct Case
    {
        int inputs;
        int outputs;
        // Indexed by layout number. Layout 0 needs one channel on each side, 1 and 2 a second
        // output, 3 and 4 a second input as well; 5 lies past the supported range.
        bool expected[6];
    };
    const Case cases[] = {
        { 2, 2, { true, true, true, true, true, false } },      { 1, 2, { true, true, true, false, false, false } },
        { 1, 1, { true, false, false, false, false, false } },  { 2, 1, { true, false, false, false, false, false } },
        { 0, 2, { false, false, false, false, false, false } },
    };
    for (const auto& c : cases)
    {
        RingingProcessor p (c.inputs, c.outputs);
        for (int layout = 0; layout < 6; ++layout)
            EXPECT_EQ (p.supportsChannelLayout (layout), c.expected[layout])
                << c.inputs << "x" << c.outputs << " layout " << layout;
        EXPECT_FALSE (p.supportsChannelLayout (-1));
    }
}

TEST (AudioProcessor, UnknownLayoutSilencesEveryOutput)
{
    RingingProcessor p;
    // 7 names no layout, so there is no routing to follow and the block must be silenced.
    p.setChannelLayout ((AudioProcessor::ChannelLayout) 7);
    std::vector<float> a = { 1, 2 }, b = { 3, 4 }, c = { 5, 6 };
    const float* in[] = { a.data(), b.data() };
    float* out[] = { a.data(), b.data(), c.data() };
    // Three outputs against two inputs: the output without a matching input has to be cleared too.
    p.process (in, out, 2, 3, 2);
    EXPECT_EQ (a, std::vector<float> (2, 0.0f));
    EXPECT_EQ (b, std::vector<float> (2, 0.0f));
    EXPECT_EQ (c, std::vector<float> (2, 0.0f));
}

TEST (AudioProcessor, LayoutAdaptersUseTheChosenChannels)
{
    RingingProcessor p;
    p.setInputChannelIndex (1);
    p.setOutputChannelIndex (2);
    // Input 0 is silent and input 1 is not, so reading the wrong channel would give zeros. The 7.0
    // marks outputs that should not be written.
    std::vector<double> zero (3, 0.0), one = { 1, 1, 1 }, o0 (3, 7.0), o1 (3, 7.0), o2 (3, 7.0);
    const double* in[] = { zero.data(), one.data() };
    double* out[] = { o0.data(), o1.data(), o2.data() };
    p.process (in, out, 2, 3, 3);
    EXPECT_EQ (o2, (std::vector<double> { 1.0, 1.5, 1.75 }));
    EXPECT_EQ (o0, std::vector<double> (3, 7.0));

    // Mono to dual mono: layout 0 into the left output, copied to the right.
    RingingProcessor dual;
    dual.setChannelLayout (AudioProcessor::MonoToDualMono);
    dual.setInputChannelIndex (1);
    // Reuses the outputs of the first part; the left and right still hold 7.0, so matching values
    // must come from this call. The output index is left at its default here.
    dual.process (in, out, 2, 3, 3);
    EXPECT_EQ (o0, (std::vector<double> { 1.0, 1.5, 1.75 }));
    EXPECT_EQ (o1, o0);
}

TEST (AudioProcessor, TempoAndContextHooksOnlyOnChange)
{
    RingingProcessor p;
    // 120 and 0 are the values a new processor starts with, so setting them changes nothing and
    // calls no hook.
    p.setTempo (120.0f);
    p.setContext (0);
    EXPECT_TRUE (p.events.empty());
    p.setTempo (90.0f);
    p.setContext (7);
    p.setContext (7);
    // Context 7 was set twice but is logged once.
    EXPECT_EQ (p.events, (std::vector<std::string> { "tempo 90", "context 7" }));
    EXPECT_EQ (p.getTempo(), 90.0f);
    EXPECT_EQ (p.getContext(), 7u);
}

TEST (AudioProcessor, ResetCallsItsHook)
{
    RingingProcessor p;
    p.state = 3.0;
    p.reset();
    EXPECT_EQ (p.state, 0.0);
    EXPECT_EQ (p.events, (std::vector<std::string> { "reset" }));
}

// Whether an owner may skip a block on digital silence: a bypassed block passes its input through,
// any other state asks the block (untaught blocks say no), a transition running never rests, and a
// change waiting keeps even a bypassed block running.
TEST (AudioProcessor, RestsOnSilenceOnlyWhenBypassedOrTheBlockSaysSo)
{
    // Adds fixed answers to the two questions an owner's rest decision depends on, so each
    // combination with a state can be tried without processing audio.
    struct TellingProcessor : RingingProcessor
    {
        bool atRest = false;
        bool waiting = false;
        bool isAtRest() const override { return atRest; }
        bool hasChangesWaiting() const override { return waiting; }
    };
    struct Case
    {
        AudioProcessor::ProcessingState state;
        // Columns follow the state: what the block says about resting, whether changes wait, and
        // the expected answer.
        bool atRest, waiting, rests;
    };
    // A bypassed block gives its input: what waits for it (taken only when it runs) changes nothing
    // it gives, so it rests; switched on, it wakes its owner while the changes wait.
    const Case cases[] = {
        { AudioProcessor::Active, false, false, false }, { AudioProcessor::Active, true, false, true },
        { AudioProcessor::Active, true, true, false },   { AudioProcessor::Bypassed, false, false, true },
        { AudioProcessor::Bypassed, false, true, true }, { AudioProcessor::Silent, false, false, false },
        { AudioProcessor::Silent, true, false, true },   { AudioProcessor::MutedStart, true, false, false },
        { AudioProcessor::Tail, true, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "state " << c.state << " at rest " << c.atRest << " waiting " << c.waiting);
        TellingProcessor p;
        p.atRest = c.atRest;
        p.waiting = c.waiting;
        // Forced, so that the state governs before any block is processed.
        p.setProcessingState (c.state, true);
        EXPECT_EQ (p.restsOnSilence(), c.rests);
        // Both queries must agree in each of these cases.
        EXPECT_EQ (p.staysAtRestOnSilence(), c.rests);
    }
    // An untaught block keeps its owner working.
    EXPECT_FALSE (RingingProcessor().restsOnSilence());
}
