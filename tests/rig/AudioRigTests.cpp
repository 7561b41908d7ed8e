#include "dsp/cabinets/IRPreparationWorker.h"
#include "rig/AudioRig.h"
#include "support/AllocationCounter.h"
#include "support/BoundedWait.h"
#include "support/TraceDocumentWriter.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

using corvane::test::AllocationCounter;
using Norvex::AudioRig;

namespace
{
// The host side of the rig's dispatch: parameter values from a table, and a record of what was asked.
class RecordingHost : public AudioRig::ParameterHost
{
public:
    std::vector<float> values = std::vector<float> (256, 0.0f);
    int modelRequests = 0;
    int effectsSectionRequests = 0;
    bool packAmplifierTraced = false;

    float hostParameterValue (int index) override { return values[static_cast<size_t> (index)]; }
    void requestModelApplication (EffectModel) override { ++modelRequests; }
    void ensureEffectsSectionOn (float) override { ++effectsSectionRequests; }
    void ensureStompsSectionOn (float) override {}
    bool isPackAmplifierTraced() const override { return packAmplifierTraced; }
};

class AudioRigTest : public ::testing::Test
{
protected:
    static constexpr int blockSize = 256;
    RecordingHost host;
    AudioRig rig { host };

    AudioRigTest()
    {
        rig.setSampleRate (48000.0f);
        rig.setBlockSize (blockSize);
        rig.reset();
    }

    // The chain's processing state is no handed-over value: this thread, which runs the blocks, sets
    // it on the block itself through the rig.
    void bypassTheGuitarChain()
    {
        ASSERT_TRUE (rig.configureBlocksHere (
            [] (Norvex::RigBlocks& b) { b.tracer.setProcessingState (Norvex::AudioProcessor::Bypassed, true); }));
    }

    // The open tracer plays the preview player, switched on for a stomp trace, in the rig's chain.
    const Norvex::NeuralTracePlayer& openThePreviewForAStomp()
    {
        const Norvex::NeuralTracePlayer& preview = rig.blocks().previewTracePlayer;
        rig.setTracerOpen (true);
        rig.setBlockParameter (preview, Norvex::NeuralTracePlayer::StatusParameter, 1.0f);
        rig.setBlockMetadata (preview, Norvex::TracePlayerKeys::TraceType,
                              Norvex::Variant (Norvex::TracePlayerTraceTypes::Stomp));
        return preview;
    }
};
} // namespace

// The output level spans -24 dB to +24 dB over the parameter's range.
TEST_F (AudioRigTest, OutputLevelSetsTheOutputGainInDecibels)
{
    const struct
    {
        float value;
        double decibels;
    } cases[] = { { 0.0f, -24.0 }, { 0.25f, -12.0 }, { 0.5f, 0.0 }, { 1.0f, 24.0 } };
    for (const auto& c : cases)
    {
        rig.dispatch (AudioRig::outputLevelIndex, c.value);
        EXPECT_NEAR (20.0 * std::log10 (rig.blocks().outputGain), c.decibels, 1e-4) << c.value;
    }
}

// A delay switched on asks for its model and for the effects section; "Effects Status" bypasses or
// restores the whole rack after the guitar chain.
TEST_F (AudioRigTest, DispatchAsksTheHostAndSwitchesTheEffectsRack)
{
    rig.dispatch (AudioRig::delayStatusIndex, 1.0f);
    EXPECT_EQ (host.modelRequests, 1);
    EXPECT_EQ (host.effectsSectionRequests, 1);

    rig.dispatch (AudioRig::effectsStatusIndex, 0.0f);
    EXPECT_EQ (rig.blocks().doubler.getProcessingState(), Norvex::AudioProcessor::Bypassed);
    EXPECT_EQ (rig.blocks().tracer.getProcessingState(), Norvex::AudioProcessor::Active);
    rig.dispatch (AudioRig::effectsStatusIndex, 1.0f);
    EXPECT_EQ (rig.blocks().doubler.getProcessingState(), Norvex::AudioProcessor::Active);
}

