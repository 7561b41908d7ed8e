#include "CorvaneProfilerAudioProcessor.h"

#include "ProgramExportText.h"
#include "common/TraceVocabulary.h"
#include "framework/juce_ext/JuceText.h"
#include "services/ProcessorStateKeys.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

// Loading the user's presets and neural traces into the rig. Both change the rig through the host
// parameters and the current program's metadata, so the host, the editor and the dispatch see every
// change; a trace load cannot be undone. Trace items may come from the exchange service, so their
// values are clamped, non-finite ones skipped, and file paths they name checked before use.
namespace
{
using Norvex::String;
using Norvex::Variant;
using ProcessorParameterRouting::Section;

const String sessionRecordBankName ("Default");

// The item keys copied into the program by an amplifier load, in this order.
const String* const descriptiveTraceKeys[] = { &traceQxIdKey,     &traceTypeKey,       &traceUserIdKey,
                                               &traceUserNameKey, &traceUuidKey,       &traceInstrumentTypeKey,
                                               &traceGainTypeKey, &traceNotesKey,      &traceAmplifierKey,
                                               &traceCabinetKey,  &traceMicrophoneKey, &traceStompKey };

const String* const stompTraceKeys[] = { &tracerStomp1TraceKey, &tracerStomp2TraceKey, &tracerStomp3TraceKey };
constexpr int ampSlot = 4;

const Variant& metadataOf (const Norvex::Program& program, const String& key)
{
    static const Variant none;
    return program.hasMetadata (key) ? program.getMetadataEntry (key).value : none;
}

// A missing or non-text entry reads as the empty text.
String traceTextOf (const Norvex::Program& program, const String& key)
{
    return program.getMetadataText (key);
}

String traceTextOf (const Norvex::Program& program, const juce::String& key)
{
    return program.getMetadataText (Norvex::juce_ext::fromJuce (key));
}

// An external impulse response must be a regular file on this machine: no network share, no URL,
// no folder or device. Its content is the loader's to check.
bool isLocalRegularFile (const String& path)
{
    if (path.isEmpty() || path.startsWith ("//") || path.startsWith ("\\\\") || path.indexOf (String ("://")) >= 0)
        return false;
    const std::filesystem::path file (std::string (path.toUTF8(), path.getSizeInBytes()));
    std::error_code error;
    return file.is_absolute() && std::filesystem::is_regular_file (file, error) && ! error;
}
} // namespace

CorvaneProfilerAudioProcessor::SectionLocks CorvaneProfilerAudioProcessor::readSectionLocks()
{
    const auto flag = [this] (const String& key)
    {
        const Variant& value = getSessionMetadata (key);
        return value.isBool() && value.getBool();
    };
    return { flag (sectionLockStompsKey), flag (sectionLockEqKey), flag (sectionLockEffectsKey) };
}

bool CorvaneProfilerAudioProcessor::isEffectModelKey (const Norvex::String& key)
{
    return key == reverbAlgorithmKey || key == chorusModelKey || key == delayModelKey || key == tremoloModelKey;
}

Norvex::String CorvaneProfilerAudioProcessor::exportProgramText (const Norvex::Program& program) const
{
    return ProgramExportText::encode (program, services.exportKey);
}

bool CorvaneProfilerAudioProcessor::isLockedBySection (int index, const SectionLocks& locks) const
{
    const auto& sections = rig.getParameterSections();
    const int section =
        index >= 0 && index < static_cast<int> (sections.size()) ? sections[size_t (index)] : Section::noSection;
    return (section == Section::stompsSection && locks.stomps) || (section == Section::eqSection && locks.eq)
           || (section == Section::effectsSection && locks.effects);
}

// Values from outside: a non-finite value changes nothing, others are held to the parameter range.
void CorvaneProfilerAudioProcessor::setHostParameterChecked (int index, float value)
{
    if (std::isfinite (value))
        setHostParameter (index, std::clamp (value, 0.0f, 1.0f));
}

void CorvaneProfilerAudioProcessor::switchOnInOneGesture (int index)
{
    auto* parameter = getParameters()[index];
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (1.0f);
    parameter->endChangeGesture();
}

// The trace template with the values of an item's embedded trace: a program object, or an export
// text (as the current trace keeps it once loaded). Anything unreadable leaves the template as it is.
Norvex::Program CorvaneProfilerAudioProcessor::makeSlotProgram (const Norvex::Variant& embedded) const
{
    const Norvex::Program& traceTemplate = services.traceManager.defaultTraceProgram;
    Norvex::Program slotProgram (traceTemplate);
    const Variant object = embedded.isString() ? decodeProgramText (embedded.getString()) : embedded;
    if (! object.isObject())
        return slotProgram;
    Norvex::Program candidate (traceTemplate);
    if (candidate.fromVariant (object, nullptr).failed())
        return slotProgram;
    // Out-of-range values are held to the range; values that are no number keep the template's.
    for (int k = 0; k < candidate.getNumParameters(); ++k)
    {
        const float value = candidate.getParameter (k).value;
        const float checked =
            std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : traceTemplate.getParameter (k).value;
        candidate.setParameterValue (k, checked);
        candidate.setParameterSavedValue (k, checked);
    }
    return candidate;
}

