#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The round close button of the browsers and popups: a disc in its button colour
// (juce::TextButton::buttonColourId, 0xffe3e3e3 at first; at alpha 0xb2 while the pointer is over
// it) with a cross in its text colour (juce::TextButton::textColourOffId, 0xff030303 at first).
// Escape is its shortcut, so Escape clicks it while it is showing and nothing else took the key.
class CloseButtonX : public juce::Button
{
public:
    explicit CloseButtonX (const juce::String& name);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloseButtonX)
};
