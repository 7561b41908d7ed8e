/*
 * Parses WAV and AIFF/AIFC data from a FILE* and turns the interleaved samples into one planar
 * float buffer that other threads may read while a load runs. Both load entry points open the
 * member file and hand it to readOpenFile, which picks a parser by the first four bytes. The
 * parser fills a local Header and passes it to readSamples, or straight to publish when no samples
 * are to be read. Old samples leave through releaseSamples before publish announces new ones; the
 * ready flag and the readers count, shared with SampleReader, decide when a buffer may be freed.
 */
#include "framework/core/AudioFile.h"

#include "framework/core/MemoryFile.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <sched.h>

namespace Norvex
{
// Facts of one load, gathered locally and copied to the atomic members by publish only at the end,
// so a parse error leaves the previous file's facts and samples in place.
struct AudioFile::Header
{
    uint32_t frames = 0;
    int32_t sampleRate = 0;
    uint32_t channelMask = 0;
    uint16_t bitsPerSample = 0;
    uint16_t channels = 0;
    // Stored size of one sample, 1 to 4, rounded up from the bits: 12 bits take 2 bytes.
    unsigned bytesPerSample = 0;
    bool isFloat = false;
    // Also decides whether 8-bit samples are signed, see decodeSample.
    bool bigEndian = false;
};

namespace
{
constexpr uint16_t waveFormatPcm = 1;
constexpr uint16_t waveFormatFloat = 3;
constexpr uint16_t waveFormatExtensible = 0xFFFE;

bool readBytes (FILE* file, void* destination, size_t count)
{
    return std::fread (destination, 1, count, file) == count;
}

bool readLE16 (FILE* file, uint16_t& value)
{
    unsigned char b[2];
    if (! readBytes (file, b, 2))
        return false;
    value = static_cast<uint16_t> (b[0] | (b[1] << 8));
    return true;
}

uint32_t fromLE32 (const unsigned char* b)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t> (b[0]) | (static_cast<uint32_t> (b[1]) << 8) | (static_cast<uint32_t> (b[2]) << 16)
           | (static_cast<uint32_t> (b[3]) << 24);
}

uint32_t fromBE32 (const unsigned char* b)
{
    return (static_cast<uint32_t> (b[0]) << 24) | (static_cast<uint32_t> (b[1]) << 16)
           | (static_cast<uint32_t> (b[2]) << 8) | static_cast<uint32_t> (b[3]);
}

bool readLE32 (FILE* file, uint32_t& value)
{
    unsigned char b[4];
    if (! readBytes (file, b, 4))
        return false;
    value = fromLE32 (b);
    return true;
}

bool readBE16 (FILE* file, uint16_t& value)
{
    unsigned char b[2];
    if (! readBytes (file, b, 2))
        return false;
    value = static_cast<uint16_t> ((b[0] << 8) | b[1]);
    return true;
}

bool readBE32 (FILE* file, uint32_t& value)
{
    unsigned char b[4];
    if (! readBytes (file, b, 4))
        return false;
    value = fromBE32 (b);
    return true;
}

bool skip (FILE* file, int64_t count)
{
    return count == 0 || fseeko (file, static_cast<off_t> (count), SEEK_CUR) == 0;
}

// Walks the chunks from the current position to the one named id and leaves the file just after
// its size field. Chunks are padded to an even size. False when the data end first.
bool findChunk (FILE* file, const char* id, bool bigEndian, int64_t fileSize, uint32_t& size)
{
    for (;;)
    {
        unsigned char header[8];
        if (! readBytes (file, header, 8))
            return false;
        size = bigEndian ? fromBE32 (header + 4) : fromLE32 (header + 4);
        if (std::memcmp (header, id, 4) == 0)
            return true;
        const int64_t position = static_cast<int64_t> (ftello (file));
        // A chunk of 5 bytes has one pad byte, so 6 are skipped. The sum is made in 64 bits
        // because a stated size near 4 GiB would wrap in 32.
        const int64_t next = position + static_cast<int64_t> (size) + static_cast<int64_t> (size & 1);
        if (position < 0 || next > fileSize || ! skip (file, next - position))
            return false;
    }
}

// Returns -1 on failure and otherwise leaves the file at its start. Both parsers rely on that when
// they skip 8 bytes to reach the form type.
int64_t sizeOf (FILE* file)
{
    if (fseeko (file, 0, SEEK_END) != 0)
        return -1;
    const int64_t size = static_cast<int64_t> (ftello (file));
    if (fseeko (file, 0, SEEK_SET) != 0)
        return -1;
    return size;
}

uint32_t capFrames (uint32_t available, uint32_t maximumFrames)
{
    // A maximum of 0 means no limit, and one above the available count changes nothing.
    return maximumFrames > 0 && maximumFrames <= available ? maximumFrames : available;
}

// Frames whose bytes the file really holds from dataStart on (at most the stated data size): a
// header-only load reports no more, so no caller sizes a buffer from a header's claim.
uint32_t framesHeld (uint32_t frames, int64_t fileSize, int64_t dataStart, uint64_t statedBytes, unsigned bytes,
                     unsigned channels)
{
    // With a file of 1044 bytes, data from 44 on, 4000 stated bytes and 16-bit stereo, 1000 bytes
    // are present and 250 frames are held.
    const uint64_t present = dataStart < fileSize ? static_cast<uint64_t> (fileSize - dataStart) : 0;
    const uint64_t held = (statedBytes < present ? statedBytes : present) / (static_cast<uint64_t> (bytes) * channels);
    return held < frames ? static_cast<uint32_t> (held) : frames;
}

// The 80-bit IEEE extended number of an AIFF "COMM" chunk.
double extendedToDouble (const unsigned char* b)
{
    const bool negative = (b[0] & 0x80) != 0;
    // For 44100 Hz the exponent is 16398 and hi is 0xAC440000, so hi is scaled by 2^-16 to 44100
    // and lo adds nothing.
    const int exponent = ((b[0] & 0x7F) << 8) | b[1];
    const uint32_t hi = fromBE32 (b + 2);
    const uint32_t lo = fromBE32 (b + 6);
    double value;
    // This exponent marks infinity and NaN; both become infinite here, and readAiff then stores
    // the rate as 0.
    if (exponent == 32767)
        value = HUGE_VAL;
    else
        value = std::ldexp (static_cast<double> (hi), exponent - 16383 - 31)
                + std::ldexp (static_cast<double> (lo), exponent - 16383 - 63);
    return negative ? -value : value;
}

float decodeSample (const unsigned char* b, unsigned bytes, bool bigEndian, bool isFloat)
{
    if (isFloat)
    {
        // Both parsers set isFloat only together with a sample size of 4, so four bytes can be
        // read here.
        uint32_t bits = bigEndian ? fromBE32 (b) : fromLE32 (b);
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }
    switch (bytes)
    {
        case 1:
            // WAV stores 8-bit samples unsigned, AIFF signed.
            return bigEndian ? static_cast<float> (static_cast<int8_t> (b[0])) / 128.0f
                             : (static_cast<float> (b[0]) - 128.0f) / 128.0f;
        case 2:
        {
            const auto raw =
                bigEndian ? static_cast<uint16_t> ((b[0] << 8) | b[1]) : static_cast<uint16_t> (b[0] | (b[1] << 8));
            return static_cast<float> (static_cast<int16_t> (raw)) / 32768.0f;
        }
        case 3:
        {
            const uint32_t raw =
                bigEndian ? (static_cast<uint32_t> (b[0]) << 16) | (static_cast<uint32_t> (b[1]) << 8) | b[2]
                          : (static_cast<uint32_t> (b[2]) << 16) | (static_cast<uint32_t> (b[1]) << 8) | b[0];
            // Moves the 24-bit sign into bit 31 and shifts back arithmetically: 0xFFFFFF becomes
            // -1 rather than 16777215.
            const int32_t value = static_cast<int32_t> (raw << 8) >> 8;
            return static_cast<float> (value) / 8388608.0f;
        }
        default:
        {
            const uint32_t raw = bigEndian ? fromBE32 (b) : fromLE32 (b);
            // A double holds every 32-bit integer exactly, so the value is rounded only once, on
            // the way to float.
            return static_cast<float> (static_cast<double> (static_cast<int32_t> (raw)) / 2147483648.0);
        }
    }
}
} // namespace

