#include "ProcessorTraceLoader.h"

#include "ProcessorParameterHost.h"
#include "ProcessorTraceSlots.h"
#include "ProgramExportText.h"

#include "common/ProcessorStateKeys.h"
#include "common/TraceVocabulary.h"
#include "framework/core/Log.h"
#include "framework/juce_ext/AudioApplication.h"
#include "framework/juce_ext/JuceText.h"
#include "presets/CorvaneProfilesManager.h"
#include "rig/AudioRig.h"
#include "services/ProcessorServices.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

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

// Whether two entries hold the same value (a cache miss at worst when not). The variant's own
// comparison holds a null equal to nothing, and a trace program's entries may be null.
bool isSameValue (const Variant& a, const Variant& b)
{
    if (a.getType() != b.getType())
        return false;
    if (a.isString())
        return a.getString().equals (b.getString());
    if (a.isObject())
    {
        const auto &x = *a.getMembers(), &y = *b.getMembers();
        if (&x == &y)
            return true;
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i)
            if (! x[i].name.equals (y[i].name) || ! isSameValue (x[i].value, y[i].value))
                return false;
        return true;
    }
    if (a.isArray())
    {
        const auto &x = *a.getElements(), &y = *b.getElements();
        if (x.size() != y.size())
            return false;
        for (int i = 0; i < x.size(); ++i)
            if (! isSameValue (x[i], y[i]))
                return false;
        return true;
    }
    return a.isNull() || a == b;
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

ProcessorTraceLoader::SectionLocks ProcessorTraceLoader::readSectionLocks() const
{
    const auto flag = [this] (const String& key)
    {
        const Variant& value = application.getSessionMetadata (key);
        return value.isBool() && value.getBool();
    };
    return { flag (sectionLockStompsKey), flag (sectionLockEqKey), flag (sectionLockEffectsKey) };
}

bool ProcessorTraceLoader::isEffectModelKey (const Norvex::String& key)
{
    return key == reverbAlgorithmKey || key == chorusModelKey || key == delayModelKey || key == tremoloModelKey;
}

bool ProcessorTraceLoader::isLockedBySection (int index, const SectionLocks& locks) const
{
    const auto& sections = rig.getParameterSections();
    const int section =
        index >= 0 && index < static_cast<int> (sections.size()) ? sections[size_t (index)] : Section::noSection;
    return (section == Section::stompsSection && locks.stomps) || (section == Section::eqSection && locks.eq)
           || (section == Section::effectsSection && locks.effects);
}

// Values from outside: a non-finite value changes nothing, others are held to the parameter range.
void ProcessorTraceLoader::setHostParameterChecked (int index, float value)
{
    if (std::isfinite (value))
        parameterHost.setHostParameter (index, std::clamp (value, 0.0f, 1.0f));
}

void ProcessorTraceLoader::switchOnInOneGesture (int index)
{
    // Inside a program change no gesture is opened (JUCE's listener locks are never taken there): the
    // switch is set at once and the host hears of it once the change is over.
    if (application.isInsideProgramChange())
    {
        parameterHost.setHostParameter (index, 1.0f);
        return;
    }
    auto* parameter = application.getParameters()[index];
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (1.0f);
    parameter->endChangeGesture();
}

// The trace template with the values of an item's embedded trace: a program object, or an export
// text (as the current trace keeps it once loaded). Nothing when it cannot be read.
std::optional<Norvex::Program> ProcessorTraceLoader::readEmbeddedTrace (const Norvex::Variant& embedded) const
{
    const Variant object =
        embedded.isString() ? ProgramExportText::decode (embedded.getString(), services.exportKey) : embedded;
    if (! object.isObject())
        return std::nullopt;
    Norvex::Program trace (services.traceManager.defaultTraceProgram);
    if (trace.fromVariant (object, nullptr).failed())
        return std::nullopt;
    return trace;
}

