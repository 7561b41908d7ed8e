#include "ExportTextWriter.h"
#include "common/ProcessorStateKeys.h"
#include "framework/core/Base64.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/TraceDocumentWriter.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using corvane::test::AllocationCounter;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// A host play head with a fixed answer; without a tempo it reports a position without one.
struct FixedPlayHead : juce::AudioPlayHead
{
    std::optional<double> bpm;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        return info;
    }
};

struct ProcessorAudioBlock : ::testing::Test
{
    std::unique_ptr<CorvaneProfilerAudioProcessor> processor = std::make_unique<CorvaneProfilerAudioProcessor>();

    void prepare (int inputs, int outputs)
    {
        processor->setPlayConfigDetails (inputs, outputs, rate, blockSize);
        ASSERT_EQ (processor->getTotalNumOutputChannels(), outputs);
        processor->prepareToPlay (rate, blockSize);
    }

    // A quiet sine on every channel, each channel at its own amplitude.
    static juce::AudioBuffer<float> sine (int channels, int n, std::vector<float> amplitudes)
    {
        juce::AudioBuffer<float> buffer (channels, n);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i,
                                  amplitudes[(size_t) std::min (c, (int) amplitudes.size() - 1)]
                                      * (float) std::sin (0.05 * (i + 1)));
        return buffer;
    }

    // The blocks that run while the Neural Tracer is open pass their input through, so that the
    // samples a test puts in arrive unchanged apart from the gains.
    void bypassPreviewChain()
    {
        auto& p = *processor;
        changeBlocks (
            [] (Norvex::RigBlocks& b)
            {
                for (Norvex::AudioProcessor* block : std::initializer_list<Norvex::AudioProcessor*> {
                         &b.tuner, &b.transposerLeft, &b.transposerRight, &b.noiseGateLeft, &b.noiseGateRight,
                         &b.previewTracePlayer })
                    setStates (*block, Norvex::AudioProcessor::Bypassed);
            });
        p.getRig().setTracerOpen (true);
        p.getRig().setInputGain (1.0f);
        p.getRig().setOutputGain (1.0f);
    }

    static void setStates (Norvex::AudioProcessor& block, Norvex::AudioProcessor::ProcessingState state)
    {
        block.setProcessingState (state, true);
        block.setActiveProcessingState (state);
    }

    // The processing states are no handed-over value: this test's thread, which runs the blocks,
    // sets them on the blocks themselves through the rig.
    template <typename Change>
    void changeBlocks (Change&& change)
    {
        ASSERT_TRUE (processor->getRig().configureBlocksHere (change));
    }
    void setEveryState (Norvex::AudioProcessor::ProcessingState state)
    {
        changeBlocks ([state] (Norvex::RigBlocks& b)
                      { visitEveryBlock (b, [state] (auto& block) { setStates (block, state); }); });
    }

    // Mono to stereo at unity levels with every block passing its input through except the three
    // that may widen the signal (the post delays and the post reverb), which start bypassed too.
    void isolateTheSplit()
    {
        auto& p = *processor;
        p.getRig().setRouting (1);
        prepare (2, 2);
        p.getRig().setInputGain (1.0f);
        p.getRig().setOutputGain (1.0f);
        setEveryState (Norvex::AudioProcessor::Bypassed);
        // Echoes 100 ms apart (on the delay's 1 to 2000 ms), loud enough to find, whatever the built-in
        // program set.
        const std::pair<int, float> pingPongSettings[] = {
            { 3, 0.0f }, { 1, 99.0f / 1999.0f }, { 4, 0.5f }, { 5, 1.0f }, { 6, 1.0f }
        };
        for (const auto& [index, value] : pingPongSettings)
            p.getRig().setBlockParameter (p.getRig().blocks().pingPongDelayPost, index, value);
        p.getRig().setBlockParameter (p.getRig().blocks().multimodeDelayPost, Norvex::MultimodeDelay::MixParameter,
                                      1.0f);
    }

    // A 20 ms tone burst, then silence: `blocks` blocks of both output channels, one after the other.
    std::vector<float> playBurst (int blocks, const std::function<void (int)>& beforeBlock = {})
    {
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            if (beforeBlock)
                beforeBlock (b);
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            for (int i = 0; i < blockSize; ++i)
            {
                const int t = b * blockSize + i;
                if (t < 960)
                    buffer.setSample (0, i, 0.5f * (float) std::sin (0.1 * t));
            }
            run (buffer);
            for (int c = 0; c < 2; ++c)
                out.insert (out.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
        }
        return out;
    }

    void run (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }

    // How many allocations eight blocks make on a thread of their own, as a host's audio thread.
    int allocationsOfEightBlocks (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        return AllocationCounter::countOnNewThread (
            [&]
            {
                for (int i = 0; i < 8; ++i)
                    processor->processBlock (buffer, midi);
            });
    }

    void setTempoSync (bool on)
    {
        processor->getParameters()[Norvex::AudioRig::delayTempoSyncIndex]->setValue (on ? 1.0f : 0.0f);
    }

    std::vector<float> tempos() const
    {
        auto& p = *processor;
        return { p.getRig().blocks().pingPongDelayPreLeft.getTempo(),
                 p.getRig().blocks().pingPongDelayPreRight.getTempo(),
                 p.getRig().blocks().pingPongDelayPost.getTempo(),
                 p.getRig().blocks().multimodeDelayPreLeft.getTempo(),
                 p.getRig().blocks().multimodeDelayPreRight.getTempo(),
                 p.getRig().blocks().multimodeDelayPost.getTempo(),
                 p.getRig().blocks().tremoloLeft.getTempo(),
                 p.getRig().blocks().tremoloRight.getTempo(),
                 p.getRig().blocks().multimodeTremolo.getTempo() };
    }

    std::vector<int> workBufferCapacities() const
    {
        std::vector<int> capacities;
        for (const auto* block : processor->getRig().everyBlock())
            capacities.push_back (block->getWorkBufferCapacity());
        return capacities;
    }

    template <typename Blocks, typename Visit>
    static void visitEveryBlock (Blocks& b, Visit&& visit)
    {
        const auto all = [&] (auto&... blocks) { (visit (blocks), ...); };
        all (b.tuner, b.transposerLeft, b.transposerRight, b.noiseGateLeft, b.noiseGateRight, b.tracer,
             b.pingPongDelayPreLeft, b.pingPongDelayPreRight, b.pingPongDelayPost, b.multimodeDelayPreLeft,
             b.multimodeDelayPreRight, b.multimodeDelayPost, b.reverbPreLeft, b.reverbPreRight, b.reverbPost,
             b.spaceReverb, b.chorusLeft, b.chorusRight, b.multimodeChorus, b.flangerLeft, b.flangerRight, b.phaserLeft,
             b.phaserRight, b.tremoloLeft, b.tremoloRight, b.multimodeTremolo, b.doubler, b.previewTracePlayer);
    }
};

