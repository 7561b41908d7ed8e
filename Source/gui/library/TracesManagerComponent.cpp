#include "gui/library/TracesManagerComponent.h"

#include "common/HeaderConstants.h"
#include "common/TraceVocabulary.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/LibraryEditorInterface.h"
#include "gui/host/LibraryProcessorInterface.h"
#include "gui/host/TraceLibrary.h"
#include "gui/host/TracingSession.h"
#include "gui/library/FavouritesBrowserComponent.h"
#include "gui/library/LibraryViews.h"
#include "gui/library/NeuralTraceBrowserComponent.h"
#include "gui/library/PresetBrowserBase.h"
#include "gui/managers/ProgramManagerTreeViewTable.h"
#include "services/product/CorvaneTavrelProgram.h"

#include <utility>

namespace
{
const char* const mergedTraceKindName = "Merged Trace";

// Base type and merged type, one to one ("Stomp" has no merged counterpart).
const std::pair<const char*, const char*> mergedTypes[] = {
    { "Amp", "Merged Amp" },
    { "Amp + Cab", "Merged Amp + Cab" },
    { "Stomp + Amp", "Merged Stomp + Amp" },
    { "Stomp + Amp + Cab", "Merged Stomp + Amp + Cab" },
};

// The trace programs of the four slots, by the keys a merged trace stores them under.
const char* const slotKeys[] = { "TracerAmpTrace", "TracerStomp1Trace", "TracerStomp2Trace", "TracerStomp3Trace" };

// The descriptive entries of a trace program and the summary entries of a trace file that hold them.
const std::pair<const char*, const char*> descriptiveKeys[] = {
    { "InstrumentType", "TraceInstrumentType" },
    { "GainType", "TraceGainType" },
    { "Notes", "TraceNotes" },
    { "Amplifier", "TraceAmplifier" },
    { "Cabinet", "TraceCabinet" },
    { "Microphone", "TraceMicrophone" },
    { "Stomp", "TraceStomp" },
};

// The summary entries of the folder tables' columns 2 to 11 (column 2 is the name).
const char* const columnKeys[] = { nullptr,          "TraceUserName", "TraceType",       "TraceInstrumentType",
                                   "TraceAmplifier", "TraceCabinet",  "TraceMicrophone", "TraceStomp",
                                   "TraceGainType",  "TraceNotes" };

juce::String textOf (const Norvex::Program& program, const char* key)
{
    return PresetBrowserBase::metadataText (program, key);
}

bool isDefaultName (const Norvex::String& name)
{
    return Norvex::juce_ext::toJuce (name) == PresetBrowserBase::defaultName;
}

// Sets an entry, adding it when the program does not declare it.
void setEntry (Norvex::Program& program, const char* key, const Norvex::Variant& value)
{
    const Norvex::String name (key);
    if (program.hasMetadata (name))
        program.setMetadata (name, value);
    else
        program.addMetadata (name, value);
}

void setText (Norvex::Program& program, const char* key, const juce::String& value)
{
    setEntry (program, key, Norvex::Variant (Norvex::juce_ext::fromJuce (value)));
}

// The attribute of a column: its title, or the title without spaces and slashes when the title is
// not a valid XML name (as the folder tables read it).
juce::String traceAttributeFor (int columnId)
{
    const auto& title = TracesManagerComponent::getColumnTitles()[columnId - 1];
    return juce::XmlElement::isValidXmlName (title) ? title : title.removeCharacters (" /");
}
} // namespace

TracesManagerComponent::TracesManagerComponent()
{
    revertEnabled = false;
    copyPasteEnabled = false;
    saveAsNewFromDefaultEnabled = false;
    saveAlwaysEnabled = true;
    useCreateNewProgram = true;
    // The saving buttons' tooltips name it too.
    newProgramKindName = mergedTraceKindName;
}

TracesManagerComponent::~TracesManagerComponent()
{
    for (auto slot = ownedSlots.rbegin(); slot != ownedSlots.rend(); ++slot)
        slot->reset();
}

const juce::StringArray& TracesManagerComponent::getColumnTitles()
{
    static const juce::StringArray titles { "Favourite", "Name",       "User",  "Trace Type", "Instrument", "Amplifier",
                                            "Cabinet",   "Microphone", "Stomp", "Gain Type",  "Notes" };
    return titles;
}

juce::String TracesManagerComponent::toMergedType (const juce::String& traceType)
{
    for (const auto& [base, merged] : mergedTypes)
        if (traceType == base)
            return merged;
    return traceType;
}

juce::String TracesManagerComponent::toBaseType (const juce::String& traceType)
{
    for (const auto& [base, merged] : mergedTypes)
        if (traceType == merged)
            return base;
    return traceType;
}