AudioFile::~AudioFile()
{
    releaseSamples();
}

int AudioFile::load (const char* path, uint32_t maximumFrames, bool headerOnly)
{
    if (path == nullptr || path[0] == 0)
        return cannotOpen;
    file = std::fopen (path, "rb");
    if (file == nullptr)
        return cannotOpen;
    // The parsers return early from many places without closing anything; the file is closed and
    // the member reset here for all of them.
    const int code = readOpenFile (maximumFrames, headerOnly);
    std::fclose (file);
    file = nullptr;
    return code;
}

int AudioFile::loadFromMemory (const void* data, int64_t size)
{
    // Both accepted ids begin with a letter, so data with a leading zero byte can be refused
    // before a stream is opened.
    if (data == nullptr || size <= 0 || *static_cast<const unsigned char*> (data) == 0)
        return cannotOpen;
    file = openMemoryFile (data, size);
    if (file == nullptr)
        return cannotOpen;
    const int code = readOpenFile (0, false);
    std::fclose (file);
    file = nullptr;
    return code;
}

int AudioFile::readOpenFile (uint32_t maximumFrames, bool headerOnly)
{
    char id[4];
    if (! readBytes (file, id, 4))
        return unknownFileType;
    if (std::memcmp (id, "FORM", 4) == 0)
        return readAiff (maximumFrames, headerOnly);
    if (std::memcmp (id, "RIFF", 4) == 0)
        return readWave (maximumFrames, headerOnly);
    return unknownFileType;
}

