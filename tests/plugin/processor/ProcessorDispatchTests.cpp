#include "common/core/ControlMap.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "rig/ProcessorParameterList.h"
#include "support/AllocationCounter.h"
#include "support/TraceRegistrationWait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using corvane::test::AllocationCounter;
using Processor = CorvaneProfilerAudioProcessor;

namespace
{
class ProcessorDispatch : public ::testing::Test
{
protected:
    Processor processor;

    // What the host does: the adapter stores the value and calls the dispatch.
    void setHost (int index, float value) { processor.getParameters()[index]->setValueNotifyingHost (value); }

    static float status (const Norvex::ProgrammableComponent& block) { return block.getParameterValue (0); }

    std::vector<float> reverbStatuses()
    {
        return { status (processor.getRig().blocks().reverbPreLeft),
                 status (processor.getRig().blocks().reverbPreRight), status (processor.getRig().blocks().reverbPost) };
    }

    std::vector<const Norvex::AudioProcessor*> effects()
    {
        auto& p = processor;
        return { &p.getRig().blocks().pingPongDelayPreLeft,
                 &p.getRig().blocks().pingPongDelayPreRight,
                 &p.getRig().blocks().pingPongDelayPost,
                 &p.getRig().blocks().multimodeDelayPreLeft,
                 &p.getRig().blocks().multimodeDelayPreRight,
                 &p.getRig().blocks().multimodeDelayPost,
                 &p.getRig().blocks().reverbPreLeft,
                 &p.getRig().blocks().reverbPreRight,
                 &p.getRig().blocks().reverbPost,
                 &p.getRig().blocks().spaceReverb,
                 &p.getRig().blocks().chorusLeft,
                 &p.getRig().blocks().chorusRight,
                 &p.getRig().blocks().multimodeChorus,
                 &p.getRig().blocks().flangerLeft,
                 &p.getRig().blocks().flangerRight,
                 &p.getRig().blocks().phaserLeft,
                 &p.getRig().blocks().phaserRight,
                 &p.getRig().blocks().tremoloLeft,
                 &p.getRig().blocks().tremoloRight,
                 &p.getRig().blocks().multimodeTremolo,
                 &p.getRig().blocks().doubler };
    }
};
} // namespace

TEST_F (ProcessorDispatch, GateThresholdSwitchesBothGates)
{
    setHost (Norvex::AudioRig::noiseGateThresholdIndex, 0.0f);
    EXPECT_EQ (status (processor.getRig().blocks().noiseGateLeft), 0.0f);
    EXPECT_EQ (status (processor.getRig().blocks().noiseGateRight), 0.0f);
    setHost (Norvex::AudioRig::noiseGateThresholdIndex, 0.3f);
    EXPECT_EQ (status (processor.getRig().blocks().noiseGateLeft), 1.0f);
    EXPECT_EQ (status (processor.getRig().blocks().noiseGateRight), 1.0f);
    EXPECT_EQ (processor.getRig().blocks().noiseGateLeft.getParameterValue (1), 0.3f);
}

// The reverb's position picks the pair before the amplifier or the one after it; moving the
// position while the reverb is off switches nothing on.
TEST_F (ProcessorDispatch, ReverbStatusAndPositionPickThePlaces)
{
    setHost (Norvex::AudioRig::reverbPositionIndex, 0.7f);
    setHost (Norvex::AudioRig::reverbStatusIndex, 1.0f);
    EXPECT_EQ (reverbStatuses(), (std::vector<float> { 0, 0, 1 }));
    setHost (Norvex::AudioRig::reverbPositionIndex, 0.2f);
    EXPECT_EQ (reverbStatuses(), (std::vector<float> { 1, 1, 0 }));
    setHost (Norvex::AudioRig::reverbStatusIndex, 0.0f);
    EXPECT_EQ (reverbStatuses(), (std::vector<float> { 0, 0, 0 }));
    setHost (Norvex::AudioRig::reverbPositionIndex, 0.8f);
    EXPECT_EQ (reverbStatuses(), (std::vector<float> { 0, 0, 0 }));
}

TEST_F (ProcessorDispatch, EffectsStatusSwitchesAllEffectBlocks)
{
    const Norvex::AudioProcessor* const guitarBlocks[] = { &processor.getRig().blocks().tuner,
                                                           &processor.getRig().blocks().noiseGateLeft,
                                                           &processor.getRig().blocks().tracer };
    std::vector<int> guitarStates;
    for (auto* block : guitarBlocks)
        guitarStates.push_back (block->getProcessingState());
    setHost (Norvex::AudioRig::effectsStatusIndex, 0.0f);
    for (auto* effect : effects())
        EXPECT_EQ (effect->getProcessingState(), Norvex::AudioProcessor::Bypassed);
    // The blocks before the effects rack keep their states.
    for (size_t i = 0; i < guitarStates.size(); ++i)
        EXPECT_EQ (guitarBlocks[i]->getProcessingState(), guitarStates[i]) << i;
    setHost (Norvex::AudioRig::effectsStatusIndex, 1.0f);
    for (auto* effect : effects())
        EXPECT_EQ (effect->getProcessingState(), Norvex::AudioProcessor::Active);
}

