#include "gui/controls/CachedDropShadowEffect.h"

#include <algorithm>

namespace
{
std::uint64_t mix (std::uint64_t hash, std::uint64_t word)
{
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

// A 64-bit fingerprint of the image's alpha channel, eight pixels to a step. An opaque (RGB) image
// has one outline per size, which the caller's key already holds.
std::uint64_t hashAlphaChannel (const juce::Image& image)
{
    std::uint64_t hash = mix (0x243F6A8885A308D3ull, static_cast<std::uint64_t> (image.getFormat()));
    if (image.getFormat() == juce::Image::RGB)
        return hash;

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const bool argb = image.getFormat() == juce::Image::ARGB;
    for (int y = 0; y < data.height; ++y)
    {
        const juce::uint8* pixel = data.getLinePointer (y);
        std::uint64_t word = 0;
        int inWord = 0;
        for (int x = 0; x < data.width; ++x, pixel += data.pixelStride)
        {
            const auto a = argb ? reinterpret_cast<const juce::PixelARGB*> (pixel)->getAlpha() : *pixel;
            word = (word << 8) | a;
            if (++inWord == 8)
            {
                hash = mix (hash, word);
                word = 0;
                inWord = 0;
            }
        }
        // The row's end goes into the hash, so outlines that differ only in where rows break do not meet.
        hash = mix (hash, word ^ (static_cast<std::uint64_t> (inWord + 1) << 60));
    }
    return hash;
}
} // namespace

void CachedDropShadowEffect::setShadowProperties (const juce::DropShadow& newShadow)
{
    shadow = newShadow;
}

const juce::Image& CachedDropShadowEffect::shadowFor (const juce::Image& image, int radius)
{
    const auto hash = hashAlphaChannel (image);
    ++useCounter;
    for (auto& entry : stored)
        if (entry.outlineHash == hash && entry.width == image.getWidth() && entry.height == image.getHeight()
            && entry.radius == radius)
        {
            entry.lastUse = useCounter;
            return entry.blurredOutline;
        }

    // The blur of juce::DropShadow itself, drawn in opaque white into an empty single-channel image:
    // each pixel then holds exactly the blurred alpha the plain effect would mask its colour with.
    juce::Image blurred (juce::Image::SingleChannel, image.getWidth(), image.getHeight(), true);
    {
        juce::Graphics g (blurred);
        juce::DropShadow (juce::Colours::white, radius, {}).drawForImage (g, image);
    }
    ++shadowsMade;

    if (stored.size() >= maxStoredShadows)
        stored.erase (std::min_element (stored.begin(), stored.end(),
                                        [] (const auto& a, const auto& b) { return a.lastUse < b.lastUse; }));
    stored.push_back ({ hash, image.getWidth(), image.getHeight(), radius, blurred, useCounter });
    return stored.back().blurredOutline;
}

void CachedDropShadowEffect::applyEffect (juce::Image& image, juce::Graphics& g, float scaleFactor, float alpha)
{
    // The plain effect's scaling of the shadow to the device's pixels.
    const int radius = juce::roundToInt (static_cast<float> (shadow.radius) * scaleFactor);
    const juce::Point<int> offset (juce::roundToInt (static_cast<float> (shadow.offset.x) * scaleFactor),
                                   juce::roundToInt (static_cast<float> (shadow.offset.y) * scaleFactor));

    // The blur reads its neighbours on both sides, so it needs three pixels each way; a smaller picture
    // (or no radius) is drawn without a shadow rather than blurred past its edges.
    if (image.getWidth() > 2 && image.getHeight() > 2 && radius > 0)
    {
        g.setColour (shadow.colour.withMultipliedAlpha (alpha));
        g.drawImageAt (shadowFor (image, radius), offset.x, offset.y, true);
    }

    g.setOpacity (alpha);
    g.drawImageAt (image, 0, 0);
}
