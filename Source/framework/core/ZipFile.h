#pragma once

#include "framework/core/HashMap.h"
#include "framework/core/OutputStream.h"
#include "framework/core/PointersArray.h"
#include "framework/core/Result.h"
#include "framework/core/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Norvex
{
// A zip archive held in the caller's memory block (which must outlive the object). The central
// directory is read once at construction; an archive that cannot be read has no entries.
// Entries whose names would leave the folder they are extracted to (absolute paths, drive letters,
// ".." components, embedded zero bytes) are not listed and cannot be extracted.
class ZipFile
{
public:
    struct Entry
    {
        ZipFile* owner;
        uint32_t index; // position in the central directory: the key used for extraction
        String name;    // full stored name, folders included
        String comment;
        uint64_t uncompressedSize;
        uint64_t compressedSize;
        uint64_t crc32;
        uint32_t method;          // 0 stored, 8 deflated
        int64_t modificationTime; // seconds since 1970, from the DOS date and time (local time)

        uint32_t flags;
        uint32_t externalAttributes;
        uint64_t localHeaderOffset;

        bool isDirectory() const;
    };

    // An entry left out of the listing because its name would leave the folder it is extracted to.
    struct RefusedEntry
    {
        uint32_t index;   // position in the central directory
        std::string name; // the stored bytes, zero bytes and all
    };

    // Largest uncompressed entry that extraction accepts.
    static constexpr uint64_t maximumEntrySize = 256ull * 1024 * 1024;

    ZipFile (const void* archiveData, int64_t archiveSize);
    virtual ~ZipFile();
    ZipFile (const ZipFile&) = delete;
    ZipFile& operator= (const ZipFile&) = delete;

    const String& getName() const { return name; }
    const OwnedPointersArray<Entry>& getEntries() const { return entries; }
    // The entries not listed for their names, in central directory order, so that an extraction
    // can report them where they stand.
    const std::vector<RefusedEntry>& getRefusedEntries() const { return refusedEntries; }
    // The first listed entry whose stored name is exactly this one (case-sensitive), or null; found
    // through an index made at opening, so that reading every entry by name stays linear.
    const Entry* findEntry (const String& entryName) const;

    // Writes the whole uncompressed content of the entry with that central directory index to the
    // stream in one write call; the Result is the stream's status after it. Any failure (unknown
    // index, folder, encrypted or unsupported entry, damaged header, sizes beyond the archive or
    // the limit, damaged data, wrong CRC-32) gives the failed Result "KO" and writes nothing.
    Result extractEntry (uint32_t index, OutputStream& output);

private:
    String name;
    OwnedPointersArray<Entry> entries;
    std::vector<RefusedEntry> refusedEntries;
    const unsigned char* archive;
    int64_t archiveSize;

    HashMap<String, int> entryByName; // position in entries of the first entry of each name

    void readCentralDirectory();
    const Entry* findEntry (uint32_t index) const;
};
} // namespace Norvex
