/*
 * Lower-cases the search field's text and finds its first match in a row text. The search runs on
 * a lower-cased copy, so findHighlight then checks the range against the text itself before
 * handing it out.
 */
#include "gui/discover/quicksearch/QuickSearchText.h"

namespace QuickSearchText
{
namespace
{
// Continuation bytes have the form 10xxxxxx; a position at the text's end counts as a start, so a
// match may reach it.
bool startsCharacter (const std::string& text, std::size_t position)
{
    return position >= text.size() || (static_cast<unsigned char> (text[position]) & 0xc0) != 0x80;
}
} // namespace

std::string normaliseQuery (const juce::String& fieldText)
{
    return fieldText.trim().toLowerCase().toStdString();
}

std::optional<Highlight> findHighlight (const std::string& text, const std::string& query)
{
    if (query.empty() || ! juce::CharPointer_UTF8::isValidString (text.data(), static_cast<int> (text.size())))
        return std::nullopt;
    const auto lowered =
        juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())).toLowerCase().toStdString();
    if (lowered.size() != text.size())
        return std::nullopt;
    const auto position = lowered.find (query);
    if (position == std::string::npos)
        return std::nullopt;
    const auto end = position + query.size();
    if (! startsCharacter (text, position) || ! startsCharacter (text, end))
        return std::nullopt;
    // Equal lengths can still hide a shift (one character shorter, a later one longer): the marked
    // bytes must be the query's own characters.
    if (juce::String::fromUTF8 (text.data() + position, static_cast<int> (query.size())).toLowerCase().toStdString()
        != query)
        return std::nullopt;
    // For "Clean Amp" and "amp" this is { 6, 9 }.
    return Highlight { position, end };
}
} // namespace QuickSearchText
