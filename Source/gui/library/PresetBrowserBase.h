#pragma once

#include "framework/juce_ext/AudioApplicationEditor.h"
#include "gui/browsers/BrowserFilterComponent.h"
#include "gui/browsers/BrowserTable.h"
#include "gui/controls/CloseButtonX.h"
#include "gui/controls/IconTextEditor.h"
#include "gui/controls/ValueLabels.h"
#include "gui/host/LibraryProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

// What the My Presets and My Favorites browsers share: rows of presets in a sortable table with a
// search field, a filter panel, a button that loads a random visible row and a close button. The
// search and the filter lists narrow the rows; the lists offer the values of the rows still
// visible. Its search, panel switch and layouts go back to the processor when the browser closes.
// What the rows are, how one loads and how the browser closes are the browser's. Message thread only.
class PresetBrowserBase : public Norvex::juce_ext::AudioApplicationEditor,
                          public BrowserTable::Rows,
                          public BrowserFilterListComponent::Listener,
                          public juce::ActionListener,
                          public juce::ActionBroadcaster
{
public:
    // The name of the template bank and program every library holds, which the browsers leave out.
    static constexpr const char* defaultName = "Default";
    static constexpr int designWidth = 1089;
    static constexpr int designHeight = 318;

    // How one browser differs: its name, its column titles (by id from 1; column 2 names the
    // folder), its filter lists (column id, title), its two settings sections and its state.
    struct Layout
    {
        const char* componentName;
        const juce::StringArray& columnTitles;
        std::vector<std::pair<int, juce::String>> filterCategories;
        int tableSection;
        int filterSection;
        LibraryProcessorInterface::BrowserState state;
        const char* randomTooltip = "Load random preset";
        // The columns in factory order; null for the preset browsers' order.
        const juce::Array<int>* columnIds = nullptr;
        int favouriteColumnId = BrowserTable::favouriteColumnId;
    };

    PresetBrowserBase (LibraryProcessorInterface& processor, PluginGlobalSettings& settings, Layout layout);
    ~PresetBrowserBase() override;

    // The visible rows from all rows: the search and the filter lists, then the header's sort.
    void applyFilters (int refillFlags);
    juce::String getColumnAttributeName (int columnId) const;
    // Selects the visible row of that folder and preset (without loading it), first clearing the
    // search (set aside) and the filter selections when asked. The pair is remembered, so the row
    // is selected again when a later filter change shows it.
    void selectItem (const juce::String& folder, const juce::String& name, bool clearSearchAndFilters);
    // Refills the filter lists from the visible rows.
    void refreshFilterValues (int refillFlags);
    // The search goes into previousSearchText (the field gives it back on focus), the field and
    // the filter selections are emptied, the filters applied again.
    void setSearchAndFiltersAside();
    virtual void updateColourScheme();

    // Adds the rows after the children the element has, in order. Appending one by one walks the
    // element's whole child list each time; this walks it once.
    static void appendRows (juce::XmlElement& data, std::vector<std::unique_ptr<juce::XmlElement>>& rows);

    // BrowserTable::Rows
    juce::XmlElement* getVisibleRows() override { return visibleRows.get(); }
    // Counted once per filter pass: the table asks for every cell it paints.
    int getNumVisibleRows() override { return visibleRows != nullptr ? visibleRowCount : 0; }
    juce::XmlElement* getVisibleRow (int row) override
    {
        return visibleRows != nullptr && row >= 0 && row < (int) visibleRowIndex.size() ? visibleRowIndex[(size_t) row]
                                                                                        : nullptr;
    }
    juce::String getColumnTitle (int columnId) override;
    juce::Array<int> getColumnList() override;
    int getFavouriteColumnId() override { return favouriteColumnId; }
    void restoreBuildOrder() override { applyFilters (0); }
    void sortRows (int columnId, bool forwards) override;
    void reselectItem() override { selectItem (selectedFolder, selectedName, false); }

    // BrowserFilterListComponent::Listener
    void filterSelectionChanged (int categoryId, const juce::StringArray& selectedValues) override;
    void filterListActivated (int categoryId) override;

    void paint (juce::Graphics&) override;
    void layoutComponents() override;

    // The parts, for the editor and tests. The rows come first: the table reads them while it is built.
    std::unique_ptr<juce::XmlElement> allRows, visibleRows;
    // Each shown copy in visibleRows with the row of allRows it was made from, in the order they were
    // made. The next filter pass takes a copy back for its row while the two are still equal (their
    // texts are shared, so the check follows pointers) instead of copying every shown row again on
    // each keystroke. Flat pairs rather than a hash map: no allocation per row.
    std::vector<std::pair<const juce::XmlElement*, const juce::XmlElement*>> rowOfShownCopy;
    // The number of children of visibleRows, as of the last filter pass.
    int visibleRowCount = 0;
    // The children of visibleRows in their order, made again after each filter pass and sort: the
    // table reads a row for every cell it paints, and a walk of the child list to each would make
    // painting, sizing a column and typing to a row quadratic in the rows.
    std::vector<juce::XmlElement*> visibleRowIndex;
    BrowserTable browserTable;
    juce::TableListBox& table;
    juce::String selectedFolder, selectedName;
    IconTextEditor searchField;
    juce::String searchText, previousSearchText;
    BrowserFilterComponent filterPanel;
    BrowserFilterViewport filterViewport;
    juce::DrawableButton filterToggleButton { "buttonShowFilterComponent", juce::DrawableButton::ImageFitted };
    bool filterPanelShown = false;
    juce::DrawableButton resetFilterButton { "buttonResetFilterSelection", juce::DrawableButton::ImageFitted };
    std::unique_ptr<CloseButtonX> closeButton;
    juce::DrawableButton randomButton { "buttonRandom", juce::DrawableButton::ImageFitted };
    // Shown in place of the table and its tools while the browser has nothing to list.
    AutoResizableLabel emptyMessageLabel;

    // Row helpers shared with the user presets manager view, whose folder tables describe presets
    // with the same attributes.
    static juce::String toJuce (const Norvex::String& text);
    // A metadata text of a program; empty when the program does not carry the key or holds no text.
    static juce::String metadataText (const Norvex::Program& program, const char* key);
    static juce::String metadataText (const Norvex::Program& program, const Norvex::String& key);
    // The preset of that name (ignoring case) of the pack of exactly that name; null when either is
    // missing or the name is empty. Loads the pack when it is not loaded yet.
    static const Norvex::Program* findPackPreset (CorvaneProfilesManager& packs, const juce::String& packName,
                                                  const juce::String& presetName);
    // The columns a row takes from a pack preset's description: Amplifier, Cabinet, Microphone,
    // Guitar, Pickup and Notes, and Instrument, Gain Type and Stomp only when the preset names its
    // instrument type.
    static void setPackPresetColumns (juce::XmlElement& row, const Norvex::Program& packPreset);
    // The columns a row takes from a trace description of its own (all but Profile / Trace);
    // an empty user name shows as "Unknown Username".
    static void setTraceColumns (juce::XmlElement& row, const Norvex::Program& program);

protected:
    const Norvex::Program* findPackPreset (const juce::String& packName, const juce::String& presetName)
    {
        return findPackPreset (libraryProcessor.getProfilesManager(), packName, presetName);
    }
    // The attribute of column 2, the folder (or pack) of a row.
    juce::String getFolderAttribute() const { return getColumnAttributeName (2); }
    bool hasFilterSelection() const;
    // Shows the table, the search field and the buttons (the reset button while a list has a
    // selection, the filter panel while it is switched on), or hides them all.
    void showBrowserParts (bool show);
    // The table and its tools, or the text in their place.
    void showTableOrMessage (bool showTable, const juce::String& message);
    // The row of the current program of those banks.
    bool isCurrentProgramRow (int row, Norvex::ProgramBankAggregator& banks);
    // Selects the row of the current program of those banks (without loading it).
    void selectCurrentProgramOf (Norvex::ProgramBankAggregator& banks);
    // After a row loaded: the table again, and the heart under the pointer stays visible.
    void refreshTableAfterLoad();
    // The bank and program (ignoring case) of a user preset's folder and name, -1 when missing.
    std::pair<int, int> findUserPreset (const juce::String& folder, const juce::String& name) const;
    // Loads that user preset, asking first when the current preset is an unsaved new one or has
    // unsaved edits; the preset is found again after the question (the banks may have changed
    // meanwhile). False when the browser went away during the question.
    bool loadUserPresetAfterQuestion (const juce::String& folder, const juce::String& name);
    // Before a row replaces what plays: true when nothing would be lost or the user agreed (a modal
    // question over the window; the caller checks that the browser is still there).
    bool confirmLeavingCurrentPreset();
    // The close button: the editor hides the browser.
    virtual void closeRequested() = 0;
    // Deselects every value of every filter list (each list tells its listeners).
    void clearFilterSelections();
    // What a selection asked to clear the search and the filters does: by default both are set
    // aside at once and the rows filtered again.
    virtual void clearSearchAndFiltersForSelection() { setSearchAndFiltersAside(); }
    // A browser that lists only some kinds of rows says so: every row then passes keepsRow besides
    // the search and the filter lists.
    virtual bool narrowsRowsByKind() { return false; }
    virtual bool keepsRow (const juce::XmlElement&) { return true; }
    // The attribute of column 1, the name of a row's preset (or trace).
    juce::String getNameAttribute() const { return getColumnAttributeName (1); }

    LibraryProcessorInterface& libraryProcessor;

private:
    // Copies taken back from visibleRows with their rows, ordered by row for a binary search.
    using ShownCopies = std::vector<std::pair<const juce::XmlElement*, std::unique_ptr<juce::XmlElement>>>;
    std::unique_ptr<juce::XmlElement> copyForShowing (const juce::XmlElement& row, ShownCopies& earlierCopies);
    ShownCopies takeBackShownCopies();
    void indexVisibleRows();

    void buttonClicked (juce::Button*) override;
    void searchTextChanged();
    void searchFocusGained();
    void loadRandomRow();
    void toggleFilterPanel();

    const juce::StringArray& columnTitles;
    const std::vector<std::pair<int, juce::String>> filterCategories;
    const juce::StringArray attributeNames;
    const juce::Array<int> columnIds;
    const int favouriteColumnId;
    const LibraryProcessorInterface::BrowserState state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserBase)
};