//==============================================================================
void TracesManagerComponent::paint (juce::Graphics& g)
{
    if (! initialised || treeView == nullptr || treeView->getRootItem() == nullptr
        || treeView->getRootItem()->getNumSubItems() > 0)
        return;
    g.setColour (juce::Colour (0xffffffff));
    g.setFont (CorvaneFonts::interRegular (static_cast<float> (getHeight()) * 0.04f));
    g.drawFittedText ("Add Traces here using the\nTracer or Discover...", getLocalBounds(),
                      juce::Justification::centred, 2, 1.0f);
}

const Norvex::Program* TracesManagerComponent::findProgram (int bankIndex, int programIndex) const
{
    if (bankAggregator == nullptr || bankIndex < 0 || bankIndex >= bankAggregator->getNumBanks())
        return nullptr;
    const auto& bank = bankAggregator->getBank (bankIndex);
    if (programIndex < 0 || programIndex >= bank.getNumPrograms())
        return nullptr;
    return &bank.getProgram (programIndex);
}

void TracesManagerComponent::loadProgram (int bankIndex, int programIndex)
{
    const auto* trace = findProgram (bankIndex, programIndex);
    if (trace == nullptr || editor == nullptr)
        return;
    const int player = textOf (*trace, "TraceType") == "Stomp" ? 1 : 4;
    editor->loadNeuralTrace (toJuce (bankAggregator->getBank (bankIndex).getName()), toJuce (trace->getName()), player);
}

void TracesManagerComponent::openFullBrowser()
{
    if (editor == nullptr)
        return;
    editor->showNeuralTraceBrowser (true, 0, true);
    editor->hideLibraryTabs();
}

void TracesManagerComponent::onBanksStructureChanged()
{
    rebuildBrowserRows();
}

void TracesManagerComponent::onProgramDataChanged()
{
    rebuildBrowserRows();
}

void TracesManagerComponent::rebuildBrowserRows()
{
    auto* views = LibraryViews::of (editor);
    if (! initialised || views == nullptr)
        return;
    if (auto* browser = views->getTraceBrowser())
        browser->buildRows();
    if (auto* browser = views->getFavouritesBrowser())
        browser->buildRows();
}

//==============================================================================
Norvex::Program TracesManagerComponent::createNewProgram()
{
    auto* traces = processor != nullptr ? processor->getTraceLibrary() : nullptr;
    if (traces == nullptr)
        return ProgramManagerComponent::createNewProgram();
    Norvex::Program merged (traces->getFullProgramTemplate());

    auto& rig = processor->getUserPresetBanks();
    const int bank = rig.getDefaultBankIndex();
    if (bank >= 0 && bank < rig.getNumBanks())
        if (const auto* current = rig.getBank (bank).getCurrentProgram())
            merged.copyValuesFrom (*current);

    for (int slot = 0; slot < 4; ++slot)
    {
        Norvex::Variant object;
        processor->getLoadedTraceProgram (slot).toVariant (object);
        setEntry (merged, slotKeys[slot], object);
    }
    const auto& ampTrace = processor->getLoadedTraceProgram (0);
    for (const auto& [traceKey, summaryKey] : descriptiveKeys)
        setText (merged, summaryKey, textOf (ampTrace, traceKey));
    setText (merged, "TraceType", toMergedType (textOf (ampTrace, "TraceType")));
    return merged;
}

bool TracesManagerComponent::mustSaveAsNew (int bankIndex, int programIndex)
{
    const auto* trace = findProgram (bankIndex, programIndex);
    return trace == nullptr || ! isMergedTraceTypeText (textOf (*trace, "TraceType"));
}

//==============================================================================
void TracesManagerComponent::fillRows (int bankIndex, juce::XmlElement& data)
{
    if (bankAggregator == nullptr || bankIndex < 0 || bankIndex >= bankAggregator->getNumBanks())
        return;
    const auto& bank = bankAggregator->getBank (bankIndex);
    if (isDefaultName (bank.getName()))
        return;
    for (int p = 0; p < bank.getNumPrograms(); ++p)
    {
        const auto& trace = bank.getProgram (p);
        if (isDefaultName (trace.getName()))
            continue;
        auto* row = data.createNewChildElement ("item");
        row->setAttribute (traceAttributeFor (nameColumnId), toJuce (trace.getName()));
        for (int column = 3; column <= 11; ++column)
            row->setAttribute (traceAttributeFor (column), textOf (trace, columnKeys[column - 2]));
        row->setAttribute (traceAttributeFor (1), trace.isFavourited() ? 1 : 0);
        if (row->getStringAttribute (traceAttributeFor (3)).isEmpty())
            row->setAttribute (traceAttributeFor (3), "Unknown Username");
    }
}

