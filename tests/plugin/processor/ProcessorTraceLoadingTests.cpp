#include "common/ProcessorStateKeys.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TraceRegistrationWait.h"

#include "common/TraceVocabulary.h"
#include "framework/core/Base64.h"
#include "framework/juce_ext/JuceText.h"
#include "plugin/ProgramExportText.h"
#include "support/AudioFixtureWriter.h"
#include "support/TempHome.h"
#include "support/TraceDocumentWriter.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

using Processor = CorvaneProfilerAudioProcessor;
using Norvex::Variant;

namespace
{
const int protectedIndexes[] = { 0, 1, 2, 4, 5, 6, 7, 8, 104, 113, 150 };
const int cabinetOne[] = { 41, 42, 43, 44, 45, 46, 47 };

// The "TraceData" of a small model the chain plays, or of a given model text.
Norvex::String traceDataOf (const std::string& model)
{
    return Norvex::String (Norvex::base64Encode (model.data(), model.size()));
}

const std::string& playableModel()
{
    return corvane::test::smallPlayableTraceModel();
}

// Counts the change gestures of one host parameter and the value changes made inside them.
struct TraceGestureCounter : juce::AudioProcessorParameter::Listener
{
    int gestures = 0;
    int changesInGesture = 0;
    bool inGesture = false;
    void parameterValueChanged (int, float) override { changesInGesture += inGesture ? 1 : 0; }
    void parameterGestureChanged (int, bool starting) override
    {
        gestures += starting ? 1 : 0;
        inGesture = starting;
    }
};

class ProcessorTraceLoading : public ::testing::Test
{
protected:
    Processor processor;

    // The tests fill the trace list themselves once the instance has read its trace folders.
    void SetUp() override { ASSERT_TRUE (corvane::test::waitForTraceRegistration (processor)); }

    float host (int index) { return processor.getParameters()[index]->getValue(); }
    void setHost (int index, float value) { processor.getParameters()[index]->setValueNotifyingHost (value); }
    std::string programText (const Norvex::String& key)
    {
        const Variant& value = processor.getProgramMetadata (key);
        return value.isString() ? value.getString().toStdString() : std::string();
    }
    std::string sessionText (const Norvex::String& key)
    {
        const Variant& value = processor.getSessionMetadata (key);
        return value.isString() ? value.getString().toStdString() : std::string();
    }
    // The name of the trace program a slot's export text holds ("" when it holds none).
    std::string tracedName (const Norvex::String& slotKey)
    {
        const Variant object = processor.decodeProgramText (Norvex::String (programText (slotKey)));
        return object.isObject() ? object.getProperty ("Name").getString().toStdString() : std::string();
    }

    // A trace program with a small model, its parameters all at `value`.
    Norvex::Program traceProgram (const char* name, const char* traceType, float value = 0.25f)
    {
        Norvex::Program trace (processor.getServices().traceManager.defaultTraceProgram);
        trace.setName (name);
        for (int k = 0; k < trace.getNumParameters(); ++k)
            trace.setParameterValue (k, value);
        trace.setMetadata ("TraceData", Variant (traceDataOf (playableModel())));
        trace.setMetadata ("TraceType", Variant (traceType));
        trace.setMetadata ("TonestackModel", Variant ("TonestackModelIbanezTS9"));
        return trace;
    }

    // A trace item as the user's folders and the exchange service hold one.
    Norvex::Program item (const char* name, const char* traceType, float value = 0.25f)
    {
        Norvex::Program full =
            processor.getServices().traceManager.makeFullTraceProgram (traceProgram (name, traceType, value));
        full.setMetadata (traceTypeKey, Variant (traceType));
        full.setMetadata (traceUuidKey, Variant (Norvex::String (std::string ("uuid-") + name)));
        full.setMetadata (traceAmplifierKey, Variant ("Plexi"));
        full.setMetadata (traceQxIdKey, Variant ("qx-7"));
        return full;
    }

    // A merged item: the whole rig at extreme values opposite to the current ones, with preset
    // metadata it must not carry over.
    Norvex::Program mergedItem()
    {
        Norvex::Program merged = item ("Whole Rig", "Merged Amp + Cab");
        for (int i = 0; i < merged.getNumParameters(); ++i)
            merged.setParameterValue (i, host (i) < 0.5f ? 1.0f : 0.0f);
        merged.setMetadata (reverbAlgorithmKey, Variant (reverbAlgorithmHall));
        merged.setMetadata (chorusModelKey, Variant (chorusModelJuno));
        merged.setMetadata (delayModelKey, Variant (delayModelCassette));
        merged.setMetadata (tremoloModelKey, Variant (tremoloModelVowel));
        merged.setMetadata (routingKey, Variant (routingStereo));
        merged.setMetadata (midiBindingsKey, Variant ("[]"));
        merged.setMetadata (profilePackKey, Variant ("Someone's Pack"));
        merged.setMetadata (profileNameKey, Variant ("Someone's Preset"));
        merged.setMetadata (profileReferenceKey, Variant ("UGFjaw==|UHJlc2V0"));
        for (const Norvex::String* key : { &tracerStomp1TraceKey, &tracerStomp2TraceKey, &tracerStomp3TraceKey })
        {
            Variant object;
            traceProgram ("Merged Stomp", "Stomp").toVariant (object);
            merged.setMetadata (*key, object);
        }
        return merged;
    }

