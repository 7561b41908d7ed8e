/*
 * Loads the discover pictures by name through the resource loader and checks their sizes and
 * pixels, so that a wrong or badly exported picture is noticed. Bitmaps are read directly, with a
 * helper that counts white and transparent pixels in one frame of a strip. Vector drawables have
 * no pixels of their own, so they are first drawn into a cleared image and then examined the same
 * way.
 */
#include "common/images/CorvaneResourceLoader.h"

#include <gtest/gtest.h>

namespace
{
// Partly transparent edge pixels and opaque pixels of another colour fall into neither count, so
// the two need not add up to the frame's area.
struct FrameSummary
{
    int white = 0;       // opaque white pixels
    int transparent = 0; // fully transparent pixels
};

// The frame has to lie within the image: getPixelAt gives transparent black outside it, which
// would be counted as transparent.
FrameSummary summarise (const juce::Image& image, juce::Rectangle<int> frame)
{
    FrameSummary summary;
    for (int y = frame.getY(); y < frame.getBottom(); ++y)
        for (int x = frame.getX(); x < frame.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            summary.white += pixel == juce::Colours::white ? 1 : 0;
            summary.transparent += pixel.getAlpha() == 0 ? 1 : 0;
        }
    return summary;
}
} // namespace

TEST (DiscoverResources, ActionStripsAreWhiteGlyphsOffAboveOn)
{
    for (const char* name : { "QX_Bookmark_Icon_Filmstrip.png", "QX_Download_Icon_Filmstrip.png",
                              "QX_Audition_Icon_Filmstrip.png", "QX_Follow_Icon_Filmstrip.png", "Trash_Icon.png" })
    {
        SCOPED_TRACE (name);
        const auto strip = CorvaneResourceLoader::getImage (name);
        // The frames and pixels below depend on this size. A failure ends the whole test, so the
        // names after it are not looked at.
        ASSERT_EQ (strip.getBounds(), juce::Rectangle<int> (0, 0, 96, 192));
        const auto off = summarise (strip, { 0, 0, 96, 96 });
        const auto on = summarise (strip, { 0, 96, 96, 96 });
        // White glyphs on a transparent ground: an outline above, the filled glyph below.
        EXPECT_GT (off.white, 100);
        EXPECT_GT (on.white, 100);
        // At least 3072 of the 9216 pixels have to be clear in the outline frame, but only 2304 in
        // the filled one, whose glyph covers more.
        EXPECT_GT (off.transparent, 96 * 96 / 3);
        EXPECT_GT (on.transparent, 96 * 96 / 4);
        int differing = 0;
        // Each pixel is compared with the one 96 rows below it, its counterpart in the other
        // frame. A strip holding the same glyph twice would count 0.
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                differing += strip.getPixelAt (x, y) != strip.getPixelAt (x, y + 96) ? 1 : 0;
        EXPECT_GT (differing, 200);
        EXPECT_EQ (strip.getPixelAt (0, 0).getAlpha(), 0);
        EXPECT_EQ (strip.getPixelAt (0, 96).getAlpha(), 0);
    }
}

TEST (DiscoverResources, SinglePictures)
{
    const auto back = CorvaneResourceLoader::getImage ("QX_Browser_Back_Icon.png");
    ASSERT_EQ (back.getBounds(), juce::Rectangle<int> (0, 0, 96, 96));
    EXPECT_GT (summarise (back, back.getBounds()).white, 100);
    // A chevron pointing left: its tip on the left half, its arms reaching the right half.
    EXPECT_EQ (back.getPixelAt (32, 48), juce::Colours::white);
    // The centre is empty, which tells an open chevron from a filled triangle.
    EXPECT_EQ (back.getPixelAt (48, 48).getAlpha(), 0);

    const auto coin = CorvaneResourceLoader::getImage ("QX_Monetization_Icon.png");
    ASSERT_EQ (coin.getBounds(), juce::Rectangle<int> (0, 0, 64, 64));
    EXPECT_EQ (coin.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (coin.getPixelAt (32, 32), juce::Colours::white);
    EXPECT_EQ (coin.getPixelAt (20, 32).getAlpha(), 0xff);
}

TEST (DiscoverResources, ArtistPackIconIsGreyAndCheckedBadgeIsBlack)
{
    for (const auto& [name, colour] : { std::pair { "Artist Pack Icon.svg", juce::Colour (0xff7a7a7a) },
                                        std::pair { "checked.svg", juce::Colour (0xff000000) } })
    {
        SCOPED_TRACE (name);
        const auto drawable = CorvaneResourceLoader::getDrawable (name);
        ASSERT_NE (drawable, nullptr);
        juce::Image image (juce::Image::ARGB, 48, 48, true);
        {
            // The inner scope ends the Graphics before the pixels are read, so that the drawing is
            // complete by then.
            juce::Graphics g (image);
            drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        }
        int matching = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                matching += pixel == colour ? 1 : 0;
                // Edge pixels are partly transparent; the opaque ones carry the colour.
                if (pixel.getAlpha() > 0xc0)
                {
                    // The image stores premultiplied colour, so reading a partly transparent pixel
                    // back can round. For the grey, 0x7a is 122 and 114 to 130 passes.
                    EXPECT_NEAR (pixel.getRed(), colour.getRed(), 8) << x << "," << y;
                    EXPECT_NEAR (pixel.getBlue(), colour.getBlue(), 8) << x << "," << y;
                }
            }
        EXPECT_GT (matching, 200);
    }
    // The badge's tick is cut out of its disc.
    const auto badge = CorvaneResourceLoader::getDrawable ("checked.svg");
    juce::Image image (juce::Image::ARGB, 24, 24, true);
    {
        juce::Graphics g (image);
        badge->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    EXPECT_EQ (image.getPixelAt (12, 4).getAlpha(), 0xff);
    EXPECT_EQ (image.getPixelAt (10, 14).getAlpha(), 0);
}
