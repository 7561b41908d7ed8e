/*
 * Shows a service listing as a stack of pages in one scrolled content, with a row of page buttons
 * below. A scroll reaches CustomViewport, which updates the buttons and may call
 * requestItemsUpdate; that signs in, fetches on a worker thread and hands the answer to applyPage
 * on the message thread. applyPage fills the page, lays everything out and runs the scroll check
 * again, so a page newly in view can be requested in turn. A click on a page button just scrolls,
 * and loading follows from that. In pageState, 1 marks a requested page and 2 one whose cards
 * count in the layout.
 */
#include "gui/discover/browser/ItemListViewerWithNav.h"

#include "gui/dialogs/Alerts.h"
#include "gui/discover/browser/ArtistPacksSection.h"
#include "gui/discover/browser/PagedListArithmetic.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/flows/TavrelManager.h"
#include "online/client/TavrelRequests.h"

#include <algorithm>

namespace Grid = PagedListArithmetic;

CustomViewport::CustomViewport (ItemListViewerWithNav& list) : owner (&list) {}

void CustomViewport::visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea)
{
    if (! tracksPages || owner == nullptr)
        return;
    std::vector<int> states;
    states.reserve (owner->pages.size());
    for (const auto& page : owner->pages)
        states.push_back (page->pageState);
    const auto step = Grid::trackScroll (newVisibleArea.getY(), newVisibleArea.getHeight(), owner->getWidth(),
                                         owner->profileHeader != nullptr, owner->numPages, states);
    if (! step)
        return;
    // The buttons follow the view on each reported step; a page is requested only when requestPage
    // is positive, as page numbers start at 1.
    owner->navigator.setNewPageValues (step->currentPage, owner->numPages);
    if (step->requestPage > 0)
        owner->requestItemsUpdate (step->requestPage);
}

PageNavigator::PageNavigator()
{
    setName ("PageNavigator");
}

void PageNavigator::setNewPageValues (int currentPage, int pageCount)
{
    // Every scroll event reports the page in view: the buttons are rebuilt only when it changed.
    if (! buttons.empty() && currentPage == shownPage && pageCount == shownPageCount)
        return;
    shownPage = currentPage;
    shownPageCount = pageCount;
    for (auto& button : buttons)
        removeChildComponent (button.get());
    buttons.clear();
    for (const auto& entry : Grid::navigatorEntries (currentPage, pageCount))
    {
        auto button = std::make_unique<juce::TextButton> (juce::String (entry.text));
        if (entry.current)
            button->setToggleState (true, juce::dontSendNotification);
        // Selecting a page scrolls, and the scroll rebuilds these buttons: the selection runs after
        // the click has finished with its button.
        if (entry.target > 0)
            button->onClick = [safe = juce::Component::SafePointer<PageNavigator> (this), target = entry.target]
            {
                juce::MessageManager::callAsync (
                    [safe, target]
                    {
                        if (safe != nullptr && safe->onPageSelected)
                            safe->onPageSelected (target);
                    });
            };
        button->setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff242323));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff424243));
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }
    // New buttons have no bounds, and the row's own size did not change, so no layout would follow
    // by itself.
    resized();
}

void PageNavigator::resized()
{
    juce::FlexBox box (juce::FlexBox::Direction::row, juce::FlexBox::Wrap::noWrap, juce::FlexBox::AlignContent::center,
                       juce::FlexBox::AlignItems::stretch, juce::FlexBox::JustifyContent::center);
    // Counting at least 25 buttons keeps a short row from growing wide: at 1000 pixels, 9 buttons
    // get a minimum of 1000 / 25 = 40 each, and 40 buttons 1000 / 40 = 25. It also keeps the
    // divisor above zero for an empty row.
    const int minimumWidth = getWidth() / std::max (25, static_cast<int> (buttons.size()));
    for (auto& button : buttons)
        box.items.add (juce::FlexItem (*button)
                           .withMinWidth (static_cast<float> (minimumWidth))
                           .withMinHeight (20.0f)
                           .withMargin (juce::FlexItem::Margin (0.0f, 3.0f, 10.0f, 3.0f)));
    box.performLayout (getLocalBounds());
}

