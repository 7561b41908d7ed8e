/*
 * Tests the browser table's columns, sorting, keys and painting against a small in-memory row
 * source. The table asks the row source for titles, order and favourites and calls back into it to
 * sort or load, and the source logs the calls that tests check. Settings live in a temporary home,
 * while a separate column layout plays the part of one plugin instance. Sort changes reach the
 * table asynchronously, so tests pump messages before they look at the row order.
 */
#include "BrowserWindow.h"
#include "gui/browsers/BrowserTable.h"
#include "gui/browsers/PresetBrowserUtils.h"
#include "gui/managers/XmlRowAttributeComparator.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using corvane::test::BrowserWindow;
using corvane::test::isNearColour;

// Indexed by column id. Ids start at 1 because JUCE reserves 0 for no column, hence the empty
// first entry.
const juce::StringArray titles {
    "",        "Preset Name", "Folder", "Preset Type", "Artist / User", "Profile / Trace", "Instrument", "Amplifier",
    "Cabinet", "Microphone",  "Stomp",  "Gain Type",   "Guitar",        "Pickup",          "Notes",      "Favourite"
};

// Rows "Alpha", "Crunch", "beta" of the folder "Live" in that build order, with the user-preset
// browser's titles and column list; records loads and row menus; "Live/Crunch" is current and
// "Live/Alpha" a favourite.
struct StandInRows : BrowserTable::Rows
{
    // Keeps the build order and is not sorted itself; sorting works on the copy in visible, so the
    // order can be restored at any time.
    std::unique_ptr<juce::XmlElement> built = std::make_unique<juce::XmlElement> ("data");
    std::unique_ptr<juce::XmlElement> visible;
    juce::StringArray calls, favourites { "Live/Alpha" };

    StandInRows()
    {
        // This build order is also plain character order, where capitals precede small letters. A
        // sort that ignores case puts beta before Crunch, so a sorted table can be told from an
        // unsorted one.
        for (const char* name : { "Alpha", "Crunch", "beta" })
        {
            auto* item = built->createNewChildElement ("item");
            item->setAttribute ("PresetName", name);
            item->setAttribute ("Folder", "Live");
            // Long text gives the notes column content wider than its title.
            item->setAttribute ("Notes", juce::String (name) + " notes that are rather long to read");
        }
        restoreBuildOrder();
    }
    juce::XmlElement* getVisibleRows() override { return visible.get(); }
    juce::String getColumnTitle (int id) override { return titles[id]; }
    juce::Array<int> getColumnList() override { return { 15, 1, 2, 3, 4, 5, 6, 11, 7, 8, 9, 10, 12, 13, 14 }; }
    // Replaces the visible tree with a fresh deep copy, so row pointers taken from the previous
    // tree are no longer valid afterwards.
    void restoreBuildOrder() override { visible = std::make_unique<juce::XmlElement> (*built); }
    // Reorders the visible tree in place. The attribute to compare is derived from the column's
    // title, so titles and attribute names have to stay in step; the direction is passed as 1 or
    // -1.
    void sortRows (int columnId, bool forwards) override
    {
        XmlRowAttributeComparator comparator { BrowserTable::getAttributeName (titles[columnId]), "PresetName",
                                               forwards ? 1 : -1 };
        visible->sortChildElements (comparator);
    }
    void reselectItem() override { calls.add ("reselect"); }
    void loadRow (int row) override { calls.add ("load " + name (row)); }
    void showRowMenu (int row) override { calls.add ("menu " + name (row)); }
    bool isCurrentRow (int row) override { return name (row) == "Crunch"; }
    void setFavourite (int, const juce::String& folder, const juce::String& preset, bool favourite, bool) override
    {
        // Removing the entry first means that marking the same preset twice still leaves a single
        // entry.
        favourites.removeString (folder + "/" + preset);
        if (favourite)
            favourites.add (folder + "/" + preset);
    }
    bool isFavourite (int, const juce::String& folder, const juce::String& preset) override
    {
        return favourites.contains (folder + "/" + preset);
    }
    juce::String name (int row) const
    {
        // A row out of range yields a null element and the name none, so a wrong row number shows
        // up as a readable mismatch instead of a crash.
        auto* item = visible->getChildElement (row);
        return item != nullptr ? item->getStringAttribute ("PresetName") : juce::String ("none");
    }
    juce::StringArray names() const
    {
        juce::StringArray all;
        for (int row = 0; row < visible->getNumChildElements(); ++row)
            all.add (name (row));
        return all;
    }
};