void CorvaneProfilerAudioProcessor::loadNeuralTrace (const Norvex::Program& itemToLoad, int slot, bool recordAsLoaded,
                                                     bool ignoreSectionLocks)
{
    // The item may be the trace manager's current trace, which records the changes the load makes:
    // the load reads it as it was handed over.
    const Norvex::Program traceItem (itemToLoad);
    const String traceType = traceTextOf (traceItem, traceTypeKey);
    if (recordAsLoaded && traceType != "Stomp")
    {
        setSessionMetadata (currentlyLoadedTraceBankNameKey, Variant (sessionRecordBankName));
        setSessionMetadata (currentlyLoadedTraceProgramNameKey, Variant (traceItem.getName()));
        const std::pair<const String*, const String*> record[] = {
            { &currentlyLoadedNeuralTraceUuidKey, &traceUuidKey },
            { &currentlyLoadedNeuralTraceUserNameKey, &traceUserNameKey },
            { &currentlyLoadedNeuralTraceAmpKey, &traceAmplifierKey },
            { &currentlyLoadedNeuralTraceCabKey, &traceCabinetKey },
            { &currentlyLoadedNeuralTraceMicKey, &traceMicrophoneKey },
            { &currentlyLoadedNeuralTraceStompKey, &traceStompKey },
            { &currentlyLoadedNeuralTraceNotesKey, &traceNotesKey },
        };
        for (const auto& [sessionKey, itemKey] : record)
            setSessionMetadata (*sessionKey, Variant (traceTextOf (traceItem, *itemKey)));
    }

    const SectionLocks locks = ignoreSectionLocks ? SectionLocks() : readSectionLocks();

    if (isMergedTraceTypeText (Norvex::juce_ext::toJuce (traceType)))
        applyMergedTrace (traceItem, locks);
    else
        loadTraceIntoSlot (traceItem, slot, locks);

    clearUndoHistory();
}

void CorvaneProfilerAudioProcessor::applyMergedTrace (const Norvex::Program& traceItem, const SectionLocks& locks)
{
    profileAmpKind = 3;
    loadingTrace = true;

    const int count = std::min (traceItem.getNumParameters(), static_cast<int> (getParameters().size()));
    for (int i = 0; i < count; ++i)
        if (! GlobalParameterIndices.contains (i) && ! isLockedBySection (i, locks))
            setHostParameterChecked (i, traceItem.getParameter (i).value);

    for (const auto& entry : traceItem.getMetadataMap())
    {
        const String& key = entry.key;
        if (services.traceManager.presetOnlyMetadataKeys.contains (Norvex::juce_ext::toJuce (key))
            || (locks.effects && isEffectModelKey (key)))
            continue;
        const Variant& value = entry.value.value;
        if ((key == tracerAmpExternalCabIR1Key || key == tracerAmpExternalCabIR2Key)
            && ! (value.isString() && isLocalRegularFile (value.getString())))
            setProgramMetadata (key, Variant (String()));
        else
            setProgramMetadata (key, value);
    }
    setProgramMetadata (traceNameKey, Variant (traceItem.getName()));

    setProgramMetadata (tracerAmpTraceKey,
                        Variant (exportProgramText (makeSlotProgram (metadataOf (traceItem, tracerAmpTraceKey)))));
    if (! locks.stomps)
        for (const String* key : stompTraceKeys)
            setProgramMetadata (*key, Variant (exportProgramText (makeSlotProgram (metadataOf (traceItem, *key)))));

    for (const String* key : { &profilePackKey, &profileNameKey, &profileReferenceKey })
        setProgramMetadata (*key, Variant (String()));
    setSessionMetadata (profileKey, Variant (String()));

    loadingTrace = false;
}

void CorvaneProfilerAudioProcessor::loadTraceIntoSlot (const Norvex::Program& traceItem, int slot,
                                                       const SectionLocks& locks)
{
    Norvex::Program slotProgram = makeSlotProgram (metadataOf (traceItem, tracerAmpTraceKey));
    slotProgram.setName (traceItem.getName());
    slotProgram.setMetadata (traceQxIdKey, metadataOf (traceItem, traceQxIdKey));

    if (slot == ampSlot)
        loadAmpSlot (traceItem, slotProgram, locks);
    else if (slot >= 1 && slot <= 3)
        loadStompSlot (slotProgram, slot);
}

void CorvaneProfilerAudioProcessor::loadAmpSlot (const Norvex::Program& traceItem, const Norvex::Program& slotProgram,
                                                 const SectionLocks& locks)
{
    const int32_t previousKind = profileAmpKind;
    profileAmpKind = 3;
    if (previousKind > 1)
        rememberCablessCabinet();
    else
        resetRigForTrace (locks);

    setProgramMetadata (tracerAmpTraceKey, Variant (exportProgramText (slotProgram)));
    for (int k = 0; k < slotProgram.getNumParameters(); ++k)
        if (const int index = rig.getBinders().ampTraceBinder.getBoundIndex (k, -1); index >= 0)
            setHostParameterChecked (index, slotProgram.getParameter (k).value);
    for (const String* key : descriptiveTraceKeys)
        setProgramMetadata (*key, Variant (traceTextOf (traceItem, *key)));
    setProgramMetadata (traceNameKey, Variant (traceItem.getName()));

    // A cab-less amplifier after a cab-less one plays through the cabinet settings kept before.
    restoreCablessCabinet();

    if (hostParameterValue (Norvex::AudioRig::ampStatusIndex) < 0.5f)
        switchOnInOneGesture (Norvex::AudioRig::ampStatusIndex);
}

