#pragma once

#include "gui/controls/MidiConfigurableControl.h"
#include "gui/controls/ValueLabels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The editor's knob base: a slider with the MIDI learn menu and the defaults every knob shares
// (range 0 to 1, no text box, 250 pixels of drag for the whole range, double click or alt-click
// back to 0.5), which shows and hides its value readout. A plain right click opens the menu, a
// ctrl-right click opens the readout's editor. Message thread only.
class SliderMidiAware : public juce::Slider, public MidiConfigurableControl
{
public:
    SliderMidiAware (juce::Slider::SliderStyle style, const juce::String& componentName);

    // Attaches the readout (not owned; null does nothing), gives it a copy of the parameter and shows
    // the current value. A text function set on the readout before this call is cleared: assign
    // custom readouts afterwards.
    void setValueLabel (KnobListeningValueLabel* label, const Norvex::GenericParameter<float>& parameter);
    // Attaches the readout keeping its own parameter, with this text function; the text is not
    // refreshed now.
    void setValueLabel (KnobListeningValueLabel* label, std::function<juce::String (float)> valueToText);
    KnobListeningValueLabel* getValueLabel() const noexcept { return valueLabel.getComponent(); }

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    // Inside a view that can scroll, the wheel turns the knob only once the pointer has moved on it
    // (entering it is not enough: a view scrolling under a resting pointer brings knobs under it, and
    // the system repeats the pointer's place without moving it) and then rested there for `restMs`
    // with no wheel turn; before that the wheel scrolls the view, and each such turn starts the rest
    // again. So a wheel gesture that scrolls the view never turns a knob, even once the view has
    // reached its end; a gesture that started on a knob keeps turning it.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    static constexpr juce::uint32 restMs = 500;
    // Milliseconds of a monotonic clock; replaceable for tests.
    std::function<juce::uint32()> clock { [] { return juce::Time::getMillisecondCounter(); } };

protected:
    // Whether a press with these modifiers opens the readout's editor: exactly right button and ctrl.
    virtual bool opensValueLabelEditor (juce::ModifierKeys modifiers) const;

private:
    juce::Component::SafePointer<KnobListeningValueLabel> valueLabel;
    // Since when the pointer moved on the knob (or last scrolled the view from it).
    juce::uint32 pointerArrivedMs = 0;
    // The pointer has moved on the knob since it entered.
    bool pointerMovedOnto = false;
    bool takingWheel = false;
    juce::Point<float> lastPointerPosition;

    // Whether an enclosing viewport could scroll vertically.
    bool insideScrollableView() const;

    void attachLabel (KnobListeningValueLabel* label);
};

// A knob drawn from a vertical film strip (frame 0 on top): the value selects the frame, optionally
// snapped to a number of steps. The component is one frame in size until resized; the frame is drawn
// stretched to its bounds.
class FilmStripKnob : public SliderMidiAware
{
public:
    // A frame count below 1 counts as 1.
    FilmStripKnob (const juce::Image& filmStrip, int frameCount, bool reverse, const juce::String& componentName);

    // Replaces the strip (not reversed), sizes the knob to one frame.
    void setFilmStrip (const juce::Image& filmStrip, int frameCount);
    // 0 is continuous; the count is limited to 0 … frame count.
    void setNumberOfSteps (int steps);

    int getNumberOfSteps() const noexcept { return stepCount; }
    const juce::Image& getFilmStrip() const noexcept { return filmStrip; }
    int getFrameCount() const noexcept { return frameCount; }
    // The frame that the current value selects.
    int getCurrentFrameIndex() const;

    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    juce::Image filmStrip;
    int frameCount = 1;
    int stepCount = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    bool reverse = false;
    juce::Rectangle<int> frameRectangle;

    // The last frame drawn at a size other than its own, so repaints at one size rescale once.
    struct RescaledFrame
    {
        int frame = -1;
        int width = 0;
        int height = 0;
        juce::Image image;
    } rescaled;

    void takeStrip (const juce::Image& strip, int frames);
};
