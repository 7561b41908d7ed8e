#include "CorvaneProfilerAudioProcessor.h"

#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"
#include "gui/editor/WindowFrameRate.h"

#include "BackgroundProcessorBuilder.h"
#include "BuiltProcessorRecord.h"
#include "ProcessorMetadata.h"
#include "ProcessorMidiLearn.h"
#include "ProcessorStartup.h"
#include "ProcessorTailLength.h"
#include "ProcessorTuning.h"
#include "ProgramExportText.h"
#include "common/PluginProperties.h"
#include "common/ProcessorStateKeys.h"
#include "dsp/cabinets/IRPreparationWorker.h"
#include "framework/juce_ext/JuceText.h"
#include "framework/program/GlobalMidiBindingsFile.h"
#include "framework/program/MidiLearnHandler.h"
#include "gui/host/LibraryEditorInterface.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

namespace
{
const char* const defaultName = "Default";
const char* const userPresetExtension = "cvup";
const char* const userPresetExtensionWithDot = ".cvup";

Norvex::Program makeGenericProgram()
{
    return Norvex::Program (defaultName, ProcessorParameterList::parameterCount, Norvex::String());
}

} // namespace

CorvaneProfilerAudioProcessor::CorvaneProfilerAudioProcessor()
    // The buses are active from the start: a host that never activates them (JUCE's VST3 hosting
    // among them) would otherwise send and receive no audio at all.
    : Norvex::juce_ext::AudioApplication (&PluginProperties::getInstance(),
                                          BusesProperties()
                                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      ProgramManager (getProgramBanks(),
                      juce::File (Norvex::juce_ext::toJuce (getUserPresetsFolder().getFullPathName())),
                      userPresetExtension, false, std::string(), "Preset", &PluginProperties::getInstance()),
      rig (parameterHost), services (*this, *this), templateProgram (makeGenericProgram()),
      defaultProgram (makeGenericProgram())
{
    startPassingOnAudioThreadNotes();

    ProcessorTuning::tune (rig);
    declareTemplateProgram();
    services.connect (static_cast<int32_t> (wrapperType));

    // The preview player starts with the tracing session's settings: the reset sends every one.
    services.tracingManager.traceManager = &services.traceManager;
    services.tracingManager.onParameterChanged = [this] (int index, float value)
    { traceSlots.onTracingParameterChanged (index, value); };
    services.tracingManager.onMetadataChanged = [this] (const Norvex::String& key, const Norvex::Variant& value)
    { traceSlots.onTracingMetadataChanged (key, value); };
    services.tracingManager.reset();

    startUp();
    // A host may read the latency before it activates the instance: the blocks' at their first rate.
    rig.updateLatency (getTotalNumOutputChannels());
    setLatencySamples (rig.getLatencySamples());
}

// The instance's start, in this order: the template is named "Default" again (keeping the built-in
// program's values), the trace registry gets its full-rig template and "Default" bank, the host sees
// the parameters, the user's older data is converted, the presets and the MIDI bindings are loaded,
// the session takes its defaults, the pack template is bound to the list, the presets are brought up to date and the
// current one applied; then the background work starts.
void CorvaneProfilerAudioProcessor::startUp()
{
    if (! templateProgram.isReadOnly())
        templateProgram.setName (defaultName);
    ProcessorStartup::prepareTraceRegistry (services.traceManager, templateProgram, &PluginProperties::getInstance());
    registerParameters (templateProgram);
    ProcessorStartup::convertLegacyBanks (*this, getApplicationDescriptor()->getBanksFolder(), getUserPresetsFolder(),
                                          templateProgram);
    loadBankFolders (getUserPresetsFolder(), userPresetExtensionWithDot, defaultName, templateProgram);
    runProgramChange (
        [this]
        {
            ProcessorStartup::convertEmbeddedTraces (getProgramBanks(), services.traceManager.defaultTraceProgram,
                                                     [this] (const Norvex::String& text)
                                                     { return decodeProgramText (text); });
        });

    // A missing global bindings file just means no global bindings yet.
    auto handler = std::make_unique<Norvex::MidiLearnHandler> (templateProgram, Norvex::getGlobalMidiBindingsFile(),
                                                               midiBindingsKey);
    handler->loadBindingsFromFile (Norvex::getGlobalMidiBindingsFile());
    setMidiLearnHandler (std::move (handler));

    ProcessorStartup::setSessionDefaults (*this);
    bindPackTemplate();
    updateAllBanks();
    applyCurrentProgram();
    // The first application after this one is the host's state restore: it keeps the restored
    // section locks.
    sectionLocksArmed = false;

    services.migrateFavouritePacks();
    // The registry of packs is the process's: only its first instance starts reading the packs.
    services.packs->startLoadingAllPacks();
    services.traceManager.startRegistration();
}

// Teardown runs on the message thread once the host has stopped the audio. Whatever could still
// call into the processor stops first: callers on other threads waiting for the preset manager,
// the timers, the actions the audio thread posted and a pending asynchronous update. The members
// then go in reverse declaration order (the effects, the tracer, the gates, the transposers, the
// tuner, the shared pack registry last, whose loaders stop with the last instance that holds it),
// then the preset manager and the host adapter.
CorvaneProfilerAudioProcessor::~CorvaneProfilerAudioProcessor()
{
    withdrawWaitingCalls();
    // The trace registration reports to listeners among the members that go first.
    services.traceManager.stopRegistration();
    services.disconnect();
    // A batch still tracing reports into members declared after the tracing manager.
    services.tracingManager.stopBatchTracing();
    stopPostedActions();
    cancelPendingUpdate();
}

// The parameter list and the metadata keys; defaultProgram keeps them at their declared defaults
// before the template takes the built-in program's values and its pack reference.
void CorvaneProfilerAudioProcessor::declareTemplateProgram()
{
    ProcessorParameterList::declare (templateProgram);
    ProcessorMetadata::declareProgramKeys (templateProgram);
    defaultProgram = templateProgram;
    // A damaged built-in text leaves the declared defaults in place; the instance goes on.
    ProcessorMetadata::applyBuiltInProgram (templateProgram);
    ProcessorMetadata::declareProfileKeys (templateProgram);
}

void CorvaneProfilerAudioProcessor::selectBankByName (const Norvex::String& name, bool apply)
{
    AudioApplication::selectBankByName (name, apply);
}

void CorvaneProfilerAudioProcessor::selectProgramByName (const Norvex::String& name, bool force)
{
    AudioApplication::selectProgramByName (name, force);
}

void CorvaneProfilerAudioProcessor::setCurrentBank (int index, bool apply)
{
    selectBank (index, apply);
}

void CorvaneProfilerAudioProcessor::setCurrentProgram (int index, bool force)
{
    selectProgram (index, force);
}

void CorvaneProfilerAudioProcessor::runProgramChange (const std::function<void()>& change)
{
    ScopedProgramChange scope (*this);
    change();
}

void CorvaneProfilerAudioProcessor::loadUserPreset (int bankIndex, int programIndex)
{
    auto& banks = getProgramBanks();
    if (bankIndex < 0 || bankIndex >= banks.getNumBanks() || programIndex < 0
        || programIndex >= banks.getBank (bankIndex).getNumPrograms())
        return;
    // Names, not indices: dropping the unsaved preset may move the indices.
    const Norvex::String bankName = banks.getBank (bankIndex).getName();
    const Norvex::String programName = banks.getBank (bankIndex).getProgram (programIndex).getName();
    runProgramChange (
        [&]
        {
            if (auto* current = getCurrentProgramObject(); current != nullptr && current->isUnsaved())
                getCurrentBank()->removeProgram (getCurrentBank()->getCurrentProgramIndex());
            AudioApplication::selectBankByName (bankName, false);
            // Unsaved changes of the bank's current preset are dropped.
            if (auto* current = getCurrentProgramObject())
                current->revertChanges (true);
            AudioApplication::selectProgramByName (programName, true);
        });
    traceLoader.refreshLoadedTraceRecord();
}

LibraryEditorInterface* CorvaneProfilerAudioProcessor::getActiveLibraryEditor()
{
    const juce::ScopedLock lock (getCallbackLock());
    return dynamic_cast<LibraryEditorInterface*> (getActiveEditor());
}

const Norvex::Program& CorvaneProfilerAudioProcessor::getLoadedTraceProgram (int slot)
{
    // Any slot but the amplifier's and the first two stomps' is the third stomp's.
    return services.traceProgram (slot >= 0 && slot < 3 ? slot : 3);
}

void CorvaneProfilerAudioProcessor::uploadProgramToTavrel (UploadProgram program, juce::Component& parent, bool hidden,
                                                           std::optional<std::string> impersonateUserId)
{
    tavrelManager.uploadProgramToTavrel (std::move (program), parent, hidden, std::move (impersonateUserId));
}

void CorvaneProfilerAudioProcessor::uploadFolderToTavrel (std::string folderName, std::vector<UploadProgram> programs,
                                                          juce::Component& parent, bool hidden,
                                                          std::optional<std::string> impersonateUserId)
{
    tavrelManager.uploadFolderToTavrel (std::move (folderName), std::move (programs), parent, hidden,
                                        std::move (impersonateUserId));
}

const Norvex::Program& CorvaneProfilerAudioProcessor::getTraceProgram (const Norvex::String& slotKey) const
{
    return services.traceProgram (ProcessorServices::traceSlotOfKey (slotKey));
}

ProcessorVst3Extensions* CorvaneProfilerAudioProcessor::getVST3ClientExtensions()
{
    if (clientExtensions == nullptr)
        clientExtensions =
            std::make_unique<ProcessorVst3Extensions> (*this, [this] (double sampleRate, int maximumBlockSize)
                                                       { onProcessingSetUp (sampleRate, maximumBlockSize); });
    return clientExtensions.get();
}

int32_t CorvaneProfilerAudioProcessor::queryIAudioProcessor (const Steinberg::TUID iid, void** object)
{
    return getVST3ClientExtensions()->queryIAudioProcessor (iid, object);
}

void CorvaneProfilerAudioProcessor::onProcessingSetUp (double sampleRate, int maximumBlockSize)
{
    if (prepared || sampleRate <= 0.0 || maximumBlockSize < 1)
        return;
    onSetSampleRate (static_cast<float> (sampleRate));
    onSetBlockSize (maximumBlockSize);
    // The host's thread that sets up, which need not be JUCE's message thread in the plug-in: JUCE's
    // component takes a latency change made while it sets up as part of it.
    setLatencySamples (rig.getLatencySamples());
}

Norvex::Result CorvaneProfilerAudioProcessor::getTraceSlotRefusal (const Norvex::String& slotKey) const
{
    return traceSlots.refusalOf (ProcessorServices::traceSlotOfKey (slotKey));
}

Norvex::Variant CorvaneProfilerAudioProcessor::decodeProgramText (const Norvex::String& text) const
{
    return ProgramExportText::decode (text, services.exportKey);
}

Norvex::String CorvaneProfilerAudioProcessor::exportProgramText (const Norvex::Program& program) const
{
    return ProgramExportText::encode (program, services.exportKey);
}

bool CorvaneProfilerAudioProcessor::areTracesLoaded()
{
    return services.traceManager.getRegistrationState() == NeuralTraceManager::registered;
}

bool CorvaneProfilerAudioProcessor::isCurrentTraceTypeOtherThanAmp()
{
    return traceSlots.isCurrentTypeOtherThanAmp();
}

void CorvaneProfilerAudioProcessor::loadNeuralTrace (const Norvex::Program& traceItem, int slot, bool recordAsLoaded,
                                                     bool ignoreSectionLocks)
{
    traceLoader.load (traceItem, slot, recordAsLoaded, ignoreSectionLocks);
}

Norvex::Result CorvaneProfilerAudioProcessor::checkNeuralTrace (const Norvex::Program& traceItem)
{
    return traceLoader.check (traceItem);
}

void CorvaneProfilerAudioProcessor::loadTraceProgram (const Norvex::Program& trace,
                                                      NeuralTraceManager::TracePlayerType playerType,
                                                      bool recordAsLoaded, bool ignoreSectionLocks)
{
    loadNeuralTrace (trace, static_cast<int> (playerType), recordAsLoaded, ignoreSectionLocks);
}

Norvex::Result CorvaneProfilerAudioProcessor::loadPackPreset (const Norvex::String& packName,
                                                              const Norvex::String& presetName, bool keepTraceMetadata,
                                                              bool notifyHost)
{
    return packPresets.loadByName (packName, presetName, keepTraceMetadata, notifyHost);
}

LibraryProcessorInterface::BrowserState CorvaneProfilerAudioProcessor::getUserPresetBrowserState()
{
    return { editorState.values[EditorState::presetSearchTextValue],
             editorState.values[EditorState::presetPreviousSearchTextValue],
             editorState.values[EditorState::presetFilterPanelValue], editorState.presetColumns,
             editorState.presetFilters };
}

LibraryProcessorInterface::BrowserState CorvaneProfilerAudioProcessor::getTraceBrowserState()
{
    return { editorState.values[EditorState::traceSearchTextValue],
             editorState.values[EditorState::tracePreviousSearchTextValue],
             editorState.values[EditorState::traceFilterPanelValue], editorState.traceColumns,
             editorState.traceFilters };
}

LibraryProcessorInterface::BrowserState CorvaneProfilerAudioProcessor::getFavouritesBrowserState()
{
    return { editorState.values[EditorState::favouriteSearchTextValue],
             editorState.values[EditorState::favouritePreviousSearchTextValue],
             editorState.values[EditorState::favouriteFilterPanelValue], editorState.favouriteColumns,
             editorState.favouriteFilters };
}

ProgramManager::SettingsClipboard& CorvaneProfilerAudioProcessor::getSettingsClipboard()
{
    return programSettingsClipboard;
}

void CorvaneProfilerAudioProcessor::bindPackTemplate()
{
    ProcessorParameterRouting::bindPackTemplate (rig.getBinders().hostBinder, services.packs->getTemplateProgram(),
                                                 templateProgram);
}

const Norvex::AudioApplicationDescriptor* CorvaneProfilerAudioProcessor::getApplicationDescriptor() const
{
    return &PluginProperties::getInstance();
}

void CorvaneProfilerAudioProcessor::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    noteUsageBlock (buffer.getNumSamples());
    for (const auto event : midi)
    {
        // Bindings act on CC and PC only; a longer message (SysEx) would allocate as a MidiMessage.
        if (event.numBytes > 3)
            continue;
        routeMidiMessage (event.getMessage());
    }

    // Silent only while the host moves the audio to another thread in the middle of a change, and
    // while a restored state waits for its cabinet responses.
    if (! rig.startBlock())
    {
        buffer.clear();
        return;
    }
    forwardHostTempo();
    rig.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), getTotalNumInputChannels(),
                 getTotalNumOutputChannels(), buffer.getNumSamples());
}

