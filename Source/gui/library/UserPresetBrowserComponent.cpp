#include "gui/library/UserPresetBrowserComponent.h"

#include "common/HeaderConstants.h"
#include "gui/LibraryEditorInterface.h"
#include "gui/browsers/PresetBrowserUtils.h"
#include "gui/controls/CorvaneResourceLoader.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/managers/ProgramManagerComponent.h"
#include "gui/managers/XmlRowAttributeComparator.h"

#include <vector>

namespace
{
// The columns in factory order: the heart first, "Gain Type" after "Instrument".
const juce::Array<int> userPresetBrowserColumnIds { 15, 1, 2, 3, 4, 5, 6, 11, 7, 8, 9, 10, 12, 13, 14 };

// The filter lists, in factory order: (column id, title).
const std::vector<std::pair<int, juce::String>> userPresetBrowserFilterCategories {
    { 2, "Folder" },     { 3, "Preset Type" }, { 4, "Artist / User" }, { 5, "Profile / Trace" },
    { 6, "Instrument" }, { 11, "Gain Type" },  { 7, "Amplifier" },     { 8, "Cabinet" },
    { 9, "Microphone" }, { 10, "Stomp" },      { 12, "Guitar" },       { 13, "Pickup" },
};

// Values the Pickup and Cabinet lists never offer: they describe no particular instrument or cabinet.
const juce::StringArray ignoredPickupValues { "Active",
                                              "Passive",
                                              "Bridge",
                                              "Middle",
                                              "Neck",
                                              "Humbucker",
                                              "Humbucker Bridge",
                                              "Humbucker Middle",
                                              "Humbucker Neck",
                                              "P90",
                                              "P90 Bridge",
                                              "P90 Middle",
                                              "P90 Neck",
                                              "Single Coil",
                                              "Single Coil Bridge",
                                              "Single Coil Middle",
                                              "Single Coil Neck",
                                              "Stock",
                                              "Stock Bridge",
                                              "Stock Middle",
                                              "Stock Neck",
                                              "Alnico 2 humbuckers" };
const juce::StringArray ignoredCabinetValues { "1x12",
                                               "2x12",
                                               "2x12 Class A",
                                               "4x10",
                                               "4x12",
                                               "4x12 Celestion Blackback",
                                               "4x12 Celestion Greenback",
                                               "4x12 Classic 30",
                                               "8x10" };

const char* const defaultName = "Default";
const char* const unsavedQuestion =
    "The current My Preset is not saved and will be discarded, do you wish to continue?";

juce::String toJuce (const Norvex::String& text)
{
    return juce::String::fromUTF8 (text.toUTF8());
}

// A metadata text of a program; empty when the program does not carry the key or holds no text.
juce::String metadataText (const Norvex::Program& program, const char* key)
{
    if (! program.hasMetadata (key))
        return {};
    const auto& value = program.getMetadataEntry (key).value;
    return value.isString() ? toJuce (value.getString()) : juce::String();
}

bool isDarkScheme()
{
    return CorvaneLookAndFeel::getInstance().getColourScheme() == 0;
}

juce::Colour getBrowserAccent()
{
    return juce::Colour (isDarkScheme() ? 0xffc78bd5 : 0xff8216b1);
}

juce::Colour getTextColour()
{
    return juce::Colour (isDarkScheme() ? 0xffffffff : 0xff000000);
}

juce::Colour getPanelColour()
{
    return juce::Colour (isDarkScheme() ? 0xff2f2f2f : 0xffdddcdc);
}

std::unique_ptr<juce::Drawable> iconIn (const char* name, juce::Colour colour)
{
    auto drawable = CorvaneResourceLoader::getDrawable (name);
    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, colour);
    return drawable;
}
} // namespace

