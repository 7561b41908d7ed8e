#pragma once

#include "gui/controls/FilmStripKnob.h"

#include <memory>

// A linear fader drawn as its thumb image alone, rescaled across the slider's thickness; the top (or
// right) end is the maximum. It has the knobs' MIDI learn menu and readout; command-right click
// opens the readout's editor.
class ImageSlider : public SliderMidiAware
{
public:
    ImageSlider (const juce::Image& thumbImage, const juce::String& componentName);

    void paint (juce::Graphics&) override;

    // The slider's extent along its axis.
    static constexpr int length = 250;

protected:
    bool opensValueLabelEditor (juce::ModifierKeys modifiers) const override;

private:
    juce::Image thumbImage;
};

// A rating control: a row of icons (five by default), the first `value` of them lit. The icon is
// recoloured in place between the lit (1010) and unlit (1011) colours; a colour with zero alpha
// counts as not set and leaves the icon's own colour.
class IconStripSlider : public juce::Slider
{
public:
    enum ColourIds
    {
        litIconColourId = 1010,
        unlitIconColourId = 1011,
    };

    // Lays the track out so that value 0 sits half a unit from the left and value i at i + 0.5 units,
    // a unit being the width over the icon count plus 2.
    class SliderLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

        int iconCount = 5;
    };

    // Keeps a copy of the icon (may be null), drawn in the given colour; the second colour is unused.
    IconStripSlider (const juce::Drawable* icon, juce::uint32 iconColour, juce::uint32 unusedColour,
                     const juce::String& componentName);
    ~IconStripSlider() override;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    std::unique_ptr<juce::Drawable> icon;
    int iconCount = 5;
    juce::Colour iconColour;
    SliderLookAndFeel lookAndFeel;
};
