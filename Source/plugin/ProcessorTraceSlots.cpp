#include "ProcessorTraceSlots.h"

#include "ProcessorParameterHost.h"
#include "ProcessorTraceRecorder.h"
#include "ProgramExportText.h"

#include "common/ProcessorStateKeys.h"
#include "common/core/ControlMap.h"
#include "framework/core/Base64.h"
#include "framework/juce_ext/AudioApplication.h"
#include "rig/AudioRig.h"
#include "services/ProcessorServices.h"
#include "zezida_voradi/player/NeuralTraceModelSlot.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <string_view>

namespace
{
using Norvex::String;
using Norvex::TracerKeys;

const String traceDataKey ("TraceData");
// The trace program's own keys are those of the trace player.
const String& traceProgramTypeKey = Norvex::TracePlayerKeys::TraceType;
const String& tonestackModelKey = Norvex::TracePlayerKeys::TonestackModel;
const String& compensationKey = Norvex::TracePlayerKeys::CompensationSpectrum;
const String genericAmpTonestack ("TonestackModelGenericAmp");

// Cabinet 1 of the plug-in (microphone X, Y, distance, angle, high-pass, low-pass, resonance), in
// the order its settings are written back.
constexpr int cabinetOneIndexes[] = {
    ControlMap::hostIndex ("Cab Mic X Position"), ControlMap::hostIndex ("Cab Mic Y Position"),
    ControlMap::hostIndex ("Cab Mic Z Position"), ControlMap::hostIndex ("Cab Mic Angle"),
    ControlMap::hostIndex ("Cab HPF Freq"),       ControlMap::hostIndex ("Cab LPF Freq"),
    ControlMap::hostIndex ("Cab Resonance"),
};

// The model JSON a trace carries in base64; nothing for a text that is not base64.
String decodeTraceData (const String& encoded)
{
    const auto bytes = Norvex::base64Decode (encoded.toStringView());
    if (! bytes || bytes->empty())
        return {};
    return String (reinterpret_cast<const char*> (bytes->data()), bytes->size());
}

// A trace's "TraceType" as the chain's "NeuralTracerAmpTraceType"; nothing for an unknown type.
const String* tracerTraceTypeOf (const String& traceType)
{
    static const String traceTypes[] = { String ("Amp"), String ("Amp + Cab"), String ("Stomp"), String ("Stomp + Amp"),
                                         String ("Stomp + Amp + Cab") };
    for (size_t i = 0; i < std::size (traceTypes); ++i)
        if (traceType == traceTypes[i])
            return Norvex::TracerTraceTypes::all[i];
    return nullptr;
}
} // namespace

struct ProcessorTraceSlots::Slot
{
    int slot; // the services' trace slot it fills
    const String& slotKey;
    const String& modelKey;
    const String& tonestackKey;
    const String& compensationKey;
    bool carriesTraceType;
};

ProcessorTraceSlots::CheckedTrace ProcessorTraceSlots::checkModel (const Norvex::Program& trace)
{
    const String encoded = trace.getMetadataText (traceDataKey);
    if (encoded.isEmpty())
        return {};
    CheckedTrace checked { Norvex::Result::ok(), decodeTraceData (encoded) };
    if (checked.model.isEmpty())
        return { Norvex::Result::fail ("The trace's model is damaged."), {} };
    const Norvex::Result played = Norvex::NeuralTraceModelSlot::check (checked.model);
    if (played.failed())
        return { Norvex::Result::fail (String ("The trace's model cannot play: ") + played.getMessage()), {} };
    return checked;
}

ProcessorTraceSlots::CheckedTrace ProcessorTraceSlots::checkTrace (const Norvex::Program* trace)
{
    if (trace == nullptr)
        return { Norvex::Result::fail ("The trace cannot be read: it is damaged, or it was made for another user."),
                 {} };
    return checkModel (*trace);
}

Norvex::Result ProcessorTraceSlots::refusalOf (int slot) const
{
    const String& reason = refusals.at (static_cast<size_t> (slot));
    return reason.isEmpty() ? Norvex::Result::ok() : Norvex::Result::fail (reason);
}

Norvex::String ProcessorTraceSlots::mapTonestackModel (const Norvex::String& traceTonestackModel)
{
    return Norvex::traceTonestackToTracerTonestack (traceTonestackModel);
}

