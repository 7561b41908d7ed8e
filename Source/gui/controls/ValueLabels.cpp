/*
 * Scales a label's font with its height, and links a text readout to a slider in both directions.
 * The slider's value becomes a position from 0 to 1, which a caller's function or the parameter
 * turns into text. Typed text takes the opposite path to the slider, whose change notification
 * then rewrites the readout.
 */
#include "gui/controls/ValueLabels.h"

#include "framework/juce_ext/JuceText.h"
#include "framework/program/ParameterTextToValueMapper.h"

#include <cmath>

void AutoResizableLabel::setFontHeightProportion (juce::Font font, float proportion)
{
    fontHeightProportion = proportion;
    font.setHeight (static_cast<float> (getHeight()) * proportion);
    setFont (font);
}

void AutoResizableLabel::resized()
{
    // Starting from the current font keeps its typeface and style; only the height changes, so a
    // label 40 high with proportion 0.5 gets a font height of 20.
    auto font = getFont();
    font.setHeight (static_cast<float> (getHeight()) * fontHeightProportion);
    setFont (font);
    juce::Label::resized();
}

KnobListeningValueLabel::KnobListeningValueLabel (juce::Slider*)
    : parameter (Norvex::ParameterTextToValueMapper (0, 2, Norvex::String (""), 0.0f, 1.0f))
{
    setJustificationType (juce::Justification::centred);
    // These colours are copied at construction, so a later change of the slider colours in the
    // look-and-feel does not reach them.
    setColour (juce::Label::backgroundColourId, findColour (juce::Slider::textBoxBackgroundColourId, false));
    setColour (juce::Label::outlineColourId, findColour (juce::Slider::textBoxOutlineColourId, false));
    setColour (juce::Label::textColourId, findColour (juce::Slider::textBoxTextColourId, false));
    setSize (60, 20);
    setMinimumHorizontalScale (0.5f);
    setEditable (true, false, false);
    onEditorHide = [this] { setVisible (alwaysVisible); };
}

KnobListeningValueLabel::~KnobListeningValueLabel()
{
    // The pointer reads null when the knob was destroyed first, so there is nothing left to leave.
    if (auto* current = knob.getComponent())
        current->removeListener (this);
}

void KnobListeningValueLabel::attachToKnob (juce::Slider* newKnob)
{
    if (auto* current = knob.getComponent(); current != nullptr && current != newKnob)
        current->removeListener (this);
    knob = newKnob;
    // Attaching the same knob again adds no second registration, because JUCE's listener list
    // ignores duplicates.
    if (newKnob != nullptr)
        newKnob->addListener (this);
}

float KnobListeningValueLabel::getKnobPosition() const
{
    const auto* current = knob.getComponent();
    if (current == nullptr)
        return 0.0f;
    const auto minimum = static_cast<float> (current->getMinimum());
    const auto maximum = static_cast<float> (current->getMaximum());
    // Guards the division below against an empty range. Otherwise, a range of -12 to 12 with value
    // 6 gives 18 / 24 = 0.75.
    if (! (maximum != minimum))
        return 0.0f;
    const float position = (static_cast<float> (current->getValue()) - minimum) / (maximum - minimum);
    if (std::isnan (position))
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, position);
}

void KnobListeningValueLabel::refreshText()
{
    const float position = getKnobPosition();
    const juce::String text = valueToTextFunction ? valueToTextFunction (position)
                                                  : Norvex::juce_ext::toJuce (parameter.getTextWithUnitFor (position));
    setText (text, juce::dontSendNotification);
}

void KnobListeningValueLabel::sliderValueChanged (juce::Slider*)
{
    refreshText();
}

void KnobListeningValueLabel::sliderDragStarted (juce::Slider*)
{
    if (! alwaysVisible)
        setVisible (true);
    refreshText();
}

void KnobListeningValueLabel::sliderDragEnded (juce::Slider*)
{
    if (! alwaysVisible)
        setVisible (false);
}

juce::TextEditor* KnobListeningValueLabel::createEditorComponent()
{
    if (knob != nullptr)
    {
        // JUCE fills a new editor from the label's text, so the label must first take the
        // parameter's text without its unit.
        const float position = getKnobPosition();
        setText (valueToTextFunction ? valueToTextFunction (position)
                                     : Norvex::juce_ext::toJuce (parameter.getTextFor (position)),
                 juce::dontSendNotification);
    }
    auto* editor = juce::Label::createEditorComponent();
    editor->setJustification (juce::Justification::centred);
    return editor;
}

void KnobListeningValueLabel::textEditorTextChanged (juce::TextEditor&) {}

void KnobListeningValueLabel::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    auto* current = knob.getComponent();
    // A copy is needed: setting the knob synchronously runs refreshText, and Label::setText closes
    // the open editor, which must not be used after that.
    const auto typed = editor.getText();
    if (current != nullptr && typed.isNotEmpty())
    {
        // This function returns the knob's own value, not a 0 to 1 position, so it is not mapped
        // to the range.
        if (textToValueFunction)
            current->setValue (textToValueFunction (typed), juce::sendNotificationAsync);
        else
        {
            float normalised = -1.0f;
            if (parameter.getValueForText (Norvex::juce_ext::fromJuce (typed.replaceCharacter (',', '.')), normalised))
            {
                // The parameter yields a position, which is spread over the knob's range: 0.25 on
                // a knob from 20 to 220 sets 70. Text it cannot read leaves the knob as it was.
                const auto minimum = static_cast<float> (current->getMinimum());
                const auto maximum = static_cast<float> (current->getMaximum());
                current->setValue (minimum + (maximum - minimum) * normalised, juce::sendNotificationSync);
            }
        }
    }
    closeEditor();
}

void KnobListeningValueLabel::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    closeEditor();
}

void KnobListeningValueLabel::textEditorFocusLost (juce::TextEditor&)
{
    closeEditor();
}

void KnobListeningValueLabel::closeEditor()
{
    // True discards the editor's text; after Return the knob already has the value.
    hideEditor (true);
    if (! alwaysVisible)
        setVisible (false);
}
