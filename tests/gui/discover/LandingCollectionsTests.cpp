/*
 * Drives the landing page's rows and its strip of new releases with canned JSON answers and checks
 * which cards and tiles come out. Small builders write the answer, the rig's server returns it,
 * and the fixture sends the request and runs the message loop until the answer has been applied.
 * Only then are the rows read, either by index or through findRow. Later tests leave the fixture
 * out and check the daily order of packs and the grid on their own.
 */
#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/browser/DiscoverBrowserFeatureCard.h"
#include "gui/discover/browser/LandingPage.h"
#include "gui/discover/profiles/UserProfileItem.h"
#include "support/DetailsFixtures.h"
#include "support/DiscoverRig.h"
#include "support/gui/AlertAnswerer.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::AnswerGate;
using corvane::test::DiscoverRig;
using corvane::test::StandInReply;
using corvane::test::TestPack;
using Rect = juce::Rectangle<int>;

// Turns a day number into a time: 20454 * dayMs is the first millisecond of day 20454.
constexpr std::int64_t dayMs = 86400000;
// The whole page is asked for with one POST to this path. The bookmarked row's own reload goes to
// "/v1/presets", so the two can be counted apart.
constexpr const char* landingPath = "/v1/presets/multiple_with_discover";

// A JSON array of `count` objects made by `one` from the index.
std::string jsonList (int count, const std::function<std::string (int)>& one)
{
    // The separator goes before each entry but the first, and a count of 0 gives "[]".
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text += (i > 0 ? ", " : "") + one (i);
    return text + "]";
}

// itemsPage ("L", 2) holds the ids L0 and L1. The page_size field says 4 whatever the count, so a
// page can be longer than it claims.
std::string itemsPage (const std::string& prefix, int count)
{
    return R"({"page_size": 4, "current_page": 1, "items": )"
           + jsonList (count,
                       [&prefix] (int i)
                       {
                           return R"({"id": ")" + prefix + std::to_string (i)
                                  + R"(", "name": "Item", "entity_type": "entity_type_1", "user_name": "bob"})";
                       })
           + "}";
}

// A landing answer: new releases, top creators (the second without is_following, the first
// following) and one page per entry of `pageSizes` whose ids start with the row's letter.
std::string landingAnswer (int releases, int creators, const std::vector<int>& pageSizes)
{
    // The letters follow the order of the queries: Latest, Following, Trending, Bookmarked,
    // Featured. With pageSizes { 4, 0, 3 } the answer holds L0 to L3, an empty page, and T0 to T2.
    const char letters[] = { 'L', 'F', 'T', 'B', 'X' };
    std::string pages = "[";
    for (size_t i = 0; i < pageSizes.size(); ++i)
        pages += (i > 0 ? ", " : "") + itemsPage (std::string (1, letters[i % 5]), pageSizes[i]);
    pages += "]";
    const auto release = [] (int i)
    {
        return R"({"item_type": "preset", "title": "Release )" + std::to_string (i) + R"(", "preset": {"id": "r)"
               + std::to_string (i) + R"(", "entity_type": "entity_type_1"}})";
    };
    const auto creator = [] (int i)
    {
        // Creator 0 is followed, creator 2 has an explicit false and the others lack the key, so
        // three creators are enough to cover all three forms.
        const std::string following =
            i == 0 ? R"(, "is_following": true)" : (i == 2 ? R"(, "is_following": false)" : "");
        return R"({"name": "creator)" + std::to_string (i) + R"(", "num_followers": 12, "preset_count": 3)" + following
               + "}";
    };
    return R"({"preset_results": )" + pages + R"(, "discover_items": )" + jsonList (releases, release)
           + R"(, "top_creators": )" + jsonList (creators, creator) + "}";
}

// Hidden tiles are listed too. The cast to a reference throws when a card is not an item tile, so
// a row filled with the wrong kind of card fails the test.
std::vector<std::string> tileIds (const SingleCollectionFeature& row)
{
    std::vector<std::string> ids;
    for (const auto& card : row.cards)
        ids.push_back (dynamic_cast<const TavrelItemBase&> (*card).entity.id);
    return ids;
}

// isVisible() reads the tile's own flag and not its parents', so the count also holds while the
// page around the row is hidden.
int visibleTiles (const SingleCollectionFeature& row)
{
    int visible = 0;
    for (const auto& card : row.cards)
        visible += card->isVisible() ? 1 : 0;
    return visible;
}

