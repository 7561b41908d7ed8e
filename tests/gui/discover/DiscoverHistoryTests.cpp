/*
 * Drives TavrelMainComponent from page to page and checks the page on show, the history, the
 * search field and the requests sent. The history is a stack with the page on show on top: opening
 * another page pushes an entry, and going back pops one and restores the page below it with its
 * sort, search text and user. openLanding supplies the first entry. Requests are checked by
 * comparing the rig's counters before and after a step. The later tests cover installed packs,
 * profiles and the way a changed bookmark reaches the cards.
 */
#include "support/DiscoverRig.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::DiscoverRig;
using corvane::test::FakePack;
using corvane::test::makeEntity;
using View = TavrelMainComponent::ExchangeViewType;

// What the editor's sidebar does to open the landing page.
void openLanding (TavrelMainComponent& window)
{
    // The window has to be visible first: the landing page sends its request when it is on screen,
    // and tests count that request.
    window.setVisible (true);
    window.pendingUserName.reset();
    // Both boxes are set without notification, since a notified change of the filter reloads the
    // item list and would spoil the request counts.
    window.sortBox.setSelectedId (5, juce::dontSendNotification);
    window.filterBox.setSelectedId (1, juce::dontSendNotification);
    window.showView (TavrelMainComponent::LandingPage, false);
}

// "Show all" on the Latest row, then an author who is not the signed-in user.
void latestThenAuthor (DiscoverRig& rig)
{
    // Sort 3 is the list titled Latest, and nullopt means no search text. Together with the
    // profile this leaves three entries: landing page, list, profile.
    rig.window->showBrowseList (3, std::nullopt);
    rig.window->showUserProfile ("bob");
}

// Amp expansions, a search, then the search results' all-expansions link.
void ampPacksSearchAllPacks (DiscoverRig& rig)
{
    // packKind is read when the page is shown, so it must be set before showPopularPacks. The
    // steps leave four entries: landing page, packs, search, packs.
    rig.window->artistExpansionsView.packKind = 1;
    rig.window->showPopularPacks();
    rig.type ("x");
    rig.window->artistExpansionsView.packKind = 2;
    rig.window->showPopularPacks();
}

struct HistoryCase
{
    const char* name;
    std::function<void (DiscoverRig&)> actions;
    View view;
    // Counts the page on show as well, so the landing page alone gives 1.
    size_t historySize;
    juce::String fieldText;
    juce::String title; // checked when not empty (the title shows in views 2 and 5)
};

class DiscoverHistory : public ::testing::TestWithParam<HistoryCase>
{
};

TEST_P (DiscoverHistory, ActionsLeaveThePageHistoryFieldAndTitle)
{
    const auto& expected = GetParam();
    DiscoverRig rig;
    auto& window = *rig.window;
    openLanding (window);
    expected.actions (rig);
    EXPECT_EQ (window.currentView, expected.view);
    EXPECT_EQ (window.history.size(), expected.historySize);
    EXPECT_EQ (window.searchBar->getText(), expected.fieldText);
    if (expected.title.isNotEmpty())
    {
        EXPECT_TRUE (window.titleLabel.isVisible());
        EXPECT_EQ (window.titleLabel.getText(), expected.title);
    }
    // The page on show and its controls.
    EXPECT_EQ (window.landingPage.isVisible(), expected.view == View::LandingPage);
    EXPECT_EQ (window.searchResultsView->isVisible(), expected.view == View::SearchResults);
    // Leans on the order of the enumerators: the views that use the item list lie together from
    // BrowseList to UserProfile, and the views up to SearchResults show the browser header. A view
    // added in between would fall into these ranges.
    const bool list = expected.view >= View::BrowseList && expected.view <= View::UserProfile;
    EXPECT_EQ (window.itemList.isVisible(), list);
    EXPECT_EQ (window.sortBox.isVisible(), list);
    EXPECT_EQ (window.filterBox.isVisible(), list);
    EXPECT_EQ (window.artistExpansionsView.isVisible(), expected.view == View::PopularPacks);
    EXPECT_EQ (window.backButton->isVisible(), expected.view != View::LandingPage);
    EXPECT_EQ (window.browserHeader.isVisible(), expected.view <= View::SearchResults);
}

