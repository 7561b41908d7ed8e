/*
 * Checks the plain number work behind the paged list: the page navigator's entries, the vertical
 * bands of the pages, the grid positions of cards and packs, and which page a scroll position asks
 * for. The functions take values and return values, so no window or service is needed. The
 * recurring sizes are three columns 349 apart, rows 76 high and pages of 36 cards, which makes a
 * full page 12 * 76 = 912 high at the list's width of 1092.
 */
#include "gui/discover/browser/PagedListArithmetic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace Grid = PagedListArithmetic;
using Point = Grid::GridPoint;

// Joins the entries with single spaces and stars the current one, so that a whole row can be
// compared at a glance. Page 1 of 1 reads "< 1* >".
std::string rowText (const std::vector<Grid::NavigatorEntry>& entries)
{
    std::string text;
    for (const auto& entry : entries)
    {
        if (! text.empty())
            text += ' ';
        text += entry.text;
        if (entry.current)
            text += '*';
    }
    return text;
}

TEST (PageNavigatorEntries, ShowsTheEndsAndTheNeighboursOfTheCurrentPage)
{
    const struct
    {
        int current;
        int pages;
        const char* row;
        // The row shows the first three pages, the last three, and the current page with its
        // neighbours. Each gap becomes an ellipsis that leads to its middle, rounded down: on page
        // 1000 of 1000 the gap is 4 to 997, so the target is 500. A gap of a single page is also
        // shown as an ellipsis, as with 7 on page 5 of 10.
        std::vector<int> ellipsisTargets;
    } cases[] = {
        { 5, 10, "< 1 2 3 4 5* 6 ... 8 9 10 >", { 7 } },
        { 1, 7, "< 1* 2 3 ... 5 6 7 >", { 4 } },
        { 6, 11, "< 1 2 3 ... 5 6* 7 ... 9 10 11 >", { 4, 8 } },
        { 3, 6, "< 1 2 3* 4 5 6 >", {} },
        { 1, 1, "< 1* >", {} },
        { 1, 0, "< >", {} },
        { 1000, 1000, "< 1 2 3 ... 998 999 1000* >", { 500 } },
    };
    for (const auto& c : cases)
    {
        const auto entries = Grid::navigatorEntries (c.current, c.pages);
        EXPECT_EQ (rowText (entries), c.row) << c.current << " of " << c.pages;
        std::vector<int> targets;
        for (const auto& entry : entries)
        {
            if (entry.text == "...")
            {
                targets.push_back (entry.target);
            }
            else if (entry.text != "<" && entry.text != ">")
            {
                // Numbers lead to their own page, and the current one has target 0, meaning
                // nowhere to go. Arrows are kept out of this branch since std::stoi would throw on
                // them.
                EXPECT_EQ (entry.target, entry.current ? 0 : std::stoi (entry.text));
            }
        }
        EXPECT_EQ (targets, c.ellipsisTargets) << c.current << " of " << c.pages;
    }
}

TEST (PageNavigatorEntries, ArrowsStopAtTheEnds)
{
    const struct
    {
        int current;
        int pages;
        int back;
        int forward;
    } cases[] = { { 1, 10, 0, 2 }, { 10, 10, 9, 0 }, { 4, 10, 3, 5 }, { 1, 1, 0, 0 } };
    for (const auto& c : cases)
    {
        const auto entries = Grid::navigatorEntries (c.current, c.pages);
        // The arrows are the first and last entries and lead one page back or forward; at either
        // end the target is 0.
        EXPECT_EQ (entries.front().target, c.back) << c.current;
        EXPECT_EQ (entries.back().target, c.forward) << c.current;
    }
}

TEST (PagedListBands, PagesAreFullHeightUntilFilledAndThenAsHighAsTheirRows)
{
    const struct
    {
        int cards;
        // The number of cards is rounded up to full rows of three: 34 cards need 12 rows, 33 need
        // 11, so 836. -1 stands for a page not yet filled, which keeps the full 912, and 500 cards
        // are held to one page's height.
        int height;
    } cases[] = { { -1, 912 }, { 36, 912 }, { 35, 912 }, { 34, 912 }, { 33, 836 }, { 1, 76 }, { 0, 0 }, { 500, 912 } };
    for (const auto& c : cases)
    {
        const auto bands = Grid::listBands (false, -1, { c.cards });
        ASSERT_EQ (bands.pages.size(), 1u);
        EXPECT_EQ (bands.pages[0].top, 0) << c.cards;
        EXPECT_EQ (bands.pages[0].height, c.height) << c.cards;
        // A bottom margin of 11.67 is added before the fraction is cut off: 836 gives 847.
        EXPECT_EQ (bands.contentHeight, static_cast<int> (c.height + 11.67)) << c.cards;
    }
}

