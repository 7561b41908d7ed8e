#pragma once

#include <juce_graphics/juce_graphics.h>

// The Discover views lay out in design units, scaled to the window's size.
namespace DesignUnits
{
// A rectangle in design units times the scale, each edge rounded outward.
inline juce::Rectangle<int> scaledOutward (double x, double y, double w, double h, double s)
{
    return juce::Rectangle<double> (x * s, y * s, w * s, h * s).getSmallestIntegerContainer();
}
} // namespace DesignUnits
