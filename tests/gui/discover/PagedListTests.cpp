/*
 * Runs the paged list inside a Discover window against a scripted listing service, and checks
 * which pages are requested, where cards, header and pack section land, and what happens to failed
 * or late replies. A scroll moves the viewport, the list asks for a page in view, the fixture's
 * handler answers it, and the page's state goes from 0 (not asked) through 1 (requested) to 2
 * (filled). The handler runs beside the test, so the settings it reads are guarded by a mutex or
 * atomic. A gate can hold its answers back.
 */
#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/browser/ArtistPacksSection.h"
#include "gui/discover/browser/ItemListViewerWithNav.h"
#include "gui/discover/profiles/UserProfileComponent.h"
#include "support/DetailsFixtures.h"
#include "support/DiscoverRig.h"
#include "support/gui/AlertAnswerer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::AnswerGate;
using corvane::test::DiscoverRig;
using corvane::test::RecordedRequest;
using corvane::test::StandInReply;
using corvane::test::TestPack;
using View = TavrelMainComponent::ExchangeViewType;
using Rect = juce::Rectangle<int>;

// A Discover window whose stand-in serves listings of `totalPages` pages of 36 items (the last one
// `lastPageItems`), with the listed user's record on profile listings; `failingPage` answers 500.
class PagedListTest : public ::testing::Test
{
protected:
    PagedListTest()
    {
        rig.server.reply ("/v1/presets", [this] (const RecordedRequest& request) { return servePage (request); });
    }

    // Opens the gate before the members are destroyed, so that a handler still held there can
    // finish while the rig shuts down.
    ~PagedListTest() override { gate.open(); }

    StandInReply servePage (const RecordedRequest& request)
    {
        // Waits here while the gate is closed, before any setting is read and without holding the
        // mutex, so the test can still change the settings.
        gate.pass();
        const int page = std::stoi (request.params.find ("page")->second);
        if (page == failingPage)
            return StandInReply (500, R"({"detail": "Listing unavailable"})");
        const std::lock_guard<std::mutex> lock (mutex);
        nlohmann::json items = nlohmann::json::array();
        const int count = page < totalPages ? itemsPerPage : lastPageItems;
        // A page past the total gets an empty list. With a total of 0, page 1 is still answered,
        // just without items.
        for (int i = 0; i < count && page <= totalPages; ++i)
            items.push_back ({ { "id", "p" + std::to_string (page) + "-" + std::to_string (i) },
                               { "name", "Item " + std::to_string (i) },
                               { "entity_type", "entity_type_1" },
                               { "user_name", "bob" } });
        nlohmann::json body = {
            { "items", items }, { "current_page", page }, { "page_size", 36 }, { "total_pages", totalPages }
        };
        // The user record is added when the request names a user, so browse lists come back
        // without one. Its type is what a test varies to get or lose the pack section.
        if (const auto user = request.params.find ("user_name"); user != request.params.end())
            body["user_info"] = { { "name", user->second }, { "user_type", userType }, { "num_followers", 3 } };
        return StandInReply (200, body.dump());
    }

    // Lists the pages in the order the requests arrived, with repeats kept, so the tests can check
    // both the order and that nothing was asked twice.
    std::vector<int> requestedPages() const
    {
        std::vector<int> pages;
        for (const auto& request : rig.server.requestsTo ("/v1/presets"))
            pages.push_back (std::stoi (request.params.find ("page")->second));
        return pages;
    }

    ItemListViewerWithNav& list() { return rig.window->itemList; }

    // Opens a browse list and waits for its first page.
    void openBrowseList()
    {
        rig.window->showView (View::LandingPage, false);
        rig.window->showBrowseList (5, std::nullopt);
        // A failed assertion here leaves this helper but not the test that called it; the test
        // then goes on with an unfilled list.
        ASSERT_TRUE (DiscoverRig::waitUntil ([this] { return pageState (1) == 2; }));
    }

    // Pages count from 1, so the argument must be at least 1. A page the list does not have yet
    // gives -1, which lets the waits poll before the first reply has set the number of pages.
    int pageState (int page)
    {
        return static_cast<size_t> (page) <= list().pages.size()
                   ? list().pages[static_cast<size_t> (page - 1)]->pageState
                   : -1;
    }

