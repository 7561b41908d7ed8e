#pragma once

#include "gui/browsers/BrowserInterface.h"
#include "presets/core/PluginGlobalSettings.h"
#include "presets/core/SettingsSections.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <utility>

// The table of a preset browser, written once for every browser that lists rows of presets with a
// favourite (heart) column: the header with its column menu, the three-state sort click and the
// border double click that fits a column; the column layouts (factory, the browser's settings
// section, the plug-in instance's own layout); row and cell painting in both colour schemes;
// hearts that show under the pointer; and the keys (up and down load the neighbouring row with
// wrap-around, a letter selects the first row starting with it). What the rows are and what a row
// does is the browser's, through BrowserTable::Rows. Message thread only.
class BrowserTable : public juce::TableListBoxModel, public juce::KeyListener, public juce::MouseListener
{
public:
    // The browser behind the table. Rows are the "item" children of getVisibleRows(), one
    // attribute per column (see getAttributeName); a row is named by its folder (column 2) and
    // its preset name (column 1).
    class Rows : public BrowserInterface
    {
    public:
        // Null until the rows are built.
        virtual juce::XmlElement* getVisibleRows() = 0;
        // The number of children of getVisibleRows() (0 without rows).
        virtual int getNumVisibleRows()
        {
            auto* visible = getVisibleRows();
            return visible != nullptr ? visible->getNumChildElements() : 0;
        }
        // The row at a place (null outside the rows). The children are a linked list: a browser of
        // many rows keeps an index instead of walking it for every cell.
        virtual juce::XmlElement* getVisibleRow (int row)
        {
            auto* visible = getVisibleRows();
            return visible != nullptr ? visible->getChildElement (row) : nullptr;
        }
        // The title of a column id (empty for the favourite column and unknown ids).
        virtual juce::String getColumnTitle (int columnId) = 0;
        // The column ids in the browser's factory order.
        virtual juce::Array<int> getColumnList() = 0;
        // The visible rows again in the order they were built (the sort was cleared).
        virtual void restoreBuildOrder() = 0;
        // Sorts the visible rows by a column, then by the preset name.
        virtual void sortRows (int columnId, bool forwards) = 0;
        // Selects the row of the preset last selected, after the rows moved.
        virtual void reselectItem() = 0;
        virtual void loadRow (int row) = 0;
        // A popup-menu click on a row.
        virtual void showRowMenu (int row) = 0;
        // The row whose text and heart take the accent colour (the current preset).
        virtual bool isCurrentRow (int row) = 0;
        // The first argument the heart cell of a row passes to the BrowserInterface (-1 by default).
        virtual int getHeartKey (int) { return -1; }
        // The column of the hearts (the preset browsers' column 15 by default).
        virtual int getFavouriteColumnId() { return favouriteColumnId; }
        // A column's factory width as a part of the browser's width (the preset browsers' by default).
        virtual float getFactoryWidthFactor (int columnId);
        // A width above 0 makes the column that wide whatever a layout says, and it cannot be resized
        // or fitted (the heart column is 20 wide by default).
        virtual int getFixedColumnWidth (int columnId) { return columnId == getFavouriteColumnId() ? 20 : 0; }
        // Paints a cell's content in its own way; false leaves the text to the table.
        virtual bool paintCellContent (juce::Graphics&, int /*row*/, int /*columnId*/, int /*width*/, int /*height*/,
                                       juce::Colour /*textColour*/, juce::Colour /*rowColour*/)
        {
            return false;
        }
        // The component of a cell of a column other than the hearts' (null for none); owns `existing`.
        virtual juce::Component* refreshOtherCellComponent (int /*row*/, int /*columnId*/, juce::Component* existing)
        {
            delete existing;
            return nullptr;
        }
        // The up and down keys: true when the browser stepped itself, false for the table's own step
        // (load the neighbouring row, wrapping).
        virtual bool stepToAdjacentRow (bool /*forwards*/) { return false; }
        // A change of the sort column: true when the browser built its rows again (sorted and
        // reselected), false to sort the rows it has.
        virtual bool rebuildRowsForSortChange() { return false; }
    };

    // The preset browsers' favourite column.
    static constexpr int favouriteColumnId = 15;
    static constexpr int rowHeight = 22;
    static constexpr int headerHeight = 20;
    // Stored widths outside this range are limited to it: others break the header.
    static constexpr int minimumColumnWidth = 20;
    static constexpr int maximumStoredWidth = 8192;

    // The header's menu entries after the column items.
    enum MenuItemId
    {
        saveAsDefaultItemId = 1001,
        restoreFactoryItemId = 1002,
        fitColumnItemId = 1003,
        fitAllItemId = 1004
    };

    using ColumnLayout = Norvex::LinkedHashMap<int32_t, TableSettings::ColumnSettings>;

    // `settings` and `section` (a TableSettings section of it) keep the default layout that "Save
    // as default settings" writes.
    BrowserTable (Rows& rows, PluginGlobalSettings& settings, int section);
    ~BrowserTable() override;

    // The attribute of a column title: the title when it is a valid XML name, else the title
    // without spaces and slashes ("Preset Name" gives "PresetName").
    static juce::String getAttributeName (const juce::String& title);
    juce::String getColumnAttribute (int columnId) { return getAttributeName (rows.getColumnTitle (columnId)); }
    int getFavouriteColumnId() { return rows.getFavouriteColumnId(); }
    juce::String getCellText (int row, int columnId);

    // Builds the columns: from the instance layout when it holds column 1, else from the settings
    // section, else the factory layout for a browser of that width.
    void restoreColumns (const ColumnLayout& instanceLayout, int browserWidth);
    // Stores every column's layout into the instance layout.
    void saveColumns (ColumnLayout& instanceLayout);
    void resetColumnsToFactory (int browserWidth);
    TableSettings::ColumnSettings getColumnSettings (int position);

    // Row colours and the header's outline for the look-and-feel's colour scheme.
    void applyColourScheme();
    static juce::Colour getBackgroundColour();
    // The loaded item's text colour, the other rows' and the selected row's background.
    static juce::Colour getAccentColour();
    static juce::Colour getTextColour();
    static juce::Colour getSelectionColour();

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    int getColumnAutoSizeWidth (int columnId) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;
    void listWasScrolled() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    // After a row was loaded the cells are refreshed again: the hovered row's heart comes back once
    // the browser's refresh hook has run twice more.
    void rowLoaded() { refreshesBeforeHeartShows = 2; }
    void refreshHookRan();

    juce::TableListBox table;
    int hoveredRow = -1;
    int refreshesBeforeHeartShows = 0;
    juce::Colour rowColours[2];

private:
    class Header;
    // Writes the layout into the settings section and the section to the settings file.
    void saveAsDefault();
    void showHeartOf (int row, bool evenWhenOff);
    void addColumn (const juce::String& title, int columnId, int width);
    // The two heart drawables tinted in a colour, parsed once per colour: every keystroke in the
    // search refreshes each visible row's heart.
    const std::pair<std::unique_ptr<juce::Drawable>, std::unique_ptr<juce::Drawable>>& heartImagesIn (juce::Colour);

    Rows& rows;
    PluginGlobalSettings& settings;
    const int section;
    Header* header = nullptr;
    std::map<juce::uint32, std::pair<std::unique_ptr<juce::Drawable>, std::unique_ptr<juce::Drawable>>> heartImages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserTable)
};
