#include "common/images/CachedResampledImage.h"

#include "common/images/LanczosImageResampler.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

struct CachedResampledImage::State
{
    juce::Image source;
    std::map<std::string, juce::Image> cache;
};

struct CachedResampledImage::make_shared_enabler : public CachedResampledImage
{
    explicit make_shared_enabler (const juce::Image& image) : CachedResampledImage (image) {}
};

namespace
{
int channelsOf (const juce::Image& image)
{
    if (! image.isValid())
        return 0;
    switch (image.getFormat())
    {
        case juce::Image::RGB: return 3;
        case juce::Image::ARGB: return 4;
        case juce::Image::SingleChannel: return 1;
        case juce::Image::UnknownFormat:
        default: return 0;
    }
}

std::string keyFor (int targetWidth, int targetHeight, juce::Rectangle<int> area)
{
    return std::to_string (targetWidth) + "_" + std::to_string (targetHeight) + "__" + std::to_string (area.getX())
           + "_" + std::to_string (area.getY()) + "_" + std::to_string (area.getWidth()) + "_"
           + std::to_string (area.getHeight());
}

// A zero side follows the other side's ratio to the area; both zero keep the area's size.
void applyZeroSides (juce::Rectangle<int> area, int& width, int& height)
{
    if (width == 0 && height == 0)
    {
        width = area.getWidth();
        height = area.getHeight();
    }
    else if (width == 0)
        width = area.getHeight() > 0
                    ? juce::roundToInt (area.getWidth() * (static_cast<double> (height) / area.getHeight()))
                    : 0;
    else if (height == 0)
        height = area.getWidth() > 0
                     ? juce::roundToInt (area.getHeight() * (static_cast<double> (width) / area.getWidth()))
                     : 0;
}

// The image's bytes as stored, packed into rows of width × channels bytes.
void copyToPacked (const juce::Image& image, int channels, std::vector<std::uint8_t>& packed)
{
    const int width = image.getWidth();
    const int height = image.getHeight();
    packed.resize (static_cast<std::size_t> (width) * static_cast<std::size_t> (height) * channels);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* in = data.getLinePointer (y);
        std::uint8_t* out = packed.data() + static_cast<std::size_t> (y) * width * channels;
        if (data.pixelStride == channels)
            std::memcpy (out, in, static_cast<std::size_t> (width) * channels);
        else
            for (int x = 0; x < width; ++x)
                std::memcpy (out + x * channels, in + x * data.pixelStride, static_cast<std::size_t> (channels));
    }
}

void copyFromPacked (const std::vector<std::uint8_t>& packed, int channels, juce::Image& image)
{
    const int width = image.getWidth();
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const std::uint8_t* in = packed.data() + static_cast<std::size_t> (y) * width * channels;
        std::uint8_t* out = data.getLinePointer (y);
        if (data.pixelStride == channels)
            std::memcpy (out, in, static_cast<std::size_t> (width) * channels);
        else
            for (int x = 0; x < width; ++x)
                std::memcpy (out + x * data.pixelStride, in + x * channels, static_cast<std::size_t> (channels));
    }
}
} // namespace

std::unique_ptr<CachedResampledImage> CachedResampledImage::create (const juce::Image& image)
{
    return std::make_unique<make_shared_enabler> (image);
}

CachedResampledImage::CachedResampledImage (const juce::Image& image) : state (std::make_unique<State>())
{
    state->source = image;
}

CachedResampledImage::~CachedResampledImage() = default;

const juce::Image& CachedResampledImage::getSourceImage() const
{
    return state->source;
}

int CachedResampledImage::getNumCachedImages() const
{
    return static_cast<int> (state->cache.size());
}

juce::Image CachedResampledImage::resampleImageHighQuality (juce::Rectangle<int> area, int width, int height)
{
    applyZeroSides (area, width, height);
    const juce::Image clipped = state->source.getClippedImage (area);
    if (width == area.getWidth() && height == area.getHeight())
        return clipped;

    const std::string key = keyFor (width, height, area);
    if (auto found = state->cache.find (key); found != state->cache.end())
        return found->second;

    const int channels = channelsOf (clipped);
    if (channels == 0 || width <= 0 || height <= 0
        || ! CorvaneGui::LanczosImageResampler::isWithinLimits (clipped.getWidth(), clipped.getHeight(), width, height,
                                                                channels))
        return {};

    juce::Image result (clipped.getFormat(), width, height, true);
    std::vector<std::uint8_t> packedSource;
    copyToPacked (clipped, channels, packedSource);
    std::vector<std::uint8_t> packedResult (static_cast<std::size_t> (width) * static_cast<std::size_t> (height)
                                            * channels);
    CorvaneGui::LanczosImageResampler resampler;
    if (! resampler.resample (packedSource.data(), clipped.getWidth(), clipped.getHeight(), channels,
                              packedResult.data(), width, height))
        return {};
    copyFromPacked (packedResult, channels, result);
    return state->cache.emplace (key, result).first->second;
}

void CachedResampledImage::drawAt (juce::Graphics& g, juce::Rectangle<int> destination)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    const juce::Image image = resampleImageHighQuality (
        state->source.getBounds(), juce::roundToInt (static_cast<float> (destination.getWidth()) * scale),
        juce::roundToInt (static_cast<float> (destination.getHeight()) * scale));
    g.drawImageTransformed (
        image, juce::AffineTransform::scale (1.0f / scale)
                   .translated (static_cast<float> (destination.getX()), static_cast<float> (destination.getY())));
}

void CachedResampledImage::drawFrameAt (juce::Graphics& g, juce::Rectangle<int> frame, int width, int height)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    const juce::Image image = resampleImageHighQuality (frame, juce::roundToInt (static_cast<float> (width) * scale),
                                                        juce::roundToInt (static_cast<float> (height) * scale));
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}
