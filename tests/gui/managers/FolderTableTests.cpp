#include "../browsers/BrowserWindow.h"
#include "ManagerTestDoubles.h"
#include "gui/browsers/PresetBrowserUtils.h"
#include "gui/managers/XmlRowAttributeComparator.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using corvane::test::BrowserWindow;
using corvane::test::StandInManager;

TEST (XmlRowAttributeComparator, NaturalCaseInsensitiveThenSecondaryTimesDirection)
{
    struct Case
    {
        const char* firstPrimary;
        const char* firstSecondary;
        const char* secondPrimary;
        const char* secondSecondary;
        int direction;
        int sign;
    };
    // Digits compare as numbers, so "Song 2" comes before "Song 10", and letter case is ignored.
    // Equal names fall through to the second attribute, and the direction multiplies that result
    // too: "b" against "a" gives 1, and -1 when reversed. Rows equal in both attributes give 0.
    const Case cases[] = {
        { "Song 2", "", "Song 10", "", 1, -1 }, { "song 2", "", "Song 1", "", 1, 1 },
        { "Song 2", "", "Song 10", "", -1, 1 }, { "Lead", "b", "LEAD", "a", 1, 1 },
        { "Lead", "b", "lead", "a", -1, -1 },   { "x", "y", "X", "Y", 1, 0 },
    };
    for (const auto& c : cases)
    {
        juce::XmlElement first ("row"), second ("row");
        first.setAttribute ("Name", c.firstPrimary);
        first.setAttribute ("Pack", c.firstSecondary);
        second.setAttribute ("Name", c.secondPrimary);
        second.setAttribute ("Pack", c.secondSecondary);
        const XmlRowAttributeComparator comparator { "Name", "Pack", c.direction };
        const int result = comparator.compareElements (&first, &second);
        // The comparator promises a sign rather than a size, so the result is reduced to -1, 0 or
        // 1.
        EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.firstPrimary << " / " << c.secondPrimary;
    }
}

// Folder "Live" (bank 0) and "Rock" (bank 1) of a stand-in manager.
class FolderTable : public ::testing::Test
{
protected:
    StandInManager manager;
    void SetUp() override
    {
        // The programs are stored out of order so that a row number differs from its program
        // index: "Song 10" is 0, "song 2" is 1 and "Song 1" is 2.
        manager.banks = { { "Live", { "Song 10", "song 2", "Song 1" } }, { "Rock", { "Lead", "Rhythm" } } };
        manager.favourites = { "Live/song 2", "Live/Song 1" };
    }
    // The table keeps working with the manager after it is built, so it must not outlive the
    // fixture's manager.
    std::unique_ptr<ProgramManagerTreeViewTableComponent> makeTable (int bank)
    {
        auto table = std::make_unique<ProgramManagerTreeViewTableComponent> (&manager.broadcaster, &manager, bank);
        table->listeners.add (&manager);
        // The height is a 20-pixel header plus 22 per row, so the whole list is visible without
        // scrolling: 86 for three rows.
        table->setSize (400, 20 + 22 * table->getNumRows());
        return table;
    }
    static juce::StringArray names (ProgramManagerTreeViewTableComponent& table)
    {
        juce::StringArray shown;
        for (auto* row : table.rows->getChildIterator())
            shown.add (row->getStringAttribute ("Name"));
        return shown;
    }
};

TEST_F (FolderTable, RowsSortNaturallyAndFindTheirPrograms)
{
    auto table = makeTable (0);
    EXPECT_EQ (names (*table), juce::StringArray ({ "Song 1", "song 2", "Song 10" }));
    // "Song 1" sorts to row 0 but is program 2, and "Song 10" in row 2 is program 0. A row past
    // the end gives -1.
    EXPECT_EQ (table->getProgramIndexForRow (0), 2);
    EXPECT_EQ (table->getProgramIndexForRow (2), 0);
    EXPECT_EQ (table->getProgramIndexForRow (3), -1);
    table->columnNames = { "Trace Type", "Artist / User", "Name" };
    // Column ids count from 1. Spaces and slashes are dropped because an XML attribute name cannot
    // contain them. Id 4 lies past the three columns and gives an empty name.
    EXPECT_EQ (table->getAttributeNameForColumn (1), "TraceType");
    EXPECT_EQ (table->getAttributeNameForColumn (2), "ArtistUser");
    EXPECT_EQ (table->getAttributeNameForColumn (3), "Name");
    EXPECT_EQ (table->getAttributeNameForColumn (4), "");
}

TEST_F (FolderTable, ItemIsAsHighAsAllRowsAndEmptyBanksShowNothing)
{
    manager.banks.push_back ({ "Empty", {} });
    for (const auto& [bank, rows] : { std::pair { 0, 3 }, std::pair { 1, 2 }, std::pair { 2, 0 } })
    {
        ProgramManagerTreeViewTableItem item (&manager.broadcaster, &manager, bank);
        // The height stays 0 until the component has been made, since the rows are counted then.
        // Three rows give 3 * 22 + 22 = 88 plus the scroll bar; an empty bank stays at 0.
        EXPECT_EQ (item.getItemHeight(), 0);
        auto component = item.createItemComponent();
        const int expected = rows == 0 ? 0 : rows * 22 + item.scrollBarHeight + 22;
        EXPECT_EQ (item.getItemHeight(), expected) << bank;
        EXPECT_EQ (item.getUniqueName(), TableItemUniqueNamePrefix + manager.getBankName (bank));
    }
}

