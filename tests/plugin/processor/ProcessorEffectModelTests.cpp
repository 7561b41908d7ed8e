#include "plugin/CorvaneProfilerAudioProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ProcessorEffectModels : public ::testing::Test
{
protected:
    CorvaneProfilerAudioProcessor processor;

    void setHost (int index, float value) { processor.getParameters()[index]->setValue (value); }

    void setModel (const char* key, const char* model)
    {
        ASSERT_TRUE (processor.setProgramMetadataWithoutUndo (key, Norvex::Variant (model)).wasOk()) << model;
    }

    static float status (const Norvex::ProgrammableComponent& block) { return block.getParameterValue (0); }

    static std::string model (const Norvex::ProgrammableComponent& block)
    {
        const Norvex::Variant& value = block.getMetadata ("Model");
        return value.isString() ? value.getString().toStdString() : std::string();
    }

    // Ping-pong pre left, pre right, post, then multimode pre left, pre right, post.
    std::vector<float> delayStatuses()
    {
        auto& p = processor;
        return {
            status (p.getRig().blocks().pingPongDelayPreLeft),   status (p.getRig().blocks().pingPongDelayPreRight),
            status (p.getRig().blocks().pingPongDelayPost),      status (p.getRig().blocks().multimodeDelayPreLeft),
            status (p.getRig().blocks().multimodeDelayPreRight), status (p.getRig().blocks().multimodeDelayPost)
        };
    }

    void runBlock()
    {
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }
};

// Counts the host gestures and changes of one parameter.
struct GestureCounter : juce::AudioProcessorListener
{
    explicit GestureCounter (int watched) : index (watched) {}
    void audioProcessorParameterChanged (juce::AudioProcessor*, int changed, float) override
    {
        changes += changed == index ? 1 : 0;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int changed) override
    {
        begins += changed == index ? 1 : 0;
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int changed) override
    {
        ends += changed == index ? 1 : 0;
    }
    int index;
    int changes = 0, begins = 0, ends = 0;
};
} // namespace

// The delay's position picks the pair before the amplifier or the one after it, in the family of
// the model.
TEST_F (ProcessorEffectModels, DelayStatusReachesThePlacesOfTheModelsFamily)
{
    const struct
    {
        const char* model;
        float position;
        std::vector<float> statuses;
    } cases[] = {
        { "DelayModelDigital", 0.3f, { 1, 1, 0, 0, 0, 0 } },
        { "DelayModelDigital", 0.5f, { 0, 0, 1, 0, 0, 0 } },
        { "DelayModelAnalog", 0.3f, { 0, 0, 0, 1, 1, 0 } },
        { "DelayModelAnalog", 0.5f, { 0, 0, 0, 0, 0, 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.model) + " " + std::to_string (c.position));
        setModel ("DelayModel", c.model);
        setHost (Norvex::AudioRig::delayStatusIndex, 1.0f);
        setHost (Norvex::AudioRig::delayPositionIndex, c.position);
        processor.getParameterHost().applyDelayModel();
        EXPECT_EQ (delayStatuses(), c.statuses);
    }
    setHost (Norvex::AudioRig::delayStatusIndex, 0.0f);
    processor.getParameterHost().applyDelayModel();
    EXPECT_EQ (delayStatuses(), std::vector<float> (6, 0.0f));
}

// Between two multimode models only the model changes; a change of family resets all six delays
// at the next block.
TEST_F (ProcessorEffectModels, DelayFamilyChangeResetsTheDelays)
{
    // The built-in program plays the digital delay: going to a multimode model switches family.
    processor.prepareToPlay (48000.0, 64);
    setHost (Norvex::AudioRig::delayStatusIndex, 1.0f);
    setModel ("DelayModel", "DelayModelAnalog");
    processor.getParameterHost().applyDelayModel();
    EXPECT_TRUE (processor.getRig().isDelayResetPending());
    runBlock();
    EXPECT_FALSE (processor.getRig().isDelayResetPending());

    setModel ("DelayModel", "DelayModelCassette");
    processor.getParameterHost().applyDelayModel();
    EXPECT_FALSE (processor.getRig().isDelayResetPending());
    for (auto* delay :
         { &processor.getRig().blocks().multimodeDelayPreLeft, &processor.getRig().blocks().multimodeDelayPreRight,
           &processor.getRig().blocks().multimodeDelayPost })
        EXPECT_EQ (model (*delay), "Cassette");

    setModel ("DelayModel", "DelayModelDigital");
    processor.getParameterHost().applyDelayModel();
    EXPECT_TRUE (processor.getRig().isDelayResetPending());
    runBlock();
    EXPECT_FALSE (processor.getRig().isDelayResetPending());

    // The same family again switches nothing.
    processor.getParameterHost().applyDelayModel();
    EXPECT_FALSE (processor.getRig().isDelayResetPending());
}

