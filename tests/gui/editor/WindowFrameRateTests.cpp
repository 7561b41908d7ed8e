/*
 * Checks the cap on display refresh rates twice: on a hand-built list passed straight to holdTo,
 * and on the desktop's own display list after the fixture opens the editor. The second check
 * compares rates on Linux and BSD only; elsewhere it just needs a display to exist.
 */
#include "EditorFixture.h"
#include "gui/editor/WindowFrameRate.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{
TEST (WindowFrameRate, HoldsEachDisplaysRateToTheEditorsFrameRate)
{
    struct Case
    {
        const char* display;
        std::optional<double> reported;
        double held;
    };
    // Missing, zero, NaN and negative rates become 30, faster ones drop to 30 (143.98 gives 30),
    // and 24 stays. NaN needs its own case because every ordered comparison with it is false.
    const Case cases[] = {
        { "reports no rate (a virtual display)", std::nullopt, 30.0 },
        { "reports zero", 0.0, 30.0 },
        { "reports zero over zero (a virtual display's mode)", std::numeric_limits<double>::quiet_NaN(), 30.0 },
        { "reports a negative rate", -60.0, 30.0 },
        { "a common monitor", 60.0, 30.0 },
        { "a fast monitor", 143.98, 30.0 },
        { "exactly the frame rate", 30.0, 30.0 },
        { "a slower display keeps its own rate", 24.0, 24.0 },
    };
    juce::Array<juce::Displays::Display> displays;
    for (const auto& c : cases)
    {
        juce::Displays::Display display;
        display.verticalFrequencyHz = c.reported;
        displays.add (display);
    }

    WindowFrameRate::holdTo (displays);

    // Results pair with cases by index, so holdTo must keep the list's order.
    for (int i = 0; i < displays.size(); ++i)
    {
        SCOPED_TRACE (cases[i].display);
        // Stops here on an empty optional, which the next line would dereference.
        ASSERT_TRUE (displays[i].verticalFrequencyHz.has_value());
        EXPECT_EQ (*displays[i].verticalFrequencyHz, cases[i].held);
    }
}

// The windows' repaint clocks read the rate when the window is made: the product's windows are made
// after the editor is, whichever host opens it.
TEST_F (EditorWindow, OpeningTheEditorHoldsTheDesktopsDisplaysToItsFrameRate)
{
    open();
    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;
    ASSERT_FALSE (displays.isEmpty());
    for (const auto& display : displays)
    {
        // A missing rate reads as 0 and so fails the check above zero.
        const double rate = display.verticalFrequencyHz.value_or (0.0);
#if JUCE_LINUX || JUCE_BSD
        EXPECT_GT (rate, 0.0);
        EXPECT_LE (rate, static_cast<double> (WindowFrameRate::maximumHz));
#else
        (void) rate;
#endif
    }
}
} // namespace
