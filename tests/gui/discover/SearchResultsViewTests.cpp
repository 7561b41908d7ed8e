#include "common/SearchSectionNames.h"
#include "gui/discover/browser/ArtistPackItem.h"
#include "support/DiscoverRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using corvane::test::DiscoverRig;
using corvane::test::FakePack;
using corvane::test::StandInReply;

// One service item as the listing answers it.
std::string itemJson (const std::string& id, const std::string& name, const std::string& user)
{
    // The arguments are pasted in without escaping, so they must hold no quotes or backslashes.
    return R"({"id":")" + id + R"(","name":")" + name + R"(","entity_type":"entity_type_1","user_name":")" + user
           + R"("})";
}

// Takes items that are already JSON objects. The page always claims to be the last one, whatever
// the number of items.
std::string pageJson (const std::vector<std::string>& items)
{
    std::string joined;
    for (const auto& item : items)
        joined += (joined.empty() ? "" : ",") + item;
    return R"({"current_page":1,"page_size":10,"total_pages":1,"items":[)" + joined + "]}";
}

GlobalSearchResultRow packRow (const std::string& name, double score)
{
    return GlobalSearchResultRow (name, "(Artist Expansions)", {}, true, score);
}

// The Discover window with its search page answered locally by a recording provider: each call is
// recorded and answered with `localRows` under "Artist Expansions". Installed packs: "Alpha", "Beta".
class SearchResultsPage : public ::testing::Test
{
protected:
    // The packs outlive the window that shows them, as the installed packs outlive the editor.
    FakePack alpha { "Alpha", false };
    FakePack beta { "Beta", false };
    // Members are destroyed in reverse order, so the window goes before the packs above it. The
    // reference below points into the rig and must stay declared after it.
    DiscoverRig rig;
    SearchResultsView& page = *rig.window->searchResultsView;
    std::vector<std::string> localQueries;
    // Read at the moment of each local query, so a test can change the rows between two typed
    // texts.
    std::vector<GlobalSearchResultRow> localRows;

    void SetUp() override
    {
        std::vector<ArtistPackInterface*> packs { &alpha, &beta };
        rig.window->setArtistPacks (packs);
        rig.window->setVisible (true);
        // The callback runs before the provider returns, so local rows do not depend on the
        // message loop as the service's answer does.
        page.searchProvider = [this] (std::string query, SearchSectionCallback callback)
        {
            localQueries.push_back (query);
            callback (SEARCH_SECTION_ARTIST_EXPANSIONS, localRows, 9e11);
        };
    }

    std::vector<corvane::test::RecordedRequest> searches() const { return rig.server.requestsTo ("/v1/presets"); }

    // Waits for the service's answer to reach the page.
    bool waitForAnswer()
    {
        // The flag alone is not enough, because it is also clear before the request has left.
        // Recorded requests add up over a test, so this fits the first search; for a second one an
        // earlier request already meets the first condition, and the test must wait for the count.
        return DiscoverRig::waitUntil ([this] { return ! searches().empty() && ! page.webSearchInFlight; });
    }

    // The sections are addressed by position: installed expansions first, service items second.
    SingleCollectionFeature& expansions() { return *page.sections[0]; }
    SingleCollectionFeature& community() { return *page.sections[1]; }
};
} // namespace

TEST_F (SearchResultsPage, TypingAsksLocallyOnEveryKeyAndTheServiceOnceAfterAPause)
{
    rig.server.reply ("/v1/presets", StandInReply (200, pageJson ({})));
    rig.type ("a");
    // The steps of 100 ms are shorter than the pause the page waits for, so each new text puts off
    // the request.
    DiscoverRig::pump (100);
    rig.type ("Ab");
    DiscoverRig::pump (100);
    rig.type (" abc ");
    // Both searches of each key ask the local search with the trimmed, lower-cased text.
    // (Showing the page refreshes it too, so a key may ask more than once.)
    std::vector<std::string> distinct;
    // Drops repeats that follow each other directly. A return to an earlier text would still show
    // up as an extra entry.
    for (const auto& query : localQueries)
        if (distinct.empty() || distinct.back() != query)
            distinct.push_back (query);
    EXPECT_EQ (distinct, (std::vector<std::string> { "a", "ab", "abc" }));
    EXPECT_TRUE (searches().empty()); // nothing is sent before the pause
    ASSERT_TRUE (waitForAnswer());
    // Time for a wrongly repeated request to arrive; without it the count of one could be read too
    // early.
    DiscoverRig::pump (700);
    const auto sent = searches();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].method, "GET");
    // A marker for a missing parameter keeps it distinct from one sent with an empty value. The
    // two filters below must be left out of the request altogether.
    const auto param = [&sent] (const char* name)
    {
        const auto found = sent[0].params.find (name);
        return found != sent[0].params.end() ? found->second : std::string ("<none>");
    };
    EXPECT_EQ (param ("search"), "abc");
    EXPECT_EQ (param ("sort"), "desc_relevance");
    EXPECT_EQ (param ("page"), "1");
    EXPECT_EQ (param ("page-size"), "10");
    EXPECT_EQ (param ("user_name"), "<none>");
    EXPECT_EQ (param ("entity_type"), "<none>");
    EXPECT_EQ (param ("group_folders"), "true");
    EXPECT_EQ (param ("featured"), "false");
}

