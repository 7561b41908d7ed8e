#pragma once

#include "gui/discover/browser/SinglePageItemViewer.h"
#include "gui/lookandfeel/DiscoverLookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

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
