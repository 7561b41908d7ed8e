#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's tooltip window, whose watch of the mouse can be paused. The window polls the mouse eight
// times a second and listens to every mouse event of the desktop, which keeps the desktop's own timer
// ticking ten times a second: an editor the mouse does not move over needs neither. Paused, a tip
// already showing stays until the watch resumes. Message thread only.
//
// The desktop's timer asks the window system where the pointer is (a round trip each time), to send
// made-up mouse moves to desktop-wide mouse listeners. Every JUCE text field is such a listener for
// its whole life (it only wants the desktop's clicks, which arrive without the timer), so the editor's
// fields would keep that timer running even with the tips paused: pausing stops it too, and resuming
// lets the desktop start it again as it would for its listeners.
class PausableTooltipWindow : public juce::TooltipWindow
{
public:
    PausableTooltipWindow (juce::Component* parent, int millisecondsBeforeTipAppears);

    void pause();
    // Watches the mouse again, as the window does from its start (where the mouse can hover).
    void resume();
    bool isWatching() const noexcept { return watching; }

    // Whether the desktop's timer that sends desktop-wide mouse moves runs (for tests).
    static bool isDesktopMouseTimerRunning();

private:
    // The window's timer is a private base of juce::TooltipWindow; an explicit conversion reaches it.
    juce::Timer& timer() { return *(juce::Timer*) this; }
    // Likewise the desktop's.
    static juce::Timer& desktopTimer() { return *(juce::Timer*) &juce::Desktop::getInstance(); }
    // Stops the desktop's mouse timer, or lets the desktop set it as its listeners ask.
    static void pauseDesktopMouseTimer();
    static void resetDesktopMouseTimer();

    // JUCE's window watches only where the main mouse source can hover (not on touch screens).
    bool canWatch = false;
    bool watching = false;
};
