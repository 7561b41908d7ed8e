#include "framework/core/Base64.h"

#include <cstdlib>
#include <string_view>

// Any text either fails whole or decodes to bytes that encode back to the same text when the text
// was canonical (zero bits after the last symbol).
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string_view text (reinterpret_cast<const char*> (data), size);
    const auto decoded = Norvex::base64Decode (text);
    if (! decoded)
        return 0;
    if (decoded->size() > Norvex::base64DecodedCapacity (size))
        std::abort();
    const auto again = Norvex::base64Decode (Norvex::base64Encode (*decoded));
    if (! again || *again != *decoded)
        std::abort();
    return 0;
}