// The trace read with its values checked; nothing read leaves the template as it is.
Norvex::Program ProcessorTraceLoader::makeSlotProgram (const std::optional<Norvex::Program>& read) const
{
    const Norvex::Program& traceTemplate = services.traceManager.defaultTraceProgram;
    if (! read.has_value())
        return traceTemplate;
    Norvex::Program candidate = *read;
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

// Each trace the item carries: the amplifier's (or, for a single trace, the one it is), and a merged
// item's stomps. One that cannot be read (damaged, or enciphered for someone else) or whose model the
// chain refuses refuses the item, before anything changes.
Norvex::Result ProcessorTraceLoader::readAndCheck (const Norvex::Program& itemToLoad, ReadTraces& read) const
{
    const bool merged = isMergedTraceTypeText (Norvex::juce_ext::toJuce (traceTextOf (itemToLoad, traceTypeKey)));
    const String* const mergedKeys[] = { &tracerAmpTraceKey, stompTraceKeys[0], stompTraceKeys[1], stompTraceKeys[2] };
    std::optional<ReadTraces> checkedBefore = std::exchange (lastPlayable, std::nullopt);
    for (size_t k = 0; k < (merged ? std::size (mergedKeys) : size_t (1)); ++k)
    {
        const Variant& embedded = metadataOf (itemToLoad, *mergedKeys[k]);
        if (embedded.isNull() || (embedded.isString() && embedded.getString().isEmpty()))
            continue;
        if (checkedBefore.has_value() && (*checkedBefore)[k].program.has_value()
            && isSameValue ((*checkedBefore)[k].embedded, embedded))
        {
            read[k] = std::move ((*checkedBefore)[k]);
            continue;
        }
        read[k].embedded = embedded;
        read[k].program = readEmbeddedTrace (embedded);
        auto checked = ProcessorTraceSlots::checkTrace (read[k].program.has_value() ? &*read[k].program : nullptr);
        if (checked.verdict.failed())
            return checked.verdict;
        read[k].model = std::move (checked.model);
    }
    lastPlayable = read;
    return Norvex::Result::ok();
}

Norvex::Result ProcessorTraceLoader::check (const Norvex::Program& itemToLoad) const
{
    ReadTraces read;
    return readAndCheck (itemToLoad, read);
}

void ProcessorTraceLoader::setSlotEntry (const String& slotKey, const Norvex::Program& slotProgram,
                                         const Norvex::String& model)
{
    const String text = exportProgramText (slotProgram);
    traceSlots.takeReadTrace (text, slotProgram, model);
    application.setProgramMetadata (slotKey, Variant (text));
    traceSlots.dropReadTrace();
}

void ProcessorTraceLoader::load (const Norvex::Program& itemToLoad, int slot, bool recordAsLoaded,
                                 bool ignoreSectionLocks)
{
    // A refused item changes nothing: the program, the session and the slots keep what plays.
    ReadTraces read;
    const Norvex::Result refusal = readAndCheck (itemToLoad, read);
    // What this load read is its own: a later load reads its item again.
    lastPlayable.reset();
    if (refusal.failed())
    {
        Norvex::writeLogLine (String ("Trace not loaded: ") + refusal.getMessage());
        return;
    }
    // The item may be the trace manager's current trace, which records the changes the load makes:
    // the load reads it as it was handed over.
    const Norvex::Program traceItem (itemToLoad);
    const String traceType = traceTextOf (traceItem, traceTypeKey);
    if (recordAsLoaded && traceType != "Stomp")
    {
        application.setSessionMetadata (currentlyLoadedTraceBankNameKey, Variant (sessionRecordBankName));
        application.setSessionMetadata (currentlyLoadedTraceProgramNameKey, Variant (traceItem.getName()));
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
            application.setSessionMetadata (*sessionKey, Variant (traceTextOf (traceItem, *itemKey)));
    }

    const SectionLocks locks = ignoreSectionLocks ? SectionLocks() : readSectionLocks();

    if (isMergedTraceTypeText (Norvex::juce_ext::toJuce (traceType)))
        applyMergedTrace (traceItem, read, locks);
    else
        loadTraceIntoSlot (traceItem, read[0], slot, locks);

    application.clearUndoHistory();
}

void ProcessorTraceLoader::applyMergedTrace (const Norvex::Program& traceItem, const ReadTraces& read,
                                             const SectionLocks& locks)
{
    flags.profileAmpKind = 3;
    flags.loadingTrace = true;

    const int count = std::min (traceItem.getNumParameters(), static_cast<int> (application.getParameters().size()));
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
            application.setProgramMetadata (key, Variant (String()));
        else
            application.setProgramMetadata (key, value);
    }
    application.setProgramMetadata (traceNameKey, Variant (traceItem.getName()));

    setSlotEntry (tracerAmpTraceKey, makeSlotProgram (read[0].program), read[0].model);
    if (! locks.stomps)
        for (size_t k = 0; k < std::size (stompTraceKeys); ++k)
            setSlotEntry (*stompTraceKeys[k], makeSlotProgram (read[k + 1].program), read[k + 1].model);

    for (const String* key : { &profilePackKey, &profileNameKey, &profileReferenceKey })
        application.setProgramMetadata (*key, Variant (String()));
    application.setSessionMetadata (profileKey, Variant (String()));

    flags.loadingTrace = false;
}

