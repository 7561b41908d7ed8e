#pragma once

#include "ProcessorVst3Extensions.h"
#include "common/core/ControlMap.h"
#include "framework/juce_ext/AudioApplication.h"
#include "framework/program/Program.h"
#include "framework/program/ProgramBank.h"
#include "gui/host/EditorHost.h"
#include "plugin/ProcessorRigMonitor.h"
#include "presets/CorvaneProfilesManager.h"
#include "presets/LoadedPreset.h"
#include "presets/ProgramManager.h"
#include "presets/core/SettingsSections.h"
#include "rig/AudioRig.h"
#include "rig/ProcessorParameterList.h"
#include "rig/ProcessorParameterRouting.h"
#include "services/EditorState.h"
#include "services/ProcessorServices.h"
#include "services/ProcessorStateKeys.h"
#include "services/product/CorvaneTavrelImpl.h"
#include "zezida_voradi/managers/NeuralTraceManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The plug-in's processor: one instance per plug-in instance in the host. The host adapter gives it
// its parameters, presets, state and MIDI bindings; its audio rig (getRig) holds every block and
// runs the audio, the processor adapting the host's buffers and parameters to it.
class CorvaneProfilerAudioProcessor : public Norvex::juce_ext::AudioApplication,
                                      public ProgramManager,
                                      public juce::AsyncUpdater,
                                      public CorvaneTavrelImpl::ProcessorHooks,
                                      public EditorHost,
                                      public Norvex::AudioRig::ParameterHost,
                                      private ProcessorServices::Host
{
public:
    using PingPongDelay = Norvex::AudioRig::PingPongDelay;

    CorvaneProfilerAudioProcessor();
    ~CorvaneProfilerAudioProcessor() override;

    // What the processor tells a VST3 host beyond JUCE's defaults, made on the first call and kept
    // until the processor goes.
    ProcessorVst3Extensions* getVST3ClientExtensions();

    // A host prepares again after a release (at the same rate or another) or asks for a reset (a
    // seek, a stop): the rig starts from silence, with nothing of the audio before. Host's thread,
    // no block running.
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void reset() override;

    bool isMidiEffect() const override { return false; }
    bool supportsMPE() const override { return false; }

    /** The layouts the audio block plays: a mono or stereo input; a stereo output, a mono one (the
        whole rig then plays mono) or left, centre and right (left and right as in stereo, a mono end
        on both; the rig has no centre of its own, so the centre stays silent rather than adding a
        third copy that would change the level a downmix hears). Every other layout (quad,
        surround, a disabled main bus, extra buses) is refused. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Opens the plug-in's window and starts its 33 ms timer; the window clears editorOpened when it goes.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const Norvex::AudioApplicationDescriptor* getApplicationDescriptor() const override;
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    Norvex::Result onUpdateProgram (Norvex::Program& program) override;
    Norvex::Result onUpdateBank (Norvex::ProgramBank& bank) override;
    void handleAsyncUpdate() override {}

    // The user presets' manager selects through the host adapter, so a selected program is applied.
    void selectBankByName (const Norvex::String& name, bool apply) override;
    void selectProgramByName (const Norvex::String& name, bool force) override;
    void setCurrentBank (int index, bool apply) override;
    void setCurrentProgram (int index, bool force) override;
    using juce::AudioProcessor::setCurrentProgram;
    // The preset views' changes of the user banks run as the adapter's program changes, so the audio
    // thread never reads a program being removed.
    void runProgramChange (const std::function<void()>& change) override;
    // The library views' view of the processor. The My Presets browser's texts and panel switch are
    // editorState's preset values, its layouts presetColumns and presetFilters.
    Norvex::juce_ext::AudioApplication& getLibraryApplication() override { return *this; }
    Norvex::ProgramBankAggregator& getUserPresetBanks() override { return getProgramBanks(); }
    ProgramManager& getUserPresetManager() override { return *this; }
    CorvaneProfilesManager& getProfilesManager() override { return *services.packs; }
    // Selects the preset by the names at those indices; an unsaved new current preset is dropped
    // from its bank first and the unsaved changes of the bank's current preset are reverted. Indices
    // that name no preset load nothing. The session's record of the loaded trace then follows the
    // amplifier slot (ProcessorTraceLoading.cpp).
    void loadUserPreset (int bankIndex, int programIndex) override;
    // Which preset plays: each load records it (loadProfile, applyCurrentProgram, a save that makes
    // a new preset current), the session keeps it.
    LoadedPreset* getLoadedPreset() override { return &loadedPreset; }
    LibraryEditorInterface* getActiveLibraryEditor() override;
    BrowserState getUserPresetBrowserState() override;
    // The favourites browser's texts and panel switch are editorState's favourite values.
    BrowserState getFavouritesBrowserState() override;
    Norvex::ProgramBankAggregator& getTraceBanks() override { return services.traceManager.getBanks(); }
    ProgramManager& getTraceManager() override { return services.traceManager; }
    // The traces are loaded once the trace folders' registration has finished.
    bool areTracesLoaded() override
    {
        return services.traceManager.getRegistrationState() == NeuralTraceManager::registered;
    }
    // The trace browser's texts and panel switch are editorState's trace values, its layouts
    // traceColumns and traceFilters.
    BrowserState getTraceBrowserState() override;
    // The processor holds no online account yet, so no pack preset is a favourite.
    juce::StringArray getFavouritePackPresetKeys() override;
    // The pack browser's texts and panel switch are editorState's pack values, its layouts
    // packColumns and packFilters.
    BrowserState getPackBrowserState() override;
    std::pair<juce::String, juce::String> getCurrentPackPreset() override;
    // The favourites live in the online session's synchronised store (its preset favourites
    // namespace); without a session, or when the store fails, nothing is a favourite and nothing is
    // stored.
    bool isFavouritePackPreset (const juce::String& key) override;
    bool setFavouritePackPreset (const juce::String& key, bool favourite) override;
    // "Copy Settings" of the preset views copies into the processor's own clipboard.
    SettingsClipboard& getSettingsClipboard() override;
    // The traces view reaches the trace store, the tracing session, the trace slots and the uploads
    // of the instance's exchange manager through these.
    NeuralTraceManager* getNeuralTraceManager() override { return &services.traceManager; }
    NeuralTraceTracingManager* getTracingManager() override { return &services.tracingManager; }
    const Norvex::Program& getLoadedTraceProgram (int slot) override;
    void uploadProgramToTavrel (UploadProgram program, juce::Component& parent, bool hidden,
                                std::optional<std::string> impersonateUserId) override;
    void uploadFolderToTavrel (std::string folderName, std::vector<UploadProgram> programs, juce::Component& parent,
                               bool hidden, std::optional<std::string> impersonateUserId) override;

    // The exchange service's product adapter reaches the chain and the open editor through these; a
    // trace it passes is loaded as loadNeuralTrace loads it.
    void loadTraceProgram (const Norvex::Program& trace, NeuralTraceManager::TracePlayerType playerType,
                           bool recordAsLoaded, bool ignoreSectionLocks) override;
    // The open editor (read under JUCE's editor lock) when it serves the adapter, else null.
    CorvaneTavrelImpl::EditorHooks* getEditorHooks() override;

    // The online views and the tone assistant find and load pack presets through these (message
    // thread): pack names compare exactly, preset names ignoring case (a typed "\u2019" counts as "'").
    // A load goes to the host like any profile load and refreshes the open editor.
    bool isPackPresetAvailable (const std::string& packName, const std::string& presetName) override;
    bool isPackAvailable (const std::string& packName) override;
    void loadPackPresetByName (const std::string& packName, const std::string& presetName,
                               bool keepTraceMetadata) override;

    // Called by the editor when its main view changes: remembers the view to return to when the tuner
    // closes (any view but the tuner's, 5). Without an open editor nothing changes. Message thread.
    void rememberEditorView() override;
    int getViewBeforeTuner() const override { return viewBeforeTuner; }

    // The program every new program starts from: the declared parameters and metadata under the
    // built-in program's values, as a preset of its pack.
    const Norvex::Program& getTemplateProgram() const { return templateProgram; }
    // The same declarations at their declared defaults, before the built-in program is applied.
    const Norvex::Program& getDefaultProgram() const { return defaultProgram; }

    // Preparation, reset and release of every block and meter; the block function resets through
    // the adapter's forwarder when its output turned non-finite.
    void onSetSampleRate (float sampleRate) override;
    void onSetBlockSize (int maximumBlockSize) override;
    void onResetAudio() override;
    void onReleaseResources() override;
    // Sends a change of a flat parameter to the blocks that own it (see ProcessorDispatch.cpp).
    void onParameterChanged (int index, float value) override;
    // On each poll of the posted MIDI actions (message thread): passes the latency the block function
    // measured on to the host, runs the model routines asked for from other threads, records the
    // mirrored values and sends the usage blocks. True when a latency, model or value was waiting.
    bool passOnAudioThreadNotes() override;

    // An armed MIDI learn ends in a binding under the processor's replacement rules (message thread).
    void completeMidiLearn (int kind, unsigned char number) override;

    // The audio rig: every block, the routing, the levels and meters (see rig/AudioRig.h).
    Norvex::AudioRig& getRig() { return rig; }
    const Norvex::AudioRig& getRig() const { return rig; }

    // The host's status of the chorus, delay (with its position) and tremolo, and the program's
    // model of each, reach the rig's blocks (ProcessorEffectModels.cpp).
    void applyChorusModel();
    void applyDelayModel();
    void applyTremoloModel();
    // An effect or neural stomp switched on turns its section on, in one host gesture, unless a
    // profile, a program or a trace is being loaded.
    void ensureEffectsSectionOn (float value) override;
    void ensureStompsSectionOn (float value) override;
    bool isDelayResetPending() const { return rig.isDelayResetPending(); }

    // The latency in samples of the blocks the current routing runs, as last measured.
    int getRigLatencySamples() const { return rig.getLatencySamples(); }

    // Trace slots (ProcessorTraceSlots.cpp): the amplifier slot and the three stomp slots of the guitar
    // chain, each filled from the export text a program carries under its slot key. An empty or
    // undecodable text empties the slot. Loads record the text in the trace manager's current trace
    // unless `doNotRecord` or `loadingTrace` is set. Message thread.
    Norvex::Variant decodeProgramText (const Norvex::String& text) const;
    void loadAmpTrace (const Norvex::String& text, bool doNotRecord);
    void loadStompTrace (const Norvex::String& slotKey, const Norvex::String& text, bool doNotRecord);
    // A trace's tone-stack name as the guitar chain's tone stack (the JCM800 for unknown names).
    // The program a trace slot holds, by its key: "TracerAmpTrace" the amplifier's, "TracerStomp1Trace" and
    // "TracerStomp2Trace" stomps 1 and 2, any other key stomp 3.
    const Norvex::Program& getTraceProgram (const Norvex::String& slotKey) const override;
    static Norvex::String mapTraceTonestackModel (const Norvex::String& traceTonestackModel);
    // Whether a traced amplifier without its own cabinet plays, so the plug-in's cabinets are heard.
    bool isCurrentTraceTypeOtherThanAmp() override;

    // The tracing session's settings reach the preview player through these (installed as the
    // tracing manager's callbacks; called on whichever thread changes a setting). A parameter goes to
    // the player's parameter it is bound to; the model, trace type, tone stack and matching entries
    // go to the player's keys. A new model, tone stack or compensation asks the audio thread for a
    // 150 ms muted start of the player, which it gives at its next block when the player plays.
    void onTracingParameterChanged (int index, float value);
    void onTracingMetadataChanged (const Norvex::String& key, const Norvex::Variant& value);
    bool isPreviewMutedStartPending() const { return rig.isPreviewMutedStartPending(); }

    // Pack presets (ProcessorProfiles.cpp), on the message thread. A profile load rewrites the rig
    // (honouring the session's section locks), cannot be undone and always answers "OK"; the lookup
    // answers "Pack not found" (pack names compare exactly) or "Preset not found in selected Pack"
    // (preset names ignore case).
    Norvex::Result loadProfile (const Norvex::Program& profile, bool keepTraceMetadata, bool notifyHost);
    Norvex::Result loadPackPreset (const Norvex::String& packName, const Norvex::String& presetName,
                                   bool keepTraceMetadata, bool notifyHost) override;
    // The session's record of the trace loaded in the trace manager goes back to "Default".
    void resetCurrentlyLoadedTraceInfo();
    // The installed pack of exactly that name (-1: none), and its preset of that name in any letter
    // case (null: none). The pack is read first when it has not been yet.
    int findPack (const Norvex::String& packName) const;
    const Norvex::Program* findPackPreset (const Norvex::String& packName, const Norvex::String& presetName);

    // Program application and metadata (ProcessorProgramApplication.cpp), on the message thread.
    void applyCurrentProgram() override;
    Norvex::Result validateProgramMetadata (const Norvex::String& key, const Norvex::Variant& value) override;
    void onProgramMetadataChanged (const Norvex::String& key, const Norvex::Variant& value) override;
    void onSessionMetadataChanged (const Norvex::String& key, const Norvex::Variant& value) override;
    void clearUndoHistory();
    // The preset manager's hooks: a program saved under a new name starts a new undo history, and the
    // user presets have no default program data (one empty object shared by every instance).
    void programSavedAs() override;
    void programSavedAsCurrent() override;
    void programSaved (int bankIndex, int programIndex) override;
    // A restored state puts back the record of what played, which applying its program overwrote;
    // a saved state takes the record along.
    void setStateInformation (const void* data, int sizeInBytes) override;
    void onBeforeGetState (juce::MemoryBlock& destination) override;
    const Norvex::Variant& getDefaultObject() override;

    // Trace loading (ProcessorTraceLoading.cpp), message thread. A trace item (a trace of the user's
    // folders or of the exchange service) goes into stomp slot 1 to 3 or the amplifier slot 4, its
    // trace program kept in the current program as an export text; a merged item (a whole rig) is
    // applied like a preset, leaving the instance's own parameters and, unless told to ignore them,
    // the locked sections alone. An amplifier or merged load records the item as the loaded trace
    // when asked to (never a "Stomp" item). Afterwards nothing can be undone.
    void loadNeuralTrace (const Norvex::Program& traceItem, int slot, bool recordAsLoaded,
                          bool ignoreSectionLocks) override;
    // A program as an export text under the export key.
    Norvex::String exportProgramText (const Norvex::Program& program) const;

    // Cabinet 1 of a traced amplifier without a cabinet of its own (ProcessorTraceSlots.cpp). Before
    // the amplifier is replaced, its seven settings are kept; when the next amplifier trace has no
    // cabinet either, the kept settings come back (a setting never kept stays as it is).
    void rememberCablessCabinet();
    void restoreCablessCabinet();

    // The window's views (ProcessorViewActions.cpp), message thread. "Tuner - Show/Hide" switches
    // between the tuner and the view shown before it (the amplifier view at first); a binding's posted
    // action runs the host adapter's action, then this toggle for the tuner's target.
    void toggleTunerView();
    void runSpecialAction (const Norvex::MidiBinding& binding) override;

    // The block function notes each block's plain values in the services' usage queue without
    // allocating or locking (ProcessorUsage.cpp); the timer has the services report them.
    void noteUsageBlock (int numSamples) noexcept;

    // The services beside the rig: traces, tracing, the exchange service, usage reports, the trace
    // slots' programs and the favourites (see ProcessorServices.h).
    ProcessorServices& getServices() { return services; }
    const ProcessorServices& getServices() const { return services; }
    // The window's faces of the rig and the services (see gui/host/EditorHost.h).
    RigMonitor& getRigMonitor() override { return rigMonitor; }
    NeuralTraceManager& getTraceLibrary() override { return services.traceManager; }
    NeuralTraceTracingManager& getTracingSession() override { return services.tracingManager; }
    NeuralTraceCabinetManager& getTraceCabinets() override { return services.traceCabinetManager; }
    TavrelManager& getExchangeSession() override { return services.tavrelManager; }
    MidiLearnListener& getLearnListener() override { return *this; }
    EditorState& getEditorState() override { return editorState; }
    std::shared_ptr<CorvaneProfilesManager> shareProfilesManager() override { return services.packs; }
    int32_t getProfileAmpKind() const override { return profileAmpKind; }
    void setEditorOpen (bool open) override { editorOpened = open; }

    ProcessorParameterRouting::Binders& getBinders() { return rig.getBinders(); }
    // The section lock protecting each parameter, by index.
    const std::vector<int32_t>& getParameterSections() const { return rig.getParameterSections(); }

    // The state around the rig, in construction order; the loaders and the editor use it directly.
    int32_t profileAmpKind = 0;
    EditorState editorState;
    LoadedPreset loadedPreset { *this, { profilePackKey, profileNameKey, profileReferenceKey } };

private:
    // Built after the pack registry and before the services, and so destroyed after the services
    // stopped, as the blocks always were.
    Norvex::AudioRig rig;
    ProcessorRigMonitor rigMonitor { rig };

public:
    // Set while the plug-in's window exists.
    bool editorOpened = false;

    // Set while a pack preset or the current program is applied and while a trace loads.
    bool applyingProfile = false;
    bool applyingProgram = false;
    bool loadingTrace = false;

private:
    // Built after the rig, so it goes first; the destructor stops its threads before the members go.
    ProcessorServices services;

public:
    static constexpr int stompTraceStatusIndices[3] = { ControlMap::hostIndex ("Tracer Stomp 1 Status"),
                                                        ControlMap::hostIndex ("Tracer Stomp 2 Status"),
                                                        ControlMap::hostIndex ("Tracer Stomp 3 Status") };
    static constexpr int chorusRateIndex = ControlMap::hostIndex ("Chorus Rate");

private:
    // Model routines asked for away from the message thread, run there by the timer.
    std::atomic<bool> delayModelPending { false };
    std::atomic<bool> chorusModelPending { false };
    std::atomic<bool> tremoloModelPending { false };
    void runPendingModelApplications();

    // What the rig's dispatch asks of the processor.
    float hostParameterValue (int index) override;
    void requestModelApplication (EffectModel effect) override;
    bool isPackAmplifierTraced() const override { return profileAmpKind == 1; }
    void ensureSectionOn (int sectionIndex, float value);
    void forwardHostTempo();
    // The trace mirror: host automation away from the message thread leaves its values here, for
    // the message thread to record in the current trace.
    std::array<std::atomic<float>, ProcessorParameterList::parameterCount> pendingMirrorValues {};
    std::array<std::atomic<bool>, ProcessorParameterList::parameterCount> pendingMirror {};
    std::atomic<bool> anyPendingMirror { false };
    void mirrorParameterIntoTrace (int index, float value);
    void recordPendingMirrorValues();
    void recordInTrace (int index, float value);
    // The current trace, to record into; null while the registration rebuilds the trace list on its
    // own thread (message thread).
    Norvex::Program* traceToRecordInto();

    // Trace slots, by slot: its program, its program key and the guitar chain's keys.
    struct TraceSlot;
    void loadTraceSlot (const TraceSlot& slot, const Norvex::String& text, bool doNotRecord);
    void recordTraceText (const Norvex::String& slotKey, const Norvex::String& text);

    // The session's section locks, as pack presets and traces honour them; the effects lock also
    // keeps the four effect model keys.
    struct SectionLocks
    {
        bool stomps = false;
        bool eq = false;
        bool effects = false;
    };
    SectionLocks readSectionLocks();
    static bool isEffectModelKey (const Norvex::String& key);
    // Trace loading, by step.
    bool isLockedBySection (int index, const SectionLocks& locks) const;
    void setHostParameterChecked (int index, float value);
    void switchOnInOneGesture (int index);
    Norvex::Program makeSlotProgram (const Norvex::Variant& embedded) const;
    void applyMergedTrace (const Norvex::Program& traceItem, const SectionLocks& locks);
    void loadTraceIntoSlot (const Norvex::Program& traceItem, int slot, const SectionLocks& locks);
    void loadAmpSlot (const Norvex::Program& traceItem, const Norvex::Program& slotProgram, const SectionLocks& locks);
    void resetRigForTrace (const SectionLocks& locks);
    void loadStompSlot (const Norvex::Program& slotProgram, int slot);
    void refreshLoadedTraceRecord();

    // The amplifier type the engine was last switched to (empty: none yet).
    Norvex::String currentAmpType;
    // While a pack preset's program is applied: its empty trace slots keep the pack's traces.
    bool skipEmptyTraceSlots = false;
    void applyAmpType (const Norvex::Variant& value);
    void applyRouting (const Norvex::Variant& value);
    void applyReverbAlgorithm (const Norvex::Variant& value);
    void applyTraceCabinet (int slot, const Norvex::Variant& value);
    void setHostParameter (int index, float value);

    Norvex::Program templateProgram;
    Norvex::Program defaultProgram;
    bool sectionLocksArmed = false;
    // While a state is restored: the record of what played that it carried (empty: none).
    bool restoringState = false;
    juce::String restoredLoadedPreset;
    int32_t viewBeforeTuner = 1;

    // The current program, for the services' usage records.
    const Norvex::Program* getProgramForUsage() override { return getCurrentProgramObject(); }

    void declareTemplateProgram();
    void bindPackTemplate();
    std::unique_ptr<ProcessorVst3Extensions> clientExtensions;
    // The last stretch of construction: the start-up steps in their order (see the constructor).
    void startUp();
    // After a pack preset is loaded, the open window is repainted as a whole.
    void postEditorRepaint();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneProfilerAudioProcessor)
};