ItemListViewerWithNav::ItemListViewerWithNav (TavrelMainComponent& window, TavrelManager& managerToUse,
                                              PresetListBrowserInterface* browser)
    : mainComponent (window), manager (managerToUse), presetBrowser (browser),
      viewport (std::make_unique<CustomViewport> (*this))
{
    navigator.onPageSelected = [this] (int page) { scrollToPage (page); };
    viewport->setViewedComponent (&content, false);
    addAndMakeVisible (*viewport);
    // Shown in the strip the layout keeps for it at the bottom.
    addAndMakeVisible (navigator);
}

ItemListViewerWithNav::~ItemListViewerWithNav()
{
    // Detaching the content can report a changed view, which would rebuild buttons and request
    // pages for a listing being destroyed. The flag stops that, so it is cleared first.
    viewport->tracksPages = false;
    viewport->setViewedComponent (nullptr, false);
}

void ItemListViewerWithNav::scrollToPage (int page)
{
    if (page < 1 || static_cast<size_t> (page) > pages.size())
        return;
    viewport->setViewPosition (0, pages[static_cast<size_t> (page - 1)]->getY());
}

void ItemListViewerWithNav::requestItemsUpdate (int page)
{
    // A page number outside the list is still requested: once the pages were cleared, page 1 has
    // no viewer yet to mark.
    if (page >= 1 && static_cast<size_t> (page) <= pages.size())
    {
        pages[static_cast<size_t> (page - 1)]->pageState = 1;
        pages[static_cast<size_t> (page - 1)]->repaint();
    }

    // Filled before the sign-in starts, so the request uses the sort and search as they stood at
    // this call, even if they change meanwhile. An unset user name or entity type becomes an empty
    // string.
    TavrelClient::PresetsFilter filter;
    filter.page = page;
    filter.pageSize = Grid::itemsPerPage;
    filter.sortOrder = sortId;
    filter.search = searchText;
    filter.userName = juce::String::fromUTF8 (userName.value_or (std::string()).c_str());
    filter.entityType = juce::String::fromUTF8 (entityType.value_or (std::string()).c_str());

    manager.ensureUserIsLogged (
        *this,
        [safe = juce::Component::SafePointer<ItemListViewerWithNav> (this), page, filter]
        {
            // The listing may be gone once the sign-in ends, and again once the answer arrives, so
            // both callbacks test the pointer. The worker between them uses just what it captured.
            if (safe == nullptr)
                return;
            ++safe->listingRequests;
            safe->lastRequestedPage = page;
            MyThreadWithProgressWindowSelfDestruct::launch (
                "Loading",
                [safe, filter, context = safe->manager.serviceContext]
                {
                    juce::String error;
                    TavrelClient::PresetsPageResult result;
                    TavrelClient::requestPresets (error, context, filter, result, false);
                    juce::MessageManager::callAsync (
                        [safe, error, record = std::move (result.page)]
                        {
                            if (safe == nullptr)
                                return;
                            if (error.isEmpty())
                                safe->applyPage (record);
                            else
                                AlertManager::showPopupMessage (juce::MessageBoxIconType::WarningIcon, "Error", error,
                                                                &OnlineFlowHost::findEditor (*safe), "Close");
                        });
                },
                safe.getComponent());
        },
        false);
}