    bool isLocked (int index, bool stomps, bool eq, bool effects)
    {
        const int section = processor.getRig().getParameterSections()[size_t (index)];
        return (section == 1 && stomps) || (section == 2 && eq) || (section == 3 && effects);
    }
};
} // namespace

// The exchange service's items: a "Stomp" goes to stomp slot 1 unrecorded, every other type to the
// amplifier, recorded as loaded from the "Default" folder.
TEST_F (ProcessorTraceLoading, ServiceItemsGoToTheirSlotAndOnlyAmplifiersAreRecorded)
{
    const struct
    {
        const char* type;
        const Norvex::String& slotKey;
        bool recorded;
    } cases[] = {
        { "Stomp", tracerStomp1TraceKey, false },
        { "Amp", tracerAmpTraceKey, true },
        { "Stomp + Amp + Cab", tracerAmpTraceKey, true },
    };
    for (const auto& c : cases)
    {
        processor.setSessionMetadata (currentlyLoadedTraceProgramNameKey, Variant ("Before"));
        processor.setSessionMetadata (currentlyLoadedNeuralTraceUuidKey, Variant ("before"));
        processor.loadTraceProgram (item (c.type, c.type),
                                    std::string (c.type) == "Stomp" ? NeuralTraceManager::stompTracePlayer
                                                                    : NeuralTraceManager::ampTracePlayer,
                                    true, true);

        EXPECT_EQ (tracedName (c.slotKey), c.type);
        EXPECT_EQ (processor.getTraceProgram (c.slotKey).getName().toStdString(), c.type);
        EXPECT_EQ (processor.getTraceProgram (c.slotKey).getMetadataEntry ("TraceQxId").value.toString().toStdString(),
                   "qx-7");
        EXPECT_EQ (sessionText (currentlyLoadedTraceProgramNameKey), c.recorded ? c.type : "Before") << c.type;
        EXPECT_EQ (sessionText (currentlyLoadedNeuralTraceUuidKey),
                   c.recorded ? std::string ("uuid-") + c.type : "before");
        if (c.recorded)
        {
            EXPECT_EQ (sessionText (currentlyLoadedTraceBankNameKey), "Default");
            EXPECT_EQ (sessionText (currentlyLoadedNeuralTraceAmpKey), "Plexi");
            EXPECT_EQ (programText (traceTypeKey), c.type);
            EXPECT_EQ (programText (traceNameKey), c.type);
            EXPECT_EQ (programText (ampTypeKey), "TracerAmp");
            EXPECT_EQ (processor.profileAmpKind, 3);
        }
    }
}

// A merged item sets the whole rig except the instance's own parameters and the locked sections,
// and never takes the preset's routing, bindings or pack references.
TEST_F (ProcessorTraceLoading, AMergedItemLeavesProtectedAndLockedPartsAlone)
{
    const struct
    {
        bool stomps;
        bool effects;
    } cases[] = { { false, false }, { false, true }, { true, false } };
    for (const auto& c : cases)
    {
        processor.setProgramMetadata (routingKey, Variant (routingMono));
        processor.setProgramMetadata (midiBindingsKey, Variant ("kept"));
        processor.setProgramMetadata (reverbAlgorithmKey, Variant (reverbAlgorithmPlate));
        processor.setProgramMetadata (chorusModelKey, Variant (chorusModelDigital));
        processor.setProgramMetadata (tracerStomp2TraceKey,
                                      Variant (processor.exportProgramText (traceProgram ("Old Stomp", "Stomp"))));
        processor.setSessionMetadata (sectionLockStompsKey, Variant (c.stomps));
        processor.setSessionMetadata (sectionLockEffectsKey, Variant (c.effects));
        std::vector<float> before;
        for (int i = 0; i < ProcessorParameterList::parameterCount; ++i)
            before.push_back (host (i));

        const Norvex::Program merged = mergedItem();
        processor.loadNeuralTrace (merged, 4, false, false);

        for (int i = 0; i < ProcessorParameterList::parameterCount; ++i)
        {
            const bool kept =
                std::find (std::begin (protectedIndexes), std::end (protectedIndexes), i) != std::end (protectedIndexes)
                || isLocked (i, c.stomps, false, c.effects);
            EXPECT_FLOAT_EQ (host (i), kept ? before[size_t (i)] : merged.getParameter (i).value)
                << "index " << i << " stomps lock " << c.stomps << " effects lock " << c.effects;
        }
        EXPECT_EQ (programText (reverbAlgorithmKey),
                   (c.effects ? reverbAlgorithmPlate : reverbAlgorithmHall).toStdString());
        EXPECT_EQ (programText (chorusModelKey), (c.effects ? chorusModelDigital : chorusModelJuno).toStdString());
        EXPECT_EQ (tracedName (tracerStomp2TraceKey), c.stomps ? "Old Stomp" : "Merged Stomp");
        EXPECT_EQ (tracedName (tracerAmpTraceKey), "Whole Rig");
        EXPECT_EQ (programText (routingKey), routingMono.toStdString());
        EXPECT_EQ (programText (midiBindingsKey), "kept");
        for (const Norvex::String* key : { &profilePackKey, &profileNameKey, &profileReferenceKey })
            EXPECT_EQ (programText (*key), "");
        EXPECT_EQ (programText (traceNameKey), "Whole Rig");
        EXPECT_EQ (processor.profileAmpKind, 3);
        EXPECT_FALSE (processor.loadingTrace);
    }
}