// The host tempo reaches the delays and tremolos only while they follow it.
void CorvaneProfilerAudioProcessor::forwardHostTempo()
{
    if (getPlayHead() == nullptr || parameterHost.hostParameterValue (Norvex::AudioRig::delayTempoSyncIndex) < 0.5f)
        return;
    const double bpm = getPlayHeadPosition().bpm;
    followedTempo.store (bpm, std::memory_order_relaxed);
    rig.setHostTempo (bpm);
}

bool CorvaneProfilerAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.inputBuses.size() != 1 || layouts.outputBuses.size() != 1)
        return false;
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    const bool inputPlays = input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo();
    // One output: the mono chain whatever the routing. Three: every chain fills left and right (a
    // mono end on both) and the centre stays as the adapter cleared it.
    const bool outputPlays = output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo()
                             || output == juce::AudioChannelSet::createLCR();
    return inputPlays && outputPlays;
}

bool CorvaneProfilerAudioProcessor::passOnAudioThreadNotes()
{
    const bool models = parameterHost.runPendingModelApplications();
    const bool values = traceRecorder.recordPendingParameters();
    const int latency = rig.getLatencySamples();
    const bool latencyChanged = latency != getLatencySamples();
    setLatencySamples (latency);
    services.reportUsageBlocks();
    return models || values || latencyChanged;
}