// A chorus or tremolo model outside the table still routes the status to the multimode block and
// keeps its model; the "Juno" model plays on the multimode chorus under the engine's own name; the
// digital model plays the plain pair.
TEST_F (ProcessorEffectModels, ChorusAndTremoloModelsPickTheirBlocks)
{
    auto& p = processor;
    setHost (Norvex::AudioRig::chorusStatusIndex, 1.0f);
    setModel ("ChorusModel", "ChorusModelJuno");
    p.getParameterHost().applyChorusModel();
    EXPECT_EQ (model (p.getRig().blocks().multimodeChorus), "Juno");
    EXPECT_EQ (status (p.getRig().blocks().multimodeChorus), 1.0f);

    setModel ("ChorusModel", "ChorusModelEnsemble");
    p.getParameterHost().applyChorusModel();
    EXPECT_EQ (model (p.getRig().blocks().multimodeChorus), "Ensamble");
    EXPECT_EQ (status (p.getRig().blocks().multimodeChorus), 1.0f);

    setModel ("ChorusModel", "ChorusModelUnknown");
    p.getParameterHost().applyChorusModel();
    EXPECT_EQ (model (p.getRig().blocks().multimodeChorus), "Ensamble");
    EXPECT_EQ (status (p.getRig().blocks().multimodeChorus), 1.0f);
    EXPECT_EQ (status (p.getRig().blocks().chorusLeft), 0.0f);

    setModel ("ChorusModel", "ChorusModelDigital");
    p.getParameterHost().applyChorusModel();
    EXPECT_EQ (status (p.getRig().blocks().multimodeChorus), 0.0f);
    EXPECT_EQ (status (p.getRig().blocks().chorusLeft), 1.0f);
    EXPECT_EQ (status (p.getRig().blocks().chorusRight), 1.0f);

    setHost (Norvex::AudioRig::tremoloStatusIndex, 1.0f);
    setModel ("TremoloModel", "TremoloModelVowel");
    p.getParameterHost().applyTremoloModel();
    EXPECT_EQ (model (p.getRig().blocks().multimodeTremolo), "Vowel");
    EXPECT_EQ (status (p.getRig().blocks().multimodeTremolo), 1.0f);
    EXPECT_EQ (status (p.getRig().blocks().tremoloLeft), 0.0f);
    EXPECT_EQ (status (p.getRig().blocks().tremoloRight), 0.0f);
}

// Switching an effect on turns the effects section on inside one gesture; switching off, or any
// switch during a load, leaves the section alone.
TEST_F (ProcessorEffectModels, EffectSwitchedOnTurnsItsSectionOn)
{
    const int effects = Norvex::AudioRig::effectsStatusIndex;
    const int stomps = Norvex::AudioRig::stompsStatusIndex;
    setHost (effects, 0.0f);
    setHost (stomps, 0.0f);
    GestureCounter counter (effects);
    processor.juce::AudioProcessor::addListener (&counter);

    processor.getParameterHost().ensureEffectsSectionOn (0.4f);
    processor.getParameterHost().ensureStompsSectionOn (0.0f);
    processor.applyingProfile = true;
    processor.getParameterHost().ensureEffectsSectionOn (1.0f);
    processor.applyingProfile = false;
    processor.loadingTrace = true;
    processor.getParameterHost().ensureStompsSectionOn (1.0f);
    processor.loadingTrace = false;
    EXPECT_EQ (processor.getParameters()[effects]->getValue(), 0.0f);
    EXPECT_EQ (processor.getParameters()[stomps]->getValue(), 0.0f);
    EXPECT_EQ (counter.changes, 0);

    processor.getParameterHost().ensureEffectsSectionOn (1.0f);
    EXPECT_EQ (processor.getParameters()[effects]->getValue(), 1.0f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (counter.ends, 1);
    processor.getParameterHost().ensureEffectsSectionOn (1.0f); // already on
    EXPECT_EQ (counter.begins, 1);

    processor.getParameterHost().ensureStompsSectionOn (0.5f);
    EXPECT_EQ (processor.getParameters()[stomps]->getValue(), 1.0f);
    processor.juce::AudioProcessor::removeListener (&counter);
}

TEST_F (ProcessorEffectModels, TheShimmerReverbStartsWithItsFixedVoicing)
{
    // Each internal value as the block gives it back, and kept as the block's saved value, so that a
    // revert or a program that leaves it alone keeps the voicing.
    auto& reverb = processor.getRig().blocks().spaceReverb;
    for (const auto& fixed : Norvex::SpaceReverbV1::fixedValues)
    {
        SCOPED_TRACE (fixed.parameter);
        EXPECT_NEAR (reverb.getParameterPlainValue (fixed.parameter), fixed.value, 1e-5f);
        EXPECT_EQ (reverb.getParameterSavedValue (fixed.parameter), reverb.getParameterValue (fixed.parameter));
    }
    // Values that differ from the declared defaults, so the voicing really was applied.
    EXPECT_NEAR (reverb.getParameterPlainValue (Norvex::SpaceReverbV1::Chorus1Parameter), 0.973f, 1e-5f);
    EXPECT_NEAR (reverb.getParameterPlainValue (Norvex::SpaceReverbV1::DefinitionParameter), 0.4f, 1e-5f);
    // This thread runs the blocks: the revert is made on the block itself.
    ASSERT_TRUE (processor.getRig().configureBlocksHere ([] (Norvex::RigBlocks& b) { b.spaceReverb.revertProgram(); }));
    EXPECT_NEAR (reverb.getParameterPlainValue (Norvex::SpaceReverbV1::Decay1Parameter), 0.938f, 1e-5f);
}