// Items from the exchange service are not trusted: values out of range are held to it, values that
// are no number change nothing, and an external impulse response must be a local regular file.
TEST_F (ProcessorTraceLoading, HostileItemValuesAreClampedSkippedOrEmptied)
{
    const juce::File folder = juce::File::createTempFile ("trace-loading");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const juce::File impulse = folder.getChildFile ("room.wav");
    // A response the cabinet plays: 32 samples, the first at full scale.
    corvane::test::writeFileBytes (impulse.getFullPathName().toStdString(), corvane::test::unitImpulseWave());

    Norvex::Program merged = mergedItem();
    const int nanIndex = 30;
    const int highIndex = 41;
    const int lowIndex = 42;
    setHost (nanIndex, 0.4f);
    merged.setParameterValue (nanIndex, std::numeric_limits<float>::quiet_NaN());
    merged.setParameterValue (highIndex, 5.0f);
    merged.setParameterValue (lowIndex, -1.0f);
    // The embedded trace's own values too.
    Norvex::Program wild = traceProgram ("Wild", "Amp + Cab", 5.0f);
    Variant wildObject;
    wild.toVariant (wildObject);
    merged.setMetadata (tracerAmpTraceKey, wildObject);

    const struct
    {
        juce::String path;
        bool kept;
    } cases[] = {
        { impulse.getFullPathName(), true },
        { "//host/x.wav", false },
        { "\\\\host\\x.wav", false },
        { "https://host/x.wav", false },
        { folder.getFullPathName(), false },
        { "/dev/null", false },
        { folder.getChildFile ("missing.wav").getFullPathName(), false },
        { "room.wav", false },
    };
    for (const auto& c : cases)
    {
        merged.setMetadata (tracerAmpExternalCabIR1Key, Variant (Norvex::String (c.path.toRawUTF8())));
        merged.setMetadata (tracerAmpExternalCabIR2Key, Variant (Norvex::String (c.path.toRawUTF8())));
        processor.loadNeuralTrace (merged, 4, false, true);
        const std::string expected = c.kept ? c.path.toStdString() : "";
        EXPECT_EQ (programText (tracerAmpExternalCabIR1Key), expected) << c.path;
        EXPECT_EQ (programText (tracerAmpExternalCabIR2Key), expected) << c.path;
    }
    EXPECT_FLOAT_EQ (host (nanIndex), 0.4f);
    EXPECT_FLOAT_EQ (host (highIndex), 1.0f);
    EXPECT_FLOAT_EQ (host (lowIndex), 0.0f);
    const Norvex::Program& amp = processor.getTraceProgram (tracerAmpTraceKey);
    EXPECT_EQ (amp.getName().toStdString(), "Wild");
    for (int k = 0; k < amp.getNumParameters(); ++k)
        EXPECT_FLOAT_EQ (amp.getParameter (k).value, 1.0f) << k;
    folder.deleteRecursively();
}

