#include "CorvaneProfilerAudioProcessor.h"

#include "BackgroundProcessorBuilder.h"
#include "PluginProperties.h"
#include "ProcessorMetadata.h"
#include "ProcessorMidiLearn.h"
#include "ProcessorParameterList.h"
#include "ProcessorStartup.h"
#include "ProcessorStateKeys.h"
#include "ProcessorTuning.h"
#include "common/ProductKeys.h"
#include "common/SharedInstance.h"
#include "framework/juce_ext/JuceText.h"
#include "framework/program/GlobalMidiBindingsFile.h"
#include "framework/program/MidiLearnHandler.h"
#include "gui/LibraryEditorInterface.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <mutex>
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

// The registry of profile packs the instances of the process share: the first one makes it, the
// others take it while any holds it.
std::shared_ptr<CorvaneProfilesManager> obtainProfilesManager()
{
    static std::mutex mutex;
    static std::weak_ptr<CorvaneProfilesManager> manager;
    return obtainSharedInstance (mutex, manager, [] { return std::make_shared<CorvaneProfilesManager>(); });
}

// Kinds and first values of the editor's remembered state, in order.
const juce::var editorStateDefaults[CorvaneProfilerAudioProcessor::EditorState::valueCount] = {
    1, "", false, "", "", false, 0, false, 0, false, 0, "", "", false, false, "", "", false, false, "", "", false,
};
} // namespace

CorvaneProfilerAudioProcessor::EditorState::EditorState()
{
    for (int i = 0; i < valueCount; ++i)
        values[i] = editorStateDefaults[i];
}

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
      profilesManager (obtainProfilesManager()), tuner (Norvex::String ("Guitar Tuner")),
      transposerLeft (Norvex::String ("Transposer")), transposerRight (Norvex::String ("Transposer")),
      noiseGateLeft (Norvex::String ("Noise Gate")), noiseGateRight (Norvex::String ("Noise Gate")),
      pingPongDelayPreLeft (Norvex::String ("Filtered Ping Pong Delay")),
      pingPongDelayPreRight (Norvex::String ("Filtered Ping Pong Delay")),
      pingPongDelayPost (Norvex::String ("Filtered Ping Pong Delay")), reverbPreLeft (Norvex::String ("Multi Reverb")),
      reverbPreRight (Norvex::String ("Multi Reverb")), reverbPost (Norvex::String ("Multi Reverb")),
      spaceReverb (Norvex::String ("Space Reverb V1")),
      previewTracePlayer (Norvex::String ("Neural Tracer Preview Player")), exportKey (ProductKeys::traceFileKey()),
      traceManager (&PluginProperties::getInstance(),
                    juce::File (Norvex::juce_ext::toJuce (getTracerTracesFolder().getFullPathName())), exportKey),
      tavrelManager (std::make_unique<CorvaneTavrelImpl> (*this, traceManager)),
      usageReporter (tavrelManager.getReportHandler()),
      tracingManager (NeuralTraceTracingManager::TracerFiles {
          juce::File (Norvex::juce_ext::toJuce (getTracerToneFile().getFullPathName())),
          juce::File (Norvex::juce_ext::toJuce (getTracerTracesFolder().getFullPathName())),
          juce::File (Norvex::juce_ext::toJuce (getWhiteNoiseFile().getFullPathName())) }),
      ampTraceProgram (traceManager.defaultTraceProgram), stompTraceProgram1 (traceManager.defaultTraceProgram),
      stompTraceProgram2 (traceManager.defaultTraceProgram), stompTraceProgram3 (traceManager.defaultTraceProgram),
      templateProgram (makeGenericProgram()), defaultProgram (makeGenericProgram())
{
    blocksInOrder = {
        &tuner,
        &transposerLeft,
        &transposerRight,
        &noiseGateLeft,
        &noiseGateRight,
        &tracer,
        // The effects rack, from firstEffectBlock to the end.
        &pingPongDelayPreLeft,
        &pingPongDelayPreRight,
        &pingPongDelayPost,
        &multimodeDelayPreLeft,
        &multimodeDelayPreRight,
        &multimodeDelayPost,
        &reverbPreLeft,
        &reverbPreRight,
        &reverbPost,
        &spaceReverb,
        &chorusLeft,
        &chorusRight,
        &multimodeChorus,
        &flangerLeft,
        &flangerRight,
        &phaserLeft,
        &phaserRight,
        &tremoloLeft,
        &tremoloRight,
        &multimodeTremolo,
        &doubler,
    };
    jassert (blocksInOrder[firstEffectBlock] == &pingPongDelayPreLeft && blocksInOrder.back() == &doubler);
    startPassingOnAudioThreadNotes();

    ProcessorTuning::tune (*this);
    declareTemplateProgram();
    connectOnlineServices();

    // The preview player starts with the tracing session's settings: the reset sends every one.
    tracingManager.traceManager = &traceManager;
    tracingManager.onParameterChanged = [this] (int index, float value) { onTracingParameterChanged (index, value); };
    tracingManager.onMetadataChanged = [this] (const Norvex::String& key, const Norvex::Variant& value)
    { onTracingMetadataChanged (key, value); };
    tracingManager.reset();

    startUp();
}