// Declaration order matters here: the settings file lies in the temporary home, and makeTable
// binds the table to rows and settings, so those are built before the browser and destroyed after
// it.
class BrowserTables : public ::testing::Test
{
protected:
    corvane::test::TempHome home;
    PluginGlobalSettings settings { Norvex::File (Norvex::String ((home.path() / "Settings.json").string())) };
    StandInRows rows;
    std::unique_ptr<BrowserTable> browser = makeTable();
    BrowserTable::ColumnLayout instance;

    std::unique_ptr<BrowserTable> makeTable()
    {
        auto made = std::make_unique<BrowserTable> (rows, settings, PluginGlobalSettings::userPresetTable);
        // The width of 1089 is the one the tests pass to restoreColumns, and the expected column
        // widths derive from it.
        made->table.setSize (1089, 293);
        return made;
    }
    TableSettings& section()
    {
        return *dynamic_cast<TableSettings*> (settings.getSubSettings (PluginGlobalSettings::userPresetTable));
    }
    juce::TableHeaderComponent& header() { return browser->table.getHeader(); }
    // "id:width" per header position, hidden columns counted.
    juce::StringArray layout()
    {
        juce::StringArray entries;
        for (int i = 0; i < header().getNumColumns (false); ++i)
        {
            const int id = header().getColumnIdOfIndex (i, false);
            entries.add (juce::String (id) + ":" + juce::String (header().getColumnWidth (id)));
        }
        return entries;
    }
    // Passes the table as the origin of the key press, because the browser ignores keys that come
    // from other components.
    bool key (const juce::KeyPress& press) { return browser->keyPressed (press, &browser->table); }
};

TEST_F (BrowserTables, LayoutsComeFromTheInstanceTheSettingsOrTheFactory)
{
    browser->restoreColumns (instance, 1089);
    // With neither an instance layout nor stored columns, the factory layout applies. Its order is
    // that of getColumnList, and most widths are fractions of the table: 1089 / 8 gives 136 and
    // 1089 / 6 gives 181. The favourite column has a fixed 20.
    EXPECT_EQ (layout(), juce::StringArray ({ "15:20", "1:136", "2:136", "3:181", "4:136", "5:181", "6:89", "11:89",
                                              "7:136", "8:136", "9:136", "10:136", "12:136", "13:136", "14:408" }));
    EXPECT_EQ (header().getSortColumnId(), 0);
    // The favourite column shows no title, although the row source has one for it.
    EXPECT_EQ (header().getColumnName (15), "");

    // A section with some columns: the rest follow at 1/8 of the width; widths are kept in range;
    // stored titles are not shown.
    for (const auto& [id, index, width] :
         { std::tuple { 2, 0, 300 }, std::tuple { 1, 1, -5 }, std::tuple { 15, 2, 20 } })
    {
        TableSettings::ColumnSettings entry;
        entry.id = id;
        entry.index = index;
        entry.width = width;
        entry.visible = true;
        entry.name = "stale title";
        section().columns.set (id, entry);
    }
    // A negative value stands for a descending sort on this column, as the two header checks below
    // confirm.
    section().columns.get (2).sorting = -1;
    browser->restoreColumns (instance, 1089);
    // Column 2 leads because its stored index is 0, and the stored width of -5 has been raised to
    // the minimum of 20.
    EXPECT_EQ (layout().joinIntoString (" ").upToFirstOccurrenceOf (" 3:", false, false), "2:300 1:20 15:20");
    // The factory width of this column is 181, so 136 shows that a column missing from the section
    // gets an eighth of the width instead.
    EXPECT_EQ (layout()[3], "3:136");
    EXPECT_EQ (header().getColumnName (2), "Folder");
    EXPECT_EQ (header().getSortColumnId(), 2);
    EXPECT_FALSE (header().isSortedForwards());

    // The instance's layout wins once it holds column 1, and a closed browser leaves it there.
    section().columns.get (2).width = 99999;
    // Copies the header's present layout, in which column 2 is 300 wide. The section was given
    // 99999 just before, so the 300 found at the end can only come from the instance.
    browser->saveColumns (instance);
    instance.get (14).width = 50;
    instance.get (14).visible = false;
    // The new table is built before the old one is destroyed, so for a moment both share the rows
    // and settings.
    browser = makeTable();
    browser->restoreColumns (instance, 1089);
    EXPECT_EQ (header().getColumnWidth (14), 50);
    EXPECT_FALSE (header().isColumnVisible (14));
    EXPECT_EQ (header().getColumnWidth (2), 300);
}