//==============================================================================
UserPresetBrowserComponent::UserPresetBrowserComponent (LibraryProcessorInterface& processorToUse,
                                                        PluginGlobalSettings& settings)
    : Norvex::juce_ext::AudioApplicationEditor (processorToUse.getLibraryApplication(), "UserPresetBrowserComponent"),
      browserTable (*this, settings, PluginGlobalSettings::userPresetTable), table (browserTable.table),
      filterPanel (userPresetBrowserFilterCategories, this,
                   dynamic_cast<BrowserFilterComponentSettings*> (
                       settings.getSubSettings (PluginGlobalSettings::userPresetFilterPanel)),
                   &processorToUse.getUserPresetBrowserState().filters),
      processor (processorToUse), userPresetBanks (processorToUse.getUserPresetBanks())
{
    const auto state = processor.getUserPresetBrowserState();
    searchText = state.searchText.toString();
    previousSearchText = state.previousSearchText.toString();
    filterPanelShown = static_cast<bool> (state.filterPanelShown);
    closeButton = std::make_unique<CloseButtonX> ("Close Browser");

    addChildComponent (filterViewport);
    filterViewport.setViewedComponent (&filterPanel, false);
    filterViewport.setScrollBarsShown (false, true, false, false);
    filterViewport.setVisible (filterPanelShown);

    const auto setUpButton = [this] (juce::Button& button, const char* tooltip, bool visible)
    {
        addChildComponent (button);
        button.setVisible (visible);
        button.addListener (this);
        button.setSize (18, 18);
        button.setTooltip (tooltip);
    };
    setUpButton (*closeButton, "Close browser view", true);
    setUpButton (randomButton, "Load random preset", true);
    setUpButton (filterToggleButton, "Toggle browser filter view", true);
    setUpButton (resetFilterButton, "Reset filter selection", false);
    for (auto* button : { &randomButton, &filterToggleButton, &resetFilterButton })
        button->setEdgeIndent (0);
    filterToggleButton.setClickingTogglesState (true);

    if (auto search = CorvaneResourceLoader::getDrawable ("IconSearch.svg"))
        searchField.setIcon (search.get(), juce::Colours::black);
    searchField.setFont (juce::Font (CorvaneFonts::getInterBoldTypeface()));
    searchField.setText (searchText, juce::dontSendNotification);
    searchField.updateClearButtonVisibility();
    if (auto reset = CorvaneResourceLoader::getDrawable ("IconReset.svg"))
        searchField.setClearButton (reset.get(), juce::Colours::black);
    searchField.setIconHeightProportion (0.8f);
    searchField.setFontHeightProportion (0.9f);
    searchField.setClearButtonHeightProportion (0.65f);
    searchField.setExtraTextIndents (2, 0);
    searchField.setSize (150, 18);
    searchField.onTextChange = [this] { searchTextChanged(); };
    searchField.onReturnKey = [this] { searchField.giveAwayKeyboardFocus(); };
    searchField.onEscapeKey = [this]
    {
        searchField.setText ({}, juce::sendNotification);
        searchField.updateClearButtonVisibility();
        searchField.giveAwayKeyboardFocus();
    };
    searchField.onFocusLost = [this] { searchField.setHighlightedRegion ({ 0, 0 }); };
    searchField.onFocusGained = [this] (juce::Component::FocusChangeType) { searchFocusGained(); };
    addAndMakeVisible (searchField);
    addAndMakeVisible (table);

    for (auto* list : filterPanel.lists)
    {
        if (list->categoryId == 13)
            list->ignoredValues.addArray (ignoredPickupValues);
        else if (list->categoryId == 8)
            list->ignoredValues.addArray (ignoredCabinetValues);
    }

    enableResizing (designWidth, designHeight);
    updateColourScheme();
    browserTable.restoreColumns (state.columns, designWidth);
    setOpaque (true);
    startTimer (100);
}