int AudioFile::readWave (uint32_t maximumFrames, bool headerOnly)
{
    const int64_t fileSize = sizeOf (file);
    char form[4];
    if (fileSize < 0 || ! skip (file, 8) || ! readBytes (file, form, 4) || std::memcmp (form, "WAVE", 4) != 0)
        return unknownFileType;

    uint32_t chunkSize = 0;
    if (! findChunk (file, "fmt ", false, fileSize, chunkSize))
        return missingChunkOrData;
    uint16_t format = 0, blockAlign = 0;
    uint16_t channelCount = 0, bits = 0;
    uint32_t rate = 0, mask = 0;
    if (! readLE16 (file, format) || ! readLE16 (file, channelCount) || ! readLE32 (file, rate) || ! skip (file, 4)
        || ! readLE16 (file, blockAlign) || ! readLE16 (file, bits))
        return missingChunkOrData;
    if (format == waveFormatExtensible)
    {
        // The extensible header goes on with an extension size and the valid bits, skipped here,
        // then the speaker mask and a sub-format GUID whose first two bytes hold the real format
        // code.
        if (! skip (file, 4) || ! readLE32 (file, mask) || ! readLE16 (file, format))
            return missingChunkOrData;
    }
    if (format != waveFormatPcm && format != waveFormatFloat)
        return unsupportedFormat;
    if (channelCount == 0 || bits == 0)
        return missingChunkOrData;
    const unsigned bytes = ((bits - 1u) / 8u) + 1u;
    // Samples must be packed without spare bytes. 24-bit stereo gives 3 * 2 = 6, so a file that
    // keeps such samples in 4-byte slots has a block size of 8 and is refused.
    if (bytes * channelCount != blockAlign || bytes > 4)
        return unsupportedFormat;

    // The search starts again behind the form type at offset 12, so the data chunk may stand
    // before or after the format chunk.
    if (fseeko (file, 12, SEEK_SET) != 0 || ! findChunk (file, "data", false, fileSize, chunkSize))
        return missingChunkOrData;
    const int64_t dataStart = static_cast<int64_t> (ftello (file));

    Header header;
    const uint32_t values = chunkSize / bytes;
    // An incomplete last frame is dropped: 1003 bytes of 16-bit stereo give 501 values and 250
    // frames.
    header.frames = capFrames (values < channelCount ? 0 : values / channelCount, maximumFrames);
    header.sampleRate = static_cast<int32_t> (rate);
    header.channelMask = mask;
    header.bitsPerSample = bits;
    header.channels = channelCount;
    header.bytesPerSample = bytes;
    header.isFloat = format == waveFormatFloat && bytes == 4;
    header.bigEndian = false;
    // A truncated file therefore still succeeds here with fewer frames, while a full load of it
    // fails the size check in readSamples.
    if (headerOnly)
        header.frames = framesHeld (header.frames, fileSize, dataStart, chunkSize, bytes, channelCount);

    // With the buffer released, publish leaves ready false, so a SampleReader gets null even when
    // a header-only load reports frames.
    if (header.frames == 0 || headerOnly)
    {
        releaseSamples();
        publish (header);
        return ok;
    }
    return readSamples (header, dataStart, fileSize);
}