// An amplifier trace over a user preset first puts the pack-bound parameters back to the default
// program's values (a locked section keeps its own) and empties the stomp slots (a locked stomp
// section keeps its traces).
TEST_F (ProcessorTraceLoading, AnAmplifierTraceOverAPresetResetsTheRig)
{
    auto& hostBinder = processor.getRig().getBinders().hostBinder;
    std::vector<int> packBound;
    for (int j = 0; j < processor.getServices().packs->getTemplateProgram().getNumParameters(); ++j)
        if (const int index = hostBinder.getBoundIndex (j, -1); index >= 0)
            packBound.push_back (index);
    ASSERT_FALSE (packBound.empty());
    // What the trace itself sets afterwards is left out of the comparison.
    const auto setByTrace = [&] (int index)
    {
        for (int k = 0; k < processor.getServices().traceManager.defaultTraceProgram.getNumParameters(); ++k)
            if (processor.getRig().getBinders().ampTraceBinder.getBoundIndex (k, -1) == index)
                return true;
        return index == 40;
    };

    for (const bool stompsLocked : { false, true })
    {
        processor.profileAmpKind = 0;
        processor.setSessionMetadata (sectionLockStompsKey, Variant (stompsLocked));
        processor.setProgramMetadata (ampTypeKey, Variant (ampTypeCorvaneAmp));
        processor.setProgramMetadata (tracerStomp1TraceKey,
                                      Variant (processor.exportProgramText (traceProgram ("Fuzz", "Stomp"))));
        for (int index : packBound)
            setHost (index, processor.getDefaultProgram().getParameter (index).savedValue < 0.5f ? 1.0f : 0.0f);
        std::vector<float> before;
        for (int index : packBound)
            before.push_back (host (index));

        processor.loadNeuralTrace (item ("Plexi Crunch", "Amp + Cab"), 4, false, false);

        for (size_t n = 0; n < packBound.size(); ++n)
        {
            const int index = packBound[n];
            if (setByTrace (index))
                continue;
            const float expected = isLocked (index, stompsLocked, false, false)
                                       ? before[n]
                                       : processor.getDefaultProgram().getParameter (index).savedValue;
            EXPECT_NEAR (host (index), expected, 1.0e-6) << "index " << index << " stomps lock " << stompsLocked;
        }
        EXPECT_EQ (tracedName (tracerStomp1TraceKey), stompsLocked ? "Fuzz" : "");
        EXPECT_EQ (programText (ampTypeKey), "TracerAmp");
        EXPECT_EQ (tracedName (tracerAmpTraceKey), "Plexi Crunch");
        EXPECT_GE (host (40), 0.5f);
    }
}

// Cabinet 1 of a cab-less amplifier trace comes back when a later amplifier trace is cab-less too,
// even when an amplifier with its own cabinet played in between and changed it.
TEST_F (ProcessorTraceLoading, ACablessAmplifierGetsTheCabinetKeptFromTheLastCablessOne)
{
    const auto setCabinet = [&] (float value)
    {
        for (int index : cabinetOne)
            setHost (index, value);
    };
    processor.loadNeuralTrace (item ("First", "Amp"), 4, false, false);
    setCabinet (0.3f);
    processor.loadNeuralTrace (item ("Second", "Stomp + Amp"), 4, false, false);
    for (int index : cabinetOne)
        EXPECT_FLOAT_EQ (host (index), 0.3f) << index;

    processor.loadNeuralTrace (item ("With Cabinet", "Amp + Cab"), 4, false, false);
    setCabinet (0.8f);
    processor.loadNeuralTrace (item ("Third", "Amp"), 4, false, false);
    for (int index : cabinetOne)
        EXPECT_FLOAT_EQ (host (index), 0.3f) << index;
}

// A stomp trace switches its slot on, and with it the stomps section, in one gesture.
TEST_F (ProcessorTraceLoading, AStompTraceSwitchesItsSlotOnInOneGesture)
{
    const int slotStatus = 168;
    const struct
    {
        float slot;
        float section;
    } cases[] = { { 0.0f, 1.0f }, { 0.0f, 0.0f }, { 1.0f, 0.0f } };
    for (const auto& c : cases)
    {
        setHost (slotStatus, c.slot);
        setHost (Norvex::AudioRig::stompsStatusIndex, c.section);
        TraceGestureCounter counter;
        processor.getParameters()[slotStatus]->addListener (&counter);
        processor.loadNeuralTrace (item ("Drive", "Stomp"), 2, false, false);
        processor.getParameters()[slotStatus]->removeListener (&counter);

        EXPECT_EQ (counter.gestures, 1) << c.slot << " " << c.section;
        EXPECT_EQ (counter.changesInGesture, 1);
        EXPECT_FLOAT_EQ (host (slotStatus), 1.0f);
        EXPECT_FLOAT_EQ (host (Norvex::AudioRig::stompsStatusIndex), 1.0f);
        EXPECT_EQ (tracedName (tracerStomp2TraceKey), "Drive");
        EXPECT_EQ (processor.profileAmpKind, 0);
    }
}

