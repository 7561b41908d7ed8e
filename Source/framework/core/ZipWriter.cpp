/*
 * Assembles a zip archive in a string from entries queued beforehand. add compresses and checksums
 * the content at once and stores the result as an item; finish then lays out the local headers
 * with their data, the central directory and the end record. The deliberate damage options are
 * applied in add, so finish writes the item's values as they stand, and both headers of an entry
 * agree.
 */
#include "framework/core/ZipWriter.h"

#include <stdexcept>
#include <zlib.h>

namespace Norvex
{
namespace
{
// Appends the low 16 bits, low byte first, whatever the host's byte order: 0x0800 becomes 00 08.
void put16 (std::string& out, uint32_t value)
{
    out.push_back (static_cast<char> (value & 0xFF));
    out.push_back (static_cast<char> ((value >> 8) & 0xFF));
}

void put32 (std::string& out, uint32_t value)
{
    put16 (out, value & 0xFFFF);
    put16 (out, value >> 16);
}
} // namespace

// deflateBound gives the worst-case size for these settings, so one deflate call with Z_FINISH has
// room to complete and no output loop is needed.
std::string deflateRaw (const std::string& bytes)
{
    z_stream stream {};
    if (deflateInit2 (&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error ("deflateInit2 failed");
    std::string out (deflateBound (&stream, static_cast<uLong> (bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*> (const_cast<char*> (bytes.data()));
    stream.avail_in = static_cast<uInt> (bytes.size());
    stream.next_out = reinterpret_cast<Bytef*> (out.data());
    stream.avail_out = static_cast<uInt> (out.size());
    const int status = deflate (&stream, Z_FINISH);
    out.resize (stream.total_out);
    deflateEnd (&stream);
    // Tested after deflateEnd, so that throwing does not leak zlib's internal state.
    if (status != Z_STREAM_END)
        throw std::runtime_error ("deflate failed");
    return out;
}

void ZipWriter::add (const std::string& name, const std::string& content, const Options& options)
{
    Item item;
    item.name = name;
    item.comment = options.comment;
    item.data = options.deflate ? deflateRaw (content) : content;
    // An explicit method changes only the number written, not the data: method 8 without deflate
    // labels plain bytes as deflated.
    item.method = options.method != 0xFFFF ? options.method : (options.deflate ? 8 : 0);
    item.flags = options.encryptedFlag ? 1 : 0;
    // Computed over the original content, not the packed data, since a reader checks it after
    // decompression.
    item.crc = static_cast<uint32_t> (
        crc32 (0L, reinterpret_cast<const Bytef*> (content.data()), static_cast<uInt> (content.size())));
    // Flipping one bit guarantees a value different from the correct one.
    if (options.wrongCrc)
        item.crc ^= 0x00010000u;
    item.compressedSize = options.statedCompressedSize.value_or (static_cast<uint32_t> (item.data.size()));
    item.uncompressedSize = options.statedUncompressedSize.value_or (static_cast<uint32_t> (content.size()));
    item.dosTime = options.dosTime;
    item.dosDate = options.dosDate;
    item.externalAttributes = options.externalAttributes;
    items.push_back (item);
}

// The folder is marked by the directory attribute alone; the name is written as given, with no
// slash added.
void ZipWriter::addFolder (const std::string& name)
{
    Options options;
    options.externalAttributes = 0x10;
    add (name, std::string(), options);
}

std::string ZipWriter::finish() const
{
    std::string archive;
    // The fields a local header and its central directory entry share, from the flags to the extra
    // field's length (none).
    const auto putEntryFields = [&archive] (const Item& item)
    {
        put16 (archive, item.flags);
        put16 (archive, item.method);
        put16 (archive, item.dosTime);
        put16 (archive, item.dosDate);
        put32 (archive, item.crc);
        put32 (archive, item.compressedSize);
        put32 (archive, item.uncompressedSize);
        put16 (archive, static_cast<uint32_t> (item.name.size()));
        put16 (archive, 0);
    };
    std::vector<uint32_t> offsets;
    for (const auto& item : items)
    {
        // Taken before the header is appended, because the central directory must point at its
        // signature. A first entry with a 5-byte name and 3 data bytes fills 30 + 5 + 3 bytes, so
        // the second offset is 38.
        offsets.push_back (static_cast<uint32_t> (archive.size()));
        put32 (archive, 0x04034b50);
        put16 (archive, 20);
        putEntryFields (item);
        archive += item.name;
        archive += item.data;
    }
    const auto directoryOffset = static_cast<uint32_t> (archive.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        put32 (archive, 0x02014b50);
        put16 (archive, 20);
        put16 (archive, 20);
        putEntryFields (item);
        // After the shared fields the central header continues with the comment length, starting
        // disk, internal attributes, external attributes and local header offset. The comment
        // bytes must come after the name, as the reader finds them by adding up the lengths.
        put16 (archive, static_cast<uint32_t> (item.comment.size()));
        put16 (archive, 0);
        put16 (archive, 0);
        put32 (archive, item.externalAttributes);
        put32 (archive, offsets[i]);
        archive += item.name;
        archive += item.comment;
    }
    // Measured before the end record is appended, so it covers the central headers only.
    const auto directorySize = static_cast<uint32_t> (archive.size()) - directoryOffset;
    // Both disk numbers are 0 and the entry count appears twice, for this disk and in total, as
    // the archive is a single piece. The last field is an empty comment's length, so without
    // entries the archive is just these 22 bytes.
    put32 (archive, 0x06054b50);
    put16 (archive, 0);
    put16 (archive, 0);
    put16 (archive, static_cast<uint32_t> (items.size()));
    put16 (archive, static_cast<uint32_t> (items.size()));
    put32 (archive, directorySize);
    put32 (archive, directoryOffset);
    put16 (archive, 0);
    return archive;
}
} // namespace Norvex
