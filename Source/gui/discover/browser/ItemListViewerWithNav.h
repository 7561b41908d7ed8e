#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ArtistExpansionsViewV2;
class ArtistPackInterface;
class PresetListBrowserInterface;
class TavrelMainComponent;
class TavrelManager;

// One page of a Discover listing, or, owned by the popular packs view with a preset browser, the
// popular packs page listing the window's expansion packs by the view's kind.
class SinglePageItemViewer : public juce::Component
{
public:
    SinglePageItemViewer (TavrelMainComponent& window, TavrelManager& managerToUse, PresetListBrowserInterface* browser,
                          ArtistExpansionsViewV2* popularPacksView);

    // Popular packs page only: the packs of the window's lists for the owner's kind, artist packs
    // before amp packs for kind 2.
    void reloadPacks();

    TavrelMainComponent& mainComponent;
    TavrelManager& manager;
    PresetListBrowserInterface* presetBrowser;
    ArtistExpansionsViewV2* owner;
    std::vector<std::unique_ptr<juce::Component>> cards;
    juce::DropShadowEffect shadow;
    const bool packsMode;
    int pageState = 0; // 0 not requested, 1 requested, 2 filled
    int firstColumn = 0;
    // The packs the last reload listed, in order.
    std::vector<ArtistPackInterface*> listedPacks;
    int packReloads = 0;
};

// The Discover window's paged listing (browse list and user profiles): the window writes the
// listing's sort, search text, user and entity-type filter, clears the pages and asks for page 1.
class ItemListViewerWithNav : public juce::Component
{
public:
    ItemListViewerWithNav (TavrelMainComponent& window, TavrelManager& managerToUse,
                           PresetListBrowserInterface* browser);

    // Asks for one page (from 1) of the current listing once the user is signed in to the service.
    void requestItemsUpdate (int page);

    TavrelMainComponent& mainComponent;
    TavrelManager& manager;
    PresetListBrowserInterface* presetBrowser;
    std::vector<std::unique_ptr<SinglePageItemViewer>> pages;
    int pageSize = 36;
    int numPages = 0;
    int sortId = 5;
    juce::String searchText;
    std::optional<std::string> userName;
    std::optional<std::string> entityType;

    // The listing requests that passed the sign-in, and the page of the last one.
    int listingRequests = 0;
    int lastRequestedPage = 0;
};