// No trace load can be undone, nor anything before it.
TEST_F (ProcessorTraceLoading, NothingIsLeftToUndoOrRedoAfterALoad)
{
    const struct
    {
        const char* type;
        int slot;
    } cases[] = { { "Stomp", 3 }, { "Amp", 4 }, { "Merged Stomp + Amp", 4 }, { "Amp", 9 } };
    for (const auto& c : cases)
    {
        processor.setProgramMetadata (reverbAlgorithmKey, Variant (reverbAlgorithmHall));
        ASSERT_TRUE (processor.getUndoHandler().canUndo());
        processor.loadNeuralTrace (c.type == std::string ("Merged Stomp + Amp") ? mergedItem() : item (c.type, c.type),
                                   c.slot, false, false);
        EXPECT_FALSE (processor.getUndoHandler().canUndo()) << c.type;
        EXPECT_FALSE (processor.getUndoHandler().canRedo()) << c.type;
        EXPECT_EQ (processor.getUndoHandler().getPosition(), -1);
    }
}

// A user preset is selected with its saved values, and the session's record of the loaded trace
// follows the amplifier trace the preset plays.
TEST_F (ProcessorTraceLoading, AUserPresetLoadsSavedValuesAndRecordsItsTrace)
{
    auto& banks = processor.getUserPresetBanks();
    ASSERT_TRUE (processor.createBank ("Trace Loading Stage", ProgramManager::noNotification).wasOk());
    const int stage = banks.indexOfBank ("Trace Loading Stage");
    Norvex::Program traced ("Traced", processor.getTemplateProgram());
    Norvex::Program trace = traceProgram ("Crunch", "Amp");
    trace.setMetadata (Norvex::juce_ext::fromJuce (TraceMetadata::TraceUuid), Variant ("u-1"));
    trace.setMetadata (Norvex::juce_ext::fromJuce (TraceMetadata::Amplifier), Variant ("Plexi"));
    // A preset of the user's own, not of a pack.
    for (const Norvex::String* key : { &profilePackKey, &profileNameKey, &profileReferenceKey })
        traced.setMetadata (*key, Variant (Norvex::String()));
    traced.setMetadata (ampTypeKey, Variant (ampTypeTracerAmp));
    traced.setMetadata (tracerAmpTraceKey, Variant (processor.exportProgramText (trace)));
    traced.setParameterValue (30, 0.2f);
    traced.commitChanges();
    ASSERT_TRUE (processor.saveProgramAs (traced, "Traced", stage, false, 0).wasOk());
    processor.setCurrentBank (stage, true);
    processor.setCurrentProgram (banks.getBank (stage).indexOfProgram ("Traced"), true);

    // Unsaved changes of the preset are dropped on the way.
    processor.getCurrentProgramObject()->setParameterValue (30, 0.9f);
    processor.loadUserPreset (stage, banks.getBank (stage).indexOfProgram ("traced"));

    EXPECT_EQ (processor.getCurrentProgramObject()->getName().toStdString(), "Traced");
    EXPECT_FALSE (processor.getCurrentProgramObject()->isModified());
    EXPECT_NEAR (processor.getCurrentProgramObject()->getParameter (30).value, 0.2f, 1.0e-6);
    EXPECT_EQ (processor.profileAmpKind, 3);
    EXPECT_EQ (sessionText (currentlyLoadedTraceProgramNameKey), "Crunch");
    EXPECT_EQ (sessionText (currentlyLoadedNeuralTraceUuidKey), "u-1");
    EXPECT_EQ (sessionText (currentlyLoadedNeuralTraceAmpKey), "Plexi");
    EXPECT_EQ (sessionText (currentlyLoadedNeuralTraceCabKey), "");
}

// The editor loads the trace manager's current trace itself, which records what the load changes:
// the load reads the item as it was handed over.
TEST_F (ProcessorTraceLoading, TheTraceManagersCurrentTraceLoadsAsItWas)
{
    Norvex::ProgramBank folder ("Default", processor.getServices().traceManager.fullProgramTemplate,
                                processor.getApplicationDescriptor());
    folder.addOrReplaceProgram (item ("Crunch", "Amp + Cab"), true);
    processor.getServices().traceManager.getBanks().addOrReplaceBank (folder, true);
    Norvex::Program* current = processor.getServices().traceManager.getCurrentProgramOfCurrentBank();
    ASSERT_NE (current, nullptr);
    ASSERT_EQ (current->getName().toStdString(), "Crunch");

    processor.loadNeuralTrace (*current, 4, false, false);

    EXPECT_EQ (programText (traceTypeKey), "Amp + Cab");
    EXPECT_EQ (programText (traceUuidKey), "uuid-Crunch");
    EXPECT_EQ (programText (traceAmplifierKey), "Plexi");
    EXPECT_EQ (tracedName (tracerAmpTraceKey), "Crunch");
    // Loaded again from what the first load left in it: the same trace, tone stack included.
    processor.getRig().setBlockMetadata (processor.getRig().blocks().tracer,
                                         Norvex::TracerKeys::NeuralTracerAmpTonestackModel, Variant (""));
    processor.loadNeuralTrace (*processor.getServices().traceManager.getCurrentProgramOfCurrentBank(), 4, false, false);
    EXPECT_EQ (tracedName (tracerAmpTraceKey), "Crunch");
    EXPECT_EQ (processor.getRig()
                   .blocks()
                   .tracer.getMetadata (Norvex::TracerKeys::NeuralTracerAmpTonestackModel)
                   .toString()
                   .toStdString(),
               "NeuralTracerTonestackModelMaxonOD808");
    EXPECT_EQ (programText (traceTypeKey), "Amp + Cab");
}

