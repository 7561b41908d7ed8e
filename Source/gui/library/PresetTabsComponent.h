#pragma once

#include "gui/controls/AutoScalingHelper.h"
#include "gui/controls/CloseButtonX.h"
#include "gui/library/TracesManagerComponent.h"
#include "gui/library/UserPresetsManagerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PresetListBrowserInterface;
class PresetTabsComponent;
class TavrelManager;

// A tab of the library's tab bar: its name in bold on a rounded dark field that is solid for the
// current tab and faint under the mouse for the other one.
class MyTabBarButton : public juce::TabBarButton
{
public:
    MyTabBarButton (const juce::String& name, juce::TabbedButtonBar& bar, PresetTabsComponent* owner, int tabIndex);

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;
    // The name's width plus the depth, between two and eight depths.
    int getBestTabLength (int depth) override;

    PresetTabsComponent* owner;
    int tabIndex;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyTabBarButton)
};

// The user's library: one panel over the editor's main area with the two manager views as tabs, "My
// Presets" and "My Traces", and a close button in its top right corner. Showing it, or switching tab,
// tells the editor, which closes the pack browser and makes sure the traces are loaded. Laid out in
// unscaled units times its scale factor. Message thread only.
class PresetTabsComponent : public AutoScalingMixin<juce::TabbedComponent>, public juce::ActionListener
{
public:
    // The online client is accepted for the editor's convenience; the panel has no use for it.
    PresetTabsComponent (PresetListBrowserInterface& browserInterface, TavrelManager& tavrelManager,
                         std::function<void()> onClose, juce::Colour frontTextColour);
    ~PresetTabsComponent() override;

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;
    juce::TabBarButton* createTabButton (const juce::String& tabName, int tabIndex) override;
    // Messages to the panel have no effect.
    void actionListenerCallback (const juce::String&) override {}

    static constexpr juce::uint32 backgroundColour = 0xff040404;
    static constexpr int headerHeight = 48;
    static constexpr int headerTop = 9;
    static constexpr int tabBarHeight = 32;
    static constexpr int tabBarTop = 38;
    static constexpr int contentGap = 20;

    PresetListBrowserInterface& browserInterface;
    CloseButtonX closeButton { "Exit Presets" };
    // Called when the close button is clicked, before the panel hides itself; may be empty.
    std::function<void()> onClose;
    UserPresetsManagerComponent userPresetsManager;
    TracesManagerComponent tracesManager;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetTabsComponent)
};
