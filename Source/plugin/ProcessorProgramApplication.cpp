#include "CorvaneProfilerAudioProcessor.h"

#include "framework/core/Base64.h"
#include "framework/core/JSON.h"
#include "framework/juce_ext/JuceText.h"
#include "services/ProcessorStateKeys.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <cmath>
#include <string_view>

// Applying the current program to the engine, and what each program and session metadata entry
// does when it changes. The host adapter stores every change before it calls these hooks.
namespace
{
using Norvex::String;
using Norvex::Variant;

constexpr int oldLevelParameter = 0;
constexpr int reverbAlgorithmParameter = 1;
constexpr int tunerMuteParameter = 1;
constexpr int tunerSensitivityParameter = 2;
constexpr int tunerFrequencyParameter = 3;
constexpr int transposerShiftParameter = 1;
constexpr int transposerSemitoneParameter = 2;

const String transposerAlgorithmKey ("Algorithm");
const String playerAmpTypeKey ("PlayerAmpType");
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
    const auto bytes = Norvex::base64Decode (std::string_view (text.toUTF8(), text.getSizeInBytes()));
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

// The input level control: -24 dB to +24 dB, plus the factor two of the input stage.
float inputGainOf (double normalised)
{
    return static_cast<float> (2.0 * std::pow (10.0, (48.0 * normalised - 24.0) * 0.05));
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
        if (loadPackPreset (packName, presetName, true, false).failed())
            return;
    }

    // The program's own values and metadata on top; its empty trace slots leave the pack's traces.
    applyingProgram = true;
    skipEmptyTraceSlots = referenced;
    AudioApplication::applyCurrentProgram();
    skipEmptyTraceSlots = false;
    applyingProgram = false;

    // Every application after the first unlocks the sections (the first keeps a restored session's).
    if (sectionLocksArmed)
        for (const String* key : { &sectionLockStompsKey, &sectionLockEqKey, &sectionLockEffectsKey })
            setSessionMetadata (*key, Variant (false));
    sectionLocksArmed = true;
    loadedPreset.recordCurrentUserPreset();
}

void CorvaneProfilerAudioProcessor::clearUndoHistory()
{
    getUndoHandler().clear();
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

// A restore changes the session and the program: the audio thread takes both in one block.
void CorvaneProfilerAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    Norvex::AudioRig::ScopedChangeSet changeSet (rig);
    restoringState = true;
    restoredLoadedPreset.clear();
    AudioApplication::setStateInformation (data, sizeInBytes);
    restoringState = false;
    if (restoredLoadedPreset.isNotEmpty())
        loadedPreset.restoreFromSessionText (restoredLoadedPreset);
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
    return Norvex::Result::ok();
}

void CorvaneProfilerAudioProcessor::onProgramMetadataChanged (const String& key, const Variant& value)
{
    if (key == reverbAlgorithmKey)
        applyReverbAlgorithm (value);
    else if (key == routingKey)
        applyRouting (value);
    else if (key == ampTypeKey)
        applyAmpType (value);
    else if (key == tracerAmpTraceKey)
    {
        if (! (skipEmptyTraceSlots && value.isString() && value.getString().isEmpty()))
            loadAmpTrace (value.isString() ? value.getString() : String(), false);
    }
    else if (isTraceSlotKey (key))
    {
        if (! (skipEmptyTraceSlots && value.isString() && value.getString().isEmpty()))
            loadStompTrace (key, value.isString() ? value.getString() : String(), false);
    }
    else if (key == tracerAmpCabIRMode1Key || key == tracerAmpCabIRMode2Key)
    {
        const bool external = value.isString() && value.getString() == tracerAmpCabIRModeExternal;
        rig.tracer.setMetadata (key == tracerAmpCabIRMode1Key ? Norvex::TracerKeys::NeuralTracerAmpCabIRMode1
                                                              : Norvex::TracerKeys::NeuralTracerAmpCabIRMode2,
                                Variant (external ? Norvex::TracerCabIRModes::NeuralTracerAmpCabIRModeExternal
                                                  : Norvex::TracerCabIRModes::NeuralTracerAmpCabIRModeInternal));
    }
    else if (key == tracerAmpInternalCabIR1Key || key == tracerAmpInternalCabIR2Key)
        applyTraceCabinet (key == tracerAmpInternalCabIR1Key ? 0 : 1, value);
    else if (key == tracerAmpExternalCabIR1Key || key == tracerAmpExternalCabIR2Key)
        rig.tracer.setMetadata (key == tracerAmpExternalCabIR1Key ? Norvex::TracerKeys::NeuralTracerAmpExternalCabIR1
                                                                  : Norvex::TracerKeys::NeuralTracerAmpExternalCabIR2,
                                value);
    else if (key == chorusModelKey)
        applyChorusModel();
    else if (key == delayModelKey)
        applyDelayModel();
    else if (key == tremoloModelKey)
        applyTremoloModel();

    // The current trace records what the user changes while it plays.
    if (! loadingTrace && ! isKeptOutOfTraces (key))
        if (Norvex::Program* trace = traceToRecordInto())
            trace->setMetadata (key, value);
}