// The last argument turns a case's name into part of the test's name, so GoogleTest needs the
// names to be unique and made of letters, digits or underscores. A single case can then be run by
// its name.
INSTANTIATE_TEST_SUITE_P (
    EdgeCases, DiscoverHistory,
    ::testing::Values (HistoryCase { "LandingOnly", [] (DiscoverRig&) {}, View::LandingPage, 1, "", "" },
                       HistoryCase { "TypingRecordsOneSearch",
                                     [] (DiscoverRig& rig)
                                     {
                                         // The first character pushes the search page; the later
                                         // ones change the text of that page, so three calls leave
                                         // two entries.
                                         rig.type ("a");
                                         rig.type ("am");
                                         rig.type ("amp");
                                     },
                                     View::SearchResults, 2, "amp", "" },
                       HistoryCase { "DeletingTheLastCharacterGoesBack",
                                     [] (DiscoverRig& rig)
                                     {
                                         rig.type ("a");
                                         rig.type ("am");
                                         rig.type ("a");
                                         // Emptying the field pops the search as goBack would,
                                         // from two entries to one.
                                         rig.type ("");
                                     },
                                     View::LandingPage, 1, "", "" },
                       HistoryCase { "ShowAllThenAuthor", latestThenAuthor, View::UserProfile, 3, "", "" },
                       HistoryCase { "ShowAllAuthorBackOnce",
                                     [] (DiscoverRig& rig)
                                     {
                                         latestThenAuthor (rig);
                                         rig.window->goBack();
                                     },
                                     View::BrowseList, 2, "", "Latest" },
                       HistoryCase { "ShowAllAuthorBackTwice",
                                     [] (DiscoverRig& rig)
                                     {
                                         latestThenAuthor (rig);
                                         rig.window->goBack();
                                         rig.window->goBack();
                                     },
                                     View::LandingPage, 1, "", "" },
                       HistoryCase { "SearchAuthorBackKeepsTheText",
                                     [] (DiscoverRig& rig)
                                     {
                                         rig.type ("amp");
                                         rig.window->showUserProfile ("bob");
                                         rig.window->goBack();
                                     },
                                     View::SearchResults, 2, "amp", "" },
                       HistoryCase { "SameViewAgainRecordsNothing",
                                     [] (DiscoverRig& rig)
                                     {
                                         rig.window->showBrowseList (3, std::nullopt);
                                         rig.window->showView (View::BrowseList, false);
                                     },
                                     View::BrowseList, 2, "", "Latest" },
                       HistoryCase { "AmpPacksSearchAllPacksBackOnce",
                                     [] (DiscoverRig& rig)
                                     {
                                         ampPacksSearchAllPacks (rig);
                                         // Four entries become three. The search page returns with
                                         // an empty field here, unlike after a profile, where its
                                         // text comes back.
                                         rig.window->goBack();
                                     },
                                     View::SearchResults, 3, "", "" },
                       HistoryCase { "AmpPacksSearchAllPacksBackTwice",
                                     [] (DiscoverRig& rig)
                                     {
                                         ampPacksSearchAllPacks (rig);
                                         rig.window->goBack();
                                         rig.window->goBack();
                                     },
                                     View::PopularPacks, 2, "", "Amp Expansions" },
                       HistoryCase { "PackBrowserOpenKeepsThePage",
                                     [] (DiscoverRig& rig)
                                     {
                                         rig.packBrowser.setVisible (true);
                                         // With the pack browser open, the keystroke closes it
                                         // instead of starting a search: the text stays in the
                                         // field, but the page and the history do not change.
                                         rig.type ("a");
                                     },
                                     View::LandingPage, 1, "a", "" },
                       HistoryCase { "PackBrowserOpenOwnProfileStillOpens",
                                     [] (DiscoverRig& rig)
                                     {
                                         rig.packBrowser.setVisible (true);
                                         rig.window->requestMyProfileScreen();
                                     },
                                     View::OwnProfile, 2, "", "" },
                       HistoryCase { "BackWithOneEntryDoesNothing", [] (DiscoverRig& rig) { rig.window->goBack(); },
                                     View::LandingPage, 1, "", "" }),
    [] (const ::testing::TestParamInfo<HistoryCase>& info) { return std::string (info.param.name); });

TEST (DiscoverHistoryDetails, PopularPacksComeBackAtTheTop)
{
    DiscoverRig rig;
    auto& window = *rig.window;
    openLanding (window);
    window.artistExpansionsView.packKind = 1;
    window.showPopularPacks();
    // Makes the content tall enough to scroll. Otherwise the viewport would hold the position at 0
    // and the final check would pass without any reset.
    window.artistExpansionsView.itemViewer.setSize (100, 5000);
    window.artistExpansionsView.viewport->setViewPosition (0, 300);
    rig.type ("x");
    window.goBack();
    EXPECT_EQ (window.artistExpansionsView.packKind, 1);
    EXPECT_EQ (window.artistExpansionsView.viewport->getViewPositionY(), 0);
    EXPECT_FALSE (rig.packBrowser.isVisible());
}

