#include "CorvaneProfilerAudioProcessor.h"

#include "common/ProcessorStateKeys.h"
#include "dsp/cabinets/IRPreparationWorker.h"
#include "framework/core/Base64.h"
#include "framework/core/JSON.h"
#include "framework/juce_ext/JuceText.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <cmath>
#include <string_view>

// Applying the current program to the engine, saving it, the host's state, and older programs brought
// up to date. What each metadata entry does when it changes is ProcessorMetadataApplication's.
namespace
{
using Norvex::String;
using Norvex::Variant;

constexpr int oldLevelParameter = 0;

// The member of an undo step's sound that holds what the edit mark measures against (never in a saved state).
const char* const editBaselineMember = "Edit Baseline";

const String legacyPackName ("BRISEL BX340");
const String legacyPackReplacement ("DEDO R100");

bool isNonEmptyString (const Variant& value)
{
    return value.isString() && ! value.getString().isEmpty();
}

bool isTraceSlotKey (const String& key)
{
    return key == tracerAmpTraceKey || key == tracerStomp1TraceKey || key == tracerStomp2TraceKey
           || key == tracerStomp3TraceKey;
}

// The keys a trace never records: they describe the preset, not the sound.
bool isKeptOutOfTraces (const String& key)
{
    return key == routingKey || key == profileReferenceKey || key == profileNameKey || key == profilePackKey
           || key == midiBindingsKey || isTraceSlotKey (key);
}

String decodeBase64Text (const String& text)
{
    const auto bytes = Norvex::base64Decode (text.toStringView());
    if (! bytes)
        return {};
    return String (reinterpret_cast<const char*> (bytes->data()), bytes->size());
}

// An older program's linear level x (0 to 2) as the -24 to +24 dB control.
float levelFromLinear (float x)
{
    const double db = 20.0 * std::log10 (2.0 * static_cast<double> (x));
    if (db >= 24.0)
        return 1.0f;
    if (db <= -24.0)
        return 0.0f;
    return static_cast<float> ((db + 24.0) / 48.0);
}

float chorusRateFromLinear (float x)
{
    return 9.0f * x / (8.0f * x + 1.0f);
}

} // namespace

void CorvaneProfilerAudioProcessor::applyCurrentProgram()
{
    // The audio thread hears the whole program at once, never half of it.
    Norvex::AudioRig::ScopedChangeSet changeSet (rig);
    Norvex::Program* const program = getCurrentProgramObject();
    if (program == nullptr)
        return;

    // Which amplifier a pack preset plays; other programs leave the kind as it was.
    const Variant ampType =
        program->hasMetadata (ampTypeKey) ? program->getMetadataEntry (ampTypeKey).value : Variant();
    const Variant reference =
        program->hasMetadata (profileReferenceKey) ? program->getMetadataEntry (profileReferenceKey).value : Variant();
    const bool referenced = isNonEmptyString (reference);
    if (ampType.isString() && ampType.getString() == ampTypeCorvaneAmp && referenced)
        profileAmpKind = 0;
    else if (ampType.isString() && ampType.getString() == ampTypeTracerAmp)
        profileAmpKind = referenced ? 1 : 3;

    // A pack preset's program starts from the pack's preset, with its traces kept.
    if (referenced)
    {
        const String text = reference.getString();
        const int64_t bar = text.indexOf (String ("|"));
        String packName = decodeBase64Text (bar < 0 ? text : text.substring (0, bar));
        const String presetName = bar < 0 ? String() : decodeBase64Text (text.substringFrom (bar + 1));
        if (packName.equalsIgnoreCase (legacyPackName))
            packName = legacyPackReplacement;
        // A pack not (yet) loaded leaves the engine as it was; the program is still what the edits
        // are measured against. A new instance's engine has played nothing yet (every block in its
        // construction state, whatever the parameters say): it takes the program's own values, which
        // for the built-in program are all of the pack preset's.
        if (packPresets.loadByName (packName, presetName, true, false).failed() && engineHasProgram)
        {
            loadedPreset.recordCurrentUserPreset();
            return;
        }
    }

    // The program's own values and metadata on top; its empty trace slots leave the pack's traces.
    applyingProgram = true;
    metadataApplication.skipEmptyTraceSlots = referenced;
    AudioApplication::applyCurrentProgram();
    metadataApplication.skipEmptyTraceSlots = false;
    applyingProgram = false;
    engineHasProgram = true;

    // Every application after the first unlocks the sections (the first keeps a restored session's).
    if (sectionLocksArmed)
        for (const String* key : { &sectionLockStompsKey, &sectionLockEqKey, &sectionLockEffectsKey })
            setSessionMetadata (*key, Variant (false));
    sectionLocksArmed = true;
    loadedPreset.recordCurrentUserPreset();
}

