/*
 * Turns embedded font data into typefaces and builds fonts of a requested height from them. Each
 * typeface getter holds its result in a function-local static, so the first call creates it and
 * later calls return the same pointer. The font functions pass that pointer through one shared
 * helper. The size functions at the end measure the bold face to convert a capital's height into a
 * font height.
 */
#include "gui/fonts/CorvaneFonts.h"

#include "CorvaneFontData.h"

namespace CorvaneFonts
{
juce::Typeface::Ptr getInterRegularTypeface()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        CorvaneFontData::InterRegular_otf, CorvaneFontData::InterRegular_otfSize);
    return typeface;
}

juce::Typeface::Ptr getInterSemiBoldTypeface()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        CorvaneFontData::InterSemiBold_otf, CorvaneFontData::InterSemiBold_otfSize);
    return typeface;
}

juce::Typeface::Ptr getInterBoldTypeface()
{
    static const juce::Typeface::Ptr typeface =
        juce::Typeface::createSystemTypefaceFor (CorvaneFontData::InterBold_otf, CorvaneFontData::InterBold_otfSize);
    return typeface;
}

juce::Typeface::Ptr getInterItalicTypeface()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        CorvaneFontData::InterItalic_otf, CorvaneFontData::InterItalic_otfSize);
    return typeface;
}

juce::Typeface::Ptr getAlarmClockTypeface()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        CorvaneFontData::DSEG7ClassicRegular_ttf, CorvaneFontData::DSEG7ClassicRegular_ttfSize);
    return typeface;
}

namespace
{
juce::Font withHeight (juce::Typeface::Ptr typeface, float height)
{
    juce::Font font (typeface);
    font.setHeight (height);
    return font;
}
} // namespace

juce::Font interRegular (float height)
{
    return withHeight (getInterRegularTypeface(), height);
}

juce::Font interSemiBold (float height)
{
    return withHeight (getInterSemiBoldTypeface(), height);
}

juce::Font interBold (float height)
{
    return withHeight (getInterBoldTypeface(), height);
}

juce::Font interItalic (float height)
{
    return withHeight (getInterItalicTypeface(), height);
}
juce::Font alarmClock (float height)
{
    return withHeight (getAlarmClockTypeface(), height);
}

float capHeightShare()
{
    // Measured on the first call only; later calls return the stored ratio.
    static const float share = []
    {
        // The letter's outline, not its line box: the height a reader sees.
        juce::GlyphArrangement glyphs;
        // At a font height of 100, an H outline 73 high gives a share of 0.73.
        glyphs.addLineOfText (interBold (100.0f), "H", 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        const float height = outline.getBounds().getHeight();
        // An empty outline has height 0; the fallback keeps smallestReadableHeight from dividing
        // by zero.
        return height > 0.0f ? height / 100.0f : 0.7f;
    }();
    return share;
}

float smallestReadableHeight (float deviceScale)
{
    // With a share of 0.7, scale 1 gives 7 / 0.7 = 10 and scale 2 gives 5. deviceScale must be
    // above zero.
    return minimumCapHeight / capHeightShare() / deviceScale;
}
} // namespace CorvaneFonts
