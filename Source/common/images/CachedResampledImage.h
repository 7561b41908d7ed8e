#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

// One picture handed out at exact pixel sizes: each distinct (target size, source rectangle) is
// resampled once with a three-lobe Lanczos filter and kept for the wrapper's life, so later paints
// draw the stored image. drawAt and drawFrameAt fetch the picture at the device resolution of the
// destination, so one image pixel covers one device pixel at any display scale.
// Creating a wrapper touches no shared state; resampling and drawing run on the message thread.
class CachedResampledImage
{
public:
    // A null image is accepted and stays null.
    static std::unique_ptr<CachedResampledImage> create (const juce::Image& image);
    virtual ~CachedResampledImage();

    const juce::Image& getSourceImage() const;

    // The source area at the target size. A zero side follows the other one's ratio (both zero: the
    // area's own size). A target equal to the area's size returns the clipped source itself without
    // caching. Sides or memory beyond the resampler's limits, and non-positive sides, give an
    // invalid image, which is not cached.
    juce::Image resampleImageHighQuality (juce::Rectangle<int> sourceArea, int targetWidth, int targetHeight);

    // Draws the whole source so that it fills the rectangle (logical coordinates).
    void drawAt (juce::Graphics& g, juce::Rectangle<int> destination);
    // Draws one frame of a strip (source pixels) so that it fills (0, 0, width, height).
    void drawFrameAt (juce::Graphics& g, juce::Rectangle<int> frame, int width, int height);

    // Number of resampled images held.
    int getNumCachedImages() const;

private:
    explicit CachedResampledImage (const juce::Image& image);
    struct make_shared_enabler;
    struct State;
    std::unique_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (CachedResampledImage)
};
