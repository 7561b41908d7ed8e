#pragma once

#include "framework/core/LinkedHashMap.h"
#include "framework/juce_ext/AudioApplication.h"
#include "framework/program/ProgramBankAggregator.h"
#include "gui/host/HostWindow.h"
#include "gui/host/MidiBindings.h"
#include "gui/host/ProgramState.h"
#include "online/adapter/TavrelPluginInterface.h"
#include "presets/CorvaneProfilesManager.h"
#include "presets/LoadedPreset.h"
#include "presets/ProgramManager.h"
#include "presets/core/SettingsSections.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class LibraryEditorInterface;
class TraceLibrary;
class TracingSession;

namespace juce
{
class Component;
}

// The plug-in's processor as the library views (preset browsers and manager views) reach it: the
// user's preset banks and their manager, the profile packs, preset loading, the open editor, and
// the state each browser hands back when the editor closes and takes again when it reopens (kept
// for the life of the plug-in instance, not saved with it). Message thread.
class LibraryProcessorInterface
{
public:
    using ColumnLayout = Norvex::LinkedHashMap<int32_t, TableSettings::ColumnSettings>;
    using FilterLayout = Norvex::LinkedHashMap<int32_t, BrowserFilterComponentSettings::ListSettings>;

    // One browser's remembered state.
    struct BrowserState
    {
        juce::var& searchText;         // text, empty at first
        juce::var& previousSearchText; // text, empty at first
        juce::var& filterPanelShown;   // bool, false at first
        ColumnLayout& columns;
        FilterLayout& filters;
    };

    virtual ~LibraryProcessorInterface() = default;

    // The host adapter: parameters, programs, metadata, MIDI bindings and the undo history.
    virtual Norvex::juce_ext::AudioApplication& application() = 0;
    // The small faces of the host adapter that the views use: the program's and the session's
    // metadata, the undo history of the edits, the MIDI bindings, the host around the window.
    ProgramState programState() { return ProgramState (application()); }
    Norvex::AbstractUndoRedoHandler& undoHistory() { return application().getUndoHandler(); }
    MidiBindings midiBindings() { return MidiBindings (application()); }
    HostWindow hostWindow() { return HostWindow (application()); }
    virtual Norvex::ProgramBankAggregator& getUserPresetBanks() = 0;
    virtual ProgramManager& getUserPresetManager() = 0;
    virtual CorvaneProfilesManager& getProfilesManager() = 0;
    // Loads a user preset by its indices (an unsaved new current preset is dropped first).
    virtual void loadUserPreset (int bankIndex, int programIndex) = 0;
    // Which preset plays and whether it was edited (null where the processor keeps no record).
    virtual LoadedPreset* getLoadedPreset() { return nullptr; }
    // The open editor, looked up under the processor's callback lock; null while it is closed.
    virtual LibraryEditorInterface* getActiveLibraryEditor() = 0;
    virtual BrowserState getUserPresetBrowserState() = 0;
    virtual BrowserState getFavouritesBrowserState() = 0;
    // The banks of the user's traces (the trace manager's folders).
    virtual Norvex::ProgramBankAggregator& getTraceBanks() = 0;
    // The program manager of those banks: it stores a trace's favourite flag.
    virtual ProgramManager& getTraceManager() = 0;
    // True once the user's traces have been read from their folders.
    virtual bool areTracesLoaded() = 0;
    virtual BrowserState getTraceBrowserState() = 0;
    // The keys ("pack;preset") of the pack presets the signed-in user marked as favourites: the
    // entries of the account's pack-preset favourites store whose value is true. Empty without an
    // account.
    virtual juce::StringArray getFavouritePackPresetKeys() = 0;
    // The pack browser's state; the editor reads its scope elsewhere.
    virtual BrowserState getPackBrowserState() = 0;
    // The current program's pack and preset names ("ProfilePack", "ProfileName"); empty where the
    // program has none.
    virtual std::pair<juce::String, juce::String> getCurrentPackPreset() = 0;
    // A pack preset's entry ("pack;preset") in the account's pack-preset favourites: true only for a
    // stored true.
    virtual bool isFavouritePackPreset (const juce::String& key) = 0;
    // Stores the entry; false when the store refused (no account store, a database error).
    virtual bool setFavouritePackPreset (const juce::String& key, bool favourite) = 0;
    // Loads a preset of an installed pack: "Pack not found" (pack names compare exactly) or
    // "Preset not found in selected Pack" (preset names ignore case) when there is none.
    virtual Norvex::Result loadPackPreset (const Norvex::String& packName, const Norvex::String& presetName,
                                           bool keepTraceMetadata, bool notifyHost) = 0;

    // The trace side of the traces view and the window: the user's traces (their file template and
    // default trace program; their current trace records what the user changes while a trace plays)
    // and the Neural Tracer's session (its traced program, its recordings, training and batch
    // tracing); null where the processor has none.
    virtual TraceLibrary* getTraceLibrary() = 0;
    virtual TracingSession* getTracingSession() = 0;
    // The trace program a trace slot holds now: 0 the amplifier, 1 to 3 the stomps.
    virtual const Norvex::Program& getLoadedTraceProgram (int slot) = 0;

    // Publishing on the exchange service, behind its sign-in; both return at once and report
    // progress and errors over `parent` themselves.
    using UploadProgram = std::shared_ptr<TavrelPluginInterface::ProgramInterface>;
    virtual void uploadProgramToTavrel (UploadProgram program, juce::Component& parent, bool hidden,
                                        std::optional<std::string> impersonateUserId) = 0;
    virtual void uploadFolderToTavrel (std::string folderName, std::vector<UploadProgram> programs,
                                       juce::Component& parent, bool hidden,
                                       std::optional<std::string> impersonateUserId) = 0;
};
