#pragma once

#include "gui/controls/AutoScalingHelper.h"
#include "gui/controls/ShownProgressBar.h"
#include "gui/discover/DiscoverClickableLabel.h"
#include "gui/lookandfeel/DiscoverLookAndFeels.h"
#include "online/client/TavrelRequests.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PresetListBrowserInterface;
class TavrelMainComponent;
class TavrelManager;

// A titled row of cards (rows x columns of them at most) with its "Show all" and "Open in browser"
// links, its text for an empty row and a busy indicator. Its unscaled size is columns x 342 x 0.778
// by 78; it takes the Discover window's scale.
class SingleCollectionFeature : public AutoScalingMixin<juce::Component>
{
public:
    // (kind, feature flag): how the landing page tells its rows apart; flag 1 rows hold item cards.
    struct RowKey
    {
        std::int32_t kind = 0;
        std::int32_t flag = 0;
        bool operator== (const RowKey& other) const { return kind == other.kind && flag == other.flag; }
    };

    SingleCollectionFeature (TavrelMainComponent& window, const std::string& title, int rowCount, int columnCount,
                             std::vector<std::unique_ptr<juce::Component>> initialCards, RowKey key,
                             std::function<void()> showAll, std::function<void()> openInBrowser,
                             const std::string& emptyText);
    ~SingleCollectionFeature() override;

    // Replaces the cards, shows the first rows x columns of them and lays the row out.
    void setItems (std::vector<std::unique_ptr<juce::Component>>&& newCards);
    // Card and label visibility for the current cards.
    void refresh();
    void resized() override;

    TavrelMainComponent& mainComponent;
    juce::Label titleLabel;
    juce::Label emptyLabel;
    std::vector<std::unique_ptr<juce::Component>> cards;
    std::shared_ptr<TavrelDiscoverBrowserButtonLookAndFeel> buttonLookAndFeel;
    std::unique_ptr<juce::TextButton> showAllButton;
    std::unique_ptr<juce::TextButton> openInBrowserButton;
    double busyProgress = 1.1; // outside 0..1: the bar animates without a value
    ShownProgressBar busyIndicator { busyProgress };
    const int rows;
    const int columns;
    const int maxItems;
    const RowKey rowKey;
};

// The landing page's band of eight titled rows. One landing request fills them, with the New releases
// cards above them; every answer replaces the tiles of every row. Requests pass the sign-in and run on
// the worker thread of a "Loading" window; answers come back to the message thread and are dropped
// once the container has gone.
class CollectionFeaturesContainer : public AutoScalingMixin<juce::Component>
{
public:
    CollectionFeaturesContainer (TavrelMainComponent& window, TavrelManager& managerToUse,
                                 PresetListBrowserInterface& browser);

    // Reloads the New releases cards and every row once the user is signed in. A failure shows
    // "Error" with the service's text and changes no tiles; after any answer the landing page shows
    // its scrolled page when it holds New releases cards, else its offline message.
    void requestItemsUpdate();
    // Reloads the "Bookmarked" row alone (one page of 8) once the user is signed in.
    void requestBookmarkedItemsUpdate();
    // A landing answer: at most six New releases cards (the old cards stay when it has none), the
    // expansion rows, up to four Top Artists tiles and one tile per item of each row's page.
    void applyDiscoverResponse (const TavrelClient::DiscoverResult& response);
    // The landing request's queries, one per row of items (all but Top Artists), in row order.
    std::vector<TavrelClient::PresetsFilter> landingQueries() const;
    // The first row of that key, or null.
    SingleCollectionFeature* findRow (SingleCollectionFeature::RowKey key) const;
    // Up to four tiles of the installed artist packs (or amp packs), in the order of the day.
    void fillExpansionsCollection (SingleCollectionFeature& row, bool ampPacks);
    // The rows in a grid of three columns, placed a little left of the centre.
    void resized() override;

    // The positions 0..count-1 shuffled by the day's seed (whole days since 1970-01-01 UTC): the same
    // order all day, another after midnight UTC.
    static std::vector<size_t> dayOrder (size_t count, std::uint64_t daySeed);

    // The query of a row of that kind: page 1 of 8 items for Bookmarked, of 4 otherwise, in the sort of
    // the row's "Show all" list.
    static TavrelClient::PresetsFilter rowQuery (std::int32_t kind);

