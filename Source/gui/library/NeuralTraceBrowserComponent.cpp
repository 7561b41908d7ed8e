/*
 * Turns the user's trace banks into rows, narrows them by the mode in force and hands a chosen row
 * to the editor together with a player number. Row numbers count through visibleRows, which holds
 * names and texts but no bank indexes, so every action on a trace looks it up again by folder and
 * name. prepareForShowing only notes that the loaded trace is to be selected; refresh builds the
 * rows once the traces are loaded and then serves that request. Calls into the editor may rebuild
 * the rows or close the browser, so code after them first checks that the browser still exists.
 */
#include "gui/library/NeuralTraceBrowserComponent.h"

#include "common/HeaderConstants.h"
#include "common/TraceVocabulary.h"
#include "framework/core/Log.h"
#include "gui/host/LibraryEditorInterface.h"
#include "gui/library/LibraryViews.h"
#include "gui/managers/ProgramManagerComponent.h"
#include "gui/views/PresetInfoComponent.h"

#include <vector>

namespace
{
// The columns in factory order: the hearts first, "Instrument" before "Trace Type".
const juce::Array<int> traceBrowserColumnIds { 12, 1, 2, 3, 5, 4, 10, 9, 6, 7, 8, 11 };

// The filter lists in order, each named by the title of the column it filters.
std::vector<std::pair<int, juce::String>> makeTraceBrowserFilterCategories()
{
    std::vector<std::pair<int, juce::String>> categories;
    // Column ids start at 1 but the titles at index 0, so id 2 takes the title at index 1. The
    // order here is the order of the filter lists. Ids 1, 11 and 12 have none: the trace name, the
    // notes and the hearts.
    for (const int column : { 2, 3, 5, 4, 10, 9, 6, 7, 8 })
        categories.emplace_back (column, traceBrowserColumnTitles[column - 1]);
    return categories;
}
const std::vector<std::pair<int, juce::String>> traceBrowserFilterCategories = makeTraceBrowserFilterCategories();

// Each row attribute after the trace and folder names, by column id, with the metadata it holds.
const std::pair<int, const char*> metadataColumns[] = {
    { 3, "TraceUserName" },  { 4, "TraceType" },      { 5, "TraceInstrumentType" },
    { 6, "TraceAmplifier" }, { 7, "TraceCabinet" },   { 8, "TraceMicrophone" },
    { 9, "TraceStomp" },     { 10, "TraceGainType" }, { 11, "TraceNotes" },
};

// An exact match, case included. A pedal captured together with an amplifier counts as an
// amplifier trace here, so it sets hasAmpTraces and not hasStompTraces.
bool isAmpTraceType (const juce::String& type)
{
    return type == TraceTypes::Amp || type == TraceTypes::AmpCab || type == TraceTypes::StompAmp
           || type == TraceTypes::StompAmpCab;
}
} // namespace

const char* const NeuralTraceBrowserComponent::emptyMessage = "Add Traces here using the Tracer or the Tavrel...";

//==============================================================================
NeuralTraceBrowserComponent::NeuralTraceBrowserComponent (LibraryProcessorInterface& processorToUse,
                                                          PluginGlobalSettings& settings)
    : PresetBrowserBase (processorToUse, settings,
                         { "NeuralTraceBrowser", traceBrowserColumnTitles, traceBrowserFilterCategories,
                           PluginGlobalSettings::traceTable, PluginGlobalSettings::traceFilterPanel,
                           processorToUse.getTraceBrowserState(), "Load random Trace", &traceBrowserColumnIds,
                           favouriteColumn }),
      traceBanks (processorToUse.getTraceBanks())
{
    // The base restored the columns before this browser's factory widths were in place.
    browserTable.restoreColumns (processorToUse.getTraceBrowserState().columns, designWidth);
}

// Takes column ids, not positions in the factory order. A virtual call made while the base class
// is being constructed can't reach this override, which is why the constructor restores the
// columns a second time.
float NeuralTraceBrowserComponent::getFactoryWidthFactor (int columnId)
{
    switch (columnId)
    {
        case 3:
        case 5:
        case 10: return 0.66f;
        case 4: return 0.75f;
        case 11: return 3.0f;
        default: return 1.0f;
    }
}