UserPresetBrowserComponent::~UserPresetBrowserComponent()
{
    stopTimer();
    auto state = processor.getUserPresetBrowserState();
    browserTable.saveColumns (state.columns);
    state.filterPanelShown = filterPanelShown;
    state.searchText = searchText;
    state.previousSearchText = previousSearchText;
    for (auto* button :
         { static_cast<juce::Button*> (closeButton.get()), static_cast<juce::Button*> (&randomButton),
           static_cast<juce::Button*> (&filterToggleButton), static_cast<juce::Button*> (&resetFilterButton) })
        button->removeListener (this);
    filterViewport.setViewedComponent (nullptr, false);
}

//==============================================================================
juce::String UserPresetBrowserComponent::getColumnTitle (int columnId)
{
    return userPresetBrowserColumnTitles[columnId - 1];
}

juce::Array<int> UserPresetBrowserComponent::getColumnList()
{
    return userPresetBrowserColumnIds;
}

juce::String UserPresetBrowserComponent::getColumnAttributeName (int columnId)
{
    // Made once: every search and filter pass asks for them row by row.
    static const juce::StringArray attributeNames = []
    {
        juce::StringArray names;
        for (const auto& title : userPresetBrowserColumnTitles)
            names.add (BrowserTable::getAttributeName (title));
        return names;
    }();
    return attributeNames[columnId - 1];
}

void UserPresetBrowserComponent::buildRows()
{
    allRows = std::make_unique<juce::XmlElement> ("data");
    auto& packs = processor.getProfilesManager();
    for (int b = 0; b < userPresetBanks.getNumBanks(); ++b)
    {
        const auto& bank = userPresetBanks.getBank (b);
        if (toJuce (bank.getName()) == defaultName)
            continue;
        for (int p = 0; p < bank.getNumPrograms(); ++p)
        {
            const auto& program = bank.getProgram (p);
            if (toJuce (program.getName()) == defaultName)
                continue;
            auto* row = allRows->createNewChildElement ("item");
            row->setAttribute ("PresetName", toJuce (program.getName()));
            row->setAttribute ("Folder", toJuce (bank.getName()));
            if (metadataText (program, "ProfileReference").isNotEmpty())
            {
                const auto packName = metadataText (program, "ProfilePack");
                const auto profileName = metadataText (program, "ProfileName");
                row->setAttribute ("PresetType", "Artist Preset");
                row->setAttribute ("ArtistUser", packName);
                row->setAttribute ("ProfileTrace", profileName);
                const int pack = packs.findPack (Norvex::String (packName.toRawUTF8()));
                const Norvex::ProgramBank* presets = pack >= 0 ? &packs.getPackProgramBank (pack) : nullptr;
                const int preset = presets != nullptr && profileName.isNotEmpty()
                                       ? presets->indexOfProgram (Norvex::String (profileName.toRawUTF8()))
                                       : -1;
                if (preset >= 0)
                {
                    const auto& source = presets->getProgram (preset);
                    for (const auto& [attribute, key] :
                         { std::pair { "Amplifier", "TraceAmplifier" }, std::pair { "Cabinet", "TraceCabinet" },
                           std::pair { "Microphone", "TraceMicrophone" }, std::pair { "Guitar", "TraceGuitar" },
                           std::pair { "Pickup", "TracePickup" }, std::pair { "Notes", "TraceNotes" } })
                        row->setAttribute (attribute, metadataText (source, key));
                    if (source.hasMetadata ("TraceInstrumentType"))
                        for (const auto& [attribute, key] :
                             { std::pair { "Instrument", "TraceInstrumentType" },
                               std::pair { "GainType", "TraceGainType" }, std::pair { "Stomp", "TracePedals" } })
                            row->setAttribute (attribute, metadataText (source, key));
                }
            }
            else
            {
                row->setAttribute ("PresetType", "Trace: " + metadataText (program, "TraceType"));
                for (const auto& [attribute, key] :
                     { std::pair { "ArtistUser", "TraceUserName" }, std::pair { "ProfileTrace", "TraceName" },
                       std::pair { "Instrument", "TraceInstrumentType" }, std::pair { "Amplifier", "TraceAmplifier" },
                       std::pair { "Cabinet", "TraceCabinet" }, std::pair { "Microphone", "TraceMicrophone" },
                       std::pair { "Stomp", "TraceStomp" }, std::pair { "GainType", "TraceGainType" },
                       std::pair { "Notes", "TraceNotes" } })
                    row->setAttribute (attribute, metadataText (program, key));
                if (row->getStringAttribute ("ArtistUser").isEmpty())
                    row->setAttribute ("ArtistUser", "Unknown Username");
            }
            row->setAttribute ("Favourite", program.isFavourited() ? 1 : 0);
        }
    }
    applyFilters (BrowserFilterComponent::refillAllLists | BrowserFilterComponent::dropSelections);
}

