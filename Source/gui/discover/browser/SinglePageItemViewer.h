#pragma once

#include "gui/controls/CachedDropShadowEffect.h"
#include "gui/discover/browser/PagedListArithmetic.h"
#include "gui/lookandfeel/DiscoverLookAndFeels.h"
#include "online/client/TavrelRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ArtistExpansionsViewV2;
class ArtistPackInterface;
class PresetListBrowserInterface;
class TavrelMainComponent;
class TavrelManager;

// The grid of a Discover listing's page and the popular packs page that owns one and that the grid reads
// back (its pack kind, its layout), so the two stand in one pair of files.

// One page of a Discover listing: a grid of item cards three columns wide. Owned by the popular
// packs view with a preset browser, it is instead the popular packs page, listing the window's
// expansion packs of the view's kind and reloading them when the popular packs are updated while it
// shows.
class SinglePageItemViewer : public juce::Component, public juce::ActionListener
{
public:
    SinglePageItemViewer (TavrelMainComponent& window, TavrelManager& managerToUse, PresetListBrowserInterface* browser,
                          ArtistExpansionsViewV2* popularPacksView);
    ~SinglePageItemViewer() override;

    // List pages: replaces the cards by one item card per item (at most a page's worth) and marks the
    // page filled.
    void fillWithItems (const juce::Array<TavrelClient::TavrelEntity>& items);
    // Popular packs page only: the packs of the window's lists for the owner's kind, artist packs
    // before amp packs for kind 2.
    void reloadPacks();

    void visibilityChanged() override;
    void actionListenerCallback (const juce::String& message) override;
    void resized() override;

    TavrelMainComponent& mainComponent;
    TavrelManager& manager;
    PresetListBrowserInterface* presetBrowser;
    ArtistExpansionsViewV2* owner;
    CachedDropShadowEffect shadow;
    std::vector<std::unique_ptr<juce::Component>> cards;
    const bool packsMode;
    int pageState = 0; // 0 not requested, 1 requested, 2 filled
    int firstColumn = 0;
    // Popular packs page: the empty slots of the row that ends the artist packs, and where the amp
    // packs begin (design units).
    int separatorColumn = 0;
    juce::Point<int> separatorPosition;
    // The packs the last reload listed, in order.
    std::vector<ArtistPackInterface*> listedPacks;

private:
    void checkPopularPacks();
    void rebuildPackCards();
    PagedListArithmetic::PackGrid packLayout() const;
    void clearCards();
};

// The popular packs page of the Discover window (view 5): the installed expansion packs of one
// kind in a scrolled page, with a "Show all in browser" button that closes the window and opens the
// editor's pack browser.
class ArtistExpansionsViewV2 : public juce::Component
{
public:
    ArtistExpansionsViewV2 (TavrelMainComponent& window, TavrelManager& managerToUse,
                            PresetListBrowserInterface& browser);
    ~ArtistExpansionsViewV2() override;

    void visibilityChanged() override;
    void resized() override;

    // Rows of three tiles for the page's tiles, its column offset and the slots its separator row
    // leaves empty; none without tiles.
    int rowCount() const;

    enum PackKind
    {
        artistExpansions = 0,
        ampExpansions = 1,
        allExpansions = 2
    };

    std::shared_ptr<TavrelDiscoverBrowserButtonLookAndFeel> buttonLookAndFeel;
    // Before the page, which reads it while it is built.
    int packKind = artistExpansions;
    SinglePageItemViewer itemViewer;
    std::unique_ptr<juce::Viewport> viewport;
    juce::TextButton showAllButton { "Show all in browser" };
};
