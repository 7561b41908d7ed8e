/*
 * Turns markup lines into one juce::AttributedString: "*" toggles bold, "_" toggles italic, tags
 * in angle brackets set the colour and leading "#" markers make a heading. build feeds the lines
 * in order to styleLine, which cuts each into stretches of one style and hands them to Runs for
 * merging and joining. Font, bold, italic and currentColour carry over from line to line, so the
 * order of the lines matters.
 */
#include "gui/assistant/MarkupChars.h"
#include "gui/assistant/MarkupText.h"

#include <cstring>
#include <optional>
#include <vector>

namespace MarkupText
{
struct Styler::Run
{
    Chars text;
    juce::Font font;
    juce::Colour colour;
};

// Collects the styled runs, merging neighbours of equal style. juce::AttributedString merges its whole
// list on every append, so the runs are joined pairwise at the end instead: n log n, not n squared.
class Styler::Runs
{
public:
    void add (const Chars& chars, size_t begin, size_t end, const juce::Font& font, juce::Colour colour)
    {
        if (begin >= end)
            return;
        // Only the last run is compared, which is enough because text arrives in reading order.
        if (runs.empty() || runs.back().colour != colour || runs.back().font != font)
            runs.push_back ({ {}, font, colour });
        append (runs.back().text, chars, begin, end);
    }

    juce::AttributedString join() const { return runs.empty() ? juce::AttributedString() : join (0, runs.size()); }

private:
    // The range must hold at least one run, which is why the public join handles the empty list
    // itself. Five runs split into two and three, so the recursion depth grows with the logarithm
    // of the count.
    juce::AttributedString join (size_t begin, size_t end) const
    {
        if (end - begin == 1)
        {
            juce::AttributedString single;
            single.append (toText (runs[begin].text), runs[begin].font, runs[begin].colour);
            return single;
        }
        const auto middle = begin + (end - begin) / 2;
        auto joined = join (begin, middle);
        joined.append (join (middle, end));
        return joined;
    }

    std::vector<Run> runs;
};

namespace
{
struct Heading
{
    const char* marker;
    float factor;
};

// Each marker ends in a space, so at most one of them fits at a given position, whatever their
// order here. Six "#" signs fit none and stay as text.
constexpr Heading headings[] = {
    { "##### ", 1.1f }, { "#### ", 1.25f }, { "### ", 1.42f }, { "## ", 1.7f }, { "# ", 2.1f }
};

void restyle (juce::Font& font, bool bold, bool italic)
{
    // Starting from plain drops a style that has just been switched off; from here on the two
    // flags alone decide.
    font.setStyleFlags (juce::Font::plain);
    if (bold)
        font.setBold (true);
    if (italic)
        font.setItalic (true);
}

bool startsWithText (const Chars& chars, size_t at, const char* prefix)
{
    return startsWith (chars, prefix, at);
}
} // namespace

// The font is changed in place, so a "*" left open on one line keeps the following lines bold and
// leaves the caller's font bold too.
juce::AttributedString Styler::build (const juce::StringArray& lines, juce::Font& font, bool endLines)
{
    Runs runs;
    currentColour = defaultColour;
    bool bold = false, italic = false;
    const Chars lineEnd { ' ', '\n' };

    for (const auto& line : lines)
    {
        styleLine (runs, line, font, bold, italic);
        if (endLines)
            runs.add (lineEnd, 0, lineEnd.size(), font, defaultColour);
    }
    return runs.join();
}

void Styler::styleLine (Runs& runs, const juce::String& lineText, juce::Font& font, bool& bold, bool& italic)
{
    // Two backslashes in the text become a line feed inside the same styled line.
    const auto line = replaceAll (toChars (lineText), "\\\\", "\n");

    // A heading styles its text as a call of its own: a bold, larger copy of the font, fresh bold and
    // italic flags, the default colour. A heading inside a heading nests the same way, so the markers
    // are taken one after another instead of recursing once per marker.
    size_t start = 0;
    auto headingFont = font;
    bool isHeading = false;
    // Factors multiply: "# ## x" in a font of height 10 gives 10 * 2.1 * 1.7 = 35.7.
    for (bool matched = true; matched;)
    {
        matched = false;
        for (const auto& heading : headings)
        {
            if (startsWithText (line, start, heading.marker))
            {
                headingFont = headingFont.boldened().withHeight (headingFont.getHeight() * heading.factor);
                start += std::strlen (heading.marker);
                isHeading = matched = true;
                break;
            }
        }
    }

    bool headingBold = false, headingItalic = false;
    // A heading toggles its own copies, so the outer font and flags are as before on the next
    // line. The colour has no such copy: one set inside a heading lasts beyond it.
    auto& runFont = isHeading ? headingFont : font;
    auto& runBold = isHeading ? headingBold : bold;
    auto& runItalic = isHeading ? headingItalic : italic;
    if (isHeading)
        currentColour = defaultColour;

    size_t tagEnd = start; // first ">" at or after the current "<"; only moves forwards
    size_t pos = start;
    while (pos < line.size())
    {
        auto next = pos;
        while (next < line.size() && line[next] != '*' && line[next] != '_' && line[next] != '<')
            ++next;
        if (next == line.size())
        {
            runs.add (line, pos, next, runFont, currentColour);
            break;
        }

        if (line[next] == '*' || line[next] == '_')
        {
            runs.add (line, pos, next, runFont, currentColour);
            pos = next + 1;
            (line[next] == '*' ? runBold : runItalic) = ! (line[next] == '*' ? runBold : runItalic);
            restyle (runFont, runBold, runItalic);
            continue;
        }

        tagEnd = std::max (tagEnd, next);
        // A ">" already found ahead serves the next "<" as well, and a line with no ">" is scanned
        // to its end just once.
        while (tagEnd < line.size() && line[tagEnd] != '>')
            ++tagEnd;

        std::optional<juce::Colour> colour;
        if (tagEnd < line.size())
        {
            if (startsWith (line, "c#", next + 1))
            {
                // The slice starts at the "#", so the parser receives it along with the digits.
                colour = parseHexColour (toText (line, next + 2, tagEnd), defaultColour);
            }
            else if (startsWith (line, "c:", next + 1))
            {
                const auto name = toText (line, next + 3, tagEnd);
                // An unknown name keeps the colour in force, but the tag is still taken out of the
                // text.
                colour = currentColour;
                if (palette != nullptr && palette->getAllKeys().contains (name, true))
                    colour = parseHexColour (palette->getValue (name, {}), defaultColour);
            }
            else if (startsWith (line, "/c", next + 1))
            {
                // Colours are not stacked: closing an inner colour returns to the default, not to
                // the outer one.
                colour = defaultColour;
            }
        }

        if (colour)
        {
            runs.add (line, pos, next, runFont, currentColour);
            currentColour = *colour;
            pos = tagEnd + 1;
        }
        else
        {
            // Not a colour tag, so the "<" is written as text. The search resumes right after it,
            // and markers before the next ">" still work.
            runs.add (line, pos, next + 1, runFont, currentColour);
            pos = next + 1;
        }
    }
}
} // namespace MarkupText
