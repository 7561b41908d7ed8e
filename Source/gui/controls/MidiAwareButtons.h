#pragma once

#include "gui/controls/MidiConfigurableControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A drawable button with the MIDI learn menu: a menu click opens the menu on release and neither
// presses nor clicks the button; every other mouse event is the button's own.
class DrawableButtonMidiAware : public juce::DrawableButton, public MidiConfigurableControl
{
public:
    using juce::DrawableButton::DrawableButton;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
};

// A text button with the MIDI learn menu, routed like DrawableButtonMidiAware.
class TextButtonMidiAware : public juce::TextButton, public MidiConfigurableControl
{
public:
    using juce::TextButton::TextButton;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
};