void ProcessorTraceLoader::loadTraceIntoSlot (const Norvex::Program& traceItem, const ReadTrace& read, int slot,
                                              const SectionLocks& locks)
{
    Norvex::Program slotProgram = makeSlotProgram (read.program);
    slotProgram.setName (traceItem.getName());
    slotProgram.setMetadata (traceQxIdKey, metadataOf (traceItem, traceQxIdKey));

    if (slot == ampSlot)
        loadAmpSlot (traceItem, slotProgram, read.model, locks);
    else if (slot >= 1 && slot <= 3)
        loadStompSlot (slotProgram, read.model, slot);
}

void ProcessorTraceLoader::loadAmpSlot (const Norvex::Program& traceItem, const Norvex::Program& slotProgram,
                                        const Norvex::String& model, const SectionLocks& locks)
{
    const int32_t previousKind = flags.profileAmpKind;
    flags.profileAmpKind = 3;
    if (previousKind > 1)
        traceSlots.rememberCablessCabinet();
    else
        resetRigForTrace (locks);

    setSlotEntry (tracerAmpTraceKey, slotProgram, model);
    for (int k = 0; k < slotProgram.getNumParameters(); ++k)
        if (const int index = rig.getBinders().ampTraceBinder.getBoundIndex (k, -1); index >= 0)
            setHostParameterChecked (index, slotProgram.getParameter (k).value);
    for (const String* key : descriptiveTraceKeys)
        application.setProgramMetadata (*key, Variant (traceTextOf (traceItem, *key)));
    application.setProgramMetadata (traceNameKey, Variant (traceItem.getName()));

    // A cab-less amplifier after a cab-less one plays through the cabinet settings kept before.
    traceSlots.restoreCablessCabinet();

    if (parameterHost.hostParameterValue (Norvex::AudioRig::ampStatusIndex) < 0.5f)
        switchOnInOneGesture (Norvex::AudioRig::ampStatusIndex);
}

