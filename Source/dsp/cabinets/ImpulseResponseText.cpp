/*
 * Packs a sample rate and its taps into base64 text and unpacks them again. Both directions handle
 * each 32-bit word byte by byte, and decoding gives up at the first value it cannot accept, so a
 * caller gets the complete set or nothing.
 */
#include "dsp/cabinets/ImpulseResponseText.h"

#include "framework/core/Base64.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Norvex
{

std::optional<std::vector<float>> decodeResponseText (const String& text)
{
    const auto bytes = base64Decode (text.toStdString());
    if (! bytes.has_value())
        return std::nullopt;
    const size_t count = bytes->size() / 4;
    // The count includes the rate, so up to 65537 floats pass. Testing for fewer than 2 first
    // keeps count - 1 from wrapping at zero.
    if (count < 2 || count - 1 > static_cast<size_t> (maximumResponseTextTaps))
        return std::nullopt;
    std::vector<float> values (count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* b = bytes->data() + 4 * i;
        // Shifts make the result independent of the host's byte order: 00 00 80 3F gives
        // 0x3F800000, which is 1.0f.
        const uint32_t word = static_cast<uint32_t> (b[0]) | (static_cast<uint32_t> (b[1]) << 8)
                              | (static_cast<uint32_t> (b[2]) << 16) | (static_cast<uint32_t> (b[3]) << 24);
        std::memcpy (&values[i], &word, sizeof (float));
        if (! std::isfinite (values[i]))
            return std::nullopt;
    }
    if (! (values[0] > 0.0f && values[0] <= maximumResponseTextRate))
        return std::nullopt;
    return values;
}

String encodeResponseText (float sampleRate, const float* taps, int count)
{
    std::vector<uint8_t> bytes;
    bytes.reserve (static_cast<size_t> (count + 1) * 4);
    const auto append = [&bytes] (float value)
    {
        uint32_t word = 0;
        std::memcpy (&word, &value, sizeof (float));
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back (static_cast<uint8_t> (word >> shift));
    };
    append (sampleRate);
    for (int i = 0; i < count; ++i)
        append (taps[i]);
    return String (base64Encode (bytes).c_str());
}

} // namespace Norvex
