/*
 * Compares converted Markdown with the exact markup expected of it. Short constructs come from a
 * table of input and output pairs, while long repetitive lines are generated together with a
 * result that follows from their pattern. Both go through the static convertMarkdownToMarkup, so
 * no display is built and no state passes from one case to the next.
 */
#include "gui/assistant/BarelyMLDisplay.h"

#include <gtest/gtest.h>

namespace
{
struct Conversion
{
    const char* markdown;
    const char* markup;
};

// Two stars become one and a single star becomes an underscore, even when it stands alone as in 2
// * 3. A table's first row turns to carets only above a row of plain dashes, which is then
// dropped; with a colon in that row the table stays as it was.
const Conversion conversions[] = {
    { "* item", "- item" },
    { "  * item", "  - item" },
    { "+ item", "- item" },
    { "**b** *i* __u__", "*b* _i_ *u*" },
    { "2 * 3", "2 _ 3" },
    { "![alt](img.png) after", "{{img.png}} after" },
    { "[![alt](img)](http://u)", "[[http://u|{{img}}]]" },
    { "[a](x)", "[[x|a]]" },
    { "[a](x) [b](y)", "[[x|a]] [[y|b]]" },
    { "see [a](x), [b](y) and [c](z).", "see [[x|a]], [[y|b]] and [[z|c]]." },
    { "<https://x.y/z> <mailto:a@b> <no> <https://c>", "[[https://x.y/z]] [[mailto:a@b]] <no> <https://c>" },
    { "<http://a<https://b>>", "[[http://a[[https://b]]]]" },
    { "| a | b |\n|---|---|\n| 1 | 2 |", "^ a ^ b ^\n| 1 | 2 |" },
    { "| h |\n| - |", "^ h ^\n" },
    { "| a |\n|:--|\n| 1 |", "| a |\n|:--|\n| 1 |" },
    { "| a |\n| 1 |", "| a |\n| 1 |" },
    { "# Title\n1. one", "# Title\n1. one" },
    { "a\r\nb\rc\n", "a\nb\nc\n" },
    { "", "" },
};

TEST (MarkdownConversion, ConvertsEachConstructToMarkup)
{
    for (const auto& conversion : conversions)
        EXPECT_EQ (BarelyMLDisplay::convertMarkdownToMarkup (juce::String::fromUTF8 (conversion.markdown)),
                   juce::String::fromUTF8 (conversion.markup))
            << conversion.markdown;
}

// A link's target and label come back exactly, whatever the line holds around them.
TEST (MarkdownConversion, LinksOfAHostileLineConvertInOnePass)
{
    juce::String line, expected;
    for (int i = 0; i < 20000; ++i)
    {
        line << "[l" << i << "](u" << i << ") ";
        expected << "[[u" << i << "|l" << i << "]] ";
    }
    EXPECT_EQ (BarelyMLDisplay::convertMarkdownToMarkup (line), expected);

    // Each pair of stars becomes one star, so 1048576 characters shrink to 524288.
    const auto stars = juce::String::repeatedString ("*", 1 << 20);
    EXPECT_EQ (BarelyMLDisplay::convertMarkdownToMarkup (stars), juce::String::repeatedString ("*", 1 << 19));

    // Each image's address holds the next image, so every pass of a whole-line rewrite would find one more.
    const auto nested = juce::String::repeatedString ("![x](", 20000) + juce::String::repeatedString (")", 20000);
    EXPECT_EQ (BarelyMLDisplay::convertMarkdownToMarkup (nested),
               juce::String::repeatedString ("{{", 20000) + juce::String::repeatedString ("}}", 20000));
    // With no closing parenthesis neither opener counts as an image, and the text stays unchanged.
    EXPECT_EQ (BarelyMLDisplay::convertMarkdownToMarkup ("![x](![x]("), "![x](![x](");
    // Two openers share one closing parenthesis: the outer image takes it, and the inner opener
    // remains plain text inside the address.
    EXPECT_EQ (BarelyMLDisplay::convertMarkdownToMarkup ("![a](![b](c)"), "{{![b](c}}");
}
} // namespace
