/*
 * Checks the image scaling in two layers: the Lanczos resampler that works on raw bytes, and the
 * cache that keeps resampled copies of a source image. The resampler tests compare exact output
 * bytes, the filter sizes and the refused requests. The cache tests follow the number of cached
 * images and compare pixel data pointers to tell a reused picture from a new one. The drawing
 * tests then read single pixels inside and just outside the drawn area.
 */
#include "common/images/CachedResampledImage.h"
#include "common/images/LanczosImageResampler.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<std::uint8_t> resampleRow (const std::vector<std::uint8_t>& row, int targetWidth)
{
    std::vector<std::uint8_t> out (static_cast<size_t> (targetWidth));
    CorvaneGui::LanczosImageResampler resampler;
    // ASSERT needs a function that returns void, so this helper uses EXPECT and still returns the
    // row.
    EXPECT_TRUE (resampler.resample (row.data(), static_cast<int> (row.size()), 1, 1, out.data(), targetWidth, 1));
    return out;
}

juce::Image filled (juce::Image::PixelFormat format, int width, int height, juce::Colour colour)
{
    juce::Image image (format, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

TEST (LanczosResampler, EnlargedRowsMatchTheKernel)
{
    // The kernel is symmetric and its weights sum to 1, so the two halves complement each other: 0
    // + 255 and 54 + 201 both give 255.
    EXPECT_EQ (resampleRow ({ 0, 255 }, 4), (std::vector<std::uint8_t> { 0, 54, 201, 255 }));
    // A single bright pixel shows the negative lobes cut at 0 and the outer positive lobes.
    EXPECT_EQ (resampleRow ({ 0, 0, 255, 0, 0 }, 10),
               (std::vector<std::uint8_t> { 8, 0, 0, 69, 228, 228, 69, 0, 0, 8 }));
}

TEST (LanczosResampler, ColumnsAndChannelsAreFilteredAlike)
{
    // The same column vertically, and the same row in every channel of a 3- and 4-channel image.
    const std::vector<std::uint8_t> expected { 8, 0, 0, 69, 228, 228, 69, 0, 0, 8 };
    std::vector<std::uint8_t> column { 0, 0, 255, 0, 0 }, out (10);
    CorvaneGui::LanczosImageResampler resampler;
    ASSERT_TRUE (resampler.resample (column.data(), 1, 5, 1, out.data(), 1, 10));
    EXPECT_EQ (out, expected);

    for (int channels : { 3, 4 })
    {
        std::vector<std::uint8_t> source (5 * static_cast<size_t> (channels), 0);
        // This lights the middle one of five pixels in every channel; with 3 channels those are
        // bytes 6, 7 and 8.
        for (int c = 0; c < channels; ++c)
            source[2 * static_cast<size_t> (channels) + static_cast<size_t> (c)] = 255;
        std::vector<std::uint8_t> wide (10 * static_cast<size_t> (channels));
        ASSERT_TRUE (resampler.resample (source.data(), 5, 1, channels, wide.data(), 10, 1));
        for (int x = 0; x < 10; ++x)
            for (int c = 0; c < channels; ++c)
                EXPECT_EQ (wide[static_cast<size_t> (x * channels + c)], expected[static_cast<size_t> (x)])
                    << channels << " channels, x " << x;
    }
}

TEST (LanczosResampler, TapsFollowTheScale)
{
    struct Case
    {
        double scale;
        int taps;
        double support;
    };
    // The scale is source pixels per target pixel. Enlarging keeps the support at 3, while
    // shrinking widens it: 3 x 2.5 is 7.5. Taps are twice the support rounded up, so 7.5 becomes 8
    // and gives 16.
    for (const auto& [scale, taps, support] :
         { Case { 0.5, 6, 3.0 }, Case { 2.0, 12, 6.0 }, Case { 2.5, 16, 7.5 }, Case { 4.0, 24, 12.0 } })
    {
        CorvaneGui::LanczosFilterBank bank;
        // The first call reports a change; repeating it with the same values reports none.
        EXPECT_TRUE (bank.update (3.0, scale, 1));
        EXPECT_FALSE (bank.update (3.0, scale, 1));
        EXPECT_EQ (bank.getTaps(), taps) << scale;
        EXPECT_DOUBLE_EQ (bank.getSupport(), support) << scale;
        // Every phase's filter sums to 1.
        for (double fraction : { 0.0, 0.25, 0.5, 0.999 })
        {
            const float* filter = bank.getFilter (fraction);
            double sum = 0.0;
            for (int i = 0; i < taps; ++i)
                sum += filter[i];
            // The weights are floats, so their sum may miss 1 by a little.
            EXPECT_NEAR (sum, 1.0, 1e-5);
        }
    }
}

TEST (LanczosResampler, UniformImagesStayUniform)
{
    struct Case
    {
        int sw, sh, dw, dh, channels;
    };
    // The last case enlarges the width and shrinks the height, so both directions are used in one
    // call.
    for (const auto& [sw, sh, dw, dh, channels] : { Case { 7, 5, 31, 17, 4 }, Case { 64, 48, 9, 5, 3 },
                                                    Case { 33, 1, 100, 3, 1 }, Case { 100, 100, 170, 13, 4 } })
    {
        std::vector<std::uint8_t> source (static_cast<size_t> (sw * sh * channels));
        // Each channel has its own value, 40, 90, 140 and 190, so mixed-up channels would show as
        // well as uneven weights.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<std::uint8_t> (40 + 50 * static_cast<int> (i % static_cast<size_t> (channels)));
        std::vector<std::uint8_t> out (static_cast<size_t> (dw * dh * channels));
        CorvaneGui::LanczosImageResampler resampler;
        ASSERT_TRUE (resampler.resample (source.data(), sw, sh, channels, out.data(), dw, dh));
        // ASSERT stops at the first wrong byte instead of reporting thousands of them.
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ (out[i], source[i % static_cast<size_t> (channels)])
                << sw << "x" << sh << " -> " << dw << "x" << dh;
    }
}

TEST (LanczosResampler, RefusesRequestsBeyondItsLimits)
{
    // The output starts filled with 7, so the last check can tell that a refused request wrote
    // nothing.
    std::vector<std::uint8_t> pixel { 1, 2, 3, 4 }, out (4, 7);
    CorvaneGui::LanczosImageResampler resampler;
    EXPECT_FALSE (resampler.resample (pixel.data(), 1, 1, 4, out.data(), 0, 1));
    // Two channels are refused; the tests above use 1, 3 and 4.
    EXPECT_FALSE (resampler.resample (pixel.data(), 1, 1, 2, out.data(), 1, 1));
    // This one fails on its long side alone, with only 160,000 bytes of output. The next would
    // need 1.6 billion bytes.
    EXPECT_FALSE (CorvaneGui::LanczosImageResampler::isWithinLimits (1, 1, 40000, 1, 4));
    EXPECT_FALSE (CorvaneGui::LanczosImageResampler::isWithinLimits (1, 1, 20000, 20000, 4));
    EXPECT_TRUE (CorvaneGui::LanczosImageResampler::isWithinLimits (1024, 1024, 170, 170, 4));
    EXPECT_EQ (out, (std::vector<std::uint8_t> (4, 7)));
}

TEST (CachedResampledImage, KeysFollowTheTargetAfterTheZeroSideRule)
{
    auto cached = CachedResampledImage::create (filled (juce::Image::ARGB, 300, 200, juce::Colours::red));
    // A side given as 0 follows from the other one: 300 x 100 / 200 is 150.
    const auto half = cached->resampleImageHighQuality ({ 0, 0, 300, 200 }, 0, 100);
    EXPECT_EQ (half.getWidth(), 150);
    EXPECT_EQ (half.getHeight(), 100);
    EXPECT_EQ (cached->getNumCachedImages(), 1);
    // The explicit size is the same key: the same pixels come back, nothing new is made.
    const auto again = cached->resampleImageHighQuality ({ 0, 0, 300, 200 }, 150, 100);
    // Equal pointers mean that both images share the same pixels, not merely that they look alike.
    EXPECT_EQ (again.getPixelData(), half.getPixelData());
    EXPECT_EQ (cached->getNumCachedImages(), 1);
    EXPECT_EQ (half.getPixelAt (75, 50), juce::Colours::red);

    // Ratios round to the nearest pixel: 5 x 2 at height 1 is 2 x 1 (2.5 to even).
    auto small = CachedResampledImage::create (filled (juce::Image::RGB, 5, 2, juce::Colours::blue));
    const auto tiny = small->resampleImageHighQuality ({ 0, 0, 5, 2 }, 0, 1);
    EXPECT_EQ (tiny.getWidth(), 2);
    EXPECT_EQ (tiny.getHeight(), 1);
    EXPECT_EQ (tiny.getFormat(), juce::Image::RGB);
}

TEST (CachedResampledImage, SameSizeAndZeroTargetsReturnTheSourceUncached)
{
    const auto source = filled (juce::Image::ARGB, 40, 30, juce::Colours::green);
    auto cached = CachedResampledImage::create (source);
    EXPECT_EQ (cached->resampleImageHighQuality (source.getBounds(), 40, 30).getPixelData(), source.getPixelData());
    // With both sides 0 the source's own size applies.
    EXPECT_EQ (cached->resampleImageHighQuality (source.getBounds(), 0, 0).getPixelData(), source.getPixelData());
    // Outside the image: an invalid image, not cached.
    EXPECT_FALSE (cached->resampleImageHighQuality ({ 100, 100, 10, 10 }, 20, 20).isValid());
    // A target beyond the resampler's limits also gives an invalid image, and the count below
    // shows that no failed request is cached.
    EXPECT_FALSE (cached->resampleImageHighQuality (source.getBounds(), 40000, 10).isValid());
    EXPECT_EQ (cached->getNumCachedImages(), 0);
    // A null source stays null.
    auto empty = CachedResampledImage::create (juce::Image());
    // Creating from a null image still gives an object that can be called.
    EXPECT_FALSE (empty->getSourceImage().isValid());
    EXPECT_FALSE (empty->resampleImageHighQuality ({ 0, 0, 10, 10 }, 20, 20).isValid());
}

TEST (CachedResampledImage, PartlyOutsideAreasResampleTheirInsideUnderTheRequestedKey)
{
    juce::Image source (juce::Image::ARGB, 20, 10, true);
    source.clear ({ 0, 0, 10, 10 }, juce::Colours::white);
    source.clear ({ 10, 0, 10, 10 }, juce::Colours::black);
    auto cached = CachedResampledImage::create (source);
    // The right half, asked for with an area that runs past the image, fills the whole target.
    const auto right = cached->resampleImageHighQuality ({ 10, 0, 20, 10 }, 8, 8);
    ASSERT_TRUE (right.isValid());
    // The white half next to the area must not bleed into column 0. If the outside part kept its
    // share of the target, column 7 would not be black.
    EXPECT_EQ (right.getPixelAt (0, 4), juce::Colours::black);
    EXPECT_EQ (right.getPixelAt (7, 4), juce::Colours::black);
}

TEST (CachedResampledImage, DrawAtUsesTheDevicePixelScale)
{
    const auto source = filled (juce::Image::ARGB, 200, 80, juce::Colours::orange);
    auto cached = CachedResampledImage::create (source);

    // At scale 2 the 100 x 40 rectangle is the source's own size: drawn as is, nothing cached.
    juce::Image doubled (juce::Image::ARGB, 200, 80, true);
    {
        // The inner scope ends the graphics context before the pixels are read.
        juce::Graphics g (doubled);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        cached->drawAt (g, { 0, 0, 100, 40 });
    }
    EXPECT_EQ (cached->getNumCachedImages(), 0);
    EXPECT_EQ (doubled.getPixelAt (199, 79), juce::Colours::orange);

    // At scale 1 the picture is resampled to 100 x 40 once.
    juce::Image single (juce::Image::ARGB, 120, 60, true);
    {
        juce::Graphics g (single);
        cached->drawAt (g, { 10, 10, 100, 40 });
        cached->drawAt (g, { 10, 10, 100, 40 });
    }
    // The second draw has the same size and scale, so it reuses the picture made by the first.
    EXPECT_EQ (cached->getNumCachedImages(), 1);
    // The rectangle covers columns 10 to 109 and rows 10 to 49. Its corner pixels must be full
    // orange, and the pixels diagonally outside them untouched.
    EXPECT_EQ (single.getPixelAt (10, 10), juce::Colours::orange);
    EXPECT_EQ (single.getPixelAt (109, 49), juce::Colours::orange);
    EXPECT_EQ (single.getPixelAt (9, 9).getAlpha(), 0);
    EXPECT_EQ (single.getPixelAt (110, 50).getAlpha(), 0);
}

TEST (CachedResampledImage, DrawFrameAtDrawsEachFrameAtTheOrigin)
{
    const juce::Colour colours[] = { juce::Colours::red, juce::Colours::lime, juce::Colours::blue };
    juce::Image strip (juce::Image::ARGB, 30, 90, true);
    for (int frame = 0; frame < 3; ++frame)
        strip.clear ({ 0, frame * 30, 30, 30 }, colours[frame]);
    auto cached = CachedResampledImage::create (strip);

    for (int frame = 0; frame < 3; ++frame)
    {
        // Each frame gets a fresh target, so a pixel left by an earlier frame cannot pass for this
        // one.
        juce::Image target (juce::Image::ARGB, 60, 60, true);
        juce::Graphics g (target);
        cached->drawFrameAt (g, { 0, frame * 30, 30, 30 }, 20, 20);
        EXPECT_EQ (target.getPixelAt (10, 10), colours[frame]);
        // The point (25, 25) lies inside a 30 x 30 frame but outside the 20 x 20 target size, so
        // it stays clear only if the frame was scaled down.
        EXPECT_EQ (target.getPixelAt (25, 25).getAlpha(), 0);
        // The source area is part of the cache key, so three frames of equal size make three
        // entries.
        EXPECT_EQ (cached->getNumCachedImages(), frame + 1);
    }
}