    // Makes a Top Artists tile. The creator tiles belong to the profile views, which build on this
    // window, so the plug-in window installs the maker; without one the row stays empty.
    using CreatorTileMaker = std::unique_ptr<juce::Component> (*) (TavrelMainComponent&, TavrelManager&,
                                                                   const TavrelClient::TavrelUserInfo&);
    static CreatorTileMaker creatorTileMaker;

    static constexpr size_t maxNewReleases = 6;
    static constexpr size_t maxTopArtists = 4;
    static constexpr std::int32_t topArtistsKind = 3;
    static constexpr std::int32_t bookmarkedKind = 6;

    // Milliseconds since 1970-01-01 UTC; the system clock unless a test sets another.
    std::function<std::int64_t()> millisecondsNow;

    TavrelMainComponent& mainComponent;
    TavrelManager& manager;
    PresetListBrowserInterface& presetBrowser;
    std::vector<std::unique_ptr<SingleCollectionFeature>> rows;

    // Requests that passed the sign-in.
    int landingRequests = 0;
    int bookmarkedRequests = 0;

private:
    // Counts the request once the user is signed in, then runs `job` on the worker thread of a
    // "Loading" window over the editor; `onRefused` runs when the gate refuses it.
    void runSignedIn (int CollectionFeaturesContainer::*counter, std::function<void()> job,
                      std::function<void()> onRefused = {});
    void landingAnswered (const juce::String& error, const TavrelClient::DiscoverResult& response);
    void applyBookmarkedPage (const TavrelClient::TavrelPresetsPage& page);
    // One item tile per entity of the page, in page order, up to the page size of the row kind's query.
    std::vector<std::unique_ptr<juce::Component>> itemTiles (const TavrelClient::TavrelPresetsPage& page,
                                                             std::int32_t kind);
    void showRequestError (const juce::String& error);
    // The scrolled page while the New releases row holds cards, the offline message otherwise.
    void updateLandingFrame();
};

// The "New releases" strip at the top of the landing page: up to six feature cards in a row under
// its title, and "Loading..." until the landing page has filled it.
class DiscoverBrowserHeaderView : public juce::Component
{
public:
    DiscoverBrowserHeaderView (TavrelMainComponent& window, TavrelManager& managerToUse,
                               PresetListBrowserInterface& browser);

    void resized() override;

    // Design x of card i: 30, then steps of 173.92 cut to whole units.
    static int cardX (int index);

    TavrelManager* manager;
    juce::Label titleLabel;
    juce::Label statusLabel;
    TavrelMainComponent* discoverWindow;
    PresetListBrowserInterface* presetListBrowser;
    std::vector<std::unique_ptr<juce::Component>> cards;
    int contentWidth = 1032;
    bool loading = true;
};

// The scrolled content of the landing page: the strip above the rows.
class LandingPageView : public juce::Component
{
public:
    LandingPageView (TavrelMainComponent& window, TavrelManager& managerToUse, PresetListBrowserInterface& browser);

    void resized() override;

    TavrelMainComponent& mainComponent;
    std::unique_ptr<CollectionFeaturesContainer> rowsContainer;
    DiscoverBrowserHeaderView header;
};

// The landing page (view 0): the scrolled page, or, after a landing request that brought no items,
// a message that offers the installed expansions instead.
class LandingPageViewportWrapper : public juce::Component
{
public:
    LandingPageViewportWrapper (TavrelMainComponent& window, TavrelManager& managerToUse,
                                PresetListBrowserInterface& browser);

    void visibilityChanged() override;
    void resized() override;

    TavrelMainComponent& mainComponent;
    PresetListBrowserInterface& presetBrowser;
    LandingPageView landingView;
    std::unique_ptr<juce::Viewport> viewport;
    // Shows the page, or the offline message with "Try Again" under it; `signedOut` says that the
    // landing page was refused for want of a signed-in account rather than for want of the service.
    void showOffline (bool isOffline, bool signedOut = false);

    // The offline message, centred, and under it the link that opens the user's expansions
    // (underlined in the accent colour, as a link).
    juce::Label offlineMessage;
    DiscoverClickableLabel offlineLabel;
    // Hides the message and asks for the landing page again.
    juce::TextButton retryButton { "Try Again" };
    bool offline = false;

    static constexpr const char* noServiceText = "Whoops! Discover requires internet access.";
    static constexpr const char* signedOutText = "Discover is offline: sign in to your account to use it.";
    static constexpr const char* linkText = "Click here to load your expansions.";
};
