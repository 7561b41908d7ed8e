/*
 * Gathers favourites from three sources into one table of XML rows and sends what the user does
 * with a row back to the source it came from. The builders fill allRows; loading, menus and hearts
 * take row numbers that count in visibleRows. A row keeps no separate kind field: getItemKind
 * reads it back from the "PresetType" text, so the labels written by the builders and those tested
 * there must stay the same. A heart changed here only sets favouritesChanged, which
 * onVisibilityChanged acts on later, while a change message rebuilds the rows at once.
 */
#include "gui/library/FavouritesBrowserComponent.h"

#include "common/HeaderConstants.h"
#include "gui/host/LibraryEditorInterface.h"
#include "gui/library/LibraryViews.h"

#include <vector>

namespace
{
// The filter lists, in factory order: (column id, title).
const std::vector<std::pair<int, juce::String>> favouritesFilterCategories {
    { 2, "Pack / Folder" }, { 3, "Preset Type" }, { 4, "Artist / User" }, { 5, "Profile / Trace" },
    { 6, "Instrument" },    { 11, "Gain Type" },  { 7, "Amplifier" },     { 8, "Cabinet" },
    { 9, "Microphone" },    { 10, "Stomp" },      { 12, "Guitar" },       { 13, "Pickup" },
};

const char* const emptyMessage = "No presets have been favorited";
} // namespace

//==============================================================================
FavouritesBrowserComponent::FavouritesBrowserComponent (LibraryProcessorInterface& processorToUse,
                                                        PluginGlobalSettings& settings)
    : PresetBrowserBase (processorToUse, settings,
                         { "FavouritesBrowserComponent", favouritesBrowserColumnTitles, favouritesFilterCategories,
                           PluginGlobalSettings::favoritePresetsTable, PluginGlobalSettings::favoritePresetsFilterPanel,
                           processorToUse.getFavouritesBrowserState() })
{
}

//==============================================================================
void FavouritesBrowserComponent::buildRows()
{
    // Replacing the document deletes the earlier rows, so an element pointer taken from allRows
    // before this call must not be used after it.
    allRows = std::make_unique<juce::XmlElement> ("data");
    addPackPresetRows();
    addTraceRows();
    addUserPresetRows();
    // Runs after all three sources have added their rows, because the filter lists are filled from
    // them.
    applyFilters (BrowserFilterComponent::refillAllLists | BrowserFilterComponent::dropSelections);
    // Cleared whatever caused the rebuild, so the next visibility change does not repeat it.
    favouritesChanged = false;
}

// Walks the installed packs and looks for keys that name them, so rows come in pack order, and a
// key whose pack is not installed gives no row.
void FavouritesBrowserComponent::addPackPresetRows()
{
    auto& packs = libraryProcessor.getProfilesManager();
    const auto keys = libraryProcessor.getFavouritePackPresetKeys();
    for (int i = 0; i < packs.getNumPacks(); ++i)
    {
        const auto* pack = packs.getPack (i);
        if (pack == nullptr)
            continue;
        const auto packName = juce::String::fromUTF8 (pack->getName().c_str());
        juce::StringArray names;
        for (const auto& key : keys)
        {
            // A key without a semicolon serves as both the pack and the preset.
            const int split = key.indexOfChar (';');
            // Only the first semicolon splits: "Blues;Lead;2" gives the pack "Blues" and the
            // preset "Lead;2".
            const auto prefix = split < 0 ? key : key.substring (0, split);
            if (prefix == packName)
                names.add (split < 0 ? key : key.substring (split + 1));
        }
        if (names.isEmpty())
            continue;
        const auto& presets = packs.getPackProgramBank (i);
        for (const auto& name : names)
        {
            const int found = presets.indexOfProgram (Norvex::String (name.toRawUTF8()));
            // The key can outlive the preset it names; such a key is passed over.
            if (found < 0)
                continue;
            const auto& preset = presets.getProgram (found);
            auto* row = allRows->createNewChildElement ("item");
            // Written as the row's folder, which loadRow and the row menu later hand on as the
            // pack's name.
            const auto bankName = toJuce (preset.getBank());
            row->setAttribute ("PresetName", toJuce (preset.getName()));
            row->setAttribute ("PackFolder", bankName);
            row->setAttribute ("PresetType", FavouritesTypeLabels[packPresetKind]);
            row->setAttribute ("ArtistUser", bankName);
            setPackPresetColumns (*row, preset);
            row->setAttribute ("Favourite",
                               isFavourite (packPresetKind, bankName, toJuce (preset.getName())) ? "1" : "0");
        }
    }
}

