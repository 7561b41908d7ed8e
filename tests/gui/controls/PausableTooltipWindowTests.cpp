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
} // namespace
