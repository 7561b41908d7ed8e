#include "gui/assistant/MarkupChars.h"
#include "gui/assistant/MarkupText.h"

#include <vector>

// Markdown to markup, line by line. The image, link and angle-bracket passes each rewrite a line
// left to right with searches that never go back, so a line of any length converts in one pass.
namespace MarkupText
{
namespace
{
bool isWhite (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isWhitespace (c);
}

// Copies line[begin, end) with each closed position written as its replacement.
void appendClosed (Chars& out, const Chars& line, const std::vector<bool>& closed, size_t begin, size_t end,
                   const char* replacement)
{
    for (auto i = begin; i < end; ++i)
    {
        if (closed[i])
            append (out, replacement);
        else
            out.push_back (line[i]);
    }
}

void convertBullet (Chars& line, juce::juce_wchar marker)
{
    size_t i = 0;
    while (i < line.size() && isWhite (line[i]))
        ++i;
    if (i + 1 < line.size() && line[i] == marker && line[i + 1] == ' ')
        line[i] = '-';
}

// "![alt](address)" becomes "{{address}}". The address stays in the line and is searched again, as a
// rewrite of the whole line would; the ")" it ended with becomes "}}", which no later match can use.
Chars convertImages (const Chars& line)
{
    const auto lastOpen = findLast (line, "](");
    if (lastOpen == npos)
        return line;

    size_t closersAfterLast = 0;
    for (auto i = lastOpen + 2; i < line.size(); ++i)
        closersAfterLast += line[i] == ')' ? 1 : 0;

    std::vector<bool> closed (line.size(), false);
    Chars out;
    auto emit = [&] (size_t begin, size_t end) { appendClosed (out, line, closed, begin, end, "}}"); };

    size_t start = 0, closerSearch = 0;
    for (;;)
    {
        const auto bang = find (line, "![", start);
        const auto middle = bang == npos ? npos : find (line, "](", bang + 2);
        if (middle == npos || closersAfterLast == 0)
            break;

        auto closer = std::max (middle + 2, closerSearch);
        while (closer < line.size() && line[closer] != ')')
            ++closer;
        if (closer >= line.size())
            break;
        closed[closer] = true;
        closerSearch = closer + 1;
        if (closer >= lastOpen + 2)
            --closersAfterLast;

        emit (start, bang);
        append (out, "{{");
        start = middle + 2;
    }
    emit (start, line.size());
    return out;
}

// "[label](address)" becomes "[[address|label]]"; the search goes on after the link it has written.
Chars convertLinks (const Chars& line)
{
    const auto lastOpen = findLast (line, "](");
    if (lastOpen == npos || line.find (')', lastOpen + 2) == npos)
        return line;

    Chars out;
    size_t start = 0;
    for (;;)
    {
        const auto open = line.find ('[', start);
        const auto middle = open == npos ? npos : find (line, "](", open + 1);
        if (middle == npos)
            break;
        const auto closer = line.find (')', middle + 2);

        append (out, line, start, open);
        append (out, "[[");
        append (out, line, middle + 2, closer);
        out.push_back ('|');
        append (out, line, open + 1, middle);
        append (out, "]]");
        start = closer + 1;
    }
    append (out, line, start, npos);
    return out;
}

// "<http://...>", "<https://...>" and "<mailto:...>" become "[[...]]" until the first "<" that opens
// none. The text inside stays in the line and is searched again; its ">" becomes "]]".
Chars convertAngleLinks (const Chars& line)
{
    std::vector<bool> closed (line.size(), false);
    auto charAt = [&] (size_t i) { return closed[i] ? (juce::juce_wchar) ']' : line[i]; };
    auto opensLink = [&] (size_t from)
    {
        for (auto* scheme : { "http://", "https://", "mailto:" })
        {
            size_t k = 0;
            while (scheme[k] != 0 && from + k < line.size() && charAt (from + k) == (juce::juce_wchar) scheme[k])
                ++k;
            if (scheme[k] == 0)
                return true;
        }
        return false;
    };

    Chars out;
    auto emit = [&] (size_t begin, size_t end) { appendClosed (out, line, closed, begin, end, "]]"); };

    size_t start = 0, closerSearch = 0;
    for (;;)
    {
        const auto open = line.find ('<', start);
        if (open == npos)
            break;
        auto closer = std::max (open + 1, closerSearch);
        while (closer < line.size() && line[closer] != '>')
            ++closer;
        if (closer >= line.size() || ! opensLink (open + 1))
            break;

        closed[closer] = true;
        closerSearch = closer + 1;
        emit (start, open);
        append (out, "[[");
        start = open + 1;
    }
    emit (start, line.size());
    return out;
}

bool onlyTableRule (const Chars& line)
{
    for (auto c : line)
        if (c != '|' && c != ' ' && c != '-' && c != '\t')
            return false;
    return true;
}

bool isHeaderRule (const juce::String& line)
{
    return line.isNotEmpty() && line.containsOnly ("| -\t") && line.containsChar ('-');
}
} // namespace

juce::String convertMarkdownToMarkup (const juce::String& markdown)
{
    const auto lines = splitLines (markdown);
    Chars result;
    bool inTable = false;

    for (int index = 0; index < lines.size(); ++index)
    {
        auto line = toChars (lines[index]);
        convertBullet (line, '*');
        convertBullet (line, '+');
        line = convertImages (line);
        line = convertLinks (line);
        line = convertAngleLinks (line);

        if (inTable && ! line.empty() && onlyTableRule (line))
            continue; // the rule under a header row

        if (toText (line).trim().startsWith ("|"))
        {
            if (! inTable)
            {
                inTable = index + 1 < lines.size() && isHeaderRule (lines[index + 1]);
                if (inTable)
                    for (auto& c : line)
                        if (c == '|')
                            c = '^';
            }
        }
        else
        {
            inTable = false;
        }

        result += line;
        if (index + 1 < lines.size())
            result.push_back ('\n');
    }

    static constexpr const char* bold = "%%%BarelyML%%%Bold%%%";
    result = replaceAll (result, "**", bold);
    result = replaceAll (result, "__", bold);
    result = replaceAll (result, "*", "_");
    result = replaceAll (result, bold, "*");
    return toText (result);
}
} // namespace MarkupText
