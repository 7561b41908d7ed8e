#include "gui/editor/MainAreaViewport.h"

#include <algorithm>
#include <cmath>

int MainAreaViewport::wheelDistance (const juce::MouseWheelDetails& wheel)
{
    const float delta = std::abs (wheel.deltaY) >= std::abs (wheel.deltaX) ? wheel.deltaY : 0.0f;
    if (delta == 0.0f)
        return 0;
    // As the base viewport reads it: a negative delta moves the view down the content.
    const float sign = delta < 0.0f ? 1.0f : -1.0f;
    // JUCE's own rule for one step of a viewport's scroll bar.
    float distance = std::abs (delta) * 14.0f * static_cast<float> (getVerticalScrollBar().getSingleStepSize());
    if (! wheel.isSmooth)
        distance = std::max (distance, static_cast<float> (getViewHeight() * notchShareOfView));
    return juce::roundToInt (sign * std::max (distance, 1.0f));
}

void MainAreaViewport::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    auto* content = getViewedComponent();
    if (content == nullptr || content->getHeight() <= getViewHeight() || event.mods.isAnyModifierKeyDown())
    {
        juce::Viewport::mouseWheelMove (event, wheel);
        return;
    }
    const int distance = wheelDistance (wheel);
    if (distance == 0)
    {
        juce::Viewport::mouseWheelMove (event, wheel);
        return;
    }
    setViewPosition (getViewPositionX(),
                     juce::jlimit (0, content->getHeight() - getViewHeight(), getViewPositionY() + distance));
}