// Every routing plays a block in place without allocating, a non-finite input leaves a finite
// output, and a mono end is copied to the second output.
// A change reaches its blocks by its control row (the rig keeps no translation of its own from a
// parameter to a block family): the gain goes to the guitar chain and a shared tremolo control to
// both tremolo families, as the rows name them.
TEST_F (AudioRigTest, ParameterChangesFollowTheControlRowsWithoutTheBinders)
{
    const int gain = ControlMap::hostIndex ("Preamp Gain");
    rig.routeParameterChange (gain, 0.3f);
    EXPECT_EQ (rig.blocks().tracer.getParameterValue (ControlMap::chainId ("Preamp Gain")), 0.3f);

    const ControlMap::Control& tempo = ControlMap::hostControl ("TremoloTempo");
    ASSERT_EQ (tempo.twin, ControlMap::HostBlock::MultimodeTremolo);
    rig.routeParameterChange (tempo.host, 0.3f);
    EXPECT_EQ (rig.blocks().tremoloLeft.getParameterValue (tempo.receiverParameter), 0.3f);
    EXPECT_EQ (rig.blocks().tremoloRight.getParameterValue (tempo.receiverParameter), 0.3f);
    EXPECT_EQ (rig.blocks().multimodeTremolo.getParameterValue (tempo.twinParameter), 0.3f);
}

// The blocks are the rig's own: a block that is not one of them takes nothing through the rig, and
// only the thread that runs the blocks may change them itself.
TEST_F (AudioRigTest, OnlyItsOwnBlocksAndTheThreadThatRunsThemChangeThroughTheRig)
{
    Norvex::GuitarTuner stranger (Norvex::String ("Guitar Tuner"));
    const float before = stranger.getParameterValue (Norvex::GuitarTuner::StatusParameter);
    rig.setBlockParameter (stranger, Norvex::GuitarTuner::StatusParameter, 1.0f - before);
    EXPECT_EQ (stranger.getParameterValue (Norvex::GuitarTuner::StatusParameter), before);
    EXPECT_TRUE (rig.setBlockMetadata (stranger, Norvex::String ("Anything"), Norvex::Variant (1.0)).failed());

    bool ranHere = false;
    EXPECT_TRUE (rig.configureBlocksHere ([&ranHere] (Norvex::RigBlocks&) { ranHere = true; }));
    EXPECT_TRUE (ranHere);
    bool ranElsewhere = false;
    bool answeredElsewhere = true;
    std::thread elsewhere (
        [&] {
            answeredElsewhere = rig.configureBlocksHere ([&ranElsewhere] (Norvex::RigBlocks&) { ranElsewhere = true; });
        });
    elsewhere.join();
    EXPECT_FALSE (answeredElsewhere);
    EXPECT_FALSE (ranElsewhere);
}

TEST_F (AudioRigTest, EveryRoutingPlaysFiniteOutputWithoutAllocating)
{
    for (int routing = 0; routing < 3; ++routing)
    {
        rig.setRouting (routing);
        std::vector<float> left (blockSize, 0.1f);
        std::vector<float> right (blockSize, -0.1f);
        left[7] = std::numeric_limits<float>::quiet_NaN();
        float* channels[] = { left.data(), right.data() };
        const int allocations = AllocationCounter::countOnThisThread (
            [&]
            {
                rig.startBlock();
                rig.process (channels, 2, 2, 2, blockSize);
            });
        EXPECT_EQ (allocations, 0) << routing;
        for (int i = 0; i < blockSize; ++i)
        {
            ASSERT_TRUE (std::isfinite (left[static_cast<size_t> (i)])) << routing << " " << i;
            ASSERT_TRUE (std::isfinite (right[static_cast<size_t> (i)])) << routing << " " << i;
        }
        if (routing == 0)
        {
            EXPECT_EQ (left, right);
        }
        rig.reset();
    }
    EXPECT_GE (rig.getLatencySamples(), 0);
}

// The latency measured with each block is that of the blocks that play: with the effects rack off
// only the guitar chain's oversampler delays, in every routing, and with the chain bypassed nothing.
TEST_F (AudioRigTest, LatencyIsThatOfTheBlocksThatPlay)
{
    rig.dispatch (AudioRig::effectsStatusIndex, 0.0f);
    const float chain = rig.blocks().tracer.getLatency();
    ASSERT_GT (chain, 0.0f);

    std::vector<float> left (blockSize, 0.0f);
    std::vector<float> right (blockSize, 0.0f);
    float* channels[] = { left.data(), right.data() };
    for (int routing = 0; routing < 3; ++routing)
    {
        rig.setRouting (routing);
        rig.process (channels, 2, 2, 2, blockSize);
        EXPECT_EQ (rig.getLatencySamples(), static_cast<int> (std::lround (chain))) << routing;
    }

    bypassTheGuitarChain();
    rig.process (channels, 2, 2, 2, blockSize);
    EXPECT_EQ (rig.getLatencySamples(), 0);
}