bool sameChannel (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (a.getSample (channelA, i) != b.getSample (channelB, i))
            return false;
    return true;
}
} // namespace

// The mono result reaches the second output as a copy whenever there is one; a single output
// gets no copy.
TEST_F (ProcessorAudioBlock, MonoEndCopiesIntoTheSecondOfTwoOrMoreOutputs)
{
    const struct
    {
        int outputs;
        bool copied;
    } cases[] = { { 1, false }, { 2, true }, { 3, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.outputs);
        processor = std::make_unique<CorvaneProfilerAudioProcessor>();
        prepare (2, c.outputs);
        processor->getRig().setRouting (0);
        auto buffer = sine (std::max (2, c.outputs), blockSize, { 0.1f, 0.3f });
        const auto input = buffer;
        run (buffer);
        EXPECT_FALSE (sameChannel (buffer, 0, input, 0));
        if (c.copied)
            EXPECT_TRUE (sameChannel (buffer, 1, buffer, 0));
        else
            EXPECT_TRUE (sameChannel (buffer, 1, input, 1));
    }
}

// Outputs above the inputs are cleared by the adapter; a mono end with three outputs plays on the
// first two and leaves the third (the centre) so.
TEST_F (ProcessorAudioBlock, MonoEndKeepsTheClearedCentreOfThreeOutputs)
{
    prepare (1, 3);
    processor->getRig().setRouting (0);
    auto buffer = sine (3, blockSize, { 0.1f, 0.3f, 0.2f });
    run (buffer);
    EXPECT_GT (buffer.getMagnitude (0, 0, blockSize), 0.0f);
    EXPECT_TRUE (sameChannel (buffer, 1, buffer, 0));
    EXPECT_EQ (buffer.getMagnitude (2, 0, blockSize), 0.0f);
}

// The split of the mono-to-stereo chain: an acting ping-pong delay widens the signal and the
// multimode delay after it does not run at all, whatever its state; with both delays bypassed the
// post reverb widens it.
TEST_F (ProcessorAudioBlock, MonoToStereoSplitsAtTheFirstActingPostBlock)
{
    using State = Norvex::AudioProcessor::ProcessingState;
    const struct
    {
        State pingPong;
        State multimode;
        State reverb;
    } cases[] = {
        { State::Bypassed, State::Bypassed, State::Bypassed }, { State::Active, State::Bypassed, State::Bypassed },
        { State::Active, State::Active, State::Bypassed },     { State::Bypassed, State::Active, State::Bypassed },
        { State::Bypassed, State::Bypassed, State::Active },
    };
    std::vector<std::vector<float>> outputs;
    for (const auto& c : cases)
    {
        processor = std::make_unique<CorvaneProfilerAudioProcessor>();
        isolateTheSplit();
        changeBlocks (
            [&c] (Norvex::RigBlocks& b)
            {
                setStates (b.pingPongDelayPost, c.pingPong);
                setStates (b.multimodeDelayPost, c.multimode);
                setStates (b.reverbPost, c.reverb);
            });
        outputs.push_back (playBurst (60));
    }
    const auto& dry = outputs[0];
    const auto channelsDiffer = [] (const std::vector<float>& out)
    {
        for (size_t block = 0; block < out.size(); block += 2 * blockSize)
            for (size_t i = 0; i < blockSize; ++i)
                if (out[block + i] != out[block + blockSize + i])
                    return true;
        return false;
    };
    EXPECT_FALSE (channelsDiffer (dry)) << "everything bypassed: both channels carry the input";
    EXPECT_NE (outputs[1], dry) << "the ping-pong delay acts";
    EXPECT_TRUE (channelsDiffer (outputs[1]));
    EXPECT_EQ (outputs[2], outputs[1]) << "the multimode delay must not run behind an acting ping-pong delay";
    EXPECT_NE (outputs[3], dry) << "alone, the multimode delay acts";
    EXPECT_NE (outputs[4], dry) << "with both delays bypassed, the reverb acts";
    EXPECT_TRUE (channelsDiffer (outputs[4]));
}

