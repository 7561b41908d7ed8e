#include "ProcessorTestService.h"
#include "common/ProcessorStateKeys.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/ProcessorMetadata.h"
#include "presets/CorvaneProfilesManager.h"

#include "framework/core/Base64.h"
#include "framework/core/JSON.h"
#include "framework/program/MidiLearnHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

using Processor = CorvaneProfilerAudioProcessor;
using Norvex::Variant;

namespace
{
class ProcessorProgramApplication : public ::testing::Test
{
protected:
    Processor processor;

    Norvex::Program& current() { return *processor.getCurrentProgramObject(); }

    float reverbAlgorithm (const Norvex::ProgrammableComponent& reverb) { return reverb.getParameterValue (1); }

    static Norvex::String reference (const std::string& pack, const std::string& preset)
    {
        return Norvex::String (Norvex::base64Encode (pack.data(), pack.size()) + "|"
                               + Norvex::base64Encode (preset.data(), preset.size()));
    }
};
} // namespace

// Older programs stored their levels as linear gains and a linear chorus rate.
TEST_F (ProcessorProgramApplication, OlderProgramsAreBroughtUpToDate)
{
    const float converted = 0.37457083f; // 20 log10 (0.5) = -6.02 dB on the -24 to +24 dB control
    const struct
    {
        int version;
        float level, chorusRate, outputLevel;
    } cases[] = {
        { 1000, converted, 0.9f, converted },
        { 1500, 0.25f, 0.5f, converted },
        { 20704, 0.25f, 0.5f, 0.25f },
    };
    for (const auto& c : cases)
    {
        Norvex::Program program (processor.getTemplateProgram());
        program.setVersion (c.version);
        program.setParameterValue (0, 0.25f);
        program.setParameterValue (97, 0.5f);
        program.setParameterValue (Norvex::AudioRig::outputLevelIndex, 0.25f);
        program.commitChanges();
        ASSERT_TRUE (processor.updateProgram (program).wasOk());
        EXPECT_NEAR (program.getParameter (0).value, c.level, 1e-6f) << c.version;
        EXPECT_NEAR (program.getParameter (97).value, c.chorusRate, 1e-6f) << c.version;
        EXPECT_NEAR (program.getParameter (Norvex::AudioRig::outputLevelIndex).value, c.outputLevel, 1e-6f)
            << c.version;
        EXPECT_EQ (program.getVersion(), 20704);
        EXPECT_FALSE (program.isModified());
    }
}

TEST_F (ProcessorProgramApplication, InputLevelSpansPlusMinus24DecibelsAboveTheInputStage)
{
    const struct
    {
        Variant value;
        float gain;
    } cases[] = { { Variant (0.5), 2.0f }, { Variant (1), 2.0f * 15.848932f }, { Variant (0.0), 2.0f * 0.0630957f } };
    for (const auto& c : cases)
    {
        processor.setSessionMetadata (inputLevelKey, c.value);
        EXPECT_NEAR (processor.getRig().blocks().inputGain, c.gain, c.gain * 1e-5f);
    }
    processor.setSessionMetadata (inputLevelKey, Variant ("loud"));
    EXPECT_NEAR (processor.getRig().blocks().inputGain, 2.0f * 0.0630957f, 1e-6f);
}

TEST_F (ProcessorProgramApplication, ReverbAlgorithmReachesAllThreeReverbs)
{
    const struct
    {
        Variant name;
        float position;
    } cases[] = { { Variant ("Hall"), 5.0f / 6.0f }, { Variant ("Plate"), 0.5f },       { Variant ("Unknown"), 0.5f },
                  { Variant (""), 1.0f / 6.0f },     { Variant ("Hall"), 5.0f / 6.0f }, { Variant(), 1.0f / 6.0f } };
    for (const auto& c : cases)
    {
        processor.setProgramMetadata (reverbAlgorithmKey, c.name);
        for (auto* reverb : { &processor.getRig().blocks().reverbPreLeft, &processor.getRig().blocks().reverbPreRight,
                              &processor.getRig().blocks().reverbPost })
            EXPECT_FLOAT_EQ (reverbAlgorithm (*reverb), c.position);
    }
}

TEST_F (ProcessorProgramApplication, ALockedRoutingWinsOverTheProgramsRouting)
{
    processor.setSessionMetadata (lockedRoutingKey, Variant (routingStereo));
    processor.setProgramMetadata (routingKey, Variant (routingMono));
    EXPECT_EQ (processor.getRig().blocks().routing, 2);
    EXPECT_EQ (processor.getRig().blocks().tracer.getChannelLayout(), Norvex::AudioProcessor::Stereo);

    processor.setSessionMetadata (lockedRoutingKey, Variant (lockedRoutingNone));
    processor.setProgramMetadata (routingKey, Variant (routingMonoStereo));
    EXPECT_EQ (processor.getRig().blocks().routing, 1);
    EXPECT_EQ (processor.getRig().blocks().tracer.getChannelLayout(), Norvex::AudioProcessor::MonoToStereo);
}

