#pragma once

#include "gui/controls/AutoScalingHelper.h"
#include "gui/lookandfeel/DiscoverLookAndFeels.h"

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
    juce::ProgressBar busyIndicator { busyProgress };
    const int rows;
    const int columns;
    const int maxItems;
    const RowKey rowKey;
};

// The landing page's band of eight titled rows. The landing request that fills them, and their
// layout, belong to the landing page's data side; here the rows exist with their keys and links,
// and the requests pass the sign-in.
class CollectionFeaturesContainer : public AutoScalingMixin<juce::Component>
{
public:
    CollectionFeaturesContainer (TavrelMainComponent& window, TavrelManager& managerToUse,
                                 PresetListBrowserInterface& browser);

    // Reloads every row once the user is signed in.
    void requestItemsUpdate();
    // Reloads the "Bookmarked" row alone once the user is signed in.
    void requestBookmarkedItemsUpdate();
    // The first row of that key, or null.
    SingleCollectionFeature* findRow (SingleCollectionFeature::RowKey key) const;
    // Up to four tiles of the installed artist packs (or amp packs), in the order of the day.
    void fillExpansionsCollection (SingleCollectionFeature& row, bool ampPacks);
    // The rows in a grid of three columns, placed a little left of the centre.
    void resized() override;

    // The positions 0..count-1 shuffled by the day's seed (whole days since 1970-01-01 UTC): the same
    // order all day, another after midnight UTC.
    static std::vector<size_t> dayOrder (size_t count, std::uint64_t daySeed);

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
    void countOnceSignedIn (int CollectionFeaturesContainer::*counter);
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
