#pragma once

#include "framework/core/String.h"
#include "framework/core/Variant.h"

#include <cstdint>
#include <memory>

namespace NorvexLib
{
// The library's text and dynamic values are the framework's: shared UTF-8 buffers counted in code
// points, "<null>" for a text-less right operand of +, and variants that equal nothing of another
// kind (a null variant not even another null).
using Norvex::EncodingType;
using Norvex::EncodingUTF8;

template <EncodingType encoding = EncodingUTF8>
using CharPointer = Norvex::CharPointer<encoding>;

using Norvex::NamedVariant;
using Norvex::String;
using Norvex::Variant;

// Index of the last code point, -1 for an empty text.
int64_t lastCharacterIndex (const CharPointer<>& text) noexcept;

// Decoded and encoded again, so the buffer is in normal form; the length counts code points.
String fromUTF8 (const char* zeroTerminatedUtf8);

// "%f" of the value; 0.0 and -0.0 give "0".
String fromDouble (double value);

// "%d" of the value.
String fromInt (int value);

// The left text when the right one has no code points, otherwise a new buffer with both.
String concatenate (const String& left, const String& right);

// The 1 to 4 UTF-8 bytes of a code point, plus a zero when asked; null above U+10FFFF.
std::unique_ptr<char[]> encodeCodePoint (uint32_t codePoint, bool addTerminator);
} // namespace NorvexLib