// Selecting the current program again applies nothing unless forced. The first application after
// construction (the host's state restore) keeps the section locks, every later one unlocks them.
TEST_F (ProcessorProgramApplication, ReselectingAppliesOnlyWhenForced)
{
    const int index = processor.getCurrentBank()->getCurrentProgramIndex();
    const auto locked = [&] { return processor.getSessionMetadata (sectionLockStompsKey).getBool(); };
    processor.setSessionMetadata (sectionLockStompsKey, Variant (true));
    processor.selectProgram (index, true);
    EXPECT_TRUE (locked());
    processor.selectProgram (index, false);
    EXPECT_TRUE (locked());
    processor.selectProgram (index, true);
    EXPECT_FALSE (locked());
}

// A program made from a pack preset starts from that preset; the older name of one pack reads
// from its new name, in any letter case.
TEST_F (ProcessorProgramApplication, APackReferenceLoadsThePacksPresetFirst)
{
    for (const char* pack : { "BRISEL BX340", "brisel bx340", "DEDO R100" })
    {
        current().setMetadata (profileNameKey, Variant (""));
        current().setMetadata (profileReferenceKey, Variant (reference (pack, "lead")));
        processor.applyCurrentProgram();
        EXPECT_EQ (current().getMetadataEntry (profilePackKey).value.getString().toStdString(), "DEDO R100") << pack;
        EXPECT_EQ (current().getMetadataEntry (profileNameKey).value.getString().toStdString(), "Lead") << pack;
    }
}

// A missing pack stops the application: the program's own values do not reach the engine.
TEST_F (ProcessorProgramApplication, AMissingPackAppliesNothing)
{
    processor.setProgramMetadata (reverbAlgorithmKey, Variant ("Plate"));
    current().setMetadata (profileReferenceKey, Variant (reference ("Gone", "Lead")));
    current().setMetadata (reverbAlgorithmKey, Variant ("Hall"));
    processor.applyCurrentProgram();
    EXPECT_FLOAT_EQ (reverbAlgorithm (processor.getRig().blocks().reverbPost), 0.5f);
}

// A new instance that finds no pack for its built-in program still plays that program: the blocks
// the program switches off pass their input through, the reverb plays its long plate. (Run where the
// test program installed no pack.)
TEST (ProcessorProgramApplicationWithoutCorePack, ANewInstancePlaysTheBuiltInProgram)
{
    if (! corvane::test::runsWithoutCorePack())
        GTEST_SKIP() << "the core pack is installed in this run";
    Processor processor;
    ASSERT_LT (processor.getServices().packs->findPack (ProcessorMetadata::builtInPackName), 0);
    // One block, so that whatever was handed over to the blocks has reached them.
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    using State = Norvex::AudioProcessor::ProcessingState;
    const auto& b = processor.getRig().blocks();
    const std::pair<const Norvex::AudioRig::Block*, State> expected[] = {
        { &b.noiseGateLeft, State::Bypassed },      { &b.pingPongDelayPost, State::Bypassed },
        { &b.multimodeDelayPost, State::Bypassed }, { &b.reverbPost, State::Active },
        { &b.spaceReverb, State::Bypassed },        { &b.chorusLeft, State::Bypassed },
        { &b.multimodeChorus, State::Bypassed },    { &b.flangerLeft, State::Bypassed },
        { &b.phaserLeft, State::Bypassed },         { &b.tremoloLeft, State::Bypassed },
        { &b.multimodeTremolo, State::Bypassed },   { &b.doubler, State::Bypassed },
    };
    for (const auto& [block, state] : expected)
        EXPECT_EQ (block->getActiveProcessingState(), state) << block->getName().toStdString();
    // "LongPlate": the reverb maps its algorithm value v to algorithm floor (3 v).
    EXPECT_FLOAT_EQ (b.reverbPost.getParameterValue (1), 1.0f / 6.0f);
    EXPECT_EQ (
        processor.getCurrentProgramObject()->getMetadataEntry (reverbAlgorithmKey).value.getString().toStdString(),
        "LongPlate");
}

