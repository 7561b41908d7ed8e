#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <string>

// The quick search's text rules, on JUCE's core alone so the fuzz target runs them as the view does.
namespace QuickSearchText
{
// The field's text without white space at either end, lower-cased (UTF-8).
std::string normaliseQuery (const juce::String& fieldText);

// Bytes [begin, end) of a row text to draw in the accent colour.
struct Highlight
{
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The first place where the query occurs in a lower-cased copy of the text, as bytes of the text
// itself. Lower-casing may change a character's length in bytes (an upper-case dotted I becomes two
// characters), and then positions in the copy are not positions in the text: nothing is marked when
// the two lengths differ, when a cut would not fall on a character start, when the marked bytes are
// not the query once lower-cased, for an empty query and for a text that is not valid UTF-8.
std::optional<Highlight> findHighlight (const std::string& text, const std::string& query);
} // namespace QuickSearchText
