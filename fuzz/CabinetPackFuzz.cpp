// Reads arbitrary bytes as a cabinet pack: the first byte chooses whether the rest is the whole
// archive or the "Config.json" of an archive that also holds two small responses.
#include "dsp/cabinets/CabinetPackReader.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Lowest byte first, keeping only as many bytes as asked for: le (0x12345, 2) gives 0x45 0x23. The
// count must not pass 4, since shifting a 32-bit value by 32 is undefined.
std::string le (uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char> ((value >> (8 * i)) & 0xFF);
    return out;
}

// A stored (uncompressed) zip of the given entries.
std::string storedZip (const std::string* names, const std::string* contents, int count)
{
    std::string archive, directory;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t crc = static_cast<uint32_t> (
            crc32 (0, reinterpret_cast<const Bytef*> (contents[i].data()), static_cast<uInt> (contents[i].size())));
        const uint32_t size = static_cast<uint32_t> (contents[i].size());
        // Taken before the entry is appended, so it is where the entry's local header starts, 0
        // for the first; the directory record stores it.
        const uint32_t offset = static_cast<uint32_t> (archive.size());
        // The fields that a local header and a directory record share, in the same order. Stored
        // data is as long packed as unpacked, so the size stands twice.
        const std::string common = le (20, 2) + le (0, 2) + le (0, 2) + le (0, 2) + le (0x21, 2) + le (crc, 4)
                                   + le (size, 4) + le (size, 4) + le (static_cast<uint32_t> (names[i].size()), 2)
                                   + le (0, 2);
        archive += le (0x04034b50, 4) + common + names[i] + contents[i];
        directory += le (0x02014b50, 4) + le (20, 2) + common + le (0, 2) + le (0, 2) + le (0, 2) + le (0, 4)
                     + le (offset, 4) + names[i];
    }
    // Read before the directory is appended, while the archive's length is still the directory's
    // start.
    const uint32_t directoryOffset = static_cast<uint32_t> (archive.size());
    archive += directory;
    archive += le (0x06054b50, 4) + le (0, 2) + le (0, 2) + le (static_cast<uint32_t> (count), 2)
               + le (static_cast<uint32_t> (count), 2) + le (static_cast<uint32_t> (directory.size()), 4)
               + le (directoryOffset, 4) + le (0, 2);
    return archive;
}

// The sizes must agree: 4 frames of 2 bytes make 8 data bytes, and 48000 frames a second make
// 96000 bytes. The first frame is half of full scale, the rest silence.
std::string tinyWave()
{
    // 16-bit mono PCM, 4 frames.
    return std::string ("RIFF") + le (36 + 8, 4) + "WAVEfmt " + le (16, 4) + le (1, 2) + le (1, 2) + le (48000, 4)
           + le (96000, 4) + le (2, 2) + le (16, 2) + "data" + le (8, 4) + le (16384, 2) + le (0, 2) + le (0, 2)
           + le (0, 2);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string rest (reinterpret_cast<const char*> (data) + 1, size - 1);
    std::string archive = rest;
    // The wrapping gives the input a matching checksum and sizes, so changed configuration text is
    // not a broken archive.
    if ((data[0] & 1) != 0)
    {
        const std::string names[] = { "Config.json", "P_Z00_AC00_W00.wav", "P_Z01_AR01_W01.wav" };
        const std::string contents[] = { rest, tinyWave(), tinyWave() };
        archive = storedZip (names, contents, 3);
    }
    Norvex::ZipFile zip (archive.data(), static_cast<int64_t> (archive.size()));
    Norvex::CorvaneCabinetV2 cabinet;
    const Norvex::Result result = Norvex::loadCabinetV2Pack (cabinet, zip);
    if (result.wasOk() && ! cabinet.handler->isUsable())
        __builtin_trap(); // a read that succeeds gives a playable grid
    return 0;
}
