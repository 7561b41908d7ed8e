#include "../browsers/BrowserWindow.h"
#include "gui/controls/CloseButtonX.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::BrowserWindow;
using corvane::test::isNearColour;

// A 23 x 23 button at the top left of a window: the cross runs through the centre, the disc shows
// between the cross's arms.
TEST (CloseButtonX, PaintsACrossOnADiscAndTakesEscapeAsItsShortcut)
{
    CloseButtonX button ("Close Browser");
    button.setSize (23, 23);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    BrowserWindow window (button, 23, 23);
    EXPECT_TRUE (isNearColour (window.pixel ({ 11, 11 }), 0xff030303, 24));
    EXPECT_TRUE (isNearColour (window.pixel ({ 11, 5 }), 0xffe3e3e3, 4));
    EXPECT_TRUE (isNearColour (window.pixel ({ 0, 0 }), 0xff000000, 4)) << "outside the disc";

    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff030303));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffe3e3e3));
    EXPECT_TRUE (isNearColour (window.pixel ({ 11, 11 }), 0xffe3e3e3, 24));
    EXPECT_TRUE (isNearColour (window.pixel ({ 11, 5 }), 0xff030303, 4));

    // JUCE triggers shortcuts from the keyboard's real state, which a test cannot press.
    EXPECT_TRUE (button.isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
    window.click ({ 11.0f, 11.0f });
    EXPECT_EQ (clicks, 1);
}
} // namespace