class LandingRequest : public ::testing::Test
{
protected:
    // The members still exist while this body runs, so messages posted by closing windows are
    // handled before the rig and the packs go.
    ~LandingRequest() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        DiscoverRig::pump (50);
    }

    CollectionFeaturesContainer& container() const { return rig.landingRows(); }
    // Reads through rig.window, so it may not be called once a test has reset the window;
    // landingPosts() asks only the server and still works then.
    DiscoverBrowserHeaderView& strip() const { return rig.window->landingPage.landingView.header; }
    size_t landingPosts() const { return rig.server.requestsTo (landingPath).size(); }

    // Sends the landing request and waits until its answer has been applied: the answer is posted
    // before the worker ends, and the loading window goes only after that.
    void requestAndWait()
    {
        // Taken before sending, so that a post from an earlier call in the same test does not end
        // the wait. A failed wait leaves only this helper: the test is marked as failed but goes
        // on with its next line.
        const auto before = landingPosts();
        container().requestItemsUpdate();
        ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return landingPosts() > before; }));
        ASSERT_TRUE (DiscoverRig::waitUntil ([] { return AlertAnswerer::findAlert() == nullptr; }));
        DiscoverRig::pump (50);
    }

    // Installed packs outlive the window, whose cards show them (the teardown above still runs its
    // messages).
    std::vector<std::unique_ptr<TestPack>> packs;
    // Members are destroyed in reverse order of declaration. Standing after packs, the rig and its
    // window go first.
    DiscoverRig rig;
};

TEST_F (LandingRequest, OnePostAsksForTheFiveItemRowsInRowOrder)
{
    requestAndWait();
    ASSERT_EQ (landingPosts(), 1u);
    const auto request = rig.server.requestsTo (landingPath).front();
    EXPECT_EQ (request.method, "POST");
    const auto body = juce::JSON::parse (juce::String (request.body));
    // The place of a query in this array matters, because the pages of the answer are handed to
    // the rows by the same index.
    const auto* queries = body["preset_requests"].getArray();
    ASSERT_NE (queries, nullptr);
    ASSERT_EQ (queries->size(), 5);

    struct Expected
    {
        const char* sort;
        int pageSize;
        bool followed;
        bool featured;
    };
    // Following and Featured differ from Latest in a single flag each. Bookmarked asks for 8
    // although its row shows 4 tiles.
    const Expected rows[] = { { "desc_datetime", 4, false, false },   // Latest
                              { "desc_datetime", 4, true, false },    // Following
                              { "desc_hotness", 4, false, false },    // Trending
                              { "desc_bookmarked", 8, false, false }, // Bookmarked
                              { "desc_datetime", 4, false, true } };  // Featured
    for (int i = 0; i < 5; ++i)
    {
        const auto& query = queries->getReference (i);
        EXPECT_EQ (query["sort"].toString(), rows[i].sort) << i;
        EXPECT_EQ (static_cast<int> (query["page_size"]), rows[i].pageSize) << i;
        EXPECT_EQ (static_cast<int> (query["page"]), 1) << i;
        EXPECT_EQ (static_cast<bool> (query["from_followed_users"]), rows[i].followed) << i;
        EXPECT_EQ (static_cast<bool> (query["featured"]), rows[i].featured) << i;
        EXPECT_TRUE (static_cast<bool> (query["group_folders"])) << i;
        // The key must be missing altogether; an empty search text would fail here.
        EXPECT_FALSE (query.getDynamicObject()->hasProperty ("search")) << i;
    }
    EXPECT_EQ (container().landingRequests, 1);
}