TEST (DiscoverHistoryDetails, PackBrowserIsClosedAndThePageOnTopRefreshed)
{
    DiscoverRig rig;
    auto& window = *rig.window;
    openLanding (window);
    window.showBrowseList (10, std::nullopt);
    const int before = rig.listRequests();
    rig.packBrowser.setVisible (true);
    rig.type ("a");
    EXPECT_FALSE (rig.packBrowser.isVisible());
    EXPECT_EQ (window.currentView, View::BrowseList);
    EXPECT_EQ (window.history.size(), 2u);
    EXPECT_EQ (rig.listRequests(), before + 1);
}

TEST (DiscoverHistoryDetails, ShowingAPageReloadsItOnceAndTheLandingPageWhenShowing)
{
    DiscoverRig rig;
    auto& window = *rig.window;
    openLanding (window);
    EXPECT_EQ (rig.landingRows().landingRequests, 1);
    window.showView (View::LandingPage, false);
    EXPECT_EQ (rig.landingRows().landingRequests, 1);

    window.showBrowseList (7, std::nullopt);
    window.showBrowseList (7, std::nullopt);
    EXPECT_EQ (rig.listRequests(), 1);
    EXPECT_EQ (window.itemList.sortId, 7);
    EXPECT_EQ (window.titleLabel.getText(), "Featured");

    // A hidden window's landing page is not on screen: going back records the landing page but asks
    // for nothing.
    window.setVisible (false);
    window.goBack();
    EXPECT_EQ (window.currentView, View::LandingPage);
    EXPECT_EQ (rig.landingRows().landingRequests, 1);
}

TEST (DiscoverHistoryDetails, ListNeedsUpdateReloadsOnlyWhileVisible)
{
    DiscoverRig rig;
    auto& window = *rig.window;
    openLanding (window);
    window.showBrowseList (3, std::nullopt);
    const int before = rig.listRequests();

    window.setVisible (false);
    // Action messages are delivered later through the message loop, so some time must pass before
    // an unchanged count means anything.
    rig.manager->sendActionMessage ("Tavrel list needs update");
    DiscoverRig::pump (100);
    EXPECT_EQ (rig.listRequests(), before);

    window.setVisible (true);
    rig.manager->sendActionMessage ("Tavrel list needs update");
    // Differs by one letter and must be ignored, so the text has to be compared as a whole. The
    // pump after the wait gives a wrongly accepted message time to show up as a second request.
    rig.manager->sendActionMessage ("Tavrel list needs updates");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return rig.listRequests() == before + 1; }));
    DiscoverRig::pump (100);
    EXPECT_EQ (rig.listRequests(), before + 1);

    // Also while another page is on show, with the parameters of the page on top.
    window.showPopularPacks();
    rig.manager->sendActionMessage ("Tavrel list needs update");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return rig.listRequests() == before + 2; }));
    EXPECT_EQ (window.itemList.sortId, 3);
}

TEST (DiscoverHistoryDetails, FilterReloadsWithItsEntityTypeAndTheHistoryShowsAll)
{
    DiscoverRig rig;
    auto& window = *rig.window;
    openLanding (window);
    window.showBrowseList (5, std::nullopt);
    const int before = rig.listRequests();
    // Notifies synchronously, so the handler has run when the call returns and the count can be
    // read without pumping.
    window.filterBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (rig.listRequests(), before + 1);
    EXPECT_EQ (window.itemList.entityType, std::optional<std::string> ("entity_type_0"));
    EXPECT_EQ (window.itemList.sortId, 5);
    EXPECT_EQ (window.itemList.lastRequestedPage, 1);
    EXPECT_EQ (window.itemList.numPages, 0);

    // The list refresh from the history still uses the filter read from the box, then shows "All".
    window.refreshItemList (false);
    EXPECT_EQ (window.itemList.entityType, std::optional<std::string> ("entity_type_0"));
    // The box is reset after it has been read, so the filter lasts for this one refresh; the next
    // one finds 1 and sends no entity type.
    EXPECT_EQ (window.filterBox.getSelectedId(), 1);
    window.refreshItemList (false);
    EXPECT_EQ (window.itemList.entityType, std::nullopt);
}

