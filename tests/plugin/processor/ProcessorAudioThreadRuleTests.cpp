// Every kind of change that reaches the processor on the audio thread (a MIDI binding's CC or PC, a
// tap, an armed learn, host automation inside the block or before the callback lock) is applied
// there without allocating or blocking; what the message thread keeps (the section switched on
// with it, the undo step, the host's notification) is done there afterwards.
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/AudioThreadGuard.h"
#include "support/MidiBindingSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using corvane::test::AudioThreadGuard;

namespace
{
using Rig = Norvex::AudioRig;

constexpr double ruleRate = 48000.0;
constexpr int ruleBlockSize = 64;
constexpr int delayOnNumber = 20;
constexpr int tapNumber = 21;
constexpr int octaverToggleProgram = 5;
const int octaverStatusIndex = ControlMap::hostIndex ("Octaver Status");

// Records the host's side of the processor's parameters: the changes and gestures it is told of.
struct HostSideRecord : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        gestures.push_back (index);
    }

    std::vector<std::pair<int, float>> changes;
    std::vector<int> gestures;
};

class ProcessorAudioThreadRule : public ::testing::Test
{
protected:
    ProcessorAudioThreadRule()
    {
        processor.prepareToPlay (ruleRate, ruleBlockSize);
        {
            Norvex::juce_ext::AudioApplication::ScopedProgramChange change (processor);
            auto& handler = *processor.getMidiLearnHandler();
            corvane::test::addBinding (handler, true, false, delayOnNumber, Rig::delayStatusIndex);
            corvane::test::addBinding (handler, true, true, octaverToggleProgram, octaverStatusIndex);
            corvane::test::addBinding (handler, true, false, tapNumber, Norvex::MidiBinding::tapTempo, 100.0f, 2000.0f,
                                       true);
        }
        switchSectionsOff();
        processor.clearUndoHistory();
        // A first block on the host's thread, so that what a first block does once is not counted.
        playBlocks ({});
        processor.juce::AudioProcessor::addListener (&hostSide);
    }
    ~ProcessorAudioThreadRule() override { processor.juce::AudioProcessor::removeListener (&hostSide); }

    // Both sections off, their switches' blocks off: a change of either switches its section on.
    void switchSectionsOff()
    {
        for (int index : { Rig::effectsStatusIndex, Rig::stompsStatusIndex, Rig::delayStatusIndex, octaverStatusIndex })
            processor.getParameters()[index]->setValueNotifyingHost (0.0f);
    }

    // The blocks played on a thread of their own, as the host's audio thread.
    void playBlocks (const std::vector<juce::MidiMessage>& messages)
    {
        midi.clear();
        for (const auto& message : messages)
            midi.addEvent (message, 0);
        std::thread audio ([&] { processor.processBlock (buffer, midi); });
        audio.join();
    }

    float host (int index) { return processor.getParameters()[index]->getValue(); }

    CorvaneProfilerAudioProcessor processor;
    HostSideRecord hostSide;
    juce::AudioBuffer<float> buffer { 2, ruleBlockSize };
    juce::MidiBuffer midi;
};

struct AudioThreadInput
{
    const char* name;
    std::vector<juce::MidiMessage> messages;
    // Run on the audio thread before the block (host automation), inside the callback lock or not.
    std::function<void (CorvaneProfilerAudioProcessor&)> beforeBlock;
    bool underCallbackLock = true;
    // The audio thread plays a block first, outside the watch, as a host's audio thread has: the rig
    // then knows it as the thread that runs the blocks, whichever thread ran them before.
    bool playsABlockFirst = false;
};

// What a wrapper does with host automation on the audio thread: the value, then the listeners. The
// processor's own listener is the product's part; JUCE's listener list around it is the wrapper's.
void automate (CorvaneProfilerAudioProcessor& processor, int index, float value)
{
    processor.getParameters()[index]->setValue (value);
    processor.parameterValueChanged (index, value);
}

