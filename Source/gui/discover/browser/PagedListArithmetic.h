#pragma once

#include <optional>
#include <string>
#include <vector>

// The numbers behind the Discover window's paged listings and the popular packs page, in design
// units (a listing is 1092 units wide, a page of cards 1061): page bands, the three-column card grid,
// the page buttons and which page a scroll position asks for. Plain integer work, no GUI, so that any
// size, count or total can be run through it.
namespace PagedListArithmetic
{
inline constexpr int listDesignWidth = 1092;
inline constexpr int pageDesignWidth = 1061;
inline constexpr int itemsPerPage = 36;
inline constexpr int rowPitch = 76;
inline constexpr int fullPageHeight = 912; // twelve rows: the height of a page not filled yet
inline constexpr int profileHeaderBand = 166;
inline constexpr int navigatorHeight = 39;
inline constexpr int cardWidth = 342;
inline constexpr int cardHeight = 73;
inline constexpr int columnPitch = 349;
inline constexpr int gridLeft = 12;
// A listing shows at most this many pages, whatever total the service claims.
inline constexpr int maximumPages = 1000;

// The service's total page count within 0..1000.
int boundedPageCount (int totalPages);

// Rows of three pack cards, 76 units each.
int artistSectionHeight (int packCards);

// The grid column (0..2) of page k's first card after f pack cards.
int firstColumnOfPage (int packCards, int pageIndex);

struct Band
{
    int top = 0;
    int height = 0;
};

// The listing's bands below a content top (166 under a profile header, else 0) and an artist section
// of `packCards` cards (-1: no section): the section's band, then one band per page, each page given
// as its number of cards, or -1 while it is not filled.
struct ListBands
{
    std::optional<Band> section;
    std::vector<Band> pages;
    int contentHeight = 0;
};
ListBands listBands (bool hasProfileHeader, int packCards, const std::vector<int>& pageCards);

struct GridPoint
{
    int x = 0;
    int y = 0;
    bool operator== (const GridPoint& other) const { return x == other.x && y == other.y; }
};

// The top-left corners of `count` cards of a list page whose first card is in `firstColumn`.
std::vector<GridPoint> listGrid (int firstColumn, int count);

// The popular packs page: the cards in order (true for an amp expansion). With `splitKinds` the amp
// packs that follow artist packs start a new row; the row's empty slots are the separator column.
struct PackGrid
{
    std::vector<GridPoint> cells;
    int separatorColumn = 0;
    std::optional<GridPoint> separatorPosition;
};
PackGrid packGrid (int firstColumn, const std::vector<bool>& ampFlags, bool splitKinds);

// Rows of the popular packs page for its cards, first column and separator column.
int packPageRows (int cards, int firstColumn, int separatorColumn);

// One button of the page navigator: "<", a page number, "..." or ">"; the page it selects (0: none)
// and whether it is the current page.
struct NavigatorEntry
{
    std::string text;
    int target = 0;
    bool current = false;
};
std::vector<NavigatorEntry> navigatorEntries (int currentPage, int pageCount);

// What one scroll position of a listing asks for: the current page (from 1) and the one page to
// request (0: none). `pageStates` holds each existing page's state (0 not requested); none when the
// listing has no width yet.
struct ScrollStep
{
    int currentPage = 1;
    int requestPage = 0;
};
std::optional<ScrollStep> trackScroll (int visibleTop, int visibleHeight, int listWidth, bool hasProfileHeader,
                                       int pageCount, const std::vector<int>& pageStates);
} // namespace PagedListArithmetic
