#include "online/client/ResponseText.h"

#include <limits>

namespace TavrelClient
{
namespace
{
// Shortest-form UTF-8 only (no overlong forms, surrogates or code points past U+10FFFF): an overlong
// form would let outside bytes stand for characters such as "|" that the readers split on.
bool isWellFormedUtf8 (const unsigned char* bytes, size_t length)
{
    size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        size_t count = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the first continuation byte
        if (lead >= 0xc2 && lead <= 0xdf)
            count = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            count = 2;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            count = 3;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        }
        else
            return false;

        if (length - i <= count)
            return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (size_t k = 2; k <= count; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;
        i += count + 1;
    }
    return true;
}
} // namespace

std::optional<juce::String> textFromUtf8 (const void* data, size_t length)
{
    if (length == 0)
        return juce::String();
    if (length > static_cast<size_t> (std::numeric_limits<int>::max()))
        return std::nullopt;
    const auto* text = static_cast<const char*> (data);
    if (! isWellFormedUtf8 (static_cast<const unsigned char*> (data), length))
        return std::nullopt;
    return juce::String::fromUTF8 (text, static_cast<int> (length));
}
} // namespace TavrelClient
