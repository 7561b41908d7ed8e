#include "gui/discover/browser/LandingPageView.h"

#include "gui/discover/browser/PresetListBrowserInterface.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/fonts/CorvaneFonts.h"

#include <cmath>
#include <optional>

LandingPageView::LandingPageView (TavrelMainComponent& window, TavrelManager& managerToUse,
                                  PresetListBrowserInterface& browser)
    : mainComponent (window),
      rowsContainer (std::make_unique<CollectionFeaturesContainer> (window, managerToUse, browser)),
      header (window, managerToUse, browser)
{
    addAndMakeVisible (*rowsContainer);
    addAndMakeVisible (header);
}

void LandingPageView::resized()
{
    const double s = mainComponent.scale;
    const int a = static_cast<int> (25 * s * 0.778);
    header.setBounds (0, a, getWidth(), getHeight());
    rowsContainer->scale = s;
    rowsContainer->setBounds (0, static_cast<int> (303 * s + a), static_cast<int> (mainComponent.baseWidth * s),
                              static_cast<int> (1026 * s));
}

LandingPageViewportWrapper::LandingPageViewportWrapper (TavrelMainComponent& window, TavrelManager& managerToUse,
                                                        PresetListBrowserInterface& browser)
    : mainComponent (window), presetBrowser (browser), landingView (window, managerToUse, browser),
      viewport (std::make_unique<juce::Viewport>())
{
    viewport->setViewedComponent (&landingView, false);
    viewport->setScrollBarsShown (true, false, false, false);
    viewport->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff272727));
    addAndMakeVisible (*viewport);

    offlineLabel.setText (noServiceText, juce::dontSendNotification);
    offlineLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    offlineLabel.onClick = [this]
    {
        if (mainComponent.onClose)
            mainComponent.onClose();
        presetBrowser.showAllPacksInBrowser (std::nullopt);
    };
    addChildComponent (offlineLabel);
    retryButton.onClick = [this]
    {
        showOffline (false);
        landingView.rowsContainer->requestItemsUpdate();
    };
    addChildComponent (retryButton);
}

void LandingPageViewportWrapper::showOffline (bool isOffline, bool signedOut)
{
    offlineLabel.setText (signedOut ? signedOutText : noServiceText, juce::dontSendNotification);
    viewport->setVisible (! isOffline);
    offlineLabel.setVisible (isOffline);
    retryButton.setVisible (isOffline);
    offline = isOffline;
    resized();
}

void LandingPageViewportWrapper::visibilityChanged()
{
    viewport->setVisible (isVisible());
}

void LandingPageViewportWrapper::resized()
{
    const double s = mainComponent.scale;
    const int wu = static_cast<int> (getWidth() / s);
    const int hu = static_cast<int> (getHeight() / s);
    landingView.setSize (static_cast<int> (mainComponent.baseWidth * s), static_cast<int> (1350 * s));
    viewport->setScrollBarThickness (static_cast<int> (10 * s * 0.778));
    viewport->setBounds (0, 0, static_cast<int> (std::ceil (wu * s)), static_cast<int> (std::ceil (hu * s)));
    if (! offline)
        return;
    const auto height = static_cast<float> (14 * s * 0.778);
    offlineLabel.normalFont = CorvaneFonts::interSemiBold (height);
    offlineLabel.pressedFont = CorvaneFonts::interBold (height);
    offlineLabel.setFont (offlineLabel.normalFont);
    const int f = static_cast<int> ((hu - 27.23) * 0.5 - 13.615);
    const int y = static_cast<int> (std::floor (f * s));
    offlineLabel.setBounds (0, y, static_cast<int> (std::ceil (wu * s)),
                            static_cast<int> (std::ceil ((f + 27) * s)) - y);
    const int buttonWidth = static_cast<int> (120 * s);
    retryButton.setBounds ((getWidth() - buttonWidth) / 2, offlineLabel.getBottom() + static_cast<int> (12 * s),
                           buttonWidth, static_cast<int> (30 * s));
}
