// Arbitrary text through the Discover views' text clean-ups: the empty-value line removal and the
// line count of an item's metadata text, and the cleaning of a typed folder name.
#include "gui/discover/MetadataText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string input (reinterpret_cast<const char*> (data), size);

    auto cleaned = input;
    removeEmptyValueLines (cleaned);
    if (cleaned.size() > input.size() + 1 || (! cleaned.empty() && cleaned.back() != '\n'))
        __builtin_trap(); // lines are only removed; the text ends with a newline
    if (cleaned.find (": \n") != std::string::npos)
        __builtin_trap(); // no empty value is left
    auto again = cleaned;
    removeEmptyValueLines (again);
    if (again != cleaned)
        __builtin_trap(); // cleaning twice changes nothing

    auto counted = cleaned;
    const auto lines = trimTrailingNewline (counted);
    const auto newlines = std::count (counted.begin(), counted.end(), '\n');
    if (lines < 0 || lines > newlines + 1 || counted.size() + 1 < cleaned.size())
        __builtin_trap();

    if (juce::CharPointer_UTF8::isValidString (input.data(), static_cast<int> (size)))
    {
        const auto folder = cleanFolderName (juce::String::fromUTF8 (input.data(), static_cast<int> (size)));
        if (folder.containsChar ('/') || folder.containsChar ('\\') || folder.startsWithChar ('.')
            || folder.length() > 128 || folder != folder.trim())
            __builtin_trap(); // a folder name stays one name inside its parent folder
    }
    return 0;
}