TEST_F (BrowserTables, HeaderMenuAndSortClicks)
{
    browser->restoreColumns (instance, 1089);
    juce::PopupMenu menu;
    header().addMenuItems (menu, 0);
    juce::StringArray own, columns;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // The browser's own commands have ids above 1000, while the header's show and hide entries
        // use the column id. Separators have id 0 and match neither branch.
        if (item.itemID > 1000)
            own.add (item.text + (item.isEnabled ? "" : " [off]"));
        else if (item.itemID > 0)
            columns.add (juce::String (item.itemID));
    }
    EXPECT_EQ (own, juce::StringArray ({ "Resize column to fit [off]", "Resize all to fit [off]",
                                         "Restore factory settings [off]", "Save as default settings [off]" }));
    EXPECT_FALSE (columns.contains ("15")) << "the favourite column cannot be hidden";
    EXPECT_EQ (columns.size(), 14);

    // Ascending, descending, then the build order; a popup click never sorts.
    const juce::ModifierKeys plain, popup (juce::ModifierKeys::rightButtonModifier);
    // The table hears of sort changes asynchronously: each click waits for the order it expects.
    const auto click = [this] (const juce::ModifierKeys& mods, const juce::StringArray& expected)
    {
        header().columnClicked (1, mods);
        // The popup click expects the order that is already there, so waiting for that condition
        // alone could end at once. Pumping first gives a wrongly triggered sort the chance to
        // arrive and be noticed.
        BrowserWindow::pump();
        BrowserWindow::pumpUntil ([&] { return rows.names() == expected; });
        // Repeats the comparison after the wait, so a timeout fails with both orders printed.
        EXPECT_EQ (rows.names(), expected);
    };
    click (popup, { "Alpha", "Crunch", "beta" });
    click (plain, { "Alpha", "beta", "Crunch" });
    // Exactly the reverse of the ascending order, and different from the build order that the next
    // click restores.
    click (plain, { "Crunch", "beta", "Alpha" });
    click (plain, { "Alpha", "Crunch", "beta" });
    EXPECT_EQ (header().getSortColumnId(), 0);
    EXPECT_TRUE (rows.calls.contains ("reselect"));

    // "Save as default settings" writes the section to the settings file.
    header().reactToMenuItem (BrowserTable::saveAsDefaultItemId, 1);
    EXPECT_EQ (section().columns.size(), 15);
    EXPECT_TRUE (settings.getSettingsFile().exists());
    // Widened first, so that the return to 136 has to be the work of the menu item.
    header().setColumnWidth (1, 300);
    header().reactToMenuItem (BrowserTable::restoreFactoryItemId, 1);
    EXPECT_EQ (header().getColumnWidth (1), 136);
}

TEST_F (BrowserTables, BorderDoubleClicksFitTheColumnLeftOfTheBorder)
{
    browser->restoreColumns (instance, 1089);
    BrowserWindow window (browser->table, 1089, 293);
    // Column 1 spans 20 to 156 of the header, which the table's outline moves one pixel right: 3
    // pixels right of the border fits the column, 4 pixels do not.
    const int fitted = browser->getColumnAutoSizeWidth (1);
    // If the fitted width happened to be 136, a click that fits and a click that does nothing
    // would look alike.
    ASSERT_NE (fitted, 136);
    // The border is drawn at 156 + 1 = 157, so 160 is 3 pixels to its right and 161 is 4.
    for (const auto& [x, width] : { std::pair { 161, 136 }, std::pair { 160, fitted } })
    {
        // Fitting moves the border, so each case begins with the width that its click position was
        // worked out for.
        header().setColumnWidth (1, 136);
        window.click ({ (float) x, 10.0f });
        window.time -= 1000; // the second click of a double click
        window.click ({ (float) x, 10.0f });
        EXPECT_EQ (header().getColumnWidth (1), width) << x;
    }
    // Near the favourite column's border nothing is fitted.
    EXPECT_EQ (browser->getColumnAutoSizeWidth (15), 20);
}

