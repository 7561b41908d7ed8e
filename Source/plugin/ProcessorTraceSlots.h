#pragma once

#include "framework/core/Result.h"
#include "framework/program/Program.h"

#include <array>
#include <optional>

class ProcessorParameterHost;
class ProcessorServices;
class ProcessorTraceRecorder;
namespace Norvex
{
class AudioRig;
}
namespace Norvex::juce_ext
{
class AudioApplication;
}

// The four trace slots of the guitar chain and the tracing session's preview player. A program keeps
// each slot's trace as an export text under its key: "TracerAmpTrace" the amplifier's,
// "TracerStomp1Trace" and "TracerStomp2Trace" stomps 1 and 2, any other key stomp 3. Loading decodes
// the text onto the trace template (empty, or a trace the chain refuses: the slot is emptied, and a
// refusal's reason is kept for the views) and hands the model,
// the tone stack and the compensation response to the chain, which swaps its model while it is muted
// for 150 ms. Message thread unless said; it holds the host adapter, the rig, the services, the
// parameter host and the trace recorder of the processor that owns it.
class ProcessorTraceSlots
{
public:
    ProcessorTraceSlots (Norvex::juce_ext::AudioApplication& hostAdapter, Norvex::AudioRig& rigToLoad,
                         ProcessorServices& processorServices, ProcessorParameterHost& parameters,
                         ProcessorTraceRecorder& recorder)
        : application (hostAdapter), rig (rigToLoad), services (processorServices), parameterHost (parameters),
          traceRecorder (recorder)
    {
    }

    // A trace the trace loader has read and checked, with the export text it stores it as and the model
    // JSON its check decoded: while it is held, a load of that very text into a slot plays it as read,
    // without decoding and checking the text or the model again. The loader holds it around its own
    // store of the entry (message thread).
    void takeReadTrace (const Norvex::String& text, const Norvex::Program& trace, const Norvex::String& model);
    void dropReadTrace();
    // The text is recorded in the current trace unless `doNotRecord` (or a trace is loading).
    void loadAmp (const Norvex::String& text, bool doNotRecord);
    void loadStomp (const Norvex::String& slotKey, const Norvex::String& text, bool doNotRecord);
    // What a check finds: whether the chain would play the trace, and why not, with the model JSON the
    // trace's base64 "TraceData" decodes to (empty when it carries none or is refused). The model is
    // decoded here once; a load hands it to the chain as it is.
    struct CheckedTrace
    {
        Norvex::Result verdict = Norvex::Result::ok();
        Norvex::String model;
    };
    // Whether the chain would play the model a trace program carries (no model: ok).
    static CheckedTrace checkModel (const Norvex::Program& trace);
    // Whether the chain would play a slot's trace as read: null when it could not be read (damaged,
    // or enciphered for another user), refused with the reason, as is a model the chain refuses.
    static CheckedTrace checkTrace (const Norvex::Program* trace);
    // Why the trace a slot's stored entry names does not play (an entry of a preset or a session
    // saved elsewhere or earlier, which stays as it is while the slot plays nothing); ok when the
    // slot plays its entry's trace or holds none. Slots as ProcessorServices numbers them.
    Norvex::Result refusalOf (int slot) const;
    // An unknown tone-stack name maps to the JCM800.
    static Norvex::String mapTonestackModel (const Norvex::String& traceTonestackModel);
    bool isCurrentTypeOtherThanAmp() const;
    // A cab-less amplifier's seven cabinet 1 settings, kept when it is replaced, for the next one.
    void rememberCablessCabinet();
    void restoreCablessCabinet();

    // The tracing session's settings to the preview player (any thread); a new model, tone stack or
    // compensation asks the audio thread for a 150 ms muted start of a playing player.
    void onTracingParameterChanged (int index, float value);
    void onTracingMetadataChanged (const Norvex::String& key, const Norvex::Variant& value);

private:
    struct Slot;
    void loadSlot (const Slot& slot, const Norvex::String& text, bool doNotRecord);

    Norvex::juce_ext::AudioApplication& application;
    Norvex::AudioRig& rig;
    ProcessorServices& services;
    ProcessorParameterHost& parameterHost;
    ProcessorTraceRecorder& traceRecorder;
    std::array<Norvex::String, 4> refusals; // per slot, empty while it plays what its entry names
    Norvex::String readText;
    std::optional<Norvex::Program> readTrace;
    Norvex::String readModel;
};