TEST_F (LandingRequest, AnAnswerBuildsCardsAndTilesOfEveryRow)
{
    // Seven releases and five creators are one more than the strip and the artists row take. The
    // four pages are a full one, an empty one, a short one and one of 8; the fifth query,
    // Featured, gets no page at all.
    rig.server.reply (landingPath, StandInReply (200, landingAnswer (7, 5, { 4, 0, 3, 8 })));
    requestAndWait();

    // Six of seven new releases, in answer order, shown in place of "Loading...".
    ASSERT_EQ (strip().cards.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        const auto& card = dynamic_cast<const DiscoverBrowserFeatureCard&> (*strip().cards[i]);
        EXPECT_EQ (card.item.title, "Release " + std::to_string (i));
        EXPECT_TRUE (card.isVisible());
        EXPECT_EQ (card.getParentComponent(), &strip());
    }
    EXPECT_FALSE (strip().loading);
    EXPECT_FALSE (strip().statusLabel.isVisible());
    EXPECT_EQ (strip().cards[1]->getX(), 203);

    // Four of five creators; no is_following (or false) reads as "Follow".
    const auto& artists = *container().findRow ({ 3, 1 });
    ASSERT_EQ (artists.cards.size(), 4u);
    const char* follow[] = { "Following", "Follow", "Follow", "Follow" };
    for (size_t i = 0; i < 4; ++i)
    {
        const auto& tile = dynamic_cast<const UserProfileItem&> (*artists.cards[i]);
        EXPECT_EQ (tile.nameLabel.getText(), "creator" + juce::String (static_cast<int> (i)));
        EXPECT_EQ (tile.followWidget->getButtonText(), follow[i]) << i;
        EXPECT_EQ (tile.followWidget->getToggleState(), i == 0) << i;
        EXPECT_EQ (tile.followersLabel.getText(), "12 Followers");
        EXPECT_EQ (tile.presetsLabel.getText(), "3 Presets");
    }

    // Pages in query order; a page of 8 shows 4; rows beyond the last page get nothing.
    EXPECT_EQ (tileIds (*container().findRow ({ 2, 1 })), (std::vector<std::string> { "L0", "L1", "L2", "L3" }));
    // An empty page, as here, and a page that is not there, as for Featured below, both leave the
    // row without cards.
    const auto& following = *container().findRow ({ 4, 1 });
    EXPECT_TRUE (following.cards.empty());
    EXPECT_TRUE (following.emptyLabel.isVisible());
    EXPECT_EQ (tileIds (*container().findRow ({ 5, 1 })).size(), 3u);
    // This reference is read again after the second answer, so an answer must replace the cards
    // inside a row and keep the row object itself.
    const auto& bookmarked = *container().findRow ({ 6, 1 });
    EXPECT_EQ (bookmarked.cards.size(), 8u);
    EXPECT_EQ (visibleTiles (bookmarked), 4);
    EXPECT_EQ (tileIds (bookmarked).front(), "B0");
    const auto& featured = *container().findRow ({ 7, 1 });
    EXPECT_TRUE (featured.cards.empty());
    EXPECT_FALSE (featured.showAllButton->isVisible());

    // With cards, the landing page shows its scrolled page.
    EXPECT_TRUE (rig.window->landingPage.viewport->isVisible());
    EXPECT_FALSE (rig.window->landingPage.offlineLabel.isVisible());
    EXPECT_FALSE (rig.window->landingPage.offline);

    // An answer without new releases keeps the cards and replaces every row.
    const auto* firstCard = strip().cards[0].get();
    // The single page gives Latest its one tile L0. The artists and Bookmarked rows get nothing
    // and are emptied, yet the page stays visible because the strip still has its cards.
    rig.server.reply (landingPath, StandInReply (200, landingAnswer (0, 0, { 1 })));
    requestAndWait();
    ASSERT_EQ (strip().cards.size(), 6u);
    EXPECT_EQ (strip().cards[0].get(), firstCard);
    EXPECT_EQ (tileIds (*container().findRow ({ 2, 1 })), std::vector<std::string> { "L0" });
    EXPECT_TRUE (container().findRow ({ 3, 1 })->cards.empty());
    EXPECT_TRUE (bookmarked.cards.empty());
    EXPECT_TRUE (rig.window->landingPage.viewport->isVisible());
}

TEST_F (LandingRequest, ExpansionRowsAreFilledWithEveryAnswer)
{
    std::vector<ArtistPackInterface*> installed;
    for (const char* name : { "A", "B", "C", "D", "E" })
    {
        // The window is given plain pointers while packs keeps ownership. Growing the vector moves
        // the unique_ptrs but not the packs, so pointers already collected stay valid.
        auto& pack = packs.emplace_back (std::make_unique<TestPack>());
        pack->name = name;
        // Only E is an amp pack, so the second row must hold E alone; the first row is full with
        // four tiles.
        pack->amp = std::string (name) == "E";
        installed.push_back (pack.get());
    }
    rig.window->setArtistPacks (installed);
    requestAndWait();
    EXPECT_EQ (container().rows[0]->cards.size(), 4u);
    ASSERT_EQ (container().rows[1]->cards.size(), 1u);
    EXPECT_EQ (dynamic_cast<const ArtistPackItemV2&> (*container().rows[1]->cards[0]).pack.getName(), "E");
}