TEST_F (FolderTable, OneSelectionAcrossTablesAndReopeningReselects)
{
    auto live = makeTable (0);
    auto rock = makeTable (1);
    live->table.selectRow (1); // song 2, program 1
    // The selection is reported through the message loop, so the test waits for the manager to
    // record it.
    EXPECT_TRUE (BrowserWindow::pumpUntil ([&] { return manager.selectedProgram == 1; }));
    EXPECT_EQ (manager.selectedBank, 0);
    EXPECT_EQ (manager.selectedProgram, 1);
    rock->table.selectRow (0); // Lead
    // Picking a row in one table clears the other, so two folders do not show a selection at once.
    EXPECT_TRUE (BrowserWindow::pumpUntil ([&] { return live->table.getNumSelectedRows() == 0; }));
    EXPECT_EQ (rock->table.getSelectedRow(), 0);

    // A table made again for Rock selects the recorded row and reports it like a user's pick.
    manager.calls.clear();
    ProgramManagerTreeViewTableItem item (&manager.broadcaster, &manager, 1);
    // The listener must be added before the component is made, because the recorded row is
    // selected and reported during that call.
    item.addListener (&manager);
    auto reopened = item.createItemComponent();
    auto& table = dynamic_cast<ProgramManagerTreeViewTableComponent&> (*reopened);
    EXPECT_EQ (table.table.getSelectedRow(), 0);
    EXPECT_TRUE (manager.calls.contains ("selected 1 0"));
}

// Colours of row backgrounds, the selected row and a current favourite's heart, and the hover heart.
TEST_F (FolderTable, RowColoursHeartsAndHover)
{
    manager.currentBank = "Live";
    manager.currentProgram = "Song 1";
    auto table = makeTable (0);
    BrowserWindow window (*table, 400, 20 + 3 * 22);
    table->table.selectRow (2);
    BrowserWindow::pump();
    // The name probe lies 160 pixels from the table's left edge, clear of the hearts, which are
    // probed at 10. A row's middle is at 20 + 22 * row + 11, so row 2 is at 75.
    const int nameX = table->table.getX() + 20 + 140;
    const auto rowY = [] (int row) { return 20 + 22 * row + 11; };
    // Rows alternate between two greys, and the selected row 2 takes its own colour in place of
    // the grey.
    EXPECT_EQ (window.pixel ({ nameX, rowY (0) }).getARGB(), 0xff444444u);
    EXPECT_EQ (window.pixel ({ nameX, rowY (1) }).getARGB(), 0xff3a3a3au);
    EXPECT_EQ (window.pixel ({ nameX, rowY (2) }).getARGB(), 0xff6f657bu);
    using corvane::test::isNearColour;
    EXPECT_TRUE (
        isNearColour (window.pixel ({ table->table.getX() + 10, rowY (0) }), 0xff43fe65)); // current, favourite
    EXPECT_TRUE (isNearColour (window.pixel ({ table->table.getX() + 10, rowY (1) }), 0xffffffff)); // favourite

    // Row 2 is "Song 10", which is no favourite, so its heart shows just while the pointer is over
    // that row. Moving to row 1 must hide it again.
    auto* heart = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*> (table->table.getCellComponent (1, 2));
    ASSERT_NE (heart, nullptr);
    // The display's pointer may rest over the new window: start from a pointer outside the table.
    window.move ({ 390.0f, 300.0f });
    EXPECT_FALSE (heart->heartButton.isVisible());
    window.move ({ (float) nameX, (float) rowY (2) });
    EXPECT_TRUE (heart->heartButton.isVisible());
    window.move ({ (float) nameX, (float) rowY (1) });
    EXPECT_FALSE (heart->heartButton.isVisible());
    auto* favourite =
        dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*> (table->table.getCellComponent (1, 1));
    ASSERT_NE (favourite, nullptr);
    window.move ({ 390.0f, 300.0f });
    // Row 1 is "song 2", a favourite: its heart stays visible with the pointer elsewhere.
    EXPECT_TRUE (favourite->heartButton.isVisible());
}

TEST_F (FolderTable, ReturnIsADoubleClickWithoutEvent)
{
    auto table = makeTable (1);
    BrowserWindow window (*table, 400, 20 + 2 * 22);
    window.click ({ 100.0f, 20.0f + 22.0f + 11.0f }); // Rhythm
    ASSERT_TRUE (window.focus (table->table));
    // The click itself reports a selection. Clearing the calls leaves what Return adds, a double
    // click on bank 1, program 1, marked as coming without a mouse event.
    manager.calls.clear();
    EXPECT_TRUE (window.key (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (manager.calls, juce::StringArray ({ "double 1 1 key" }));
    // Two presses and releases at the same point make a real double click. The single clicks are
    // recorded as well, so the test looks for the entry instead of comparing the whole list.
    window.press ({ 100.0f, 20.0f + 11.0f });
    window.release ({ 100.0f, 20.0f + 11.0f });
    window.press ({ 100.0f, 20.0f + 11.0f });
    window.release ({ 100.0f, 20.0f + 11.0f });
    EXPECT_TRUE (manager.calls.contains ("double 1 0"));
}
} // namespace
