#pragma once

#include "gui/controls/AutoScalingHelper.h"
#include "gui/controls/CloseButtonX.h"
#include "gui/discover/IconTextEditorV2.h"
#include "gui/discover/browser/ItemListViewerWithNav.h"
#include "gui/discover/browser/LandingPage.h"
#include "gui/discover/browser/SinglePageItemViewer.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/lookandfeel/DiscoverLookAndFeels.h"
#include "online/adapter/TavrelPluginInterface.h"
#include "online/client/TavrelRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ArtistPackInterface;
class PresetListBrowserInterface;
class SearchResultsView;
class TavrelManager;
class TavrelMainComponent;

// The Discover window's back button: its button colour, a little brighter under the mouse and
// darker while pressed, under its icon stretched over the whole button.
class DiscoverBrowserBackButton : public juce::Button
{
public:
    DiscoverBrowserBackButton (const juce::String& name, const juce::Image& iconToUse);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Image icon;
    juce::String text;
};

// The black band behind the window's top controls; it fades in while the landing page scrolls down
// by up to the fade distance.
class BrowserHeader : public juce::Component
{
public:
    explicit BrowserHeader (TavrelMainComponent& window);

    void paint (juce::Graphics& g) override;

    // The band's alpha after scrolling by `scrolled` pixels. A distance of 0 or less is no fade: opaque
    // once scrolled at all.
    static juce::uint8 fadeAlpha (int scrolled, int distance);

    int fadeDistance = 48;
    TavrelMainComponent& mainComponent;
};

// The Discover window: one page of the exchange service at a time (landing page, search results,
// browse list, own and other users' profiles, popular packs) under a fixed strip of controls, with a
// back history over the pages. Built once by the editor, hidden; message thread only. Cards and
// pages reach it through its public operations, and it broadcasts "loadedTraceWithId:" and a trace
// id to the cards after an audition.
class TavrelMainComponent : public juce::ActionListener,
                            public AutoScalingMixin<juce::Component>,
                            public juce::ActionBroadcaster,
                            public OnlineFlowHost
{
public:
    enum ExchangeViewType : int
    {
        LandingPage = 0,
        SearchResults = 1,
        BrowseList = 2,
        OwnProfile = 3,
        UserProfile = 4,
        PopularPacks = 5
    };

    struct ViewHistoryEntry
    {
        ExchangeViewType viewType = LandingPage;
        std::string searchText;
        int sortId = 0;
        std::function<void()> refresh;
        std::optional<std::string> userName;
        std::optional<int> popularKind;
    };

    static constexpr int unscaledWidth = 1092;
    static constexpr int unscaledHeight = 640;
    static constexpr int contentWidth = 1032;
    static constexpr const char* listNeedsUpdateMessage = "Tavrel list needs update";

    TavrelMainComponent (TavrelPluginInterface::PluginProcessorInterface* processor, TavrelManager& managerToUse,
                         PresetListBrowserInterface& presetBrowser, juce::Component* packBrowserToHide,
                         std::function<void()> closeAction);
    ~TavrelMainComponent() override;

    // "Tavrel list needs update" while the window is visible reloads the paged list.
    void actionListenerCallback (const juce::String& message) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    std::function<void()> getCallbackFunctionForView (ExchangeViewType view);
    void showView (ExchangeViewType view, bool fromHistory);
    void goBack();
    void refreshItemList (bool fromControls);
    void updateViewTitle();
    void showBrowseList (int sortId, std::optional<std::string> text);
    void showPopularPacks();
    // Sorts the packs in place by name (bytes) and files them as artist or amp expansions.
    void setArtistPacks (std::vector<ArtistPackInterface*>& packs);
    void requestMyProfileScreen();
    void showUserProfile (const std::string& userName);
    void notifyTraceLoaded (const std::string& traceId);
    // After a bookmark change on the landing page: the Bookmarked row and the other rows' cards of the
    // item follow it.
    void updateBookmarkedItem (const TavrelClient::TavrelEntity& item);

    std::function<void()> onRedirectToUserBanks;
    std::function<void()> onClose;
    TavrelManager& manager;
    juce::Component* packBrowser;
    std::vector<ArtistPackInterface*> allArtistPacks;
    std::vector<ArtistPackInterface*> artistExpansionPacks;
    std::vector<ArtistPackInterface*> ampExpansionPacks;
    std::shared_ptr<TavrelTextEditorLookAndFeel> textLookAndFeel;
    std::shared_ptr<TavrelSortLookAndFeel> sortLookAndFeel;
    std::unique_ptr<CloseButtonX> closeButton;
    std::unique_ptr<DiscoverBrowserBackButton> backButton;
    std::unique_ptr<DiscoverSearchBar> searchBar;
    BrowserHeader browserHeader { *this };
    juce::ComboBox filterBox { "Filter" };
    juce::ComboBox sortBox { "Sort" };
    juce::Label titleLabel;
    ItemListViewerWithNav itemList;
    ArtistExpansionsViewV2 artistExpansionsView;
    std::optional<std::string> pendingUserName;
    std::unique_ptr<SearchResultsView> searchResultsView;
    LandingPageViewportWrapper landingPage;
    ExchangeViewType currentView = PopularPacks;
    std::vector<ViewHistoryEntry> history;

private:
    void runSearchStep();
    // Empties the search field without telling anyone; its clear icon hides.
    void clearSearchField();
    std::string getSearchText() const;
    void refreshLanding();
    void refreshPopularPacks();
    void placeChild (juce::Component& child, double x, double y, double w, double h) const;

    JUCE_DECLARE_NON_COPYABLE (TavrelMainComponent)
};