// The rig of a user or pack preset goes back to the default program's values (locked sections
// excepted) before its amplifier becomes a trace.
void CorvaneProfilerAudioProcessor::resetRigForTrace (const SectionLocks& locks)
{
    auto& hostBinder = rig.getBinders().hostBinder;
    const int packParameterCount = services.packs->getTemplateProgram().getNumParameters();
    for (int j = 0; j < packParameterCount; ++j)
    {
        const int index = hostBinder.getBoundIndex (j, -1);
        if (index >= 0 && index < defaultProgram.getNumParameters() && ! isLockedBySection (index, locks))
            setHostParameter (index, defaultProgram.getParameter (index).savedValue);
    }

    for (const auto& entry : defaultProgram.getMetadataMap())
    {
        const String& key = entry.key;
        if (key == ampTypeKey || (locks.effects && isEffectModelKey (key)))
            continue;
        const Variant& value = entry.value.value;
        if (hostBinder.isNameBound (key))
            setProgramMetadata (hostBinder.getBoundName (key), value);
        if (rig.getBinders().tracerBinder.isNameBound (key))
            rig.tracer.setMetadata (rig.getBinders().tracerBinder.getBoundName (key), value);
    }

    // Stomp traces go, unless the stomps are locked: then only slots without a trace are emptied.
    for (const String* key : stompTraceKeys)
    {
        const Variant& current = getProgramMetadata (*key);
        if (! locks.stomps || ! (current.isString() && ! current.getString().isEmpty()))
            setProgramMetadata (*key, Variant (String()));
    }

    setProgramMetadata (ampTypeKey, Variant (ampTypeTracerAmp));
    for (const String* key : { &profilePackKey, &profileNameKey, &profileReferenceKey })
        setProgramMetadata (*key, Variant (String()));
    setSessionMetadata (profileKey, Variant (String()));
}

void CorvaneProfilerAudioProcessor::loadStompSlot (const Norvex::Program& slotProgram, int slot)
{
    const size_t position = size_t (slot - 1);
    setProgramMetadata (*stompTraceKeys[position], Variant (exportProgramText (slotProgram)));
    auto& binder = rig.getBinders().stompTraceBinders[position];
    for (int k = 0; k < slotProgram.getNumParameters(); ++k)
        if (const int index = binder.getBoundIndex (k, -1); index >= 0)
            setHostParameterChecked (index, slotProgram.getParameter (k).value);

    // Switching the slot on also switches the stomps section on, through the dispatch.
    const int status = stompTraceStatusIndices[position];
    if (hostParameterValue (status) < 0.5f || hostParameterValue (Norvex::AudioRig::stompsStatusIndex) < 0.5f)
        switchOnInOneGesture (status);
}

// The session's record of the loaded trace follows the amplifier slot while a trace plays there.
void CorvaneProfilerAudioProcessor::refreshLoadedTraceRecord()
{
    if (profileAmpKind != 3)
    {
        resetCurrentlyLoadedTraceInfo();
        return;
    }
    const Norvex::Program& trace = services.traceProgram (ProcessorServices::ampTraceSlot);
    setSessionMetadata (currentlyLoadedTraceBankNameKey, Variant (trace.getBank()));
    setSessionMetadata (currentlyLoadedTraceProgramNameKey, Variant (trace.getName()));
    const std::pair<const String*, const juce::String*> record[] = {
        { &currentlyLoadedNeuralTraceUuidKey, &TraceMetadata::TraceUuid },
        { &currentlyLoadedNeuralTraceUserNameKey, &TraceMetadata::User },
        { &currentlyLoadedNeuralTraceAmpKey, &TraceMetadata::Amplifier },
        { &currentlyLoadedNeuralTraceCabKey, &TraceMetadata::Cabinet },
        { &currentlyLoadedNeuralTraceMicKey, &TraceMetadata::Microphone },
        { &currentlyLoadedNeuralTraceStompKey, &TraceMetadata::Stomp },
        { &currentlyLoadedNeuralTraceNotesKey, &TraceMetadata::Notes },
    };
    for (const auto& [sessionKey, traceKey] : record)
        setSessionMetadata (*sessionKey, Variant (traceTextOf (trace, *traceKey)));
}

void CorvaneProfilerAudioProcessor::loadTraceProgram (const Norvex::Program& trace,
                                                      NeuralTraceManager::TracePlayerType playerType,
                                                      bool recordAsLoaded, bool ignoreSectionLocks)
{
    loadNeuralTrace (trace, static_cast<int> (playerType), recordAsLoaded, ignoreSectionLocks);
}
