/*
 * Thin adapters hand text work to the framework's string functions; only the code point encoder
 * adds steps of its own, a range check and a heap copy.
 */
#include "dsp/pedals/lib/Text.h"

namespace NorvexLib
{
int64_t lastCharacterIndex (const CharPointer<>& text) noexcept
{
    return text.length() - 1;
}

String fromUTF8 (const char* zeroTerminatedUtf8)
{
    return String::fromUtf8 (zeroTerminatedUtf8);
}

String fromDouble (double value)
{
    return Norvex::formatDouble ("%f", value);
}

String fromInt (int value)
{
    return Norvex::formatInteger (value, "%d");
}

String concatenate (const String& left, const String& right)
{
    return left.concatenate (right);
}

std::unique_ptr<char[]> encodeCodePoint (uint32_t codePoint, bool addTerminator)
{
    if (codePoint > 0x10FFFFu)
        return nullptr;
    char bytes[5] = {};
    const int count = Norvex::encodeCodePoint (codePoint, bytes, false);
    // Sized to the exact byte count: U+20AC takes 3 bytes, or 4 with the terminator. Without it
    // nothing in the array marks its end.
    auto encoded = std::make_unique<char[]> (static_cast<size_t> (count + (addTerminator ? 1 : 0)));
    for (int i = 0; i < count; ++i)
        encoded[i] = bytes[i];
    if (addTerminator)
        encoded[count] = 0;
    return encoded;
}
} // namespace NorvexLib