void ItemListViewerWithNav::applyPage (const TavrelClient::TavrelPresetsPage& record)
{
    const int total = Grid::boundedPageCount (record.totalPages);
    // Another page size or count means the old viewers no longer match the listing: all are
    // replaced by empty ones and the view returns to the top. With both unchanged, the page that
    // arrived is refilled and the others keep their cards.
    if (record.pageSize != pageSize || total != numPages)
    {
        pageSize = record.pageSize;
        numPages = total;
        pages.clear();
        for (int i = 0; i < numPages; ++i)
        {
            pages.push_back (std::make_unique<SinglePageItemViewer> (mainComponent, manager, presetBrowser, nullptr));
            content.addAndMakeVisible (*pages.back());
        }
        viewport->setViewPosition (0, 0);
    }

    const auto& user = record.userInfo;
    // The header is rebuilt with each answer. It stays absent when the answer names no user, no
    // maker is set or the maker returns null.
    profileHeader.reset();
    if (user != nullptr && profileHeaderMaker != nullptr)
        if ((profileHeader = profileHeaderMaker (*user, mainComponent, manager)))
            content.addAndMakeVisible (*profileHeader);

    // The installed packs are rebuilt only with page 1, so scrolling on to later pages leaves them
    // alone. They are filled here because the tile count is needed below.
    if (record.currentPage == 1)
    {
        artistPacksSection.reset();
        const bool artist = user != nullptr && (user->userType == "verified_artist" || user->userType == "admin");
        if (artist && presetBrowser != nullptr)
        {
            artistPacksSection = std::make_unique<ArtistPacksSection> (mainComponent, manager, *presetBrowser);
            artistPacksSection->fill (user->name, user->userType);
            content.addAndMakeVisible (*artistPacksSection);
        }
    }

    const int packCards = artistPacksSection != nullptr ? static_cast<int> (artistPacksSection->tiles.size()) : 0;
    // The first column depends on the number of pack tiles, so it is set again for every page, not
    // just for the one that arrived.
    for (size_t k = 0; k < pages.size(); ++k)
        pages[k]->firstColumn = Grid::firstColumnOfPage (packCards, static_cast<int> (k));

    if (record.currentPage >= 1 && static_cast<size_t> (record.currentPage) <= pages.size())
        pages[static_cast<size_t> (record.currentPage - 1)]->fillWithItems (record.items);

    // The filled page's card count can change the content's height, so the layout comes first. The
    // scroll check is then run by hand, because the view area itself may not have changed and the
    // viewport would stay silent.
    resized();
    viewport->visibleAreaChanged (viewport->getViewArea());
    repaint();
}

void ItemListViewerWithNav::resized()
{
    const double s = getWidth() / static_cast<double> (Grid::listDesignWidth);
    // Without a width the scale is 0, and the height in units below would divide by it.
    if (s <= 0.0)
        return;
    const auto scaled = [s] (double units) { return static_cast<int> (units * s); };
    const int hu = static_cast<int> (getHeight() / s);

    viewport->setScrollBarThickness (scaled (10));
    navigator.setSize (scaled (Grid::listDesignWidth), scaled (Grid::navigatorHeight));
    viewport->setSize (scaled (1080), scaled (hu - 17));

    if (profileHeader != nullptr)
        profileHeader->setBounds (scaled (230), 0, scaled (600), scaled (155));

    std::vector<int> pageCards;
    pageCards.reserve (pages.size());
    // An unfilled page is passed as -1, which differs from a filled page with 0 cards: a filled
    // page of 12 cards and a requested one give { 12, -1 }. The packs use -1 in the same way for
    // no section.
    for (const auto& page : pages)
        pageCards.push_back (page->pageState == 2 ? static_cast<int> (page->cards.size()) : -1);
    const int packCards = artistPacksSection != nullptr ? static_cast<int> (artistPacksSection->tiles.size()) : -1;
    const auto bands = Grid::listBands (profileHeader != nullptr, packCards, pageCards);

    if (artistPacksSection != nullptr && bands.section)
        artistPacksSection->setBounds (0, scaled (bands.section->top), scaled (Grid::pageDesignWidth),
                                       scaled (bands.section->height));
    for (size_t k = 0; k < pages.size(); ++k)
        pages[k]->setBounds (0, scaled (bands.pages[k].top), scaled (Grid::pageDesignWidth),
                             scaled (bands.pages[k].height));
    content.setSize (scaled (Grid::pageDesignWidth), scaled (bands.contentHeight));

    navigator.setTopLeftPosition (0, scaled (hu - Grid::navigatorHeight));
    viewport->setTopLeftPosition (scaled (12), 0);
}
