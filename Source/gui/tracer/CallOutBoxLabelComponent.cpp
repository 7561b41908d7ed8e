/*
 * Wraps a text label that scales with its component and opens it in a call-out box, whose size is
 * worked out from the page at the moment of launch.
 */
#include "gui/tracer/CallOutBoxLabelComponent.h"

#include "gui/fonts/CorvaneFonts.h"

CallOutBoxLabelComponent::CallOutBoxLabelComponent (const juce::String& text, double fontHeightProportion)
{
    label.setText (text, juce::dontSendNotification);
    label.setFontHeightProportion (juce::Font (CorvaneFonts::getInterRegularTypeface()),
                                   static_cast<float> (fontHeightProportion));
    label.setJustificationType (juce::Justification::centredTop);
    // A minimum scale of 1 keeps long text from being squeezed horizontally.
    label.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (label);
}

CallOutBoxLabelComponent::~CallOutBoxLabelComponent() = default;

void CallOutBoxLabelComponent::resized()
{
    // The height sets the margin on all four sides, rounded down: 300 by 150 gives 7, so the label
    // is 286 by 136.
    const int margin = static_cast<int> (0.05 * getHeight());
    label.setBounds (margin, margin, juce::jmax (0, getWidth() - 2 * margin), juce::jmax (0, getHeight() - 2 * margin));
}

void CallOutBoxLabelComponent::launch (const juce::String& text, double fontHeightProportion, juce::Component& page,
                                       const juce::Component& button, float widthFraction, float heightFraction)
{
    auto content = std::make_unique<CallOutBoxLabelComponent> (text, fontHeightProportion);
    // Sized before the launch, because the box fits itself around the size its content already
    // has.
    content->setSize (static_cast<int> (widthFraction * static_cast<float> (page.getWidth())),
                      static_cast<int> (heightFraction * static_cast<float> (page.getHeight())));
    juce::CallOutBox::launchAsynchronously (std::move (content), page.getLocalArea (&button, button.getLocalBounds()),
                                            &page);
}
