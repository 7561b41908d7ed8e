#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Whether a window of a given size fits the screen it is on: the size menus offer only the sizes
// that do. Message thread.
namespace ScreenFit
{
// What the window adds around `content`: the top-level component's own edges around it (a title bar
// drawn by the application) and the native frame (title bar, borders) where the desktop reports it.
juce::BorderSize<int> frameAround (const juce::Component& content);

// The user area (without task bars and docks) of the display that holds most of `content`, or of
// the main display when it is not on the desktop; empty when no display is known.
juce::Rectangle<int> screenAreaOf (const juce::Component& content);

// Whether content of this size, inside that frame, fits within the area's size. An empty area (no
// display known) fits everything.
bool fits (int width, int height, juce::BorderSize<int> frame, juce::Rectangle<int> area);
} // namespace ScreenFit
