#include "online/account/AccountPageParts.h"

namespace AccountPageParts
{
std::unique_ptr<juce::Label> makeLabel (juce::Component& parent, const juce::String& name, const juce::String& text,
                                        juce::Rectangle<int> bounds, float height, bool bold,
                                        juce::Justification justification)
{
    auto label = std::make_unique<juce::Label> (name, text);
    label->setFont (
        juce::Font (juce::Font::getDefaultSansSerifFontName(), height, bold ? juce::Font::bold : juce::Font::plain));
    label->setJustificationType (justification);
    label->setEditable (false, false, false);
    label->setBounds (bounds);
    parent.addAndMakeVisible (*label);
    return label;
}

std::unique_ptr<juce::TextEditor> makeField (juce::Component& parent, const juce::String& name,
                                             const juce::String& tooltip, juce::Rectangle<int> bounds,
                                             bool popupMenuEnabled)
{
    auto field = std::make_unique<juce::TextEditor> (name);
    field->setMultiLine (false);
    field->setReturnKeyStartsNewLine (false);
    field->setReadOnly (false);
    field->setScrollbarsShown (false);
    field->setCaretVisible (true);
    field->setPopupMenuEnabled (popupMenuEnabled);
    field->setTooltip (tooltip);
    field->setBounds (bounds);
    parent.addAndMakeVisible (*field);
    return field;
}

void applyFieldLook (juce::TextEditor& field)
{
    field.applyFontToAllText (juce::Font (16.0f));
    field.setIndents (4, 7);
}

void setOutlineColours (juce::TextEditor& field, juce::Colour colour)
{
    field.setColour (juce::TextEditor::outlineColourId, colour);
    field.setColour (juce::TextEditor::focusedOutlineColourId, colour);
}

std::unique_ptr<juce::ProgressBar> makeBusyIndicator (juce::Component& parent, double& progress)
{
    auto indicator = std::make_unique<juce::ProgressBar> (progress);
    indicator->setPercentageDisplay (false);
    parent.addChildComponent (*indicator);
    return indicator;
}

void placeBusyIndicator (juce::ProgressBar& indicator, const juce::Component& button)
{
    const auto centre = button.getBounds().getCentre();
    indicator.setBounds (
        juce::Rectangle<int> (16, 16).withCentre ({ centre.x + button.getWidth() / 2 - 16, centre.y }));
}
} // namespace AccountPageParts
