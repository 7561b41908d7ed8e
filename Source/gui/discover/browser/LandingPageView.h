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
    DiscoverClickableLabel offlineLabel;
    bool offline = false;
};