std::pair<int, int> TracesManagerComponent::findTraceIgnoringCase (const juce::String& folderName,
                                                                   const juce::String& traceName) const
{
    if (bankAggregator == nullptr)
        return { -1, -1 };
    for (int b = 0; b < bankAggregator->getNumBanks(); ++b)
    {
        const auto& bank = bankAggregator->getBank (b);
        if (! toJuce (bank.getName()).equalsIgnoreCase (folderName))
            continue;
        for (int p = 0; p < bank.getNumPrograms(); ++p)
            if (toJuce (bank.getProgram (p).getName()).equalsIgnoreCase (traceName))
                return { b, p };
        return { b, -1 };
    }
    return { -1, -1 };
}

void TracesManagerComponent::setFavourite (int, const juce::String& folderName, const juce::String& traceName,
                                           bool favourite, bool notify)
{
    const auto [bank, program] = findTraceIgnoringCase (folderName, traceName);
    if (program < 0 || programManager == nullptr)
        return;
    // The saved values with the new flag: a heart never stores edits the user has not saved. A
    // failed save keeps the flag in memory and tells no one.
    (void) programManager->saveFavourite (bank, program, favourite, ProgramManager::programDataNotification);
    if (notify)
        sendActionMessage (FavouritePresetsChangedActionMessage);
}

bool TracesManagerComponent::isFavourite (int, const juce::String& folderName, const juce::String& traceName)
{
    const auto [bank, program] = findTraceIgnoringCase (folderName, traceName);
    return program >= 0 && bankAggregator->getBank (bank).getProgram (program).isFavourited();
}

//==============================================================================
void TracesManagerComponent::addFolderMenuItems (juce::PopupMenu& menu, int bankIndex)
{
    // Every folder holds its seed trace "Default": a second trace is one to work on.
    const bool hasTraces = bankAggregator != nullptr && bankIndex >= 0 && bankIndex < bankAggregator->getNumBanks()
                           && bankAggregator->getBank (bankIndex).getNumPrograms() >= 2;
    menu.addItem (batchEditItemId, "Batch Edit Metadata", hasTraces);
    menu.addItem (uploadItemId, "Upload to Discover", hasTraces);
}

void TracesManagerComponent::addProgramMenuItems (juce::PopupMenu& menu, bool, int bankIndex, int programIndex)
{
    if (treeView != nullptr && treeView->getRootItem() != nullptr && treeView->getNumSelectedItems() > 1)
    {
        menu.addItem (batchEditItemId, "Batch Edit Metadata", true);
        return;
    }
    const auto* trace = findProgram (bankIndex, programIndex);
    const bool merged = trace != nullptr && isMergedTraceTypeText (textOf (*trace, "TraceType"));
    menu.addItem (editItemId, merged ? juce::String ("Edit Metadata") : "Edit " + itemKindName, true);
    menu.addItem (uploadItemId, "Upload to Discover", true);
}

void TracesManagerComponent::handleMenuResult (int result, int bankIndex, int programIndex)
{
    switch (result)
    {
        case editItemId:
            if (findProgram (bankIndex, programIndex) != nullptr)
                editTrace (makeTarget (bankIndex, programIndex));
            break;
        case uploadItemId:
            if (bankIndex >= 0)
                upload (makeTarget (bankIndex, programIndex));
            break;
        case batchEditItemId: batchEdit(); break;
        default: break;
    }
}

bool TracesManagerComponent::confirmDiscardingUnsavedTrace()
{
    auto* tracing = processor != nullptr ? processor->getTracingSession() : nullptr;
    if (tracing == nullptr || tracing->recordings().empty())
        return true;
    const auto recording = juce::File::createFileWithoutCheckingPath (toJuce (tracing->recordings().front().path));
    if (! recording.existsAsFile())
        return true;
    return askOkCancel ("Warning",
                        "The Tracer contains an unsaved Trace that will be discarded. Do you wish to continue?");
}