// Here the favourite mark sits on the trace program itself, so no key list is needed as it is for
// pack presets.
void FavouritesBrowserComponent::addTraceRows()
{
    auto& banks = libraryProcessor.getTraceBanks();
    for (int b = 0; b < banks.getNumBanks(); ++b)
    {
        const auto& bank = banks.getBank (b);
        if (toJuce (bank.getName()) == PresetBrowserBase::defaultName)
            continue;
        for (int p = 0; p < bank.getNumPrograms(); ++p)
        {
            const auto& trace = bank.getProgram (p);
            if (! trace.isFavourited() || toJuce (trace.getName()) == PresetBrowserBase::defaultName)
                continue;
            auto* row = allRows->createNewChildElement ("item");
            row->setAttribute ("PresetName", toJuce (trace.getName()));
            row->setAttribute ("PackFolder", toJuce (trace.getBank()));
            // The trace type follows the label directly: a "Stomp" trace gets the label plus
            // "Stomp". loadRow cuts the label off again to choose the player.
            row->setAttribute ("PresetType", FavouritesTypeLabels[traceKind] + metadataText (trace, "TraceType"));
            setTraceColumns (*row, trace);
            row->setAttribute ("Favourite", "1");
        }
    }
}

void FavouritesBrowserComponent::addUserPresetRows()
{
    auto& banks = libraryProcessor.getUserPresetBanks();
    for (int b = 0; b < banks.getNumBanks(); ++b)
    {
        const auto& bank = banks.getBank (b);
        if (toJuce (bank.getName()) == PresetBrowserBase::defaultName)
            continue;
        for (int p = 0; p < bank.getNumPrograms(); ++p)
        {
            const auto& program = bank.getProgram (p);
            if (! program.isFavourited() || toJuce (program.getName()) == PresetBrowserBase::defaultName)
                continue;
            auto* row = allRows->createNewChildElement ("item");
            row->setAttribute ("PresetName", toJuce (program.getName()));
            row->setAttribute ("PackFolder", toJuce (program.getBank()));
            row->setAttribute ("PresetType", FavouritesTypeLabels[userPresetKind]);
            // A preset made on a pack profile takes its gear columns from that pack preset; any
            // other takes them from its own metadata, as a trace does.
            if (metadataText (program, "ProfileReference").isNotEmpty())
            {
                const auto packName = metadataText (program, "ProfilePack");
                const auto profileName = metadataText (program, "ProfileName");
                row->setAttribute ("ArtistUser", packName);
                row->setAttribute ("ProfileTrace", profileName);
                // The pack preset may not be found. The row then still shows the pack and profile
                // names, without the columns copied from the preset.
                if (const auto* packPreset = findPackPreset (packName, profileName))
                    setPackPresetColumns (*row, *packPreset);
            }
            else
            {
                row->setAttribute ("ProfileTrace", metadataText (program, "TraceName"));
                setTraceColumns (*row, program);
            }
            row->setAttribute ("Favourite", "1");
        }
    }
}

// The pack and user labels must match the whole text, the trace label only its beginning, since
// the trace type comes after it. An index outside the rows gives a null child and so noKind.
int FavouritesBrowserComponent::getItemKind (const juce::XmlElement& rows, int rowIndex)
{
    const auto* row = rows.getChildElement (rowIndex);
    if (row == nullptr)
        return noKind;
    const auto type = row->getStringAttribute ("PresetType");
    if (type == FavouritesTypeLabels[packPresetKind])
        return packPresetKind;
    if (type == FavouritesTypeLabels[userPresetKind])
        return userPresetKind;
    return type.startsWith (FavouritesTypeLabels[traceKind]) ? traceKind : noKind;
}