// The instance's start, in this order: the template is named "Default" again (keeping the built-in
// program's values), the trace registry gets its full-rig template and "Default" bank, the host sees
// the parameters, the user's older data is converted, the presets and the MIDI bindings are loaded,
// the session takes its defaults, the routing is built, the presets are brought up to date and the
// current one applied; then the background work starts.
void CorvaneProfilerAudioProcessor::startUp()
{
    if (! templateProgram.isReadOnly())
        templateProgram.setName (defaultName);
    ProcessorStartup::prepareTraceRegistry (traceManager, templateProgram, &PluginProperties::getInstance());
    registerParameters (templateProgram);
    ProcessorStartup::convertLegacyBanks (*this, getApplicationDescriptor()->getBanksFolder(), getUserPresetsFolder(),
                                          templateProgram);
    loadBankFolders (getUserPresetsFolder(), userPresetExtensionWithDot, defaultName, templateProgram);
    runProgramChange (
        [this]
        {
            ProcessorStartup::convertEmbeddedTraces (getProgramBanks(), traceManager.defaultTraceProgram,
                                                     [this] (const Norvex::String& text)
                                                     { return decodeProgramText (text); });
        });

    // A missing global bindings file just means no global bindings yet.
    auto handler = std::make_unique<Norvex::MidiLearnHandler> (templateProgram, Norvex::getGlobalMidiBindingsFile(),
                                                               midiBindingsKey);
    handler->loadBindingsFromFile (Norvex::getGlobalMidiBindingsFile());
    setMidiLearnHandler (std::move (handler));

    ProcessorStartup::setSessionDefaults (*this);
    buildParameterRouting();
    updateAllBanks();
    applyCurrentProgram();
    // The first application after this one is the host's state restore: it keeps the restored
    // section locks.
    sectionLocksArmed = false;

    migrateFavouritePacks();
    // The registry of packs is the process's: only its first instance starts reading the packs.
    profilesManager->startLoadingAllPacks();
    traceManager.startRegistration();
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
    traceManager.stopRegistration();
    disconnectOnlineServices();
    // A batch still tracing reports into members declared after the tracing manager.
    tracingManager.signalThreadShouldExit();
    tracingManager.notify();
    tracingManager.stopThread (-1);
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
    refreshLoadedTraceRecord();
}

LibraryEditorInterface* CorvaneProfilerAudioProcessor::getActiveLibraryEditor()
{
    const juce::ScopedLock lock (getCallbackLock());
    return dynamic_cast<LibraryEditorInterface*> (getActiveEditor());
}

const Norvex::Program& CorvaneProfilerAudioProcessor::getLoadedTraceProgram (int slot)
{
    switch (slot)
    {
        case 0: return ampTraceProgram;
        case 1: return stompTraceProgram1;
        case 2: return stompTraceProgram2;
        default: return stompTraceProgram3;
    }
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
    if (slotKey == tracerAmpTraceKey)
        return ampTraceProgram;
    if (slotKey == tracerStomp1TraceKey)
        return stompTraceProgram1;
    if (slotKey == tracerStomp2TraceKey)
        return stompTraceProgram2;
    return stompTraceProgram3;
}

LibraryProcessorInterface::BrowserState CorvaneProfilerAudioProcessor::getUserPresetBrowserState()
{
    return { editorState.values[15], editorState.values[16], editorState.values[17], editorState.presetColumns,
             editorState.presetFilters };
}

