/*
 * Turns four mouse events into font changes through showFont; hovered, set on enter and cleared on
 * exit, decides whether a press or release has an effect.
 */
#include "gui/discover/DiscoverClickableLabel.h"

void DiscoverClickableLabel::showFont (const juce::Font& font, bool underlined)
{
    const auto wanted = font.withStyle (underlined ? (font.getStyleFlags() | juce::Font::underlined)
                                                   : (font.getStyleFlags() & ~juce::Font::underlined));
    if (wanted != getFont())
        setFont (wanted);
    repaint();
}

void DiscoverClickableLabel::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    showFont (normalFont, true);
}

void DiscoverClickableLabel::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    showFont (normalFont, underlinedAtRest);
}

void DiscoverClickableLabel::mouseDown (const juce::MouseEvent&)
{
    if (hovered)
        showFont (pressedFont, true);
}

void DiscoverClickableLabel::mouseUp (const juce::MouseEvent&)
{
    if (! hovered)
        return;
    // The label is still used after this call, so onClick must not delete it.
    if (onClick)
        onClick();
    showFont (normalFont, true);
}