int AudioFile::readAiff (uint32_t maximumFrames, bool headerOnly)
{
    const int64_t fileSize = sizeOf (file);
    char form[4];
    if (fileSize < 0 || ! skip (file, 8) || ! readBytes (file, form, 4))
        return unknownFileType;
    const bool compressed = std::memcmp (form, "AIFC", 4) == 0;
    if (! compressed && std::memcmp (form, "AIFF", 4) != 0)
        return unknownFileType;

    uint32_t chunkSize = 0;
    uint16_t channelCount = 0, bits = 0;
    uint32_t statedFrames = 0;
    unsigned char rate[10];
    if (! findChunk (file, "COMM", true, fileSize, chunkSize) || ! readBE16 (file, channelCount)
        || ! readBE32 (file, statedFrames) || ! readBE16 (file, bits) || ! readBytes (file, rate, sizeof (rate)))
        return missingChunkOrData;

    bool isFloat = false;
    if (compressed)
    {
        char compression[4];
        if (! readBytes (file, compression, 4))
            return missingChunkOrData;
        if (std::memcmp (compression, "FL32", 4) == 0 || std::memcmp (compression, "fl32", 4) == 0)
            isFloat = true;
        else if (std::memcmp (compression, "NONE", 4) != 0)
            return unsupportedFormat;
    }
    if (channelCount == 0 || bits == 0)
        return missingChunkOrData;
    // Float data take 4 bytes whatever sample size COMM states; bitsPerSample still reports the
    // stated one.
    const unsigned bytes = isFloat ? 4u : ((bits - 1u) / 8u) + 1u;
    if (bytes > 4)
        return unsupportedFormat;

    int64_t dataStart = 0;
    Header header;
    // Without frames no SSND chunk is required, and the load succeeds with the header facts alone.
    if (statedFrames != 0)
    {
        uint32_t offset = 0;
        if (fseeko (file, 12, SEEK_SET) != 0 || ! findChunk (file, "SSND", true, fileSize, chunkSize)
            || ! readBE32 (file, offset) || ! skip (file, 4))
            return missingChunkOrData;
        // SSND starts with an offset to the first frame and a block size, which is skipped. The
        // seek below matters because readSamples reads from the current position.
        dataStart = static_cast<int64_t> (ftello (file)) + offset;
        if (dataStart > fileSize || fseeko (file, static_cast<off_t> (dataStart), SEEK_SET) != 0)
            return missingChunkOrData;
        header.frames = capFrames (statedFrames, maximumFrames);
        // The SSND size is not used as a limit, hence the largest possible stated size: the frame
        // count and the end of the file bound the result.
        if (headerOnly)
            header.frames = framesHeld (header.frames, fileSize, dataStart, UINT64_MAX, bytes, channelCount);
    }

    // A rate that is not a usable 32-bit number of hertz is stored as 0.
    const double hertz = extendedToDouble (rate) + 0.5;
    // The range is tested before the cast because converting a double that does not fit an int32_t
    // is undefined. The 0.5 added above rounds to the nearest hertz.
    header.sampleRate =
        std::isfinite (hertz) && hertz >= 0.0 && hertz < 2147483648.0 ? static_cast<int32_t> (hertz) : 0;
    header.channelMask = 0;
    header.bitsPerSample = bits;
    header.channels = channelCount;
    header.bytesPerSample = bytes;
    header.isFloat = isFloat;
    header.bigEndian = true;

    if (header.frames == 0 || headerOnly)
    {
        releaseSamples();
        publish (header);
        return ok;
    }
    return readSamples (header, dataStart, fileSize);
}