namespace
{
using corvane::test::waitUntil;

// The host parameters of the effects rack and the levels: every one a rack block receives, and the
// ones the rig handles itself. The guitar chain's own controls have their own hand-over.
std::vector<int> rackAndLevelIndexes()
{
    using ControlMap::HostBlock;
    std::vector<int> indexes { AudioRig::outputLevelIndex,   AudioRig::noiseGateThresholdIndex,
                               AudioRig::effectsStatusIndex, AudioRig::tailSpilloverIndex,
                               AudioRig::reverbStatusIndex,  AudioRig::reverbPositionIndex };
    for (int index = 0; index < 201; ++index)
    {
        const ControlMap::Control* control = ControlMap::atHost (index);
        if (control != nullptr && control->receiver != HostBlock::None && control->receiver != HostBlock::Processor
            && control->receiver != HostBlock::Chain)
            indexes.push_back (index);
    }
    return indexes;
}

// Plays blocks of a steady tone on its own thread, as a host's audio thread, until stopped.
// Plays blocks of a steady tone on its own thread, as a host's audio thread: freely until stopped,
// or a counted number of blocks at a time, so that a test's timeline is counted in blocks.
class AudioThread
{
public:
    enum class Pace
    {
        free,
        counted
    };

    AudioThread (AudioRig& r, int size, Pace pace = Pace::free)
        : rig (r), blockSize (size), requested (pace == Pace::free ? std::numeric_limits<long>::max() : 0)
    {
        thread = std::thread ([this] { run(); });
    }
    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }
    // Waits until `count` more blocks have been played after the call.
    bool waitForBlocks (long count)
    {
        const long target = played.load() + count;
        return waitUntil ([&] { return played.load() >= target; });
    }
    // Counted pace: `count` more blocks start playing while the caller goes on.
    void queueBlocks (long count) { requested += count; }
    // Counted pace: waits until every block asked for has been played.
    bool waitUntilPlayed()
    {
        return waitUntil ([&] { return played.load() >= requested.load(); });
    }
    bool playBlocks (long count)
    {
        queueBlocks (count);
        return waitUntilPlayed();
    }
    // The largest output sample since the last call.
    float takePeak() { return peak.exchange (0.0f); }

    std::atomic<bool> silentInput { false };

private:
    void run()
    {
        std::vector<float> left (static_cast<size_t> (blockSize));
        std::vector<float> right (static_cast<size_t> (blockSize));
        float* channels[] = { left.data(), right.data() };
        long sample = 0;
        while (running)
        {
            if (played.load() >= requested.load())
            {
                std::this_thread::sleep_for (std::chrono::microseconds (100));
                continue;
            }
            const bool silent = silentInput.load();
            for (int i = 0; i < blockSize; ++i, ++sample)
            {
                const float tone = static_cast<float> (0.3 * std::sin (0.05 * static_cast<double> (sample)));
                left[static_cast<size_t> (i)] = silent ? 0.0f : tone;
                right[static_cast<size_t> (i)] = silent ? 0.0f : tone;
            }
            if (rig.startBlock())
                rig.process (channels, 2, 2, 2, blockSize);
            float blockPeak = 0.0f;
            for (int i = 0; i < blockSize; ++i)
                blockPeak = std::max (
                    { blockPeak, std::abs (left[static_cast<size_t> (i)]), std::abs (right[static_cast<size_t> (i)]) });
            float previous = peak.load();
            while (blockPeak > previous && ! peak.compare_exchange_weak (previous, blockPeak))
            {
            }
            ++played;
        }
    }

    AudioRig& rig;
    const int blockSize;
    std::atomic<bool> running { true };
    std::atomic<long> played { 0 };
    std::atomic<long> requested;
    std::atomic<float> peak { 0.0f };
    std::thread thread;
};

} // namespace

