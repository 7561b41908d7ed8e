#include "gui/discover/browser/ArtistExpansionsViewV2.h"

ArtistExpansionsViewV2::ArtistExpansionsViewV2 (TavrelMainComponent& window, TavrelManager& managerToUse,
                                                PresetListBrowserInterface& browser)
    : buttonLookAndFeel (getTavrelDiscoverBrowserButtonLookAndFeel()), viewer (window, managerToUse, &browser, this),
      viewport (std::make_unique<juce::Viewport>())
{
    viewport->setViewedComponent (&viewer, false);
    viewport->setScrollBarsShown (true, false, false, false);
    viewport->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff272727));
    addAndMakeVisible (*viewport);
    showAllButton.setLookAndFeel (buttonLookAndFeel.get());
    addAndMakeVisible (showAllButton);
}

ArtistExpansionsViewV2::~ArtistExpansionsViewV2()
{
    showAllButton.setLookAndFeel (nullptr);
}

void ArtistExpansionsViewV2::resized()
{
    // The button sits at the top right of the page, the scrolled packs fill the rest.
    auto area = getLocalBounds();
    const int buttonHeight = juce::jmax (1, getHeight() / 32);
    showAllButton.setBounds (area.removeFromTop (buttonHeight + 8).removeFromRight (buttonHeight * 7).reduced (0, 4));
    viewport->setBounds (area);
    viewer.setSize (juce::jmax (0, area.getWidth() - viewport->getScrollBarThickness()),
                    juce::jmax (viewer.getHeight(), area.getHeight()));
}
