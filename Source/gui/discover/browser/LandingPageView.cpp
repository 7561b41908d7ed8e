/*
 * Lays out the Discover landing page and swaps it for an offline message when told to. The inner
 * view places the header and the rows at the window's scale; the wrapper scrolls that view in a
 * viewport and keeps a message, a link and a retry button as hidden siblings of it. showOffline
 * moves between the two states: it flips the visibilities, records the state in `offline` and lays
 * out again, because resized() places the offline parts only while that flag is set.
 */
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
    // Added after the rows, so it lies in front of them where their bounds overlap.
    addAndMakeVisible (header);
}

void LandingPageView::resized()
{
    const double s = mainComponent.scale;
    const int a = static_cast<int> (25 * s * 0.778);
    header.setBounds (0, a, getWidth(), getHeight());
    // Set before setBounds, which calls the container's resized() at once when the size changes;
    // the new scale has to be there by then.
    rowsContainer->scale = s;
    // At scale 1, `a` is 19, so the rows run from 322 to 1348, just inside the height of 1350 that
    // the wrapper gives this view. Taller rows need that height raised too, or their end cannot be
    // scrolled to.
    rowsContainer->setBounds (0, static_cast<int> (303 * s + a), static_cast<int> (mainComponent.baseWidth * s),
                              static_cast<int> (1026 * s));
}

LandingPageViewportWrapper::LandingPageViewportWrapper (TavrelMainComponent& window, TavrelManager& managerToUse,
                                                        PresetListBrowserInterface& browser)
    : mainComponent (window), presetBrowser (browser), landingView (window, managerToUse, browser),
      viewport (std::make_unique<juce::Viewport>())
{
    // False leaves ownership with this class: the view is a member, declared before the viewport
    // and so destroyed after it.
    viewport->setViewedComponent (&landingView, false);
    viewport->setScrollBarsShown (true, false, false, false);
    viewport->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff272727));
    addAndMakeVisible (*viewport);

    offlineMessage.setText (noServiceText, juce::dontSendNotification);
    offlineMessage.setColour (juce::Label::textColourId, juce::Colours::white);
    offlineMessage.setJustificationType (juce::Justification::centred);
    offlineMessage.setInterceptsMouseClicks (false, false);
    addChildComponent (offlineMessage);
    offlineLabel.setText (linkText, juce::dontSendNotification);
    offlineLabel.setColour (juce::Label::textColourId, juce::Colour (0xff43fe65));
    offlineLabel.setJustificationType (juce::Justification::centred);
    offlineLabel.underlinedAtRest = true;
    offlineLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    offlineLabel.onClick = [this]
    {
        if (mainComponent.onClose)
            mainComponent.onClose();
        presetBrowser.showAllPacksInBrowser (std::nullopt);
    };
    addChildComponent (offlineLabel);
    retryButton.onClick = [this]
    {
        // Comes before the request, so that an offline report raised while the request is being
        // made stays on screen instead of being hidden again.
        showOffline (false);
        landingView.rowsContainer->requestItemsUpdate();
    };
    addChildComponent (retryButton);
}

void LandingPageViewportWrapper::showOffline (bool isOffline, bool signedOut)
{
    offlineMessage.setText (signedOut ? signedOutText : noServiceText, juce::dontSendNotification);
    viewport->setVisible (! isOffline);
    offlineMessage.setVisible (isOffline);
    offlineLabel.setVisible (isOffline);
    retryButton.setVisible (isOffline);
    offline = isOffline;
    // Needed even when the size is unchanged: earlier layouts returned before placing the offline
    // parts, which may still have empty or outdated bounds.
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
    // Rounding down to whole design units can leave the viewport short of the wrapper by less than
    // one scaled unit: 1000 pixels at scale 1.5 give 666 units, hence 999 pixels.
    viewport->setBounds (0, 0, static_cast<int> (std::ceil (wu * s)), static_cast<int> (std::ceil (hu * s)));
    if (! offline)
        return;
    // Readable at every size, centred in the page: the message, the link, then "Try Again".
    const auto height = static_cast<float> (18 * s);
    offlineMessage.setFont (CorvaneFonts::interSemiBold (height));
    offlineLabel.normalFont = CorvaneFonts::interSemiBold (height).withStyle (juce::Font::underlined);
    offlineLabel.pressedFont = CorvaneFonts::interBold (height).withStyle (juce::Font::underlined);
    offlineLabel.setFont (offlineLabel.normalFont);
    const int lineHeight = static_cast<int> (std::ceil (height * 1.6f));
    const int margin = static_cast<int> (24 * s);
    const int width = juce::jmax (0, getWidth() - 2 * margin);
    // Centres the whole block. At scale 1 a line is 29 high, so two lines, the gap of 12 and the
    // button of 30 make 100, and the top lies 29 + 21 = 50 above the middle.
    const int top = getHeight() / 2 - lineHeight - static_cast<int> (21 * s);
    offlineMessage.setBounds (margin, top, width, lineHeight);
    // The link is as wide as its text, so only the text takes the click.
    const int linkWidth =
        juce::jmin (width, static_cast<int> (std::ceil (offlineLabel.normalFont.getStringWidthFloat (linkText))) + 8);
    offlineLabel.setBounds ((getWidth() - linkWidth) / 2, offlineMessage.getBottom(), linkWidth, lineHeight);
    const int buttonWidth = static_cast<int> (120 * s);
    retryButton.setBounds ((getWidth() - buttonWidth) / 2, offlineLabel.getBottom() + static_cast<int> (12 * s),
                           buttonWidth, static_cast<int> (30 * s));
}