    // Pumps afterwards so that the list handles the new position and can send its request before
    // the test goes on.
    void scrollTo (int y)
    {
        list().viewport->setViewPosition (0, y);
        DiscoverRig::pump();
    }

    // Set before any request.
    std::mutex mutex;
    int totalPages = 10;
    int itemsPerPage = 36;
    int lastPageItems = 36;
    std::string userType = "user";
    // Atomic because a test sets it between requests, and the handler reads it before taking the
    // mutex.
    std::atomic<int> failingPage { 0 };
    AnswerGate gate;
    // Installed packs outlive the window, whose cards show them.
    std::vector<std::unique_ptr<TestPack>> packs;
    // Last member, so it is destroyed first: the gate, the settings and the packs are still there
    // while the window and the server go down.
    DiscoverRig rig;
};

TEST_F (PagedListTest, OnlyThePagesInViewAreRequestedOnePerScroll)
{
    openBrowseList();
    EXPECT_EQ (list().numPages, 10);
    EXPECT_EQ (list().pages[0]->cards.size(), 36u);
    EXPECT_EQ (requestedPages(), (std::vector<int> { 1 }));
    // Unfilled pages already take their full height, so the scroll range is right from the start.
    EXPECT_EQ (list().content.getHeight(), static_cast<int> (10 * 912 + 11.67));

    // Exactly the top of page 4. Pages 2 and 3 were jumped over and must not be requested.
    scrollTo (912 * 3);
    ASSERT_TRUE (DiscoverRig::waitUntil ([this] { return pageState (4) == 2; }));
    EXPECT_EQ (requestedPages(), (std::vector<int> { 1, 4 }));

    // Pages 5 and 6 in view: the bottom one is asked for first, the top one once it has arrived.
    scrollTo (912 * 5 - 100);
    ASSERT_TRUE (DiscoverRig::waitUntil ([this] { return pageState (5) == 2 && pageState (6) == 2; }));
    EXPECT_EQ (requestedPages(), (std::vector<int> { 1, 4, 6, 5 }));
    for (const int page : { 2, 3, 7, 8, 9, 10 })
        EXPECT_EQ (pageState (page), 0) << page;

    const auto& request = rig.server.requestsTo ("/v1/presets").front();
    EXPECT_EQ (request.params.find ("page-size")->second, "36");
}

TEST_F (PagedListTest, NavigatorFollowsTheScrollAndJumpsToPages)
{
    openBrowseList();
    auto& navigator = list().navigator;
    EXPECT_TRUE (navigator.isVisible());
    EXPECT_EQ (navigator.getParentComponent(), &list());
    EXPECT_EQ (navigator.getName(), "PageNavigator");
    const int hu = list().getHeight();
    EXPECT_EQ (navigator.getBounds(), Rect (0, hu - 39, 1092, 39));
    // The viewport ends 17 above the bottom edge and the navigator is 39 high, so the navigator
    // overlaps the lowest 22 pixels of the list.
    EXPECT_EQ (list().viewport->getBounds(), Rect (12, 0, 1080, hu - 17));

    scrollTo (912 * 4);
    ASSERT_TRUE (DiscoverRig::waitUntil ([this] { return pageState (5) == 2; }));
    juce::StringArray texts;
    for (const auto& button : navigator.buttons)
        texts.add (button->getButtonText() + (button->getToggleState() ? "*" : ""));
    EXPECT_EQ (texts.joinIntoString (" "), "< 1 2 3 4 5* 6 ... 8 9 10 >");

    navigator.buttons[7]->triggerClick(); // the ellipsis: page 7
    ASSERT_TRUE (DiscoverRig::waitUntil ([this] { return list().viewport->getViewPositionY() == 912 * 6; }));
    navigator.buttons.front()->triggerClick(); // "<" from page 7
    ASSERT_TRUE (DiscoverRig::waitUntil ([this] { return list().viewport->getViewPositionY() == 912 * 5; }));

    // "<" on the first page does nothing.
    scrollTo (0);
    navigator.buttons.front()->triggerClick();
    // Nothing is expected to change, so there is no condition to wait for; the pump gives a wrong
    // jump time to show.
    DiscoverRig::pump (60);
    EXPECT_EQ (list().viewport->getViewPositionY(), 0);
    // Pages outside 1 to 10 are ignored rather than moved to the nearest end: 11 leaves the view
    // at the top.
    list().scrollToPage (11);
    list().scrollToPage (0);
    EXPECT_EQ (list().viewport->getViewPositionY(), 0);
}

