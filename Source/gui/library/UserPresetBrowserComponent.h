#pragma once

#include "framework/juce_ext/AudioApplicationEditor.h"
#include "gui/browsers/BrowserFilterComponent.h"
#include "gui/browsers/BrowserTable.h"
#include "gui/controls/CloseButtonX.h"
#include "gui/controls/IconTextEditor.h"
#include "presets/LibraryProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The My Presets browser: every preset of the user's banks (but the seed folder and seed presets)
// as a row of a sortable table, with a search field, a filter panel, a button that loads a random
// visible preset and a close button. Artist presets take most of their columns from the pack
// preset they were made from, the others from their own trace descriptions. The search and the
// filter lists narrow the rows; the lists offer the values of the rows still visible. Its search,
// panel switch and layouts go back to the processor when the browser closes. Message thread only.
class UserPresetBrowserComponent : public Norvex::juce_ext::AudioApplicationEditor,
                                   public BrowserTable::Rows,
                                   public BrowserFilterListComponent::Listener,
                                   public juce::ActionListener,
                                   public juce::ActionBroadcaster
{
public:
    static constexpr int designWidth = 1089;
    static constexpr int designHeight = 318;

    // `settings` holds the default layouts (sections 7 and 8).
    explicit UserPresetBrowserComponent (LibraryProcessorInterface& processor,
                                         PluginGlobalSettings& settings = PluginGlobalSettings::getInstance());
    ~UserPresetBrowserComponent() override;

    // The rows: every preset of the user's banks, then the filters with refillAllLists and
    // dropSelections.
    void buildRows();
    // The visible rows from all rows: the search and the filter lists, then the header's sort.
    void applyFilters (int refillFlags);
    static juce::String getColumnAttributeName (int columnId);
    // Selects the visible row of that folder and preset (without loading it), first clearing the
    // search (set aside) and the filter selections when asked.
    void selectItem (const juce::String& folder, const juce::String& name, bool clearSearchAndFilters);
    // Refills the filter lists from the visible rows.
    void refreshFilterValues (int refillFlags);
    // What the editor does before showing the browser with a reset: the current preset is selected
    // at the next refresh, the search is set aside, the filter selections are cleared.
    void resetForShowing();
    void updateColourScheme();

    // BrowserTable::Rows
    juce::XmlElement* getVisibleRows() override { return visibleRows.get(); }
    juce::String getColumnTitle (int columnId) override;
    juce::Array<int> getColumnList() override;
    void restoreBuildOrder() override { applyFilters (0); }
    void sortRows (int columnId, bool forwards) override;
    void reselectItem() override { selectItem (selectedFolder, selectedName, false); }
    // Loads the row's preset, asking first when an unsaved new preset would be dropped.
    void loadRow (int row) override;
    // The user presets view's item menu for the row's preset.
    void showRowMenu (int row) override;
    bool isCurrentRow (int row) override;
    // The preset's favourite flag, stored with its saved values; told to the others when asked.
    void setFavourite (int row, const juce::String& folder, const juce::String& name, bool favourite,
                       bool notify) override;
    bool isFavourite (int row, const juce::String& folder, const juce::String& name) override;

    // BrowserFilterListComponent::Listener
    void filterSelectionChanged (int categoryId, const juce::StringArray& selectedValues) override;
    void filterListActivated (int categoryId) override;
    void actionListenerCallback (const juce::String&) override {}

    void paint (juce::Graphics&) override;
    void refresh() override;
    void layoutComponents() override;
    void onVisibilityChanged() override;

    // The parts, for the editor and tests. The rows come first: the table reads them while it is built.
    std::unique_ptr<juce::XmlElement> allRows, visibleRows;
    BrowserTable browserTable;
    juce::TableListBox& table;
    juce::String selectedFolder, selectedName;
    IconTextEditor searchField;
    juce::String searchText, previousSearchText;
    bool selectCurrentPending = true;
    BrowserFilterComponent filterPanel;
    BrowserFilterViewport filterViewport;
    juce::DrawableButton filterToggleButton { "buttonShowFilterComponent", juce::DrawableButton::ImageFitted };
    bool filterPanelShown = false;
    juce::DrawableButton resetFilterButton { "buttonResetFilterSelection", juce::DrawableButton::ImageFitted };
    std::unique_ptr<CloseButtonX> closeButton;
    juce::DrawableButton randomButton { "buttonRandom", juce::DrawableButton::ImageFitted };

private:
    bool hasFilterSelection() const;
    void clearFilterSelections();
    // The search goes into previousSearchText (the field gives it back on focus), the field and
    // the filter selections are emptied, the filters applied again.
    void setSearchAndFiltersAside();
    // The bank and program (ignoring case) of a row's folder and preset name, -1 when missing.
    std::pair<int, int> findPreset (const juce::String& folder, const juce::String& name) const;
    void buttonClicked (juce::Button*) override;
    void searchTextChanged();
    void searchFocusGained();
    void loadRandomRow();
    void toggleFilterPanel();

    LibraryProcessorInterface& processor;
    Norvex::ProgramBankAggregator& userPresetBanks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserPresetBrowserComponent)
};
