/*
 * Checks how a knob turns its value into a frame of a film strip, and what a new knob starts with.
 * Generated strips give each frame its own colour, so one pixel of a snapshot tells which frame
 * was drawn. The tests then cover steps, reversed strips, resizing and degenerate input, and close
 * with a real image and the defaults of the slider class.
 */
#include "common/images/CorvaneResourceLoader.h"
#include "framework/program/ParameterTextToValueMapper.h"
#include "gui/controls/FilmStripKnob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// One solid colour per frame; the red channel and half the green encode the index.
juce::Colour frameColour (int frame)
{
    // Frame 300, for example, becomes red 44 and green 0x41, which shownFrame turns back into 44 +
    // 256.
    return juce::Colour (static_cast<juce::uint8> (frame & 0xff), static_cast<juce::uint8> (0x40 + (frame >> 8)),
                         static_cast<juce::uint8> (0x80), static_cast<juce::uint8> (0xff));
}

juce::Image makeKnobStrip (int frames, int side = 8)
{
    juce::Image strip (juce::Image::ARGB, side, side * frames, true);
    for (int frame = 0; frame < frames; ++frame)
        strip.clear ({ 0, frame * side, side, side }, frameColour (frame));
    return strip;
}

// The frame shown, read from the pixel at the knob's centre.
int shownFrame (FilmStripKnob& knob)
{
    // The centre stays clear of the edges, where a scaled picture could blend with its
    // surroundings.
    const auto colour =
        knob.createComponentSnapshot (knob.getLocalBounds()).getPixelAt (knob.getWidth() / 2, knob.getHeight() / 2);
    return colour.getRed() + ((colour.getGreen() - 0x40) << 8);
}
} // namespace

TEST (FilmStripKnob, ValuesSelectFrames)
{
    struct Case
    {
        int frames;
        bool reverse;
        int steps;
        double value;
        int frame;
    };
    // Without steps the frame is value * frames, cut down and held at the last one: 0.0089 * 111 =
    // 0.99 gives 0, and 0.0091 * 111 = 1.01 gives 1. With 6 steps the value picks a step, and the
    // steps spread over frames 0 to 110, 22 apart: 0.17 * 6 = 1.02 is step 1, frame 22. A single
    // step stays on frame 0, and reversing counts down from the last frame.
    const Case cases[] = {
        { 111, false, 0, 0.0, 0 },   { 111, false, 0, 0.5, 55 },   { 111, false, 0, 0.999, 110 },
        { 111, false, 0, 1.0, 110 }, { 111, false, 0, 0.0089, 0 }, { 111, false, 0, 0.0091, 1 },
        { 16, true, 0, 0.0, 15 },    { 16, true, 0, 1.0, 0 },      { 111, false, 6, 0.0, 0 },
        { 111, false, 6, 0.2, 22 },  { 111, false, 6, 0.4, 44 },   { 111, false, 6, 0.6, 66 },
        { 111, false, 6, 0.8, 88 },  { 111, false, 6, 1.0, 110 },  { 111, false, 6, 0.16, 0 },
        { 111, false, 6, 0.17, 22 }, { 111, false, 1, 0.9, 0 },    { 2, false, 0, 0.5, 1 },
    };
    for (const auto& c : cases)
    {
        FilmStripKnob knob (makeKnobStrip (c.frames), c.frames, c.reverse, "knob");
        knob.setNumberOfSteps (c.steps);
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (shownFrame (knob), c.frame) << c.frames << " frames, " << c.steps << " steps, value " << c.value;
    }
}

TEST (FilmStripKnob, LimitsStepsFramesAndOddValues)
{
    FilmStripKnob knob (makeKnobStrip (20), 20, true, "knob");
    EXPECT_EQ (knob.getWidth(), 8);
    EXPECT_EQ (knob.getHeight(), 8);
    knob.setNumberOfSteps (-3);
    // Negative counts become 0, which means no steps, and counts above the number of frames are
    // held at that number.
    EXPECT_EQ (knob.getNumberOfSteps(), 0);
    knob.setNumberOfSteps (500);
    EXPECT_EQ (knob.getNumberOfSteps(), 20);
    knob.setNumberOfSteps (0);

    // A new strip clears the reverse flag and sizes the knob to one of its frames.
    knob.setFilmStrip (makeKnobStrip (10, 6), 10);
    EXPECT_EQ (knob.getWidth(), 6);
    EXPECT_EQ (knob.getHeight(), 6);
    knob.setValue (0.0, juce::dontSendNotification);
    // Had the reverse flag survived, value 0 would show frame 9.
    EXPECT_EQ (shownFrame (knob), 0);

    // Twice the frame size still shows the frame's colour.
    knob.setSize (12, 12);
    // 0.55 * 10 = 5.5 selects frame 5. The value lies mid-frame, so floating-point error cannot
    // tip it into a neighbour.
    knob.setValue (0.55, juce::dontSendNotification);
    EXPECT_EQ (shownFrame (knob), 5);

    // A frame count below 1 is one frame; a range without width shows frame 0.
    FilmStripKnob single (makeKnobStrip (1), 0, false, "single");
    EXPECT_EQ (single.getFrameCount(), 1);
    EXPECT_EQ (single.getHeight(), 8);
    EXPECT_EQ (shownFrame (single), 0);
    FilmStripKnob flat (makeKnobStrip (5), 5, false, "flat");
    // Minimum and maximum coincide, so the value's position in the range cannot be found by
    // dividing by its width.
    flat.setRange (0.3, 0.3, 0.0);
    EXPECT_EQ (flat.getCurrentFrameIndex(), 0);

    // A null strip: nothing to draw, no size.
    FilmStripKnob empty (juce::Image(), 5, false, "empty");
    EXPECT_EQ (empty.getWidth(), 0);
    EXPECT_EQ (empty.getHeight(), 0);
}

TEST (FilmStripKnob, GeneratedPedalKnobIsOneFrameInSize)
{
    const auto strip = CorvaneResourceLoader::getImage ("KnobPedalV3.png");
    ASSERT_TRUE (strip.isValid());
    FilmStripKnob knob (strip, 111, false, "Gain");
    EXPECT_EQ (knob.getWidth(), strip.getWidth());
    // The 111 frames are stacked vertically, so the width is the strip's own and only the height
    // is divided.
    EXPECT_EQ (knob.getHeight(), strip.getHeight() / 111);
}

TEST (SliderMidiAware, SharedKnobDefaults)
{
    SliderMidiAware knob (juce::Slider::RotaryVerticalDrag, "knob");
    EXPECT_EQ (knob.getName(), "knob");
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_DOUBLE_EQ (knob.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (knob.getMaximum(), 1.0);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    // In JUCE this is the number of pixels a drag needs to cover the full range.
    EXPECT_EQ (knob.getMouseDragSensitivity(), 250);
    EXPECT_TRUE (knob.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (knob.getDoubleClickReturnValue(), 0.5);
    EXPECT_FALSE (knob.getSliderSnapsToMousePosition());
    EXPECT_EQ (knob.getValueLabel(), nullptr);
}
