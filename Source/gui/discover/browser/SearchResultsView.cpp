/*
 * Runs two searches for the window's text, a local one and one at the online service, and shows
 * both through setResults(), which sorts a section's rows, stores them and rebuilds the matching
 * cards. The local answer arrives during startSearch(). The service's answer takes a longer way: a
 * timer waits for the text to rest, a pool job sends the request, and applyWebAnswer() takes the
 * result back on the message thread. pendingWebQuery and webSearchInFlight tie these steps
 * together, so each search that was started must end in applyWebAnswer(), even when it fails.
 */
#include "gui/discover/browser/SearchResultsView.h"

#include "common/SearchSectionNames.h"
#include "gui/discover/DiscoverTextHelpers.h"
#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/browser/ItemDetailsViews.h"
#include "gui/discover/browser/SinglePageItemViewer.h"
#include "gui/discover/browser/TavrelItem.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/flows/TavrelManager.h"
#include "gui/fonts/CorvaneFonts.h"
#include "online/client/TavrelRequests.h"
#include "online/session/AutoLoginManager.h"
#include "presets/ArtistPackInterface.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double cardWidth = 342.0;
constexpr double cardRowHeight = 76.0;
constexpr double rowTitleHeight = 28.0;
constexpr float labelHeight = 20.0f;

using DiscoverText::fromUtf8;

// Left and top edges round down, right and bottom edges up.
juce::Rectangle<int> scaledOutwardFromEdges (double x, double y, double w, double h, double s)
{
    return juce::Rectangle<int>::leftTopRightBottom (
        static_cast<int> (std::floor (x * s)), static_cast<int> (std::floor (y * s)),
        static_cast<int> (std::ceil ((x + w) * s)), static_cast<int> (std::ceil ((y + h) * s)));
}

// setBounds() can call the row's resized() at once, so the design size and the scale are stored
// first.
void placeRow (SingleCollectionFeature& row, double x, double y, double w, double h, double s)
{
    row.baseWidth = static_cast<int> (w);
    row.baseHeight = static_cast<int> (h);
    row.scale = s;
    row.setBounds (scaledOutwardFromEdges (x, y, w, h, s));
}

// The service's items as rows: one per creator in the order of their first item, each creator's
// items under it; an item whose name holds the query scores 120, any other 100.
std::vector<GlobalSearchResultRow> rowsOfItems (const std::string& query,
                                                const juce::Array<TavrelClient::TavrelEntity>& items,
                                                std::map<std::string, std::vector<TavrelClient::TavrelEntity>>& groups)
{
    std::vector<std::string> users;
    for (const auto& item : items)
    {
        // try_emplace adds an empty list on the first sight of a user and leaves an existing one
        // alone, so each name enters users once. The separate vector is needed because the map
        // orders by name, not by first appearance.
        auto [position, added] = groups.try_emplace (item.userName);
        if (added)
            users.push_back (item.userName);
        position->second.push_back (item);
    }
    const juce::String lowerQuery = fromUtf8 (query).toLowerCase();
    const std::string label = "(" + SEARCH_SECTION_DISCOVER + ")";
    std::vector<GlobalSearchResultRow> rows;
    for (const auto& user : users)
    {
        GlobalSearchResultRow row (user, label, {}, true, 100.0);
        for (const auto& item : groups[user])
        {
            const bool named = fromUtf8 (item.name).toLowerCase().contains (lowerQuery);
            row.children.emplace_back ("", item.name, std::function<void()> {}, false, named ? 120.0 : 100.0);
            // A creator ranks by the best item: one name match among several items lifts the whole
            // row from 100 to 120.
            row.score = std::max (row.score, row.children.back().score);
        }
        rows.push_back (std::move (row));
    }
    return rows;
}
} // namespace

