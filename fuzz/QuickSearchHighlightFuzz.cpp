// Random row texts and queries through the quick search's match marking: a mark always lies inside
// the text, starts and ends on character boundaries and covers text equal to the query once
// lower-cased; text that is not valid UTF-8 is never marked.
#include "gui/discover/quicksearch/QuickSearchText.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
bool startsCharacter (const std::string& text, std::size_t position)
{
    return position >= text.size() || (static_cast<unsigned char> (text[position]) & 0xc0) != 0x80;
}

juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}
} // namespace

// Lower-casing beyond ASCII, as a host's locale may have it, so characters change length.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    std::setlocale (LC_CTYPE, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    // The first byte splits the input into a query and a text.
    const std::string input (reinterpret_cast<const char*> (data), size);
    const std::size_t split = size == 0 ? 0 : static_cast<std::size_t> (data[0]) % size;
    const auto rawQuery = input.substr (size == 0 ? 0 : 1, split);
    const auto text = input.substr (size == 0 ? 0 : 1 + rawQuery.size());
    const bool validText = juce::CharPointer_UTF8::isValidString (text.data(), static_cast<int> (text.size()));
    const bool validQuery = juce::CharPointer_UTF8::isValidString (rawQuery.data(), static_cast<int> (rawQuery.size()));

    // Queries as the field makes them, and raw bytes as they come.
    for (const auto& query :
         { validQuery ? QuickSearchText::normaliseQuery (fromUtf8 (rawQuery)) : std::string(), rawQuery })
    {
        const auto mark = QuickSearchText::findHighlight (text, query);
        if (! mark)
            continue;
        if (! validText || query.empty())
            __builtin_trap();
        if (mark->begin > mark->end || mark->end > text.size() || mark->end - mark->begin != query.size())
            __builtin_trap();
        if (! startsCharacter (text, mark->begin) || ! startsCharacter (text, mark->end))
            __builtin_trap();
        const auto piece = text.substr (mark->begin, mark->end - mark->begin);
        if (! juce::CharPointer_UTF8::isValidString (piece.data(), static_cast<int> (piece.size())))
            __builtin_trap();
        if (fromUtf8 (piece).toLowerCase().toStdString() != query)
            __builtin_trap();
    }
    return 0;
}