// Knobs turned on another thread while the audio thread plays: once the turning stops and a block
// has started, every block holds exactly the last value of each parameter and the switching state,
// as a rig given only the last values on its own thread.
TEST_F (AudioRigTest, ChangesFromAnotherThreadEndOnTheLastValueOfEachParameter)
{
    RecordingHost referenceHost;
    AudioRig reference { referenceHost };
    reference.setSampleRate (48000.0f);
    reference.setBlockSize (blockSize);
    reference.reset();

    rig.setRouting (2);
    reference.setRouting (2);
    for (AudioRig* r : { &rig, &reference })
        r->applyDelayModel (Norvex::Variant ("DelayModelDigital"), true, true);

    const std::vector<int> indexes = rackAndLevelIndexes();
    ASSERT_GT (indexes.size(), 60u);
    std::vector<float> last (indexes.size(), 0.0f);
    {
        AudioThread audio (rig, blockSize);
        ASSERT_TRUE (audio.waitForBlocks (2));
        uint32_t seed = 12345;
        for (int round = 0; round < 200; ++round)
        {
            for (size_t i = 0; i < indexes.size(); ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                last[i] = static_cast<float> (seed >> 8) / static_cast<float> (1u << 24);
                rig.dispatch (indexes[i], last[i]);
            }
            if (round % 20 == 0)
            {
                ASSERT_TRUE (audio.waitForBlocks (1));
            }
        }
        ASSERT_TRUE (audio.waitForBlocks (2));
        EXPECT_FALSE (rig.hasPendingChanges());
        audio.stop();
    }
    for (size_t i = 0; i < indexes.size(); ++i)
        reference.dispatch (indexes[i], last[i]);

    const auto turned = rig.everyBlock();
    const auto expected = reference.everyBlock();
    for (size_t b = 0; b < turned.size(); ++b)
    {
        ASSERT_EQ (turned[b]->getNumParameters(), expected[b]->getNumParameters());
        for (int p = 0; p < turned[b]->getNumParameters(); ++p)
            EXPECT_EQ (turned[b]->getParameterValue (p), expected[b]->getParameterValue (p))
                << turned[b]->getName().toStdString() << " block " << b << " parameter " << p;
        EXPECT_EQ (turned[b]->getProcessingState(), expected[b]->getProcessingState()) << b;
    }
    EXPECT_EQ (rig.blocks().outputGain.load(), reference.blocks().outputGain.load());
}

// The effects rack switched off from another thread with spillover off, while its delay repeats a
// tone, and on again with silent input: the repeats were cleared and stay gone, every cycle.
TEST_F (AudioRigTest, ARackSwitchedOffWithoutSpilloverStaysSilentWhenSwitchedOnAgain)
{
    rig.setRouting (2);
    rig.dispatch (AudioRig::tailSpilloverIndex, 0.0f);
    rig.applyDelayModel (Norvex::Variant ("DelayModelDigital"), true, true);
    rig.dispatch (ControlMap::hostIndex ("Delay Delay Time"), 0.15f);
    rig.dispatch (ControlMap::hostIndex ("Delay Feedback"), 0.8f);
    rig.dispatch (ControlMap::hostIndex ("Delay Mix"), 1.0f);
    rig.dispatch (AudioRig::effectsStatusIndex, 1.0f);
    // Only the delay rings: the guitar chain is passed by and the other effects are off.
    bypassTheGuitarChain();
    for (int index : { AudioRig::flangerStatusIndex, AudioRig::phaserStatusIndex, AudioRig::spaceReverbStatusIndex,
                       AudioRig::doublerStatusIndex, AudioRig::reverbStatusIndex })
        rig.dispatch (index, 0.0f);
    rig.applyChorusModel (Norvex::Variant ("ChorusModelDigital"), 0.0f);
    rig.applyTremoloModel (Norvex::Variant ("TremoloModelDigital"), 0.0f);

    AudioThread audio (rig, blockSize, AudioThread::Pace::counted);
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        // 30 blocks of tone (160 ms), then silence through the first repeats (300 ms on).
        audio.silentInput = false;
        ASSERT_TRUE (audio.playBlocks (30));
        audio.silentInput = true;
        ASSERT_TRUE (audio.playBlocks (90));
        ASSERT_GT (audio.takePeak(), 1e-3f) << "the delay repeats the tone, cycle " << cycle;
        // Off while blocks play, and on again while blocks play.
        audio.queueBlocks (4);
        rig.dispatch (AudioRig::effectsStatusIndex, 0.0f);
        ASSERT_TRUE (audio.waitUntilPlayed());
        ASSERT_TRUE (audio.playBlocks (2));
        audio.queueBlocks (4);
        rig.dispatch (AudioRig::effectsStatusIndex, 1.0f);
        ASSERT_TRUE (audio.waitUntilPlayed());
        ASSERT_TRUE (audio.playBlocks (2));
        audio.takePeak();
        // Through the time the next repeats would have come.
        ASSERT_TRUE (audio.playBlocks (150));
        EXPECT_EQ (audio.takePeak(), 0.0f) << "cycle " << cycle;
    }
}

