#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvex
{
// Standard base64 (RFC 4648 alphabet, '=' padding), the one codec for every text that carries
// bytes: impulse responses, trace documents, profile references, export texts.
//
// Decoding is strict because these texts come from files and servers: the length must be a
// multiple of four, padding may only close the last group (at most two '='), and any character
// outside the alphabet rejects the whole text. A rejected text gives no bytes at all, never a
// partial result. The empty text decodes to no bytes.

std::string base64Encode (const void* data, size_t length);
std::string base64Encode (const std::vector<uint8_t>& bytes);

std::optional<std::vector<uint8_t>> base64Decode (std::string_view text);

// The number of bytes a valid text of this length decodes to at most (before padding).
constexpr size_t base64DecodedCapacity (size_t textLength) noexcept
{
    return textLength / 4 * 3;
}
} // namespace Norvex