// A flat parameter's change goes to the rig's blocks (see AudioRig::dispatch), then the current trace.
// Host automation calls this on the audio thread, so nothing here allocates.
void CorvaneProfilerAudioProcessor::onParameterChanged (int index, float value)
{
    rig.dispatch (index, value);
    traceRecorder.recordParameter (index, value);
}

void CorvaneProfilerAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    AudioApplication::prepareToPlay (sampleRate, maximumBlockSize);
    prepared = true;
    rig.reset();
    // The cabinet responses the reset asked for are prepared here, the audio stopped: the first
    // block plays them whatever the preparation worker is doing.
    Norvex::IRPreparationWorker::getShared().prepareRequestedHere();
    bypassAlignment.prepare (std::max (getTotalNumInputChannels(), getTotalNumOutputChannels()));
}

void CorvaneProfilerAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Outputs without an input stay silent, as in JUCE's own bypass.
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, buffer.getNumSamples());
    bypassAlignment.process (buffer, getTotalNumInputChannels(), rig.getLatencySamples());
}

double CorvaneProfilerAudioProcessor::getTailLengthSeconds() const
{
    const auto& parameters = getParameters();
    ProcessorTailLength::Settings settings;
    settings.hostValue = [&parameters] (int index)
    { return index >= 0 && index < parameters.size() ? parameters[index]->getValue() : 0.0f; };
    settings.reverbAlgorithm = metadataApplication.reverbAlgorithmInPlay();
    settings.delayModel = parameterHost.delayModelInPlay();
    settings.tempo = followedTempo.load (std::memory_order_relaxed);
    return ProcessorTailLength::secondsFor (settings);
}

