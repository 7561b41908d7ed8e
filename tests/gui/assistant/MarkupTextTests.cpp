/*
 * Exercises the steps that turn markup into styled text: splitting into lines, classifying a line,
 * parsing colours, extracting links, styling runs and splitting table rows. The line, colour, link
 * and row functions are called directly with literal input. Styling goes through a fixture that
 * flattens the resulting AttributedString into spans, so a test can compare text, weight, colour
 * and height run by run. Long repetitive inputs check that the results stay exact at sizes where
 * repeated rescanning would be slow.
 */
#include "gui/assistant/BarelyMLDisplay.h"
#include "gui/assistant/MarkupText.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST (MarkupLines, SplitsAtEveryKindOfLineBreak)
{
    // Empty text has no lines at all, whereas a trailing break adds an empty last line: two breaks
    // alone give three empty lines.
    EXPECT_EQ (MarkupText::splitLines ("").size(), 0);
    EXPECT_EQ (MarkupText::splitLines ("a\r\nb\rc\nd"), juce::StringArray ({ "a", "b", "c", "d" }));
    EXPECT_EQ (MarkupText::splitLines ("a\n"), juce::StringArray ({ "a", "" }));
    EXPECT_EQ (MarkupText::splitLines ("\n\n"), juce::StringArray ({ "", "", "" }));
}

struct LineKind
{
    const char* line;
    bool listItem, admonition, image;
};

// Position decides most cases. A list item may be indented, but an admonition or image has to
// start in the first column; trailing spaces after an image are accepted. A list marker before
// INFO: makes the line a list item and not an admonition, and a link counts as an image line when
// its label is an image.
const LineKind lineKinds[] = {
    { "  - word", true, false, false },
    { "word - more", false, false, false },
    { "1. word", true, false, false },
    { " . word", true, false, false },
    { ". word", false, false, false },
    { "a. word", false, false, false },
    { "- INFO: word", true, false, false },
    { "INFO: 1. word", false, true, false },
    { "INFO: word", false, true, false },
    { " INFO: word", false, false, false },
    { "WARNING: x", false, true, false },
    { "{{name}}", false, false, true },
    { "{{name?200}}  ", false, false, true },
    { " {{name}}", false, false, false },
    { "[[http://t|{{img}}]]", false, false, true },
    { "[[http://t|text]]", false, false, false },
};

TEST (MarkupLines, ClassifiesLines)
{
    for (const auto& kind : lineKinds)
    {
        EXPECT_EQ (BarelyMLDisplay::isListItemLine (kind.line), kind.listItem) << kind.line;
        EXPECT_EQ (BarelyMLDisplay::isAdmonitionLine (kind.line), kind.admonition) << kind.line;
        EXPECT_EQ (BarelyMLDisplay::isImageLine (kind.line), kind.image) << kind.line;
    }
}

TEST (MarkupColours, ParsesEveryNotation)
{
    const juce::Colour fallback (0xff123456);
    // Three digits are doubled and made opaque, so #5FF gives FF 55 FF FF; four digits are doubled
    // with alpha first, so #8000 gives 88 00 00 00. Without the hash the text is read as a plain
    // hexadecimal number, which leaves alpha at zero. The fallback is used only when no digits are
    // given, not for the invalid #zz.
    const std::pair<const char*, juce::uint32> cases[] = {
        { "#5FF", 0xFF55FFFF }, { "#8000", 0x88000000 },   { "#12345678", 0x12345678 }, { "5FF", 0x000005FF },
        { "#zz", 0x00000000 },  { "#a0b1c2", 0xFFA0B1C2 }, { "#", 0xff123456 },         { "", 0xff123456 },
    };
    for (const auto& [text, argb] : cases)
        EXPECT_EQ (BarelyMLDisplay::parseHexColour (text, fallback).getARGB(), argb) << text;
}

TEST (MarkupLinks, RewritesTheFirstLinkOnly)
{
    juce::String target;
    EXPECT_EQ (MarkupText::extractLink ("see [[http://a]] and [[http://b]]", target),
               "see <c:linkcolour>*http://a*</c> and [[http://b]]");
    EXPECT_EQ (target, "http://a");
    EXPECT_EQ (MarkupText::extractLink ("[[http://a|the text]]!", target), "<c:linkcolour>*the text*</c>!");
    EXPECT_EQ (target, "http://a");
    // An image label comes back bare, without the colour tag and stars that a text label gets.
    EXPECT_EQ (MarkupText::extractLink ("[[http://a|{{img}}]]", target), "{{img}}");
    EXPECT_EQ (target, "http://a");
    EXPECT_EQ (MarkupText::extractLink ("[[open", target), "[[open");
    // The variable still held the address from the call before, so this shows that a line without
    // a complete link clears it.
    EXPECT_EQ (target, "");
}