LibraryProcessorInterface::BrowserState CorvaneProfilerAudioProcessor::getTraceBrowserState()
{
    return { editorState.values[11], editorState.values[12], editorState.values[13], editorState.traceColumns,
             editorState.traceFilters };
}

LibraryProcessorInterface::BrowserState CorvaneProfilerAudioProcessor::getFavouritesBrowserState()
{
    return { editorState.values[19], editorState.values[20], editorState.values[21], editorState.favouriteColumns,
             editorState.favouriteFilters };
}

ProgramManager::SettingsClipboard& CorvaneProfilerAudioProcessor::getSettingsClipboard()
{
    return programSettingsClipboard;
}

void CorvaneProfilerAudioProcessor::buildParameterRouting()
{
    ProcessorParameterRouting::build (binders, parameterSections);
    ProcessorParameterRouting::bindPackTemplate (binders.hostBinder, profilesManager->getTemplateProgram(),
                                                 templateProgram);
}

void CorvaneProfilerAudioProcessor::routeParameterChange (int index, float value)
{
    using Norvex::ParameterBinder;
    using Norvex::ProgrammableComponent;
    // Sets the bound parameter on each block, when the binder holds the index.
    const auto forward = [index, value] (ParameterBinder& binder, std::initializer_list<ProgrammableComponent*> blocks)
    {
        if (! binder.isIndexBound (index))
            return false;
        const int parameter = binder.getBoundIndex (index);
        for (ProgrammableComponent* block : blocks)
            block->setParameter (parameter, value);
        return true;
    };

    // The first family that holds the index ends the search; the delay, chorus and tremolo
    // parameters shared by the plain and the multimode blocks reach both.
    const bool pingPong =
        forward (binders.pingPongDelayBinder, { &pingPongDelayPreLeft, &pingPongDelayPreRight, &pingPongDelayPost });
    const bool multimodeDelay = forward (binders.multimodeDelayBinder,
                                         { &multimodeDelayPreLeft, &multimodeDelayPreRight, &multimodeDelayPost });
    if (pingPong || multimodeDelay)
        return;
    if (forward (binders.reverbBinder, { &reverbPreLeft, &reverbPreRight, &reverbPost }))
        return;
    if (forward (binders.spaceReverbBinder, { &spaceReverb }))
        return;
    if (forward (binders.chainBinder, { &tracer }))
        return;
    const bool chorus = forward (binders.chorusBinder, { &chorusLeft, &chorusRight });
    if (forward (binders.multimodeChorusBinder, { &multimodeChorus }) || chorus)
        return;
    if (forward (binders.flangerBinder, { &flangerLeft, &flangerRight }))
        return;
    if (forward (binders.phaserBinder, { &phaserLeft, &phaserRight }))
        return;
    const bool tremolo = forward (binders.tremoloBinder, { &tremoloLeft, &tremoloRight });
    if (forward (binders.multimodeTremoloBinder, { &multimodeTremolo }) || tremolo)
        return;
    forward (binders.doublerBinder, { &doubler });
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

    // A change of delay family leaves no delayed sound of the other family.
    if (delayResetRequested.exchange (false, std::memory_order_acq_rel))
    {
        Norvex::AudioProcessor* const delays[] = {
            &pingPongDelayPreLeft,  &pingPongDelayPreRight,  &pingPongDelayPost,
            &multimodeDelayPreLeft, &multimodeDelayPreRight, &multimodeDelayPost
        };
        for (Norvex::AudioProcessor* delay : delays)
            delay->reset();
    }
    if (reverbResetRequested.exchange (false, std::memory_order_acq_rel))
        for (Norvex::AudioProcessor* reverb : { &reverbPreLeft, &reverbPreRight, &reverbPost })
            reverb->reset();

    applyPendingPreviewMutedStart();
    forwardHostTempo();

    const int outputs = getTotalNumOutputChannels();
    const int channels = buffer.getNumChannels();
    if (channels < 1)
        return;
    int chain = outputs < 2 || channels < 2 ? 0 : routing;
    if (chain < 0 || chain > 2)
        return;

    const int n = buffer.getNumSamples();
    float* const left = buffer.getWritePointer (0);
    float* const right = chain == 0 ? nullptr : buffer.getWritePointer (1);
    // A mono input bus feeds both sides of the stereo chain.
    if (chain == 2 && getTotalNumInputChannels() == 1)
        juce::FloatVectorOperations::copy (right, left, n);

    if (n > 0)
    {
        // The input-level view shows what reaches the plug-in, before the input level.
        inputPeak.raiseToBlockPeak (left, n);
        juce::FloatVectorOperations::multiply (left, inputGain, n);
        levelMeters[0].followBlockAbs (left, n);
        if (chain == 2)
        {
            juce::FloatVectorOperations::multiply (right, inputGain, n);
            levelMeters[1].followBlockAbs (right, n);
        }
        else
        {
            levelMeters[1].setState (0.0f);
        }
    }

    bool stereoEnd = false;
    if (chain == 0)
        stereoEnd = runMonoChain (left, n);
    else if (chain == 1)
        stereoEnd = runMonoToStereoChain (left, right, n);
    else
        stereoEnd = runStereoChain (left, right, n);

    if (n == 0)
    {
        if (! stereoEnd)
            levelMeters[3].setState (levelMeters[2].getLevel());
        return;
    }

    applyOutputStage (left, right, stereoEnd, n);

    // A model that blew up starts again from silence at the next block.
    bool silenced = silenceNonFiniteSamples (left, n);
    if (stereoEnd)
        silenced = silenceNonFiniteSamples (right, n) || silenced;
    if (silenced)
        resetAudio();

    if (! stereoEnd && outputs == 2 && channels >= 2)
        juce::FloatVectorOperations::copy (buffer.getWritePointer (1), left, n);

    updateLatency();
}