TEST_F (SearchResultsPage, CreatorsWhoseItemsNameTheQueryComeFirstAndTheStripShowsEveryCreator)
{
    std::vector<std::string> items;
    // The service lists zed's eight items first, and none of their names holds the query. amy's
    // two items fill places nine and ten, so her lead in the rows can come only from the page's
    // own ranking.
    for (int i = 1; i <= 8; ++i)
    {
        const std::string number = std::to_string (i);
        items.push_back (itemJson (std::string ("z").append (number), std::string ("Lead ").append (number), "zed"));
    }
    // The names differ in case from the typed text and still count as matches.
    items.push_back (itemJson ("a1", "Warm TONE", "amy"));
    items.push_back (itemJson ("a2", "Tone two", "amy"));
    rig.server.reply ("/v1/presets", StandInReply (200, pageJson (items)));
    rig.type ("tone");
    ASSERT_TRUE (waitForAnswer());

    const auto& rows = page.resultsBySection.at (SEARCH_SECTION_DISCOVER);
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].title, "amy");
    EXPECT_EQ (rows[0].subtitle, "(Discover)");
    EXPECT_EQ (rows[0].score, 120.0);
    EXPECT_EQ (rows[1].title, "zed");
    EXPECT_EQ (rows[1].score, 100.0);
    // The row keeps all eight items; the limit of six applies to the cards built from the rows.
    EXPECT_EQ (rows[1].children.size(), 8u);
    // Six cards: amy's two, then zed's first four in the service's order.
    ASSERT_EQ (community().cards.size(), 6u);
    std::vector<std::string> ids;
    // The cast to a reference throws if a card is not an item card, which fails the test.
    for (auto& card : community().cards)
        ids.push_back (dynamic_cast<TavrelItem&> (*card).entity.id);
    EXPECT_EQ (ids, (std::vector<std::string> { "a1", "a2", "z1", "z2", "z3", "z4" }));
    // The strip takes one card per creator, so zed gets a place there although half of the items
    // have no card.
    EXPECT_EQ (page.artistsView.cards.size(), 2u);
    EXPECT_TRUE (community().isVisible());
    EXPECT_TRUE (page.artistsView.isVisible());
    EXPECT_FALSE (community().busyIndicator.isVisible());
    EXPECT_FALSE (page.artistsView.busyIndicator.isVisible());
    EXPECT_FALSE (page.noResultsLabel.isVisible());
}

TEST_F (SearchResultsPage, AServiceErrorShowsNoResultsOnlyWithoutLocalRows)
{
    // The failed answer must still end the search: the page leaves its busy state and hides the
    // empty sections.
    rig.server.reply ("/v1/presets", StandInReply (500, R"({"detail":"broken"})"));
    rig.type ("gone");
    ASSERT_TRUE (waitForAnswer());
    EXPECT_FALSE (community().isVisible());
    EXPECT_FALSE (page.artistsView.isVisible());
    EXPECT_FALSE (expansions().isVisible());
    EXPECT_TRUE (page.noResultsLabel.isVisible());
    EXPECT_EQ (page.noResultsLabel.getText(), "No search results found.");

    localRows = { packRow ("Alpha", 150.0) };
    rig.type ("alp");
    // Checked without waiting: the local row takes the message away before the service has
    // answered.
    EXPECT_FALSE (page.noResultsLabel.isVisible());
    // The first search's request is already recorded, so the helper could return too early here.
    // After the second error the label must stay hidden because of the local row.
    ASSERT_TRUE (DiscoverRig::waitUntil ([this] { return searches().size() == 2 && ! page.webSearchInFlight; }));
    EXPECT_TRUE (expansions().isVisible());
    EXPECT_FALSE (page.noResultsLabel.isVisible());
}

