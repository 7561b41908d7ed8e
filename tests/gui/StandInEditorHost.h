#pragma once

#include "dsp/effects/pitch/GuitarTuner.h"
#include "framework/juce_ext/AudioApplication.h"
#include "gui/host/EditorHost.h"
#include "gui/host/EditorState.h"
#include "gui/host/RigMonitor.h"
#include "gui/host/TraceCabinetList.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace corvane::test
{
// The plug-in as a view's test needs it, without building the processor: the host adapter with the
// plug-in's 201 parameters and program keys at the built-in program's values, the session's
// defaults and the global MIDI bindings, the window's remembered state, the cabinets a traced
// amplifier can play through and the metadata values the chain refuses (both as a test sets them),
// and a rig face whose meters the test sets and whose tuner is a block of its own. What a view would
// reach beyond that (the preset banks' manager, packs, traces, the tracer, the exchange service) the
// stand-in does not hold: asking for it throws, which fails the test. Message thread, like the views.
class StandInEditorHost : public Norvex::juce_ext::AudioApplication,
                          public EditorHost,
                          public LibraryProcessorInterface,
                          public TavrelPluginInterface::PluginProcessorInterface,
                          public RigMonitor
{
public:
    StandInEditorHost();
    ~StandInEditorHost() override;

    // The host adapter.
    const Norvex::AudioApplicationDescriptor* getApplicationDescriptor() const override;
    void process (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    // The library's face: the host adapter's banks and the remembered browser states only.
    Norvex::juce_ext::AudioApplication& application() override { return *this; }
    Norvex::ProgramBankAggregator& getUserPresetBanks() override { return getProgramBanks(); }
    ProgramManager& getUserPresetManager() override;
    CorvaneProfilesManager& getProfilesManager() override;
    void loadUserPreset (int bankIndex, int programIndex) override;
    LibraryEditorInterface* getActiveLibraryEditor() override { return activeLibraryEditor; }
    BrowserState getUserPresetBrowserState() override;
    BrowserState getFavouritesBrowserState() override;
    Norvex::ProgramBankAggregator& getTraceBanks() override;
    ProgramManager& getTraceManager() override;
    bool areTracesLoaded() override { return false; }
    BrowserState getTraceBrowserState() override;
    juce::StringArray getFavouritePackPresetKeys() override { return {}; }
    BrowserState getPackBrowserState() override;
    std::pair<juce::String, juce::String> getCurrentPackPreset() override { return {}; }
    bool isFavouritePackPreset (const juce::String&) override { return false; }
    bool setFavouritePackPreset (const juce::String&, bool) override { return false; }
    Norvex::Result loadPackPreset (const Norvex::String& packName, const Norvex::String& presetName,
                                   bool keepTraceMetadata, bool notifyHost) override;
    TraceLibrary* getTraceLibrary() override;
    TracingSession* getTracingSession() override;
    const Norvex::Program& getLoadedTraceProgram (int slot) override
    {
        return tracePrograms[static_cast<size_t> (slot)];
    }
    void uploadProgramToTavrel (UploadProgram, juce::Component&, bool, std::optional<std::string>) override;
    void uploadFolderToTavrel (std::string, std::vector<UploadProgram>, juce::Component&, bool,
                               std::optional<std::string>) override;

    // The exchange window's face: no packs are installed.
    bool isPackPresetAvailable (const std::string&, const std::string&) override { return false; }
    bool isPackAvailable (const std::string&) override { return false; }
    void loadPackPresetByName (const std::string& packName, const std::string& presetName,
                               bool keepTraceMetadata) override;

    // The window's face.
    LibraryProcessorInterface& library() override { return *this; }
    TavrelPluginInterface::PluginProcessorInterface& exchangePresets() override { return *this; }
    MidiLearnListener& getLearnListener() override { return *this; }
    RigMonitor& getRigMonitor() override { return *this; }
    TraceCabinetList& getTraceCabinets() override { return traceCabinetList; }
    EditorState& getEditorState() override { return editorState; }
    std::shared_ptr<CorvaneProfilesManager> shareProfilesManager() override { return nullptr; }
    int32_t getProfileAmpKind() const override { return 0; }
    const Norvex::Program& getTraceProgram (const Norvex::String& slotKey) const override;
    Norvex::Result getTraceSlotRefusal (const Norvex::String& slotKey) const override;
    bool isCurrentTraceTypeOtherThanAmp() override { return false; }
    void loadNeuralTrace (const Norvex::Program& traceItem, int slot, bool recordAsLoaded,
                          bool ignoreSectionLocks) override;
    Norvex::Result checkNeuralTrace (const Norvex::Program&) override { return Norvex::Result::ok(); }
    void rememberEditorView() override;
    int getViewBeforeTuner() const override { return viewBeforeTuner; }
    void setEditorOpen (bool open) override { editorOpen = open; }

    // The host adapter's check of a program entry: a value a test refuses fails with its reason.
    Norvex::Result validateProgramMetadata (const Norvex::String& key, const Norvex::Variant& value) override;

    // The rig's face: meters the test sets, a tuner block of its own, the preview flag and the
    // tapped rates the test reads back.
    float getMeterLevel (int meter) const override { return meterLevels[static_cast<size_t> (meter)]; }
    float getInputPeak() const override { return inputPeak; }
    void clearInputPeak() override { inputPeak = 0.0f; }
    const Norvex::GuitarTuner& getTuner() const override { return tuner; }
    double advanceTuningPosition() override { return tuner.getTuningPosition(); }
    void handOverTunerParameter (int parameter, float value) override { tuner.setParameter (parameter, value); }
    bool isTracePreviewOn() const override { return tracePreviewOn; }
    void setTracePreviewOn (bool on) override { tracePreviewOn = on; }
    const Norvex::NeuralTracePlayer& getPreviewTracePlayer() const override;
    void handOverPreviewMetadata (const Norvex::String& name, const Norvex::Variant& value) override;
    Norvex::Result matchPreviewTrace (const Norvex::String& noiseFile, const Norvex::String& processedFile,
                                      const Norvex::String& testSignalFile) override;
    TremoloRates setTremoloRate (int multimodeParameter, int plainParameter, float hertz) override;

    // The plug-in's parameters and program keys, as the processor declares them.
    const Norvex::Program templateProgram;
    EditorState editorState;
    std::array<float, 4> meterLevels {};
    float inputPeak = 0.0f;
    Norvex::GuitarTuner tuner;
    // The installed cabinets' names, in the order the list hands them out: none until a test sets them.
    struct ListedCabinets : TraceCabinetList
    {
        juce::StringArray names;
        juce::StringArray getCabinetNames() const override { return names; }
    } traceCabinetList;
    // Why a program entry's value is refused, by the value's text: every value taken until a test
    // says otherwise.
    std::map<std::string, Norvex::Result> refusedMetadataValues;
    bool tracePreviewOn = false;
    bool editorOpen = false;
    int viewBeforeTuner = 0;
    // The programs the trace slots hold (0 the amplifier's, 1 to 3 the stomps'; found by their slot keys
    // as the processor finds them), and why a slot's stored entry does not play, by slot key: every slot
    // empty (a program without parameters) and every entry playing, until a test says otherwise.
    std::array<Norvex::Program, 4> tracePrograms;
    std::map<std::string, Norvex::Result> traceSlotRefusals;
    // The open editor a view asks for; none unless a test gives one.
    LibraryEditorInterface* activeLibraryEditor = nullptr;
    // What reached the stand-in: the tapped rates in hertz and the traces loaded, by slot.
    std::vector<float> tappedRates;
    // The normalised rates a tap answers with, as the engines would limit them.
    TremoloRates tremoloRates;
    std::vector<int> loadedTraceSlots;

private:
    // The processor's slots of each browser's state: packs from value 3, traces 11, presets 15,
    // favourites 19.
    BrowserState browserState (int first, ColumnLayout& columns, FilterLayout& filters);
};
} // namespace corvane::test