// A host's ramp of the output level over ten blocks is heard as a ramp: no step between two samples
// is larger than the ramp's own slope explains (at block boundaries the level used to jump).
TEST_F (AudioRigTest, AnAutomatedOutputLevelGlidesWithinEachBlock)
{
    rig.dispatch (AudioRig::effectsStatusIndex, 0.0f);
    rig.dispatch (AudioRig::noiseGateThresholdIndex, 0.0f);
    bypassTheGuitarChain();
    rig.dispatch (AudioRig::outputLevelIndex, 0.5f);
    rig.reset();

    constexpr float input = 0.1f;
    std::vector<float> out;
    std::vector<float> left (blockSize);
    std::vector<float> right (blockSize);
    float* channels[] = { left.data(), right.data() };
    double largestGainStep = 0.0;
    float previousGain = rig.blocks().outputGain.load();
    for (int block = 0; block < 12; ++block)
    {
        // 0 dB to +12 dB over blocks 1 to 10.
        if (block >= 1 && block <= 10)
            rig.dispatch (AudioRig::outputLevelIndex, 0.5f + 0.025f * static_cast<float> (block));
        const float gain = rig.blocks().outputGain.load();
        largestGainStep = std::max (largestGainStep, static_cast<double> (gain - previousGain));
        previousGain = gain;
        std::fill (left.begin(), left.end(), input);
        std::fill (right.begin(), right.end(), input);
        rig.startBlock();
        rig.process (channels, 2, 1, 2, blockSize);
        out.insert (out.end(), left.begin(), left.end());
    }
    // The level reached the end of the ramp.
    EXPECT_NEAR (out.back(), input * 2.0f * rig.blocks().outputGain.load(), 1e-6f);
    // Input level 2, so each sample's step is at most 2 * input * (the block's gain step) / blockSize.
    const double slope = 2.0 * input * largestGainStep / blockSize;
    ASSERT_GT (largestGainStep, 0.05);
    double largestStep = 0.0;
    for (size_t i = 1; i < out.size(); ++i)
        largestStep = std::max (largestStep, static_cast<double> (std::abs (out[i] - out[i - 1])));
    EXPECT_LE (largestStep, slope * 1.01 + 1e-7);
}

// A change set (a program application, a state restore) reaches the audio thread whole: blocks that
// start while it is written hear none of it, the first block after it hears all of it.
TEST_F (AudioRigTest, AChangeSetIsHeardWholeOrNotAtAll)
{
    const int time = ControlMap::hostIndex ("Delay Delay Time");
    const int feedback = ControlMap::hostIndex ("Delay Feedback");
    rig.dispatch (time, 0.1f);
    rig.dispatch (feedback, 0.1f);
    const auto values = [this]
    {
        return std::vector<float> {
            rig.blocks().pingPongDelayPost.getParameterValue (
                ControlMap::atHost (ControlMap::hostIndex ("Delay Delay Time"))->receiverParameter),
            rig.blocks().pingPongDelayPost.getParameterValue (
                ControlMap::atHost (ControlMap::hostIndex ("Delay Feedback"))->receiverParameter),
            rig.blocks().outputGain.load()
        };
    };
    const std::vector<float> before = values();

    AudioThread audio (rig, blockSize);
    ASSERT_TRUE (audio.waitForBlocks (1));
    {
        AudioRig::ScopedChangeSet set (rig);
        rig.dispatch (time, 0.7f);
        ASSERT_TRUE (audio.waitForBlocks (3));
        rig.dispatch (feedback, 0.6f);
        ASSERT_TRUE (audio.waitForBlocks (3));
        EXPECT_TRUE (rig.hasPendingChanges());
    }
    ASSERT_TRUE (audio.waitForBlocks (2));
    audio.stop();
    const std::vector<float> after = values();
    EXPECT_NE (after[0], before[0]);
    EXPECT_EQ (after[0], 0.7f);
    EXPECT_EQ (after[1], 0.6f);
}