// The two sections exist only when there is a window. Without one the vector stays empty, so the
// other methods test its size before they index it.
SearchResultsView::SearchResultsView (TavrelMainComponent* window, TavrelManager& managerToUse,
                                      PresetListBrowserInterface& browser,
                                      TavrelPluginInterface::PluginProcessorInterface* processor)
    : mainComponent (window), manager (managerToUse), presetBrowser (browser), processorInterface (processor),
      artistsView (window, managerToUse)
{
    noResultsLabel.setText ("No search results found.", juce::dontSendNotification);
    if (window != nullptr)
    {
        auto expansions = [window]
        {
            // Set before the page is shown, because that page rebuilds its cards from packKind
            // when its visibility changes.
            window->artistExpansionsView.packKind = ArtistExpansionsViewV2::allExpansions;
            window->showPopularPacks();
        };
        auto openInBrowser = [this, window]
        {
            if (window->onClose)
                window->onClose();
            // localQuery is read at the time of the click, so the pack browser gets the text of
            // the latest local search. Even an empty text arrives as an engaged optional, unlike
            // the std::nullopt that the popular packs page passes.
            presetBrowser.showAllPacksInBrowser (localQuery);
        };
        auto community = [this, window] { window->showBrowseList (3, pendingWebQuery); };
        sections.push_back (std::make_unique<SingleCollectionFeature> (
            *window, "Expansions", sectionRows, sectionColumns, std::vector<std::unique_ptr<juce::Component>> {},
            SingleCollectionFeature::RowKey {}, expansions, openInBrowser, ""));
        sections.push_back (
            std::make_unique<SingleCollectionFeature> (*window, "From the Community", sectionRows, sectionColumns,
                                                       std::vector<std::unique_ptr<juce::Component>> {},
                                                       SingleCollectionFeature::RowKey {}, community, nullptr, ""));
        for (auto& section : sections)
            addAndMakeVisible (*section);
    }
    addAndMakeVisible (artistsView);
    const double scale = window != nullptr ? window->scale : 1.0;
    noResultsLabel.setFont (CorvaneFonts::interRegular (static_cast<float> (labelHeight * scale)));
    noResultsLabel.setJustificationType (juce::Justification::centred);
    noResultsLabel.setColour (juce::Label::textColourId, juce::Colour (0xffaeaeae));
    addChildComponent (noResultsLabel);
}

SearchResultsView::~SearchResultsView()
{
    // A job still running is no obstacle here: it holds a SafePointer instead of this, and its
    // answer is dropped once the view is gone.
    stopTimer();
}

std::string SearchResultsView::getSearchText() const
{
    if (mainComponent == nullptr || mainComponent->searchBar == nullptr)
        return {};
    // Trimming and lower-casing make "Bass " and "bass" the same text, so such an edit does not
    // count as a change when timerCallback() compares.
    return mainComponent->searchBar->getText().trim().toLowerCase().toStdString();
}

void SearchResultsView::showBusyIndicators()
{
    // The Expansions row gets no indicator, since its answer comes synchronously from the local
    // search.
    if (sections.size() > 1)
    {
        sections[1]->busyIndicator.setVisible (true);
        sections[1]->repaint();
    }
    artistsView.busyIndicator.setVisible (true);
    artistsView.repaint();
}

void SearchResultsView::startSearch (bool withWebSearch)
{
    noResultsLabel.setVisible (false);
    // Empties the community row and the artists strip. showCommunity() also switches their busy
    // indicators off, so showBusyIndicators() has to come after this call.
    if (withWebSearch)
        setResults (SEARCH_SECTION_DISCOVER, {}, 0.0);
    requestItemsUpdate();
    showBusyIndicators();
    const std::string text = getSearchText();
    // A timer from an earlier text may still be running here. Its ticks find the empty field
    // different from pendingWebQuery and send nothing.
    if (text.empty())
        return;
    if (withWebSearch && mainComponent != nullptr)
    {
        pendingWebQuery = text;
        // Starting a running timer restarts its wait: "ba" followed by "bas" within 500 ms leads
        // to one request, for "bas".
        startTimer (webSearchDelayMs);
    }
}

void SearchResultsView::requestItemsUpdate()
{
    // Stored before the test for empty text, so the button of the Expansions row follows a cleared
    // field too. The rows already shown stay as they are in that case.
    localQuery = getSearchText();
    if (localQuery.empty() || ! searchProvider)
        return;
    // Guards against a callback that is kept and called after the view has been deleted.
    juce::Component::SafePointer<SearchResultsView> self (this);
    searchProvider (localQuery,
                    [self] (std::string section, std::vector<GlobalSearchResultRow> rows, double sectionScore)
                    {
                        if (self != nullptr)
                            self->setResults (std::move (section), std::move (rows), sectionScore);
                    });
}

void SearchResultsView::timerCallback()
{
    // Returning without stopTimer() keeps the ticks coming, which is how a waiting text gets its
    // turn. If "bass" becomes pending while "bas" is being searched, ticks pass until
    // applyWebAnswer() clears the flag, and the next one sends "bass".
    if (getSearchText() != pendingWebQuery || webSearchInFlight)
        return;
    stopTimer();
    webSearchInFlight = true;
    performWebSearch (pendingWebQuery);
}