void TracesManagerComponent::editTrace (const ItemTarget& target)
{
    auto* tracing = processor != nullptr ? processor->getTracingSession() : nullptr;
    auto* traces = processor != nullptr ? processor->getTraceLibrary() : nullptr;
    if (tracing == nullptr || traces == nullptr || editor == nullptr)
        return;
    juce::Component::SafePointer<TracesManagerComponent> self (this);
    if (! confirmDiscardingUnsavedTrace() || self == nullptr)
        return;
    // The question ran a modal loop: the folders may have changed meanwhile.
    const auto [bank, program] = findTarget (target);
    const auto* found = findProgram (bank, program);
    if (found == nullptr)
        return;
    const Norvex::Program trace (*found);
    const bool merged = isMergedTraceTypeText (textOf (trace, "TraceType"));

    tracing->reset();
    auto& edited = tracing->tracingProgram();
    if (! merged)
    {
        const Norvex::String ampTraceKey ("TracerAmpTrace");
        if (trace.hasMetadata (ampTraceKey) && trace.getMetadataEntry (ampTraceKey).value.isObject())
        {
            Norvex::Program read (traces->getDefaultTraceProgram());
            if (read.fromVariant (trace.getMetadataEntry (ampTraceKey).value, nullptr).wasOk())
                edited = read;
        }
    }
    else
    {
        for (const auto& [traceKey, summaryKey] : descriptiveKeys)
            setText (edited, traceKey, textOf (trace, summaryKey));
        setText (edited, "TraceType", toBaseType (textOf (trace, "TraceType")));
    }
    if (! edited.isReadOnly())
        edited.setName (trace.getName());
    tracing->sendAllSettings();
    tracing->folderName() = bankAggregator->getBank (bank).getName();
    editor->showNeuralTracerOnTraces (merged ? 2 : 1, { LibraryEditorInterface::makeTraceListEntry (bank, program) });
}

juce::Array<juce::int64> TracesManagerComponent::collectSelectedTraces() const
{
    juce::Array<juce::int64> list;
    if (treeView == nullptr || bankAggregator == nullptr)
        return list;
    const auto addIfTrace = [this, &list] (int bank, int program)
    {
        if (const auto* trace = findProgram (bank, program); trace != nullptr && ! isDefaultName (trace->getName()))
            list.add (LibraryEditorInterface::makeTraceListEntry (bank, program));
    };
    for (int i = 0; i < treeView->getNumSelectedItems(); ++i)
    {
        auto* item = treeView->getSelectedItem (i);
        if (auto* folder = dynamic_cast<ProgramManagerTreeViewItem*> (item))
        {
            if (folder->type != ProgramManagerTreeViewItem::folder || folder->bankIndex < 0
                || folder->bankIndex >= bankAggregator->getNumBanks())
                continue;
            const int count = bankAggregator->getBank (folder->bankIndex).getNumPrograms();
            for (int p = 0; p < count; ++p)
                addIfTrace (folder->bankIndex, p);
        }
        else if (auto* table = dynamic_cast<ProgramManagerTreeViewTableItem*> (item))
        {
            // A table stands for the trace selected in it, which the view recorded last.
            if (table->bankIndex == lastSelectedBankIndex)
                addIfTrace (lastSelectedBankIndex, lastSelectedProgramIndex);
        }
    }
    return list;
}

void TracesManagerComponent::batchEdit()
{
    if (editor == nullptr)
        return;
    juce::Component::SafePointer<TracesManagerComponent> self (this);
    if (! confirmDiscardingUnsavedTrace() || self == nullptr)
        return;
    editor->showNeuralTracerOnTraces (3, collectSelectedTraces());
}

void TracesManagerComponent::upload (const ItemTarget& target)
{
    if (processor == nullptr || ! target.hasBank)
        return;
    const auto name = target.hasProgram ? target.programName : target.bankName;
    juce::Component::SafePointer<TracesManagerComponent> self (this);
    if (! askOkCancel ("Upload", "Are you sure you want to upload '" + name + "' to Discover?") || self == nullptr)
        return;
    // The question ran a modal loop: the folders may have changed meanwhile.
    const auto [bank, program] = findTarget (target);
    auto* parent = getEditorComponent();
    if (bank < 0 || parent == nullptr)
        return;
    const auto wrap = [] (const Norvex::Program& trace)
    {
        auto wrapper = std::make_shared<CorvaneTavrelProgram> (trace);
        wrapper->program.setModified (true);
        wrapper->program.setFavourited (false);
        return LibraryProcessorInterface::UploadProgram (std::move (wrapper));
    };
    if (! target.hasProgram)
    {
        std::vector<LibraryProcessorInterface::UploadProgram> programs;
        const auto& folder = bankAggregator->getBank (bank);
        for (int p = 0; p < folder.getNumPrograms(); ++p)
            if (! isDefaultName (folder.getProgram (p).getName()))
                programs.push_back (wrap (folder.getProgram (p)));
        processor->uploadFolderToTavrel (name.toStdString(), std::move (programs), *parent, false, std::nullopt);
    }
    else if (program >= 0)
    {
        processor->uploadProgramToTavrel (wrap (bankAggregator->getBank (bank).getProgram (program)), *parent, false,
                                          std::nullopt);
    }
}
