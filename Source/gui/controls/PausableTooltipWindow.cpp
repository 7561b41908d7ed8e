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
    if (watching)
    {
        timer().stopTimer();
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        watching = false;
    }
    pauseDesktopMouseTimer();
}

void PausableTooltipWindow::resume()
{
    if (watching || ! canWatch)
    {
        resetDesktopMouseTimer();
        return;
    }
    // Adding the listener resets the desktop's timer as well.
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    timer().startTimer (watchIntervalMs);
    watching = true;
}

bool PausableTooltipWindow::isDesktopMouseTimerRunning()
{
    return desktopTimer().isTimerRunning();
}

void PausableTooltipWindow::pauseDesktopMouseTimer()
{
    desktopTimer().stopTimer();
}

void PausableTooltipWindow::resetDesktopMouseTimer()
{
    if (desktopTimer().isTimerRunning())
        return;
    // The desktop sets its timer from its listeners whenever one comes or goes; a listener that
    // comes and goes at once has it do so without any other effect.
    juce::MouseListener passing;
    auto& desktop = juce::Desktop::getInstance();
    desktop.addGlobalMouseListener (&passing);
    desktop.removeGlobalMouseListener (&passing);
}