TEST_F (SearchResultsPage, ExpansionTilesForInstalledPacksAmongTheFirstSix)
{
    // Seven rows: "Gamma" names no installed pack and takes a place; "Beta", seventh, is left out.
    localRows = { packRow ("Alpha", 200.0), packRow ("Gamma", 190.0), packRow ("a5", 150.0),  packRow ("a4", 150.0),
                  packRow ("A3", 150.0),    packRow ("a2", 150.0),    packRow ("Beta", 100.0) };
    // Called directly, without typing, so no service answer can interfere with the stored rows.
    page.setResults (SEARCH_SECTION_ARTIST_EXPANSIONS, localRows, 9e11);
    // All seven rows are stored in sorted order. The cut to six happens when tiles are built, and
    // before titles are matched with packs, so unmatched rows use up places.
    const auto& stored = page.resultsBySection.at (SEARCH_SECTION_ARTIST_EXPANSIONS);
    std::vector<std::string> order;
    for (const auto& row : stored)
        order.push_back (row.title);
    // Equal scores by title ignoring case.
    EXPECT_EQ (order, (std::vector<std::string> { "Alpha", "Gamma", "a2", "A3", "a4", "a5", "Beta" }));
    ASSERT_EQ (expansions().cards.size(), 1u);
    // Compares addresses: the tile refers to the installed pack object itself, not to a copy.
    EXPECT_EQ (&dynamic_cast<ArtistPackItemV2&> (*expansions().cards[0]).pack, &alpha);
    EXPECT_TRUE (expansions().isVisible());

    // Rows under another name, even one differing only in case, reach neither list.
    page.setResults ("artist expansions", { packRow ("Beta", 300.0) }, 9e11);
    page.setResults ("discover", { GlobalSearchResultRow ("zed", "(Discover)", {}, true, 100.0) }, 0.0);
    // The tile for Alpha from the first call stays, although the row for Beta came with a higher
    // score.
    EXPECT_EQ (expansions().cards.size(), 1u);
    EXPECT_TRUE (community().cards.empty());
    // The rows are still stored, under the name exactly as given.
    EXPECT_EQ (page.resultsBySection.count ("discover"), 1u);
}

TEST_F (SearchResultsPage, RowLinksOpenTheBrowseListAndThePackBrowser)
{
    rig.server.reply ("/v1/presets", StandInReply (200, pageJson ({ itemJson ("z1", "Lead", "zed") })));
    localRows = { packRow ("Alpha", 150.0) };
    rig.type ("lead");
    ASSERT_TRUE (waitForAnswer());
    // The button is held by pointer and may be absent, so it is checked before use.
    ASSERT_NE (community().showAllButton, nullptr);
    community().showAllButton->triggerClick();
    // triggerClick posts the click to the message loop, so nothing has happened until the loop
    // runs.
    DiscoverRig::pump();
    EXPECT_EQ (rig.window->currentView, TavrelMainComponent::BrowseList);
    EXPECT_EQ (rig.window->sortBox.getSelectedId(), 3);
    // The typed text goes along to the browse list, so the user sees the same search there.
    EXPECT_EQ (rig.window->searchBar->getText(), "lead");

    // No wait for the service is needed, since this section is filled from the local rows.
    rig.type ("alp");
    ASSERT_NE (expansions().openInBrowserButton, nullptr);
    expansions().openInBrowserButton->triggerClick();
    DiscoverRig::pump();
    EXPECT_EQ (rig.closes, 1);
    ASSERT_FALSE (rig.browser.calls.empty());
    // The pack browser receives the text typed last, not the one used for the browse list before.
    EXPECT_EQ (rig.browser.calls.back(), "all:alp");
}

TEST_F (SearchResultsPage, LayoutAtScaleOne)
{
    rig.server.reply ("/v1/presets", StandInReply (200, pageJson ({ itemJson ("z1", "Lead", "zed") })));
    // With one local row and one service item, both sections and the artist strip have something
    // to show.
    localRows = { packRow ("Alpha", 150.0) };
    rig.type ("lead");
    ASSERT_TRUE (waitForAnswer());
    EXPECT_EQ (expansions().getBounds(), juce::Rectangle<int> (33, 0, 1026, 180));
    EXPECT_EQ (community().getBounds(), juce::Rectangle<int> (33, 180, 1026, 180));
    // The sections leave 33 pixels on each side, 33 + 1026 + 33 = 1092, while the strip takes the
    // full width. It starts at 355, five pixels above the end of the second section at 360.
    EXPECT_EQ (page.artistsView.getBounds(), juce::Rectangle<int> (0, 355, 1092, 280));
    EXPECT_EQ (page.noResultsLabel.getY(), 240);
    EXPECT_EQ (page.noResultsLabel.getWidth(), 1092);
}
