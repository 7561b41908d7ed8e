#include "CorvaneProfilerAudioProcessor.h"

#include "PluginProperties.h"
#include "ProcessorMetadata.h"
#include "ProcessorParameterList.h"
#include "ProcessorStateKeys.h"
#include "framework/program/GlobalMidiBindingsFile.h"
#include "framework/program/MidiLearnHandler.h"

#include <memory>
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

// The parameter list and the metadata keys; defaultProgram keeps them at their declared defaults
// before the template takes the built-in program's values and its pack reference.
Norvex::Program makeTemplateProgram (Norvex::Program& defaultProgram)
{
    Norvex::Program program = makeGenericProgram();
    ProcessorParameterList::declare (program);
    ProcessorMetadata::declareProgramKeys (program);
    defaultProgram = program;
    // A damaged built-in text leaves the declared defaults in place; the instance goes on.
    ProcessorMetadata::applyBuiltInProgram (program);
    ProcessorMetadata::declareProfileKeys (program);
    return program;
}
} // namespace

CorvaneProfilerAudioProcessor::CorvaneProfilerAudioProcessor()
    : Norvex::juce_ext::AudioApplication (&PluginProperties::getInstance(),
                                          BusesProperties()
                                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      defaultProgram (makeGenericProgram()), templateProgram (makeTemplateProgram (defaultProgram))
{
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