std::vector<AudioThreadInput> audioThreadInputs()
{
    return {
        { "MIDI CC of a binding", { juce::MidiMessage::controllerEvent (1, delayOnNumber, 127) }, {} },
        { "MIDI PC of a binding", { juce::MidiMessage::programChange (1, octaverToggleProgram) }, {} },
        { "MIDI CC of a tap binding", { juce::MidiMessage::controllerEvent (1, tapNumber, 127) }, {} },
        { "host automation of a section switch inside the block",
          {},
          [] (CorvaneProfilerAudioProcessor& p) { automate (p, Rig::delayStatusIndex, 1.0f); } },
        { "host automation of a section switch before the callback lock",
          {},
          [] (CorvaneProfilerAudioProcessor& p)
          {
              automate (p, Rig::delayStatusIndex, 1.0f);
              automate (p, Rig::stompsStatusIndex, 1.0f);
          },
          false },
        { "consolidation of the external responses switched on inside the block",
          {},
          [] (CorvaneProfilerAudioProcessor& p)
          {
              // Inside the block: the audio thread runs the blocks and changes them at once.
              const bool changedHere = p.getRig().configureBlocksHere (
                  [] (Norvex::RigBlocks& b)
                  {
                      for (auto* section : { &b.tracer.cabinetSectionLeft, &b.tracer.cabinetSectionRight })
                          for (int slot = 0; slot < Norvex::CorvaneIRPostProcessorV2<float>::numSlots; ++slot)
                              section->getExternalIRProcessor (slot).setParameter (
                                  Norvex::ExternalIRProcessor::ConsolidateParameter, 1.0f);
                  });
              EXPECT_TRUE (changedHere) << "not changed on the thread that runs the blocks";
          },
          true,
          true },
    };
}

AudioThreadGuard::Counts playWatched (CorvaneProfilerAudioProcessor& processor, const AudioThreadInput& input,
                                      juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    midi.clear();
    for (const auto& message : input.messages)
        midi.addEvent (message, 0);
    AudioThreadGuard::Counts counts;
    std::thread audio (
        [&]
        {
            if (input.playsABlockFirst)
            {
                juce::MidiBuffer none;
                processor.processBlock (buffer, none);
            }
            if (! input.underCallbackLock && input.beforeBlock)
            {
                counts = AudioThreadGuard::countOnThisThread ([&] { input.beforeBlock (processor); });
                if (! counts.isClean())
                    return;
            }
            // The wrapper's lock is taken outside the watch: it is the host's, not the product's.
            const juce::ScopedLock lock (processor.getCallbackLock());
            counts = AudioThreadGuard::countOnThisThread (
                [&]
                {
                    if (input.underCallbackLock && input.beforeBlock)
                        input.beforeBlock (processor);
                    processor.processBlock (buffer, midi);
                });
        });
    audio.join();
    return counts;
}
} // namespace

TEST_F (ProcessorAudioThreadRule, EveryAudioThreadInputNeitherAllocatesNorBlocks)
{
    for (const auto& input : audioThreadInputs())
    {
        // Each input finds the sections off, so that it switches them on as it would alone.
        switchSectionsOff();
        processor.dispatchPostedActions();
        const auto counts = playWatched (processor, input, buffer, midi);
        EXPECT_EQ (counts.allocations, 0) << input.name;
        if (AudioThreadGuard::countsBlockingCalls())
        {
            EXPECT_EQ (counts.blockingCalls, 0)
                << input.name << ", first: " << (counts.firstBlockingCall ? counts.firstBlockingCall : "none");
        }
        processor.dispatchPostedActions();
    }
}

TEST_F (ProcessorAudioThreadRule, AnArmedLearnTakesItsMessageWithoutAllocatingOrBlocking)
{
    MidiLearnRequest request;
    request.target = Rig::reverbStatusIndex;
    processor.midiLearnRequested (request);
    const AudioThreadInput learnt { "armed learn", { juce::MidiMessage::controllerEvent (1, 40, 127) }, {} };
    const auto counts = playWatched (processor, learnt, buffer, midi);
    EXPECT_EQ (counts.allocations, 0);
    if (AudioThreadGuard::countsBlockingCalls())
    {
        EXPECT_EQ (counts.blockingCalls, 0) << (counts.firstBlockingCall ? counts.firstBlockingCall : "none");
    }
    processor.dispatchPostedActions();
    EXPECT_NE (processor.getMidiLearnHandler()->findBinding (false, Norvex::MidiBinding::controlChange,
                                                             Rig::reverbStatusIndex, static_cast<unsigned char> (40)),
               nullptr);
}

