#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where a top-level window goes after its size changed: its own bounds when they lie inside the
// screen area, else moved (never resized) the least distance that brings it inside; a window larger
// than the area keeps its top-left corner, with its title bar, on the screen.
juce::Rectangle<int> placeWithinScreenArea (juce::Rectangle<int> window, juce::Rectangle<int> screenArea);

// Moves `window` (a top-level window on the desktop) inside the user area of the display that holds
// most of it. Message thread.
void keepWindowOnItsScreen (juce::Component& window);