// The host tempo reaches the delays and tremolos only while they follow it.
void CorvaneProfilerAudioProcessor::forwardHostTempo()
{
    if (getPlayHead() == nullptr)
        return;
    const auto& parameters = getParameters();
    if (delayTempoSyncIndex >= parameters.size() || parameters[delayTempoSyncIndex]->getValue() < 0.5f)
        return;

    const double previous = lastHostTempo;
    const double bpm = getPlayHeadPosition().bpm;
    lastHostTempo = bpm;
    if (bpm == previous)
        return;

    const auto tempo = static_cast<float> (bpm);
    Norvex::AudioProcessor* const tempoBlocks[] = {
        &pingPongDelayPreLeft,  &pingPongDelayPreRight,  &pingPongDelayPost,
        &multimodeDelayPreLeft, &multimodeDelayPreRight, &multimodeDelayPost,
        &tremoloLeft,           &tremoloRight,           &multimodeTremolo,
    };
    for (Norvex::AudioProcessor* block : tempoBlocks)
        block->setTempo (tempo);
}

// The mono start of both mono chains; true when the Neural Tracer's preview ended the chain there.
bool CorvaneProfilerAudioProcessor::runMonoInputBlocks (float* left, int n)
{
    tuner.processFloatLayout0 (left, left, n);
    transposerLeft.processFloatLayout0 (left, left, n);
    noiseGateLeft.processFloatLayout0 (left, left, n);
    if (! tracerOpen)
        return false;
    previewTracePlayer.processFloatLayout0 (left, left, n);
    return true;
}

bool CorvaneProfilerAudioProcessor::runMonoChain (float* left, int n)
{
    if (runMonoInputBlocks (left, n))
        return false;
    Norvex::AudioProcessor* const chain[] = {
        &pingPongDelayPreLeft, &multimodeDelayPreLeft, &reverbPreLeft, &tracer,
        &pingPongDelayPost,    &multimodeDelayPost,    &reverbPost,    &chorusLeft,
        &multimodeChorus,      &flangerLeft,           &phaserLeft,    &tremoloLeft,
        &multimodeTremolo,     &spaceReverb,
    };
    for (Norvex::AudioProcessor* block : chain)
        block->processFloatLayout0 (left, left, n);
    return false;
}

