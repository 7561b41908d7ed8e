#include "gui/fonts/CorvaneFonts.h"

#include <gtest/gtest.h>

TEST (CorvaneFonts, EmbeddedInterFacesLoadOnceWithTheirNames)
{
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
