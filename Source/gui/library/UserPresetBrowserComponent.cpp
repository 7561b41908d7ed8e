#include "gui/library/UserPresetBrowserComponent.h"

#include "common/HeaderConstants.h"
#include "gui/LibraryEditorInterface.h"
#include "gui/managers/ProgramManagerComponent.h"

#include <map>
#include <memory>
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

void UserPresetBrowserComponent::buildRows()
{
    allRows = std::make_unique<juce::XmlElement> ("data");
    // Made apart and added in one pass: appending each row walks the child list to its end.
    std::vector<std::unique_ptr<juce::XmlElement>> rows;
    // Texts many rows hold are made once and shared (juce::String counts its references).
    const juce::Identifier folderAttribute (getFolderAttribute());
    const juce::String artistPreset ("Artist Preset");
    juce::String traceType, traceTypeText ("Trace: ");
    std::map<juce::String, std::unique_ptr<juce::XmlElement>> packPresetColumns;
    for (int b = 0; b < userPresetBanks.getNumBanks(); ++b)
    {
        const auto& bank = userPresetBanks.getBank (b);
        const auto folder = toJuce (bank.getName());
        if (folder == PresetBrowserBase::defaultName)
            continue;
        for (int p = 0; p < bank.getNumPrograms(); ++p)
        {
            const auto& program = bank.getProgram (p);
            if (toJuce (program.getName()) == PresetBrowserBase::defaultName)
                continue;
            auto* row = rows.emplace_back (std::make_unique<juce::XmlElement> ("item")).get();
            row->setAttribute ("PresetName", toJuce (program.getName()));
            row->setAttribute (folderAttribute, folder);
            if (metadataText (program, "ProfileReference").isNotEmpty())
            {
                const auto packName = metadataText (program, "ProfilePack");
                const auto profileName = metadataText (program, "ProfileName");
                row->setAttribute ("PresetType", artistPreset);
                row->setAttribute ("ArtistUser", packName);
                row->setAttribute ("ProfileTrace", profileName);
                // Rows of one pack preset share its columns' texts: it is looked up and read once.
                auto& columns = packPresetColumns[packName + "\n" + profileName];
                if (columns == nullptr)
                {
                    columns = std::make_unique<juce::XmlElement> ("item");
                    if (const auto* packPreset = findPackPreset (packName, profileName))
                        setPackPresetColumns (*columns, *packPreset);
                }
                for (int i = 0; i < columns->getNumAttributes(); ++i)
                    row->setAttribute (columns->getAttributeName (i), columns->getAttributeValue (i));
            }
            else
            {
                if (const auto type = metadataText (program, "TraceType"); type != traceType)
                {
                    traceType = type;
                    traceTypeText = "Trace: " + type;
                }
                row->setAttribute ("PresetType", traceTypeText);
                row->setAttribute ("ProfileTrace", metadataText (program, "TraceName"));
                setTraceColumns (*row, program);
            }
            row->setAttribute ("Favourite", program.isFavourited() ? 1 : 0);
        }
    }
    appendRows (*allRows, rows);
    applyFilters (BrowserFilterComponent::refillAllLists | BrowserFilterComponent::dropSelections);
}

void UserPresetBrowserComponent::resetForShowing()
{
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
    const auto folder = item->getStringAttribute (getFolderAttribute());
    const auto name = item->getStringAttribute ("PresetName");
    if (loadUserPresetAfterQuestion (folder, name))
        refreshTableAfterLoad();
}

void UserPresetBrowserComponent::showRowMenu (int row)
{
    auto* editor = libraryProcessor.getActiveLibraryEditor();
    auto* view = editor != nullptr ? editor->getUserPresetsView() : nullptr;
    const auto* item = getVisibleRow (row);
    if (view == nullptr || item == nullptr)
        return;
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
    return program >= 0 && userPresetBanks.getBank (bank).getProgram (program).isFavourited();
}

//==============================================================================
void UserPresetBrowserComponent::closeRequested()
{
    if (auto* editor = libraryProcessor.getActiveLibraryEditor())
        editor->showUserPresetBrowser (! isVisible(), true);
}

void UserPresetBrowserComponent::refresh()
{
    if (allRows == nullptr
        && libraryProcessor.getProfilesManager().getLoadAllState() == CorvaneProfilesManager::loadAllFinished)
        buildRows();
    showBrowserParts (true);
    if (selectCurrentPending)
    {
        selectCurrentProgramOf (userPresetBanks);
        selectCurrentPending = false;
    }
}

void UserPresetBrowserComponent::onVisibilityChanged()
{
    if (isVisible() && filterPanelShown)
        refreshFilterValues (BrowserFilterComponent::refillAllLists);
}