void CorvaneProfilerAudioProcessor::reset()
{
    rig.requestReset();
}

void CorvaneProfilerAudioProcessor::onSetSampleRate (float sampleRate)
{
    rig.setSampleRate (sampleRate);
}

void CorvaneProfilerAudioProcessor::onSetBlockSize (int maximumBlockSize)
{
    if (maximumBlockSize < 1)
        return;
    rig.setBlockSize (maximumBlockSize);
    rig.updateLatency (getTotalNumOutputChannels());
    // The host hears of the latency on the message thread only, where passOnAudioThreadNotes tells
    // it too: a host preparing on a thread of its own hears of it at the next poll.
    if (juce::MessageManager::existsAndIsCurrentThread())
        setLatencySamples (rig.getLatencySamples());
}

void CorvaneProfilerAudioProcessor::onResetAudio()
{
    rig.requestReset();
}

// Release keeps every buffer, so a block arriving without a new preparation still finds them.
void CorvaneProfilerAudioProcessor::onReleaseResources()
{
    prepared = false;
}

void CorvaneProfilerAudioProcessor::completeMidiLearn (int kind, unsigned char number)
{
    if (Norvex::MidiLearnHandler* handler = getMidiLearnHandler())
        ProcessorMidiLearn::completeLearn (*handler, kind, number);
}

