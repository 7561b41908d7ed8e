#pragma once

#include "BypassAlignment.h"
#include "ProcessorMetadataApplication.h"
#include "ProcessorPackPresets.h"
#include "ProcessorParameterHost.h"
#include "ProcessorTraceLoader.h"
#include "ProcessorTraceRecorder.h"
#include "ProcessorTraceSlots.h"
#include "ProcessorVst3Extensions.h"
#include "common/ProcessorStateKeys.h"
#include "common/core/ControlMap.h"
#include "framework/juce_ext/AudioApplication.h"
#include "framework/program/Program.h"
#include "framework/program/ProgramBank.h"
#include "gui/editor/EditorOwner.h"
#include "gui/flows/TavrelManager.h"
#include "gui/host/EditorState.h"
#include "plugin/ProcessorRigMonitor.h"
#include "plugin/ProcessorTraceFaces.h"
#include "presets/CorvaneProfilesManager.h"
#include "presets/LoadedPreset.h"
#include "presets/ProgramManager.h"
#include "rig/AudioRig.h"
#include "services/ProcessorServices.h"
#include "services/product/CorvaneTavrelImpl.h"
#include "services/traces/NeuralTraceManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The plug-in's processor, one per plug-in instance: the host adapter gives it its parameters,
// presets, state and MIDI bindings; its audio rig (getRig) holds every block and runs the audio. The
// faces it serves document their calls in their own headers; comments here add what it does beyond.
class CorvaneProfilerAudioProcessor : public Norvex::juce_ext::AudioApplication,
                                      public ProgramManager,
                                      public juce::AsyncUpdater,
                                      public CorvaneTavrelImpl::ProcessorHooks,
                                      public EditorOwner,
                                      public LibraryProcessorInterface,
                                      public TavrelPluginInterface::PluginProcessorInterface,
                                      public juce::VST3ClientExtensions,
                                      private ProcessorServices::Host
{
public:
    using PingPongDelay = Norvex::AudioRig::PingPongDelay;

    CorvaneProfilerAudioProcessor();
    ~CorvaneProfilerAudioProcessor() override;

    // What a VST3 host is told beyond JUCE's defaults, made on the first call and kept. JUCE's VST3
    // component asks the processor itself for an interface of its own first: the extensions answer.
    ProcessorVst3Extensions* getVST3ClientExtensions();
    int32_t queryIAudioProcessor (const Steinberg::TUID iid, void** object) override;
    // A VST3 host has set the processing up (its rate and largest block) before it activates the
    // instance: the blocks take them, so the latency it reads before activating is that rate's. An
    // instance prepared and not yet released keeps its preparation (message thread, no block running).
    void onProcessingSetUp (double sampleRate, int maximumBlockSize);
    // After a prepare (at any rate) or a reset (a seek, a stop) the rig starts from silence. Host's
    // thread, no block running.
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void reset() override;
    // The dry input, delayed by the reported latency (audio thread).
    NORVEX_AUDIO_THREAD void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    // How long the current settings ring on once the input stops (see ProcessorTailLength.h).
    double getTailLengthSeconds() const override;
    bool isMidiEffect() const override { return false; }
    bool supportsMPE() const override { return false; }
    /** A mono or stereo input; a stereo output, a mono one (the whole rig then plays mono) or left,
        centre and right (a mono end on both sides; the centre stays silent, so a downmix hears the
        stereo level). Every other layout, a disabled main bus or extra buses are refused. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Opens the window and starts its 33 ms timer; the window clears editorOpened when it goes.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const Norvex::AudioApplicationDescriptor* getApplicationDescriptor() const override;
    NORVEX_AUDIO_THREAD void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    Norvex::Result onUpdateProgram (Norvex::Program& program) override;
    Norvex::Result onUpdateBank (Norvex::ProgramBank& bank) override;
    void handleAsyncUpdate() override {}

    // Selections go through the host adapter, so a selected program is applied; bank changes run as
    // its program changes, so the audio thread never reads a program being removed.
    void selectBankByName (const Norvex::String& name, bool apply) override;
    void selectProgramByName (const Norvex::String& name, bool force) override;
    void setCurrentBank (int index, bool apply) override;
    void setCurrentProgram (int index, bool force) override;
    using juce::AudioProcessor::setCurrentProgram;
    void runProgramChange (const std::function<void()>& change) override;

    // The library views' face. Each browser's texts, panel switch and layouts are editorState's.
    Norvex::juce_ext::AudioApplication& application() override { return *this; }
    Norvex::ProgramBankAggregator& getUserPresetBanks() override { return getProgramBanks(); }
    ProgramManager& getUserPresetManager() override { return *this; }
    CorvaneProfilesManager& getProfilesManager() override { return *services.packs; }
    // Drops an unsaved new current preset and reverts the current one's changes first; indices naming
    // no preset load nothing. The record of the loaded trace then follows the amplifier slot.
    void loadUserPreset (int bankIndex, int programIndex) override;
    LoadedPreset* getLoadedPreset() override { return &loadedPreset; }
    LibraryEditorInterface* getActiveLibraryEditor() override;
    BrowserState getUserPresetBrowserState() override;
    BrowserState getFavouritesBrowserState() override;
    Norvex::ProgramBankAggregator& getTraceBanks() override { return services.traceManager.getBanks(); }
    ProgramManager& getTraceManager() override { return services.traceManager; }
    bool areTracesLoaded() override;
    BrowserState getTraceBrowserState() override;
    juce::StringArray getFavouritePackPresetKeys() override;
    BrowserState getPackBrowserState() override;
    std::pair<juce::String, juce::String> getCurrentPackPreset() override;
    // Kept in the online session's synchronised store; without one, nothing is a favourite or stored.
    bool isFavouritePackPreset (const juce::String& key) override;
    bool setFavouritePackPreset (const juce::String& key, bool favourite) override;
    // "Copy Settings" copies into the processor's own clipboard.
    SettingsClipboard& getSettingsClipboard() override;
    TraceLibrary* getTraceLibrary() override { return &traceLibrary; }
    TracingSession* getTracingSession() override { return &tracingSession; }
    const Norvex::Program& getLoadedTraceProgram (int slot) override;
    void uploadProgramToTavrel (UploadProgram program, juce::Component& parent, bool hidden,
                                std::optional<std::string> impersonateUserId) override;
    void uploadFolderToTavrel (std::string folderName, std::vector<UploadProgram> programs, juce::Component& parent,
                               bool hidden, std::optional<std::string> impersonateUserId) override;

    // The exchange's product adapter: its traces load as loadNeuralTrace; the editor is read under
    // JUCE's editor lock.
    void loadTraceProgram (const Norvex::Program& trace, NeuralTraceManager::TracePlayerType playerType,
                           bool recordAsLoaded, bool ignoreSectionLocks) override;
    CorvaneTavrelImpl::EditorHooks* getEditorHooks() override;

    // Pack names compare exactly, preset names ignoring case (a typed "\u2019" counts as "'"); a load
    // goes to the host like any profile load and refreshes the open editor.
    bool isPackPresetAvailable (const std::string& packName, const std::string& presetName) override;
    bool isPackAvailable (const std::string& packName) override;
    void loadPackPresetByName (const std::string& packName, const std::string& presetName,
                               bool keepTraceMetadata) override;

    // Any view but the tuner's (5) is remembered; without an open editor nothing changes.
    void rememberEditorView() override;
    int getViewBeforeTuner() const override { return viewBeforeTuner; }

    // What every new program starts from (the built-in program's values over the declarations, as a
    // preset of its pack), and the declarations at their defaults.
    const Norvex::Program& getTemplateProgram() const { return templateProgram; }
    const Norvex::Program& getDefaultProgram() const { return defaultProgram; }

    // The block function resets through the adapter's forwarder when its output turned non-finite.
    void onSetSampleRate (float sampleRate) override;
    void onSetBlockSize (int maximumBlockSize) override;
    void onResetAudio() override;
    void onReleaseResources() override;
    // A flat parameter's change goes to the blocks that own it, then to the current trace (any thread).
    NORVEX_AUDIO_THREAD void onParameterChanged (int index, float value) override;
    // Each poll of the posted MIDI actions (message thread): the measured latency to the host, the
    // model routines asked for, the mirrored values and the usage blocks. True when any was waiting.
    bool passOnAudioThreadNotes() override;
    void completeMidiLearn (int kind, unsigned char number) override;
    // A section switched on for a change made away from the message thread (message thread).
    void runPostedParameterGesture (int index, float value) override;

    // The audio rig: every block, the routing, the levels and meters (see rig/AudioRig.h).
    Norvex::AudioRig& getRig() { return rig; }
    const Norvex::AudioRig& getRig() const { return rig; }
    // The rig's face of the host parameters: their values, the effect models and the sections' switches.
    ProcessorParameterHost& getParameterHost() { return parameterHost; }

    // The trace slots and the preview player (see ProcessorTraceSlots.h). A program keeps each slot's
    // trace as the export text of its program.
    ProcessorTraceSlots& getTraceSlots() { return traceSlots; }
    Norvex::Variant decodeProgramText (const Norvex::String& text) const;
    Norvex::String exportProgramText (const Norvex::Program& program) const;
    const Norvex::Program& getTraceProgram (const Norvex::String& slotKey) const override;
    Norvex::Result getTraceSlotRefusal (const Norvex::String& slotKey) const override;
    bool isCurrentTraceTypeOtherThanAmp() override;
    // A merged item leaves the instance's own parameters and (unless told) locked sections alone;
    // amplifier and merged loads record the loaded trace when asked (never a "Stomp" item).
    void loadNeuralTrace (const Norvex::Program& traceItem, int slot, bool recordAsLoaded,
                          bool ignoreSectionLocks) override;
    Norvex::Result checkNeuralTrace (const Norvex::Program& traceItem) override;

    // Pack presets (see ProcessorPackPresets.h): a load honours the section locks and cannot be undone.
    ProcessorPackPresets& getPackPresets() { return packPresets; }
    Norvex::Result loadPackPreset (const Norvex::String& packName, const Norvex::String& presetName,
                                   bool keepTraceMetadata, bool notifyHost) override;

    // Program application (ProcessorProgramApplication.cpp, message thread). A save as new starts a
    // new undo history; a state carries the record of what played.
    void applyCurrentProgram() override;
    Norvex::Result validateProgramMetadata (const Norvex::String& key, const Norvex::Variant& value) override;
    void onProgramMetadataChanged (const Norvex::String& key, const Norvex::Variant& value) override;
    void onSessionMetadataChanged (const Norvex::String& key, const Norvex::Variant& value) override;
    void programSavedAs() override;
    void programSavedAsCurrent() override;
    void programSaved (int bankIndex, int programIndex) override;
    void itemRenamed (const Norvex::String& oldBankName, const Norvex::String& oldProgramName, int bankIndex,
                      int programIndex) override;
    void reselectMovedProgram (const Norvex::String& oldBankName, const Norvex::String& programName,
                               const std::function<void()>& reselect) override;
    bool keepsDeletedCurrentProgram() override;
    void restoreState (const void* data, int sizeInBytes) override;
    // An undo step's sound carries what the edit mark measures against, so the mark comes back as it was.
    void restoreSound (const Norvex::Variant& sound) override;
    Norvex::Variant captureSound() override;
    // A host's restore keeps in undo what would ask before it is left: an edited sound or an unsaved My
    // Preset (a load from the window asks instead).
    bool keepsReplacedSound() override;
    // A state's "Default" program comes back as the bank's "Default", keeping its name, as a program
    // of any other name comes back to its namesake; without one the adapter places it.
    void adoptProgram (Norvex::Program& program) override;
    void onBeforeGetState (juce::MemoryBlock& destination) override;
    const Norvex::Variant& getDefaultObject() override;

    // "Tuner - Show/Hide": the tuner or the view before it (at first the amplifier's).
    void toggleTunerView();
    void runSpecialAction (const Norvex::MidiBinding& binding) override;
    // Notes each block's plain values in the usage queue without allocating or locking (audio thread).
    NORVEX_AUDIO_THREAD void noteUsageBlock (int numSamples) noexcept;

    // The services beside the rig (see ProcessorServices.h) and the window's faces of both.
    ProcessorServices& getServices() { return services; }
    const ProcessorServices& getServices() const { return services; }
    LibraryProcessorInterface& library() override { return *this; }
    TavrelPluginInterface::PluginProcessorInterface& exchangePresets() override { return *this; }
    RigMonitor& getRigMonitor() override { return rigMonitor; }
    TraceCabinetList& getTraceCabinets() override { return traceCabinets; }
    TavrelManager& getExchangeSession() override { return tavrelManager; }
    MidiLearnListener& getLearnListener() override { return *this; }
    EditorState& getEditorState() override { return editorState; }
    std::shared_ptr<CorvaneProfilesManager> shareProfilesManager() override { return services.packs; }
    int32_t getProfileAmpKind() const override { return profileAmpKind; }
    void setEditorOpen (bool open) override { editorOpened = open; }

    static constexpr int chorusRateIndex = ControlMap::hostIndex ("Chorus Rate");

    // The state around the rig, in construction order. The kind of amplifier the current program plays
    // (see ProcessorLoadFlags). The flags: while the window exists, while a pack preset or the current
    // program is applied, while a trace loads. The kind and the last three flags are set on the message
    // or the state thread and read on the audio thread too.
    std::atomic<int32_t> profileAmpKind { 0 };
    EditorState editorState;
    LoadedPreset loadedPreset { *this, { profilePackKey, profileNameKey, profileReferenceKey } };
    bool editorOpened = false;
    // Between a prepare and the release that ends it (the host's thread that prepares).
    bool prepared = false;
    std::atomic<bool> applyingProfile { false };
    std::atomic<bool> applyingProgram { false };
    std::atomic<bool> loadingTrace { false };

private:
    // The host tempo the delays last followed (the audio thread writes it), for the tail.
    std::atomic<double> followedTempo { 120.0 };

    // The processor builds its helpers and hands each only the parts it uses, in dependency order. The
    // rig holds the parameter host, made first (it drives the rig built right after it). The rig is
    // built before the services, which stop their threads in the destructor before it goes.
    ProcessorParameterHost parameterHost { *this, rig, loadFlags() };
    Norvex::AudioRig rig;
    ProcessorRigMonitor rigMonitor { rig };
    BypassAlignment bypassAlignment;
    ProcessorServices services;
    // The exchange service's flows that open windows, over the services' session: built after the
    // services and destroyed before them.
    TavrelManager tavrelManager { services.tavrelSession };
    // The window's faces of the tracer's managers.
    ProcessorTraceLibrary traceLibrary { services.traceManager };
    ProcessorTracingSession tracingSession { services.tracingManager };
    ProcessorTraceCabinets traceCabinets { services.traceCabinetManager };
    Norvex::Program templateProgram;
    Norvex::Program defaultProgram;
    ProcessorTraceRecorder traceRecorder { *this, services.traceManager, loadingTrace };
    ProcessorTraceSlots traceSlots { *this, rig, services, parameterHost, traceRecorder };
    ProcessorTraceLoader traceLoader { *this,
                                       rig,
                                       services,
                                       parameterHost,
                                       traceSlots,
                                       loadFlags(),
                                       defaultProgram,
                                       [this] (const Norvex::String& key, const Norvex::Variant& value) { writeSessionEntry (key, value); } };
    ProcessorPackPresets packPresets { *this,
                                       rig,
                                       *services.packs,
                                       parameterHost,
                                       traceSlots,
                                       traceLoader,
                                       loadFlags(),
                                       loadedPreset,
                                       [this] (const Norvex::String& key, const Norvex::Variant& value, bool undoable)
                                       { return writeProgramEntry (key, value, undoable); } };
    ProcessorMetadataApplication metadataApplication {
        *this, rig, services.traceManager, services.traceCabinetManager, parameterHost, traceSlots, traceLoader
    };
    ProcessorLoadFlags loadFlags() { return { profileAmpKind, applyingProfile, applyingProgram, loadingTrace }; }
    NORVEX_AUDIO_THREAD void forwardHostTempo();
    // A restore, or its undo or redo, with the rig's change set, the session's record of what played and a
    // fresh start of the rig.
    void restoreSession (const std::function<void()>& restore);
    // A program entry as the adapter's setters write it (validated, stored, applied, with an undo step
    // when `undoable`), the processor validating and applying it itself: a pack preset's load writes its
    // entries so, and the adapter never calls back up. The entry's effect is the metadata hook's.
    Norvex::Result writeProgramEntry (const Norvex::String& key, const Norvex::Variant& value, bool undoable);
    void applyProgramEntry (const Norvex::String& key, const Norvex::Variant& value);
    // A session entry as the adapter's setter writes it, stored and applied by the processor itself.
    void writeSessionEntry (const Norvex::String& key, const Norvex::Variant& value);

    bool sectionLocksArmed = false;
    // Set by the first application whose values reached the blocks: until then the engine plays no
    // program at all, only the blocks' own construction state.
    bool engineHasProgram = false;
    bool restoringState = false; // and the record of what played that the state carried
    juce::String restoredLoadedPreset;
    int32_t viewBeforeTuner = 1;

    const Norvex::Program* getProgramForUsage() override { return getCurrentProgramObject(); }
    void declareTemplateProgram();
    void bindPackTemplate();
    std::unique_ptr<ProcessorVst3Extensions> clientExtensions;
    void startUp(); // the last stretch of construction

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneProfilerAudioProcessor)
};