// A ping-pong delay switched off while its tail spills over stays the split point and rings out;
// without the spillover it stops at once.
TEST_F (ProcessorAudioBlock, ADelayRingingOutStaysTheSplit)
{
    for (const bool spillover : { true, false })
    {
        SCOPED_TRACE (spillover);
        processor = std::make_unique<CorvaneProfilerAudioProcessor>();
        isolateTheSplit();
        auto& rig = processor->getRig();
        const auto& delay = rig.blocks().pingPongDelayPost;
        rig.setBlockParameter (delay, 7, spillover ? 1.0f : 0.0f);
        // Placed after the amplifier (the main state), switched on by its status (the active state).
        changeBlocks ([] (Norvex::RigBlocks& b)
                      { b.pingPongDelayPost.setProcessingState (Norvex::AudioProcessor::Active, true); });
        rig.setBlockParameter (delay, 0, 0.0f);
        rig.setBlockParameter (delay, 0, 1.0f);
        const int switchOff = 8;
        const auto out = playBurst (40,
                                    [&] (int block)
                                    {
                                        if (block == switchOff)
                                            rig.setBlockParameter (delay, 0, 0.0f);
                                    });
        EXPECT_EQ (delay.getActiveProcessingState() == Norvex::AudioProcessor::Tail, spillover);
        float late = 0.0f;
        for (size_t i = size_t (switchOff + 4) * 2 * blockSize; i < out.size(); ++i)
            late = std::max (late, std::abs (out[i]));
        if (spillover)
            EXPECT_GT (late, 1.0e-3f);
        else
            EXPECT_EQ (late, 0.0f);
    }
}

TEST_F (ProcessorAudioBlock, StereoRoutingWithOneOutputRunsMono)
{
    prepare (2, 1);
    processor->getRig().setRouting (2);
    auto buffer = sine (2, blockSize, { 0.1f, 0.3f });
    const auto input = buffer;
    run (buffer);
    EXPECT_TRUE (sameChannel (buffer, 1, input, 1));
    EXPECT_EQ (processor->getRig().blocks().levelMeters[1].getLevel(), 0.0f);
}

TEST_F (ProcessorAudioBlock, UnknownRoutingLeavesTheBufferAlone)
{
    prepare (2, 2);
    processor->getRig().setRouting (3);
    auto buffer = sine (2, blockSize, { 0.1f, 0.3f });
    const auto input = buffer;
    run (buffer);
    EXPECT_TRUE (sameChannel (buffer, 0, input, 0));
    EXPECT_TRUE (sameChannel (buffer, 1, input, 1));
    EXPECT_EQ (processor->getRig().blocks().inputPeak.get(), 0.0f);
}

// The input-level view reads channel 0 before the input level; the meters read after it.
TEST_F (ProcessorAudioBlock, InputPeakFollowsChannelZeroBeforeTheGain)
{
    prepare (2, 2);
    processor->getRig().setRouting (2);
    processor->getRig().setInputGain (2.0f);
    auto buffer = sine (2, blockSize, { 0.25f, 0.9f });
    const float peak0 = buffer.getMagnitude (0, 0, blockSize);
    run (buffer);
    EXPECT_EQ (processor->getRig().blocks().inputPeak.get(), peak0);
    EXPECT_GT (processor->getRig().blocks().levelMeters[0].getLevel(), 1.5f * peak0);
    EXPECT_GT (processor->getRig().blocks().levelMeters[1].getLevel(),
               processor->getRig().blocks().levelMeters[0].getLevel());
}