void FavouritesBrowserComponent::resetForShowing()
{
    selectedFolder.clear();
    selectedName.clear();
    setSearchAndFiltersAside();
}

//==============================================================================
void FavouritesBrowserComponent::loadRow (int row)
{
    // Also keeps the item pointer below from being null, as a row number can be out of date once
    // the rows have been filtered or rebuilt.
    if (visibleRows == nullptr || row < 0 || row >= visibleRows->getNumChildElements())
        return;
    const auto* item = visibleRows->getChildElement (row);
    const int kind = getItemKind (*visibleRows, row);
    const auto folder = item->getStringAttribute ("PackFolder");
    const auto name = item->getStringAttribute ("PresetName");
    if (kind == packPresetKind)
    {
        juce::Component::SafePointer<FavouritesBrowserComponent> self (this);
        // The browser may be deleted while the question is open, so self is tested after the
        // answer and before any member is used again.
        if (! confirmLeavingCurrentPreset() || self == nullptr)
            return;
        // A pack or preset that is gone loads nothing; the browser shows no message for it.
        (void) libraryProcessor.loadPackPreset (Norvex::String (folder.toRawUTF8()), Norvex::String (name.toRawUTF8()),
                                                false, true);
    }
    else if (kind == userPresetKind)
    {
        // When this returns false, the table refresh at the end is skipped too.
        if (! loadUserPresetAfterQuestion (folder, name))
            return;
    }
    else if (kind == traceKind)
    {
        const auto type = item->getStringAttribute ("PresetType")
                              .fromFirstOccurrenceOf (FavouritesTypeLabels[traceKind], false, false);
        // "Stomp" selects player 1; every other type, an empty one included, selects player 4.
        constexpr int stompPlayer = 1, ampPlayer = 4;
        if (auto* editor = libraryProcessor.getActiveLibraryEditor())
            editor->loadNeuralTrace (folder, name, type == "Stomp" ? stompPlayer : ampPlayer);
    }
    refreshTableAfterLoad();
}

void FavouritesBrowserComponent::showRowMenu (int row)
{
    if (libraryProcessor.getActiveLibraryEditor() == nullptr || visibleRows == nullptr)
        return;
    const auto* item = visibleRows->getChildElement (row);
    if (item == nullptr)
        return;
    juce::PopupMenu menu;
    switch (getItemKind (*visibleRows, row))
    {
        case packPresetKind: menu.addItem (showInPackBrowserItemId, "Show in Artist Expansion Browser"); break;
        case traceKind: menu.addItem (showInTraceBrowserItemId, "Show in My Traces Browser"); break;
        case userPresetKind: menu.addItem (showInUserPresetBrowserItemId, "Show in My Presets Browser"); break;
        // A row of unknown kind has nowhere to be shown, so no menu opens.
        default: return;
    }
    // The rows may be rebuilt while the menu is open: the row's names are kept from now.
    const auto folder = item->getStringAttribute ("PackFolder");
    const auto name = item->getStringAttribute ("PresetName");
    juce::Component::SafePointer<FavouritesBrowserComponent> self (this);
    // Returns at once, and the choice arrives later through the callback. The callback therefore
    // holds copies of the names and a SafePointer, never the item pointer or the row number.
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [self, folder, name] (int result)
                        {
                            if (self != nullptr)
                                self->menuResultChosen (result, folder, name);
                        });
}

