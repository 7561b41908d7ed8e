/*
 * Parses a zip archive in place from a memory block and extracts single entries from it. The
 * constructor runs readCentralDirectory, which finds the end record, walks the central headers and
 * sorts them into listed and refused entries. extractEntry later looks up an entry by its
 * directory index, follows its offset to the local header, then copies or inflates the data into a
 * temporary buffer and checks it. Stored sizes and offsets are untrusted input, so they are
 * compared with the archive's bounds before the bytes they point to are read.
 */
#include "framework/core/ZipFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <vector>
#include <zlib.h>

namespace Norvex
{
namespace
{
// Signatures as read32 returns them: the bytes 50 4B 03 04 in the archive read as 0x04034b50.
constexpr uint32_t endOfCentralDirectorySignature = 0x06054b50;
constexpr uint32_t centralHeaderSignature = 0x02014b50;
constexpr uint32_t localHeaderSignature = 0x04034b50;
constexpr int64_t endOfCentralDirectorySize = 22;
constexpr int64_t centralHeaderSize = 46;
constexpr int64_t localHeaderSize = 30;
constexpr int64_t maximumCommentSize = 0xFFFF;

// Deflate cannot expand by more than about 1032:1; anything claiming more is not a real stream.
constexpr uint64_t maximumDeflateRatio = 1032;

constexpr uint32_t flagEncrypted = 1u << 0;
constexpr uint32_t flagStrongEncryption = 1u << 6;
constexpr uint32_t dosDirectoryAttribute = 0x10;

// Zip fields are little-endian and may start at odd addresses, so they are assembled byte by byte:
// 0x08 0x00 gives 8.
uint16_t read16 (const unsigned char* p)
{
    return static_cast<uint16_t> (p[0] | (p[1] << 8));
}

uint32_t read32 (const unsigned char* p)
{
    // The bytes are widened to unsigned before shifting; a top byte of 0x80 or more would not fit
    // a signed int after a shift by 24.
    return static_cast<uint32_t> (p[0]) | (static_cast<uint32_t> (p[1]) << 8) | (static_cast<uint32_t> (p[2]) << 16)
           | (static_cast<uint32_t> (p[3]) << 24);
}

// The date packs years since 1980, month and day in 7, 4 and 5 bits; the time packs hour, minute
// and two-second units in 5, 6 and 5 bits. Date 0x0021 gives year 0, month 1, day 1, so
// 1980-01-01.
int64_t dosToUnixTime (uint16_t dosTime, uint16_t dosDate)
{
    std::tm t {};
    // A negative value makes mktime work out itself whether daylight saving applied.
    t.tm_isdst = -1;
    t.tm_year = ((dosDate >> 9) & 127) + 1980 - 1900;
    t.tm_mon = ((dosDate >> 5) & 15) - 1;
    t.tm_mday = dosDate & 31;
    t.tm_hour = (dosTime >> 11) & 31;
    t.tm_min = (dosTime >> 5) & 63;
    // Doubling and masking with 62 turns the two-second units into seconds: a stored 29 becomes
    // 58.
    t.tm_sec = (dosTime << 1) & 62;
    return static_cast<int64_t> (std::mktime (&t));
}

bool isSeparator (unsigned char c)
{
    return c == '/' || c == '\\';
}

// A name is safe when, extracted below any folder, it stays inside that folder.
bool isSafeEntryName (const unsigned char* name, size_t length)
{
    if (length == 0)
        return true;
    // Code that treats the name as a C string would stop at a zero byte and see a different name
    // from the one checked here.
    if (std::memchr (name, 0, length) != nullptr)
        return false;
    if (isSeparator (name[0]))
        return false;
    if (length >= 2 && name[1] == ':')
        return false;
    size_t start = 0;
    // The loop runs one step past the last byte so that the final component is tested too. In
    // "a/.." the component starts at 2 and ends at i = 4, giving length 2 and a refusal, while
    // "a/..b" has length 3 and passes.
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || isSeparator (name[i]))
        {
            if (i - start == 2 && name[start] == '.' && name[start + 1] == '.')
                return false;
            start = i + 1;
        }
    }
    return true;
}

Result failure()
{
    return Result::fail (String ("KO"));
}