TEST (PagedListBands, ArtistSectionShiftsThePagesIntoItsLastRow)
{
    // Four packs: two rows under the header; every page then starts in column 1, one row up.
    const auto bands = Grid::listBands (true, 4, { 36, -1, 36 });
    ASSERT_TRUE (bands.section.has_value());
    EXPECT_EQ (bands.section->top, 166);
    EXPECT_EQ (bands.section->height, 152);
    // 166 + 152 - 76 = 242: the page overlaps the section's last row, where the fourth pack has
    // left columns 1 and 2 free.
    EXPECT_EQ (bands.pages[0].top, 166 + 152 - 76);
    EXPECT_EQ (bands.pages[0].height, 13 * 76); // slots 4..39: rows 1..13 of the grid
    // The first page ends in column 0 of its last row, so the next one starts in that same row:
    // 242 + 988 - 76 = 1154.
    EXPECT_EQ (bands.pages[1].top, bands.pages[0].top + bands.pages[0].height - 76);
    EXPECT_EQ (bands.pages[1].height, 912);
    EXPECT_EQ (bands.contentHeight, static_cast<int> (bands.pages[2].top + bands.pages[2].height + 11.67));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (Grid::firstColumnOfPage (4, k), 1) << k;
    // A page holds 36 cards, a multiple of three, so the column depends on the number of packs
    // alone: 5 packs leave column 2 for each page, however far down.
    EXPECT_EQ (Grid::firstColumnOfPage (0, 7), 0);
    EXPECT_EQ (Grid::firstColumnOfPage (5, 999), 2);

    // A section without packs takes no room; no section, no pages: just the margin.
    EXPECT_EQ (Grid::listBands (false, 0, { -1 }).pages[0].top, 0);
    // 166 for the header plus 11.67 is 177.67, cut to 177.
    EXPECT_EQ (Grid::listBands (true, -1, {}).contentHeight, 177);
}

TEST (PagedListGrid, ThreeColumnsFromTheFirstColumn)
{
    EXPECT_EQ (Grid::listGrid (0, 4), (std::vector<Point> { { 12, 0 }, { 361, 0 }, { 710, 0 }, { 12, 76 } }));
    EXPECT_EQ (Grid::listGrid (1, 3), (std::vector<Point> { { 361, 0 }, { 710, 0 }, { 12, 76 } }));
    EXPECT_EQ (Grid::listGrid (2, 2), (std::vector<Point> { { 710, 0 }, { 12, 76 } }));
    // The first column wraps round at three, so 4 is the same as 1.
    EXPECT_EQ (Grid::listGrid (4, 1), (std::vector<Point> { { 361, 0 } }));
    EXPECT_TRUE (Grid::listGrid (0, 0).empty());
}

