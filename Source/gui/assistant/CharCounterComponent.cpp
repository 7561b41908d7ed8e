/*
 * Writes a character count and its limit as one string into a child label that fills the
 * component. updateCount measures the whole text it is given on each call, so no running total is
 * kept, and the colour comes from the same comparison that isOverLimit reports.
 */
#include "gui/assistant/CharCounterComponent.h"

namespace
{
const juce::Colour withinLimitColour (0xffffffff);
const juce::Colour overLimitColour (0xffff0000);
constexpr float readoutOpacity = 0.35f;

juce::String monospacedFamily()
{
    static const juce::String family =
        juce::Font::findAllTypefaceNames().contains ("Menlo") ? "Menlo" : "DejaVu Sans Mono";
    return family;
}
} // namespace

CharCounterComponent::CharCounterComponent()
{
    label.setColour (juce::Label::textColourId, withinLimitColour);
    label.setAlpha (readoutOpacity);
    label.setText (juce::String (count) + "/" + juce::String (limit), juce::dontSendNotification);
    addAndMakeVisible (label);
}

CharCounterComponent::~CharCounterComponent() = default;

void CharCounterComponent::resized()
{
    label.setBounds (getLocalBounds());
}

void CharCounterComponent::updateCount (const juce::String& text)
{
    count = static_cast<std::uint64_t> (text.length());
    label.setText (juce::String (count) + "/" + juce::String (limit), juce::dontSendNotification);
    // A count equal to the limit still fits: 100/100 stays white, 101/100 turns red.
    label.setColour (juce::Label::textColourId, count > limit ? overLimitColour : withinLimitColour);
    repaint();
}

void CharCounterComponent::setFontHeight (float height)
{
    label.setFont (juce::Font (monospacedFamily(), height, juce::Font::plain));
    label.setJustificationType (juce::Justification::right);
}