void CorvaneProfilerAudioProcessor::programSavedAs()
{
    clearUndoHistory();
}

void CorvaneProfilerAudioProcessor::programSavedAsCurrent()
{
    loadedPreset.recordCurrentUserPreset();
}

void CorvaneProfilerAudioProcessor::programSaved (int bankIndex, int programIndex)
{
    if (bankIndex == getCurrentBankIndex() && getCurrentBank() != nullptr
        && programIndex == getCurrentBank()->getCurrentProgramIndex())
        loadedPreset.presetSaved();
}

// The strip and the edit mark follow a renamed preset, or the preset of a renamed folder.
void CorvaneProfilerAudioProcessor::itemRenamed (const String& oldBankName, const String& oldProgramName, int bankIndex,
                                                 int programIndex)
{
    auto& banks = getProgramBanks();
    if (bankIndex < 0 || bankIndex >= banks.getNumBanks())
        return;
    const auto& bank = banks.getBank (bankIndex);
    const auto newFolder = Norvex::juce_ext::toJuce (bank.getName());
    const auto oldFolder = Norvex::juce_ext::toJuce (oldBankName);
    if (programIndex < 0)
    {
        loadedPreset.followRename (oldFolder, loadedPreset.getName(), newFolder, loadedPreset.getName());
        return;
    }
    if (programIndex < bank.getNumPrograms())
        loadedPreset.followRename (oldFolder, Norvex::juce_ext::toJuce (oldProgramName), newFolder,
                                   Norvex::juce_ext::toJuce (bank.getProgram (programIndex).getName()));
}

// The moved preset is applied again as it plays: the strip follows it with its edits, and the undo
// history stays, as it does through a rename.
void CorvaneProfilerAudioProcessor::reselectMovedProgram (const String& oldBankName, const String& programName,
                                                          const std::function<void()>& reselect)
{
    loadedPreset.followMove (Norvex::juce_ext::toJuce (oldBankName), Norvex::juce_ext::toJuce (programName),
                             [this, &reselect] { keepingUndoHistory (reselect); });
}

// Deleting the loaded preset's file keeps an edited sound playing, with its undo history, under the
// preset's name: the deletion's question said nothing of the edits.
bool CorvaneProfilerAudioProcessor::keepsDeletedCurrentProgram()
{
    return loadedPreset.isEdited();
}

// A restore changes the session and the program: the audio thread takes both in one block, then
// starts from silence, as a new instance given the state and prepared would: nothing glides or fades
// from what played before. The undo and redo of a restore bring their sound back the same way.
void CorvaneProfilerAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    restoreSession ([&] { AudioApplication::restoreState (data, sizeInBytes); });
}

void CorvaneProfilerAudioProcessor::restoreSound (const Variant& sound)
{
    restoreSession ([&] { AudioApplication::restoreSound (sound); });
    loadedPreset.restoreEditBaseline (sound.getProperty (editBaselineMember));
}

Variant CorvaneProfilerAudioProcessor::captureSound()
{
    Variant sound = AudioApplication::captureSound();
    if (sound.isObject())
        sound.setProperty (editBaselineMember, loadedPreset.editBaselineToVariant());
    return sound;
}

void CorvaneProfilerAudioProcessor::restoreSession (const std::function<void()>& restore)
{
    {
        Norvex::AudioRig::ScopedChangeSet changeSet (rig);
        restoringState = true;
        restoredLoadedPreset.clear();
        restore();
        restoringState = false;
        if (restoredLoadedPreset.isNotEmpty())
            loadedPreset.restoreFromSessionText (restoredLoadedPreset);
        rig.requestFreshStart();
    }
    // When this thread runs the blocks (no audio elsewhere), the cabinet responses the restore asked
    // for are ready before the next block, as after a preparation; otherwise the worker prepares
    // them and the audio thread starts the restored state once they are in place.
    Norvex::IRPreparationWorker::getShared().prepareRequestedHere();
}

bool CorvaneProfilerAudioProcessor::keepsReplacedSound()
{
    return loadedPreset.getLeavingQuestion().isNotEmpty() || AudioApplication::keepsReplacedSound();
}

void CorvaneProfilerAudioProcessor::adoptProgram (Norvex::Program& program)
{
    auto& banks = getProgramBanks();
    const int bankIndex =
        program.getName() == defaultName && ! program.getBank().isEmpty() ? banks.indexOfBank (program.getBank()) : -1;
    if (bankIndex < 0 || banks.getBank (bankIndex).indexOfProgram (program.getName()) < 0)
    {
        AudioApplication::adoptProgram (program);
        return;
    }
    runProgramChange ([&] { placeProgram (program); });
}

void CorvaneProfilerAudioProcessor::onBeforeGetState (juce::MemoryBlock& destination)
{
    AudioApplication::onBeforeGetState (destination);
    setSessionMetadata (loadedPresetKey, Variant (Norvex::juce_ext::fromJuce (loadedPreset.toSessionText())));
}

