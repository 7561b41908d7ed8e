#pragma once

#include "framework/core/Result.h"
#include "framework/program/Program.h"
#include "gui/host/LibraryProcessorInterface.h"
#include "gui/host/TraceCabinetList.h"
#include "gui/host/TraceLibrary.h"
#include "gui/host/TracingSession.h"
#include "online/adapter/TavrelPluginInterface.h"

#include <cstdint>
#include <memory>

class CorvaneProfilesManager;
class MidiLearnListener;
class RigMonitor;
struct EditorState;

// The plug-in as its window, panels, side views and tracer pages reach it: the library's face of the
// processor (presets, packs, traces, the host adapter and its small faces), the exchange window's (its pack presets), the
// meters and tuner of the audio rig, the parts of the services beside the rig that the views use (the
// user's traces, the tracing session, the traced amplifiers' cabinets), and the few operations of the
// processor itself that a view starts (the window itself reaches the exchange session through
// gui/editor/EditorOwner.h). The library face's trace library and tracing session are never null for a window's host. Every call is made on the message thread.
class EditorHost
{
public:
    virtual ~EditorHost() = default;

    // The library views' face of the processor: presets, packs, traces and the host adapter.
    virtual LibraryProcessorInterface& library() = 0;
    // The exchange window's: the installed packs' presets.
    virtual TavrelPluginInterface::PluginProcessorInterface& exchangePresets() = 0;

    // The small faces of the host adapter (see LibraryProcessorInterface): the views call these, and
    // only gui/host names the adapter itself.
    ProgramState programState() { return library().programState(); }
    Norvex::AbstractUndoRedoHandler& undoHistory() { return library().undoHistory(); }
    MidiBindings midiBindings() { return library().midiBindings(); }
    HostWindow hostWindow() { return library().hostWindow(); }

    // The listener of the panels' MIDI learn menus.
    virtual MidiLearnListener& getLearnListener() = 0;

    // The rig's meters, tuner, trace preview and tremolo rate.
    virtual RigMonitor& getRigMonitor() = 0;
    // The cabinets a traced amplifier can play through.
    virtual TraceCabinetList& getTraceCabinets() = 0;
    // What the window remembers while it is closed.
    virtual EditorState& getEditorState() = 0;
    // The registry of profile packs, shared for a wait that may outlive the window.
    virtual std::shared_ptr<CorvaneProfilesManager> shareProfilesManager() = 0;

    // What plays the current program's amplifier: 0 a pack's circuit model, 1 a pack's trace, 3 a trace
    // of the user's own (no pack behind it).
    virtual int32_t getProfileAmpKind() const = 0;
    // The program a trace slot holds, by its key ("TracerAmpTrace", "TracerStomp1Trace" ...).
    virtual const Norvex::Program& getTraceProgram (const Norvex::String& slotKey) const = 0;
    // Why the trace a slot's stored entry names does not play there (the entry stays, the slot plays
    // nothing); ok when it plays, or the entry is empty.
    virtual Norvex::Result getTraceSlotRefusal (const Norvex::String& slotKey) const = 0;
    virtual bool isCurrentTraceTypeOtherThanAmp() = 0;
    // Loads a trace item into stomp slot 1 to 3 or the amplifier slot 4, or applies a merged item as a
    // preset; nothing can be undone afterwards.
    virtual void loadNeuralTrace (const Norvex::Program& traceItem, int slot, bool recordAsLoaded,
                                  bool ignoreSectionLocks) = 0;
    // Why a trace item would be refused (a damaged or foreign trace, a model the chain cannot play);
    // loadNeuralTrace loads a refused item nowhere.
    virtual Norvex::Result checkNeuralTrace (const Norvex::Program& traceItem) = 0;

    // The main view the tuner's toggle returns to, taken from the open window before it shows the tuner.
    virtual void rememberEditorView() = 0;
    virtual int getViewBeforeTuner() const = 0;
    // Whether a window of this instance is open.
    virtual void setEditorOpen (bool open) = 0;
};