// Inflates in a single call and succeeds only when the stream ends and has produced exactly
// destinationSize bytes. A longer stream runs out of room before its end, and a shorter one fails
// the total_out comparison.
bool inflateRaw (const unsigned char* source, uint64_t sourceSize, unsigned char* destination, uint64_t destinationSize)
{
    if (sourceSize > UINT_MAX || destinationSize > UINT_MAX)
        return false;
    z_stream stream {};
    // Negative window bits select raw deflate, the form zip stores, without a zlib header or
    // checksum.
    if (inflateInit2 (&stream, -MAX_WBITS) != Z_OK)
        return false;
    unsigned char none = 0;
    stream.next_in = const_cast<Bytef*> (source);
    stream.avail_in = static_cast<uInt> (sourceSize);
    // zlib rejects a null output pointer even when no output is expected, so an empty result
    // points at a dummy byte; avail_out stays 0.
    stream.next_out = destinationSize > 0 ? destination : &none;
    stream.avail_out = static_cast<uInt> (destinationSize);
    const int status = inflate (&stream, Z_FINISH);
    const bool complete = status == Z_STREAM_END && stream.total_out == destinationSize;
    inflateEnd (&stream);
    return complete;
}
} // namespace

bool ZipFile::Entry::isDirectory() const
{
    return name.endsWith (String ("/")) || (externalAttributes & dosDirectoryAttribute) != 0;
}

ZipFile::ZipFile (const void* archiveData, int64_t size)
    : name ("IN_MEMORY_FILE"), archive (static_cast<const unsigned char*> (archiveData)), archiveSize (size)
{
    if (archive == nullptr || archiveSize <= 0)
    {
        archive = nullptr;
        archiveSize = 0;
        return;
    }
    readCentralDirectory();
}

ZipFile::~ZipFile() = default;