bool UserPresetBrowserComponent::hasFilterSelection() const
{
    for (auto* list : filterPanel.lists)
        if (! list->selectedValues.isEmpty())
            return true;
    return false;
}

void UserPresetBrowserComponent::applyFilters (int refillFlags)
{
    if (allRows == nullptr)
        return;
    const bool searching = searchText.isNotEmpty();
    const bool selecting = hasFilterSelection();
    if (! searching && ! selecting)
        visibleRows = std::make_unique<juce::XmlElement> (*allRows);
    else
    {
        visibleRows = std::make_unique<juce::XmlElement> ("data");
        for (auto* row : allRows->getChildIterator())
        {
            bool passes = true;
            if (searching)
            {
                passes = false;
                for (int c = 1; c <= 15 && ! passes; ++c)
                    passes = row->getStringAttribute (getColumnAttributeName (c)).containsIgnoreCase (searchText);
            }
            for (int c = 1; c <= 15 && passes && selecting; ++c)
            {
                const BrowserFilterListComponent* list = nullptr;
                for (auto* candidate : filterPanel.lists)
                    if (candidate->categoryId == c)
                    {
                        list = candidate;
                        break;
                    }
                if (list == nullptr || list->selectedValues.isEmpty())
                    continue;
                juce::StringArray values;
                values.addTokens (row->getStringAttribute (getColumnAttributeName (c)).trim(), FilterValueSeparator,
                                  {});
                values.trim();
                bool met = false;
                for (const auto& value : values)
                    met = met || list->selectedValues.contains (value);
                passes = met;
            }
            if (passes)
                visibleRows->addChildElement (new juce::XmlElement (*row));
        }
    }

    auto& header = table.getHeader();
    if (header.getSortColumnId() != 0)
        sortRows (header.getSortColumnId(), header.isSortedForwards());
    table.updateContent();
    selectItem (selectedFolder, selectedName, false);
    repaint();

    using Filter = BrowserFilterComponent;
    if (isVisible() && filterPanelShown)
        refreshFilterValues (refillFlags);
    else if ((refillFlags & Filter::dropSelections) != 0 && (refillFlags & Filter::refillAllLists) != 0
             && hasFilterSelection())
        refreshFilterValues (refillFlags);
}

void UserPresetBrowserComponent::sortRows (int columnId, bool forwards)
{
    if (columnId == 0 || visibleRows == nullptr)
        return;
    XmlRowAttributeComparator comparator { getColumnAttributeName (columnId), "PresetName", forwards ? 1 : -1 };
    visibleRows->sortChildElements (comparator);
}

void UserPresetBrowserComponent::clearFilterSelections()
{
    for (auto* list : filterPanel.lists)
    {
        list->selectedValues.clear();
        list->listBox.deselectAllRows();
    }
}

void UserPresetBrowserComponent::selectItem (const juce::String& folder, const juce::String& name,
                                             bool clearSearchAndFilters)
{
    selectedFolder = folder;
    selectedName = name;
    if (visibleRows == nullptr)
        return;
    if (clearSearchAndFilters)
        setSearchAndFiltersAside();
    table.deselectAllRows();
    int row = 0;
    for (auto* item : visibleRows->getChildIterator())
    {
        if (item->getStringAttribute ("Folder") == selectedFolder && item->getStringAttribute ("PresetName") == name)
        {
            table.selectRow (row);
            return;
        }
        ++row;
    }
}