//==============================================================================
void NeuralTraceBrowserComponent::buildRows()
{
    allRows = std::make_unique<juce::XmlElement> ("data");
    // Both flags start false with the new rows and can only turn true as traces are added.
    hasAmpTraces = false;
    hasStompTraces = false;
    const auto nameAttribute = getNameAttribute();
    const auto folderAttribute = getFolderAttribute();
    const auto userAttribute = getColumnAttributeName (3);
    const auto typeAttribute = getColumnAttributeName (4);
    for (int b = 0; b < traceBanks.getNumBanks(); ++b)
    {
        // The seed folder and, further down, seed traces in other folders are recognised by name
        // alone.
        const auto& bank = traceBanks.getBank (b);
        if (toJuce (bank.getName()) == PresetBrowserBase::defaultName)
            continue;
        for (int p = 0; p < bank.getNumPrograms(); ++p)
        {
            const auto& trace = bank.getProgram (p);
            if (toJuce (trace.getName()) == PresetBrowserBase::defaultName)
                continue;
            auto* row = allRows->createNewChildElement ("item");
            row->setAttribute (nameAttribute, toJuce (trace.getName()));
            // The folder text comes from the trace, while findTrace compares it with the bank's
            // name. The two have to be equal for the row's trace to be found again.
            row->setAttribute (folderAttribute, toJuce (trace.getBank()));
            for (const auto& [column, key] : metadataColumns)
                row->setAttribute (getColumnAttributeName (column), metadataText (trace, key));
            row->setAttribute (getColumnAttributeName (favouriteColumn), trace.isFavourited() ? 1 : 0);
            // The placeholder goes into the row only; the trace's own metadata stays empty.
            if (row->getStringAttribute (userAttribute).isEmpty())
                row->setAttribute (userAttribute, "Unknown Username");
            const auto type = row->getStringAttribute (typeAttribute);
            // Counted before any filtering, so showsTable can tell a library without such traces
            // from one whose rows are merely filtered out.
            hasAmpTraces = hasAmpTraces || isAmpTraceType (type);
            hasStompTraces = hasStompTraces || type == TraceTypes::Stomp;
        }
    }
    applyFilters (BrowserFilterComponent::refillAllLists);
}

// Modes without a branch of their own, such as 0, keep every row. A "Stomp" row is kept in modes 0
// to 3 and dropped in 4 and 5.
bool NeuralTraceBrowserComponent::keepsRow (const juce::XmlElement& row)
{
    const auto type = row.getStringAttribute (getColumnAttributeName (4));
    if (mode >= firstStompMode && mode <= lastStompMode)
        return type == TraceTypes::Stomp;
    if (mode == amplifierMode)
        return type != TraceTypes::Stomp && ! isMergedTraceTypeText (type);
    if (mode == noStompMode)
        return type != TraceTypes::Stomp;
    return true;
}

void NeuralTraceBrowserComponent::prepareForShowing (int newMode, bool reset)
{
    if (reset)
    {
        selectLoadedTraceRequested = true;
        // The remembered row is forgotten here because refresh picks the trace last loaded
        // instead.
        selectedFolder.clear();
        selectedName.clear();
        resetSearchAndFilters (true);
    }
    // After a reset the mode is already 0, so the comparison is with 0 and not with the mode shown
    // before. Asking for 4 then filters the rows again; asking for 0 skips this step.
    if (newMode != mode)
    {
        mode = newMode;
        applyFilters (BrowserFilterComponent::refillAllLists);
    }
}

void NeuralTraceBrowserComponent::resetSearchAndFilters (bool resetMode)
{
    // Done first, so that whatever setting the search aside sets off already sees mode 0.
    if (resetMode)
        mode = allTracesMode;
    setSearchAndFiltersAside();
}