void CorvaneProfilerAudioProcessor::runPostedParameterGesture (int index, float value)
{
    if (index == Norvex::AudioRig::effectsStatusIndex || index == Norvex::AudioRig::stompsStatusIndex)
        parameterHost.switchSectionOn (index);
    else
        AudioApplication::runPostedParameterGesture (index, value);
}

Norvex::Result CorvaneProfilerAudioProcessor::onUpdateBank (Norvex::ProgramBank& bank)
{
    for (int i = 0; i < bank.getNumPrograms(); ++i)
        updateProgram (bank.getProgram (i));
    return Norvex::Result::ok();
}

CorvaneTavrelImpl::EditorHooks* CorvaneProfilerAudioProcessor::getEditorHooks()
{
    return dynamic_cast<CorvaneTavrelImpl::EditorHooks*> (getActiveEditor());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The standalone application builds its processor ahead, off the message thread.
    if (auto* prebuilt = ProcessorHandover::takeOffered())
        return prebuilt;
    auto* processor = new CorvaneProfilerAudioProcessor();
    // For the LV2 entry around JUCE's, on this thread (see plugin/lv2/Lv2Entry.cpp).
    BuiltProcessorRecord::note (
        { &processor->getRig(), processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels() });
    return processor;
}

juce::AudioProcessorEditor* CorvaneProfilerAudioProcessor::createEditor()
{
    // Before the editor makes its windows: they repaint no faster than it draws.
    WindowFrameRate::holdForNewWindows();
    auto* editor = new CorvaneProfilerAudioProcessorEditor (*this);
    editor->startTimer (CorvaneProfilerAudioProcessorEditor::timerIntervalMs);
    editorOpened = true;
    return editor;
}