// The rig of a user or pack preset goes back to the default program's values (locked sections
// excepted) before its amplifier becomes a trace.
void ProcessorTraceLoader::resetRigForTrace (const SectionLocks& locks)
{
    auto& hostBinder = rig.getBinders().hostBinder;
    const int packParameterCount = services.packs->getTemplateProgram().getNumParameters();
    for (int j = 0; j < packParameterCount; ++j)
    {
        const int index = hostBinder.getBoundIndex (j, -1);
        if (index >= 0 && index < defaultProgram.getNumParameters() && ! isLockedBySection (index, locks))
            parameterHost.setHostParameter (index, defaultProgram.getParameter (index).savedValue);
    }

    for (const auto& entry : defaultProgram.getMetadataMap())
    {
        const String& key = entry.key;
        if (key == ampTypeKey || (locks.effects && isEffectModelKey (key)))
            continue;
        const Variant& value = entry.value.value;
        if (hostBinder.isNameBound (key))
            application.setProgramMetadata (hostBinder.getBoundName (key), value);
        if (rig.getBinders().tracerBinder.isNameBound (key))
            rig.setBlockMetadata (rig.blocks().tracer, rig.getBinders().tracerBinder.getBoundName (key), value);
    }

    // Stomp traces go, unless the stomps are locked: then only slots without a trace are emptied.
    for (const String* key : stompTraceKeys)
    {
        const Variant& current = application.getProgramMetadata (*key);
        if (! locks.stomps || ! (current.isString() && ! current.getString().isEmpty()))
            application.setProgramMetadata (*key, Variant (String()));
    }

    application.setProgramMetadata (ampTypeKey, Variant (ampTypeTracerAmp));
    for (const String* key : { &profilePackKey, &profileNameKey, &profileReferenceKey })
        application.setProgramMetadata (*key, Variant (String()));
    application.setSessionMetadata (profileKey, Variant (String()));
}

void ProcessorTraceLoader::loadStompSlot (const Norvex::Program& slotProgram, const Norvex::String& model, int slot)
{
    const size_t position = size_t (slot - 1);
    setSlotEntry (*stompTraceKeys[position], slotProgram, model);
    auto& binder = rig.getBinders().stompTraceBinders[position];
    for (int k = 0; k < slotProgram.getNumParameters(); ++k)
        if (const int index = binder.getBoundIndex (k, -1); index >= 0)
            setHostParameterChecked (index, slotProgram.getParameter (k).value);

    // Switching the slot on also switches the stomps section on, through the dispatch.
    const int status = stompTraceStatusIndices[position];
    if (parameterHost.hostParameterValue (status) < 0.5f
        || parameterHost.hostParameterValue (Norvex::AudioRig::stompsStatusIndex) < 0.5f)
        switchOnInOneGesture (status);
}

Norvex::String ProcessorTraceLoader::exportProgramText (const Norvex::Program& program) const
{
    return ProgramExportText::encode (program, services.exportKey);
}

void ProcessorTraceLoader::refreshLoadedTraceRecord()
{
    if (flags.profileAmpKind != 3)
    {
        resetLoadedTraceRecord();
        return;
    }
    const Norvex::Program& trace = services.traceProgram (ProcessorServices::ampTraceSlot);
    application.setSessionMetadata (currentlyLoadedTraceBankNameKey, Variant (trace.getBank()));
    application.setSessionMetadata (currentlyLoadedTraceProgramNameKey, Variant (trace.getName()));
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
        application.setSessionMetadata (*sessionKey, Variant (traceTextOf (trace, *traceKey)));
}

void ProcessorTraceLoader::resetLoadedTraceRecord()
{
    const Variant defaultName (String ("Default"));
    writeSessionEntry (currentlyLoadedTraceBankNameKey, defaultName);
    writeSessionEntry (currentlyLoadedTraceProgramNameKey, defaultName);
    const Variant empty (String {});
    for (const String* key :
         { &currentlyLoadedNeuralTraceUuidKey, &currentlyLoadedNeuralTraceUserNameKey,
           &currentlyLoadedNeuralTraceAmpKey, &currentlyLoadedNeuralTraceCabKey, &currentlyLoadedNeuralTraceMicKey,
           &currentlyLoadedNeuralTraceStompKey, &currentlyLoadedNeuralTraceNotesKey })
        writeSessionEntry (*key, empty);
}