void NeuralTraceBrowserComponent::showTraceById (const juce::String& id)
{
    if (id.isNotEmpty())
        for (int b = 0; b < traceBanks.getNumBanks(); ++b)
        {
            const auto& bank = traceBanks.getBank (b);
            for (int p = 0; p < bank.getNumPrograms(); ++p)
                if (metadataText (bank.getProgram (p), "TraceUuid") == id)
                {
                    // The id is exchanged for the folder and trace names, which is what rows are
                    // found by. Returning at once matters, since the lines after the loops clear
                    // the selection.
                    selectItem (toJuce (bank.getName()), toJuce (bank.getProgram (p).getName()), true);
                    return;
                }
        }
    resetSearchAndFilters (false);
    table.deselectAllRows();
}

//==============================================================================
int NeuralTraceBrowserComponent::getPlayerForRow (int row)
{
    // In these modes the mode's value is itself the slot number: mode 2 loads into stomp slot 2.
    if (mode >= firstStompMode && mode <= lastStompMode)
        return mode;
    if (mode == amplifierMode)
        return amplifierMode;
    // Modes 0 and 5 go by the row's own type: a "Stomp" row gives 1, any other type 4. A missing
    // row also gives 4.
    const auto* item = visibleRows != nullptr ? visibleRows->getChildElement (row) : nullptr;
    const bool stomp = item != nullptr && item->getStringAttribute (getColumnAttributeName (4)) == TraceTypes::Stomp;
    return stomp ? 1 : 4;
}

void NeuralTraceBrowserComponent::loadRow (int row)
{
    // Also turns away the targets stepAndLoad works out for an empty table, 0 forwards and -1
    // backwards.
    if (visibleRows == nullptr || row < 0 || row >= visibleRows->getNumChildElements())
        return;
    auto* editor = libraryProcessor.getActiveLibraryEditor();
    if (editor == nullptr)
        return;
    const auto* item = visibleRows->getChildElement (row);
    // The row's texts are copied: the editor's question may rebuild the rows.
    const auto folder = item->getStringAttribute (getFolderAttribute());
    const auto name = item->getStringAttribute (getNameAttribute());
    // Loading can close the editor and this browser with it, so no member may be touched
    // afterwards without this check.
    juce::Component::SafePointer<NeuralTraceBrowserComponent> self (this);
    editor->loadNeuralTrace (folder, name, getPlayerForRow (row));
    if (self != nullptr)
        refreshTableAfterLoad();
}

void NeuralTraceBrowserComponent::showRowMenu (int row)
{
    auto* views = LibraryViews::of (libraryProcessor.getActiveLibraryEditor());
    auto* view = views != nullptr ? views->getTracesView() : nullptr;
    const auto* item = visibleRows != nullptr ? visibleRows->getChildElement (row) : nullptr;
    if (view == nullptr || item == nullptr)
        return;
    // The view's menu works on bank and program indexes. A trace that went away after the rows
    // were built gives -1, and no menu opens.
    const auto [bank, program] =
        findTrace (item->getStringAttribute (getFolderAttribute()), item->getStringAttribute (getNameAttribute()));
    if (program >= 0)
        view->showPopupMenuForItem (bank, program, false, false);
}

bool NeuralTraceBrowserComponent::isCurrentRow (int row)
{
    return isCurrentProgramRow (row, traceBanks);
}

// Case matters for both names. The first folder of the name decides and no later one is searched:
// a trace at position 1 of bank 2 gives { 2, 1 }, one missing from that bank { 2, -1 }, an unknown
// folder { -1, -1 }. Testing the second value is therefore enough.
std::pair<int, int> NeuralTraceBrowserComponent::findTrace (const juce::String& folder, const juce::String& name) const
{
    for (int b = 0; b < traceBanks.getNumBanks(); ++b)
    {
        const auto& bank = traceBanks.getBank (b);
        if (toJuce (bank.getName()) != folder)
            continue;
        for (int p = 0; p < bank.getNumPrograms(); ++p)
            if (toJuce (bank.getProgram (p).getName()) == name)
                return { b, p };
        return { b, -1 };
    }
    return { -1, -1 };
}

