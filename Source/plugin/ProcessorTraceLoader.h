#pragma once

#include "ProcessorLoadFlags.h"
#include "common/core/ControlMap.h"
#include "framework/core/Result.h"
#include "framework/program/Program.h"

#include <array>
#include <functional>
#include <optional>

class ProcessorParameterHost;
class ProcessorServices;
class ProcessorTraceSlots;
namespace Norvex
{
class AudioRig;
}
namespace Norvex::juce_ext
{
class AudioApplication;
}

// Loads trace items into the processor's rig, step by step, and reads the session's section locks as
// pack presets and traces honour them. It changes the rig only through the processor's host
// parameters and program metadata, so the host, the editor and the dispatch see every change. Message
// thread; it holds the host adapter, the rig, the services, the parameter host, the trace slots, the
// load flags and the default program of the processor that owns it.
class ProcessorTraceLoader
{
public:
    // The locked sections; the effects lock also keeps the four effect model keys.
    struct SectionLocks
    {
        bool stomps = false;
        bool eq = false;
        bool effects = false;
    };

    // The host parameters that switch stomp slots 1 to 3 on.
    static constexpr int stompTraceStatusIndices[3] = { ControlMap::hostIndex ("Tracer Stomp 1 Status"),
                                                        ControlMap::hostIndex ("Tracer Stomp 2 Status"),
                                                        ControlMap::hostIndex ("Tracer Stomp 3 Status") };

    // Writes one session entry and applies it: the processor's own, so that the reset of the record a
    // pack preset's load makes never has the host adapter call back up into the processor.
    using SessionEntryWriter = std::function<void (const Norvex::String&, const Norvex::Variant&)>;

    ProcessorTraceLoader (Norvex::juce_ext::AudioApplication& hostAdapter, Norvex::AudioRig& rigToLoad,
                          ProcessorServices& processorServices, ProcessorParameterHost& parameters,
                          ProcessorTraceSlots& slots, ProcessorLoadFlags loadFlags,
                          const Norvex::Program& declaredDefaults, SessionEntryWriter sessionEntryWriter)
        : application (hostAdapter), rig (rigToLoad), services (processorServices), parameterHost (parameters),
          traceSlots (slots), flags (loadFlags), defaultProgram (declaredDefaults),
          writeSessionEntry (std::move (sessionEntryWriter))
    {
    }

    SectionLocks readSectionLocks() const;
    static bool isEffectModelKey (const Norvex::String& key);

    // Whether the item's traces would play, and why not: a refused item is loaded nowhere.
    Norvex::Result check (const Norvex::Program& itemToLoad) const;
    // As the processor's loadNeuralTrace (see CorvaneProfilerAudioProcessor.h).
    void load (const Norvex::Program& itemToLoad, int slot, bool recordAsLoaded, bool ignoreSectionLocks);
    // The session's record of the loaded trace follows the amplifier slot while a trace plays there.
    void refreshLoadedTraceRecord();
    // The record goes back to "Default", with no trace described.
    void resetLoadedTraceRecord();

private:
    bool isLockedBySection (int index, const SectionLocks& locks) const;
    void setHostParameterChecked (int index, float value);
    void switchOnInOneGesture (int index);
    std::optional<Norvex::Program> readEmbeddedTrace (const Norvex::Variant& embedded) const;
    // The item's traces as a load reads them, once: the amplifier's (or the single trace), then a
    // merged item's three stomps; none where the item carries none. Each with the model JSON its
    // check decoded, and the item's entry it was read from.
    struct ReadTrace
    {
        Norvex::Variant embedded;
        std::optional<Norvex::Program> program;
        Norvex::String model;
    };
    using ReadTraces = std::array<ReadTrace, 4>;
    Norvex::Result readAndCheck (const Norvex::Program& itemToLoad, ReadTraces& read) const;
    Norvex::Program makeSlotProgram (const std::optional<Norvex::Program>& read) const;
    // A slot's entry in the program: the slot program's export text, handed to the slots with the
    // program itself, so that they play it without reading the text again.
    void setSlotEntry (const Norvex::String& slotKey, const Norvex::Program& slotProgram, const Norvex::String& model);
    void applyMergedTrace (const Norvex::Program& traceItem, const ReadTraces& read, const SectionLocks& locks);
    void loadTraceIntoSlot (const Norvex::Program& traceItem, const ReadTrace& read, int slot,
                            const SectionLocks& locks);
    void loadAmpSlot (const Norvex::Program& traceItem, const Norvex::Program& slotProgram, const Norvex::String& model,
                      const SectionLocks& locks);
    void resetRigForTrace (const SectionLocks& locks);
    void loadStompSlot (const Norvex::Program& slotProgram, const Norvex::String& model, int slot);
    // The export text of a program, as a slot entry keeps it (see ProgramExportText.h).
    Norvex::String exportProgramText (const Norvex::Program& program) const;

    Norvex::juce_ext::AudioApplication& application;
    Norvex::AudioRig& rig;
    ProcessorServices& services;
    ProcessorParameterHost& parameterHost;
    ProcessorTraceSlots& traceSlots;
    ProcessorLoadFlags flags;
    const Norvex::Program& defaultProgram;
    SessionEntryWriter writeSessionEntry;
    // The traces of the item checked last, when the chain plays them all: the load that follows the
    // check (the editor checks an item before it loads it) takes them for the entries they were read
    // from, instead of reading and checking them again.
    mutable std::optional<ReadTraces> lastPlayable;
};
