#pragma once

#include "framework/program/GenericParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A label whose font height follows its own height by a fixed proportion, so captions scale with
// the editor.
class AutoResizableLabel : public juce::Label
{
public:
    AutoResizableLabel() = default;

    // Keeps the proportion and applies the font at the current height (no repaint when unchanged).
    void setFontHeightProportion (juce::Font font, float proportion);
    float getFontHeightProportion() const noexcept { return fontHeightProportion; }

    void resized() override;

private:
    float fontHeightProportion = 1.0f;
};

// The readout of one knob: shows the knob's value as text through its own copy of the parameter
// description (or a caller's function) while the knob is dragged or edited, and reads a typed value
// back on Return. Attached with SliderMidiAware::setValueLabel; the owner adds it as a hidden child
// and places it. Knob and readout may be destroyed in either order. Message thread only.
class KnobListeningValueLabel : public juce::Label, public juce::Slider::Listener
{
public:
    // The knob argument is not kept: a readout starts unattached.
    explicit KnobListeningValueLabel (juce::Slider* knob = nullptr);
    ~KnobListeningValueLabel() override;

    // The text shown for a normalised position (0 to 1); empty: the parameter's display text.
    std::function<juce::String (float)> valueToTextFunction;
    // The knob value for a typed text; empty: the parameter reads it.
    std::function<float (const juce::String&)> textToValueFunction;
    // When true the readout never hides itself.
    bool alwaysVisible = false;

    // Listens to this knob from now on, leaving the one before.
    void attachToKnob (juce::Slider* newKnob);
    juce::Slider* getKnob() const noexcept { return knob.getComponent(); }
    void setParameter (const Norvex::GenericParameter<float>& newParameter) { parameter = newParameter; }
    const Norvex::GenericParameter<float>& getParameter() const noexcept { return parameter; }
    // Shows the knob's current value.
    void refreshText();

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    // Return applies the typed value; Escape and focus loss discard it. Each closes the editor and
    // hides the readout unless it is always visible.
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    juce::Component::SafePointer<juce::Slider> knob;
    Norvex::GenericParameter<float> parameter;

    // The knob's position in its range, 0 to 1 (0 for an empty range or a value that is not a number).
    float getKnobPosition() const;
    void closeEditor();
};
