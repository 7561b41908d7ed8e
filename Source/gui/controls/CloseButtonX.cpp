/*
 * Draws a round close button in proportion to its bounds, reading both colours at each paint, so a
 * later setColour shows at the next one.
 */
#include "gui/controls/CloseButtonX.h"

CloseButtonX::CloseButtonX (const juce::String& name) : juce::Button (name)
{
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xffe3e3e3));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xff030303));
    addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
}

void CloseButtonX::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto area = getLocalBounds().toFloat();
    const auto disc = findColour (juce::TextButton::buttonColourId);
    g.setColour (shouldDrawButtonAsHighlighted ? disc.withAlpha ((juce::uint8) 0xb2) : disc);
    g.fillEllipse (area);

    // The cross spans 6/23 to 17/23 of each side, 2/23 of the height thick.
    const auto at = [&] (float x, float y)
    { return juce::Point<float> (area.getWidth() * x / 23.0f, area.getHeight() * y / 23.0f); };
    // In a 46 x 46 button the strokes run between 12 and 34 on both axes and are 4 thick.
    g.setColour (findColour (juce::TextButton::textColourOffId));
    const float thickness = area.getHeight() * 2.0f / 23.0f;
    g.drawLine ({ at (6.0f, 6.0f), at (17.0f, 17.0f) }, thickness);
    g.drawLine ({ at (6.0f, 17.0f), at (17.0f, 6.0f) }, thickness);
}