TEST (DiscoverHistoryDetails, ListKeepsItsSearchAfterAProfile)
{
    DiscoverRig rig;
    auto& window = *rig.window;
    openLanding (window);
    rig.type ("amp");
    // The search text goes into the list's history entry, so it can come back after the profile
    // has emptied it.
    window.showBrowseList (3, std::string ("amp"));
    EXPECT_EQ (window.itemList.searchText, "amp");
    window.showUserProfile ("bob");
    EXPECT_EQ (window.itemList.searchText, "");
    window.goBack();
    EXPECT_EQ (window.currentView, View::BrowseList);
    EXPECT_EQ (window.searchBar->getText(), "amp");
    EXPECT_EQ (window.itemList.searchText, "amp");
    EXPECT_EQ (window.itemList.userName, std::nullopt);
}

// The rig alone opens no page. refreshItemList takes its parameters from the top entry, so an
// empty history must end it before a request is made.
TEST (DiscoverHistoryDetails, RefreshWithoutHistoryDoesNothing)
{
    DiscoverRig rig;
    rig.window->refreshItemList (true);
    EXPECT_EQ (rig.listRequests(), 0);
}

// Byte order puts capitals before small letters: A is 65, Z 90, a 97 and b 98, which gives Amp
// One, Zed, alpha, beta. The flag given to FakePack decides the list a pack is filed in, with true
// for amp packs. Calling setArtistPacks twice must not double the lists.
TEST (DiscoverPacks, SortsByBytesAndFilesEachPackOnce)
{
    // The packs outlive the window that shows them, as the installed packs outlive the editor.
    FakePack alpha ("alpha", false), zed ("Zed", false), beta ("beta", true), ampOne ("Amp One", true);
    DiscoverRig rig;
    auto& window = *rig.window;
    std::vector<ArtistPackInterface*> packs { &alpha, &beta, &zed, &ampOne };
    window.setArtistPacks (packs);
    window.setArtistPacks (packs);

    const std::vector<ArtistPackInterface*> sorted { &ampOne, &zed, &alpha, &beta };
    // The vector passed in is sorted in place, so the caller sees the new order too.
    EXPECT_EQ (packs, sorted);
    EXPECT_EQ (window.allArtistPacks, sorted);
    EXPECT_EQ (window.artistExpansionPacks, (std::vector<ArtistPackInterface*> { &zed, &alpha }));
    EXPECT_EQ (window.ampExpansionPacks, (std::vector<ArtistPackInterface*> { &ampOne, &beta }));

    openLanding (window);
    // Kind 0 lists the artist packs, 1 the amp packs and 2 both, one group after the other and not
    // merged: Zed and alpha come before Amp One although it sorts first.
    const std::pair<int, std::vector<ArtistPackInterface*>> kinds[] = { { 0, { &zed, &alpha } },
                                                                        { 1, { &ampOne, &beta } },
                                                                        { 2, { &zed, &alpha, &ampOne, &beta } } };
    for (const auto& [kind, listed] : kinds)
    {
        window.artistExpansionsView.packKind = kind;
        // From the second round on, the packs page is already on show; the call must still fill
        // the list again for the new kind.
        window.showPopularPacks();
        EXPECT_EQ (window.artistExpansionsView.itemViewer.listedPacks, listed) << kind;
    }
}

// The Latest-style list opened in between does not stay in the history: it is cut back to the
// landing page before the profile is pushed. Two entries remain instead of three, and going back
// leads to the landing page.
TEST (DiscoverProfiles, OwnProfileStartsFromTheLandingPage)
{
    DiscoverRig rig;
    auto& window = *rig.window;
    openLanding (window);
    window.showBrowseList (9, std::nullopt);
    window.requestMyProfileScreen();
    EXPECT_EQ (window.currentView, View::OwnProfile);
    ASSERT_EQ (window.history.size(), 2u);
    EXPECT_EQ (window.history[0].viewType, View::LandingPage);
    EXPECT_EQ (window.history[1].viewType, View::OwnProfile);
    // alice is the user the rig is signed in as. pendingUserName goes with the profile on show,
    // and going back to the landing page clears it.
    EXPECT_EQ (window.pendingUserName, std::optional<std::string> ("alice"));
    EXPECT_EQ (window.itemList.userName, std::optional<std::string> ("alice"));
    EXPECT_EQ (window.itemList.searchText, "");
    EXPECT_EQ (window.sortBox.getSelectedId(), 3);
    window.goBack();
    EXPECT_EQ (window.currentView, View::LandingPage);
    EXPECT_EQ (window.pendingUserName, std::nullopt);
}

