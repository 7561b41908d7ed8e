/*
 * Lays out a vertically scrolled page of pack tiles under a button that leads to the full browser.
 * The viewport shows itemViewer without owning it, and the page's height comes from rowCount(),
 * which reads the tiles itemViewer holds at that moment. Tiles are therefore reloaded before the
 * layout runs, as visibilityChanged() does. Positions are design units multiplied by the ratio of
 * the actual width to the window's unscaled width.
 */
#include "gui/discover/browser/ArtistExpansionsViewV2.h"

#include "gui/discover/browser/PagedListArithmetic.h"
#include "gui/discover/browser/PresetListBrowserInterface.h"
#include "gui/discover/browser/TavrelMainComponent.h"

#include <cmath>

ArtistExpansionsViewV2::ArtistExpansionsViewV2 (TavrelMainComponent& window, TavrelManager& managerToUse,
                                                PresetListBrowserInterface& browser)
    : buttonLookAndFeel (getTavrelDiscoverBrowserButtonLookAndFeel()),
      itemViewer (window, managerToUse, &browser, this), viewport (std::make_unique<juce::Viewport>())
{
    showAllButton.setLookAndFeel (buttonLookAndFeel.get());
    showAllButton.onClick = [&window, &browser]
    {
        if (window.onClose)
            window.onClose();
        browser.showAllPacksInBrowser (std::nullopt);
    };
    addAndMakeVisible (showAllButton);

    viewport->setViewedComponent (&itemViewer, false);
    viewport->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff272727));
    viewport->setScrollBarsShown (true, false, false, false);
    viewport->setInterceptsMouseClicks (true, true);
    addAndMakeVisible (*viewport);
}

ArtistExpansionsViewV2::~ArtistExpansionsViewV2()
{
    // JUCE expects a look-and-feel to be detached from its components before it is destroyed.
    showAllButton.setLookAndFeel (nullptr);
}

void ArtistExpansionsViewV2::visibilityChanged()
{
    viewport->setVisible (isVisible());
    itemViewer.reloadPacks();
    resized();
}

int ArtistExpansionsViewV2::rowCount() const
{
    return PagedListArithmetic::packPageRows (static_cast<int> (itemViewer.cards.size()), itemViewer.firstColumn,
                                              itemViewer.separatorColumn);
}

void ArtistExpansionsViewV2::resized()
{
    const double s = getWidth() / static_cast<double> (TavrelMainComponent::unscaledWidth);
    // The width is 0 until the page gets a size; returning here also keeps the division by s below
    // from running.
    if (s <= 0.0)
        return;
    const auto floorOf = [] (double v) { return static_cast<int> (std::floor (v)); };
    const auto ceilOf = [] (double v) { return static_cast<int> (std::ceil (v)); };

    showAllButton.setBounds (
        juce::Rectangle<int>::leftTopRightBottom (floorOf (939 * s), 0, ceilOf (1059 * s), ceilOf (19 * s)));
    // A row takes 76 units, so 4 rows at s = 1 make a page 304 pixels high.
    itemViewer.setSize (static_cast<int> (1061 * s), static_cast<int> (76 * rowCount() * s));
    viewport->setScrollBarThickness (static_cast<int> (10 * s * 0.778));
    // The height goes back to whole design units first: 1001 pixels at s = 2 become 500 units, and
    // the bottom edge lands at 994.
    const int heightUnits = static_cast<int> (getHeight() / s);
    viewport->setBounds (juce::Rectangle<int>::leftTopRightBottom (floorOf (12 * s), floorOf (22 * s),
                                                                   ceilOf (1092 * s), ceilOf ((heightUnits - 3) * s)));
}
