#pragma once

#include <juce_core/juce_core.h>

#include <string>

// The markup's text steps index their lines character by character. juce::String is UTF-8, so an index
// there costs a walk from the start; the steps work on code points instead and convert once at each end.
namespace MarkupText
{
using Chars = std::basic_string<juce::juce_wchar>;

constexpr auto npos = Chars::npos;

Chars toChars (const juce::String& text);
juce::String toText (const Chars& chars, size_t begin = 0, size_t end = npos);

/** Index of the first occurrence of an ASCII needle at or after from, or npos. */
size_t find (const Chars& chars, const char* needle, size_t from = 0);
size_t findLast (const Chars& chars, const char* needle);
bool startsWith (const Chars& chars, const char* prefix, size_t at = 0);
bool contains (const Chars& chars, const char* needle, size_t from = 0);

/** True when needle occurs, and closing occurs after the first needle's end. */
bool containsPair (const Chars& chars, const char* needle, const char* closing);

void append (Chars& out, const char* ascii);
void append (Chars& out, const Chars& chars, size_t begin, size_t end);

/** Every non-overlapping occurrence of from, left to right, replaced by to, in one pass. */
Chars replaceAll (const Chars& chars, const char* from, const char* to);
} // namespace MarkupText
