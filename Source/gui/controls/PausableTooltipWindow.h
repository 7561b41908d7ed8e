#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's tooltip window, whose watch of the mouse can be paused. The window polls the mouse eight
// times a second and listens to every mouse event of the desktop, which keeps the desktop's own timer
// ticking ten times a second: an editor the mouse does not move over needs neither. Paused, a tip
// already showing stays until the watch resumes. Message thread only.
class PausableTooltipWindow : public juce::TooltipWindow
{
public:
    PausableTooltipWindow (juce::Component* parent, int millisecondsBeforeTipAppears);

    void pause();
    // Watches the mouse again, as the window does from its start (where the mouse can hover).
    void resume();
    bool isWatching() const noexcept { return watching; }

private:
    // The window's timer is a private base of juce::TooltipWindow; an explicit conversion reaches it.
    juce::Timer& timer() { return *(juce::Timer*) this; }

    // JUCE's window watches only where the main mouse source can hover (not on touch screens).
    bool canWatch = false;
    bool watching = false;
};
