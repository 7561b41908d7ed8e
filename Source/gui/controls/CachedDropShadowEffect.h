#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// The drop shadow of juce::DropShadowEffect, drawn the same way, which keeps the blurred shadows it
// has made. The shadow depends only on the outline (the alpha channel) of the component's picture
// and the radius, so a component whose outline is the same as in an earlier frame, or as another
// component's that uses this effect (the cards of a page), gets the stored shadow instead of a new
// blur. Only the latest few outlines are kept. Message thread only.
class CachedDropShadowEffect : public juce::ImageEffectFilter
{
public:
    static constexpr size_t maxStoredShadows = 8;

    void setShadowProperties (const juce::DropShadow& newShadow);

    void applyEffect (juce::Image& sourceImage, juce::Graphics& destContext, float scaleFactor, float alpha) override;

    // Blurred shadows held, and how many were made (each one a blur) since construction.
    size_t getNumStoredShadows() const { return stored.size(); }
    int getNumShadowsMade() const { return shadowsMade; }

private:
    struct StoredShadow
    {
        std::uint64_t outlineHash = 0;
        int width = 0, height = 0, radius = 0;
        juce::Image blurredOutline; // single channel
        std::uint64_t lastUse = 0;
    };

    const juce::Image& shadowFor (const juce::Image& image, int radius);

    juce::DropShadow shadow;
    std::vector<StoredShadow> stored;
    std::uint64_t useCounter = 0;
    int shadowsMade = 0;
};
