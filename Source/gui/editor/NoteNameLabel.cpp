/*
 * Draws a note name in two fonts as one justified unit. Painting splits the text and takes both
 * boxes from getTextLayout, which splits and measures the same text again, so the two must agree
 * on the split and on the fonts.
 */
#include "gui/editor/NoteNameLabel.h"

#include "gui/fonts/CorvaneFonts.h"

namespace
{
struct Parts
{
    juce::String letter;
    juce::String sharp;
};

Parts split (const juce::String& text)
{
    const int at = text.indexOfChar ('#');
    if (at < 0)
        return { text, {} };
    // The second part keeps the '#' and all that follows it: "C#4" gives "C" and "#4".
    return { text.substring (0, at), text.substring (at) };
}
} // namespace

NoteNameLabel::NoteNameLabel()
{
    setJustificationType (juce::Justification::centred);
}

NoteNameLabel::Layout NoteNameLabel::getTextLayout() const
{
    const auto parts = split (getText());
    const float height = getFont().getHeight();
    const auto letterFont = getFont();
    const auto sharpFont = CorvaneFonts::interBold (height);
    const float letterWidth = letterFont.getStringWidthFloat (parts.letter);
    const float sharpWidth = parts.sharp.isEmpty() ? 0.0f : sharpFont.getStringWidthFloat (parts.sharp);
    const auto area = getBorderSize().subtractedFrom (getLocalBounds()).toFloat();
    // Both parts are justified as one rectangle: widths of 20 and 10, centred in an area 100 wide,
    // put the letter at 35 and the sharp at 55.
    const auto both =
        getJustificationType().appliedToRectangle (juce::Rectangle<float> (letterWidth + sharpWidth, height), area);
    return { both.withWidth (letterWidth), both.withTrimmedLeft (letterWidth) };
}

void NoteNameLabel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
    if (isBeingEdited())
        return;
    const auto parts = split (getText());
    const auto layout = getTextLayout();
    g.setColour (findColour (textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (getFont());
    g.drawText (parts.letter, layout.letter, juce::Justification::centredLeft, false);
    if (parts.sharp.isNotEmpty())
    {
        g.setFont (CorvaneFonts::interBold (getFont().getHeight()));
        g.drawText (parts.sharp, layout.sharp, juce::Justification::centredLeft, false);
    }
    g.setColour (findColour (outlineColourId));
    g.drawRect (getLocalBounds());
}
