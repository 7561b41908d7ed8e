#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How often the product's windows repaint at most.
//
// JUCE repaints each X11 window from a clock of the window's own that ticks at the rate its display
// reports (100 times a second where the display reports none) and keeps ticking while nothing changes:
// each tick wakes JUCE's timer thread several times and the message thread once, which is most of
// what an idle editor costs. The editor's own refresh draws at most 30 frames a second, so a faster
// clock paints nothing more. JUCE reads the rate from the desktop's display list when a window is made
// or moved; no other platform reads it there.
namespace WindowFrameRate
{
constexpr int maximumHz = 30;

// Lowers each display's listed refresh rate to `hz`, and lists `hz` for a display that reports none
// (or no number).
void holdTo (juce::Array<juce::Displays::Display>& displays, int hz = maximumHz);

// Holds the desktop's display list to `maximumHz`, so every window made or moved from now on repaints
// at most that often. Message thread, before the window is made.
void holdForNewWindows();
}