void ProcessorTraceSlots::takeReadTrace (const Norvex::String& text, const Norvex::Program& trace,
                                         const Norvex::String& model)
{
    // As the text reads: the program's object onto the trace template.
    Norvex::Variant object;
    trace.toVariant (object);
    Norvex::Program asRead (services.traceManager.defaultTraceProgram);
    if (text.isEmpty() || asRead.fromVariant (object, nullptr).failed())
    {
        dropReadTrace();
        return;
    }
    readText = text;
    readTrace = std::move (asRead);
    readModel = model;
}

void ProcessorTraceSlots::dropReadTrace()
{
    readText = String();
    readTrace.reset();
    readModel = String();
}

void ProcessorTraceSlots::loadAmp (const Norvex::String& text, bool doNotRecord)
{
    static const Slot slot { ProcessorServices::ampTraceSlot,
                             tracerAmpTraceKey,
                             TracerKeys::NeuralTracerAmpNamModelData,
                             TracerKeys::NeuralTracerAmpTonestackModel,
                             TracerKeys::NeuralTracerAmpCompensationSpectrum,
                             true };
    loadSlot (slot, text, doNotRecord);
}

void ProcessorTraceSlots::loadStomp (const Norvex::String& slotKey, const Norvex::String& text, bool doNotRecord)
{
    static const Slot slots[] = {
        { 1, tracerStomp1TraceKey, TracerKeys::NeuralTracerStomp1NamModelData,
          TracerKeys::NeuralTracerStomp1TonestackModel, TracerKeys::NeuralTracerStomp1CompensationSpectrum, false },
        { 2, tracerStomp2TraceKey, TracerKeys::NeuralTracerStomp2NamModelData,
          TracerKeys::NeuralTracerStomp2TonestackModel, TracerKeys::NeuralTracerStomp2CompensationSpectrum, false },
        { 3, tracerStomp3TraceKey, TracerKeys::NeuralTracerStomp3NamModelData,
          TracerKeys::NeuralTracerStomp3TonestackModel, TracerKeys::NeuralTracerStomp3CompensationSpectrum, false },
    };
    for (const Slot& slot : slots)
        if (slot.slotKey == slotKey)
            return loadSlot (slot, text, doNotRecord);
}

// The current trace keeps the slot's export text, as every reader of the slot keys expects it.
void ProcessorTraceSlots::loadSlot (const Slot& slot, const Norvex::String& text, bool doNotRecord)
{
    // The model, type, tone stack and compensation of one trace reach the audio thread in one block.
    const Norvex::AudioRig::ScopedChangeSet changeSet (rig);
    const Norvex::Program& traceTemplate = services.traceManager.defaultTraceProgram;
    Norvex::Program trace (traceTemplate);
    bool read = false;
    // The model is decoded from the trace once, by its check; the program keeps the base64 text.
    CheckedTrace checked;
    if (readTrace.has_value() && ! text.isEmpty() && text == readText)
    {
        // Read and checked by the trace loader a moment ago.
        trace = *readTrace;
        checked.model = readModel;
        read = true;
    }
    else
    {
        const Norvex::Variant decoded = ProgramExportText::decode (text, services.exportKey);
        read = ! decoded.isNull() && trace.fromVariant (decoded, nullptr).wasOk();
        // A stored trace the chain refuses (damaged, another user's, a model it cannot play) plays
        // nothing: the slot and its program show that, the entry stays, and the reason is kept.
        if (! text.isEmpty())
            checked = checkTrace (read ? &trace : nullptr);
    }
    const Norvex::Result& playable = checked.verdict;
    refusals.at (static_cast<size_t> (slot.slot)) = playable.failed() ? playable.getMessage() : String();
    if (! read || playable.failed())
    {
        // An empty slot: no model, the generic tone stack, no compensation; the type stays.
        services.traceProgram (slot.slot) = traceTemplate;
        rig.setBlockMetadata (rig.blocks().tracer, slot.modelKey, Norvex::Variant (String()));
        rig.setBlockMetadata (rig.blocks().tracer, slot.tonestackKey,
                              Norvex::Variant (mapTonestackModel (genericAmpTonestack)));
        rig.setBlockMetadata (rig.blocks().tracer, slot.compensationKey, Norvex::Variant (String()));
        if (! doNotRecord)
            traceRecorder.recordEntry (slot.slotKey, Norvex::Variant (String()));
        return;
    }

    rig.muteTracerBriefly();
    rig.setBlockMetadata (rig.blocks().tracer, slot.modelKey, Norvex::Variant (checked.model));
    if (slot.carriesTraceType)
        if (const String* type = tracerTraceTypeOf (trace.getMetadataText (traceProgramTypeKey)))
            rig.setBlockMetadata (rig.blocks().tracer, TracerKeys::NeuralTracerAmpTraceType, Norvex::Variant (*type));
    rig.setBlockMetadata (rig.blocks().tracer, slot.tonestackKey,
                          Norvex::Variant (mapTonestackModel (trace.getMetadataText (tonestackModelKey))));
    rig.setBlockMetadata (rig.blocks().tracer, slot.compensationKey,
                          Norvex::Variant (trace.getMetadataText (compensationKey)));
    services.traceProgram (slot.slot) = trace;
    if (! doNotRecord)
        traceRecorder.recordEntry (slot.slotKey, Norvex::Variant (text));
}