//==============================================================================
struct Span
{
    juce::String text;
    bool bold, italic;
    juce::uint32 colour;
    float height;
};

// One span per attribute run. Neighbouring runs with the same font and colour are merged by
// AttributedString, so a span can cover several appended pieces and even several lines.
std::vector<Span> spansOf (const juce::AttributedString& text)
{
    std::vector<Span> spans;
    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        const auto& attribute = text.getAttribute (i);
        spans.push_back ({ text.getText().substring (attribute.range.getStart(), attribute.range.getEnd()),
                           attribute.font.isBold(), attribute.font.isItalic(), attribute.colour.getARGB(),
                           attribute.font.getHeight() });
    }
    return spans;
}

struct StylerFixture : ::testing::Test
{
    // True makes key lookup ignore case, which lets a tag naming RED find the entry red. The
    // styler keeps a pointer to this object, so it is declared first and destroyed last.
    juce::StringPairArray palette { true };
    MarkupText::Styler styler;
    juce::Font font { 10.0f };

    StylerFixture()
    {
        palette.set ("red", "#A00");
        palette.set ("linkcolour", "#00A");
        styler.palette = &palette;
    }

    std::vector<Span> style (const juce::StringArray& lines, bool endLines = false)
    {
        // A copy is passed so that each call starts from the same font of height 10, whatever
        // build does to its argument.
        auto copy = font;
        return spansOf (styler.build (lines, copy, endLines));
    }
};

TEST_F (StylerFixture, TogglesBoldAndItalicAcrossLines)
{
    // The spaces between the marked words are runs of their own, at indexes 2 and 4, which brings
    // the count to six. With endLines set, a space and a line break follow each line.
    const auto spans = style ({ "a *b* _c_ *d", "e" }, true);
    ASSERT_EQ (spans.size(), 6u);
    EXPECT_EQ (spans[0].text, "a ");
    EXPECT_FALSE (spans[0].bold);
    EXPECT_EQ (spans[1].text, "b");
    EXPECT_TRUE (spans[1].bold);
    EXPECT_EQ (spans[3].text, "c");
    EXPECT_TRUE (spans[3].italic);
    EXPECT_EQ (spans[5].text, "d \ne \n"); // an unclosed "*" keeps the next line bold
    EXPECT_TRUE (spans[5].bold);
}

TEST_F (StylerFixture, ColourTagsFollowThePalette)
{
    const auto spans = style ({ "a<c:RED>b</c>c<c#F00>d<c:nope>e<x>f" });
    // The tags themselves leave no text. The letters d and e share one span because the unknown
    // name between them changes nothing, so no new run begins.
    ASSERT_EQ (spans.size(), 4u);
    EXPECT_EQ (spans[0].text, "a");
    EXPECT_EQ (spans[0].colour, 0xff000000u);
    EXPECT_EQ (spans[1].text, "b");
    EXPECT_EQ (spans[1].colour, 0xffaa0000u);
    EXPECT_EQ (spans[2].text, "c");
    // An unknown name keeps the colour, and a tag of another kind is printed.
    EXPECT_EQ (spans[3].text, "de<x>f");
    EXPECT_EQ (spans[3].colour, 0xffff0000u);
}

TEST_F (StylerFixture, DoubleBackslashBreaksTheLine)
{
    const auto spans = style ({ "one\\\\two" });
    ASSERT_EQ (spans.size(), 1u);
    EXPECT_EQ (spans[0].text, "one\ntwo");
}

