#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's main area: a vertical viewport whose wheel notches each move the view by a usable
// part of its height (a tall board is crossed in a few notches); smooth wheels and touch pads keep
// their own fine steps. Message thread.
class MainAreaViewport : public juce::Viewport
{
public:
    // The least distance one notch moves, as a share of the visible height.
    static constexpr double notchShareOfView = 0.125;

    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    // The vertical distance in pixels a wheel event moves the view (positive: down).
    int wheelDistance (const juce::MouseWheelDetails& wheel);
};
