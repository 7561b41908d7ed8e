#pragma once

#include "support/gui/RecordingGraphicsContext.h"

#include <juce_graphics/juce_graphics.h>

namespace corvane::test
{
// A transparent image with a recording graphics context drawing into it, for calling look-and-feel
// drawing operations directly.
struct Canvas
{
    Canvas (int width, int height) : image (juce::Image::ARGB, width, height, true), context (image), g (context) {}

    juce::Image image;
    RecordingGraphicsContext context;
    juce::Graphics g;
};

// True when both shapes cover the same points of a fine grid over the area.
inline bool sameShape (const juce::Path& a, const juce::Path& b, juce::Rectangle<float> area)
{
    for (float y = area.getY() + 0.13f; y < area.getBottom(); y += 0.25f)
        for (float x = area.getX() + 0.13f; x < area.getRight(); x += 0.25f)
            if (a.contains (x, y) != b.contains (x, y))
                return false;
    return true;
}

// How many pixels of two images differ; every pixel of the first when their sizes differ.
inline int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return count;
}
} // namespace corvane::test