// A trace the chain cannot play, or that cannot be read, is refused with its reason before anything
// changes: the program, the saved session and the slots keep naming the trace that plays.
TEST_F (ProcessorTraceLoading, ARefusedTraceLeavesTheProgramAndTheSessionOnWhatPlays)
{
    nlohmann::json otherArchitecture = nlohmann::json::parse (playableModel());
    otherArchitecture["architecture"] = "Transformer";
    const struct
    {
        const char* name;
        const char* traceType;
        std::string traceData;  // empty: the playable model
        std::string slotText;   // empty: the trace as the library keeps it
        std::string foreignKey; // not empty: the trace enciphered with this key
    } cases[] = {
        { "Damaged model JSON", "Amp", "{\"architecture\": \"WaveNet\", \"weights\": [0.1,", "", "" },
        { "Other architecture", "Amp + Cab", otherArchitecture.dump(), "", "" },
        { "Empty model", "Amp", "{}", "", "" },
        { "Model no base64", "Amp", "\x01", "", "" },
        { "Unreadable trace", "Amp", "", "not a trace at all", "" },
        { "Another user's trace", "Stomp + Amp", "", "", "another user's key" },
        { "Merged damaged stomp", "Merged Amp + Cab", "{\"architecture\":", "", "" },
    };
    processor.loadTraceProgram (item ("Playing", "Amp"), NeuralTraceManager::ampTracePlayer, true, true);
    ASSERT_EQ (tracedName (tracerAmpTraceKey), "Playing");
    ASSERT_EQ (sessionText (currentlyLoadedTraceProgramNameKey), "Playing");
    const std::string playingSlot = programText (tracerAmpTraceKey);
    const std::string playingModel = processor.getRig()
                                         .blocks()
                                         .tracer.getMetadata (Norvex::TracerKeys::NeuralTracerAmpNamModelData)
                                         .toString()
                                         .toStdString();
    ASSERT_FALSE (playingModel.empty());

    for (const auto& c : cases)
    {
        Norvex::Program trace = traceProgram (c.name, c.traceType);
        if (! c.traceData.empty())
        {
            const Norvex::String data =
                c.traceData == "\x01" ? Norvex::String ("!! not base64 !!") : traceDataOf (c.traceData);
            trace.setMetadata ("TraceData", Variant (data));
        }
        Norvex::Program refused =
            std::string (c.traceType).rfind ("Merged", 0) == 0 ? mergedItem() : item (c.name, c.traceType);
        if (std::string (c.traceType).rfind ("Merged", 0) == 0)
            refused.setMetadata (tracerStomp2TraceKey, Variant (processor.exportProgramText (trace)));
        else if (! c.slotText.empty())
            refused.setMetadata (tracerAmpTraceKey, Variant (Norvex::String (c.slotText)));
        else if (! c.foreignKey.empty())
            refused.setMetadata (tracerAmpTraceKey, Variant (ProgramExportText::encode (trace, c.foreignKey)));
        else
            refused.setMetadata (tracerAmpTraceKey, Variant (processor.exportProgramText (trace)));

        const Norvex::Result refusal = processor.checkNeuralTrace (refused);
        EXPECT_TRUE (refusal.failed()) << c.name;
        EXPECT_FALSE (refusal.getMessage().isEmpty()) << c.name;

        processor.loadTraceProgram (refused, NeuralTraceManager::ampTracePlayer, true, false);
        processor.loadNeuralTrace (refused, 2, false, false);

        EXPECT_EQ (programText (tracerAmpTraceKey), playingSlot) << c.name;
        EXPECT_EQ (programText (traceNameKey), "Playing") << c.name;
        EXPECT_EQ (tracedName (tracerStomp2TraceKey), "") << c.name;
        EXPECT_EQ (sessionText (currentlyLoadedTraceProgramNameKey), "Playing") << c.name;
        EXPECT_EQ (sessionText (currentlyLoadedNeuralTraceUuidKey), "uuid-Playing") << c.name;
        EXPECT_EQ (processor.getTraceProgram (tracerAmpTraceKey).getName().toStdString(), "Playing") << c.name;
        EXPECT_EQ (processor.getRig()
                       .blocks()
                       .tracer.getMetadata (Norvex::TracerKeys::NeuralTracerAmpNamModelData)
                       .toString()
                       .toStdString(),
                   playingModel)
            << c.name;
    }
    // The same traces with a model the chain plays load.
    EXPECT_TRUE (processor.checkNeuralTrace (item ("Next", "Amp + Cab")).wasOk());
    EXPECT_TRUE (processor.checkNeuralTrace (mergedItem()).wasOk());
}

