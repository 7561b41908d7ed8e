/*
 * Breaks display markup into lines and answers what kind of line each one is, then takes links,
 * colours, images and table rows apart. Most steps that index into text first turn it into a Chars
 * buffer and turn the result back with toText. The table parser builds on the link steps: it cuts
 * a row into cells and passes each cell holding a link through the same rewriting a plain line
 * gets. The functions share no state.
 */
#include "gui/assistant/MarkupText.h"

#include "gui/assistant/MarkupChars.h"

#include <limits>

namespace MarkupText
{
juce::StringArray splitLines (const juce::String& text)
{
    juce::StringArray lines;
    if (text.isEmpty())
        return lines;

    // "a\r\nb" meets the CR at 1, adds "a", steps over the LF and restarts at 3, so the pair gives
    // one break and the last add yields "b".
    const auto chars = toChars (text);
    size_t start = 0;
    for (size_t i = 0; i < chars.size(); ++i)
    {
        if (chars[i] != '\n' && chars[i] != '\r')
            continue;
        lines.add (toText (chars, start, i));
        if (chars[i] == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.add (toText (chars, start));
    return lines;
}

bool isListItemLine (const juce::String& line)
{
    // Digits must fill everything before the first ". ", so "12. Gain" passes and "Set 12. Gain"
    // fails. Indentation is trimmed away for both list forms.
    const auto dot = line.indexOf (". ");
    if (dot >= 1 && line.substring (0, dot).trim().containsOnly ("0123456789"))
        return true;

    const auto dash = line.indexOf ("- ");
    return dash >= 0 && line.substring (0, dash).trim().isEmpty();
}

bool isAdmonitionLine (const juce::String& line)
{
    // The match is case-sensitive, starts at column zero and needs the space after the colon.
    for (auto* marker : { "INFO: ", "HINT: ", "IMPORTANT: ", "CAUTION: ", "WARNING: " })
        if (line.startsWith (marker))
            return true;
    return false;
}

// Accepts a bare "{{name}}" or a link that wraps an image, such as "[[target|{{name}}]]". The
// opening marker must be at column zero, while blanks may follow the closing one.
bool isImageLine (const juce::String& line)
{
    const auto trimmed = line.trim();
    if (line.startsWith ("{{") && trimmed.endsWith ("}}"))
        return true;
    if (! line.startsWith ("[[") || ! trimmed.endsWith ("]]"))
        return false;
    const auto open = line.indexOf ("{{");
    return open >= 0 && line.indexOf (open + 2, "}}") >= 0;
}

bool isLinkLine (const juce::String& line)
{
    const auto open = line.indexOf ("[[");
    return open >= 0 && line.indexOf (open + 2, "]]") >= 0;
}

bool isTableLine (const juce::String& line)
{
    return line.startsWith ("^") || line.startsWith ("|");
}

namespace
{
Chars linkText (const Chars& line, juce::String& target)
{
    const auto open = find (line, "[[");
    const auto close = open == npos ? npos : find (line, "]]", open);
    if (close == npos)
    {
        // An unfinished link clears the target too, so the caller never keeps one from an earlier
        // line.
        target = {};
        return line;
    }

    Chars result (line, 0, open);
    const Chars inner (line, open + 2, close - open - 2);
    // The first bar splits target from text, and later bars stay in the text. "see [[a|b]] now"
    // gives target "a" and "see <c:linkcolour>*b*</c> now".
    const auto bar = inner.find ('|');
    Chars shown = inner;
    if (bar != npos)
    {
        target = toText (inner, 0, bar);
        shown = inner.substr (bar + 1);
    }
    else
    {
        target = toText (inner);
    }

    if (bar != npos && containsPair (shown, "{{", "}}"))
    {
        result += shown;
    }
    else
    {
        append (result, "<c:linkcolour>*");
        result += shown;
        append (result, "*</c>");
    }
    append (result, line, close + 2, npos);
    return result;
}
} // namespace

// The two arguments must be different strings, because the target is cleared before an unlinked
// line is returned.
juce::String extractLink (const juce::String& line, juce::String& target)
{
    if (! line.contains ("[["))
    {
        target = {};
        return line;
    }
    return toText (linkText (toChars (line), target));
}

juce::Colour parseHexColour (const juce::String& text, juce::Colour fallback)
{
    auto chars = toChars (text);
    // Doubling and the opaque prefix apply after "#" alone: "#1af" becomes "11aaff", then
    // "FF11aaff".
    if (! chars.empty() && chars[0] == '#')
    {
        chars.erase (0, 1);
        if (chars.size() == 3 || chars.size() == 4)
        {
            Chars doubled;
            for (auto c : chars)
                doubled.append (2, c);
            chars = doubled;
        }
        if (chars.size() == 6)
            chars.insert (0, 2, (juce::juce_wchar) 'F');
    }
    if (chars.empty())
        return fallback;

    juce::uint32 argb = 0;
    for (auto c : chars)
    {
        // Characters that are not hexadecimal digits are skipped, and beyond eight digits the
        // earliest are shifted out.
        const auto digit = juce::CharacterFunctions::getHexDigitValue (c);
        if (digit >= 0)
            argb = (argb << 4) + (juce::uint32) digit;
    }
    return juce::Colour (argb);
}

int leadingNumber (const juce::String& text)
{
    long long value = 0;
    // Clamping at every digit keeps the next multiplication by ten well inside long long. A sign
    // or a leading blank ends the number at once, giving 0.
    for (auto p = text.getCharPointer(); juce::CharacterFunctions::isDigit (*p); ++p)
        value = std::min<long long> (value * 10 + (*p - '0'), std::numeric_limits<int>::max());
    return (int) value;
}

ImageReference parseImageReference (const juce::String& text)
{
    // "{{amp?120}}" gives "amp" and 120. "{{amp?}}" gives width 0, which differs from the -1 of
    // "{{amp}}".
    const auto inside = text.fromFirstOccurrenceOf ("{{", false, false).upToFirstOccurrenceOf ("}}", false, false);
    if (! inside.containsChar ('?'))
        return { inside, -1 };
    return { inside.upToFirstOccurrenceOf ("?", false, false),
             leadingNumber (inside.fromFirstOccurrenceOf ("?", false, false)) };
}

std::vector<TableCellText> parseTableRow (const juce::String& lineText)
{
    const auto line = toChars (lineText);
    const auto isSeparator = [] (juce::juce_wchar c) { return c == '^' || c == '|'; };

    // Both searches only ever move forwards, so a row costs one pass however hostile its cells are.
    size_t separatorCache = 0;
    auto firstSeparator = [&] (size_t from)
    {
        // A cached separator at or after the start is still the first one. A search that ran off
        // the end stays there, so later calls return npos without rescanning.
        if (separatorCache < from || (separatorCache < line.size() && ! isSeparator (line[separatorCache])))
            separatorCache = from;
        while (separatorCache < line.size() && ! isSeparator (line[separatorCache]))
            ++separatorCache;
        return separatorCache < line.size() ? separatorCache : npos;
    };
    size_t closeCache = 0;
    auto firstClose = [&] (size_t from)
    {
        closeCache = std::max (closeCache, from);
        while (closeCache + 1 < line.size() && ! startsWith (line, "]]", closeCache))
            ++closeCache;
        return closeCache + 1 < line.size() ? closeCache : npos;
    };

    std::vector<TableCellText> cells;
    size_t rest = 0;
    while (firstSeparator (rest) != npos)
    {
        TableCellText cell;
        cell.isHeader = line[rest] == '^';
        ++rest;

        auto end = firstSeparator (rest);
        if (end == npos)
            break;

        Chars text (line, rest, end - rest);
        // In "|[[a|b]]|" the first cut ends at 4 and leaves "[[a". The close at 6 moves the cut to
        // the separator at 8, so the cell becomes "[[a|b]]".
        if (contains (text, "[[") && ! contains (text, "]]"))
        {
            const auto close = firstClose (rest);
            if (close != npos)
            {
                const auto next = firstSeparator (close);
                end = next != npos ? next : close;
                text.assign (line, rest, end - rest);
            }
        }
        // The closing separator is not consumed, because it also opens the next cell and decides
        // whether that one is a header.
        rest = end;

        cell.text = toText (text).trim();
        if (isLinkLine (cell.text))
            cell.text = extractLink (cell.text, cell.linkTarget);
        cells.push_back (std::move (cell));
    }
    return cells;
}
} // namespace MarkupText