void ProcessorTraceSlots::onTracingParameterChanged (int index, float value)
{
    const int playerIndex = rig.getBinders().previewPlayerBinder.getBoundIndex (index, -1);
    if (playerIndex < 0)
        return;
    rig.setBlockParameter (rig.blocks().previewTracePlayer, playerIndex, value);
}

void ProcessorTraceSlots::onTracingMetadataChanged (const Norvex::String& key, const Norvex::Variant& value)
{
    using Norvex::TracePlayerKeys;
    // Times may come as numbers; an entry the session lacks comes as null and reads as empty.
    const String text = value.isString() ? value.getString() : value.isNull() ? String() : value.toString();
    const auto requestMutedStart = [this] { rig.requestPreviewMutedStart(); };
    // The session's worker too: the entry and what it asks of the blocks arrive together.
    const Norvex::AudioRig::ScopedChangeSet changeSet (rig);
    const Norvex::NeuralTracePlayer& preview = rig.blocks().previewTracePlayer;

    if (key == traceDataKey)
    {
        requestMutedStart();
        // The model JSON itself, or nothing, goes as it is; anything else is its base64 form.
        const bool plain = text.isEmpty() || text.startsWithChar ('{');
        rig.setBlockMetadata (preview, TracePlayerKeys::NamModelData,
                              Norvex::Variant (plain ? text : decodeTraceData (text)));
    }
    else if (key == traceProgramTypeKey)
    {
        if (const auto type = Norvex::traceTypeFromTraceMetadata (text))
            rig.setBlockMetadata (preview, TracePlayerKeys::TraceType, Norvex::Variant (*type));
    }
    else if (key == tonestackModelKey)
    {
        requestMutedStart();
        rig.setBlockMetadata (preview, TracePlayerKeys::TonestackModel,
                              Norvex::Variant (Norvex::traceTonestackToPlayerTonestack (text)));
    }
    else if (key == compensationKey)
    {
        requestMutedStart();
        rig.setBlockMetadata (preview, compensationKey, Norvex::Variant (text));
    }
    else
    {
        // The recording's response and the matching window pass as they are, under the same keys (the
        // window's times stay numbers, which the matching reads as such); a missing entry as empty text.
        for (const size_t passedOn : { size_t (5), size_t (7), size_t (8) })
            if (key == *TracePlayerKeys::all[passedOn])
                rig.setBlockMetadata (preview, key, value.isNull() ? Norvex::Variant (text) : value);
    }
}

bool ProcessorTraceSlots::isCurrentTypeOtherThanAmp() const
{
    const Norvex::Variant& ampType = application.getProgramMetadata (ampTypeKey);
    if (! ampType.isString() || ampType.getString() != ampTypeTracerAmp)
        return false;
    const String type = services.traceProgram (ProcessorServices::ampTraceSlot).getMetadataText (traceProgramTypeKey);
    return type == "Amp" || type == "Stomp + Amp";
}

void ProcessorTraceSlots::rememberCablessCabinet()
{
    if (isCurrentTypeOtherThanAmp())
        for (int index : cabinetOneIndexes)
            services.savedCabinetValues[index] = parameterHost.hostParameterValue (index);
}

// A setting never kept is left alone: writing it as zero would close the cabinet's low-pass filter
// and pin its microphone to one corner.
void ProcessorTraceSlots::restoreCablessCabinet()
{
    if (! isCurrentTypeOtherThanAmp())
        return;
    const auto& kept = services.savedCabinetValues;
    for (int index : cabinetOneIndexes)
        if (const auto value = kept.find (index); value != kept.end())
            parameterHost.setHostParameter (index, value->second);
}
