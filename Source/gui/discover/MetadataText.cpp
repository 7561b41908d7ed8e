/*
 * Filters metadata text in place, line by line, and builds a cleaned copy of a typed folder name.
 */
#include "gui/discover/MetadataText.h"

#include <algorithm>

void removeEmptyValueLines (std::string& text)
{
    if (text.empty())
        return;
    if (text.back() != '\n')
        text.push_back ('\n');

    std::string kept;
    kept.reserve (text.size());
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find ('\n', start) + 1; // the text ends with a newline
        // "Key: \n" is dropped and "Key: a\n" kept; the length test keeps the comparison from
        // reaching into the previous line.
        const bool emptyValue = end - start >= 3 && text.compare (end - 3, 3, ": \n") == 0;
        if (! emptyValue)
            kept.append (text, start, end - start);
        start = end;
    }
    text = std::move (kept);
}

int32_t trimTrailingNewline (std::string& text)
{
    if (text.empty())
        return 0;
    if (text.back() == '\n')
        text.pop_back();
    if (text.empty())
        return 0;
    const auto newlines = static_cast<int32_t> (std::count (text.begin(), text.end(), '\n'));
    // "a\nb\n" becomes "a\nb", with one newline left, and returns 2.
    return newlines + (text.size() > 1 ? 1 : 0);
}

juce::String cleanFolderName (const juce::String& typed)
{
    juce::String printable;
    for (auto p = typed.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool control = c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0);
        printable += control ? juce::juce_wchar (' ') : c;
    }
    auto name = juce::File::createLegalFileName (printable).trim();
    // Trimming can uncover another dot or dash: ". -x" becomes "-x", then "x". Each round removes
    // at least one character, so the loop ends.
    while (name.startsWithChar ('.') || name.startsWithChar ('-'))
        name = name.trimCharactersAtStart (".-").trim();
    return name;
}