TEST (PopularPacksGrid, AmpPacksStartANewRowAndThePageHeightAgrees)
{
    const struct
    {
        int artist;
        int amp;
        // Counts the cells left empty so that amp packs begin a new row. Four artist packs fill
        // one row and one cell, which leaves 2 empty; three fill their row and leave 0. With one
        // kind missing it is 0.
        int separatorColumn;
        int rows;
        std::vector<Point> ampCells;
    } cases[] = {
        { 4, 2, 2, 3, { { 12, 152 }, { 361, 152 } } }, { 5, 1, 1, 3, { { 12, 152 } } },
        { 3, 2, 0, 2, { { 12, 76 }, { 361, 76 } } },   { 1, 3, 2, 2, { { 12, 76 }, { 361, 76 }, { 710, 76 } } },
        { 0, 2, 0, 1, { { 12, 0 }, { 361, 0 } } },     { 2, 0, 0, 1, {} },
    };
    for (const auto& c : cases)
    {
        // One flag per pack, false for artist packs and true for amp packs, with the artist packs
        // first. That order lets the amp cells be cut off the end of the grid below.
        std::vector<bool> flags (static_cast<size_t> (c.artist), false);
        flags.insert (flags.end(), static_cast<size_t> (c.amp), true);
        const auto grid = Grid::packGrid (0, flags, true);
        EXPECT_EQ (grid.separatorColumn, c.separatorColumn) << c.artist << " + " << c.amp;
        // The empty cells count towards the page height: 4 + 2 packs and 2 empty cells are 8,
        // hence 3 rows. Leaving them out would give 2 rows and cut off the last one.
        const int rows = Grid::packPageRows (c.artist + c.amp, 0, grid.separatorColumn);
        EXPECT_EQ (rows, c.rows) << c.artist << " + " << c.amp;
        const std::vector<Point> ampCells (grid.cells.begin() + c.artist, grid.cells.end());
        EXPECT_EQ (ampCells, c.ampCells) << c.artist << " + " << c.amp;
        for (const auto& cell : grid.cells)
            EXPECT_LT (cell.y, rows * 76) << c.artist << " + " << c.amp;
        // The separator lies between two kinds, so its position matters when both are present.
        // This also keeps front() away from an empty list.
        if (c.artist > 0 && c.amp > 0)
        {
            EXPECT_EQ (grid.separatorPosition, c.ampCells.front());
        }
    }

    // Without the split (one kind listed) the packs simply run on.
    const auto plain = Grid::packGrid (0, { false, false, false, false, true, true }, false);
    EXPECT_EQ (plain.cells[4], (Point { 361, 76 }));
    EXPECT_EQ (plain.separatorColumn, 0);
}

TEST (PagedListScroll, AsksForThePageAtTheBottomOrElseTheTop)
{
    const std::vector<int> none (10, 0);
    const struct
    {
        int top;
        int height;
        bool header;
        // One entry per page, where 0 means not requested yet. Any other value keeps the page from
        // being asked for again.
        std::vector<int> states;
        int current;
        int request;
    } cases[] = {
        { 0, 600, false, none, 1, 1 },
        { 0, 1000, false, none, 1, 2 },
        { 2000, 600, false, none, 3, 3 },        // 2000 / 912 = 2, 2600 / 912 = 2
        { 1800, 600, false, none, 2, 3 },        // the bottom page first
        { 1800, 600, false, { 1, 2, 1 }, 2, 0 }, // both requested already
        { 1800, 600, false, { 0, 0, 1 }, 2, 2 }, // the bottom one requested: the top one
        { 0, 600, true, none, 1, 1 },            // a negative top index counts as the first page
        { 9000, 2000, false, none, 10, 10 },     // past the last page nothing is asked below it
        { 0, 600, false, {}, 1, 0 },
    };
    for (const auto& c : cases)
    {
        // The current page comes from the top edge and the first choice for a request from the
        // bottom edge. With top 1800 and height 600 these are 1800 / 912 = 1, page 2, and 2400 /
        // 912 = 2, page 3.
        const auto step =
            Grid::trackScroll (c.top, c.height, 1092, c.header, static_cast<int> (c.states.size()), c.states);
        ASSERT_TRUE (step.has_value());
        EXPECT_EQ (step->currentPage, c.current) << c.top << "+" << c.height;
        EXPECT_EQ (step->requestPage, c.request) << c.top << "+" << c.height;
    }

    // The page height follows the width: at 546 wide a page is 456 high.
    EXPECT_EQ (Grid::trackScroll (500, 10, 546, false, 10, none)->currentPage, 2);
    // No width yet: nothing happens.
    EXPECT_FALSE (Grid::trackScroll (0, 600, 0, false, 10, none).has_value());
    // At a width of 1 a page would be 912 / 1092 of a pixel high, which is 0 as a whole number and
    // cannot be divided by.
    EXPECT_FALSE (Grid::trackScroll (0, 600, 1, false, 10, none).has_value());
}

TEST (PagedListBounds, ServiceTotalsAreBounded)
{
    // The page total comes from the service, so it is held between 0 and 1000 before anything is
    // sized by it.
    EXPECT_EQ (Grid::boundedPageCount (1000000000), 1000);
    EXPECT_EQ (Grid::boundedPageCount (1001), 1000);
    EXPECT_EQ (Grid::boundedPageCount (1000), 1000);
    EXPECT_EQ (Grid::boundedPageCount (-4), 0);
    EXPECT_EQ (Grid::artistSectionHeight (-3), 0);
}
} // namespace
