#include "CorvaneProfilerAudioProcessor.h"

#include "PluginProperties.h"
#include "ProcessorMetadata.h"
#include "ProcessorParameterList.h"
#include "ProcessorStateKeys.h"
#include "common/SharedInstance.h"
#include "framework/juce_ext/JuceText.h"
#include "framework/program/GlobalMidiBindingsFile.h"
#include "framework/program/MidiLearnHandler.h"

#include <initializer_list>
#include <memory>
#include <mutex>
#include <utility>

namespace
{
const char* const defaultName = "Default";
const char* const bankFileExtension = ".bank";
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
      previewTracePlayer (Norvex::String ("Neural Tracer Preview Player")), templateProgram (makeGenericProgram()),
      defaultProgram (makeGenericProgram())
{
    declareTemplateProgram();
    buildParameterRouting();

    registerParameters (templateProgram);

    // Banks of the older one-file layout become preset folders; the bank files stay where they are.
    const Norvex::File& banksFolder = getApplicationDescriptor()->getBanksFolder();
    if (banksFolder.isDirectory())
        convertBankFiles (banksFolder, bankFileExtension, getUserPresetsFolder(), userPresetExtension, templateProgram);
    loadBankFolders (getUserPresetsFolder(), userPresetExtensionWithDot, defaultName, templateProgram);

    // A missing global bindings file just means no global bindings yet.
    auto handler = std::make_unique<Norvex::MidiLearnHandler> (templateProgram, Norvex::getGlobalMidiBindingsFile(),
                                                               midiBindingsKey);
    handler->loadBindingsFromFile (Norvex::getGlobalMidiBindingsFile());
    setMidiLearnHandler (std::move (handler));

    updateAllBanks();
    applyCurrentProgram();
}

CorvaneProfilerAudioProcessor::~CorvaneProfilerAudioProcessor() = default;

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

void CorvaneProfilerAudioProcessor::process (juce::AudioBuffer<float>&, juce::MidiBuffer& midi)
{
    // The audio passes through: the adapter has already silenced outputs without an input.
    for (const auto event : midi)
    {
        // Bindings act on CC and PC only; a longer message (SysEx) would allocate as a MidiMessage.
        if (event.numBytes > 3)
            continue;
        routeMidiMessage (event.getMessage());
    }
}

Norvex::Result CorvaneProfilerAudioProcessor::onUpdateProgram (Norvex::Program& program)
{
    // Nothing to migrate yet between versions: a program only records the version it now has.
    const int version = getApplicationDescriptor()->getVersionNumber();
    if (program.getVersion() != version)
        program.setVersion (version);
    return Norvex::Result::ok();
}

Norvex::Result CorvaneProfilerAudioProcessor::onUpdateBank (Norvex::ProgramBank& bank)
{
    for (int i = 0; i < bank.getNumPrograms(); ++i)
        updateProgram (bank.getProgram (i));
    return Norvex::Result::ok();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvaneProfilerAudioProcessor();
}
