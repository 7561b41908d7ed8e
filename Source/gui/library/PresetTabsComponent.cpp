#include "gui/library/PresetTabsComponent.h"

#include "gui/discover/browser/PresetListBrowserInterface.h"
#include "gui/fonts/CorvaneFonts.h"

#include <cmath>

MyTabBarButton::MyTabBarButton (const juce::String& name, juce::TabbedButtonBar& bar, PresetTabsComponent* ownerPanel,
                                int index)
    : juce::TabBarButton (name, bar), owner (ownerPanel), tabIndex (index)
{
    // A click only does what the tab bar does with it (make the tab current).
    onClick = [] {};
}

void MyTabBarButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto area = getActiveArea().toFloat();
    const auto textArea = getTextArea();

    float alpha = 1.0f;
    bool disabled = ! isEnabled();
    for (auto* parent = getParentComponent(); parent != nullptr && ! disabled; parent = parent->getParentComponent())
        disabled = ! parent->isEnabled();
    if (disabled)
        alpha = 0.3f;
    else if (! (isMouseOver || isMouseDown))
        alpha = 0.8f;

    // Black or white against the tab's own colour, unless the tab bar or the look-and-feel names one.
    const auto tabColour = getTabBackgroundColour();
    const double brightness = std::sqrt (0.241 * tabColour.getFloatRed() * tabColour.getFloatRed()
                                         + 0.691 * tabColour.getFloatGreen() * tabColour.getFloatGreen()
                                         + 0.068 * tabColour.getFloatBlue() * tabColour.getFloatBlue());
    auto textColour = brightness >= 0.5 ? juce::Colours::black : juce::Colours::white;
    const bool front = isFrontTab();
    const int colourId = front ? juce::TabbedButtonBar::frontTextColourId : juce::TabbedButtonBar::tabTextColourId;
    // The tab bar's own colour, else the look-and-feel's (which names both tab text colours).
    if (auto* bar = findParentComponentOfClass<juce::TabbedButtonBar>())
        textColour = bar->findColour (colourId);
    textColour = textColour.withAlpha (static_cast<juce::uint8> (
        juce::jmin (255, juce::roundToInt (static_cast<float> (textColour.getAlpha()) * alpha))));

    const float fieldAlpha = front ? alpha : (isMouseOver ? 0.2f : 0.0f);
    g.setColour (juce::Colour (0x262626).withAlpha (
        static_cast<juce::uint8> (juce::jmin (255, juce::roundToInt (255.0f * fieldAlpha)))));
    g.fillRoundedRectangle (area, 0.2f * area.getHeight());

    g.setColour (textColour);
    g.setFont (CorvaneFonts::interBold (0.6f * static_cast<float> (getHeight())));
    g.drawText (getButtonText(), textArea, juce::Justification::centred, true);
}

int MyTabBarButton::getBestTabLength (int depth)
{
    const auto font = CorvaneFonts::interBold (0.6f * static_cast<float> (depth));
    const int textWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (getButtonText().trim())));
    return juce::jlimit (2 * depth, 8 * depth, depth + textWidth);
}

//==============================================================================
PresetTabsComponent::PresetTabsComponent (PresetListBrowserInterface& browser, TavrelManager&,
                                          std::function<void()> closeAction, juce::Colour frontTextColour)
    : AutoScalingMixin<juce::TabbedComponent> (juce::TabbedButtonBar::TabsAtTop), browserInterface (browser),
      onClose (std::move (closeAction))
{
    setName ("PresetTabsComponent");
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
        setVisible (false);
    };
    addTab ("My Presets", juce::Colours::transparentBlack, &userPresetsManager, false, 0);
    addTab ("My Traces", juce::Colours::transparentBlack, &tracesManager, false, 1);

    auto& bar = getTabbedButtonBar();
    bar.setColour (juce::TabbedButtonBar::tabOutlineColourId, juce::Colour (0x00000000));
    bar.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0xffafafaf));
    bar.setColour (juce::TabbedButtonBar::frontOutlineColourId, juce::Colour (0xff4d4d4d));
    bar.setColour (juce::TabbedButtonBar::frontTextColourId, frontTextColour);
    addAndMakeVisible (closeButton);
}

PresetTabsComponent::~PresetTabsComponent()
{
    clearTabs();
}

void PresetTabsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void PresetTabsComponent::resized()
{
    const int width = baseWidth;
    const int height = baseHeight;
    setScaledBounds (closeButton, static_cast<int> (width - 22.5), (2 * headerTop + headerHeight) / 2 - 15, 17, 17);
    auto& bar = getTabbedButtonBar();
    setScaledBounds (bar, static_cast<int> (0.15 * width), tabBarTop, static_cast<int> (0.7 * width), tabBarHeight);

    const int contentTop = tabBarHeight + tabBarTop + contentGap;
    int buttonsWidth = 0;
    for (int i = 0; i < getNumTabs(); ++i)
    {
        if (auto* content = getTabContentComponent (i))
            setScaledBounds (*content, 0, contentTop, width, height - contentTop);
        if (auto* button = bar.getTabButton (i))
            buttonsWidth += button->getWidth();
    }
    // The bar lays its buttons out from its left edge: moving it centres them in the panel.
    const int left = static_cast<int> ((width - buttonsWidth / scale) * 0.5);
    bar.setTopLeftPosition (static_cast<int> (left * scale), static_cast<int> (tabBarTop * scale));
}

void PresetTabsComponent::visibilityChanged()
{
    if (isVisible())
    {
        browserInterface.hidePackBrowser();
        browserInterface.prepareForItemKind (getCurrentTabIndex());
    }
    // The view's own visibility did not change, yet it must hear that the panel's did.
    if (auto* content = getCurrentContentComponent())
        content->visibilityChanged();
}

void PresetTabsComponent::currentTabChanged (int newCurrentTabIndex, const juce::String&)
{
    browserInterface.prepareForItemKind (newCurrentTabIndex);
}

juce::TabBarButton* PresetTabsComponent::createTabButton (const juce::String& tabName, int tabIndex)
{
    return new MyTabBarButton (tabName, getTabbedButtonBar(), this, tabIndex);
}