TEST_F (BrowserTables, KeysLoadNeighboursWithWrapAndTypeAheadSelects)
{
    browser->restoreColumns (instance, 1089);
    // The table has to learn its row count first, as a list box does not select rows it does not
    // know of.
    browser->table.updateContent();
    header().setSortColumnId (1, true); // Alpha, beta, Crunch
    BrowserWindow::pump();
    // Sorting logs calls of its own, and the checks below expect only the loads caused by keys.
    rows.calls.clear();

    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::upKey))); // no selection: the last row
    EXPECT_EQ (rows.calls, juce::StringArray ({ "load Crunch" }));
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::downKey))); // the last row: the first
    EXPECT_EQ (rows.calls[1], "load Alpha");
    EXPECT_EQ (browser->table.getSelectedRow(), 0);
    // An unhandled key is reported as such, which leaves it to other components.
    EXPECT_FALSE (key (juce::KeyPress (juce::KeyPress::spaceKey)));

    // Rows by name Alpha, beta, Crunch: "b" tries B, then C before reaching lower-case b.
    rows.calls.clear();
    EXPECT_TRUE (key (juce::KeyPress ('b', {}, 'b')));
    EXPECT_EQ (rows.name (browser->table.getSelectedRow()), "Crunch");
    EXPECT_TRUE (key (juce::KeyPress ('a', {}, 'a')));
    EXPECT_EQ (rows.name (browser->table.getSelectedRow()), "Alpha");
    EXPECT_TRUE (rows.calls.isEmpty()) << "type-ahead selects without loading";
    // The same letter that just selected a row is refused when the origin is not the table.
    EXPECT_FALSE (browser->keyPressed (juce::KeyPress ('a', {}, 'a'), nullptr)) << "keys of other components";
}

TEST_F (BrowserTables, PaintsRowsAndHeartsInBothSchemes)
{
    browser->restoreColumns (instance, 1089);
    struct Case
    {
        int scheme;
        juce::uint32 background, even, odd, selected, current;
    };
    // The same rows are painted in both schemes: row 0 shows the even colour, row 1 the odd one
    // and row 2 the selection.
    for (const auto& c : { Case { 0, 0xff161616, 0xff444444, 0xff3a3a3a, 0xff6f657b, 0xff43fe65 },
                           Case { 1, 0xffb6b6b6, 0xffc5c4c4, 0xffd0cfcf, 0xffaf9dc4, 0xff8216b1 } })
    {
        corvane::test::ScopedColourScheme scheme (c.scheme);
        browser->applyColourScheme();
        // Crunch is both the current preset and the only favourite, so row 1 has the filled heart
        // and row 0 has none until the pointer is over it.
        rows.favourites = { "Live/Crunch" };
        BrowserWindow window (browser->table, 1089, 293);
        browser->table.updateContent();
        browser->table.selectRow (2);
        BrowserWindow::pump();
        EXPECT_EQ (BrowserTable::getBackgroundColour().getARGB(), c.background);
        // Rows start under the 20-pixel header; x 600 lies in an empty column.
        EXPECT_TRUE (isNearColour (window.pixel ({ 600, 20 + 11 }), c.even, 0)) << c.scheme;
        EXPECT_TRUE (isNearColour (window.pixel ({ 600, 20 + 22 + 11 }), c.odd, 0)) << c.scheme;
        EXPECT_TRUE (isNearColour (window.pixel ({ 600, 20 + 44 + 11 }), c.selected, 0)) << c.scheme;
        // The current preset's filled heart, in the accent colour; the outline heart shows under the pointer.
        EXPECT_TRUE (isNearColour (window.pixel ({ 10, 20 + 22 + 11 }), c.current, 8)) << c.scheme;
        // Row 0 is not a favourite, so its heart button should be visible only while the pointer
        // is anywhere over that row, here at x 300, far from the heart's own column.
        auto* heart = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*> (
            browser->table.getCellComponent (BrowserTable::favouriteColumnId, 0));
        ASSERT_NE (heart, nullptr);
        EXPECT_FALSE (heart->heartButton.isVisible());
        window.move ({ 300.0f, 20.0f + 11.0f });
        EXPECT_TRUE (heart->heartButton.isVisible());
        EXPECT_EQ (browser->hoveredRow, 0);
        window.move ({ 300.0f, 20.0f + 33.0f });
        EXPECT_FALSE (heart->heartButton.isVisible());
        // The exit is delivered by a hand-made event sent straight to the browser, with the table
        // as its component. It has to reset the hovered row to -1, the value for no row.
        browser->mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                              0.0f, 0.0f, 0.0f, &browser->table, &browser->table, {}, {}, {}, 0,
                                              false));
        EXPECT_EQ (browser->hoveredRow, -1);
    }
    // The scoped scheme ends with each pass, so the colours are applied once more to bring the
    // table back in line with the restored scheme.
    browser->applyColourScheme();
}
} // namespace
