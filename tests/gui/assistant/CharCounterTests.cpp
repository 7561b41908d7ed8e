/*
 * Checks that CharCounterComponent counts code points against a limit of 100, turns red past it,
 * and shows the count in right-aligned monospaced type.
 */
#include "gui/assistant/CharCounterComponent.h"

#include <gtest/gtest.h>

namespace
{
TEST (CharCounter, CountsCodePointsAndTurnsRedPastTheLimit)
{
    CharCounterComponent counter;
    EXPECT_EQ (counter.label.getText(), "0/100");
    // 0.35 * 255 = 89.25 is kept as 89, which reads back as about 0.349.
    EXPECT_NEAR (counter.label.getAlpha(), 0.35f, 1.0f / 255.0f); // kept in eight bits
    EXPECT_EQ (counter.label.findColour (juce::Label::textColourId), juce::Colours::white);

    struct Case
    {
        juce::String text;
        const char* shown;
        bool over;
    };
    // Bytes and code points differ here: the first text has 6 bytes but 5 code points, the fourth
    // 7 bytes but 2. Exactly 100 is still within the limit.
    const Case cases[] = {
        { juce::String::fromUTF8 ("h\xc3\xa9llo"), "5/100", false },
        { juce::String::repeatedString ("a", 100), "100/100", false },
        { juce::String::repeatedString ("a", 101), "101/100", true },
        { juce::String::fromUTF8 ("\xe2\x80\x99\xf0\x9f\x8e\xb8"), "2/100", false },
        { {}, "0/100", false },
    };
    // One counter serves all rows, so the row after the red one also checks the return to white.
    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.shown);
        counter.updateCount (row.text);
        EXPECT_EQ (counter.label.getText(), row.shown);
        EXPECT_EQ (counter.isOverLimit(), row.over);
        EXPECT_EQ (counter.label.findColour (juce::Label::textColourId),
                   row.over ? juce::Colour (0xffff0000) : juce::Colours::white);
    }
}

TEST (CharCounter, TheReadoutFillsTheCounterInAMonospacedFace)
{
    CharCounterComponent counter;
    counter.setBounds (572, 599, 100, 50);
    EXPECT_EQ (counter.label.getBounds(), juce::Rectangle<int> (0, 0, 100, 50));
    counter.setFontHeight (12.5f * 1.25f);
    EXPECT_FLOAT_EQ (counter.label.getFont().getHeight(), 15.625f);
    EXPECT_TRUE (counter.label.getFont().getTypefaceName() == "Menlo"
                 || counter.label.getFont().getTypefaceName() == "DejaVu Sans Mono");
    EXPECT_EQ (counter.label.getJustificationType(), juce::Justification (juce::Justification::right));
    // Monospaced: every digit as wide as the next.
    const auto font = counter.label.getFont();
    // In a proportional face "1" is usually narrower than "8".
    EXPECT_FLOAT_EQ (font.getStringWidthFloat ("111/100"), font.getStringWidthFloat ("888/100"));
}
} // namespace