// Infinity or NaN, or a sample beyond +60 dBFS, is silenced in every channel. In the input it
// reaches no block, so nothing is reset; in the output the rig is reset once (the reset clears the
// input peak the block had just raised).
TEST_F (ProcessorAudioBlock, NonFiniteOrAbsurdSamplesAreSilenced)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    processor->getRig().setRouting (2);
    prepare (2, 2);
    bypassPreviewChain();

    {
        auto buffer = sine (2, blockSize, { 0.1f, 0.2f });
        buffer.setSample (0, 10, nan);
        buffer.setSample (1, 20, inf);
        run (buffer);
        EXPECT_EQ (buffer.getSample (0, 10), 0.0f);
        EXPECT_EQ (buffer.getSample (1, 20), 0.0f);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                EXPECT_TRUE (std::isfinite (buffer.getSample (c, i)));
        EXPECT_EQ (processor->getRig().blocks().inputPeak.get(),
                   sine (1, blockSize, { 0.1f }).getMagnitude (0, 0, blockSize));
        EXPECT_GT (processor->getRig().blocks().levelMeters[2].getLevel(), 0.0f);
    }
    {
        auto buffer = sine (2, blockSize, { 0.1f, 0.2f });
        buffer.setSample (0, 1, big);
        buffer.setSample (0, 2, 1001.0f);
        buffer.setSample (1, 3, -1001.0f);
        buffer.setSample (1, 4, 1000.0f);
        const auto input = buffer;
        run (buffer);
        EXPECT_EQ (buffer.getSample (0, 1), 0.0f);
        EXPECT_EQ (buffer.getSample (0, 2), 0.0f);
        EXPECT_EQ (buffer.getSample (1, 3), 0.0f);
        EXPECT_EQ (buffer.getSample (1, 4), 1000.0f) << "the bound itself is a sample";
        EXPECT_EQ (buffer.getSample (0, 3), input.getSample (0, 3));
    }
    {
        // An output beyond the bound, whatever the input: silenced, and the rig reset.
        // From a reset, so that the new output level applies at once instead of gliding there
        // (whether the block before tripped the bound depends on the preset's loudness).
        processor->getRig().reset();
        auto buffer = sine (2, blockSize, { 0.1f, 0.2f });
        processor->getRig().setOutputGain (1.0e5f);
        const auto input = buffer;
        run (buffer);
        processor->getRig().setOutputGain (1.0f);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float loud = input.getSample (c, i) * 1.0e5f;
                EXPECT_EQ (buffer.getSample (c, i), std::abs (loud) <= 1000.0f ? loud : 0.0f);
            }
        EXPECT_EQ (processor->getRig().blocks().inputPeak.get(), 0.0f);
    }
    {
        auto buffer = sine (2, blockSize, { 0.1f, 0.2f });
        run (buffer);
        EXPECT_GT (processor->getRig().blocks().inputPeak.get(), 0.0f);
    }
}

// One block of NaN into a rig with every block on: the guard silences it, the blocks whose state
// it reached are cleared on the audio thread without allocating, and the very next block sounds
// again, finite, in every routing.
TEST_F (ProcessorAudioBlock, OneNaNBlockWithEveryEffectOnRecoversWithinOneBlock)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int routing : { 0, 1, 2 })
    {
        SCOPED_TRACE (routing);
        processor = std::make_unique<CorvaneProfilerAudioProcessor>();
        processor->getRig().setRouting (routing);
        prepare (2, 2);
        setEveryState (Norvex::AudioProcessor::Active);
        processor->getRig().setTracerOpen (false);
        for (int b = 0; b < 4; ++b)
        {
            auto warm = sine (2, blockSize, { 0.2f, 0.3f });
            run (warm);
        }

        auto poisoned = sine (2, blockSize, { 0.2f, 0.3f });
        for (int i = 0; i < blockSize; ++i)
            for (int c = 0; c < 2; ++c)
                poisoned.setSample (c, i, nan);
        juce::MidiBuffer midi;
        auto next = sine (2, blockSize, { 0.2f, 0.3f });
        const int allocations = AllocationCounter::countOnNewThread (
            [&]
            {
                processor->processBlock (poisoned, midi);
                processor->processBlock (next, midi);
            });
        EXPECT_EQ (allocations, 0);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (poisoned.getSample (c, i)) && std::isfinite (next.getSample (c, i)));
        EXPECT_GT (next.getMagnitude (0, 0, blockSize), 1.0e-3f);
        for (int b = 0; b < 8; ++b)
        {
            auto later = sine (2, blockSize, { 0.2f, 0.3f });
            run (later);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_TRUE (std::isfinite (later.getSample (c, i))) << b;
            EXPECT_GT (later.getMagnitude (0, 0, blockSize), 1.0e-3f) << b;
        }
    }
}

// While the Neural Tracer is open only the tuner, transposer, gate and preview player run: with
// those passing through, the input arrives unchanged, where the whole rig changes it.
TEST_F (ProcessorAudioBlock, TracerOpenRunsOnlyThePreviewChain)
{
    for (int routing : { 0, 1, 2 })
    {
        SCOPED_TRACE (routing);
        processor = std::make_unique<CorvaneProfilerAudioProcessor>();
        processor->getRig().setRouting (routing);
        prepare (2, 2);
        bypassPreviewChain();
        auto buffer = sine (2, blockSize, { 0.1f, 0.2f });
        const auto input = buffer;
        run (buffer);
        EXPECT_TRUE (sameChannel (buffer, 0, input, 0));
        EXPECT_TRUE (sameChannel (buffer, 1, routing == 2 ? input : buffer, routing == 2 ? 1 : 0));

        processor->getRig().setTracerOpen (false);
        auto rigBuffer = input;
        run (rigBuffer);
        EXPECT_FALSE (sameChannel (rigBuffer, 0, input, 0));
    }
}

// A burst played while the Neural Tracer is open never reaches the rig: after it closes, the post
// delay has nothing to repeat. With the tracer closed the same burst comes back as an echo.
TEST_F (ProcessorAudioBlock, TracerOpenLeavesTheRigsStateAlone)
{
    for (const bool open : { true, false })
    {
        SCOPED_TRACE (open);
        processor = std::make_unique<CorvaneProfilerAudioProcessor>();
        isolateTheSplit();
        changeBlocks ([] (Norvex::RigBlocks& b) { setStates (b.pingPongDelayPost, Norvex::AudioProcessor::Active); });
        const auto out = playBurst (30, [&] (int block) { processor->getRig().setTracerOpen (open && block < 4); });
        float echo = 0.0f;
        for (size_t i = 8 * 2 * blockSize; i < out.size(); ++i)
            echo = std::max (echo, std::abs (out[i]));
        if (open)
            EXPECT_EQ (echo, 0.0f);
        else
            EXPECT_GT (echo, 0.1f);
    }
}