TEST_F (LandingRequest, AFailureShowsTheErrorAndChangesNoTiles)
{
    // A good answer comes first, so that there are tiles which the failure could wrongly remove.
    rig.server.reply (landingPath, StandInReply (200, landingAnswer (2, 1, { 2 })));
    requestAndWait();
    ASSERT_EQ (strip().cards.size(), 2u);

    rig.server.reply (landingPath, StandInReply (403, R"({"detail": "Forbidden"})"));
    // Set up before the request so that it is ready when the alert appears. requestAndWait() does
    // not suit this test, as it waits for a moment without any alert.
    AlertAnswerer close ("Close");
    container().requestItemsUpdate();
    ASSERT_TRUE (close.wait());
    EXPECT_EQ (close.title, "Error");
    // The text shown is the "detail" of the error body, not the status code.
    EXPECT_EQ (close.message, "Forbidden");
    // Gives any late update the time to run, so that the unchanged counts below mean something.
    DiscoverRig::pump (100);
    EXPECT_EQ (strip().cards.size(), 2u);
    EXPECT_EQ (tileIds (*container().findRow ({ 2, 1 })), (std::vector<std::string> { "L0", "L1" }));
    EXPECT_EQ (container().findRow ({ 3, 1 })->cards.size(), 1u);
    EXPECT_TRUE (rig.window->landingPage.viewport->isVisible());
}

TEST_F (LandingRequest, WithoutNewReleasesTheOfflineMessageShows)
{
    // The answer brings no releases, so the strip stays in its loading state and the page is
    // replaced by the offline message.
    requestAndWait();
    EXPECT_TRUE (strip().cards.empty());
    EXPECT_TRUE (strip().loading);
    EXPECT_FALSE (rig.window->landingPage.viewport->isVisible());
    EXPECT_TRUE (rig.window->landingPage.offlineLabel.isVisible());
    EXPECT_TRUE (rig.window->landingPage.offline);
}

TEST_F (LandingRequest, AnAnswerForADeletedContainerIsDropped)
{
    AnswerGate gate;
    corvane::test::replyBehindGate (rig.server, landingPath, gate,
                                    StandInReply (200, landingAnswer (3, 3, { 4, 4, 4, 4, 4 })));
    container().requestItemsUpdate();
    // The order matters: the request has reached the server, then the window goes, and only then
    // may the answer leave. It therefore arrives when there is no container left to take it.
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return landingPosts() == 1; }));
    rig.window.reset();
    gate.open();
    // Time for the late answer to be handled. The test passes if that touches nothing deleted and
    // opens no alert.
    DiscoverRig::pump (500);
    EXPECT_EQ (AlertAnswerer::findAlert(), nullptr);
}

TEST_F (LandingRequest, BookmarkedRowReloadsOnePageOfEight)
{
    rig.server.reply ("/v1/presets", StandInReply (200, itemsPage ("B", 6)));
    container().requestBookmarkedItemsUpdate();
    const auto& row = *container().findRow ({ 6, 1 });
    // The row starts without cards, so the first tile marks the arrival of the answer. All six
    // tiles are kept, but only four are shown.
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return ! row.cards.empty(); }));
    EXPECT_EQ (row.cards.size(), 6u);
    EXPECT_EQ (visibleTiles (row), 4);
    // The reload must not ask for the whole landing page again.
    EXPECT_EQ (landingPosts(), 0u);
    const auto requests = rig.server.requestsTo ("/v1/presets");
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    // The GET parameter is spelled "page-size" with a hyphen, unlike the "page_size" field in the
    // body of the landing POST.
    const std::pair<const char*, const char*> parameters[] = {
        { "sort", "desc_bookmarked" }, { "page", "1" }, { "page-size", "8" }, { "group_folders", "true" }
    };
    for (const auto& [name, value] : parameters)
    {
        const auto found = requests[0].params.find (name);
        ASSERT_NE (found, requests[0].params.end()) << name;
        EXPECT_EQ (found->second, value) << name;
    }
    EXPECT_EQ (container().bookmarkedRequests, 1);
}

