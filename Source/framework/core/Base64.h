#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// While one is alive, every text base64Decode reads on the thread that made it is shown to it first:
// the tests count with it how often an operation decodes a given text. One a thread at a time; a
// thread without one pays a thread-local read per decode.
class Base64DecodeWatch
{
public:
    explicit Base64DecodeWatch (std::function<void (std::string_view)> watcher);
    ~Base64DecodeWatch();
    Base64DecodeWatch (const Base64DecodeWatch&) = delete;
    Base64DecodeWatch& operator= (const Base64DecodeWatch&) = delete;

private:
    friend std::optional<std::vector<uint8_t>> base64Decode (std::string_view text);
    std::function<void (std::string_view)> watcher;
};

// The number of bytes a valid text of this length decodes to at most (before padding).
constexpr size_t base64DecodedCapacity (size_t textLength) noexcept
{
    return textLength / 4 * 3;
}
} // namespace Norvex
