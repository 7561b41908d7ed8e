/*
 * Draws two sliders from pictures: a fader that is just a scaled thumb, and a row of icons lit up
 * to the value. The JUCE base class holds the value, and each paint reads it afresh to place or
 * colour the images. The icon row also supplies a track layout through its own look-and-feel, so
 * the mouse positions line up with the icons that paint draws.
 */
#include "gui/controls/ImageSliders.h"

#include <cmath>

ImageSlider::ImageSlider (const juce::Image& thumb, const juce::String& componentName)
    : SliderMidiAware (juce::Slider::LinearVertical, componentName), thumbImage (thumb)
{
    // An invalid thumb gives a width of 0, and paint then draws nothing.
    const int thickness = thumb.isValid() ? thumb.getWidth() : 0;
    setSize (thickness, length);
}

bool ImageSlider::opensValueLabelEditor (juce::ModifierKeys modifiers) const
{
    // Both bits must be present, so the right button without the command modifier does not match.
    constexpr int mask = juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::commandModifier;
    return (modifiers.getRawFlags() & mask) == mask;
}

void ImageSlider::paint (juce::Graphics& g)
{
    if (! thumbImage.isValid() || thumbImage.getWidth() <= 0 || thumbImage.getHeight() <= 0)
        return;
    const auto proportion = valueToProportionOfLength (getValue());
    const auto thumbWidth = static_cast<float> (thumbImage.getWidth());
    const auto thumbHeight = static_cast<float> (thumbImage.getHeight());
    // Every style other than LinearHorizontal takes the vertical path.
    if (getSliderStyle() != juce::Slider::LinearHorizontal)
    {
        const int w = getWidth();
        const auto h = static_cast<int> (thumbHeight * (static_cast<float> (w) / thumbWidth));
        if (w <= 0 || h <= 0)
            return;
        // The thumb travels over the height left beside it, and y runs downwards, hence 1 -
        // proportion. With height 250, h 60 and proportion 0.25, y is 0.75 * 190, cut to 142.
        auto y = static_cast<int> ((1.0 - proportion) * (getHeight() - h));
        y = y < 0 ? 0 : (y + h > getHeight() ? getHeight() - h : y);
        g.drawImageAt (thumbImage.rescaled (w, h, juce::Graphics::mediumResamplingQuality), 0, y);
        return;
    }
    const int h = getHeight();
    const auto w = static_cast<int> (thumbWidth * (static_cast<float> (h) / thumbHeight));
    if (w <= 0 || h <= 0)
        return;
    auto x = static_cast<int> (proportion * (getWidth() - w));
    x = x < 0 ? 0 : (x + w > getWidth() ? getWidth() - w : x);
    g.drawImageAt (thumbImage.rescaled (w, h, juce::Graphics::mediumResamplingQuality), x, 0);
}

juce::Slider::SliderLayout IconStripSlider::SliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // At width 140 a unit is 20, so the track spans 10 to 110 and value 3 sits at 70, within icon
    // 3, which paint draws up to x = 80. This iconCount must equal the slider's own, or clicks and
    // icons drift apart.
    const int unit = slider.getWidth() / (iconCount + 2);
    const auto a = static_cast<int> (static_cast<float> (unit) * 0.5f);
    const auto b = static_cast<int> (static_cast<float> (unit) * (static_cast<float> (iconCount) + 0.5f));
    const int left = juce::jmin (a, b);
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { left, 0, b - left, slider.getHeight() };
    return layout;
}

IconStripSlider::IconStripSlider (const juce::Drawable* iconToCopy, juce::uint32 colour, juce::uint32,
                                  const juce::String& componentName)
    : juce::Slider (componentName), icon (iconToCopy != nullptr ? iconToCopy->createCopy() : nullptr),
      iconColour (colour)
{
    setLookAndFeel (&lookAndFeel);
    setSliderStyle (juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, true, getTextBoxWidth(), getTextBoxHeight());
    setRange (0.0, 5.0, 1.0);
    setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    // Zero alpha marks both colours as not set, so findColour in paint finds an entry here and
    // does not go on to the look-and-feel.
    setColour (litIconColourId, juce::Colour (0x00000000));
    setColour (unlitIconColourId, juce::Colour (0x00000000));
}

IconStripSlider::~IconStripSlider()
{
    // The member lookAndFeel is destroyed before the Slider base, so it has to be detached first.
    setLookAndFeel (nullptr);
}

void IconStripSlider::paint (juce::Graphics& g)
{
    const int unit = getWidth() / (iconCount + 2);
    const int size = juce::jmin (getHeight(), unit);
    if (iconCount < 1 || icon == nullptr)
        return;
    const float side = static_cast<float> (size) * 0.9f;
    const float y = (static_cast<float> (getHeight()) - side) * 0.5f;
    const double value = getValue();
    for (int i = 1; i <= iconCount; ++i)
    {
        const auto x = static_cast<float> ((i + 1) * unit) - side;
        const auto set = findColour (i > value ? unlitIconColourId : litIconColourId, false);
        const auto wanted = set.getAlpha() != 0 ? set : iconColour;
        // replaceColour searches for the colour the drawable has now, so iconColour moves on only
        // when a replacement took place.
        if (wanted != iconColour && icon->replaceColour (iconColour, wanted))
            iconColour = wanted;
        icon->drawWithin (g, { x, y, side, side }, juce::RectanglePlacement::fillDestination, 1.0f);
    }
}

void IconStripSlider::mouseUp (const juce::MouseEvent& event)
{
    // Either flag is enough to keep the release from the base slider.
    constexpr int ignored = juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::ctrlModifier;
    if ((event.mods.getRawFlags() & ignored) != 0)
        return;
    juce::Slider::mouseUp (event);
}

void IconStripSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    if (isEnabled())
        juce::Slider::mouseDoubleClick (event);
}