void SearchResultsView::performWebSearch (const std::string& query)
{
    juce::Component::SafePointer<SearchResultsView> self (this);
    // Called from the message thread or from the job. The results travel by value, and self is
    // tested inside the posted call, on the message thread, where the view lives.
    const auto deliver = [self] (std::vector<GlobalSearchResultRow> rows,
                                 std::map<std::string, std::vector<TavrelClient::TavrelEntity>> groups)
    {
        // Dropped when the page went away, or when the message thread takes no more calls.
        juce::MessageManager::callAsync (
            [self, rows = std::move (rows), groups = std::move (groups)]() mutable
            {
                if (self != nullptr)
                    self->applyWebAnswer (std::move (rows), std::move (groups));
            });
    };
    // The job pool belongs to the online session, which outlives the jobs queued on it.
    AutoLoginManager* session = manager.autoLoginManager.get();
    if (session == nullptr)
    {
        // Without a session an empty answer is still delivered, because applyWebAnswer() is what
        // clears webSearchInFlight; returning silently would block later searches.
        deliver ({}, {});
        return;
    }
    // The job works on its own copy of the query, so pendingWebQuery may change on the message
    // thread meanwhile. It touches no member of the view.
    session->postJob (
        [session, query, deliver]
        {
            // A failed sign-in does not stop the search; a failed request finds nothing.
            session->loginToService (false);
            TavrelClient::PresetsFilter filter;
            filter.search = fromUtf8 (query);
            filter.sortOrder = 1;
            // One page is requested per search, so results beyond the first webSearchPageSize
            // items are not fetched.
            filter.page = 1;
            filter.pageSize = webSearchPageSize;
            juce::String error;
            TavrelClient::PresetsPageResult result;
            TavrelClient::requestPresets (error, session->getContext(), filter, result, true);
            std::map<std::string, std::vector<TavrelClient::TavrelEntity>> groups;
            std::vector<GlobalSearchResultRow> rows;
            // After an error, rows and groups stay empty but are delivered all the same, so the
            // search ends like one without matches.
            if (error.isEmpty())
                rows = rowsOfItems (query, result.page.items, groups);
            deliver (std::move (rows), std::move (groups));
        });
}

void SearchResultsView::applyWebAnswer (std::vector<GlobalSearchResultRow> rows,
                                        std::map<std::string, std::vector<TavrelClient::TavrelEntity>> groups)
{
    // Must be replaced before setResults(), since showCommunity() looks up each row's title in
    // this map to find the items for its cards.
    discoverEntitiesByUser = std::move (groups);
    webSearchInFlight = false;
    setResults (SEARCH_SECTION_DISCOVER, std::move (rows), 0.0);
    // Read after setResults() has updated the rows. The text appears when neither section is
    // visible and no indicator is on. The artists strip's cards need no test of their own: they
    // come from rows that also make the community section visible.
    bool anythingShown = artistsView.busyIndicator.isVisible();
    for (auto& section : sections)
        anythingShown = anythingShown || section->isVisible() || section->busyIndicator.isVisible();
    noResultsLabel.setVisible (! anythingShown);
}

// Scores 100 "Bob", 120 "Zed", 100 "abe" become Zed, abe, Bob. Being stable, the sort keeps rows
// with equal score and title in their given order. Children are sorted the same way within their
// parent.
void SearchResultsView::sortRows (std::vector<GlobalSearchResultRow>& rows)
{
    std::stable_sort (rows.begin(), rows.end(),
                      [] (const GlobalSearchResultRow& a, const GlobalSearchResultRow& b)
                      {
                          if (a.score != b.score)
                              return a.score > b.score;
                          return fromUtf8 (a.title).toLowerCase() < fromUtf8 (b.title).toLowerCase();
                      });
    for (auto& row : rows)
        sortRows (row.children);
}

void SearchResultsView::setResults (std::string section, std::vector<GlobalSearchResultRow> rows, double)
{
    sortRows (rows);
    // Replaces the section's earlier rows as a whole. Rows of a section other than the two below
    // are stored but not shown.
    auto& stored = resultsBySection[section];
    stored = std::move (rows);
    if (section == SEARCH_SECTION_ARTIST_EXPANSIONS)
        showExpansions (stored);
    else if (section == SEARCH_SECTION_DISCOVER)
        showCommunity (stored);
    // Showing or hiding Expansions moves the community row and the strip under it, so the layout
    // runs after each result.
    resized();
}

void SearchResultsView::showExpansions (const std::vector<GlobalSearchResultRow>& rows)
{
    // Also stands in for a test of mainComponent, which is dereferenced below: sections are
    // created only with a window.
    if (sections.empty())
        return;
    auto& row = *sections[0];
    const size_t kept = std::min (rows.size(), static_cast<size_t> (sectionRows * sectionColumns));
    std::vector<std::unique_ptr<juce::Component>> tiles;
    for (size_t i = 0; i < kept; ++i)
    {
        // A row is matched to its pack by exact name. The title comes from the search's rows, the
        // pack from the window's list, which may hold null entries.
        const auto& packs = mainComponent->allArtistPacks;
        const auto pack = std::find_if (packs.begin(), packs.end(),
                                        [&rows, i] (ArtistPackInterface* candidate)
                                        { return candidate != nullptr && candidate->getName() == rows[i].title; });
        // A row that names no pack of the window gives no tile but takes its place among the six.
        if (pack != packs.end())
            tiles.push_back (std::make_unique<ArtistPackItemV2> (*mainComponent, manager, presetBrowser, **pack,
                                                                 syncConfigOf (manager)));
    }
    row.setItems (std::move (tiles));
    row.setVisible (kept > 0);
}