namespace
{
// A one-stage trace at a rate of its own.
Norvex::Variant traceAt (double sampleRate)
{
    corvane::test::TraceDocumentOptions options;
    options.sampleRate = sampleRate;
    const auto document =
        corvane::test::writeTraceDocument ({ corvane::test::TraceStage { 1, 1, 1, 4, 3, { 1, 2 }, false } }, options);
    return Norvex::Variant (Norvex::String (document.dump().c_str()));
}
} // namespace

// A trace load is a model and its tone-chain flags, set as two entries in one change set while
// another thread plays the preview player: every block plays the old model with the old flags or the
// new model with the new ones, never one with the other. The loads alternate between a 44.1 kHz
// model played raw and a 48 kHz one through the equaliser; the audio thread notes, after each block
// start, the rate of the model it plays and whether it plays raw.
TEST_F (AudioRigTest, ATraceLoadMadeInAChangeSetPlaysWholeFromOneBlock)
{
    using Norvex::TracePlayerKeys;
    using Norvex::Variant;
    const Norvex::NeuralTracePlayer& preview = openThePreviewForAStomp();
    const Variant rawModel = traceAt (44100.0), equalisedModel = traceAt (48000.0);
    const auto load = [&] (bool raw)
    {
        AudioRig::ScopedChangeSet set (rig);
        rig.setBlockMetadata (preview, TracePlayerKeys::NamModelData, raw ? rawModel : equalisedModel);
        rig.setBlockMetadata (preview, TracePlayerKeys::PreviewRawTrace, Variant (raw));
    };
    load (true);

    std::atomic<bool> loading { true };
    std::atomic<long> played { 0 };
    std::atomic<int> whole { 0 }, half { 0 }, raw { 0 };
    std::thread audio (
        [&]
        {
            std::vector<float> left (256), right (256);
            float* channels[] = { left.data(), right.data() };
            while (loading.load())
            {
                if (rig.startBlock())
                {
                    const bool playsRaw = preview.isPlayingRawTrace();
                    const bool rawRate = preview.getModelSlot().getPlayingModelSampleRate() == 44100.0;
                    (playsRaw == rawRate ? whole : half).fetch_add (1);
                    raw.fetch_add (playsRaw ? 1 : 0);
                    std::fill (left.begin(), left.end(), 0.1f);
                    std::fill (right.begin(), right.end(), 0.1f);
                    rig.process (channels, 2, 2, 2, 256);
                }
                played.fetch_add (1);
            }
        });
    for (int round = 0; round < 60; ++round)
    {
        load (round % 2 != 0);
        const long target = played.load() + 2;
        if (! waitUntil ([&] { return played.load() >= target; }))
        {
            ADD_FAILURE() << "the audio thread stopped playing";
            break;
        }
    }
    loading = false;
    audio.join();
    EXPECT_EQ (half.load(), 0);
    EXPECT_GE (whole.load(), 120);
    // Both loads were heard.
    EXPECT_GT (raw.load(), 0);
    EXPECT_LT (raw.load(), whole.load());
}

// The same load, block by block on the thread that runs the blocks: a block that starts while the
// change set is half written plays the old model with the old flags, and the first block after the
// set closes plays the new model with the new flags.
TEST_F (AudioRigTest, ATraceLoadHalfWrittenInAChangeSetLeavesTheOldTracePlaying)
{
    using Norvex::TracePlayerKeys;
    using Norvex::Variant;
    const Norvex::NeuralTracePlayer& preview = openThePreviewForAStomp();
    rig.setBlockMetadata (preview, TracePlayerKeys::NamModelData, traceAt (44100.0));
    rig.setBlockMetadata (preview, TracePlayerKeys::PreviewRawTrace, Variant (true));

    std::vector<float> left (blockSize), right (blockSize);
    float* channels[] = { left.data(), right.data() };
    const auto playOneBlock = [&]
    {
        std::fill (left.begin(), left.end(), 0.1f);
        std::fill (right.begin(), right.end(), 0.1f);
        ASSERT_TRUE (rig.startBlock());
        rig.process (channels, 2, 2, 2, blockSize);
    };
    const auto expectPlaying = [&] (double modelRate, bool raw, const char* when)
    {
        EXPECT_EQ (preview.getModelSlot().getPlayingModelSampleRate(), modelRate) << when;
        EXPECT_EQ (preview.isPlayingRawTrace(), raw) << when;
    };
    playOneBlock();
    expectPlaying (44100.0, true, "before the load");
    {
        AudioRig::ScopedChangeSet set (rig);
        rig.setBlockMetadata (preview, TracePlayerKeys::NamModelData, traceAt (48000.0));
        playOneBlock();
        expectPlaying (44100.0, true, "the model set, the flag not yet");
        rig.setBlockMetadata (preview, TracePlayerKeys::PreviewRawTrace, Variant (false));
        playOneBlock();
        expectPlaying (44100.0, true, "both set, the change set still open");
    }
    playOneBlock();
    expectPlaying (48000.0, false, "after the change set");
}