TEST_F (LandingRequest, PagesLongerThanAskedForGiveNoMoreTilesThanTheQuery)
{
    // The service's pages are read as they come; a row takes no more tiles than its query asked for.
    rig.server.reply (landingPath, StandInReply (200, landingAnswer (1, 0, { 60, 0, 5, 40 })));
    requestAndWait();
    EXPECT_EQ (container().findRow ({ 2, 1 })->cards.size(), 4u);
    EXPECT_EQ (container().findRow ({ 5, 1 })->cards.size(), 4u);
    const auto& bookmarked = *container().findRow ({ 6, 1 });
    EXPECT_EQ (tileIds (bookmarked), (std::vector<std::string> { "B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7" }));

    // Another letter is used because the row already holds the B tiles: only the id Q0 proves that
    // the new page is in. The check for an empty row must come first, as the first id is read
    // right after it.
    rig.server.reply ("/v1/presets", StandInReply (200, itemsPage ("Q", 30)));
    container().requestBookmarkedItemsUpdate();
    ASSERT_TRUE (
        DiscoverRig::waitUntil ([&] { return ! bookmarked.cards.empty() && tileIds (bookmarked)[0] == "Q0"; }));
    EXPECT_EQ (bookmarked.cards.size(), 8u);
}

TEST_F (LandingRequest, UnbookmarkingInAFullRowOfFourRefetchesIt)
{
    rig.server.reply (landingPath, StandInReply (200, landingAnswer (1, 0, { 0, 0, 0, 4 })));
    // No request is made by hand here: showing the landing page sends it, and the wait below ends
    // when the four bookmarked tiles are in.
    rig.window->showView (TavrelMainComponent::LandingPage, false);
    const auto& row = *container().findRow ({ 6, 1 });
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return row.cards.size() == 4; }));
    DiscoverRig::pump (150);

    rig.server.reply ("/v1/presets", StandInReply (200, itemsPage ("B", 3)));
    // A copy of the second tile's entity with its flag turned off. The tile itself is changed only
    // through the window.
    auto item = dynamic_cast<const TavrelItemBase&> (*row.cards[1]).entity;
    item.bookmarked = false;
    rig.window->updateBookmarkedItem (item);
    // Exactly one GET is expected, so this also shows that opening the page did not reload the
    // bookmarked row by itself.
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return rig.server.requestsTo ("/v1/presets").size() == 1; }));
    EXPECT_EQ (rig.server.requestsTo ("/v1/presets")[0].params.find ("sort")->second, "desc_bookmarked");
}