void NeuralTraceBrowserComponent::setFavourite (int, const juce::String& folder, const juce::String& name,
                                                bool favourite, bool notify)
{
    const auto [bank, program] = findTrace (folder, name);
    if (program < 0)
        return;
    // The saved values with the new flag: edits not saved stay unsaved. The rows keep their
    // Favourite text until they are next built.
    const auto saved =
        libraryProcessor.getTraceManager().saveFavourite (bank, program, favourite, ProgramManager::noNotification);
    if (saved.failed())
    {
        Norvex::writeLogLine (Norvex::String ("The favourite of a trace was not saved: ")
                              + Norvex::String (saved.getErrorMessage().toRawUTF8()));
        // The flag did not change, so the table is drawn again to bring the heart back to the
        // value that isFavourite reports.
        table.updateContent();
        table.repaint();
        return;
    }
    if (notify)
        sendActionMessage (FavouritePresetsChangedActionMessage);
}

// Read from the trace itself, because the row's Favourite text can be older than the last click on
// the heart.
bool NeuralTraceBrowserComponent::isFavourite (int, const juce::String& folder, const juce::String& name)
{
    const auto [bank, program] = findTrace (folder, name);
    return program >= 0 && traceBanks.getBank (bank).getProgram (program).isFavourited();
}

//==============================================================================
void NeuralTraceBrowserComponent::stepAndLoad (bool forwards)
{
    const int count = browserTable.getNumRows();
    // With several rows selected the first one is the starting point. Out of 5 rows, forwards from
    // row 4 wraps to 0 and backwards from row 0 to 4; with no selection, forwards starts at 0 and
    // backwards at 4.
    const int selected = table.getSelectedRows().isEmpty() ? -1 : table.getSelectedRows()[0];
    int target;
    if (forwards)
        target = selected < 0 || selected >= count - 1 ? 0 : selected + 1;
    else
        target = selected <= 0 ? count - 1 : selected - 1;
    juce::Component::SafePointer<NeuralTraceBrowserComponent> self (this);
    loadRow (target);
    if (self != nullptr && target >= 0 && target < count)
        table.selectRow (target);
}

void NeuralTraceBrowserComponent::actionListenerCallback (const juce::String& message)
{
    const bool next = message == nextNeuralAmpTraceMessage;
    if (! next && message != previousNeuralAmpTraceMessage)
        return;
    // The rows are filtered before the step, so the neighbour is counted among the traces that
    // load into the amplifier. The browser stays in this mode afterwards.
    if (mode != noStompMode)
    {
        mode = noStompMode;
        applyFilters (BrowserFilterComponent::refillAllLists);
    }
    stepAndLoad (next);
}

void NeuralTraceBrowserComponent::closeRequested()
{
    // Works as a toggle: a visible browser asks to be hidden, a hidden one to be shown.
    if (auto* editor = libraryProcessor.getActiveLibraryEditor())
        editor->showNeuralTraceBrowser (! isVisible(), allTracesMode, true);
}

bool NeuralTraceBrowserComponent::showsTable() const
{
    if (allRows == nullptr || allRows->getNumChildElements() == 0)
        return false;
    // With nothing but "Stomp" traces, mode 4 shows the message, while mode 5 shows the table even
    // though it has no rows.
    if (mode == amplifierMode)
        return hasAmpTraces;
    if (mode >= firstStompMode && mode <= lastStompMode)
        return hasStompTraces;
    return true;
}

void NeuralTraceBrowserComponent::refresh()
{
    // Only the first build happens here; once allRows exists, a changed library needs its own call
    // of buildRows.
    if (allRows == nullptr && libraryProcessor.areTracesLoaded())
        buildRows();
    showTableOrMessage (showsTable(), emptyMessage);
    // Comes after the build so that there are rows to select from, and is served once for each
    // request.
    if (selectLoadedTraceRequested)
    {
        selectCurrentProgramOf (traceBanks);
        selectLoadedTraceRequested = false;
    }
}

void NeuralTraceBrowserComponent::onVisibilityChanged()
{
    // The lists are refilled only while they can be seen; a closed panel is left alone.
    if (isVisible() && filterPanelShown)
        refreshFilterValues (BrowserFilterComponent::refillAllLists);
}
