/*
 * Computes the geometry and page bookkeeping of the card listings in functions that keep no state
 * between calls. A page of 36 cards is exactly twelve rows of three, so the column where the
 * artist's packs leave off is also the first column of each later page. listBands stacks the
 * section and the pages, packGrid places cards within a page, and packPageRows must agree with
 * packGrid on the rows. trackScroll goes the other way, from a scroll offset to page numbers.
 */
#include "gui/discover/browser/PagedListArithmetic.h"

#include <algorithm>
#include <cstdlib>

namespace PagedListArithmetic
{
int boundedPageCount (int totalPages)
{
    return std::clamp (totalPages, 0, maximumPages);
}

int artistSectionHeight (int packCards)
{
    // Adding 2 rounds up to whole rows: 4 cards take 2 rows, 152 units. A negative count gives 0.
    return ((std::max (packCards, 0) + 2) / 3) * rowPitch;
}

int firstColumnOfPage (int packCards, int pageIndex)
{
    // Both terms reduced first, so no count or index can overflow the sum.
    return (std::max (packCards, 0) % 3 + (itemsPerPage % 3) * (std::max (pageIndex, 0) % 3)) % 3;
}

ListBands listBands (bool hasProfileHeader, int packCards, const std::vector<int>& pageCards)
{
    ListBands bands;
    long long top = hasProfileHeader ? profileHeaderBand : 0;
    long long slots = 0;
    if (packCards >= 0)
    {
        bands.section = Band { static_cast<int> (top), artistSectionHeight (packCards) };
        top += bands.section->height;
        slots = packCards;
    }
    for (const int cards : pageCards)
    {
        // A page continues the partly filled last row of what lies above it.
        const long long pageTop = slots % 3 != 0 ? top - rowPitch : top;
        const long long filled = std::clamp (cards, 0, itemsPerPage);
        // Counts the rows the cards touch, a shared first row included. After 4 pack cards the
        // section ends at 152, so a full page starts at 76 and takes 14 - 1 = 13 rows, 988 units.
        const long long height = cards < 0 ? fullPageHeight : ((slots + filled + 2) / 3 - slots / 3) * rowPitch;
        bands.pages.push_back ({ static_cast<int> (pageTop), static_cast<int> (height) });
        top = pageTop + height;
        // Advances by a full page even when fewer cards came, which keeps the next page's column
        // equal to firstColumnOfPage().
        slots += itemsPerPage;
    }
    bands.contentHeight = static_cast<int> (static_cast<double> (top) + 11.67);
    return bands;
}

// A negative count is raised to 0 first, since converting it to size_t would ask for a huge
// vector.
std::vector<GridPoint> listGrid (int firstColumn, int count)
{
    // A list page is a pack page without amp packs.
    return packGrid (firstColumn, std::vector<bool> (static_cast<size_t> (std::max (count, 0)), false), false).cells;
}

PackGrid packGrid (int firstColumn, const std::vector<bool>& ampFlags, bool splitKinds)
{
    // The second modulo brings negative columns into 0..2: -1 becomes 2.
    const int column = ((firstColumn % 3) + 3) % 3;
    PackGrid grid;
    int x = column * columnPitch + gridLeft;
    int y = 0;
    bool separated = false;
    const auto count = static_cast<int> (ampFlags.size());
    for (int i = 0; i < count; ++i)
    {
        grid.cells.push_back ({ x, y });
        x += columnPitch;
        const bool lastCard = i + 1 == count;
        if (splitKinds && ! lastCard && ! ampFlags[static_cast<size_t> (i)] && ampFlags[static_cast<size_t> (i + 1)])
        {
            // The slots left empty in this row, so that the page's row count and the placement agree.
            grid.separatorColumn = 2 - (i + column) % 3;
            y += rowPitch;
            x = gridLeft;
            grid.separatorPosition = GridPoint { x, y };
            separated = true;
            // Skips the usual wrap below. If the last artist card filled its row, that test would
            // succeed as well and leave an empty row.
            continue;
        }
        // After the split the empty slots count like cards. With four artist packs from column 0,
        // two slots stay empty, so the amp card at index 4 opens a row and the one at index 6
        // closes it.
        const int offset = separated ? grid.separatorColumn : 0;
        if ((i + offset + column + 1) % 3 == 0)
        {
            y += rowPitch;
            x = gridLeft;
        }
    }
    return grid;
}

int packPageRows (int cards, int firstColumn, int separatorColumn)
{
    // Five cards from column 0 with two empty slots give (5 + 0 + 2 + 2) / 3 = 3 rows.
    return cards <= 0 ? 0 : (cards + firstColumn + separatorColumn + 2) / 3;
}

std::vector<NavigatorEntry> navigatorEntries (int currentPage, int pageCount)
{
    const int c = currentPage;
    const int n = std::clamp (pageCount, 0, maximumPages);
    std::vector<NavigatorEntry> entries;
    entries.push_back ({ "<", c >= 2 ? c - 1 : 0, false });

    // An index rather than a pointer, because later push_back calls can move the entries.
    long long openEllipsis = -1; // index of the ellipsis waiting for its page, if any
    int lastShown = 0;
    bool previousShown = true;
    for (int m = 1; m <= n; ++m)
    {
        const bool shown = m <= 3 || m >= n - 2 || std::abs (static_cast<long long> (m) - c) <= 1;
        if (shown)
        {
            if (openEllipsis >= 0)
            {
                // The ellipsis leads to the middle of its gap. On page 10 of 20 the first lies
                // between 3 and 9 and selects 6, the second between 11 and 18 and selects 14. The
                // last three pages are always shown, so no ellipsis is left without a target.
                entries[static_cast<size_t> (openEllipsis)].target = (lastShown + m) / 2;
                openEllipsis = -1;
            }
            entries.push_back ({ std::to_string (m), m == c ? 0 : m, m == c });
            lastShown = m;
        }
        else if (previousShown)
        {
            openEllipsis = static_cast<long long> (entries.size());
            entries.push_back ({ "...", 0, false });
        }
        previousShown = shown;
    }
    entries.push_back ({ ">", c < n ? c + 1 : 0, false });
    return entries;
}

std::optional<ScrollStep> trackScroll (int visibleTop, int visibleHeight, int listWidth, bool hasProfileHeader,
                                       int pageCount, const std::vector<int>& pageStates)
{
    const auto pageHeight = static_cast<long long> (static_cast<double> (listWidth) / listDesignWidth * fullPageHeight);
    // Also guards the divisions below: a width of 0 or 1 truncates to a page height of 0.
    if (pageHeight <= 0)
        return std::nullopt;
    const long long offset = hasProfileHeader ? profileHeaderBand : 0;
    const long long topIndex = std::max (0LL, (static_cast<long long> (visibleTop) - offset) / pageHeight);
    const long long bottomIndex =
        std::max (0LL, (static_cast<long long> (visibleTop) + visibleHeight - offset) / pageHeight);

    // The smaller of the two counts bounds the lookup, so a page count ahead of the state list
    // cannot read past its end.
    const long long pages = std::min (static_cast<long long> (pageCount), static_cast<long long> (pageStates.size()));
    const auto unrequested = [&] (long long index)
    { return index < pages && pageStates[static_cast<size_t> (index)] == 0; };

    ScrollStep step;
    step.currentPage = static_cast<int> (std::min (topIndex + 1, static_cast<long long> (maximumPages) + 1));
    // The page at the bottom edge goes first, and one call asks for one page. At full width
    // without a header, a view of 800 at offset 500 ends at 1300, in page 2; page 1 is requested
    // only when page 2 needs no request.
    if (unrequested (bottomIndex))
        step.requestPage = static_cast<int> (bottomIndex + 1);
    else if (unrequested (topIndex))
        step.requestPage = step.currentPage;
    return step;
}
} // namespace PagedListArithmetic