TEST (LandingCollections, DayOrderShufflesByTheDay)
{
    // The exact order is pinned: the same count and day must give the same list on any run, so a
    // change to the shuffle shows here.
    EXPECT_EQ (CollectionFeaturesContainer::dayOrder (5, 20454), (std::vector<size_t> { 2, 1, 3, 0, 4 }));
    EXPECT_TRUE (CollectionFeaturesContainer::dayOrder (0, 20454).empty());
    EXPECT_EQ (CollectionFeaturesContainer::dayOrder (1, 20454), std::vector<size_t> { 0 });
    // Once sorted, place i must hold i, so the shuffle neither repeats nor skips an index.
    auto sorted = CollectionFeaturesContainer::dayOrder (40, 20455);
    std::sort (sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ (sorted[i], i);
}

TEST (LandingCollections, ExpansionRowsShowFourPacksInTheDaysOrder)
{
    // The packs outlive the window, whose cards show them.
    std::vector<std::unique_ptr<TestPack>> packs;
    DiscoverRig rig;
    std::vector<ArtistPackInterface*> installed;
    for (const char* name : { "A", "B", "C", "D", "E" })
    {
        auto& pack = packs.emplace_back (std::make_unique<TestPack>());
        pack->name = name;
        installed.push_back (pack.get());
    }
    rig.window->setArtistPacks (installed);
    auto& container = rig.landingRows();
    auto& row = *container.rows[0];

    const auto names = [&row]
    {
        std::string shown;
        for (const auto& tile : row.cards)
            shown += static_cast<ArtistPackItemV2&> (*tile).pack.getName();
        return shown;
    };
    // The first, the second and the last millisecond of day 20454 must give the same row. The
    // day's order for five packs is 2, 1, 3, 0, 4, which reads C, B, D, A, E; the row takes four,
    // so E is left out.
    for (const std::int64_t at : { 20454 * dayMs, 20454 * dayMs + 1, 20455 * dayMs - 1 })
    {
        // Replaces the container's clock, so that the result does not depend on the day the test
        // runs.
        container.millisecondsNow = [at] { return at; };
        container.fillExpansionsCollection (row, false);
        EXPECT_EQ (names(), "CBDA") << at;
    }

    // No amp packs installed: the row is empty.
    container.fillExpansionsCollection (*container.rows[1], true);
    EXPECT_TRUE (container.rows[1]->cards.empty());
}

TEST (LandingCollections, RowsStandInAGridOfThree)
{
    for (const double scale : { 1.0, 1.25 })
    {
        DiscoverRig rig (scale);
        auto& container = rig.landingRows();
        container.resized();
        const auto at = [&container] (size_t i) { return container.rows[i]->getBounds(); };
        if (scale == 1.0)
        {
            EXPECT_EQ (at (0), Rect (25, 0, 342, 332));
            EXPECT_EQ (at (1), Rect (372, 0, 342, 332));
            EXPECT_EQ (at (5), Rect (719, 342, 342, 332));
            EXPECT_EQ (at (7), Rect (372, 684, 342, 332));
        }
        else
        {
            // Edges are scaled and then rounded outwards. Index 4 starts at (372, 342), which
            // becomes (465, 427.5) and so y = 427. Its far corner (714, 674) becomes (892.5,
            // 842.5) and so (893, 843), which leaves 428 by 416.
            EXPECT_EQ (at (4), Rect (465, 427, 428, 416));
        }
    }
}
} // namespace

TEST_F (LandingRequest, SignedOutTheLandingPageSaysSoAndOffersToTryAgain)
{
    auto& page = rig.window->landingPage;
    // The sign-in state is kept in two places, the client's credentials and the rig's account.
    // Both are cleared here and both are filled again further down.
    TavrelClient::userCredentials.clear();
    rig.account.setSession ({}, {});
    {
        AlertAnswerer answerer ("OK");
        container().requestItemsUpdate();
        ASSERT_TRUE (answerer.wait());
        EXPECT_EQ (answerer.message, "Please log-in through the account section first.");
    }
    DiscoverRig::pump (50);
    EXPECT_TRUE (page.offline);
    EXPECT_TRUE (page.offlineLabel.isVisible());
    EXPECT_EQ (page.offlineMessage.getText(), LandingPageViewportWrapper::signedOutText);
    EXPECT_TRUE (page.offlineMessage.isVisible());
    EXPECT_TRUE (page.retryButton.isVisible());
    EXPECT_FALSE (page.viewport->isVisible());
    // The button must lie wholly inside the page and clear of the link, or it could not be clicked
    // on its own.
    EXPECT_TRUE (page.getLocalBounds().contains (page.retryButton.getBounds()));
    EXPECT_FALSE (page.retryButton.getBounds().intersects (page.offlineLabel.getBounds()));

    // Signed in again, "Try Again" asks the service; an answer without items is the service's fault.
    rig.account.setSession ("alice@example.com", "account-token");
    TavrelClient::parseTokenClaims (TavrelClient::userCredentials,
                                    juce::String (corvane::test::tokenExpiringIn (3600, "u-alice")),
                                    "alice@example.com", DiscoverRig::signedInUser);
    const auto before = landingPosts();
    // triggerClick() only posts the click, so the request goes out later, from the message loop
    // that the wait keeps running.
    page.retryButton.triggerClick();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return landingPosts() > before; }));
    ASSERT_TRUE (DiscoverRig::waitUntil ([] { return AlertAnswerer::findAlert() == nullptr; }));
    DiscoverRig::pump (50);
    // Still offline, but the text has changed from the signed-out one: the reason is worked out
    // anew for each attempt.
    EXPECT_TRUE (page.offline);
    EXPECT_EQ (page.offlineMessage.getText(), LandingPageViewportWrapper::noServiceText);
}
