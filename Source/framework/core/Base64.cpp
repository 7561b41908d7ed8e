/*
 * Converts bytes to padded Base64 text and back, strictly: decoding yields nothing for a wrong
 * length, a foreign character or misplaced padding. The decoder looks characters up in a table
 * built at compile time from the encoder's alphabet, so the two cannot disagree. A
 * Base64DecodeWatch registers itself in a thread-local pointer, through which base64Decode shows
 * it each text.
 */
#include "framework/core/Base64.h"

#include <array>
#include <utility>

namespace Norvex
{
namespace
{
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t notInAlphabet = -1;

constexpr std::array<int8_t, 256> makeDecodeTable()
{
    std::array<int8_t, 256> table {};
    for (auto& entry : table)
        entry = notInAlphabet;
    // The padding sign keeps its -1 entry, so the decoder refuses it wherever it is not counted as
    // padding.
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char> (alphabet[i])] = static_cast<int8_t> (i);
    return table;
}

constexpr auto decodeTable = makeDecodeTable();

// One pointer per thread: a watch sees only decodes on the thread that created it, and must be
// destroyed there to be unregistered.
thread_local const Base64DecodeWatch* decodeWatch = nullptr;
} // namespace

Base64DecodeWatch::Base64DecodeWatch (std::function<void (std::string_view)> watcherToCall)
    : watcher (std::move (watcherToCall))
{
    decodeWatch = this;
}

Base64DecodeWatch::~Base64DecodeWatch()
{
    decodeWatch = nullptr;
}

std::string base64Encode (const void* data, size_t length)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    std::string text;
    text.reserve ((length + 2) / 3 * 4);

    size_t i = 0;
    for (; i + 3 <= length; i += 3)
    {
        const uint32_t group = (uint32_t (bytes[i]) << 16) | (uint32_t (bytes[i + 1]) << 8) | bytes[i + 2];
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += alphabet[(group >> 6) & 63];
        text += alphabet[group & 63];
    }

    const size_t rest = length - i;
    if (rest > 0)
    {
        // Missing bytes count as zero bits: the single byte 0x4D gives 0x4D0000 and the text
        // "TQ==".
        uint32_t group = uint32_t (bytes[i]) << 16;
        if (rest == 2)
            group |= uint32_t (bytes[i + 1]) << 8;
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::string base64Encode (const std::vector<uint8_t>& bytes)
{
    return base64Encode (bytes.data(), bytes.size());
}

std::optional<std::vector<uint8_t>> base64Decode (std::string_view text)
{
    // Called before any check, so the watcher also sees texts that are then refused.
    if (decodeWatch != nullptr)
        decodeWatch->watcher (text);
    // Empty text passes and yields an empty vector, not nullopt.
    if (text.size() % 4 != 0)
        return std::nullopt;

    std::vector<uint8_t> bytes;
    bytes.reserve (base64DecodedCapacity (text.size()));

    for (size_t i = 0; i < text.size(); i += 4)
    {
        const bool lastGroup = i + 4 == text.size();
        int padding = 0;
        if (lastGroup)
        {
            if (text[i + 3] == '=')
                padding = text[i + 2] == '=' ? 2 : 1;
        }

        uint32_t group = 0;
        // Padding is left out of the lookup. "T=Q=" counts one padding sign, so its second
        // character is looked up and refused.
        for (int k = 0; k < 4 - padding; ++k)
        {
            const auto value = decodeTable[static_cast<unsigned char> (text[i + static_cast<size_t> (k)])];
            if (value == notInAlphabet)
                return std::nullopt;
            group |= uint32_t (value) << (18 - 6 * k);
        }

        // "TQ==" gives 0x4D0000, and only 0x4D is stored; leftover low bits of a padded group are
        // dropped unchecked.
        bytes.push_back (static_cast<uint8_t> (group >> 16));
        if (padding < 2)
            bytes.push_back (static_cast<uint8_t> (group >> 8));
        if (padding < 1)
            bytes.push_back (static_cast<uint8_t> (group));
    }
    return bytes;
}
} // namespace Norvex
