#include "framework/core/HashMap.h"

#include "framework/core/String.h"

namespace Norvex
{
std::int32_t DefaultHashGenerator::hashText (const String& text)
{
    std::uint32_t s = 0; // unsigned arithmetic gives the 32-bit wrap-around of the signed sum
    if (const char* bytes = text.toUTF8(); bytes != nullptr)
        for (; *bytes != 0; ++bytes)
            s = s * 31u + static_cast<std::uint32_t> (static_cast<std::int32_t> (static_cast<signed char> (*bytes)));
    return static_cast<std::int32_t> (s);
}

int DefaultHashGenerator::stringBucketIndex (const String& key, int n)
{
    return spreadArithmetic (hashText (key) % n, n);
}

// Same bytes; a null key matches only a null key, so a map never gathers unreachable null entries.
bool DefaultHashGenerator::stringKeysEqual (const String& a, const String& b)
{
    return a.equals (b);
}
} // namespace Norvex
