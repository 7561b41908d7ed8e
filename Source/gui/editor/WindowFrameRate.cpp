#include "gui/editor/WindowFrameRate.h"

void WindowFrameRate::holdTo (juce::Array<juce::Displays::Display>& displays, int hz)
{
    for (auto& display : displays)
    {
        // A virtual display's mode may give no rate, zero, or zero over zero.
        const double reported = display.verticalFrequencyHz.value_or (0.0);
        if (! (reported > 0.0 && reported <= hz))
            display.verticalFrequencyHz = static_cast<double> (hz);
    }
}

void WindowFrameRate::holdForNewWindows()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
#if JUCE_LINUX || JUCE_BSD
    // The desktop hands its display list out read-only; the list itself is the desktop's own, not a
    // constant, and the listed rate is only read to start the windows' repaint clocks.
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    holdTo (displays.displays);
#endif
}