TEST_F (ProcessorAudioBlock, ZeroSampleBlocksTouchNothing)
{
    for (int routing : { 0, 1, 2 })
    {
        SCOPED_TRACE (routing);
        processor->getRig().setRouting (routing);
        prepare (2, 2);
        juce::AudioBuffer<float> empty (2, 0);
        run (empty);
        EXPECT_EQ (processor->getRig().blocks().inputPeak.get(), 0.0f);
        EXPECT_EQ (processor->getRig().blocks().levelMeters[3].getLevel(),
                   processor->getRig().blocks().levelMeters[2].getLevel());
    }
}

// The host tempo reaches the nine tempo-aware blocks only while "Delay BPM Sync" is on, and a
// position without a tempo means 120 BPM.
TEST_F (ProcessorAudioBlock, HostTempoFollowsTheSyncSwitch)
{
    FixedPlayHead playHead;
    playHead.bpm = 90.0;
    processor->setPlayHead (&playHead);
    prepare (2, 2);
    const std::vector<float> initial = tempos();
    auto buffer = sine (2, blockSize, { 0.1f });

    setTempoSync (false);
    run (buffer);
    EXPECT_EQ (tempos(), initial);

    setTempoSync (true);
    run (buffer);
    EXPECT_EQ (tempos(), std::vector<float> (9, 90.0f));

    playHead.bpm.reset();
    run (buffer);
    EXPECT_EQ (tempos(), std::vector<float> (9, 120.0f));

    playHead.bpm = 140.0;
    setTempoSync (false);
    run (buffer);
    EXPECT_EQ (tempos(), std::vector<float> (9, 120.0f));
    processor->setPlayHead (nullptr);
}

TEST_F (ProcessorAudioBlock, PreparationSetsMetersRatesAndBuffers)
{
    prepare (2, 2);
    processor->prepareToPlay (rate, 1000);
    for (const auto& meter : processor->getRig().blocks().levelMeters)
        EXPECT_FLOAT_EQ (meter.coefficient, 1.0416124e-4f);
    EXPECT_EQ (workBufferCapacities(), std::vector<int> (28, 1024));

    processor->prepareToPlay (rate, 512);
    EXPECT_EQ (workBufferCapacities(), std::vector<int> (28, 1024));
    processor->prepareToPlay (rate, 1500);
    processor->prepareToPlay (rate, 0); // ignored
    EXPECT_EQ (workBufferCapacities(), std::vector<int> (28, 2048));
    for (const auto* block : processor->getRig().everyBlock())
        EXPECT_EQ (block->getBlockSize(), 1500);

    const double odd = 44100.3;
    processor->prepareToPlay (odd, 1500);
    for (const auto* block : processor->getRig().everyBlock())
        EXPECT_EQ (block->getSampleRate(), static_cast<float> (odd));
}

// The block function allocates nothing, in any routing, with MIDI arriving.
TEST_F (ProcessorAudioBlock, BlocksAllocateNothing)
{
    prepare (2, 2);
    auto buffer = sine (2, blockSize, { 0.1f, 0.2f });
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 3);
    midi.addEvent (juce::MidiMessage::programChange (1, 2), 9);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 12);
    for (int routing : { 0, 1, 2 })
    {
        SCOPED_TRACE (routing);
        processor->getRig().setRouting (routing);
        processor->processBlock (buffer, midi); // warm up
        const int allocations = allocationsOfEightBlocks (buffer, midi);
        EXPECT_EQ (allocations, 0);
    }
}

// Every block on: the blocks allocate nothing (through operator new or the C allocator), in any
// routing.
TEST_F (ProcessorAudioBlock, BlocksWithEveryBlockOnAllocateNothing)
{
    prepare (2, 2);
    setEveryState (Norvex::AudioProcessor::Active);
    processor->getRig().setTracerOpen (false);
    auto buffer = sine (2, blockSize, { 0.1f, 0.2f });
    juce::MidiBuffer midi;
    for (int routing : { 0, 1, 2 })
    {
        SCOPED_TRACE (routing);
        processor->getRig().setRouting (routing);
        for (int b = 0; b < 4; ++b)
            processor->processBlock (buffer, midi); // warm up
        const int allocations = allocationsOfEightBlocks (buffer, midi);
        EXPECT_EQ (allocations, 0);
        EXPECT_GT (buffer.getMagnitude (0, 0, blockSize), 0.0f);
    }
}