// A session saved while a trace played reopens where that trace is now refused (damaged, another
// architecture, another user's): the slot plays nothing and its program says so, the entry stays
// as it was saved, and the reason is there for the view. A playable entry clears the reason.
TEST_F (ProcessorTraceLoading, AReopenedSessionWithARefusedTraceShowsWhatPlaysAndWhy)
{
    nlohmann::json otherArchitecture = nlohmann::json::parse (playableModel());
    otherArchitecture["architecture"] = "Transformer";
    const struct
    {
        const char* name;
        std::string traceData;  // empty: the playable model
        std::string slotText;   // not empty: the slot's entry as it is
        std::string foreignKey; // not empty: the trace enciphered with this key
    } cases[] = {
        { "Damaged model JSON", "{\"architecture\": \"WaveNet\", \"weights\": [0.1,", "", "" },
        { "Other architecture", otherArchitecture.dump(), "", "" },
        { "Empty model", "{}", "", "" },
        { "Model no base64", "\x01", "", "" },
        { "Unreadable trace", "", "not a trace at all", "" },
        { "Another user's trace", "", "", "another user's key" },
    };
    const Norvex::String* const slotKeys[] = { &tracerAmpTraceKey, &tracerStomp2TraceKey };
    Processor reopened;
    ASSERT_TRUE (corvane::test::waitForTraceRegistration (reopened));
    const auto reopenWith = [&] (const Norvex::String& slotKey, const Norvex::String& text)
    {
        processor.setProgramMetadata (slotKey, Variant (text));
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        reopened.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    };
    const auto modelOf = [&] (const Norvex::String& slotKey)
    {
        const Norvex::String& key = slotKey == tracerAmpTraceKey ? Norvex::TracerKeys::NeuralTracerAmpNamModelData
                                                                 : Norvex::TracerKeys::NeuralTracerStomp2NamModelData;
        return reopened.getRig().blocks().tracer.getMetadata (key).toString().toStdString();
    };

    for (const Norvex::String* slotKey : slotKeys)
    {
        // A playable trace in the slot plays after reopening, with no reason shown.
        const Norvex::String playing = processor.exportProgramText (traceProgram ("Playing", "Amp"));
        reopenWith (*slotKey, playing);
        ASSERT_EQ (reopened.getTraceProgram (*slotKey).getName().toStdString(), "Playing");
        ASSERT_FALSE (modelOf (*slotKey).empty());
        ASSERT_TRUE (reopened.getTraceSlotRefusal (*slotKey).wasOk());

        for (const auto& c : cases)
        {
            Norvex::Program trace = traceProgram (c.name, "Amp");
            if (! c.traceData.empty())
                trace.setMetadata ("TraceData", Variant (c.traceData == "\x01" ? Norvex::String ("!! not base64 !!")
                                                                               : traceDataOf (c.traceData)));
            const Norvex::String text = ! c.slotText.empty()     ? Norvex::String (c.slotText)
                                        : ! c.foreignKey.empty() ? ProgramExportText::encode (trace, c.foreignKey)
                                                                 : processor.exportProgramText (trace);
            reopenWith (*slotKey, text);

            const auto label = std::string (c.name) + " in " + slotKey->toStdString();
            EXPECT_EQ (reopened.getTraceProgram (*slotKey).getName().toStdString(), "Default") << label;
            EXPECT_EQ (modelOf (*slotKey), "") << label;
            const Variant& entry = reopened.getProgramMetadata (*slotKey);
            EXPECT_TRUE (entry.isString() && entry.getString() == text) << label;
            // The reason is the one a load of the same trace from the library gives.
            Norvex::Program refusedItem = item (c.name, "Amp");
            refusedItem.setMetadata (tracerAmpTraceKey, Variant (text));
            const Norvex::Result refusal = reopened.getTraceSlotRefusal (*slotKey);
            EXPECT_TRUE (refusal.failed()) << label;
            EXPECT_EQ (refusal.getMessage(), processor.checkNeuralTrace (refusedItem).getMessage()) << label;
            // The other slot keeps what it played.
            const Norvex::String& other = slotKey == slotKeys[0] ? *slotKeys[1] : *slotKeys[0];
            EXPECT_TRUE (reopened.getTraceSlotRefusal (other).wasOk()) << label;
        }

        // A playable entry plays again and the reason goes; an empty one plays nothing, with no reason.
        reopenWith (*slotKey, playing);
        EXPECT_EQ (reopened.getTraceProgram (*slotKey).getName().toStdString(), "Playing");
        EXPECT_TRUE (reopened.getTraceSlotRefusal (*slotKey).wasOk());
        reopenWith (*slotKey, Norvex::String());
        EXPECT_EQ (reopened.getTraceProgram (*slotKey).getName().toStdString(), "Default");
        EXPECT_TRUE (reopened.getTraceSlotRefusal (*slotKey).wasOk());
    }
}