// A traced amplifier of a pack preset stays on; otherwise the amplifier follows its switch.
TEST_F (ProcessorDispatch, AmpStatusOffIgnoredForATracedAmplifier)
{
    constexpr int bound = ControlMap::hostControl ("AmpStatus").chain;
    setHost (Norvex::AudioRig::ampStatusIndex, 1.0f);
    processor.profileAmpKind = 1;
    setHost (Norvex::AudioRig::ampStatusIndex, 0.0f);
    EXPECT_EQ (processor.getRig().blocks().tracer.getParameterValue (bound), 1.0f);
    processor.profileAmpKind = 0;
    setHost (Norvex::AudioRig::ampStatusIndex, 1.0f);
    setHost (Norvex::AudioRig::ampStatusIndex, 0.0f);
    EXPECT_EQ (processor.getRig().blocks().tracer.getParameterValue (bound), 0.0f);
}

TEST_F (ProcessorDispatch, OutputLevelSpansPlusMinus24Decibels)
{
    const struct
    {
        float value;
        float gain;
    } cases[] = { { 0.5f, 1.0f }, { 0.0f, 0.063095734f }, { 1.0f, 15.848932f }, { 0.75f, 3.9810717f } };
    for (const auto& c : cases)
    {
        setHost (Norvex::AudioRig::outputLevelIndex, c.value);
        EXPECT_FLOAT_EQ (processor.getRig().blocks().outputGain, c.gain) << c.value;
    }
}

// The delay status reaches the blocks of the program's model and turns the effects section on.
TEST_F (ProcessorDispatch, DelayStatusAppliesTheModelAndTheSection)
{
    setHost (Norvex::AudioRig::effectsStatusIndex, 0.0f);
    setHost (Norvex::AudioRig::delayPositionIndex, 0.0f);
    setHost (Norvex::AudioRig::delayStatusIndex, 1.0f);
    EXPECT_EQ (processor.getParameters()[Norvex::AudioRig::effectsStatusIndex]->getValue(), 1.0f);
    const bool digital = processor.getProgramMetadata ("DelayModel").getString() == "DelayModelDigital";
    const Norvex::ProgrammableComponent& pre =
        digital ? static_cast<const Norvex::ProgrammableComponent&> (processor.getRig().blocks().pingPongDelayPreLeft)
                : processor.getRig().blocks().multimodeDelayPreLeft;
    EXPECT_EQ (status (pre), 1.0f);
}

// Host automation arrives on the audio thread: no index allocates there, also with blocks running.
TEST_F (ProcessorDispatch, AutomationOfEveryParameterAllocatesNothing)
{
    processor.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    const int counted = AllocationCounter::countOnNewThread (
        [&]
        {
            for (float value : { 0.9f, 0.1f, 0.6f })
            {
                for (int index = 0; index < ProcessorParameterList::parameterCount; ++index)
                    processor.getParameters()[index]->setValueNotifyingHost (value);
                processor.processBlock (buffer, midi);
            }
        });
    EXPECT_EQ (counted, 0);
}

// The current trace records what the user changes while it plays, except the settings of the
// instance (levels, the gate, the tail spill-over) and anything while a trace is being loaded.
TEST_F (ProcessorDispatch, TheCurrentTraceRecordsTheSoundsParameters)
{
    ASSERT_TRUE (corvane::test::waitForTraceRegistration (processor));
    processor.getServices().traceManager.getBanks().addOrReplaceBank (
        Norvex::ProgramBank ("Default", processor.getTemplateProgram(), processor.getApplicationDescriptor()), true);
    Norvex::Program& trace = *processor.getServices().traceManager.getCurrentProgramOfCurrentBank();
    const auto recorded = [&] (int index) { return trace.getParameter (index).value; };
    for (int index : { 30, 113, 150, 2 })
        trace.setParameterValue (index, 0.5f);
    trace.setModified (false);

    for (int index : { 113, 150, 2 })
        setHost (index, 0.9f);
    EXPECT_FALSE (trace.isModified());
    setHost (30, 0.3f);
    EXPECT_FLOAT_EQ (recorded (30), 0.3f);
    EXPECT_TRUE (trace.isModified());

    processor.loadingTrace = true;
    setHost (30, 0.6f);
    processor.loadingTrace = false;
    EXPECT_FLOAT_EQ (recorded (30), 0.3f);

    // A traced amplifier of a pack preset stays on, but the trace records the switch.
    setHost (Norvex::AudioRig::ampStatusIndex, 1.0f);
    processor.profileAmpKind = 1;
    setHost (Norvex::AudioRig::ampStatusIndex, 0.0f);
    EXPECT_FLOAT_EQ (recorded (Norvex::AudioRig::ampStatusIndex), 0.0f);

    // Host automation on another thread reaches the trace on the message thread.
    std::thread automation ([&] { setHost (30, 0.8f); });
    automation.join();
    EXPECT_FLOAT_EQ (recorded (30), 0.3f);
    // The message thread's poll of the audio thread's notes records it.
    processor.passOnAudioThreadNotes();
    EXPECT_FLOAT_EQ (recorded (30), 0.8f);
}
