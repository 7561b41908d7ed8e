#include "gui/controls/PausableTooltipWindow.h"

namespace
{
// The interval JUCE's window polls the mouse at.
constexpr int watchIntervalMs = 123;
} // namespace

PausableTooltipWindow::PausableTooltipWindow (juce::Component* parent, int millisecondsBeforeTipAppears)
    : juce::TooltipWindow (parent, millisecondsBeforeTipAppears)
{
    canWatch = timer().isTimerRunning();
    watching = canWatch;
}

void PausableTooltipWindow::pause()
{
    if (! watching)
        return;
    timer().stopTimer();
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    watching = false;
}

void PausableTooltipWindow::resume()
{
    if (watching || ! canWatch)
        return;
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    timer().startTimer (watchIntervalMs);
    watching = true;
}