void FavouritesBrowserComponent::menuResultChosen (int result, const juce::String& folder, const juce::String& name)
{
    // Fetched again, because the editor seen when the menu opened may have closed since.
    auto* editor = libraryProcessor.getActiveLibraryEditor();
    if (editor == nullptr)
        return;
    // A dismissed menu gives 0, which matches none of the ids, as they start at 1.
    if (result == showInPackBrowserItemId)
    {
        auto& packs = libraryProcessor.getProfilesManager();
        const int pack = packs.findPack (Norvex::String (folder.toRawUTF8()));
        // The pack may have been removed since the rows were built.
        if (pack < 0)
            return;
        // The pack browser is opened on all of the pack's presets, not just the favourite; the
        // chosen one is selected afterwards.
        juce::StringArray presets;
        const auto& bank = packs.getPackProgramBank (pack);
        for (int p = 0; p < bank.getNumPrograms(); ++p)
            presets.add (toJuce (bank.getProgram (p).getName()));
        editor->openPackBrowserOnPack (folder, presets);
        editor->selectInLibraryBrowser (LibraryEditorInterface::packBrowser, folder, name);
    }
    else if (result == showInTraceBrowserItemId)
    {
        editor->showNeuralTraceBrowser (true, 0, false);
        editor->selectInLibraryBrowser (LibraryEditorInterface::traceBrowser, folder, name);
    }
    else if (result == showInUserPresetBrowserItemId)
    {
        editor->showUserPresetBrowser (true, false);
        editor->selectInLibraryBrowser (LibraryEditorInterface::userPresetBrowser, folder, name);
    }
}

// The row's kind serves as its heart key, since setFavourite and isFavourite need the kind to find
// the owning browser.
int FavouritesBrowserComponent::getHeartKey (int row)
{
    return visibleRows != nullptr ? getItemKind (*visibleRows, row) : noKind;
}

void FavouritesBrowserComponent::setFavourite (int kind, const juce::String& folder, const juce::String& name,
                                               bool favourite, bool)
{
    auto* views = LibraryViews::of (libraryProcessor.getActiveLibraryEditor());
    if (views == nullptr)
        return;
    if (auto* owner = views->getLibraryBrowser (kind))
        owner->setFavourite (-1, folder, name, favourite, false);
    // No rows are touched here, so row numbers in the open table stay valid after a click on a
    // heart.
    favouritesChanged = true;
}

// Favourites are not stored here; the owning browser answers. Without an editor, or without a
// browser for that kind, the answer is false.
bool FavouritesBrowserComponent::isFavourite (int kind, const juce::String& folder, const juce::String& name)
{
    auto* views = LibraryViews::of (libraryProcessor.getActiveLibraryEditor());
    auto* owner = views != nullptr ? views->getLibraryBrowser (kind) : nullptr;
    return owner != nullptr && owner->isFavourite (-1, folder, name);
}

//==============================================================================
void FavouritesBrowserComponent::actionListenerCallback (const juce::String& message)
{
    if (message == FavouritePresetsChangedActionMessage)
        buildRows();
}

void FavouritesBrowserComponent::closeRequested()
{
    // Works as a toggle through the editor: while the browser is visible this asks for false and
    // so hides it.
    if (auto* editor = libraryProcessor.getActiveLibraryEditor())
        editor->showFavouritesBrowser (! isVisible());
}

void FavouritesBrowserComponent::refresh()
{
    // The rows are first built when needed, which also guarantees that allRows is not null below.
    if (allRows == nullptr)
        buildRows();
    // Counts allRows, not visibleRows: filters that hide every row leave the table showing, and
    // the message appears only when there are no favourites at all.
    showTableOrMessage (allRows->getNumChildElements() > 0, emptyMessage);
}

void FavouritesBrowserComponent::onVisibilityChanged()
{
    if (isVisible() && filterPanelShown)
        refreshFilterValues (BrowserFilterComponent::refillAllLists);
    // Not tied to isVisible(), so hiding the browser rebuilds too, and a favourite cleared here
    // has left the rows before the next showing.
    if (favouritesChanged)
        buildRows();
    // A sort column of 0 means that the header has none yet. The rows are then sorted by column 2,
    // "Pack / Folder"; a column the user chose is kept. This comes last so that it sorts the
    // rebuilt rows.
    if (table.getHeader().getSortColumnId() == 0 && isVisible())
        sortRows (2, true);
}