TEST_F (StylerFixture, HeadingsScaleAndEmbolden)
{
    const std::pair<const char*, float> headings[] = {
        { "# x", 2.1f }, { "## x", 1.7f }, { "### x", 1.42f }, { "#### x", 1.25f }, { "##### x", 1.1f },
    };
    for (const auto& [line, factor] : headings)
    {
        const auto spans = style ({ line });
        ASSERT_EQ (spans.size(), 1u) << line;
        EXPECT_EQ (spans[0].text, "x");
        EXPECT_TRUE (spans[0].bold);
        EXPECT_FLOAT_EQ (spans[0].height, 10.0f * factor);
    }

    // Five marks are the deepest heading, and a sixth makes the line plain text. The same styler
    // has just built five headings, so this also shows that their bold does not leak into a later
    // call.
    const auto notHeading = style ({ "###### x" });
    ASSERT_EQ (notHeading.size(), 1u);
    EXPECT_EQ (notHeading[0].text, "###### x");
    EXPECT_FALSE (notHeading[0].bold);

    // Styling restarts from plain at a heading's first toggle, so its own bold does not survive it.
    const auto toggled = style ({ "# a_b" });
    ASSERT_EQ (toggled.size(), 2u);
    EXPECT_TRUE (toggled[0].bold);
    EXPECT_FALSE (toggled[1].bold);
    EXPECT_TRUE (toggled[1].italic);
    // The first star switches bold on from plain, so b has the same style as the bold heading text
    // before it and they merge into one span. The second star switches bold off, leaving c plain.
    const auto starred = style ({ "# a *b* c" });
    ASSERT_EQ (starred.size(), 2u);
    EXPECT_EQ (starred[0].text, "a b");
    EXPECT_EQ (starred[1].text, " c");
    EXPECT_FALSE (starred[1].bold);
}

TEST_F (StylerFixture, HostileLinesStyleInLinearTime)
{
    const auto stars = style ({ juce::String::repeatedString ("*", 1 << 20) });
    // An even number of toggles with nothing between them leaves no text, hence no spans.
    EXPECT_TRUE (stars.empty());

    const auto tags = style ({ juce::String::repeatedString ("<", 1 << 18) + ">" });
    ASSERT_EQ (tags.size(), 1u);
    // Brackets that form no known tag are printed: 262144 openers and the one closer.
    EXPECT_EQ (tags[0].text.length(), (1 << 18) + 1);

    const auto headings = style ({ juce::String::repeatedString ("# ", 1 << 16) + "x" });
    ASSERT_EQ (headings.size(), 1u);
    // Heading marks are stripped repeatedly, not just once, so only the letter is left of 65536 of
    // them.
    EXPECT_EQ (headings[0].text, "x");
}

//==============================================================================
TEST (MarkupTableRows, SplitsCellsAtSeparators)
{
    struct Row
    {
        const char* line;
        std::vector<std::pair<const char*, bool>> cells;
    };
    // A cell exists only once a separator closes it, so an unfinished last cell is dropped. The
    // separator that opens a cell decides whether it is a header, which lets one row mix both
    // kinds. A bar inside a complete link does not split the cell, but an unclosed link gives no
    // such protection.
    const Row rows[] = {
        { "| a | b |", { { "a", false }, { "b", false } } },
        { "| a | b", { { "a", false } } },
        { "^ H1 ^ H2 ^", { { "H1", true }, { "H2", true } } },
        { "^ h | o |", { { "h", true }, { "o", false } } },
        { "|||", { { "", false }, { "", false } } },
        { "| [[x|y]] | z |", { { "<c:linkcolour>*y*</c>", false }, { "z", false } } },
        { "| [[open | z |", { { "[[open", false }, { "z", false } } },
    };
    for (const auto& row : rows)
    {
        const auto cells = MarkupText::parseTableRow (row.line);
        ASSERT_EQ (cells.size(), row.cells.size()) << row.line;
        for (size_t i = 0; i < cells.size(); ++i)
        {
            EXPECT_EQ (cells[i].text, row.cells[i].first) << row.line;
            EXPECT_EQ (cells[i].isHeader, row.cells[i].second) << row.line;
        }
    }
    EXPECT_EQ (MarkupText::parseTableRow ("| [[x|y]] |")[0].linkTarget, "x");
}

TEST (MarkupTableRows, HostileRowsParseInLinearTime)
{
    const auto cells = MarkupText::parseTableRow (juce::String::repeatedString ("| [[ ", 100000) + "]] |");
    ASSERT_EQ (cells.size(), 1u);
    // The first opener pairs with the only closer, so all the bars between them belong to one
    // link. Its target ends at the first bar, which leaves a single space, and the remaining text
    // becomes the label.
    EXPECT_EQ (cells[0].linkTarget, " ");
    EXPECT_TRUE (cells[0].text.endsWith ("[[ *</c>"));
}
} // namespace