bool CorvaneProfilerAudioProcessor::runMonoToStereoChain (float* left, float* right, int n)
{
    if (runMonoInputBlocks (left, n))
        return false;
    pingPongDelayPreLeft.processFloatLayout0 (left, left, n);
    multimodeDelayPreLeft.processFloatLayout0 (left, left, n);
    reverbPreLeft.processFloatLayout0 (left, left, n);
    tracer.processFloatLayout0 (left, left, n);

    // The first post block that acts widens the mono signal; a delay still ringing out counts.
    using State = Norvex::AudioProcessor::ProcessingState;
    if (pingPongDelayPost.getActiveProcessingState() != State::Bypassed)
    {
        pingPongDelayPost.processFloatLayout2 (left, left, right, n);
        reverbPost.processFloatLayout3 (left, right, left, right, n);
    }
    else if (multimodeDelayPost.getActiveProcessingState() != State::Bypassed)
    {
        multimodeDelayPost.processFloatLayout2 (left, left, right, n);
        reverbPost.processFloatLayout3 (left, right, left, right, n);
    }
    else
    {
        reverbPost.processFloatLayout2 (left, left, right, n);
    }
    runStereoEffects (left, right, n);
    return true;
}

bool CorvaneProfilerAudioProcessor::runStereoChain (float* left, float* right, int n)
{
    tuner.processFloatLayout3 (left, right, left, right, n);
    transposerLeft.processFloatLayout0 (left, left, n);
    transposerRight.processFloatLayout0 (right, right, n);
    noiseGateLeft.processFloatLayout0 (left, left, n);
    noiseGateRight.processFloatLayout0 (right, right, n);
    if (tracerOpen)
    {
        previewTracePlayer.processFloatLayout3 (left, right, left, right, n);
        return true;
    }
    pingPongDelayPreLeft.processFloatLayout0 (left, left, n);
    pingPongDelayPreRight.processFloatLayout0 (right, right, n);
    multimodeDelayPreLeft.processFloatLayout0 (left, left, n);
    multimodeDelayPreRight.processFloatLayout0 (right, right, n);
    reverbPreLeft.processFloatLayout0 (left, left, n);
    reverbPreRight.processFloatLayout0 (right, right, n);
    Norvex::AudioProcessor* const stereoBlocks[] = { &tracer, &pingPongDelayPost, &multimodeDelayPost, &reverbPost };
    for (Norvex::AudioProcessor* block : stereoBlocks)
        block->processFloatLayout3 (left, right, left, right, n);
    runStereoEffects (left, right, n);
    return true;
}

// The effects after the widening, shared by both stereo chains.
void CorvaneProfilerAudioProcessor::runStereoEffects (float* left, float* right, int n)
{
    chorusLeft.processFloatLayout0 (left, left, n);
    chorusRight.processFloatLayout0 (right, right, n);
    multimodeChorus.processFloatLayout3 (left, right, left, right, n);
    Norvex::AudioProcessor* const pairs[][2] = {
        { &flangerLeft, &flangerRight },
        { &phaserLeft, &phaserRight },
        { &tremoloLeft, &tremoloRight },
    };
    for (auto& pair : pairs)
    {
        pair[0]->processFloatLayout0 (left, left, n);
        pair[1]->processFloatLayout0 (right, right, n);
    }
    Norvex::AudioProcessor* const stereoBlocks[] = { &multimodeTremolo, &spaceReverb, &doubler };
    for (Norvex::AudioProcessor* block : stereoBlocks)
        block->processFloatLayout3 (left, right, left, right, n);
}

void CorvaneProfilerAudioProcessor::applyOutputStage (float* left, float* right, bool stereoEnd, int n)
{
    juce::FloatVectorOperations::multiply (left, outputGain, n);
    if (! stereoEnd)
    {
        levelMeters[2].followBlockAbs (left, n);
        levelMeters[3].setState (levelMeters[2].getLevel());
        return;
    }
    juce::FloatVectorOperations::multiply (right, outputGain, n);
    levelMeters[2].followBlockAbs (left, n);
    levelMeters[3].followBlockAbs (right, n);
}

bool CorvaneProfilerAudioProcessor::silenceNonFiniteSamples (float* samples, int n)
{
    // One sum finds any infinity or NaN; a sum of finite samples that overflows also counts.
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += samples[i];
    if (std::isfinite (sum))
        return false;
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
    return true;
}

bool CorvaneProfilerAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.inputBuses.size() != 1 || layouts.outputBuses.size() != 1)
        return false;
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    const bool inputPlays = input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo();
    // One output: the mono chain whatever the routing. Three: a mono end leaves the third as the
    // adapter cleared it, and the stereo chains fill the first two.
    const bool outputPlays = output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo()
                             || output == juce::AudioChannelSet::createLCR();
    return inputPlays && outputPlays;
}

