/*
 * Turns the user's preset banks into XML rows for the base class to filter and show, and carries
 * actions on a row back to the preset behind it. A row holds texts, not bank positions, so
 * loading, the menu and the favourite flag find the preset again by folder and name. refresh()
 * makes the first build once the profiles have loaded; after that the rows change only when
 * buildRows() is called again. resetForShowing() leaves a request that the next refresh() carries
 * out.
 */
#include "gui/library/UserPresetBrowserComponent.h"

#include "common/HeaderConstants.h"
#include "gui/host/LibraryEditorInterface.h"
#include "gui/library/LibraryViews.h"
#include "gui/managers/ProgramManagerComponent.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// The filter lists, in factory order: (column id, title).
const std::vector<std::pair<int, juce::String>> userPresetBrowserFilterCategories {
    { 2, "Folder" },     { 3, "Preset Type" }, { 4, "Artist / User" }, { 5, "Profile / Trace" },
    { 6, "Instrument" }, { 11, "Gain Type" },  { 7, "Amplifier" },     { 8, "Cabinet" },
    { 9, "Microphone" }, { 10, "Stomp" },      { 12, "Guitar" },       { 13, "Pickup" },
};

} // namespace

//==============================================================================
UserPresetBrowserComponent::UserPresetBrowserComponent (LibraryProcessorInterface& processorToUse,
                                                        PluginGlobalSettings& settings)
    : PresetBrowserBase (processorToUse, settings,
                         { "UserPresetBrowserComponent", userPresetBrowserColumnTitles,
                           userPresetBrowserFilterCategories, PluginGlobalSettings::userPresetTable,
                           PluginGlobalSettings::userPresetFilterPanel, processorToUse.getUserPresetBrowserState() }),
      userPresetBanks (processorToUse.getUserPresetBanks())
{
}

// Walks the banks in order and leaves out folders and presets that carry the default name. A
// preset with a profile reference gets the columns of its pack preset, any other the columns of
// its own trace metadata.
void UserPresetBrowserComponent::buildRows()
{
    // From here on allRows is set even if no preset qualifies, so refresh() does not build again
    // for an empty library.
    allRows = std::make_unique<juce::XmlElement> ("data");
    // Made apart and added in one pass: appending each row walks the child list to its end.
    std::vector<std::unique_ptr<juce::XmlElement>> rows;
    // Texts many rows hold are made once and shared (juce::String counts its references), and so
    // are the attribute names and metadata keys (made from characters, each is looked up).
    const juce::Identifier folderAttribute (getFolderAttribute());
    static const juce::Identifier presetNameAttribute ("PresetName"), presetTypeAttribute ("PresetType"),
        artistUserAttribute ("ArtistUser"), profileTraceAttribute ("ProfileTrace"), favouriteAttribute ("Favourite");
    static const Norvex::String profileReferenceKey ("ProfileReference"), profilePackKey ("ProfilePack"),
        profileNameKey ("ProfileName"), traceTypeKey ("TraceType"), traceNameKey ("TraceName");
    const juce::String artistPreset ("Artist Preset"), favourited (juce::String (1)), notFavourited (juce::String (0));
    // These two change together: the text is the prefix followed by the type, and they start as
    // the pair for a preset without a type.
    juce::String traceType, traceTypeText ("Trace: ");
    // The columns of each pack preset rows point at, with their attribute names made once.
    using Columns = std::vector<std::pair<juce::Identifier, juce::String>>;
    // lastColumns points into this map. Inserting into a std::map leaves its other entries where
    // they are, so the pointer holds while more pack presets are added.
    std::map<juce::String, Columns> packPresetColumns;
    // Null until the first pack preset. The names alone could not tell, since a first row with two
    // empty names would equal their starting values.
    const Columns* lastColumns = nullptr;
    juce::String lastPackName, lastProfileName;
    for (int b = 0; b < userPresetBanks.getNumBanks(); ++b)
    {
        const auto& bank = userPresetBanks.getBank (b);
        const auto folder = toJuce (bank.getName());
        if (folder == PresetBrowserBase::defaultName)
            continue;
        for (int p = 0; p < bank.getNumPrograms(); ++p)
        {
            const auto& program = bank.getProgram (p);
            const auto name = toJuce (program.getName());
            if (name == PresetBrowserBase::defaultName)
                continue;
            // The pointer is to the element on the heap, so it stays good when the vector grows
            // and moves its owners.
            auto* row = rows.emplace_back (std::make_unique<juce::XmlElement> ("item")).get();
            row->setAttribute (presetNameAttribute, name);
            row->setAttribute (folderAttribute, folder);
            // The reference only decides the kind of row; the pack preset itself is looked up by
            // pack and profile name.
            if (metadataText (program, profileReferenceKey).isNotEmpty())
            {
                const auto packName = metadataText (program, profilePackKey);
                const auto profileName = metadataText (program, profileNameKey);
                // Rows of one pack preset share its columns' texts: it is looked up and read once,
                // and rows of the same pack preset one after the other do not look it up again.
                if (lastColumns == nullptr || packName != lastPackName || profileName != lastProfileName)
                {
                    // The line break keeps the two names apart: "AB" with "C" and "A" with "BC"
                    // would otherwise share the key "ABC".
                    const auto [entry, isNew] = packPresetColumns.try_emplace (packName + "\n" + profileName);
                    if (isNew)
                    {
                        juce::XmlElement columns ("item");
                        // A pack preset that is not found leaves its entry empty. The entry still
                        // counts as known, so the search is not repeated for later rows, which
                        // then show only their own names.
                        if (const auto* packPreset = findPackPreset (packName, profileName))
                            setPackPresetColumns (columns, *packPreset);
                        for (int i = 0; i < columns.getNumAttributes(); ++i)
                            entry->second.emplace_back (juce::Identifier (columns.getAttributeName (i)),
                                                        columns.getAttributeValue (i));
                    }
                    lastColumns = &entry->second;
                    lastPackName = packName;
                    lastProfileName = profileName;
                }
                // The rows of one pack preset share the texts of its names too.
                row->setAttribute (presetTypeAttribute, artistPreset);
                row->setAttribute (artistUserAttribute, lastPackName);
                row->setAttribute (profileTraceAttribute, lastProfileName);
                for (const auto& [attribute, value] : *lastColumns)
                    row->setAttribute (attribute, value);
            }
            else
            {
                // The text is made again only when the type differs from the last trace row's:
                // types A, A, B make two texts for three rows.
                if (const auto type = metadataText (program, traceTypeKey); type != traceType)
                {
                    traceType = type;
                    traceTypeText = "Trace: " + type;
                }
                row->setAttribute (presetTypeAttribute, traceTypeText);
                row->setAttribute (profileTraceAttribute, metadataText (program, traceNameKey));
                setTraceColumns (*row, program);
            }
            // Set after the copied columns, because setAttribute replaces a value of the same
            // name: the preset's own flag has the last word.
            row->setAttribute (favouriteAttribute, program.isFavourited() ? favourited : notFavourited);
        }
    }
    appendRows (*allRows, rows);
    applyFilters (BrowserFilterComponent::refillAllLists | BrowserFilterComponent::dropSelections);
}