TEST (DiscoverProfiles, AnotherUsersProfileAndTheNextOne)
{
    DiscoverRig rig;
    auto& window = *rig.window;
    openLanding (window);
    window.showBrowseList (10, std::nullopt);
    window.filterBox.setSelectedId (6, juce::dontSendNotification);
    window.showUserProfile ("ann");
    EXPECT_EQ (window.currentView, View::UserProfile);
    EXPECT_EQ (window.sortBox.getSelectedId(), 3);
    EXPECT_EQ (window.filterBox.getSelectedId(), 1);
    EXPECT_EQ (window.itemList.userName, std::optional<std::string> ("ann"));
    EXPECT_EQ (window.itemList.sortId, 3);
    const int afterAnn = rig.listRequests();

    // The same user again is the page on show: nothing is recorded or reloaded.
    window.showUserProfile ("ann");
    EXPECT_EQ (window.history.size(), 3u);
    EXPECT_EQ (rig.listRequests(), afterAnn);

    // The view type is the same but the user is not. Profiles are told apart by name, so this one
    // is pushed as a fourth entry.
    window.showUserProfile ("bob");
    EXPECT_EQ (window.history.size(), 4u);
    EXPECT_EQ (rig.listRequests(), afterAnn + 1);
    EXPECT_EQ (window.itemList.userName, std::optional<std::string> ("bob"));

    window.goBack();
    EXPECT_EQ (window.currentView, View::UserProfile);
    EXPECT_EQ (window.itemList.userName, std::optional<std::string> ("ann"));
    EXPECT_EQ (window.pendingUserName, std::optional<std::string> ("ann"));

    window.goBack();
    EXPECT_EQ (window.currentView, View::BrowseList);
    // The sort comes from the list's own entry: it is 10 again although both profiles used 3.
    EXPECT_EQ (window.itemList.sortId, 10);
    EXPECT_EQ (window.itemList.userName, std::nullopt);
    EXPECT_EQ (window.pendingUserName, std::nullopt);
}

TEST (DiscoverProfiles, TraceLoadedIsBroadcastToTheCards)
{
    DiscoverRig rig;
    struct Listener : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& message) override { messages.add (message); }
        juce::StringArray messages;
    } listener;
    rig.window->addActionListener (&listener);
    rig.window->notifyTraceLoaded ("t-42");
    // The broadcast arrives through the message loop, so the test waits for it. Should it not
    // come, messages[0] is an empty string in JUCE, and the next check fails without a crash.
    EXPECT_TRUE (DiscoverRig::waitUntil ([&] { return listener.messages.size() == 1; }));
    EXPECT_EQ (listener.messages[0], "loadedTraceWithId:t-42");
    // The listener is destroyed before the rig, so the window must forget it first or be left with
    // a dangling pointer.
    rig.window->removeActionListener (&listener);
}

// The landing page's Bookmarked row with item cards of the given ids, all bookmarked.
std::vector<std::unique_ptr<juce::Component>> bookmarkedCards (DiscoverRig& rig, std::initializer_list<const char*> ids)
{
    std::vector<std::unique_ptr<juce::Component>> cards;
    for (const char* id : ids)
    {
        auto entity = makeEntity (id);
        entity.bookmarked = true;
        cards.push_back (std::make_unique<TavrelItem> (entity, *rig.manager, *rig.window));
    }
    return cards;
}

// Returns the ids in row order. The row holds plain components, and the cast to a reference throws
// if one is not an item card, so a wrong card fails the test instead of being skipped.
std::vector<std::string> cardIds (const SingleCollectionFeature& row)
{
    std::vector<std::string> ids;
    for (const auto& card : row.cards)
        ids.push_back (dynamic_cast<const TavrelItemBase&> (*card).entity.id);
    return ids;
}

TEST (DiscoverBookmarks, UnbookmarkedItemLeavesASmallRowAtOnce)
{
    DiscoverRig rig;
    openLanding (*rig.window);
    // The pair picks the row: 6 is the Bookmarked row, and 1 marks a row of item cards.
    auto& row = *rig.landingRows().findRow ({ 6, 1 });
    row.setItems (bookmarkedCards (rig, { "1", "2", "3" }));
    const int landingBefore = rig.landingRows().landingRequests;

    rig.window->updateBookmarkedItem (makeEntity ("2"));
    EXPECT_EQ (cardIds (row), (std::vector<std::string> { "1", "3" }));
    EXPECT_TRUE (row.cards[1]->isVisible());
    EXPECT_EQ (row.cards[1]->getY(), 76 + 28);
    // The row is mended on the spot and the landing page is asked for again, but no separate
    // request for the bookmarked items goes out.
    EXPECT_EQ (rig.landingRows().landingRequests, landingBefore + 1);
    EXPECT_EQ (rig.landingRows().bookmarkedRequests, 0);
}

