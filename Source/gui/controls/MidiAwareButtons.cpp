/*
 * Splits mouse events between the MIDI learn menu and the JUCE button, asking shouldShowMenu about
 * each event's own modifiers.
 */
#include "gui/controls/MidiAwareButtons.h"

// Withholding the press keeps the base button out of its down state.
void DrawableButtonMidiAware::mouseDown (const juce::MouseEvent& event)
{
    if (! shouldShowMenu (event.mods))
        juce::DrawableButton::mouseDown (event);
}

void DrawableButtonMidiAware::mouseDrag (const juce::MouseEvent& event)
{
    if (! shouldShowMenu (event.mods))
        juce::DrawableButton::mouseDrag (event);
}

void DrawableButtonMidiAware::mouseUp (const juce::MouseEvent& event)
{
    // Decided from the modifiers at release; nothing is remembered from the press.
    if (shouldShowMenu (event.mods))
        showMenu();
    else
        juce::DrawableButton::mouseUp (event);
}

void TextButtonMidiAware::mouseDown (const juce::MouseEvent& event)
{
    if (! shouldShowMenu (event.mods))
        juce::TextButton::mouseDown (event);
}

void TextButtonMidiAware::mouseDrag (const juce::MouseEvent& event)
{
    if (! shouldShowMenu (event.mods))
        juce::TextButton::mouseDrag (event);
}

void TextButtonMidiAware::mouseUp (const juce::MouseEvent& event)
{
    if (shouldShowMenu (event.mods))
        showMenu();
    else
        juce::TextButton::mouseUp (event);
}
