#include "gui/controls/CachedDropShadowEffect.h"
#include "support/gui/Canvas.h"

#include <gtest/gtest.h>

namespace
{
// A card-like picture: a rounded rectangle inside a transparent margin, in the given colour.
juce::Image card (juce::Image::PixelFormat format, int width, int height, juce::Colour fill, float corner = 4.0f)
{
    juce::Image image (format, width, height, true);
    juce::Graphics g (image);
    if (format == juce::Image::RGB)
        g.fillAll (fill);
    else
    {
        g.setColour (fill);
        g.fillRoundedRectangle (juce::Rectangle<float> (5.0f, 5.0f, width - 10.0f, height - 10.0f), corner);
    }
    return image;
}

// What the effect draws over a grey background.
juce::Image applied (juce::ImageEffectFilter& effect, juce::Image source, float scale, float alpha)
{
    juce::Image target (juce::Image::ARGB, source.getWidth() + 20, source.getHeight() + 20, true);
    juce::Graphics g (target);
    g.fillAll (juce::Colour (0xff406080));
    g.setOrigin (10, 10);
    effect.applyEffect (source, g, scale, alpha);
    return target;
}

} // namespace

TEST (CachedDropShadowEffect, DrawsExactlyWhatThePlainEffectDraws)
{
    const juce::DropShadow shadow (juce::Colour (0x90000000), 4, { 2, 3 });
    struct Case
    {
        juce::Image::PixelFormat format;
        float scale, alpha;
    };
    for (const auto c : { Case { juce::Image::ARGB, 1.0f, 1.0f }, Case { juce::Image::ARGB, 1.25f, 0.6f },
                          Case { juce::Image::ARGB, 0.75f, 1.0f }, Case { juce::Image::RGB, 1.0f, 1.0f },
                          Case { juce::Image::SingleChannel, 2.0f, 0.8f } })
    {
        juce::DropShadowEffect plain;
        plain.setShadowProperties (shadow);
        CachedDropShadowEffect cached;
        cached.setShadowProperties (shadow);
        const auto source = card (c.format, 120, 40, juce::Colour (0xff2a2d31));
        const auto expected = applied (plain, source, c.scale, c.alpha);
        // The first frame makes the shadow, the second draws the stored one: both as the plain effect.
        EXPECT_EQ (corvane::test::differingPixels (applied (cached, source, c.scale, c.alpha), expected), 0) << c.scale;
        EXPECT_EQ (corvane::test::differingPixels (applied (cached, source, c.scale, c.alpha), expected), 0) << c.scale;
        EXPECT_EQ (cached.getNumShadowsMade(), 1);
    }
}

TEST (CachedDropShadowEffect, AShadowIsMadeOncePerOutlineAndRadius)
{
    CachedDropShadowEffect effect;
    effect.setShadowProperties (juce::DropShadow (juce::Colour (0x90000000), 4, {}));

    // Cards of one outline in other colours (hover, other content) share a shadow.
    applied (effect, card (juce::Image::ARGB, 100, 30, juce::Colours::red), 1.0f, 1.0f);
    applied (effect, card (juce::Image::ARGB, 100, 30, juce::Colours::blue), 1.0f, 0.5f);
    EXPECT_EQ (effect.getNumShadowsMade(), 1);

    // Another outline, size or radius (a new scale) each make their own.
    applied (effect, card (juce::Image::ARGB, 100, 30, juce::Colours::red, 9.0f), 1.0f, 1.0f);
    applied (effect, card (juce::Image::ARGB, 101, 30, juce::Colours::red), 1.0f, 1.0f);
    applied (effect, card (juce::Image::ARGB, 100, 30, juce::Colours::red), 1.5f, 1.0f);
    EXPECT_EQ (effect.getNumShadowsMade(), 4);
    EXPECT_EQ (effect.getNumStoredShadows(), 4u);

    // A translucent pixel inside the picture changes its outline.
    auto marked = card (juce::Image::ARGB, 100, 30, juce::Colours::red);
    marked.setPixelAt (50, 15, juce::Colour (0x80ff0000));
    applied (effect, marked, 1.0f, 1.0f);
    EXPECT_EQ (effect.getNumShadowsMade(), 5);
}

TEST (CachedDropShadowEffect, KeepsOnlyTheLatestOutlines)
{
    CachedDropShadowEffect effect;
    effect.setShadowProperties (juce::DropShadow (juce::Colour (0x90000000), 3, {}));
    const auto first = card (juce::Image::ARGB, 60, 20, juce::Colours::white);
    applied (effect, first, 1.0f, 1.0f);
    for (int i = 1; i < 20; ++i)
    {
        applied (effect, card (juce::Image::ARGB, 60 + i, 20, juce::Colours::white), 1.0f, 1.0f);
        applied (effect, first, 1.0f, 1.0f); // kept in use, so never the one dropped
    }
    EXPECT_EQ (effect.getNumStoredShadows(), CachedDropShadowEffect::maxStoredShadows);
    EXPECT_EQ (effect.getNumShadowsMade(), 20);

    // The oldest of the others was dropped and is made again.
    applied (effect, card (juce::Image::ARGB, 61, 20, juce::Colours::white), 1.0f, 1.0f);
    EXPECT_EQ (effect.getNumShadowsMade(), 21);
}

TEST (CachedDropShadowEffect, PicturesTooSmallToBlurAreDrawnWithoutAShadow)
{
    CachedDropShadowEffect effect;
    effect.setShadowProperties (juce::DropShadow (juce::Colours::black, 4, {}));
    for (const auto size : { juce::Point<int> (2, 40), juce::Point<int> (40, 1), juce::Point<int> (1, 1) })
    {
        juce::Image source (juce::Image::ARGB, size.x, size.y, true);
        source.clear (source.getBounds(), juce::Colours::yellow);
        const auto drawn = applied (effect, source, 1.0f, 1.0f);
        EXPECT_EQ (drawn.getPixelAt (10, 10), juce::Colours::yellow);
    }
    EXPECT_EQ (effect.getNumShadowsMade(), 0);
}