// Four cards fill the row, so there may be further bookmarked items that it does not show.
// Removing a card would not tell which item comes next, so the row is requested anew and keeps its
// cards until then.
TEST (DiscoverBookmarks, UnbookmarkedItemOfAFullRowReloadsTheRow)
{
    DiscoverRig rig;
    openLanding (*rig.window);
    auto& row = *rig.landingRows().findRow ({ 6, 1 });
    row.setItems (bookmarkedCards (rig, { "1", "2", "3", "4" }));
    rig.window->updateBookmarkedItem (makeEntity ("2"));
    EXPECT_EQ (cardIds (row), (std::vector<std::string> { "1", "2", "3", "4" }));
    EXPECT_EQ (rig.landingRows().bookmarkedRequests, 1);
}

// A newly bookmarked item shows up in three places: as a new card at the front of the Bookmarked
// row, on cards with the same id in other rows of item cards, and on the item linked to such a
// card.
TEST (DiscoverBookmarks, BookmarkedItemComesFirstAndOtherRowsFollow)
{
    DiscoverRig rig;
    openLanding (*rig.window);
    auto& container = rig.landingRows();
    auto& bookmarkedRow = *container.findRow ({ 6, 1 });
    bookmarkedRow.setItems (bookmarkedCards (rig, { "1" }));

    auto& latest = *container.findRow ({ 2, 1 });
    std::vector<std::unique_ptr<juce::Component>> latestCards;
    latestCards.push_back (std::make_unique<TavrelItem> (makeEntity ("7"), *rig.manager, *rig.window));
    latestCards.push_back (std::make_unique<TavrelItem> (makeEntity ("8"), *rig.manager, *rig.window));
    latest.setItems (std::move (latestCards));
    TavrelItem popup (makeEntity ("7"), *rig.manager, *rig.window);
    auto& latestCard = dynamic_cast<TavrelItemBase&> (*latest.cards[0]);
    // popup is in no row, so this link is the way by which the change can reach it.
    latestCard.linkedItem = &popup;

    // The same id 7 goes into a row with flag 0, so the flag and not the id explains why that card
    // is left alone.
    auto& expansions = *container.rows[0];
    std::vector<std::unique_ptr<juce::Component>> expansionCards;
    expansionCards.push_back (std::make_unique<TavrelItem> (makeEntity ("7"), *rig.manager, *rig.window));
    expansions.setItems (std::move (expansionCards));

    auto item = makeEntity ("7");
    item.bookmarked = true;
    rig.window->updateBookmarkedItem (item);
    EXPECT_EQ (cardIds (bookmarkedRow), (std::vector<std::string> { "7", "1" }));
    EXPECT_TRUE (bookmarkedRow.cards[0]->isVisible());
    EXPECT_EQ (bookmarkedRow.cards[0]->getParentComponent(), &bookmarkedRow);
    for (auto* follower : { &latestCard, static_cast<TavrelItemBase*> (&popup) })
    {
        EXPECT_TRUE (follower->entity.bookmarked);
        EXPECT_TRUE (follower->bookmarkButton.getToggleState());
    }
    const auto& other = dynamic_cast<const TavrelItemBase&> (*latest.cards[1]);
    EXPECT_FALSE (other.bookmarkButton.getToggleState());
    // Rows without item cards (flag 0) are left alone.
    EXPECT_FALSE (dynamic_cast<const TavrelItemBase&> (*expansions.cards[0]).bookmarkButton.getToggleState());

    // Off the landing page nothing changes.
    rig.window->showBrowseList (3, std::nullopt);
    item.bookmarked = false;
    // The item is no longer bookmarked, yet the landing page's cards keep their old state while
    // another page is on show: still two cards in the row and the toggle still on.
    rig.window->updateBookmarkedItem (item);
    EXPECT_EQ (bookmarkedRow.cards.size(), 2u);
    EXPECT_TRUE (latestCard.bookmarkButton.getToggleState());
}
} // namespace