// A rig at its fullest: every switch of the program on (every effect, the stomps, the equalisers,
// the cabinets), a traced amplifier in the amplifier slot and traced pedals in the three stomp slots,
// each a real network that plays rather than passes, and the Neural Tracer's preview player with
// a trace of its own. After a warm-up no block allocates, in any routing, with the tracer closed
// (the rig plays) or open (the preview chain plays).
TEST_F (ProcessorAudioBlock, BlocksWithTracesInEverySlotAndEveryEffectOnAllocateNothing)
{
    using State = Norvex::AudioProcessor::ProcessingState;
    auto& p = *processor;
    prepare (2, 2);
    for (auto* parameter : p.getParameters())
        if (parameter->getName (64).endsWith ("Status"))
            parameter->setValueNotifyingHost (1.0f);
    setEveryState (Norvex::AudioProcessor::Active);

    const std::string& model = corvane::test::smallPlayableTraceModel();
    // A compensation response (its rate, then its taps) of a few short taps: an amplifier trace
    // without one stays muted, and with one its tone chain runs too.
    const float response[] = { 48000.0f, 0.9f, 0.05f, 0.02f };
    const Norvex::String compensation (Norvex::base64Encode (response, sizeof (response)).c_str());
    const auto traceText = [&] (const char* traceType)
    {
        Norvex::Program trace (p.getServices().traceManager.defaultTraceProgram);
        trace.setName ("Full Rig");
        trace.setMetadata ("TraceData",
                           Norvex::Variant (Norvex::String (Norvex::base64Encode (model.data(), model.size()))));
        trace.setMetadata ("TraceType", Norvex::Variant (traceType));
        trace.setMetadata ("TonestackModel", Norvex::Variant ("TonestackModelJCM800"));
        trace.setMetadata ("CompensationSpectrum", Norvex::Variant (compensation));
        return corvane::test::writeExportText (trace, p.getServices().exportKey);
    };
    p.setProgramMetadata (ampTypeKey, Norvex::Variant (ampTypeTracerAmp));
    p.getTraceSlots().loadAmp (traceText ("Amp"), true);
    for (const auto* key : { &tracerStomp1TraceKey, &tracerStomp2TraceKey, &tracerStomp3TraceKey })
        p.getTraceSlots().loadStomp (*key, traceText ("Stomp"), true);
    p.getTraceSlots().onTracingMetadataChanged ("TraceData", Norvex::Variant (Norvex::String (model.c_str())));
    p.getTraceSlots().onTracingMetadataChanged ("CompensationSpectrum", Norvex::Variant (compensation));

    // Every block plays the same input, so that what comes out is the rig's answer to it.
    const auto input = sine (2, blockSize, { 0.1f, 0.2f });
    auto buffer = input;
    juce::MidiBuffer midi;
    const auto playInput = [&]
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input, c, 0, blockSize);
        processor->processBlock (buffer, midi);
    };
    for (bool tracerOpen : { false, true })
        for (int routing : { 0, 1, 2 })
        {
            SCOPED_TRACE (testing::Message() << "routing " << routing << (tracerOpen ? ", tracer open" : ""));
            p.getRig().setRouting (routing);
            p.getRig().setTracerOpen (tracerOpen);
            // Past the muted starts of the swaps (150 ms), so that every player runs its network.
            for (int b = 0; b < 40; ++b)
                playInput();
            if (tracerOpen)
                ASSERT_EQ (p.getRig().blocks().previewTracePlayer.getActiveProcessingState(), State::Active);
            else
            {
                ASSERT_EQ (p.getRig().blocks().tracer.getActiveProcessingState(), State::Active);
                ASSERT_EQ (p.getRig().blocks().tracer.ampPlayer.getActiveProcessingState(), State::Active);
                for (const auto& stomp : p.getRig().blocks().tracer.stompPlayers)
                    ASSERT_EQ (stomp->getActiveProcessingState(), State::Active);
            }
            const int allocations = AllocationCounter::countOnNewThread (
                [&]
                {
                    for (int i = 0; i < 8; ++i)
                        playInput();
                });
            EXPECT_EQ (allocations, 0);
            EXPECT_GT (buffer.getMagnitude (0, 0, blockSize), 0.0f);
        }
}

// A processor prepared for 128-sample blocks at 48 kHz, and a silent block to play through it.
struct SilentBlocks
{
    SilentBlocks() { processor.prepareToPlay (48000.0, 128); }
    void play()
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    CorvaneProfilerAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, 128 };
    juce::MidiBuffer midi;
};

// The host hears of the latency the blocks of the routing report, and of every change of it.
TEST (ProcessorLatency, TheHostHearsTheLatencyTheBlocksReport)
{
    SilentBlocks blocks;
    auto& processor = blocks.processor;
    const auto playAndReport = [&]
    {
        blocks.play();
        // The poll of the audio thread's notes passes the measured latency on to the host.
        processor.passOnAudioThreadNotes();
        return processor.getLatencySamples();
    };
    // The guitar chain's oversampler delays by a few samples.
    const float chain = processor.getRig().blocks().tracer.getLatency();
    EXPECT_GT (chain, 3.0f);
    EXPECT_LT (chain, 10.0f);
    EXPECT_EQ (playAndReport(), static_cast<int> (std::lround (chain)));

    // A vocoder transposer delays by its frame; the filter bank does not.
    processor.setSessionMetadata ("TransposeAlgorithm", Norvex::Variant ("RazodIzor LQ / LL"));
    const float vocoder = processor.getRig().blocks().transposerLeft.getLatency();
    ASSERT_GT (vocoder, 0.0f);
    EXPECT_EQ (playAndReport(), static_cast<int> (std::lround (vocoder + chain)));
    processor.setSessionMetadata ("TransposeAlgorithm", Norvex::Variant ("ZoruDiridu LQ / LL"));
    EXPECT_EQ (playAndReport(), static_cast<int> (std::lround (chain)));

    // Without the guitar chain nothing of the default routing delays.
    ASSERT_TRUE (processor.getRig().configureBlocksHere (
        [] (Norvex::RigBlocks& b) { b.tracer.setProcessingState (Norvex::AudioProcessor::Bypassed, true); }));
    EXPECT_EQ (playAndReport(), 0);
}

