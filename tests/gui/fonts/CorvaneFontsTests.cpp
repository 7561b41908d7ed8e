/*
 * Checks the embedded fonts through their typeface getters and sized font helpers: a getter must
 * return the same object on each call, and the font made by its helper must use that object. The
 * alarm clock test also turns text into outlines to find out which characters the face can draw.
 */
#include "gui/fonts/CorvaneFonts.h"

#include <gtest/gtest.h>

TEST (CorvaneFonts, EmbeddedInterFacesLoadOnceWithTheirNames)
{
    // Each row pairs a getter with the helper that must use its typeface, so a helper wired to the
    // wrong weight fails.
    struct Face
    {
        juce::Typeface::Ptr (*typeface)();
        juce::Font (*font) (float);
        const char* style;
    };
    for (const auto& face : { Face { CorvaneFonts::getInterRegularTypeface, CorvaneFonts::interRegular, "Regular" },
                              Face { CorvaneFonts::getInterSemiBoldTypeface, CorvaneFonts::interSemiBold, "Semi Bold" },
                              Face { CorvaneFonts::getInterBoldTypeface, CorvaneFonts::interBold, "Bold" },
                              Face { CorvaneFonts::getInterItalicTypeface, CorvaneFonts::interItalic, "Italic" } })
    {
        const auto typeface = face.typeface();
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface, face.typeface()); // one object per process
        EXPECT_EQ (typeface->getName(), "Inter");
        EXPECT_EQ (typeface->getStyle(), face.style);
        const auto font = face.font (13.0f);
        EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
        EXPECT_EQ (font.getTypefacePtr(), typeface);
        EXPECT_GT (font.getStringWidthFloat ("Corvane"), 0.0f);
    }
}

TEST (CorvaneFonts, AlarmClockFaceDrawsDigitsAndNoteLettersButNoSharp)
{
    const auto typeface = CorvaneFonts::getAlarmClockTypeface();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface, CorvaneFonts::getAlarmClockTypeface());
    EXPECT_EQ (typeface->getName(), "DSEG7 Classic");
    const auto font = CorvaneFonts::alarmClock (40.0f);
    EXPECT_EQ (font.getTypefacePtr(), typeface);
    // Every digit of the segment display has the same advance, so readouts do not jitter.
    EXPECT_FLOAT_EQ (font.getStringWidthFloat ("111"), font.getStringWidthFloat ("888"));
    // The outline shows whether anything is drawn, which a width cannot. Each text starts at the
    // origin, so the bounds of two texts can be compared directly.
    const auto outlineOf = [&font] (const juce::String& text)
    {
        juce::Path outline;
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        glyphs.createPath (outline);
        return outline;
    };
    for (const auto* text : { "440", "A", "C", "G" })
        EXPECT_FALSE (outlineOf (text).isEmpty()) << text;
    // '#' draws what any character outside the face draws, so the note labels draw it in another face.
    const auto missing = outlineOf (juce::String::charToString (0x4e00)).getBounds();
    EXPECT_EQ (outlineOf ("#").getBounds(), missing);
    // Guards the comparison above: if all texts gave the same bounds, '#' would match for no
    // reason.
    EXPECT_NE (outlineOf ("A").getBounds(), missing);
}
