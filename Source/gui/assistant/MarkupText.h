#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The text steps of the markup display, free of components so that they can be checked and fuzzed on
// their own: the line split, the line tests, the Markdown conversion, links, colours, the inline styler
// and the table-row parser. Every step runs in time linear in its input.
namespace MarkupText
{
/** Splits at line feeds, carriage returns and CR LF pairs; a final break yields a final empty line and an
    empty text yields no lines. */
juce::StringArray splitLines (const juce::String& text);

bool isListItemLine (const juce::String& line);
bool isAdmonitionLine (const juce::String& line);
bool isImageLine (const juce::String& line);
/** A "[[" with a "]]" after it. */
bool isLinkLine (const juce::String& line);
bool isTableLine (const juce::String& line);

juce::String convertMarkdownToMarkup (const juce::String& markdown);

/** Rewrites the line's first "[[target]]" or "[[target|text]]" as bold text in the link colour (an image
    as link text stays as it is) and stores the target; without a link the line is unchanged and the
    target empty. */
juce::String extractLink (const juce::String& line, juce::String& target);

/** "#RGB", "#ARGB", "#RRGGBB" or "#AARRGGBB"; hexadecimal digits without "#" are read as they stand. */
juce::Colour parseHexColour (const juce::String& text, juce::Colour fallback);

/** A leading decimal number (0 when there is none), saturating instead of overflowing. */
int leadingNumber (const juce::String& text);

/** The image named between the first "{{" and the following "}}": "name" or "name?width". */
struct ImageReference
{
    juce::String name;
    int requestedWidth = -1; // -1 when none was given
};
ImageReference parseImageReference (const juce::String& text);

/** Turns markup lines into styled text: headings, "*" bold, "_" italic, colour tags and "\\" breaks. */
class Styler
{
public:
    const juce::StringPairArray* palette = nullptr;
    juce::Colour defaultColour { 0xff000000 };
    juce::Colour currentColour { 0xff000000 };

    /** The font is restyled in place as the text toggles bold and italic. */
    juce::AttributedString build (const juce::StringArray& lines, juce::Font& font, bool endLines);

private:
    struct Run;
    class Runs;
    void styleLine (Runs& runs, const juce::String& line, juce::Font& font, bool& bold, bool& italic);
};

struct TableCellText
{
    juce::String text; // trimmed, with its link rewritten
    juce::String linkTarget;
    bool isHeader = false;
};

/** The cells of one table line: each opened by "^" (header) or "|" and closed by the next of either;
    text after the last separator is dropped, and a "|" inside a link does not split its cell. */
std::vector<TableCellText> parseTableRow (const juce::String& line);
} // namespace MarkupText
