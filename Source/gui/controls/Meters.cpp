/*
 * Paints a level bar and a tuner needle, both driven by setters that snap the incoming value first
 * and repaint only if the snapped value differs. The bar invalidates just the strip its end moved
 * across, while the tuner repaints whole, since a small move can also change the needle's colour.
 * Opacity is declared from the colours that cover the bounds, so it must be kept in step with
 * them.
 */
#include "gui/controls/Meters.h"

#include <cmath>

VectorVerticalMeter::VectorVerticalMeter (bool fromTop, juce::Colour fill, juce::Colour background,
                                          juce::Colour overRange, juce::NormalisableRange<double> meterRange)
    : fillFromTop (fromTop), fillColour (fill), backgroundColour (background), overRangeColour (overRange),
      range (std::move (meterRange))
{
    // Paint may fill the whole area with any one of the three colours, so one translucent colour
    // makes the meter non-opaque.
    setOpaque (fill.isOpaque() && background.isOpaque() && overRange.isOpaque());
}

void VectorVerticalMeter::setLevel (float level)
{
    // With the default 1/48 steps, 0.51 snaps to 24/48 = 0.5, so going from 0.5 to 0.51 stops at
    // the next test.
    const double snapped = range.snapToLegalValue (static_cast<double> (level));
    if (snapped == displayedLevel)
        return;
    const double old = displayedLevel;
    displayedLevel = snapped;

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // Growing from the bottom, 0.25 to 0.5 at height 100 gives top 50 and height 26, so the strip
    // runs from 49.5 to 75.5 before rounding. The extra half pixel at each end covers a bar edge
    // that falls between pixels.
    const auto top = static_cast<float> (fillFromTop ? juce::jmin (old, snapped) : 1.0 - juce::jmax (old, snapped)) * h;
    const auto height = static_cast<float> (std::abs (snapped - old)) * h + 1.0f;
    const auto strip =
        juce::Rectangle<float> (0.0f, top - 0.5f, w, height).toNearestIntEdges().getIntersection (getLocalBounds());
    if (! strip.isEmpty())
        repaint (strip);
}

void VectorVerticalMeter::paint (juce::Graphics& g)
{
    // Snapping returns the range's ends exactly, so with the default range the comparisons with
    // 0.0 and 1.0 are reliable.
    const double v = displayedLevel;
    if (v == 0.0)
    {
        g.fillAll (backgroundColour);
        return;
    }
    if (v == 1.0)
    {
        g.fillAll (fillColour);
        return;
    }
    if (v > 1.0)
    {
        g.fillAll (overRangeColour);
        return;
    }
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto level = static_cast<float> (v);
    // The two rectangles share the edge at the level and together cover the full height, as an
    // opaque component must. At level 0.25 and height 200 the fill takes 0 to 50 here, or 150 to
    // 200 when growing from the bottom.
    if (fillFromTop)
    {
        g.setColour (fillColour);
        g.fillRect (0.0f, 0.0f, w, h * level);
        g.setColour (backgroundColour);
        g.fillRect (0.0f, h * level, w, h * (1.0f - level));
        return;
    }
    g.setColour (backgroundColour);
    g.fillRect (0.0f, 0.0f, w, h * (1.0f - level));
    g.setColour (fillColour);
    g.fillRect (0.0f, h * (1.0f - level), w, h * level);
}

VectorSimpleTunerMeter::VectorSimpleTunerMeter (bool glow) : glowNeedle (glow)
{
    setOpaque (borderColour.isOpaque() && backgroundColour.isOpaque());
}

void VectorSimpleTunerMeter::setColours (juce::Colour needle, juce::Colour inTune, juce::Colour targetOutline,
                                         juce::Colour border, juce::Colour background)
{
    needleColour = needle;
    inTuneColour = inTune;
    targetOutlineColour = targetOutline;
    borderColour = border;
    backgroundColour = background;
    // Needle and target lie on top of the background, so their alpha does not matter here.
    setOpaque (borderColour.isOpaque() && backgroundColour.isOpaque());
    repaint();
}

void VectorSimpleTunerMeter::setValue (float position)
{
    const float snapped = range.snapToLegalValue (position);
    if (snapped == value)
        return;
    value = snapped;
    repaint();
}

void VectorSimpleTunerMeter::setNeedleShown (bool shown)
{
    if (needleShown == shown)
        return;
    needleShown = shown;
    repaint();
}

void VectorSimpleTunerMeter::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    g.setColour (backgroundColour);
    g.fillRect (0.0f, 0.0f, w, h);
    g.setColour (borderColour);
    g.drawRect (0.0f, 0.0f, w, h, 1.0f);

    const float needleWidth = 0.05f * w;
    const float needleHeight = 0.8f * h;
    const float top = 0.1f * h;
    const juce::Rectangle<float> target (0.475f * w, top, needleWidth, needleHeight);
    // At width 200 the target spans 95 to 105 and a solid needle is 10 wide: value 0.46 puts it at
    // 87 to 97, touching, while 0.44 puts it at 83 to 93, clear of the target.
    const float centre = w * value;
    const auto touches = [&target] (juce::Rectangle<float> box)
    { return ! box.isEmpty() && ! target.isEmpty() && box.intersects (target); };

    if (needleShown && ! glowNeedle)
    {
        const juce::Rectangle<float> needle (centre - needleWidth / 2.0f, top, needleWidth, needleHeight);
        g.setColour (touches (needle) ? inTuneColour : needleColour);
        g.fillRect (needle);
    }
    else if (needleShown)
    {
        // Each half is shifted one pixel inwards, so they overlap by two pixels around the centre,
        // where both gradients reach full colour.
        const juce::Rectangle<float> left (centre - needleWidth / 2.0f + 1.0f, top, needleWidth / 2.0f, needleHeight);
        const juce::Rectangle<float> right (centre - 1.0f, top, needleWidth / 2.0f, needleHeight);
        const auto colour = (touches (left) || touches (right)) ? inTuneColour : needleColour;
        const juce::Colour clear (0x00000000);
        g.setGradientFill (juce::ColourGradient (clear, left.getX(), 0.0f, colour, left.getRight(), 0.0f, false));
        g.fillRect (left);
        g.setGradientFill (juce::ColourGradient (colour, right.getX(), 0.0f, clear, right.getRight(), 0.0f, false));
        g.fillRect (right);
    }
    // Drawn last so the outline stays visible over the needle.
    g.setColour (targetOutlineColour);
    g.drawRect (target, 1.0f);
}
