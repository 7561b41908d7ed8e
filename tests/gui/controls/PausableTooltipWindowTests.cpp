#include "gui/controls/PausableTooltipWindow.h"

#include <gtest/gtest.h>

namespace
{
// Whether the window's own mouse poll runs: its timer is a private base of JUCE's window.
bool polls (PausableTooltipWindow& window)
{
    return ((juce::Timer&) window).isTimerRunning();
}

TEST (PausableTooltipWindow, PausesAndResumesItsWatchOfTheMouse)
{
    juce::Component parent;
    PausableTooltipWindow tips (&parent, 700);
    if (! juce::Desktop::getInstance().getMainMouseSource().canHover())
        GTEST_SKIP() << "JUCE's window never watches where the mouse cannot hover";

    EXPECT_TRUE (tips.isWatching()) << "it watches from its start, as JUCE's window does";
    EXPECT_TRUE (polls (tips));

    tips.pause();
    EXPECT_FALSE (tips.isWatching());
    EXPECT_FALSE (polls (tips));
    tips.pause();
    EXPECT_FALSE (polls (tips)) << "a second pause changes nothing";

    tips.resume();
    EXPECT_TRUE (tips.isWatching());
    EXPECT_TRUE (polls (tips));
    tips.resume();
    EXPECT_TRUE (polls (tips));
}

// A text field listens to the whole desktop for its life, which runs the desktop's mouse timer: a
// paused window stops that timer too, and resuming hands it back to the desktop (running while any
// desktop-wide listener remains, stopped once none does).
TEST (PausableTooltipWindow, PausesTheDesktopMouseTimerThatTextFieldsKeepRunning)
{
    juce::Component parent;
    PausableTooltipWindow tips (&parent, 700);
    auto field = std::make_unique<juce::TextEditor>();
    ASSERT_TRUE (PausableTooltipWindow::isDesktopMouseTimerRunning());

    for (int round = 0; round < 2; ++round)
    {
        tips.pause();
        EXPECT_FALSE (PausableTooltipWindow::isDesktopMouseTimerRunning());
        tips.resume();
        EXPECT_TRUE (PausableTooltipWindow::isDesktopMouseTimerRunning());
    }

    tips.pause();
    field.reset();
    tips.resume();
    EXPECT_EQ (PausableTooltipWindow::isDesktopMouseTimerRunning(), tips.isWatching())
        << "with no text field left, only a watching window keeps it running";
    tips.pause();
    EXPECT_FALSE (PausableTooltipWindow::isDesktopMouseTimerRunning());
}
} // namespace