const Variant& CorvaneProfilerAudioProcessor::getDefaultObject()
{
    static const Variant emptyObject = Variant::makeObject();
    return emptyObject;
}

Norvex::Result CorvaneProfilerAudioProcessor::validateProgramMetadata (const String& key, const Variant& value)
{
    // While a pack preset is loaded its reference must keep the form "pack|preset".
    if (key == profileReferenceKey && (profileAmpKind == 0 || profileAmpKind == 1))
    {
        const String text = value.isString() ? value.getString() : String();
        const int64_t bar = text.indexOf (String ("|"));
        if (bar < 0 || text.indexOf (String ("|"), bar + 1) >= 0)
            return Norvex::Result::fail ("ProfileReference is not valid");
    }
    // A response the cabinet refuses never enters the program: the program, the session and the
    // selector keep naming the response that plays, and the caller gets the reason.
    if (key == tracerAmpExternalCabIR1Key || key == tracerAmpExternalCabIR2Key)
        return rig.validateBlockMetadata (rig.blocks().tracer,
                                          key == tracerAmpExternalCabIR1Key
                                              ? Norvex::TracerKeys::NeuralTracerAmpExternalCabIR1
                                              : Norvex::TracerKeys::NeuralTracerAmpExternalCabIR2,
                                          value);
    return Norvex::Result::ok();
}

void CorvaneProfilerAudioProcessor::onProgramMetadataChanged (const String& key, const Variant& value)
{
    applyProgramEntry (key, value);
}

void CorvaneProfilerAudioProcessor::applyProgramEntry (const String& key, const Variant& value)
{
    metadataApplication.applyProgramEntry (key, value);
    // The current trace records what the user changes while it plays.
    if (! isKeptOutOfTraces (key))
        traceRecorder.recordEntry (key, value);
}

Norvex::Result CorvaneProfilerAudioProcessor::writeProgramEntry (const String& key, const Variant& value, bool undoable)
{
    const Variant old = undoable ? Variant (getProgramMetadata (key)) : Variant();
    Norvex::Result result = CorvaneProfilerAudioProcessor::validateProgramMetadata (key, value);
    if (result.failed())
        return result;
    storeProgramMetadata (key, value);
    applyProgramEntry (key, value);
    if (undoable)
        recordProgramMetadataUndo (key, old, value);
    return result;
}

void CorvaneProfilerAudioProcessor::writeSessionEntry (const String& key, const Variant& value)
{
    // The processor accepts every session change (it keeps the adapter's validation).
    storeSessionMetadata (key, value);
    CorvaneProfilerAudioProcessor::onSessionMetadataChanged (key, value);
}

void CorvaneProfilerAudioProcessor::onSessionMetadataChanged (const String& key, const Variant& value)
{
    if (key == profileKey)
    {
        if (! value.isString())
            return;
        Variant json;
        if (Norvex::JSON::parse (value.getString(), json).failed())
            return;
        // The session's pack preset comes back with the host's state, before the state's own program,
        // which holds the values and traces the host saved: the preset reaches the engine, but neither
        // the host parameters (the host would replay those changes over the restored values) nor the
        // program's trace entries (a state restored again and again must come out the same).
        Norvex::Program profile (services.packs->getTemplateProgram());
        if (profile.fromVariant (json, nullptr).wasOk())
            packPresets.load (profile, true, false);
    }
    else if (key == loadedPresetKey)
    {
        if (restoringState && value.isString())
            restoredLoadedPreset = Norvex::juce_ext::toJuce (value.getString());
    }
    else
        metadataApplication.applySessionEntry (key, value);
}

Norvex::Result CorvaneProfilerAudioProcessor::onUpdateProgram (Norvex::Program& program)
{
    const int current = getApplicationDescriptor()->getVersionNumber();
    const int version = program.getVersion();
    if (version == current)
        return Norvex::Result::ok();

    // Older programs kept their levels as linear gains and a linear chorus rate.
    const int count = program.getNumParameters();
    if (version < 1100 && oldLevelParameter < count)
        program.setParameterValue (oldLevelParameter, levelFromLinear (program.getParameter (oldLevelParameter).value));
    if (version < 1400 && chorusRateIndex < count)
        program.setParameterValue (chorusRateIndex,
                                   chorusRateFromLinear (program.getParameter (chorusRateIndex).value));
    if (version < 1620 && Norvex::AudioRig::outputLevelIndex < count)
        program.setParameterValue (Norvex::AudioRig::outputLevelIndex,
                                   levelFromLinear (program.getParameter (Norvex::AudioRig::outputLevelIndex).value));
    program.commitChanges();
    program.setVersion (current);
    return Norvex::Result::ok();
}
