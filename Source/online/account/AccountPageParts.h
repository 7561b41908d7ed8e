#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Pieces the account pages build alike.
namespace AccountPageParts
{
// A non-editable label on the default sans-serif typeface.
std::unique_ptr<juce::Label> makeLabel (juce::Component& parent, const juce::String& name, const juce::String& text,
                                        juce::Rectangle<int> bounds, float height, bool bold,
                                        juce::Justification justification);

// A single-line, editable field without scroll bars, with the caret shown.
std::unique_ptr<juce::TextEditor> makeField (juce::Component& parent, const juce::String& name,
                                             const juce::String& tooltip, juce::Rectangle<int> bounds,
                                             bool popupMenuEnabled);

// The look-and-feel's default font at height 16, indents left 4 and top 7.
void applyFieldLook (juce::TextEditor& field);

// Both outline colours of the field.
void setOutlineColours (juce::TextEditor& field, juce::Colour colour);

// A hidden 16 x 16 indeterminate indicator.
std::unique_ptr<juce::ProgressBar> makeBusyIndicator (juce::Component& parent, double& progress);
// Centres the indicator 16 pixels in from the button's right edge, inside the button.
void placeBusyIndicator (juce::ProgressBar& indicator, const juce::Component& button);
} // namespace AccountPageParts
