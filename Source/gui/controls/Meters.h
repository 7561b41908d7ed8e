#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A vertical bar meter. The level given is snapped to the meter's range; only the strip between
// the old and the new bar repaints, and an unchanged snapped level repaints nothing. Levels above
// the range's end (possible only for ranges ending above 1) paint the whole meter in the over-range
// colour. Message thread only.
class VectorVerticalMeter : public juce::Component
{
public:
    // The defaults are the editor's meters: growing from the bottom, white on 0xff121212, red over
    // range, 0 to 1 in 48 steps.
    explicit VectorVerticalMeter (bool fillFromTop = false, juce::Colour fill = juce::Colour (0xffffffff),
                                  juce::Colour background = juce::Colour (0xff121212),
                                  juce::Colour overRange = juce::Colour (0xffff0000),
                                  juce::NormalisableRange<double> range = { 0.0, 1.0, 1.0 / 48.0 });

    virtual void setLevel (float level);
    double getDisplayedLevel() const noexcept { return displayedLevel; }

    void paint (juce::Graphics&) override;

private:
    bool fillFromTop;
    double displayedLevel = 0.0;
    juce::Colour fillColour, backgroundColour, overRangeColour;
    juce::NormalisableRange<double> range;
};

// The tuner's horizontal indicator: a dark box with a centred target and a needle (solid or two
// gradient halves) that turns green when it touches the target. The position snaps to 0.0025 steps
// and repaints only when the snapped position changes. Message thread only.
class VectorSimpleTunerMeter : public juce::Component
{
public:
    explicit VectorSimpleTunerMeter (bool glowNeedle = true);

    // 0 is the left edge, 0.5 the target, 1 the right edge.
    void setValue (float position);
    float getValue() const noexcept { return value; }
    // Without a pitch to show the needle is not drawn, so the target never reads as in tune.
    void setNeedleShown (bool shown);
    bool isNeedleShown() const noexcept { return needleShown; }

    // The needle off and on the target, the target's outline, the border and the background; a
    // transparent border or background makes the meter non-opaque.
    void setColours (juce::Colour needle, juce::Colour inTune, juce::Colour targetOutline, juce::Colour border,
                     juce::Colour background);

    void paint (juce::Graphics&) override;

private:
    float value = 0.0f;
    bool needleShown = true;
    bool glowNeedle;
    juce::Colour needleColour { 0x80c78bd5 };
    juce::Colour inTuneColour { 0xff008000 };
    juce::Colour targetOutlineColour { 0xffffffff };
    juce::Colour borderColour { 0xffffffff };
    juce::Colour backgroundColour { 0xff000000 };
    juce::NormalisableRange<float> range { 0.0f, 1.0f, 0.0025f };
};
