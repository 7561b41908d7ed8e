#pragma once

#include "gui/discover/browser/SinglePageItemViewer.h"
#include "online/client/TavrelRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ArtistPacksSection;
class ItemListViewerWithNav;

// The listing's viewport: every scroll moves the page buttons along and asks for the page that
// came into view.
class CustomViewport : public juce::Viewport
{
public:
    explicit CustomViewport (ItemListViewerWithNav& list);

    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;

    ItemListViewerWithNav* owner;
    bool tracksPages = true;
};

// A row of page buttons: "<", the first and last three pages and the pages around the current one,
// ellipses for the pages between, and ">".
class PageNavigator : public juce::Component
{
public:
    PageNavigator();

    // Rebuilds the buttons for the current page (from 1) of that many pages.
    void setNewPageValues (int currentPage, int pageCount);
    void resized() override;

    std::function<void (int page)> onPageSelected;
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    int shownPage = 0, shownPageCount = 0; // what the buttons show
};

// The Discover window's paged listing (browse lists and user pages): every page of the listing,
// stacked in one scrolled content, each requested from the service when it scrolls into view and
// until then as high as a full page. A user's listing shows the user's profile header above the
// cards and, for verified artists and admins, their installed packs. The window writes the sort,
// search text, user and entity-type filter, clears the pages and asks for page 1.
class ItemListViewerWithNav : public juce::Component
{
public:
    ItemListViewerWithNav (TavrelMainComponent& window, TavrelManager& managerToUse,
                           PresetListBrowserInterface* browser);
    ~ItemListViewerWithNav() override;

    // Asks for one page (from 1) of the current listing once the user is signed in to the service.
    void requestItemsUpdate (int page);
    // One page of the listing has arrived.
    void applyPage (const TavrelClient::TavrelPresetsPage& record);
    void resized() override;

    // The page (from 1) brought to the top of the view; other numbers do nothing.
    void scrollToPage (int page);

    // Builds the profile header of a user's listing: the profile views' page header, which this
    // folder does not see; the editor sets it. Without it a user's listing has no header.
    using ProfileHeaderMaker = std::unique_ptr<juce::Component> (*) (const TavrelClient::TavrelUserInfo& user,
                                                                     TavrelMainComponent& window,
                                                                     TavrelManager& manager);
    static inline ProfileHeaderMaker profileHeaderMaker = nullptr;

    TavrelMainComponent& mainComponent;
    TavrelManager& manager;
    PresetListBrowserInterface* presetBrowser;
    std::vector<std::unique_ptr<SinglePageItemViewer>> pages;
    PageNavigator navigator;
    int pageSize = 36;
    int numPages = 0;
    int sortId = 5;
    juce::String searchText;
    std::optional<std::string> userName;
    std::optional<std::string> entityType;
    juce::Component content;
    std::unique_ptr<CustomViewport> viewport;
    std::unique_ptr<juce::Component> profileHeader;
    std::unique_ptr<ArtistPacksSection> artistPacksSection;

    // The listing requests that passed the sign-in, and the page of the last one.
    int listingRequests = 0;
    int lastRequestedPage = 0;
};
