#pragma once

#include "gui/discover/DiscoverClickableLabel.h"
#include "gui/discover/browser/LandingPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PresetListBrowserInterface;
class TavrelMainComponent;
class TavrelManager;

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