TEST_F (PagedListTest, CardsFollowTheGridAtTheListScale)
{
    openBrowseList();
    auto& page = *list().pages[0];
    for (const double width : { 1092.0, 1365.0, 819.0 })
    {
        list().setSize (static_cast<int> (width), 579);
        // The scale is taken from the page's whole-pixel width, not from the list's. At 819 the
        // page is 795 wide (795.75 cut), so the scale is 795 / 1061 and not 0.75.
        const double a = page.getWidth() / 1061.0;
        // Card edges are rounded outwards. At 819 the second card spans 270.49 to 526.75, which
        // becomes 270 to 527.
        const auto outward = [a] (double x, double y)
        { return juce::Rectangle<double> (x * a, y * a, 342 * a, 73 * a).getSmallestIntegerContainer(); };
        EXPECT_EQ (page.getWidth(), static_cast<int> (1061 * width / 1092)) << width;
        EXPECT_EQ (page.cards[0]->getBounds(), outward (12, 0)) << width;
        EXPECT_EQ (page.cards[1]->getBounds(), outward (361, 0)) << width;
        EXPECT_EQ (page.cards[5]->getBounds(), outward (710, 76)) << width;
        EXPECT_EQ (page.cards[35]->getBounds(), outward (710, 11 * 76)) << width;
        EXPECT_EQ (page.cards[0]->getComponentEffect(), &page.shadow);
    }
}

TEST_F (PagedListTest, CardsOfOneOutlineShareOneShadowAcrossFrames)
{
    openBrowseList();
    auto& page = *list().pages[0];
    // At other scales the outward rounding can make cards differ by a pixel, and then one shadow
    // would not fit them all.
    list().setSize (1092, 579); // scale 1: every card has the same pixel size and outline
    for (int frame = 0; frame < 2; ++frame)
        page.createComponentSnapshot (page.getLocalBounds());
    // One shadow serves all 36 cards, and the second frame reuses it instead of making another.
    EXPECT_EQ (page.shadow.getNumShadowsMade(), 1);
}

TEST_F (PagedListTest, ServiceTotalsAndPageSizesAreBounded)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        totalPages = 1000000000;
        // More items than a page has room for; those past 36 must be dropped, or the cards would
        // run into the next page.
        itemsPerPage = 50;
    }
    openBrowseList();
    EXPECT_EQ (list().numPages, 1000);
    EXPECT_EQ (list().pages.size(), 1000u);
    EXPECT_EQ (list().pages[0]->cards.size(), 36u);
}

TEST_F (PagedListTest, AFailedPageShowsErrorAndStaysRequested)
{
    openBrowseList();
    // Set after the first page has arrived, so that the list already knows its pages and page 3
    // fails alone.
    failingPage = 3;
    AlertAnswerer answerer ("Close");
    scrollTo (912 * 2);
    ASSERT_TRUE (answerer.wait());
    EXPECT_EQ (answerer.title, "Error");
    // The page stays in state 1, which is what keeps it from being asked for again.
    EXPECT_EQ (pageState (3), 1);

    scrollTo (0);
    // Goes away and comes back to a slightly different position, so that the scroll is tracked
    // anew with page 3 in view.
    scrollTo (912 * 2 + 10);
    DiscoverRig::pump (100);
    EXPECT_EQ (requestedPages(), (std::vector<int> { 1, 3 }));
}

TEST_F (PagedListTest, AListDestroyedBeforeTheReplyDropsIt)
{
    // A second list beside the window's own, so that it can be destroyed while the window lives
    // on.
    auto extra = std::make_unique<ItemListViewerWithNav> (*rig.window, *rig.manager, &rig.browser);
    extra->setSize (1092, 579);
    rig.editor->addAndMakeVisible (*extra);
    // Closed before the request, which guarantees that the reply comes after the list has been
    // destroyed.
    gate.close();
    extra->requestItemsUpdate (1);
    // The request is recorded before the handler answers, so it can be seen while the gate still
    // holds the reply.
    ASSERT_TRUE (DiscoverRig::waitUntil ([this] { return ! rig.server.requestsTo ("/v1/presets").empty(); }));
    extra.reset();
    gate.open();
    DiscoverRig::pump (300);
    EXPECT_EQ (AlertAnswerer::findAlert(), nullptr);
    // The late reply must not end up in the window's own list either, which has asked for nothing
    // and has no pages.
    EXPECT_EQ (list().numPages, 0);
}