// A model picked in a menu while another thread plays reaches the multimode blocks through the
// hand-over: nothing changes until the audio thread's next block, which runs every model picked
// without allocating.
TEST_F (AudioRigTest, AModelPickedWhileAnotherThreadPlaysRunsFromItsNextBlock)
{
    std::vector<float> left (blockSize, 0.1f);
    std::vector<float> right (blockSize, 0.1f);
    float* channels[] = { left.data(), right.data() };
    const auto playOneBlock = [&]
    {
        rig.startBlock();
        rig.process (channels, 2, 2, 2, blockSize);
    };
    std::thread first (playOneBlock);
    first.join();

    const auto models = [this]
    {
        return std::vector<int> { rig.blocks().multimodeChorus.getActiveModelIndex(),
                                  rig.blocks().multimodeTremolo.getActiveModelIndex(),
                                  rig.blocks().multimodeDelayPreLeft.getActiveModelIndex(),
                                  rig.blocks().multimodeDelayPreRight.getActiveModelIndex(),
                                  rig.blocks().multimodeDelayPost.getActiveModelIndex() };
    };
    const std::vector<int> before = models();
    rig.applyChorusModel (Norvex::Variant ("ChorusModelJuno"), 1.0f);
    rig.applyTremoloModel (Norvex::Variant ("TremoloModelVowel"), 1.0f);
    rig.applyDelayModel (Norvex::Variant ("DelayModelCassette"), true, true);
    EXPECT_EQ (models(), before);
    EXPECT_TRUE (rig.hasPendingChanges());

    EXPECT_EQ (AllocationCounter::countOnNewThread (playOneBlock), 0);
    const std::vector<int> picked { Norvex::MultimodeChorus::Juno, Norvex::MultimodeTremolo::Vowel,
                                    Norvex::MultimodeDelay::Cassette, Norvex::MultimodeDelay::Cassette,
                                    Norvex::MultimodeDelay::Cassette };
    EXPECT_NE (before, picked);
    EXPECT_EQ (models(), picked);
    EXPECT_FALSE (rig.hasPendingChanges());
}

// A fresh start asked on the thread that runs the blocks takes effect at once: its next block plays
// on the responses prepared there. Asked in a change set while another thread plays, it reaches that
// thread with the microphones moved in the set; the blocks it starts stay silent until every
// cabinet's response for them is in place, and once it is counted as started they are.
TEST_F (AudioRigTest, AFreshStartPlaysItsFirstBlockOnTheCabinetResponsesItsChangesAskedFor)
{
    // However slow the machine, the blocks wait for the responses (the test's own wait is the bound).
    rig.setLongestFreshStartWait (std::chrono::minutes (5));
    const long before = rig.getFreshStartsPlayed();
    rig.requestFreshStart();
    Norvex::IRPreparationWorker::getShared().prepareRequestedHere();
    EXPECT_TRUE (rig.startBlock());
    EXPECT_EQ (rig.getFreshStartsPlayed(), before + 1);

    AudioThread audio (rig, blockSize, AudioThread::Pace::counted);
    ASSERT_TRUE (audio.playBlocks (2));
    {
        AudioRig::ScopedChangeSet set (rig);
        rig.dispatch (ControlMap::hostIndex ("Cab Mic X Position"), 0.1f);
        rig.dispatch (ControlMap::hostIndex ("Cab2MicZPosition"), 0.9f);
        rig.requestFreshStart();
    }
    EXPECT_TRUE (waitUntil ([&] { return audio.playBlocks (1) && rig.getFreshStartsPlayed() == before + 2; },
                            std::chrono::seconds (10), std::chrono::milliseconds (0)));
    audio.stop();
    // The blocks' thread has stopped: what it left is read here.
    EXPECT_TRUE (rig.areCabinetResponsesPrepared());
    EXPECT_FALSE (rig.hasPendingChanges());
}