void UserPresetBrowserComponent::refreshFilterValues (int refillFlags)
{
    if (visibleRows == nullptr)
        return;
    filterPanel.beginListsUpdate (refillFlags);
    for (auto* row : visibleRows->getChildIterator())
        for (const auto& category : userPresetBrowserFilterCategories)
            filterPanel.addListValues (category.first,
                                       row->getStringAttribute (getColumnAttributeName (category.first)), refillFlags);
    filterPanel.endListsUpdate (refillFlags);
}

void UserPresetBrowserComponent::resetForShowing()
{
    selectCurrentPending = true;
    selectedFolder.clear();
    selectedName.clear();
    setSearchAndFiltersAside();
}

void UserPresetBrowserComponent::setSearchAndFiltersAside()
{
    if (searchText.isNotEmpty())
    {
        previousSearchText = searchText;
        searchText.clear();
    }
    searchField.setText ({}, juce::dontSendNotification);
    searchField.updateClearButtonVisibility();
    clearFilterSelections();
    applyFilters (0);
}

//==============================================================================
std::pair<int, int> UserPresetBrowserComponent::findPreset (const juce::String& folder, const juce::String& name) const
{
    const int bank = userPresetBanks.indexOfBank (Norvex::String (folder.toRawUTF8()));
    const int program =
        bank >= 0 ? userPresetBanks.getBank (bank).indexOfProgram (Norvex::String (name.toRawUTF8())) : -1;
    return { bank, program };
}

void UserPresetBrowserComponent::loadRow (int row)
{
    if (visibleRows == nullptr || row < 0 || row >= visibleRows->getNumChildElements())
        return;
    const auto* item = visibleRows->getChildElement (row);
    const auto folder = item->getStringAttribute ("Folder");
    const auto name = item->getStringAttribute ("PresetName");
    juce::Component::SafePointer<UserPresetBrowserComponent> self (this);
    if (findPreset (folder, name).second >= 0)
    {
        const int current = userPresetBanks.getDefaultBankIndex();
        auto* program = current >= 0 ? userPresetBanks.getBank (current).getCurrentProgram() : nullptr;
        bool proceed = true;
        if (program != nullptr && program->isUnsaved())
        {
            auto& ask = ProgramManagerComponent::getUserPrompts().askOkCancel;
            proceed = ask != nullptr
                      && ask ("Warning", unsavedQuestion,
                              dynamic_cast<juce::Component*> (findParentComponentOfClass<LibraryEditorInterface>()));
        }
        if (self == nullptr)
            return;
        // The banks may have changed while the question was open: the preset is found again.
        if (const auto [bank, preset] = findPreset (folder, name); proceed && preset >= 0)
            processor.loadUserPreset (bank, preset);
    }
    table.updateContent();
    table.repaint();
    if (browserTable.hoveredRow != -1)
        if (auto* cell = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*> (
                table.getCellComponent (BrowserTable::favouriteColumnId, browserTable.hoveredRow)))
            cell->heartButton.setVisible (true);
}

void UserPresetBrowserComponent::showRowMenu (int row)
{
    auto* editor = processor.getActiveLibraryEditor();
    auto* view = editor != nullptr ? editor->getUserPresetsView() : nullptr;
    if (view == nullptr || visibleRows == nullptr || visibleRows->getChildElement (row) == nullptr)
        return;
    const auto* item = visibleRows->getChildElement (row);
    const auto [bank, program] =
        findPreset (item->getStringAttribute ("Folder"), item->getStringAttribute ("PresetName"));
    view->showPopupMenuForItem (bank, program, false, false);
}

