#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A progress bar that animates only while it is on screen. JUCE's bar runs its 30 ms timer whenever
// its own visible flag is set, also inside a view that is hidden or not on the desktop, and every
// tick wakes the message thread: the busy indicators of hidden views kept an idle editor busy.
// Message thread only.
class ShownProgressBar : public juce::ProgressBar, private juce::ComponentMovementWatcher
{
public:
    explicit ShownProgressBar (double& progress) : juce::ProgressBar (progress), juce::ComponentMovementWatcher (this)
    {
    }

    // Whether the bar's animation timer runs.
    bool isAnimating() { return timer().isTimerRunning(); }

protected:
    void visibilityChanged() override { followShowing(); }

private:
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { followShowing(); }
    void componentVisibilityChanged() override { followShowing(); }

    void followShowing()
    {
        if (isShowing())
            juce::ProgressBar::visibilityChanged(); // starts the timer while the bar is visible
        else
            timer().stopTimer();
    }

    // The bar's timer is a private base of juce::ProgressBar; an explicit conversion reaches it.
    juce::Timer& timer() { return *(juce::Timer*) this; }
};
