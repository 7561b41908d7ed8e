/*
 * Measures the edges a window puts around its content and the usable area of the display, so that
 * fits can compare a content size plus those edges with that area.
 */
#include "gui/controls/ScreenFit.h"

#include <algorithm>

namespace ScreenFit
{
juce::BorderSize<int> frameAround (const juce::Component& content)
{
    const auto* window = content.getTopLevelComponent();
    juce::BorderSize<int> frame;
    if (window != &content && content.isShowing())
    {
        const auto inner = content.getScreenBounds();
        const auto outer = window->getScreenBounds();
        // The order is top, left, bottom, right. Content that starts 30 pixels below the window's
        // top gives a top edge of 30; max keeps an edge at 0 where the content reaches past the
        // window.
        frame = { std::max (0, inner.getY() - outer.getY()), std::max (0, inner.getX() - outer.getX()),
                  std::max (0, outer.getBottom() - inner.getBottom()),
                  std::max (0, outer.getRight() - inner.getRight()) };
    }
    if (auto* peer = window->getPeer())
        if (const auto known = peer->getFrameSizeIfPresent())
            frame = { frame.getTop() + known->getTop(), frame.getLeft() + known->getLeft(),
                      frame.getBottom() + known->getBottom(), frame.getRight() + known->getRight() };
    return frame;
}

juce::Rectangle<int> screenAreaOf (const juce::Component& content)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display =
        content.isShowing() ? displays.getDisplayForRect (content.getScreenBounds()) : displays.getPrimaryDisplay();
    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}

bool fits (int width, int height, juce::BorderSize<int> frame, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return true;
    // An exact match still fits: width 1000 with 8 left and 8 right needs an area at least 1016
    // wide.
    return width + frame.getLeftAndRight() <= area.getWidth() && height + frame.getTopAndBottom() <= area.getHeight();
}
} // namespace ScreenFit