TEST_F (ProcessorProgramApplication, APackPresetsReferenceKeepsItsForm)
{
    processor.profileAmpKind = 0;
    EXPECT_TRUE (processor.setProgramMetadata (profileReferenceKey, Variant ("a|b|c")).failed());
    EXPECT_TRUE (processor.setProgramMetadata (profileReferenceKey, Variant ("ab")).failed());
    EXPECT_TRUE (processor.setProgramMetadata (profileReferenceKey, Variant ("a|b")).wasOk());
    processor.profileAmpKind = 3;
    EXPECT_TRUE (processor.setProgramMetadata (profileReferenceKey, Variant ("")).wasOk());
}

// A change of amplifier type swaps the amplifier behind a short silence; the same type again does not.
TEST_F (ProcessorProgramApplication, AnAmplifierChangeMutesTheChainBriefly)
{
    const auto muted = [&]
    { return processor.getRig().blocks().tracer.getActiveProcessingState() == Norvex::AudioProcessor::MutedStart; };
    EXPECT_FALSE (muted());
    processor.setProgramMetadata (ampTypeKey, Variant (ampTypeTracerAmp));
    EXPECT_TRUE (muted());
    EXPECT_EQ (processor.getRig().blocks().tracer.getMetadata ("PlayerAmpType").getString().toStdString(),
               "PlayerAmpTypeNeuralTracer");
    ASSERT_TRUE (processor.getRig().configureBlocksHere (
        [] (Norvex::RigBlocks& b) { b.tracer.setActiveProcessingState (Norvex::AudioProcessor::Active); }));
    processor.setProgramMetadata (ampTypeKey, Variant (ampTypeTracerAmp));
    EXPECT_FALSE (muted());
    processor.setProgramMetadata (ampTypeKey, Variant (ampTypeCorvaneAmp));
    EXPECT_TRUE (muted());
    EXPECT_EQ (processor.getRig().blocks().tracer.getMetadata ("PlayerAmpType").getString().toStdString(),
               "PlayerAmpTypeCorvaneTracer");
}

// A program's own MIDI bindings replace the preset bindings; a program without the key keeps the
// bindings it found, and a null value clears them.
TEST_F (ProcessorProgramApplication, MidiBindingsFollowTheProgramOnlyWhenItHasThem)
{
    Norvex::MidiLearnHandler& handler = *processor.getMidiLearnHandler();
    const auto bound = [&] { return handler.getBindings (false, false).contains (7); };
    Variant bindings;
    ASSERT_TRUE (
        Norvex::JSON::parse (R"({ "CC" : [ { "7" : "Noise Gate Threshold", "Min" : 0, "Max" : 1 } ] })", bindings)
            .wasOk());

    current().setMetadata (midiBindingsKey, bindings);
    processor.applyCurrentProgram();
    ASSERT_TRUE (bound());

    current().getMetadataMap().remove (midiBindingsKey);
    ASSERT_FALSE (current().hasMetadata (midiBindingsKey));
    processor.applyCurrentProgram();
    EXPECT_TRUE (bound()) << "a program without bindings keeps the preset bindings";

    current().addMetadata (midiBindingsKey, Variant());
    processor.applyCurrentProgram();
    EXPECT_FALSE (bound()) << "a null value clears them";
}

// A new instance forces no routing and locks no section.
TEST_F (ProcessorProgramApplication, ANewSessionStartsUnlockedWithoutAForcedRouting)
{
    EXPECT_EQ (processor.getSessionMetadata (lockedRoutingKey).getString().toStdString(), "LockedRoutingNone");
    for (const Norvex::String* key : { &sectionLockStompsKey, &sectionLockEqKey, &sectionLockEffectsKey })
    {
        const Variant& lock = processor.getSessionMetadata (*key);
        EXPECT_TRUE (lock.isBool() && ! lock.getBool()) << key->toStdString();
    }
}

// The user presets have no default program data: every instance answers the same empty object.
// Saving a preset under a new name starts a new undo history.
TEST_F (ProcessorProgramApplication, ThePresetManagersHooks)
{
    ProgramManager& presets = processor;
    const Variant& defaults = presets.getDefaultObject();
    EXPECT_TRUE (defaults.isObject());
    EXPECT_EQ (defaults.getMembers()->size(), 0);
    Processor other;
    EXPECT_EQ (&static_cast<ProgramManager&> (other).getDefaultObject(), &defaults);

    processor.setProgramMetadata (reverbAlgorithmKey, Variant ("Hall"));
    ASSERT_GT (processor.getUndoHandler().getNumActions(), 0);
    presets.programSavedAs();
    EXPECT_EQ (processor.getUndoHandler().getNumActions(), 0);
    EXPECT_EQ (processor.getUndoHandler().getPosition(), -1);
}
