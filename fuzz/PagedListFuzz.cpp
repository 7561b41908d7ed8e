// Arbitrary sizes, totals, page states, card counts and widths through the Discover listing's page
// arithmetic: no crash, bounded output, and the numbers keep their promises (pages stacked in order,
// navigator targets inside the listing, at most one page asked for and only an unrequested one, grid
// rows that fit the page height).
#include "gui/discover/browser/PagedListArithmetic.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Turns the input bytes into a stream of integers that never runs out: past the end every byte
// counts as zero, so even empty input drives each check below.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    int32_t next()
    {
        uint32_t value = 0;
        // Most significant byte first: 00 00 01 02 gives 258. A lone last byte 05 becomes the top
        // byte, followed by three zeros.
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | (at < size ? data[at++] : 0u);
        return static_cast<int32_t> (value);
    }
    // Uses up four bytes like any other value, though only the lowest bit of the fourth decides.
    bool flag() { return (next() & 1) != 0; }
};

void check (bool condition)
{
    if (! condition)
        std::abort();
}
} // namespace

// The order of the reads gives each input byte its meaning, so adding or moving one changes what a
// saved input exercises.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    namespace Grid = PagedListArithmetic;
    Reader in { data, size };

    const int total = Grid::boundedPageCount (in.next());
    check (total >= 0 && total <= Grid::maximumPages);

    // The remainder keeps the sign, so this runs from -199 to 199 and negative card counts are
    // tried too.
    const int packCards = in.next() % 200;
    std::vector<int> pageCards;
    std::vector<int> states;
    // The remainder is taken before the absolute value because std::abs of the smallest int would
    // overflow.
    const int pages = std::abs (in.next() % 64);
    for (int k = 0; k < pages; ++k)
    {
        pageCards.push_back (in.next() % 100);
        states.push_back (std::abs (in.next() % 3));
    }

    const auto bands = Grid::listBands (in.flag(), packCards, pageCards);
    check (bands.pages.size() == pageCards.size());
    for (size_t k = 1; k < bands.pages.size(); ++k)
        check (bands.pages[k].top >= bands.pages[k - 1].top);
    for (const auto& band : bands.pages)
        check (band.height >= 0 && band.height <= Grid::fullPageHeight + Grid::rowPitch);

    for (int k = 0; k < 4; ++k)
    {
        const int column = Grid::firstColumnOfPage (packCards, in.next());
        check (column >= 0 && column <= 2);
        const int count = std::abs (in.next() % 40);
        const auto cells = Grid::listGrid (column, count);
        check (static_cast<int> (cells.size()) == count);
        // Rows are rounded up over three columns: column 2 with 2 cards gives (2 + 2 + 2) / 3 = 2
        // rows.
        for (const auto& cell : cells)
            check (cell.y < ((count + column + 2) / 3) * Grid::rowPitch);
    }

    std::vector<bool> ampFlags;
    const int packs = std::abs (in.next() % 30);
    // Can reach or exceed packs, in which case no flag is true.
    const int firstAmp = std::abs (in.next() % 31);
    for (int i = 0; i < packs; ++i)
        ampFlags.push_back (i >= firstAmp);
    const auto grid = Grid::packGrid (0, ampFlags, true);
    const int rows = Grid::packPageRows (packs, 0, grid.separatorColumn);
    for (const auto& cell : grid.cells)
        check (cell.y < rows * Grid::rowPitch);

    const int current = in.next();
    const int pageCount = Grid::boundedPageCount (in.next());
    const auto entries = Grid::navigatorEntries (current, pageCount);
    check (entries.size() >= 2 && entries.size() <= 13);
    // Target 0 means there is no page to go to: on page 5 of 5 the first entry targets 4 and the
    // last 0.
    check (entries.front().target == (current >= 2 ? current - 1 : 0));
    check (entries.back().target == (current < pageCount ? current + 1 : 0));
    for (size_t i = 1; i + 1 < entries.size(); ++i)
        check (entries[i].target >= 0 && entries[i].target <= pageCount);

    const auto step = Grid::trackScroll (in.next(), in.next(), in.next(), in.flag(), total, states);
    if (step && step->requestPage > 0)
    {
        const auto index = static_cast<size_t> (step->requestPage - 1);
        // Pages count from 1, states from 0. The total and the number of states are drawn
        // independently, so both bounds are needed, and the index test must come before the
        // lookup.
        check (index < states.size() && step->requestPage <= total && states[index] == 0);
    }
    return 0;
}