void UserPresetBrowserComponent::resetForShowing()
{
    // Only a request: the selection itself is made by the next refresh(), after the rows exist.
    selectCurrentPending = true;
    selectedFolder.clear();
    selectedName.clear();
    setSearchAndFiltersAside();
}

//==============================================================================
void UserPresetBrowserComponent::loadRow (int row)
{
    const auto* item = getVisibleRow (row);
    if (item == nullptr)
        return;
    // Both texts are copies, so they outlive the row element should the rows be rebuilt before
    // loading ends.
    const auto folder = item->getStringAttribute (getFolderAttribute());
    const auto name = item->getStringAttribute ("PresetName");
    // A false result, as when the user declines, leaves the table as it is.
    if (loadUserPresetAfterQuestion (folder, name))
        refreshTableAfterLoad();
}

void UserPresetBrowserComponent::showRowMenu (int row)
{
    auto* views = LibraryViews::of (libraryProcessor.getActiveLibraryEditor());
    auto* view = views != nullptr ? views->getUserPresetsView() : nullptr;
    const auto* item = getVisibleRow (row);
    if (view == nullptr || item == nullptr)
        return;
    // The menu works on bank and program indices, which a row does not hold, so they are looked up
    // from its names.
    const auto [bank, program] =
        findUserPreset (item->getStringAttribute (getFolderAttribute()), item->getStringAttribute ("PresetName"));
    view->showPopupMenuForItem (bank, program, false, false);
}

bool UserPresetBrowserComponent::isCurrentRow (int row)
{
    return isCurrentProgramRow (row, userPresetBanks);
}

void UserPresetBrowserComponent::setFavourite (int, const juce::String& folder, const juce::String& name,
                                               bool favourite, bool notify)
{
    // The row number is ignored: filtering and sorting move rows, while folder and name still lead
    // to the preset. A preset that is gone changes nothing and sends no message.
    const auto [bank, program] = findUserPreset (folder, name);
    if (program < 0)
        return;
    // The saved values with the new flag: edits the user has not saved stay unsaved.
    (void) libraryProcessor.getUserPresetManager().saveFavourite (bank, program, favourite,
                                                                  ProgramManager::noNotification);
    if (notify)
        sendActionMessage (FavouritePresetsChangedActionMessage);
}

bool UserPresetBrowserComponent::isFavourite (int, const juce::String& folder, const juce::String& name)
{
    const auto [bank, program] = findUserPreset (folder, name);
    // A missing preset counts as not favourite, and the test comes first so that a negative index
    // never reaches the bank.
    return program >= 0 && userPresetBanks.getBank (bank).getProgram (program).isFavourited();
}

//==============================================================================
void UserPresetBrowserComponent::closeRequested()
{
    // Asks for the opposite of the present state, so a visible browser is hidden.
    if (auto* editor = libraryProcessor.getActiveLibraryEditor())
        editor->showUserPresetBrowser (! isVisible(), true);
}

void UserPresetBrowserComponent::refresh()
{
    // Artist rows read their columns from pack presets, so the first build waits for the profiles.
    // Until then allRows stays null and each refresh tries again.
    if (allRows == nullptr
        && libraryProcessor.getProfilesManager().getLoadAllState() == CorvaneProfilesManager::loadAllFinished)
        buildRows();
    showBrowserParts (true);
    // Done once per request, so later refreshes leave the user's own selection alone.
    if (selectCurrentPending)
    {
        selectCurrentProgramOf (userPresetBanks);
        selectCurrentPending = false;
    }
}

void UserPresetBrowserComponent::onVisibilityChanged()
{
    // A hidden browser or a closed filter panel skips the refill. Unlike buildRows(), this does
    // not ask for the selections to be dropped.
    if (isVisible() && filterPanelShown)
        refreshFilterValues (BrowserFilterComponent::refillAllLists);
}