// Four blocks of the processor's left output for an impulse at the start of the first one.
struct ImpulseResponse
{
    std::vector<float> samples;
    int loudest = 0; // where the response peaks
};

ImpulseResponse playImpulse (CorvaneProfilerAudioProcessor& processor, int block, float impulse)
{
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    ImpulseResponse response;
    for (int b = 0; b < 4; ++b)
    {
        buffer.clear();
        if (b == 0)
            buffer.setSample (0, 0, impulse);
        processor.processBlock (buffer, midi);
        response.samples.insert (response.samples.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    for (int i = 0; i < static_cast<int> (response.samples.size()); ++i)
        if (std::abs (response.samples[size_t (i)]) > std::abs (response.samples[size_t (response.loudest)]))
            response.loudest = i;
    return response;
}

// Without the guitar chain and with the effects off, an impulse comes out exactly as late as
// reported: nothing else in the routing delays.
TEST (ProcessorLatency, AnImpulseAroundTheGuitarChainArrivesAsLateAsReported)
{
    CorvaneProfilerAudioProcessor processor;
    const int block = 128;
    // Bypassed before the host prepares, which is when the host hears the latency.
    ASSERT_TRUE (processor.getRig().configureBlocksHere (
        [] (Norvex::RigBlocks& b) { b.tracer.setProcessingState (Norvex::AudioProcessor::Bypassed, true); }));
    processor.prepareToPlay (48000.0, block);
    processor.getParameters()[Norvex::AudioRig::effectsStatusIndex]->setValueNotifyingHost (0.0f);
    const ImpulseResponse response = playImpulse (processor, block, 0.25f);
    EXPECT_EQ (response.loudest, processor.getLatencySamples());
    EXPECT_FLOAT_EQ (response.samples[size_t (response.loudest)],
                     0.25f * processor.getRig().blocks().inputGain * processor.getRig().blocks().outputGain);
}

// The message thread's poll of the audio thread's notes passes a changed latency on to the host, and
// tells its timer so (which then keeps polling often); a poll with nothing new says nothing.
TEST (ProcessorLatency, APollPassesAChangedLatencyOnAndSaysSo)
{
    SilentBlocks blocks;
    auto& processor = blocks.processor;
    blocks.play();
    processor.passOnAudioThreadNotes();
    const int chain = processor.getLatencySamples();
    EXPECT_FALSE (processor.passOnAudioThreadNotes());

    processor.setSessionMetadata ("TransposeAlgorithm", Norvex::Variant ("RazodIzor LQ / LL"));
    blocks.play();
    ASSERT_GT (processor.getRig().getLatencySamples(), chain);
    EXPECT_EQ (processor.getLatencySamples(), chain) << "the block function never tells the host itself";
    EXPECT_TRUE (processor.passOnAudioThreadNotes());
    EXPECT_EQ (processor.getLatencySamples(), processor.getRig().getLatencySamples());
    EXPECT_FALSE (processor.passOnAudioThreadNotes());
}

// Through the guitar chain with the amplifier, the cabinets and the effects off, an impulse comes
// out as late as reported, whatever the oversampling the host rate asks for: what delays it is the
// oversampler's half-band filters, which spread the impulse over a few samples around their group
// delay.
TEST (ProcessorLatency, AnImpulseThroughTheGuitarChainArrivesAsLateAsReported)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        CorvaneProfilerAudioProcessor processor;
        const int block = 128;
        processor.prepareToPlay (rate, block);
        auto& parameters = processor.getParameters();
        parameters[Norvex::AudioRig::effectsStatusIndex]->setValueNotifyingHost (0.0f);
        // A traced amplifier switched off leaves the circuit cores passing the signal through and
        // every cabinet out of the chain.
        processor.getRig().setBlockMetadata (processor.getRig().blocks().tracer, "PlayerAmpType",
                                             Norvex::Variant (Norvex::TracerPlayerAmpTypes::PlayerAmpTypeNeuralTracer));
        parameters[Norvex::AudioRig::ampStatusIndex]->setValueNotifyingHost (0.0f);
        playImpulse (processor, block, 0.0f); // the switches settle
        using State = Norvex::AudioProcessor::ProcessingState;
        ASSERT_EQ (processor.getRig().blocks().tracer.cabinetLeft.getActiveProcessingState(), State::Bypassed);
        ASSERT_EQ (processor.getRig().blocks().tracer.matchingEqLeft.getActiveProcessingState(), State::Bypassed);
        ASSERT_EQ (processor.getRig().blocks().tracer.cabinetSectionLeft.getActiveProcessingState(), State::Bypassed);
        ASSERT_EQ (processor.getRig().blocks().tracer.ampPlayer.getActiveProcessingState(), State::Bypassed);

        // Quiet enough to pass the compressor uncompressed.
        const ImpulseResponse response = playImpulse (processor, block, 0.01f);
        EXPECT_GT (processor.getLatencySamples(), 3);
        EXPECT_EQ (processor.getLatencySamples(), processor.getRig().getLatencySamples());
        EXPECT_NEAR (response.loudest, processor.getLatencySamples(), 1);
    }
}