// One load decodes each trace's model text once: an amplifier trace from the library as the load
// takes it, the same checked first as the editor does before it loads, and a pack preset with an
// amplifier and a stomp trace. The program still keeps the text, and the chain plays the model.
TEST_F (ProcessorTraceLoading, ALoadDecodesEachTraceModelOnce)
{
    // A model of its own for each trace, so that each text's decodes are counted apart.
    const auto modelNumbered = [] (int number)
    {
        nlohmann::json model = nlohmann::json::parse (playableModel());
        model["weights"][0] = model["weights"][0].get<double>() + 0.001 * number;
        return model.dump();
    };
    const auto tracePlaying = [&] (const std::string& model, const char* traceType)
    {
        Norvex::Program trace = traceProgram ("Counted", traceType);
        trace.setMetadata ("TraceData", Variant (traceDataOf (model)));
        return trace;
    };
    const struct
    {
        const char* name;
        bool checkedFirst;
        bool packPreset;
    } cases[] = {
        { "amplifier trace", false, false },
        { "amplifier trace checked first", true, false },
        { "pack preset with traces", false, true },
    };
    int number = 0;
    for (const auto& c : cases)
    {
        const std::string ampModel = modelNumbered (++number);
        const std::string stompModel = modelNumbered (++number);
        const Norvex::String ampData = traceDataOf (ampModel), stompData = traceDataOf (stompModel);
        int ampDecodes = 0, stompDecodes = 0;
        {
            const Norvex::Base64DecodeWatch watch (
                [&] (std::string_view text)
                {
                    ampDecodes += text == ampData.toStringView() ? 1 : 0;
                    stompDecodes += text == stompData.toStringView() ? 1 : 0;
                });
            if (c.packPreset)
            {
                Norvex::Program preset (processor.getServices().packs->getTemplateProgram());
                preset.setName ("Traced");
                preset.setBank ("Pack");
                preset.setMetadata (ampTypeKey, Variant (ampTypeTracerAmp));
                preset.setMetadata (tracerAmpTraceKey,
                                    Variant (processor.exportProgramText (tracePlaying (ampModel, "Amp"))));
                preset.setMetadata (tracerStomp1TraceKey,
                                    Variant (processor.exportProgramText (tracePlaying (stompModel, "Stomp"))));
                ASSERT_TRUE (processor.getPackPresets().load (preset, false, true).wasOk());
            }
            else
            {
                // As the user's folders hold it: the trace program inside the item.
                Norvex::Program traceItem =
                    processor.getServices().traceManager.makeFullTraceProgram (tracePlaying (ampModel, "Amp"));
                traceItem.setMetadata (traceTypeKey, Variant ("Amp"));
                if (c.checkedFirst)
                {
                    ASSERT_TRUE (processor.checkNeuralTrace (traceItem).wasOk());
                }
                processor.loadNeuralTrace (traceItem, 4, false, false);
            }
        }
        EXPECT_EQ (ampDecodes, 1) << c.name;
        EXPECT_EQ (stompDecodes, c.packPreset ? 1 : 0) << c.name;
        const auto& tracer = processor.getRig().blocks().tracer;
        EXPECT_EQ (tracer.getMetadata (Norvex::TracerKeys::NeuralTracerAmpNamModelData).toString().toStdString(),
                   ampModel)
            << c.name;
        EXPECT_EQ (processor.getTraceProgram (tracerAmpTraceKey).getMetadataText ("TraceData"), ampData) << c.name;
        if (c.packPreset)
        {
            EXPECT_EQ (tracer.getMetadata (Norvex::TracerKeys::NeuralTracerStomp1NamModelData).toString().toStdString(),
                       stompModel);
        }
    }
}