// Collects into local vectors and touches the members only at the end, so an early return leaves
// the object without entries.
void ZipFile::readCentralDirectory()
{
    if (archiveSize < endOfCentralDirectorySize)
        return;

    // The end record is the last thing in the archive, followed only by its comment.
    int64_t endRecord = -1;
    // This bound goes negative for archives shorter than the longest comment plus the record,
    // hence the separate test for at >= 0. A 100-byte archive is searched from offset 78 down to
    // 0.
    const int64_t lowest = archiveSize - endOfCentralDirectorySize - maximumCommentSize;
    for (int64_t at = archiveSize - endOfCentralDirectorySize; at >= 0 && at >= lowest; --at)
        if (read32 (archive + at) == endOfCentralDirectorySignature)
        {
            endRecord = at;
            break;
        }
    if (endRecord < 0)
        return;

    const unsigned char* end = archive + endRecord;
    const uint16_t diskNumber = read16 (end + 4);
    const uint16_t directoryDisk = read16 (end + 6);
    const uint16_t entriesOnDisk = read16 (end + 8);
    const uint16_t totalEntries = read16 (end + 10);
    const uint32_t directorySize = read32 (end + 12);
    const uint32_t directoryOffset = read32 (end + 16);
    // Split archives and the 64-bit form are not read.
    if (diskNumber != 0 || directoryDisk != 0 || entriesOnDisk != totalEntries || totalEntries == 0xFFFF
        || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
        return;
    // Widening to 64 bits keeps the sum of two 32-bit values from wrapping; the directory has to
    // end at or before the end record.
    if (static_cast<int64_t> (directoryOffset) + static_cast<int64_t> (directorySize) > endRecord)
        return;

    std::vector<std::unique_ptr<Entry>> found;
    std::vector<RefusedEntry> refused;
    const int64_t directoryEnd = static_cast<int64_t> (directoryOffset) + directorySize;
    int64_t at = directoryOffset;
    for (uint32_t index = 0; index < totalEntries; ++index)
    {
        if (at + centralHeaderSize > directoryEnd)
            return;
        const unsigned char* header = archive + at;
        if (read32 (header) != centralHeaderSignature)
            return;
        const uint16_t nameLength = read16 (header + 28);
        const uint16_t extraLength = read16 (header + 30);
        const uint16_t commentLength = read16 (header + 32);
        // The three variable parts follow the fixed header: a 5-byte name without extra field or
        // comment puts the next header 51 bytes on.
        const int64_t next = at + centralHeaderSize + nameLength + extraLength + commentLength;
        if (next > directoryEnd)
            return;

        const unsigned char* nameBytes = header + centralHeaderSize;
        const unsigned char* commentBytes = nameBytes + nameLength + extraLength;
        if (isSafeEntryName (nameBytes, nameLength))
        {
            // The initialisers follow the declaration order of Entry, so reordering its fields
            // means reordering these. The index also counts refused entries.
            found.push_back (std::unique_ptr<Entry> (new Entry {
                this,
                index,
                String (reinterpret_cast<const char*> (nameBytes), nameLength),
                String (reinterpret_cast<const char*> (commentBytes), commentLength),
                read32 (header + 24),
                read32 (header + 20),
                read32 (header + 16),
                read16 (header + 10),
                dosToUnixTime (read16 (header + 12), read16 (header + 14)),
                read16 (header + 8),
                read32 (header + 38),
                read32 (header + 42),
            }));
        }
        else
        {
            refused.push_back ({ index, std::string (reinterpret_cast<const char*> (nameBytes), nameLength) });
        }
        at = next;
    }
    // Only a wholly readable directory gives entries.
    refusedEntries = std::move (refused);
    for (auto& entry : found)
    {
        // With duplicate names the first keeps the name lookup, and later ones stay reachable by
        // index. The size is read before the add, so it is the position this entry is about to
        // take.
        if (! entryByName.contains (entry->name))
            entryByName.set (entry->name, entries.size());
        entries.add (entry.release());
    }
}

const ZipFile::Entry* ZipFile::findEntry (const String& entryName) const
{
    return entryByName.contains (entryName) ? entries[entryByName.get (entryName)] : nullptr;
}

// Entries are listed in central directory order, so their indexes ascend: a binary search.
const ZipFile::Entry* ZipFile::findEntry (uint32_t index) const
{
    const Entry* const* first = entries.begin();
    const Entry* const* last = entries.end();
    const auto* found =
        std::lower_bound (first, last, index, [] (const Entry* entry, uint32_t key) { return entry->index < key; });
    // Refused entries leave gaps in the indexes: with 0 and 2 listed, a search for 1 lands on 2,
    // and this comparison turns that into null.
    return found != last && (*found)->index == index ? *found : nullptr;
}

Result ZipFile::extractEntry (uint32_t index, OutputStream& output)
{
    const Entry* entry = findEntry (index);
    if (entry == nullptr || entry->isDirectory())
        return failure();
    if ((entry->flags & (flagEncrypted | flagStrongEncryption)) != 0)
        return failure();
    if (entry->method != 0 && entry->method != 8)
        return failure();

    // Sizes come from the archive: check them before allocating anything.
    const uint64_t size = entry->uncompressedSize;
    const uint64_t packedSize = entry->compressedSize;
    if (size > maximumEntrySize || packedSize > static_cast<uint64_t> (archiveSize))
        return failure();
    if (entry->method == 0 && packedSize != size)
        return failure();
    // Bounds the allocation by what the packed data could yield: 10 packed bytes allow at most 10
    // * 1032 + 1024 = 11344. The constant gives very short streams some slack.
    if (entry->method == 8 && size > packedSize * maximumDeflateRatio + 1024)
        return failure();

    const uint64_t headerAt = entry->localHeaderOffset;
    if (headerAt + localHeaderSize > static_cast<uint64_t> (archiveSize))
        return failure();
    const unsigned char* header = archive + headerAt;
    if (read32 (header) != localHeaderSignature)
        return failure();
    // The name and extra lengths come from the local header, because its extra field may differ in
    // length from the central one. A header at 0 with a 5-byte name and no extra field puts the
    // data at 35.
    const uint64_t dataAt = headerAt + localHeaderSize + read16 (header + 26) + read16 (header + 28);
    if (dataAt + packedSize > static_cast<uint64_t> (archiveSize))
        return failure();
    const unsigned char* packed = archive + dataAt;

    // The nothrow form turns a failed allocation into a failed Result, and an empty entry still
    // gets one byte so that the pointer is valid.
    std::unique_ptr<unsigned char[]> content (new (std::nothrow) unsigned char[size > 0 ? size : 1]);
    if (content == nullptr)
        return failure();
    if (entry->method == 0)
    {
        if (size > 0)
            std::memcpy (content.get(), packed, size);
    }
    else if (! inflateRaw (packed, packedSize, content.get(), size))
        return failure();

    // The checksum covers the uncompressed bytes and is tested before the write, so damaged
    // content never reaches the output. The size limit above keeps the cast to uInt lossless.
    if (::crc32 (0L, content.get(), static_cast<uInt> (size)) != entry->crc32)
        return failure();

    output.write (content.get(), static_cast<int64_t> (size));
    return output.getStatus();
}
} // namespace Norvex
