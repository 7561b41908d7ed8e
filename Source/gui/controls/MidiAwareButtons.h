#pragma once

#include "gui/controls/MidiConfigurableControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A JUCE button with the MIDI learn menu: a menu click opens the menu on release and neither
// presses nor clicks the button; every other mouse event is the button's own.
template <typename ButtonType>
class MidiAwareButton : public ButtonType, public MidiConfigurableControl
{
public:
    using ButtonType::ButtonType;

    void mouseDown (const juce::MouseEvent& event) override
    {
        if (! shouldShowMenu (event.mods))
            ButtonType::mouseDown (event);
    }

    void mouseDrag (const juce::MouseEvent& event) override
    {
        if (! shouldShowMenu (event.mods))
            ButtonType::mouseDrag (event);
    }

    void mouseUp (const juce::MouseEvent& event) override
    {
        if (shouldShowMenu (event.mods))
            showMenu();
        else
            ButtonType::mouseUp (event);
    }
};

class DrawableButtonMidiAware : public MidiAwareButton<juce::DrawableButton>
{
public:
    using MidiAwareButton::MidiAwareButton;
};

class TextButtonMidiAware : public MidiAwareButton<juce::TextButton>
{
public:
    using MidiAwareButton::MidiAwareButton;
};