// Two limits of 2 * 3 = 6 apply, one to creators and one to cards. With creators of 5 and 3 items,
// the first fills five places and the second gets the last one, while both still appear in the
// artists strip.
void SearchResultsView::showCommunity (const std::vector<GlobalSearchResultRow>& rows)
{
    const size_t capacity = static_cast<size_t> (sectionRows * sectionColumns);
    const size_t kept = std::min (rows.size(), capacity);
    std::vector<std::unique_ptr<juce::Component>> cards;
    std::vector<TavrelClient::TavrelEntity> creators;
    for (size_t i = 0; i < kept; ++i)
    {
        // find() instead of operator[], so that an unknown title adds no empty entry to the map.
        const auto found = discoverEntitiesByUser.find (rows[i].title);
        if (found == discoverEntitiesByUser.end() || found->second.empty())
            continue;
        const auto& items = found->second;
        // The creator's first item stands for the user in the strip; ProfileCard takes name,
        // picture and checkmark from it.
        creators.push_back (items.front());
        // Items are taken in the service's order. The children, re-sorted by sortRows(), only
        // limit how many are used.
        for (size_t child = 0; child < std::min (items.size(), rows[i].children.size()); ++child)
        {
            if (cards.size() >= capacity || mainComponent == nullptr)
                break;
            cards.push_back (std::make_unique<TavrelItem> (items[child], manager, *mainComponent));
        }
    }
    artistsView.setCards (creators);
    if (sections.size() > 1)
    {
        auto& row = *sections[1];
        row.setItems (std::move (cards));
        row.setVisible (kept > 0);
        row.busyIndicator.setVisible (false);
        row.repaint();
    }
    artistsView.setVisible (! artistsView.cards.empty());
    artistsView.busyIndicator.setVisible (false);
    artistsView.repaint();
}

void SearchResultsView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void SearchResultsView::resized()
{
    const double s = mainComponent != nullptr ? mainComponent->scale : 1.0;
    const double unscaledWidth = mainComponent != nullptr ? mainComponent->baseWidth : getWidth() / s;
    const double unscaledHeight = mainComponent != nullptr ? mainComponent->baseHeight : getHeight() / s;
    const double windowWidth = mainComponent != nullptr ? mainComponent->getWidth() : getWidth();
    const double blockWidth = sectionColumns * cardWidth;
    const double rowHeight = sectionRows * cardRowHeight + rowTitleHeight;
    // The block is 3 * 342 = 1026 units wide, so a window of 1104 units puts it at x 39.
    const double x = static_cast<int> ((windowWidth / s - blockWidth) * 0.5);

    const bool expansionsShown = ! sections.empty() && sections[0]->isVisible();
    const double communityTop = expansionsShown ? rowHeight : 0.0;
    if (expansionsShown)
        placeRow (*sections[0], x, 0.0, blockWidth, rowHeight, s);
    if (sections.size() > 1 && sections[1]->isVisible())
    {
        placeRow (*sections[1], x, communityTop, blockWidth, rowHeight, s);
        // A row is 2 * 76 + 28 = 180 units high. With both rows shown the community row starts at
        // 180 and the strip at 355, overlapping the row's last 5 units. With Expansions hidden
        // they start at 0 and 175.
        const double stripTop = communityTop + rowHeight - 5.0;
        artistsView.setBounds (
            scaledOutwardFromEdges (0.0, stripTop, unscaledWidth, (unscaledHeight - 5.0) - stripTop, s));
    }

    const auto font = CorvaneFonts::interRegular (static_cast<float> (labelHeight * s));
    // Spares the label a font change and a repaint when the scale has stayed the same.
    if (noResultsLabel.getFont() != font)
    {
        noResultsLabel.setFont (font);
        noResultsLabel.repaint();
    }
    // Puts the label above the middle: a height of 600 at scale 1 gives 300 - 71 = 229.
    const double labelTop = static_cast<int> (getHeight() / s * 0.5 - 56.0 - 15.0);
    noResultsLabel.setBounds (scaledOutwardFromEdges (0.0, labelTop, unscaledWidth, 22.0, s));
}