void CorvaneProfilerAudioProcessor::applyReverbAlgorithm (const Variant& value)
{
    // The reverb maps v to algorithm floor (3 v): the middle of each third.
    float position = 1.0f / 6.0f;
    if (isNonEmptyString (value))
    {
        const String& name = value.getString();
        if (name == reverbAlgorithmPlate)
            position = 0.5f;
        else if (name == reverbAlgorithmHall)
            position = 5.0f / 6.0f;
        else if (name != reverbAlgorithmLongPlate)
            return;
    }
    for (auto* reverb : { &rig.reverbPreLeft, &rig.reverbPreRight, &rig.reverbPost })
        rig.setBlockParameter (*reverb, reverbAlgorithmParameter, position);
}

void CorvaneProfilerAudioProcessor::applyRouting (const Variant& value)
{
    if (! isNonEmptyString (value))
        return;
    String name = value.getString();
    const Variant& locked = getSessionMetadata (lockedRoutingKey);
    if (locked.isString() && ! locked.getString().isEmpty() && locked.getString() != lockedRoutingNone)
        name = locked.getString();

    if (name == routingMono)
    {
        rig.setTracerLayout (Norvex::AudioProcessor::Mono);
        rig.routing = 0;
    }
    else if (name == routingMonoStereo)
    {
        rig.setTracerLayout (Norvex::AudioProcessor::MonoToStereo);
        rig.routing = 1;
    }
    else if (name == routingStereo)
    {
        rig.setTracerLayout (Norvex::AudioProcessor::Stereo);
        rig.routing = 2;
    }
    else
    {
        rig.routing = 0;
    }
}

void CorvaneProfilerAudioProcessor::applyAmpType (const Variant& value)
{
    // A change of amplifier is swapped behind a short silence; the first one, made as the instance
    // is built, comes before anything plays.
    const String type = value.isString() ? value.getString() : String();
    if (type.isEmpty() || currentAmpType.isEmpty() || type != currentAmpType)
    {
        if (! currentAmpType.isEmpty())
            rig.muteTracerBriefly();
        currentAmpType = type;
    }
    const bool circuit = type == ampTypeCorvaneAmp;
    rig.tracer.setMetadata (playerAmpTypeKey,
                            Variant (circuit ? Norvex::TracerPlayerAmpTypes::PlayerAmpTypeCorvaneTracer
                                             : Norvex::TracerPlayerAmpTypes::PlayerAmpTypeNeuralTracer));
    if (circuit)
        resetCurrentlyLoadedTraceInfo();
}

void CorvaneProfilerAudioProcessor::applyTraceCabinet (int slot, const Variant& value)
{
    const juce::String name = value.isString() ? Norvex::juce_ext::toJuce (value.getString()) : juce::String();
    Norvex::CorvaneCabinetV2* const cabinet =
        name.isEmpty() ? nullptr : services.traceCabinetManager.loadCabinet (name);
    // No cabinet of that name: the slot plays the transparent cabinet.
    Norvex::setCabinetIRHandlerOnBothCabinets (rig.tracer.cabinetSectionLeft, rig.tracer.cabinetSectionRight, slot,
                                               cabinet != nullptr ? cabinet->handler.get() : nullptr);
}

void CorvaneProfilerAudioProcessor::onSessionMetadataChanged (const String& key, const Variant& value)
{
    if (key == inputLevelKey)
    {
        if (value.isInt() || value.isDouble())
            rig.inputGain = inputGainOf (value.getDouble());
    }
    else if (key == profileKey)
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
            loadProfile (profile, true, false);
    }
    else if (key == loadedPresetKey)
    {
        if (restoringState && value.isString())
            restoredLoadedPreset = Norvex::juce_ext::toJuce (value.getString());
    }
    else if (key == tunerMuteKey)
    {
        if (value.isBool())
            rig.setBlockParameter (rig.tuner, tunerMuteParameter, value.getBool() ? 1.0f : 0.0f);
    }
    else if (key == tunerFrequencyKey)
    {
        if (value.isInt() || value.isDouble())
            rig.setBlockParameterPlain (rig.tuner, tunerFrequencyParameter, static_cast<float> (value.getDouble()));
    }
    else if (key == tunerSensitivityKey)
    {
        if (value.isInt() || value.isDouble())
            rig.setBlockParameter (rig.tuner, tunerSensitivityParameter, static_cast<float> (value.getDouble()));
    }
    else if (key == currentlyLoadedTraceBankNameKey)
    {
        if (value.isString())
            services.traceManager.selectBankByName (value.getString(), false);
    }
    else if (key == currentlyLoadedTraceProgramNameKey)
    {
        if (value.isString())
            services.traceManager.selectProgramByName (value.getString(), false);
    }
    else if (key == transposeShiftKey)
    {
        if (value.isInt() || value.isDouble())
            for (auto* transposer : { &rig.transposerLeft, &rig.transposerRight })
                rig.setBlockParameter (*transposer, transposerShiftParameter, static_cast<float> (value.getDouble()));
    }
    else if (key == transposeSemitoneModeKey)
    {
        if (value.isBool())
            for (auto* transposer : { &rig.transposerLeft, &rig.transposerRight })
                rig.setBlockParameter (*transposer, transposerSemitoneParameter, value.getBool() ? 1.0f : 0.0f);
    }
    else if (key == transposeAlgorithmKey)
    {
        for (auto* transposer : { &rig.transposerLeft, &rig.transposerRight })
            transposer->setMetadata (transposerAlgorithmKey, value);
    }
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
