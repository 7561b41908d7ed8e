/*
 * Converts between juce::String and a sequence of code points, and gives the markup steps their
 * searching, copying and replacing on that sequence. Needles and replacements are plain C strings
 * whose bytes are each compared or copied as one code point. A search that misses returns npos,
 * which the copying functions also accept as an end meaning the rest of the text.
 */
#include "gui/assistant/MarkupChars.h"

#include <cstring>

namespace MarkupText
{
Chars toChars (const juce::String& text)
{
    Chars chars;
    // A code point takes at least one byte in UTF-8, so this is enough room for the loop to run
    // without reallocating.
    chars.reserve ((size_t) text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        chars.push_back (p.getAndAdvance());
    return chars;
}

juce::String toText (const Chars& chars, size_t begin, size_t end)
{
    end = std::min (end, chars.size());
    if (begin >= end)
        return {};
    // The length is passed because a slice from the middle has no terminator of its own.
    return juce::String (juce::CharPointer_UTF32 (chars.data() + begin), end - begin);
}

size_t find (const Chars& chars, const char* needle, size_t from)
{
    const auto length = std::strlen (needle);
    if (length == 0 || chars.size() < length)
        return from <= chars.size() && length == 0 ? from : npos;
    for (auto i = from; i + length <= chars.size(); ++i)
        if (startsWith (chars, needle, i))
            return i;
    return npos;
}

size_t findLast (const Chars& chars, const char* needle)
{
    const auto length = std::strlen (needle);
    // The size test also keeps the unsigned subtraction below from wrapping.
    if (length == 0 || chars.size() < length)
        return npos;
    // With 5 characters and a needle of 2, i starts at 4 and the positions tested are 3 down to 0.
    for (auto i = chars.size() - length + 1; i-- > 0;)
        if (startsWith (chars, needle, i))
            return i;
    return npos;
}

bool startsWith (const Chars& chars, const char* prefix, size_t at)
{
    for (size_t k = 0; prefix[k] != 0; ++k)
        if (at + k >= chars.size() || chars[at + k] != (juce::juce_wchar) (unsigned char) prefix[k])
            return false;
    return true;
}

bool contains (const Chars& chars, const char* needle, size_t from)
{
    return find (chars, needle, from) != npos;
}

bool containsPair (const Chars& chars, const char* needle, const char* closing)
{
    const auto first = find (chars, needle);
    return first != npos && contains (chars, closing, first + std::strlen (needle));
}

void append (Chars& out, const char* ascii)
{
    for (; *ascii != 0; ++ascii)
        out.push_back ((juce::juce_wchar) (unsigned char) *ascii);
}

void append (Chars& out, const Chars& chars, size_t begin, size_t end)
{
    end = std::min (end, chars.size());
    if (begin < end)
        out.append (chars, begin, end - begin);
}

// The needle must not be empty, as a match of length 0 would never advance i. Replacements are not
// searched again: "***" with "**" replaced by "x" gives "x*".
Chars replaceAll (const Chars& chars, const char* from, const char* to)
{
    const auto length = std::strlen (from);
    Chars out;
    out.reserve (chars.size());
    size_t i = 0;
    while (i < chars.size())
    {
        if (startsWith (chars, from, i))
        {
            append (out, to);
            i += length;
        }
        else
        {
            out.push_back (chars[i++]);
        }
    }
    return out;
}
} // namespace MarkupText