// A binding's change is heard in the block it came with; the section it needs, the undo step and the
// host's notification follow on the message thread, in the order they came.
TEST_F (ProcessorAudioThreadRule, TheMessageThreadSwitchesTheSectionOnAndTellsTheHost)
{
    playBlocks ({ juce::MidiMessage::controllerEvent (1, delayOnNumber, 127) });
    EXPECT_EQ (host (Rig::delayStatusIndex), 1.0f);
    // Nothing of the message side yet: the section is still off and the host has heard nothing.
    EXPECT_LT (host (Rig::effectsStatusIndex), 0.5f);
    EXPECT_TRUE (hostSide.changes.empty());
    EXPECT_EQ (processor.getUndoHandler().getNumActions(), 0);

    processor.dispatchPostedActions();
    EXPECT_EQ (host (Rig::effectsStatusIndex), 1.0f);
    ASSERT_EQ (hostSide.changes.size(), 2u);
    EXPECT_EQ (hostSide.changes[0], std::make_pair (Rig::effectsStatusIndex, 1.0f));
    EXPECT_EQ (hostSide.changes[1], std::make_pair (Rig::delayStatusIndex, 1.0f));
    EXPECT_EQ (hostSide.gestures, std::vector<int> { Rig::effectsStatusIndex });
    EXPECT_EQ (processor.getUndoHandler().getNumActions(), 1);

    // The undo step turns the section off again, on the message thread.
    ASSERT_TRUE (processor.getUndoHandler().undo());
    EXPECT_LT (host (Rig::effectsStatusIndex), 0.5f);
}

// A program change toggles from the stored value; a burst longer than the queue still leaves the host
// with the last value of every parameter.
TEST_F (ProcessorAudioThreadRule, ABurstOfBindingsLeavesTheHostWithTheLastValues)
{
    std::vector<juce::MidiMessage> burst;
    for (int i = 0; i < 1001; ++i)
        burst.push_back (juce::MidiMessage::programChange (1, octaverToggleProgram));
    playBlocks (burst);
    EXPECT_EQ (host (octaverStatusIndex), 1.0f);
    processor.dispatchPostedActions();
    ASSERT_FALSE (hostSide.changes.empty());
    float lastOctaver = -1.0f;
    for (const auto& [index, value] : hostSide.changes)
        if (index == octaverStatusIndex)
            lastOctaver = value;
    EXPECT_EQ (lastOctaver, 1.0f);
    EXPECT_EQ (host (Rig::stompsStatusIndex), 1.0f);
}

// A program applied between the binding's change and the message thread's turn set every parameter
// itself: the host is not told the older value afterwards.
TEST_F (ProcessorAudioThreadRule, AProgramAppliedMeanwhileDropsTheOlderNote)
{
    playBlocks ({ juce::MidiMessage::controllerEvent (1, delayOnNumber, 127) });
    processor.applyCurrentProgram();
    hostSide.changes.clear();
    processor.dispatchPostedActions();
    for (const auto& [index, value] : hostSide.changes)
        EXPECT_NE (index, Rig::delayStatusIndex) << value;
}

// Inside a program change the processor takes none of JUCE's listener locks: a host parameter set
// there applies at once, and the host hears of it once the change is over.
TEST_F (ProcessorAudioThreadRule, AHostParameterSetInsideAProgramChangeIsToldAfterIt)
{
    const int level = ControlMap::hostIndex ("Reverb Wet Level");
    processor.runProgramChange ([&] { processor.getParameterHost().setHostParameter (level, 0.25f); });
    EXPECT_EQ (host (level), 0.25f);
    EXPECT_TRUE (hostSide.changes.empty());
    processor.dispatchPostedActions();
    ASSERT_EQ (hostSide.changes.size(), 1u);
    EXPECT_EQ (hostSide.changes[0], std::make_pair (level, 0.25f));
    EXPECT_EQ (processor.getCurrentProgramObject()->getParameter (level).value, 0.25f);
}