bool UserPresetBrowserComponent::isCurrentRow (int row)
{
    const auto* item = visibleRows != nullptr ? visibleRows->getChildElement (row) : nullptr;
    const int current = userPresetBanks.getDefaultBankIndex();
    if (item == nullptr || current < 0)
        return false;
    auto& bank = userPresetBanks.getBank (current);
    const auto* program = bank.getCurrentProgram();
    return program != nullptr && item->getStringAttribute ("Folder") == toJuce (bank.getName())
           && item->getStringAttribute ("PresetName") == toJuce (program->getName());
}

void UserPresetBrowserComponent::setFavourite (int, const juce::String& folder, const juce::String& name,
                                               bool favourite, bool notify)
{
    const auto [bank, program] = findPreset (folder, name);
    if (program < 0)
        return;
    // The saved values with the new flag: edits the user has not saved stay unsaved.
    (void) processor.getUserPresetManager().saveFavourite (bank, program, favourite, ProgramManager::noNotification);
    if (notify)
        sendActionMessage (FavouritePresetsChangedActionMessage);
}

bool UserPresetBrowserComponent::isFavourite (int, const juce::String& folder, const juce::String& name)
{
    const auto [bank, program] = findPreset (folder, name);
    return program >= 0 && userPresetBanks.getBank (bank).getProgram (program).isFavourited();
}

//==============================================================================
void UserPresetBrowserComponent::filterSelectionChanged (int, const juce::StringArray&)
{
    resetFilterButton.setVisible (hasFilterSelection());
}

void UserPresetBrowserComponent::filterListActivated (int categoryId)
{
    for (auto* list : filterPanel.lists)
        list->active = list->categoryId == categoryId;
    applyFilters (0);
}

void UserPresetBrowserComponent::searchTextChanged()
{
    const auto typed = searchField.getText().trim();
    if (typed == searchText)
        return;
    searchText = typed;
    applyFilters (BrowserFilterComponent::refillAllLists);
}

void UserPresetBrowserComponent::searchFocusGained()
{
    if (searchText.isNotEmpty() || previousSearchText.isEmpty())
        return;
    const auto restored = previousSearchText.trim();
    if (restored != searchText)
    {
        searchText = restored;
        applyFilters (BrowserFilterComponent::refillAllLists);
    }
    previousSearchText.clear();
    searchField.setText (searchText, juce::dontSendNotification);
    searchField.updateClearButtonVisibility();
    searchField.selectAll();
}

void UserPresetBrowserComponent::buttonClicked (juce::Button* button)
{
    if (button == closeButton.get())
    {
        if (auto* editor = processor.getActiveLibraryEditor())
            editor->showUserPresetBrowser (! isVisible(), true);
    }
    else if (button == &randomButton)
        loadRandomRow();
    else if (button == &filterToggleButton)
        toggleFilterPanel();
    else if (button == &resetFilterButton)
    {
        clearFilterSelections();
        applyFilters (0);
    }
}

void UserPresetBrowserComponent::loadRandomRow()
{
    const int count = browserTable.getNumRows();
    if (count <= 0)
        return;
    const int row = juce::Random::getSystemRandom().nextInt (count);
    loadRow (row);
    table.selectRow (row);
}

void UserPresetBrowserComponent::toggleFilterPanel()
{
    filterPanelShown = ! filterPanelShown;
    filterViewport.setVisible (filterPanelShown);
    layoutComponents();
    if (isVisible() && filterPanelShown)
        refreshFilterValues (BrowserFilterComponent::refillAllLists);
}

