#include "ProgramExportText.h"

#include "framework/core/Base64.h"
#include "framework/core/JSON.h"
#include "presets/core/ProgramFileCodec.h"

#include <zlib.h>

#include <climits>
#include <optional>
#include <string>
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

namespace
{
// One zlib stream (window of 32 KiB, memory level 8, default strategy), so its header reads 0x78 0xDA.
std::optional<std::string> deflateZlib (const std::string& bytes)
{
    // zlib counts its input in 32-bit units; no program text comes near that.
    if (bytes.size() > UINT_MAX)
        return std::nullopt;
    z_stream stream {};
    if (deflateInit2 (&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    std::string compressed (deflateBound (&stream, static_cast<uLong> (bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*> (const_cast<char*> (bytes.data()));
    stream.avail_in = static_cast<uInt> (bytes.size());
    stream.next_out = reinterpret_cast<Bytef*> (compressed.data());
    stream.avail_out = static_cast<uInt> (compressed.size());
    // The bound holds the whole stream, so one call finishes it.
    const int status = deflate (&stream, Z_FINISH);
    compressed.resize (stream.total_out);
    deflateEnd (&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return compressed;
}
} // namespace

Norvex::String encode (const Norvex::Program& program, const std::string& key)
{
    Norvex::Variant object;
    program.toVariant (object);
    const Norvex::String json = Norvex::JSON::write (object);
    const auto stream = deflateZlib (std::string (json.toUTF8(), json.getSizeInBytes()));
    if (! stream)
        return {};
    const auto framed = ProgramFileCodec (true, key).encode (*stream);
    if (! framed)
        return {};
    return Norvex::String (Norvex::base64Encode (framed->data(), framed->size()));
}

Norvex::Variant decode (const Norvex::String& text, const std::string& key)
{
    if (text.isEmpty())
        return {};
    const auto block = Norvex::base64Decode (text.toStringView());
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
