/*
 * Stands in for the audio processor behind an editor. The constructor sets up real parameters, a
 * program bank and MIDI learn, so editor controls have something to work on. Later calls are
 * answered in one of three ways: from members such as the editor state and the refusal maps, by
 * recording the argument for later inspection, or by throwing through notHeld for services it
 * doesn't have.
 */
#include "StandInEditorHost.h"

#include "common/PluginProperties.h"
#include "common/ProcessorStateKeys.h"
#include "framework/program/GlobalMidiBindingsFile.h"
#include "framework/program/MidiLearnHandler.h"
#include "framework/program/ProgramBank.h"
#include "plugin/ProcessorMetadata.h"
#include "plugin/ProcessorStartup.h"
#include "rig/ProcessorParameterList.h"
#include "services/ProcessorServices.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace corvane::test
{
namespace
{
// The processor's template: its parameters, its program keys and the built-in program's values.
Norvex::Program makePluginTemplate()
{
    // Parameters and program keys are declared before the built-in values are applied to them. The
    // name is set again afterwards, so the template is called "Default" whatever that step does to
    // it.
    Norvex::Program program ("Default", ProcessorParameterList::parameterCount, Norvex::String());
    ProcessorParameterList::declare (program);
    ProcessorMetadata::declareProgramKeys (program);
    ProcessorMetadata::applyBuiltInProgram (program);
    ProcessorMetadata::declareProfileKeys (program);
    program.setName ("Default");
    return program;
}

Norvex::Program emptyTrace()
{
    // Zero parameters: the program serves only as a named placeholder for a slot.
    return Norvex::Program (Norvex::String ("Empty"), 0, Norvex::String());
}

[[noreturn]] void notHeld (const std::string& what)
{
    // Throwing makes an unexpected use stop with the name of what was asked for. Since this never
    // returns, callers that owe a reference or a result need no return statement.
    throw std::logic_error ("the stand-in host holds no " + what);
}
} // namespace

StandInEditorHost::StandInEditorHost()
    : Norvex::juce_ext::AudioApplication (&PluginProperties::getInstance(),
                                          BusesProperties()
                                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      templateProgram (makePluginTemplate()),
      tuner (Norvex::String ("Guitar Tuner")), tracePrograms { emptyTrace(), emptyTrace(), emptyTrace(), emptyTrace() }
{
    // The same template feeds the parameters, the bank and the MIDI learn handler, so all three
    // agree on the parameter set.
    registerParameters (templateProgram);
    {
        // The bank is filled and added while this guard lives; the block ends it before the
        // handler is made and the program applied.
        ScopedProgramChange change (*this);
        Norvex::ProgramBank bank ("Default", templateProgram, &PluginProperties::getInstance());
        bank.setCurrentProgramIndex (0);
        getProgramBanks().addOrReplaceBank (bank, true);
    }
    auto handler = std::make_unique<Norvex::MidiLearnHandler> (templateProgram, Norvex::getGlobalMidiBindingsFile(),
                                                               midiBindingsKey);
    // Bindings are loaded before the handler is handed over, as the local pointer is null after
    // the move.
    handler->loadBindingsFromFile (Norvex::getGlobalMidiBindingsFile());
    setMidiLearnHandler (std::move (handler));
    ProcessorStartup::setSessionDefaults (*this);
    // Comes last, once the bank and the session defaults it may draw on are in place.
    applyCurrentProgram();
}

StandInEditorHost::~StandInEditorHost()
{
    // Called in the destructor's body, while the members that posted actions could use still
    // exist.
    stopPostedActions();
}

const Norvex::AudioApplicationDescriptor* StandInEditorHost::getApplicationDescriptor() const
{
    return &PluginProperties::getInstance();
}

ProgramManager& StandInEditorHost::getUserPresetManager()
{
    notHeld ("user presets' manager");
}

CorvaneProfilesManager& StandInEditorHost::getProfilesManager()
{
    notHeld ("profile packs");
}

void StandInEditorHost::loadUserPreset (int, int)
{
    notHeld ("user presets");
}

// A browser's remembered texts and panel switch are three editor state values in a row, from `first`.
LibraryProcessorInterface::BrowserState StandInEditorHost::browserState (int first, ColumnLayout& columns,
                                                                         FilterLayout& filters)
{
    // With first at 15 the browser gets values 15, 16 and 17. The four callers start at 3, 11, 15
    // and 19, so their ranges don't overlap; a new one needs three free values in a row.
    auto* values = editorState.values + first;
    return { values[0], values[1], values[2], columns, filters };
}

LibraryProcessorInterface::BrowserState StandInEditorHost::getUserPresetBrowserState()
{
    return browserState (15, editorState.presetColumns, editorState.presetFilters);
}

LibraryProcessorInterface::BrowserState StandInEditorHost::getFavouritesBrowserState()
{
    return browserState (19, editorState.favouriteColumns, editorState.favouriteFilters);
}

LibraryProcessorInterface::BrowserState StandInEditorHost::getTraceBrowserState()
{
    return browserState (11, editorState.traceColumns, editorState.traceFilters);
}

LibraryProcessorInterface::BrowserState StandInEditorHost::getPackBrowserState()
{
    return browserState (3, editorState.packColumns, editorState.packFilters);
}

Norvex::ProgramBankAggregator& StandInEditorHost::getTraceBanks()
{
    notHeld ("trace banks");
}

ProgramManager& StandInEditorHost::getTraceManager()
{
    notHeld ("trace manager");
}

Norvex::Result StandInEditorHost::loadPackPreset (const Norvex::String&, const Norvex::String&, bool, bool)
{
    notHeld ("profile packs");
}

void StandInEditorHost::uploadProgramToTavrel (UploadProgram, juce::Component&, bool, std::optional<std::string>)
{
    notHeld ("exchange service");
}

void StandInEditorHost::uploadFolderToTavrel (std::string, std::vector<UploadProgram>, juce::Component&, bool,
                                              std::optional<std::string>)
{
    notHeld ("exchange service");
}

void StandInEditorHost::loadPackPresetByName (const std::string&, const std::string&, bool)
{
    notHeld ("profile packs");
}

TraceLibrary* StandInEditorHost::getTraceLibrary()
{
    notHeld ("user traces");
}

TracingSession* StandInEditorHost::getTracingSession()
{
    notHeld ("tracing session");
}

void StandInEditorHost::loadNeuralTrace (const Norvex::Program&, int slot, bool, bool)
{
    // Only the slot is kept, in call order. The program isn't stored, so getTraceProgram answers
    // as before.
    loadedTraceSlots.push_back (slot);
}

void StandInEditorHost::rememberEditorView() {}

const Norvex::Program& StandInEditorHost::getTraceProgram (const Norvex::String& slotKey) const
{
    // The key must map to a slot from 0 to 3, as four programs are held and the index isn't
    // checked.
    return tracePrograms[static_cast<size_t> (ProcessorServices::traceSlotOfKey (slotKey))];
}

Norvex::Result StandInEditorHost::getTraceSlotRefusal (const Norvex::String& slotKey) const
{
    // A slot without an entry counts as accepted. Looking it up with find also leaves the map
    // unchanged, which this const method needs.
    const auto refusal = traceSlotRefusals.find (slotKey.toStdString());
    return refusal != traceSlotRefusals.end() ? refusal->second : Norvex::Result::ok();
}

Norvex::Result StandInEditorHost::validateProgramMetadata (const Norvex::String&, const Norvex::Variant& value)
{
    // Refusals are listed by text value alone: the key is ignored, so a listed text is refused
    // under any key, and values that aren't strings pass.
    if (! value.isString())
        return Norvex::Result::ok();
    const auto refusal = refusedMetadataValues.find (value.getString().toStdString());
    return refusal != refusedMetadataValues.end() ? refusal->second : Norvex::Result::ok();
}

const Norvex::NeuralTracePlayer& StandInEditorHost::getPreviewTracePlayer() const
{
    notHeld ("trace preview player");
}

void StandInEditorHost::handOverPreviewMetadata (const Norvex::String&, const Norvex::Variant&)
{
    notHeld ("trace preview player");
}

Norvex::Result StandInEditorHost::matchPreviewTrace (const Norvex::String&, const Norvex::String&,
                                                     const Norvex::String&)
{
    notHeld ("trace preview player");
}

RigMonitor::TremoloRates StandInEditorHost::setTremoloRate (int, int, float hertz)
{
    // Records just the rate, whichever slot or index it was meant for, and answers with the preset
    // rates rather than ones worked out from hertz.
    tappedRates.push_back (hertz);
    return tremoloRates;
}
} // namespace corvane::test
