/*
 * Moves the window between its pages with a stack of history entries. showView records a step,
 * switches what is visible and runs the refresh callback kept in the top entry, which for the
 * three list pages leads to refreshItemList. goBack pops an entry first and then calls showView
 * with fromHistory set, so that no new step is recorded. pendingUserName carries the wanted user
 * from the request into the entry, and updateViewTitle finishes a switch by laying the window out
 * again.
 */
#include "gui/discover/DiscoverTextHelpers.h"
#include "gui/discover/browser/TavrelMainComponent.h"

#include "common/images/CorvaneResourceLoader.h"
#include "gui/discover/browser/ItemListViewerWithNav.h"
#include "gui/discover/browser/LandingPage.h"
#include "gui/discover/browser/SearchResultsView.h"
#include "gui/discover/browser/SinglePageItemViewer.h"
#include "gui/discover/browser/TavrelItem.h"
#include "gui/flows/TavrelManager.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"

#include <algorithm>
#include <cmath>

// The Discover window with its pages: it builds them in member order, places them, shows one at a time
// with the back history, reloads them and relays the landing page's bookmarks. The window's header
// holds the pages as members; the pages call back into the window through that header.

namespace
{
constexpr juce::uint32 backButtonColour = 0xff1a1a1a;

using DiscoverText::fromUtf8;
} // namespace

void BrowserHeader::paint (juce::Graphics& g)
{
    // The scroll position is read at paint time, so the band's alpha changes only when the band is
    // repainted.
    const int offset = mainComponent.landingPage.viewport->getViewPositionY();
    g.setColour (juce::Colours::black.withAlpha (fadeAlpha (offset, fadeDistance)));
    g.fillRect (getLocalBounds());
}

TavrelMainComponent::TavrelMainComponent (TavrelPluginInterface::PluginProcessorInterface* processor,
                                          TavrelManager& managerToUse, PresetListBrowserInterface& presetBrowser,
                                          juce::Component* packBrowserToHide, std::function<void()> closeAction)
    : OnlineFlowHost (Kind::discoverWindow), onClose (std::move (closeAction)), manager (managerToUse),
      packBrowser (packBrowserToHide), textLookAndFeel (getTavrelTextEditorLookAndFeel()),
      sortLookAndFeel (getTavrelSortLookAndFeel()), closeButton (std::make_unique<CloseButtonX> ("Exit Discover")),
      backButton (std::make_unique<DiscoverBrowserBackButton> (
          "Back", CorvaneResourceLoader::getImage ("QX_Browser_Back_Icon.png"))),
      itemList (*this, managerToUse, &presetBrowser), artistExpansionsView (*this, managerToUse, presetBrowser),
      searchResultsView (std::make_unique<SearchResultsView> (this, managerToUse, presetBrowser, processor)),
      landingPage (*this, managerToUse, presetBrowser)
{
    baseWidth = unscaledWidth;
    baseHeight = unscaledHeight;

    backButton->setColour (juce::TextButton::buttonColourId, juce::Colour (backButtonColour));
    {
        // The two drawables are destroyed at the end of this block, so the search bar has to be
        // done with the pointers when its constructor returns.
        const auto searchIcon = CorvaneResourceLoader::getDrawable ("IconSearch.svg");
        const auto clearIcon = CorvaneResourceLoader::getDrawable ("IconReset.svg");
        searchBar = std::make_unique<DiscoverSearchBar> (searchIcon.get(), clearIcon.get(), juce::String());
    }

    setLookAndFeel (&TavrelLookAndFeel::getInstance());
    searchBar->setFont (CorvaneFonts::interRegular (static_cast<float> (13.504 * scale * 0.778)));
    searchBar->setLookAndFeel (textLookAndFeel.get());

    closeButton->onClick = [this]
    {
        if (onClose)
            onClose();
    };
    backButton->onClick = [this] { goBack(); };
    // Passing true lets the choice in the boxes win over the sort id in the history. Code here
    // that selects an entry itself uses dontSendNotification, or it would start a reload through
    // these handlers.
    sortBox.onChange = [this] { refreshItemList (true); };
    filterBox.onChange = [this] { refreshItemList (true); };
    searchBar->onSearch = [this] { runSearchStep(); };

    sortBox.setLookAndFeel (sortLookAndFeel.get());
    // These ids are more than menu positions: they are stored in history entries and handed to the
    // item list, and showUserProfile selects 3, Latest, by number.
    for (const auto& [text, id] : { std::pair<const char*, int> { "Popular", 5 },
                                    { "Latest", 3 },
                                    { "Oldest", 4 },
                                    { "Following", 6 },
                                    { "Featured", 7 },
                                    { "Bookmarked", 9 },
                                    { "Trending", 10 } })
        sortBox.addItem (text, id);
    sortBox.setSelectedId (5, juce::dontSendNotification);
    sortBox.getProperties().set ("DrawSortArrows", true);

    filterBox.setLookAndFeel (sortLookAndFeel.get());
    filterBox.addItem ("All", 1);
    // Id 1 is taken by All and a ComboBox uses 0 for no selection, so row 0 of the types gets id
    // 2, row 1 gets id 3 and so on. refreshItemList subtracts the 2 again.
    const auto entityTypes = manager.productAdapter != nullptr ? manager.productAdapter->getEntityTypeNames()
                                                               : std::vector<std::pair<std::string, std::string>> {};
    for (size_t row = 0; row < entityTypes.size(); ++row)
        filterBox.addItem (fromUtf8 (entityTypes[row].second), static_cast<int> (row) + 2);
    filterBox.setSelectedId (1, juce::dontSendNotification);
    filterBox.getProperties().set ("DrawChoiceArrows", true);

    searchBar->placeholder = "Search artists, expansions, genres, presets...";
    searchBar->placeholderColour = juce::Colour (0xffffffff);

    addChildComponent (artistExpansionsView);
    // The band, the two buttons and the search bar must stay above the pages, which are added
    // later; the landing page fills the window from its top left corner and would cover them.
    browserHeader.setAlwaysOnTop (true);
    addAndMakeVisible (browserHeader);
    closeButton->setAlwaysOnTop (true);
    addAndMakeVisible (*closeButton);
    backButton->setAlwaysOnTop (true);
    addChildComponent (*backButton);
    searchBar->setAlwaysOnTop (true);
    addAndMakeVisible (*searchBar);
    addChildComponent (sortBox);
    // Without entity types the box never becomes a child, so the setVisible call in showView
    // cannot bring it on screen.
    if (! entityTypes.empty())
        addChildComponent (filterBox);
    addAndMakeVisible (landingPage);
    addChildComponent (itemList);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addChildComponent (titleLabel);
    addChildComponent (*searchResultsView);

    manager.addActionListener (this);
    // Sizing comes last because a size change calls resized, which dereferences the buttons, the
    // search bar and the results view.
    setSizeFromBase();
}

