#include "ProgramExportText.h"

#include "framework/core/Base64.h"
#include "framework/core/JSON.h"
#include "presets/core/ProgramFileCodec.h"

#include <zlib.h>

#include <climits>
#include <string_view>
#include <vector>

namespace ProgramExportText
{
Inflated inflateZlib (const uint8_t* data, size_t size, size_t limit)
{
    Inflated result;
    // zlib counts its input in 32-bit units; no export text comes near that.
    if (size > UINT_MAX)
        return result;
    z_stream stream {};
    if (inflateInit (&stream) != Z_OK)
        return result;
    stream.next_in = const_cast<Bytef*> (data);
    stream.avail_in = static_cast<uInt> (size);

    std::vector<unsigned char> piece (64 * 1024);
    int status = Z_OK;
    do
    {
        stream.next_out = piece.data();
        stream.avail_out = static_cast<uInt> (piece.size());
        status = inflate (&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const size_t produced = piece.size() - stream.avail_out;
        if (produced > limit - result.bytes.size())
        {
            inflateEnd (&stream);
            return { Inflated::tooLarge, {} };
        }
        result.bytes.append (reinterpret_cast<const char*> (piece.data()), produced);
        // A full piece may leave more to take even without input left.
    } while (status == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0));
    inflateEnd (&stream);

    // Anything but the stream's own end (damage, a cut stream) counts as no stream at all.
    if (status != Z_STREAM_END)
        return { Inflated::damaged, {} };
    result.status = Inflated::complete;
    return result;
}

Norvex::Variant decode (const Norvex::String& text, const std::string& key)
{
    if (text.isEmpty())
        return {};
    const auto block = Norvex::base64Decode (std::string_view (text.toUTF8(), text.getSizeInBytes()));
    if (! block)
        return {};

    Inflated inflated = inflateZlib (block->data(), block->size(), maxInflatedBytes);
    if (inflated.status == Inflated::tooLarge)
        return {};
    if (inflated.bytes.empty())
    {
        // Enciphered: the initialisation vector, then the ciphertext of the stream.
        const auto stream = ProgramFileCodec (true, key).decode (
            std::string_view (reinterpret_cast<const char*> (block->data()), block->size()));
        if (! stream)
            return {};
        inflated = inflateZlib (reinterpret_cast<const uint8_t*> (stream->data()), stream->size(), maxInflatedBytes);
        if (inflated.bytes.empty())
            return {};
    }

    // A program object, its brace first: no leading space, no array.
    if (inflated.bytes.front() != '{')
        return {};
    Norvex::Variant program;
    if (! Norvex::JSON::parse (Norvex::String (inflated.bytes.data(), inflated.bytes.size()), program).wasOk())
        return {};
    return program;
}
} // namespace ProgramExportText
