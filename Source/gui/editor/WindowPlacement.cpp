#include "gui/editor/WindowPlacement.h"

#include <algorithm>

juce::Rectangle<int> placeWithinScreenArea (juce::Rectangle<int> window, juce::Rectangle<int> screenArea)
{
    if (screenArea.isEmpty())
        return window;
    // Right and bottom first, so that for a window too large the left and top edges win.
    const int x = std::max (screenArea.getX(), std::min (window.getX(), screenArea.getRight() - window.getWidth()));
    const int y = std::max (screenArea.getY(), std::min (window.getY(), screenArea.getBottom() - window.getHeight()));
    return window.withPosition (x, y);
}

void keepWindowOnItsScreen (juce::Component& window)
{
    if (! window.isOnDesktop())
        return;
    const auto bounds = window.getScreenBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds);
    if (display == nullptr)
        return;
    // The native frame (title bar, borders) lies outside the component on some desktops.
    juce::BorderSize<int> frame;
    if (auto* peer = window.getPeer())
        if (const auto known = peer->getFrameSizeIfPresent())
            frame = *known;
    const auto placed = placeWithinScreenArea (frame.addedTo (bounds), display->userArea);
    const auto moved = frame.subtractedFrom (placed);
    if (moved.getPosition() != bounds.getPosition())
        window.setTopLeftPosition (moved.getPosition());
}