//==============================================================================
void UserPresetBrowserComponent::updateColourScheme()
{
    const auto text = getTextColour();
    const auto accent = getBrowserAccent();
    const bool dark = isDarkScheme();
    closeButton->setColour (juce::TextButton::buttonColourId, juce::Colour (dark ? 0xffe3e3e3 : 0xff030303));
    closeButton->setColour (juce::TextButton::textColourOffId, juce::Colour (dark ? 0xff030303 : 0xffe3e3e3));
    if (auto dice = iconIn ("IconDice.svg", text))
        randomButton.setImages (dice.get());
    if (auto filter = CorvaneResourceLoader::getDrawable ("IconBrowserFilter.svg"))
    {
        auto toggled = filter->createCopy();
        filter->replaceColour (juce::Colours::black, text);
        toggled->replaceColour (juce::Colours::black, accent);
        filterToggleButton.setImages (filter.get(), nullptr, nullptr, nullptr, toggled.get());
    }
    filterToggleButton.setColour (juce::DrawableButton::backgroundOnColourId,
                                  juce::Colour (dark ? 0x00000000 : 0x00ffffff));
    if (auto reset = iconIn ("IconResetArrow.svg", accent))
        resetFilterButton.setImages (reset.get());

    searchField.placeholderText = "Search...";
    searchField.placeholderColour = text;
    searchField.setColour (juce::TextEditor::textColourId, accent);
    searchField.applyColourToAllText (accent);
    searchField.setColour (juce::TextEditor::highlightedTextColourId, accent);
    searchField.setColour (juce::TextEditor::highlightColourId, getPanelColour().contrasting (0.1f));
    searchField.setColour (juce::CaretComponent::caretColourId, accent.withAlpha ((juce::uint8) 0x80));
    searchField.setColour (juce::TextEditor::backgroundColourId, getPanelColour());
    searchField.setColour (IconTextEditor::iconFocusedColourId, accent);
    searchField.setColour (IconTextEditor::iconColourId, text);
    searchField.setColour (IconTextEditor::clearButtonColourId, text);

    browserTable.applyColourScheme();
    for (auto* list : filterPanel.lists)
        list->updateColourScheme();
    repaint();
}

void UserPresetBrowserComponent::paint (juce::Graphics& g)
{
    g.fillAll (BrowserTable::getBackgroundColour());
}

void UserPresetBrowserComponent::refresh()
{
    if (allRows == nullptr
        && processor.getProfilesManager().getLoadAllState() == CorvaneProfilesManager::loadAllFinished)
        buildRows();
    filterToggleButton.setToggleState (filterPanelShown, juce::dontSendNotification);
    for (auto* child :
         std::initializer_list<juce::Component*> { &table, &randomButton, &filterToggleButton, &searchField })
        child->setVisible (true);
    resetFilterButton.setVisible (hasFilterSelection());
    filterViewport.setVisible (filterPanelShown);
    if (selectCurrentPending)
    {
        const int current = userPresetBanks.getDefaultBankIndex();
        const auto* program = current >= 0 ? userPresetBanks.getBank (current).getCurrentProgram() : nullptr;
        selectItem (current >= 0 ? toJuce (userPresetBanks.getBank (current).getName()) : juce::String(),
                    program != nullptr ? toJuce (program->getName()) : juce::String(), false);
        selectCurrentPending = false;
    }
}

void UserPresetBrowserComponent::onVisibilityChanged()
{
    if (isVisible() && filterPanelShown)
        refreshFilterValues (BrowserFilterComponent::refillAllLists);
}

void UserPresetBrowserComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const int halfHeight = (int) ((designHeight - 25) * 0.5);
    helper->setScaledBoundsStretched (closeButton.get(), (int) (designWidth - 22.75), 3);
    helper->setScaledBoundsStretched (&randomButton, 230, 3);
    helper->setScaledBoundsStretched (&filterToggleButton, 185, 3);
    helper->setScaledBoundsStretched (&resetFilterButton, 165, 3);
    helper->setScaledBoundsStretched (&searchField, 4, 3);
    helper->setDesignSize (&filterViewport, designWidth, halfHeight);
    helper->setScaledBoundsStretched (&filterViewport, 0, 25);
    filterPanel.setTopLeftPosition (0, 0);
    if (filterPanelShown)
    {
        helper->setDesignSize (&table, designWidth, halfHeight);
        helper->setScaledBoundsStretched (&table, 0, (int) ((designHeight - 25) * 0.5 + 25));
    }
    else
    {
        helper->setDesignSize (&table, designWidth, designHeight - 25);
        helper->setScaledBoundsStretched (&table, 0, 25);
    }
}
