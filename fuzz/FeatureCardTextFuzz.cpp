// Arbitrary titles and release dates through the "New releases" card's texts: the shortened title
// stays valid UTF-8 when the title was, and any date text gives the kind word, alone or with an age.
#include "gui/discover/browser/FeatureCardText.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
bool isValidUtf8 (const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char> (text[i]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xe  ? 3
                             : (lead >> 3) == 0x1e ? 4
                                                   : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char> (text[i + k]) & 0xc0) != 0x80)
                return false;
        i += length;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string input (reinterpret_cast<const char*> (data), size);

    const auto title = FeatureCardText::shortenTitle (input);
    if (title.size() > FeatureCardText::titleLimit + 3)
        __builtin_trap(); // at most the kept bytes and "..."
    if (isValidUtf8 (input) && ! isValidUtf8 (title))
        __builtin_trap(); // the cut never splits a character

    const auto text = FeatureCardText::kindAndDateText ("Trace", true, input, { 2026, 1, 1 });
    if (text.rfind ("Trace", 0) != 0 || ! isValidUtf8 (text))
        __builtin_trap();
    return 0;
}