TavrelMainComponent::~TavrelMainComponent()
{
    // Pairs with addActionListener in the constructor, so that the manager does not call a window
    // that is gone.
    manager.removeActionListener (this);
    // A JUCE look-and-feel must not be deleted while a component still refers to it, so each one
    // is detached while everything is alive.
    sortBox.setLookAndFeel (nullptr);
    filterBox.setLookAndFeel (nullptr);
    searchBar->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void TavrelMainComponent::resized()
{
    const double s = scale;
    const int w = baseWidth;
    const int h = baseHeight;
    // Right edge of the centred content column, unscaled: 1032 + (1092 - 1032) / 2 = 1062. The
    // search bar therefore starts at 849, and the back button spans 818 to 842.
    const int c = contentWidth + (w - contentWidth) / 2;

    placeChild (*closeButton, static_cast<int> (w - 17.505), 13, 13, 13);
    browserHeader.fadeDistance = 48;
    placeChild (browserHeader, 0, 0, static_cast<int> (w * 0.99), 48);
    placeChild (*searchBar, c - 213, 9, 213, 24);
    // Left and top round down while right and bottom round up, so scaling never cuts into the
    // button. At scale 1.5 the vertical edges 13.5 and 49.5 become 13 and 50.
    backButton->setBounds (juce::Rectangle<int>::leftTopRightBottom (
        static_cast<int> (std::floor ((c - 244) * s)), static_cast<int> (std::floor (9 * s)),
        static_cast<int> (std::ceil ((c - 220) * s)), static_cast<int> (std::ceil (33 * s))));

    // Read back from the search bar's bounds, so the bar must be placed first. At scale 1 this is
    // 9 + 24 + 9 = 42, and the item list below starts at 72.056, cut to 72.
    const double rowBelowSearch = searchBar->getY() / s + searchBar->getHeight() / s + 9;
    placeChild (filterBox, c - 213, rowBelowSearch, 104, 24);
    placeChild (sortBox, c - 104, rowBelowSearch, 104, 24);
    placeChild (itemList, 0, static_cast<int> (rowBelowSearch + 24 + 4.5 + 1.556), w, h - 61);
    placeChild (landingPage, 0, 0, w, h);
    placeChild (*searchResultsView, 0, 66, w, h - 18);
    placeChild (artistExpansionsView, 0, 48, w, h - 42);

    // The area is rounded outwards twice, after the scale and again after the factor 0.778. At
    // scale 1 the label ends up at 26, 8 with a size of 195 by 24.
    const auto titleArea = juce::Rectangle<double> (34 * s, 11 * s, 250 * s, 30 * s).getSmallestIntegerContainer();
    titleLabel.setBounds (juce::Rectangle<double> (titleArea.getX() * 0.778, titleArea.getY() * 0.778,
                                                   titleArea.getWidth() * 0.778, titleArea.getHeight() * 0.778)
                              .getSmallestIntegerContainer());
    const auto titleFont = CorvaneFonts::interBold (static_cast<float> (28 * s * 0.778));
    // resized also runs at the end of updateViewTitle, so the font is set only when it differs.
    if (titleLabel.getFont() != titleFont)
    {
        titleLabel.setFont (titleFont);
        titleLabel.repaint();
    }
    searchBar->applyFontToAllText (CorvaneFonts::interRegular (static_cast<float> (13.504 * s * 0.778)));
}

void TavrelMainComponent::runSearchStep()
{
    // With the results already on top of the history and the pack browser hidden, showView returns
    // at once, so further searches add no step.
    showView (SearchResults, false);
    pendingUserName.reset();
    searchResultsView->startSearch (false);
    searchResultsView->startSearch (true);
    const bool hasText = searchBar->getText().length() > 0;
    if (searchResultsView->sections.size() > 1)
        searchResultsView->sections[1]->setVisible (hasText);
    searchResultsView->artistsView.setVisible (hasText);
    // An emptied field leaves the results page. goBack does nothing when the history holds fewer
    // than two entries.
    if (! hasText)
        goBack();
    // The page switch may have moved the keyboard focus, so it is taken back to let the user type
    // on. JUCE gives focus only to a component that is on screen.
    if (searchBar->isShowing())
        searchBar->grabKeyboardFocus();
}

void TavrelMainComponent::refreshLanding()
{
    // isShowing also needs the parents to be visible, so a landing page inside a hidden window
    // requests nothing.
    if (landingPage.isVisible() && landingPage.isShowing())
        landingPage.landingView.rowsContainer->requestItemsUpdate();
}

void TavrelMainComponent::refreshPopularPacks()
{
    artistExpansionsView.itemViewer.reloadPacks();
    artistExpansionsView.resized();
}

std::function<void()> TavrelMainComponent::getCallbackFunctionForView (ExchangeViewType view)
{
    // The callbacks capture the window itself. They are kept in its own history, so they go when
    // the window does.
    switch (view)
    {
        case LandingPage: return [this] { refreshLanding(); };
        case SearchResults: return [this] { searchResultsView->requestItemsUpdate(); };
        case BrowseList:
        case OwnProfile:
        case UserProfile: return [this] { refreshItemList (false); };
        case PopularPacks:
        default: return [this] { refreshPopularPacks(); };
    }
}

void TavrelMainComponent::showView (ExchangeViewType view, bool fromHistory)
{
    bool record = true;
    bool clearField = false;
    if (! history.empty())
    {
        const auto& top = history.back();
        // While the pack browser is open, a request for anything but the own profile only closes
        // it and returns to the page on top of the history. Asking for BrowseList with
        // SearchResults on top shows SearchResults, and no step is recorded.
        if (packBrowser != nullptr && packBrowser->isVisible() && view != OwnProfile)
        {
            view = top.viewType;
            record = false;
        }
        else if (fromHistory)
        {
            record = false;
            clearField = view == LandingPage;
        }
        else if (top.viewType == view)
        {
            // A profile page is the same page only for the same user: another user's profile is a new step.
            const bool profile = view == OwnProfile || view == UserProfile;
            if (! profile || top.userName == pendingUserName)
                return;
        }
    }
    else if (fromHistory)
    {
        // With no history the page is shown without an entry, so the refresh further down is
        // skipped as well.
        record = false;
        clearField = true;
    }

    if (record)
    {
        // The landing page is the root of the history: recording it drops the earlier steps, so it
        // becomes the only entry.
        if (view == LandingPage)
            history.clear();
        // The entry must take the search text before clearSearchField runs below. The pack kind is
        // kept for the packs page alone, where goBack restores it.
        history.push_back (
            { view, getSearchText(), sortBox.getSelectedId(), getCallbackFunctionForView (view), pendingUserName,
              view == PopularPacks ? std::optional<int> (artistExpansionsView.packKind) : std::nullopt });
        clearField = view == LandingPage;
    }
    if (clearField)
        clearSearchField();

    // Set before updateViewTitle, which picks the title and shows the band and the label by this
    // value.
    currentView = view;
    const bool list = view == BrowseList || view == OwnProfile || view == UserProfile;
    landingPage.setVisible (view == LandingPage);
    searchResultsView->setVisible (view == SearchResults);
    itemList.setVisible (list);
    sortBox.setVisible (list);
    filterBox.setVisible (list);
    artistExpansionsView.setVisible (view == PopularPacks);
    backButton->setVisible (view != LandingPage);

    // Hidden only now, because the test at the top needs to see whether the pack browser was open.
    if (packBrowser != nullptr)
        packBrowser->setVisible (false);

    updateViewTitle();
    repaint();

    if (! history.empty() && history.back().viewType == view)
    {
        // The callback is copied so that it survives a change to the history while it runs. It
        // comes after the visibility changes because refreshLanding ignores a page that is not
        // showing.
        const auto refresh = history.back().refresh;
        refresh();
    }
    // Profile pages keep the name, so that a new sort or filter choice still lists the same user.
    // On other pages a leftover name would turn the next reload from the boxes into a user's list.
    if (currentView != OwnProfile && currentView != UserProfile)
        pendingUserName.reset();
}

void TavrelMainComponent::goBack()
{
    // The first entry is never popped, so there is always a page to return to.
    if (history.size() < 2)
        return;
    // The list that comes back takes its search text from its history entry, not from the field,
    // so emptying the field does not change its results.
    if (currentView != UserProfile)
        clearSearchField();
    history.pop_back();
    auto& top = history.back();
    const auto view = top.viewType;
    if (view == PopularPacks && top.popularKind.has_value())
    {
        // The kind is restored before updateViewTitle, which chooses the pack title by it.
        artistExpansionsView.packKind = *top.popularKind;
        artistExpansionsView.viewport->setViewPosition (0, 0);
    }
    else if (view == LandingPage)
    {
        // Clearing destroys the entry that top refers to, so top must not be used from here on;
        // view was copied out beforehand.
        history.clear();
        history.push_back (
            { LandingPage, getSearchText(), 1, getCallbackFunctionForView (LandingPage), std::nullopt, std::nullopt });
    }
    updateViewTitle();
    showView (view, true);
}

void TavrelMainComponent::refreshItemList (bool fromControls)
{
    if (history.empty())
        return;
    const auto top = history.back();

    std::optional<std::string> entityType;
    if (const int filterId = filterBox.getSelectedId(); filterId > 1 && manager.productAdapter != nullptr)
    {
        const auto names = manager.productAdapter->getEntityTypeNames();
        // The names are fetched anew and may be fewer than when the box was filled, so the index
        // is checked. Id 3 stands for names[1].
        if (static_cast<size_t> (filterId - 2) < names.size())
            entityType = names[static_cast<size_t> (filterId - 2)].first;
    }

    // A reload from the boxes takes the user's sort choice; otherwise the entry's sort id is put
    // back into the box silently. Returning to a list recorded with 3 selects Latest again.
    const int sortId = fromControls ? sortBox.getSelectedId() : top.sortId;
    sortBox.setSelectedId (sortId, juce::dontSendNotification);
    filterBox.setSelectedId (fromControls ? filterBox.getSelectedId() : 1, juce::dontSendNotification);

    // A profile's list has no search text. From the history the entry decides: a profile name left
    // from the page being left must not empty the search of the list that comes back.
    const bool listsUser =
        fromControls ? pendingUserName.has_value() || top.userName.has_value() : top.userName.has_value();
    // Has to follow listsUser, which tests the name as it was before, and come ahead of userName,
    // which reads it for reloads from the boxes. The entry's user thus wins over a pending one.
    if (top.userName.has_value())
        pendingUserName = top.userName;
    const std::string searchText = listsUser ? std::string() : top.searchText;
    const auto userName = fromControls ? pendingUserName : top.userName;

    // The criteria must all be in place before the request. Pages already held belong to the old
    // criteria, so they are dropped and loading starts at page 1.
    itemList.sortId = sortId;
    itemList.searchText = fromUtf8 (searchText);
    itemList.userName = userName;
    itemList.entityType = entityType;
    itemList.pages.clear();
    itemList.numPages = 0;
    itemList.requestItemsUpdate (1);

    updateViewTitle();
}

void TavrelMainComponent::updateViewTitle()
{
    juce::String title;
    // The label's visibility is still what the previous call left. Opening a browse list from the
    // landing page therefore gets a pack title first; the call at the end of refreshItemList finds
    // the label visible and replaces it with the sort name.
    if (titleLabel.isVisible() && currentView != PopularPacks)
        title = sortBox.getText();
    else if (artistExpansionsView.packKind == ArtistExpansionsViewV2::ampExpansions)
        title = "Amp Expansions";
    else if (artistExpansionsView.packKind == ArtistExpansionsViewV2::allExpansions)
        title = "All Expansions";
    else
        title = "Artist Expansions";
    titleLabel.setText (title, juce::dontSendNotification);

    browserHeader.setVisible (currentView == LandingPage || currentView == SearchResults);
    titleLabel.setVisible (currentView == BrowseList || currentView == PopularPacks);
    resized();
}

void TavrelMainComponent::showPopularPacks()
{
    clearSearchField();
    searchBar->giveAwayKeyboardFocus();
    // showView returns early when the packs page is already on top, so the scroll position and the
    // packs are reset here in either case.
    showView (PopularPacks, false);
    artistExpansionsView.viewport->setViewPosition (0, 0);
    refreshPopularPacks();
}

void TavrelMainComponent::notifyTraceLoaded (const std::string& traceId)
{
    // ActionBroadcaster delivers its messages asynchronously, so the cards react after this call
    // has returned.
    sendActionMessage (juce::String (TavrelItemBase::traceLoadedPrefix) + fromUtf8 (traceId));
}

void TavrelMainComponent::updateBookmarkedItem (const TavrelClient::TavrelEntity& item)
{
    if (currentView != LandingPage)
        return;
    auto& container = *landingPage.landingView.rowsContainer;
    container.requestItemsUpdate();
    auto* bookmarked = container.findRow ({ 6, 1 });
    if (bookmarked == nullptr)
        return;

    const auto relayOut = [] (SingleCollectionFeature& row)
    {
        row.refresh();
        row.resized();
    };
    if (item.bookmarked)
    {
        // The row's card list owns the new card, while JUCE's parent link is only a pointer.
        // Inserting at the front puts the latest bookmark first.
        auto card = std::make_unique<TavrelItem> (item, manager, *this);
        bookmarked->addAndMakeVisible (*card);
        bookmarked->cards.insert (bookmarked->cards.begin(), std::move (card));
        relayOut (*bookmarked);
    }
    else if (bookmarked->cards.size() == 4)
    {
        container.requestBookmarkedItemsUpdate();
    }
    else
    {
        auto& cards = bookmarked->cards;
        // Erasing the pointer deletes the card, and a deleted JUCE component leaves its parent by
        // itself, so only the layout has to be redone.
        cards.erase (std::remove_if (cards.begin(), cards.end(),
                                     [&item] (const std::unique_ptr<juce::Component>& card)
                                     {
                                         const auto* itemCard = dynamic_cast<const TavrelItemBase*> (card.get());
                                         return itemCard != nullptr && itemCard->entity.id == item.id;
                                     }),
                     cards.end());
        relayOut (*bookmarked);
    }

    for (auto& row : container.rows)
    {
        // The Bookmarked row is already up to date, and of the others only rows whose key has flag
        // 1 are followed.
        if (row.get() == bookmarked || row->rowKey.flag != 1)
            continue;
        for (auto& card : row->cards)
        {
            auto* itemCard = dynamic_cast<TavrelItemBase*> (card.get());
            if (itemCard == nullptr || itemCard->entity.id != item.id)
                continue;
            // A card and the card linked to it change together. The linked one may no longer
            // exist, in which case getComponent gives null.
            for (auto* follower : { itemCard, itemCard->linkedItem.getComponent() })
                if (follower != nullptr)
                {
                    follower->entity.bookmarked = item.bookmarked;
                    // Set silently, because the bookmark change is already being handled and must
                    // not be announced again.
                    follower->bookmarkButton.setToggleState (item.bookmarked, juce::dontSendNotification);
                }
        }
    }
}