// The buses take a mono or stereo input and a mono, stereo or three-channel output; the host is
// refused every other layout, also a missing or disabled main bus and any extra bus.
TEST (ProcessorBusLayouts, AcceptOnlyTheLayoutsTheAudioBlockPlays)
{
    using Set = juce::AudioChannelSet;
    const struct
    {
        const char* name;
        Set input;
        Set output;
        bool supported;
    } cases[] = {
        { "mono in, stereo out", Set::mono(), Set::stereo(), true },
        { "stereo in, stereo out", Set::stereo(), Set::stereo(), true },
        { "mono in, mono out", Set::mono(), Set::mono(), true },
        { "stereo in, mono out", Set::stereo(), Set::mono(), true },
        { "mono in, three outputs", Set::mono(), Set::createLCR(), true },
        { "stereo in, three outputs", Set::stereo(), Set::createLCR(), true },
        { "no input", Set::disabled(), Set::stereo(), false },
        { "no output", Set::stereo(), Set::disabled(), false },
        { "left, right and surround out", Set::stereo(), Set::createLRS(), false },
        { "three discrete outputs", Set::stereo(), Set::discreteChannels (3), false },
        { "quadraphonic out", Set::stereo(), Set::quadraphonic(), false },
        { "5.1 out", Set::stereo(), Set::create5point1(), false },
        { "7.1 out", Set::stereo(), Set::create7point1(), false },
        { "5.1 in", Set::create5point1(), Set::stereo(), false },
        { "7.1 in", Set::create7point1(), Set::stereo(), false },
        { "three inputs", Set::createLCR(), Set::stereo(), false },
        { "two discrete outputs", Set::stereo(), Set::discreteChannels (2), false },
        { "ambisonic in", Set::ambisonic (1), Set::stereo(), false },
    };
    CorvaneProfilerAudioProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported);
    }

    juce::AudioProcessor::BusesLayout sidechain;
    sidechain.inputBuses.add (Set::stereo());
    sidechain.inputBuses.add (Set::mono());
    sidechain.outputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.checkBusesLayoutSupported (sidechain)) << "no second input bus";

    // The refused layouts leave the buses as they were; an accepted one takes effect.
    EXPECT_FALSE (processor.setChannelLayoutOfBus (false, 0, Set::create5point1()));
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (processor.setChannelLayoutOfBus (true, 0, Set::mono()));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 1);
}

// Every layout the processor accepts plays its channels where they belong, in every routing: an
// impulse on each input reaches the left output, the right one as the routing gives it (a mono end
// on both sides, a mono input on both sides of the stereo chain) and never the centre of three.
TEST (ProcessorBusLayouts, EveryAcceptedLayoutPlaysEachChannelWhereItBelongs)
{
    using Set = juce::AudioChannelSet;
    const Set inputs[] = { Set::mono(), Set::stereo() };
    const Set outputs[] = { Set::mono(), Set::stereo(), Set::createLCR() };
    constexpr int n = 64;
    constexpr int at = 10;
    for (const Set& inputSet : inputs)
        for (const Set& outputSet : outputs)
            for (int routing : { 0, 1, 2 })
            {
                const int numInputs = inputSet.size(), numOutputs = outputSet.size();
                SCOPED_TRACE (testing::Message() << numInputs << " in, " << numOutputs << " out, routing " << routing);
                CorvaneProfilerAudioProcessor processor;
                juce::AudioProcessor::BusesLayout layout;
                layout.inputBuses.add (inputSet);
                layout.outputBuses.add (outputSet);
                ASSERT_TRUE (processor.setBusesLayout (layout));
                processor.prepareToPlay (rate, n);
                // Every block passes its input through, at unity levels.
                auto& rig = processor.getRig();
                ASSERT_TRUE (rig.configureBlocksHere (
                    [] (Norvex::RigBlocks& b)
                    {
                        ProcessorAudioBlock::visitEveryBlock (
                            b, [] (auto& block)
                            { ProcessorAudioBlock::setStates (block, Norvex::AudioProcessor::Bypassed); });
                    }));
                rig.setInputGain (1.0f);
                rig.setOutputGain (1.0f);
                rig.setRouting (routing);

                const bool stereoChain = numOutputs >= 2 && routing == 2;
                for (int input = 0; input < numInputs; ++input)
                {
                    SCOPED_TRACE (testing::Message() << "impulse on input " << input);
                    juce::AudioBuffer<float> buffer (std::max (numInputs, numOutputs), n);
                    buffer.clear();
                    buffer.setSample (input, at, 0.5f);
                    juce::MidiBuffer midi;
                    processor.processBlock (buffer, midi);
                    for (int output = 0; output < numOutputs; ++output)
                    {
                        // Left takes input 0; right takes input 1 in the stereo chain with two
                        // inputs, else input 0; the centre nothing.
                        const int source = output == 0 ? 0 : output == 1 ? (stereoChain && numInputs == 2 ? 1 : 0) : -1;
                        const float expected = source == input ? 0.5f : 0.0f;
                        EXPECT_EQ (buffer.getSample (output, at), expected) << "output " << output;
                        EXPECT_EQ (buffer.getMagnitude (output, 0, n), expected) << "output " << output;
                    }
                }
            }
}