float CorvaneProfilerAudioProcessor::measureLatency() const
{
    const int outputs = getTotalNumOutputChannels();
    const int chain = outputs < 2 ? 0 : routing;
    if (chain < 0 || chain > 2)
        return 0.0f;
    // Blocks of one channel run side by side with their pair, so one of each pair counts.
    float latency = tuner.getLatency() + transposerLeft.getLatency() + noiseGateLeft.getLatency();
    if (tracerOpen)
        return latency + previewTracePlayer.getLatency();
    const Norvex::AudioProcessor* const chainBlocks[] = {
        &pingPongDelayPreLeft, &multimodeDelayPreLeft, &reverbPreLeft, &tracer,
        &chorusLeft,           &multimodeChorus,       &flangerLeft,   &phaserLeft,
        &tremoloLeft,          &multimodeTremolo,      &spaceReverb,
    };
    for (const Norvex::AudioProcessor* block : chainBlocks)
        latency += block->getLatency();

    using State = Norvex::AudioProcessor::ProcessingState;
    if (chain == 1 && pingPongDelayPost.getActiveProcessingState() != State::Bypassed)
        latency += pingPongDelayPost.getLatency() + reverbPost.getLatency();
    else if (chain == 1 && multimodeDelayPost.getActiveProcessingState() != State::Bypassed)
        latency += multimodeDelayPost.getLatency() + reverbPost.getLatency();
    else
        latency += pingPongDelayPost.getLatency() + multimodeDelayPost.getLatency() + reverbPost.getLatency();
    if (chain != 0)
        latency += doubler.getLatency();
    return latency;
}

// The host hears of a changed latency from the message thread (telling it takes its locks).
void CorvaneProfilerAudioProcessor::updateLatency()
{
    rigLatency.store (static_cast<int> (std::lround (measureLatency())), std::memory_order_relaxed);
}

bool CorvaneProfilerAudioProcessor::passOnAudioThreadNotes()
{
    const bool modelsOrValues =
        delayModelPending.load (std::memory_order_acquire) || chorusModelPending.load (std::memory_order_acquire)
        || tremoloModelPending.load (std::memory_order_acquire) || anyPendingMirror.load (std::memory_order_acquire);
    runPendingModelApplications();
    recordPendingMirrorValues();
    const int latency = getRigLatencySamples();
    const bool latencyChanged = latency != getLatencySamples();
    setLatencySamples (latency);
    reportUsageBlocks();
    return modelsOrValues || latencyChanged;
}

void CorvaneProfilerAudioProcessor::onSetSampleRate (float sampleRate)
{
    for (Norvex::AudioProcessor* block : blocksInOrder)
        block->setSampleRate (sampleRate);
    for (auto& meter : levelMeters)
        meter.setSampleRate (sampleRate);
    previewTracePlayer.setSampleRate (sampleRate);
}

void CorvaneProfilerAudioProcessor::onSetBlockSize (int maximumBlockSize)
{
    if (maximumBlockSize < 1)
        return;
    // Growing first means a block that refuses the size still has buffers for it.
    for (Norvex::AudioProcessor* block : blocksInOrder)
        block->setBlockSize (maximumBlockSize);
    previewTracePlayer.setBlockSize (maximumBlockSize);

    updateLatency();
    setLatencySamples (getRigLatencySamples());
}

void CorvaneProfilerAudioProcessor::onResetAudio()
{
    inputPeak.clear();
    for (Norvex::AudioProcessor* block : blocksInOrder)
        block->reset();
    for (auto& meter : levelMeters)
        meter.setState (0.0f);
    previewTracePlayer.reset();
}

// Release keeps every buffer, so a block arriving without a new preparation still finds them.
void CorvaneProfilerAudioProcessor::onReleaseResources() {}

void CorvaneProfilerAudioProcessor::completeMidiLearn (int kind, unsigned char number)
{
    if (Norvex::MidiLearnHandler* handler = getMidiLearnHandler())
        ProcessorMidiLearn::completeLearn (*handler, kind, number);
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
    return new CorvaneProfilerAudioProcessor();
}