namespace foot_switch
{
constexpr int footSwitchNumber = 30;
constexpr int blocksBefore = 40;
constexpr int blocksAfter = 24;
// Silence in blocks of the largest size prepared, until the rig rests (at most 10 s of it).
constexpr int restingBlockSize = 512;
constexpr int mostRestingBlocks = 1000;
const int overdriveStatusIndex = ControlMap::hostIndex ("Od2 Status");

// An instance with the stomps section and the overdrive off (and the effects too, so that silence
// brings the whole rig to rest); the overdrive learned on a CC when asked.
std::unique_ptr<CorvaneProfilerAudioProcessor> footSwitchInstance (bool learned, bool effectsOff)
{
    auto processor = std::make_unique<CorvaneProfilerAudioProcessor>();
    processor->prepareToPlay (ruleRate, restingBlockSize);
    if (learned)
    {
        Norvex::juce_ext::AudioApplication::ScopedProgramChange change (*processor);
        corvane::test::addBinding (*processor->getMidiLearnHandler(), true, false, footSwitchNumber,
                                   overdriveStatusIndex);
    }
    for (int index : { Rig::stompsStatusIndex, overdriveStatusIndex })
        processor->getParameters()[index]->setValueNotifyingHost (0.0f);
    if (effectsOff)
        processor->getParameters()[Rig::effectsStatusIndex]->setValueNotifyingHost (0.0f);
    processor->dispatchPostedActions();
    return processor;
}

// One block on a thread of its own, as the host's audio thread plays it: a guitar-like tone, or
// silence. The message thread (this one) runs nothing between blocks.
std::vector<float> playFootSwitchBlock (CorvaneProfilerAudioProcessor& processor, long start, int size, bool silent,
                                        const std::vector<juce::MidiMessage>& messages)
{
    juce::AudioBuffer<float> buffer (2, size);
    for (int i = 0; i < size; ++i)
    {
        const double t = (double) (start + i) / ruleRate;
        const auto tone = silent ? 0.0f : (float) (0.3 * std::sin (2.0 * 3.141592653589793 * 110.0 * t));
        buffer.setSample (0, i, tone);
        buffer.setSample (1, i, tone);
    }
    juce::MidiBuffer midi;
    for (const auto& message : messages)
        midi.addEvent (message, 0);
    std::thread audio (
        [&]
        {
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
        });
    audio.join();
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + size };
}
} // namespace foot_switch

// A foot switch is heard from the block its message comes with: a learned CC turns an overdrive on,
// and the stomps section it needs comes on in the same block, before the message thread has run at
// all. Counted in blocks against an instance that never gets the message (the overdrive alone,
// without its section, plays nothing): the first block that sounds different is the message's own,
// whether the rig was playing or had come to rest on silence; from there on it plays what an
// instance whose host turned both switches on just before that block plays. The host hears of the
// section afterwards, from the message thread.
TEST (ProcessorFootSwitch, ALearnedFootSwitchIsHeardFromTheBlockOfItsMessage)
{
    using namespace foot_switch;
    for (const bool resting : { false, true })
    {
        SCOPED_TRACE (resting ? "resting on silence" : "playing");
        auto learned = footSwitchInstance (true, resting);
        auto untouched = footSwitchInstance (false, resting);
        auto switchedByTheHost = footSwitchInstance (false, resting);
        const auto all = { learned.get(), untouched.get(), switchedByTheHost.get() };
        long position = 0;
        if (resting)
        {
            for (int block = 0; block < mostRestingBlocks && ! learned->getRig().isIdle(); ++block)
            {
                for (auto* processor : all)
                    playFootSwitchBlock (*processor, position, restingBlockSize, true, {});
                position += restingBlockSize;
            }
            ASSERT_TRUE (learned->getRig().isIdle());
        }
        else
        {
            for (int block = 0; block < blocksBefore; ++block, position += ruleBlockSize)
                for (auto* processor : all)
                    playFootSwitchBlock (*processor, position, ruleBlockSize, false, {});
        }

        for (int index : { Rig::stompsStatusIndex, overdriveStatusIndex })
            switchedByTheHost->getParameters()[index]->setValueNotifyingHost (1.0f);
        int blocksUntilHeard = -1;
        int blocksUnlikeTheHostSwitch = 0;
        for (int block = 0; block < blocksAfter; ++block, position += ruleBlockSize)
        {
            std::vector<juce::MidiMessage> messages;
            if (block == 0)
                messages.push_back (juce::MidiMessage::controllerEvent (1, footSwitchNumber, 127));
            const auto played = playFootSwitchBlock (*learned, position, ruleBlockSize, false, messages);
            if (blocksUntilHeard < 0 && played != playFootSwitchBlock (*untouched, position, ruleBlockSize, false, {}))
                blocksUntilHeard = block;
            if (played != playFootSwitchBlock (*switchedByTheHost, position, ruleBlockSize, false, {}))
                ++blocksUnlikeTheHostSwitch;
        }
        EXPECT_EQ (blocksUntilHeard, 0);
        EXPECT_EQ (blocksUnlikeTheHostSwitch, 0);

        EXPECT_LT (learned->getParameters()[Rig::stompsStatusIndex]->getValue(), 0.5f);
        learned->dispatchPostedActions();
        EXPECT_EQ (learned->getParameters()[Rig::stompsStatusIndex]->getValue(), 1.0f);
        EXPECT_EQ (learned->getParameters()[overdriveStatusIndex]->getValue(), 1.0f);
    }
}