TEST_F (PagedListTest, ProfileListingsShowTheUsersHeaderAboveTheCards)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // The user has no items, yet the reply still carries the user record, and the header has
        // to appear from that alone.
        totalPages = 0;
    }
    rig.window->showView (View::LandingPage, false);
    rig.window->showUserProfile ("mara");
    ASSERT_TRUE (DiscoverRig::waitUntil ([this] { return list().profileHeader != nullptr; }));
    EXPECT_EQ (list().numPages, 0);
    EXPECT_TRUE (list().pages.empty());
    auto* header = dynamic_cast<UserProfileComponent*> (list().profileHeader.get());
    ASSERT_NE (header, nullptr);
    EXPECT_TRUE (header->isShowing());
    EXPECT_EQ (header->user.name, "mara");
    // Centred over the 1061 wide page: (1061 - 600) / 2 = 230.5, cut to 230.
    EXPECT_EQ (header->getBounds(), Rect (230, 0, 600, 155));
    EXPECT_EQ (list().artistPacksSection, nullptr);
    EXPECT_EQ (rig.server.requestsTo ("/v1/presets").back().params.find ("user_name")->second, "mara");

    // A listing without a user record has no header.
    rig.window->showView (View::LandingPage, false);
    rig.window->showBrowseList (3, std::nullopt);
    ASSERT_TRUE (DiscoverRig::waitUntil ([this] { return list().profileHeader == nullptr; }));
}

TEST_F (PagedListTest, VerifiedArtistsAndAdminsGetTheirPacksBeforeTheCards)
{
    std::vector<ArtistPackInterface*> installed;
    for (int i = 0; i < 5; ++i)
    {
        auto& pack = packs.emplace_back (std::make_unique<TestPack>());
        pack->name = "Pack " + std::to_string (i);
        // The second pack belongs to someone else, so four of the five match the profile and the
        // section must leave one out.
        pack->author = i == 1 ? "someone" : "mara";
        // The window gets plain pointers; the fixture's own list keeps the packs alive.
        installed.push_back (pack.get());
    }
    rig.window->setArtistPacks (installed);

    const struct
    {
        const char* type;
        bool section;
    } cases[] = { { "verified_artist", true }, { "admin", true }, { "user", false } };
    for (const auto& c : cases)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // The handler reads this string from its own thread under the same mutex, so it must
            // not be changed without the lock.
            userType = c.type;
        }
        rig.window->showView (View::LandingPage, false);
        rig.window->showUserProfile ("mara");
        ASSERT_TRUE (DiscoverRig::waitUntil ([this] { return pageState (1) == 2; })) << c.type;
        ASSERT_EQ (list().artistPacksSection != nullptr, c.section) << c.type;
        if (! c.section)
        {
            // With no section the cards start right below the header, in the first column.
            EXPECT_EQ (list().pages[0]->getY(), 166);
            EXPECT_EQ (list().pages[0]->firstColumn, 0);
            continue;
        }
        auto& section = *list().artistPacksSection;
        ASSERT_EQ (section.tiles.size(), 4u) << c.type;
        // Four packs take two rows of 76, which gives 152, starting below the header's 166.
        EXPECT_EQ (section.getBounds(), Rect (0, 166, 1061, 152));
        // The first page continues the section's last row: one row up, in column 1.
        EXPECT_EQ (list().pages[0]->getY(), 166 + 152 - 76);
        EXPECT_EQ (list().pages[1]->firstColumn, 1);
        // Column 0 of this row holds the section's fourth pack, so the first two cards take
        // columns 1 and 2 and the third wraps to the next row.
        EXPECT_EQ (list().pages[0]->cards[0]->getPosition(), juce::Point<int> (361, 0));
        EXPECT_EQ (list().pages[0]->cards[2]->getPosition(), juce::Point<int> (12, 76));
    }
}
} // namespace