// Expects the file to stand at dataStart already; that argument serves only the size check.
int AudioFile::readSamples (const Header& header, int64_t dataStart, int64_t fileSize)
{
    // Everything in 64 bits: the stated size must be present in the data before anything is allocated.
    const uint64_t values = static_cast<uint64_t> (header.frames) * header.channels;
    // Fewer than 2^32 frames, 2^16 channels and at most 4 bytes stay below 2^50, so neither
    // product can wrap.
    const uint64_t rawBytes = values * header.bytesPerSample;
    if (dataStart < 0 || dataStart > fileSize || rawBytes > static_cast<uint64_t> (fileSize - dataStart))
        return missingChunkOrData;

    std::unique_ptr<unsigned char[]> raw (new (std::nothrow) unsigned char[rawBytes]);
    if (raw == nullptr)
        return cannotAllocateRaw;
    if (! readBytes (file, raw.get(), rawBytes))
        return missingChunkOrData;

    // The old buffer goes only after the new bytes are read, so the failures above keep it, and
    // before the new one is allocated, so two float buffers never exist together.
    releaseSamples();
    float* converted = new (std::nothrow) float[values];
    if (converted == nullptr)
    {
        // The old samples are already gone, so the frame count must not go on describing them.
        frames.store (0, std::memory_order_release);
        return cannotAllocateSamples;
    }
    const uint32_t frameCount = header.frames;
    for (uint32_t f = 0; f < frameCount; ++f)
        for (uint16_t c = 0; c < header.channels; ++c)
        {
            // Interleaved to planar: in a stereo file of 100 frames, frame 3 of channel 1 is value
            // 7 in the source and 103 in the result.
            const unsigned char* source =
                raw.get() + (static_cast<uint64_t> (f) * header.channels + c) * header.bytesPerSample;
            converted[static_cast<uint64_t> (c) * frameCount + f] =
                decodeSample (source, header.bytesPerSample, header.bigEndian, header.isFloat);
        }
    // Must come before publish, which sets ready only if it finds a buffer.
    samples.store (converted, std::memory_order_release);
    publish (header);
    return ok;
}

// Works as a handshake with SampleReader: this side clears ready and then reads the count, a
// reader raises the count and then reads ready. As all four steps are sequentially consistent,
// either the reader sees false or this side sees the reader.
void AudioFile::releaseSamples()
{
    // Withdraw the buffer, then wait until no reader that saw it is left.
    ready.store (false, std::memory_order_seq_cst);
    // A thread that holds a SampleReader on this object and gets here waits forever, since its own
    // count never drops.
    while (readers.load (std::memory_order_seq_cst) != 0)
        sched_yield();
    delete[] samples.exchange (nullptr, std::memory_order_acq_rel);
}

void AudioFile::publish (const Header& header)
{
    // Relaxed order is enough for these stores because a SampleReader looks at them only after it
    // has seen ready, which is set last.
    frames.store (header.frames, std::memory_order_relaxed);
    bitsPerSample.store (header.bitsPerSample, std::memory_order_relaxed);
    channels.store (header.channels, std::memory_order_relaxed);
    sampleRate.store (header.sampleRate, std::memory_order_relaxed);
    channelMask.store (header.channelMask, std::memory_order_release);
    if (header.frames != 0 && samples.load (std::memory_order_relaxed) != nullptr)
        ready.store (true, std::memory_order_seq_cst);
}

AudioFile::SampleReader::SampleReader (const AudioFile& audioFile) : file (audioFile)
{
    // Counting comes before the look at ready; the other way round, the buffer could be freed
    // between the two steps.
    file.readers.fetch_add (1, std::memory_order_seq_cst);
    if (file.ready.load (std::memory_order_seq_cst))
    {
        // Copied so that the counts match the buffer for the reader's whole life. If ready is
        // false, they stay 0 and data stays null.
        frames = file.frames.load (std::memory_order_relaxed);
        channels = file.channels.load (std::memory_order_relaxed);
        data = channels != 0 ? file.samples.load (std::memory_order_acquire) : nullptr;
    }
}

AudioFile::SampleReader::~SampleReader()
{
    // The release order makes this reader's sample accesses happen before the delete in
    // releaseSamples, which waits for the count to reach 0.
    file.readers.fetch_sub (1, std::memory_order_release);
}

const float* AudioFile::SampleReader::getChannel (int channel) const
{
    if (data == nullptr || channel < 0 || channel >= channels)
        return nullptr;
    // With 100 frames, channel 1 starts at value 100, the layout written by readSamples.
    return data + static_cast<uint64_t> (channel) * frames;
}
} // namespace Norvex
