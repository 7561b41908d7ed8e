/*
 * Assembles audio files as byte strings, from the integer and float encoders up through chunks to
 * whole RIFF and FORM containers. Each container's body is built first, because the outer size is
 * taken from its finished length. Sizes and block alignment that a layout states are written as
 * given, even when they disagree with the sample bytes, while unset ones are derived. The
 * ready-made fixtures at the end are built mostly through makeWave.
 */
#include "AudioFixtureWriter.h"

#include <cmath>
#include <cstring>

namespace corvane::test
{
std::string littleEndian (int64_t value, int bytes)
{
    // The value is shifted as unsigned, so negative ones keep their two's-complement bytes: -2 in
    // 2 bytes gives FE FF.
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back (static_cast<char> ((static_cast<uint64_t> (value) >> (8 * i)) & 0xFF));
    return out;
}

std::string bigEndian (int64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back (static_cast<char> ((static_cast<uint64_t> (value) >> (8 * i)) & 0xFF));
    return out;
}

std::string floatLittleEndian (float value)
{
    // Copies the bit pattern, since a conversion to integer would drop the fraction: 1.0f is
    // 0x3F800000 and comes out as 00 00 80 3F.
    uint32_t bits;
    std::memcpy (&bits, &value, 4);
    return littleEndian (bits, 4);
}

std::string floatBigEndian (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, 4);
    return bigEndian (bits, 4);
}

std::string extended80 (double value)
{
    // Zero has no leading 1 bit to normalise, so it and negative values become ten zero bytes.
    if (value <= 0.0)
        return std::string (10, '\0');
    int exponent = 0;
    const double mantissa = std::frexp (value, &exponent); // value = mantissa * 2^exponent, mantissa in [0.5, 1)
    // The 64-bit mantissa keeps its leading 1 explicit, and the exponent drops by one because
    // frexp's mantissa is below 1. For 44100 the exponent is 16, so the first two bytes hold 16398
    // (0x400E) and the mantissa starts with AC 44.
    const auto bits = static_cast<uint64_t> (std::ldexp (mantissa, 64));
    return bigEndian (16383 + exponent - 1, 2) + bigEndian (static_cast<int64_t> (bits >> 32), 4)
           + bigEndian (static_cast<int64_t> (bits & 0xFFFFFFFFu), 4);
}

std::string makeChunk (const char* id, const std::string& body, bool big)
{
    // Reads exactly four characters, so a shorter id needs its spaces, as in "fmt ".
    std::string chunk (id, 4);
    chunk +=
        big ? bigEndian (static_cast<int64_t> (body.size()), 4) : littleEndian (static_cast<int64_t> (body.size()), 4);
    chunk += body;
    // The size written above leaves the pad out: a 3-byte body states 3 but takes up 4 bytes.
    if (body.size() % 2 != 0)
        chunk.push_back ('\0');
    return chunk;
}

std::string makeWave (const WaveLayout& layout, const std::string& sampleBytes)
{
    // Rounds up to whole bytes: 12 bits take 2, so two channels give a block alignment of 4.
    const int bytes = (layout.bitsPerSample + 7) / 8;
    const uint16_t blockAlign = layout.blockAlign.value_or (static_cast<uint16_t> (bytes * layout.channels));
    std::string format;
    format += littleEndian (layout.extensible ? 0xFFFE : layout.format, 2);
    format += littleEndian (layout.channels, 2);
    format += littleEndian (layout.sampleRate, 4);
    format += littleEndian (static_cast<int64_t> (layout.sampleRate) * blockAlign, 4);
    format += littleEndian (blockAlign, 2);
    format += littleEndian (layout.bitsPerSample, 2);
    if (layout.extensible)
    {
        // The extension is 22 bytes: 2 for the valid bits, 4 for the channel mask and 16 for the
        // GUID.
        format += littleEndian (22, 2);
        format += littleEndian (layout.bitsPerSample, 2);
        format += littleEndian (layout.channelMask, 4);
        // Sub-format GUID: the format code followed by the standard tail.
        format += littleEndian (layout.format, 2);
        // The explicit length keeps the zero bytes, at which a plain C string would end.
        format += std::string ("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }

    // Put together without makeChunk so that the stated size can differ from the bytes present;
    // stating a size also leaves out the pad byte.
    std::string data ("data", 4);
    data += littleEndian (layout.statedDataSize.value_or (static_cast<uint32_t> (sampleBytes.size())), 4);
    data += sampleBytes;
    if (sampleBytes.size() % 2 != 0 && ! layout.statedDataSize)
        data.push_back ('\0');

    std::string body ("WAVE", 4);
    const std::string fmt = makeChunk ("fmt ", format, false);
    if (layout.dataBeforeFormat && layout.includeData)
        body += data + layout.chunksBeforeData + fmt;
    else
    {
        body += fmt + layout.chunksBeforeData;
        if (layout.includeData)
            body += data;
    }
    return std::string ("RIFF", 4) + littleEndian (static_cast<int64_t> (body.size()), 4) + body;
}

std::string makeAiff (const AiffLayout& layout, const std::string& sampleBytes)
{
    const bool isFloat = layout.aifc && (layout.compression == "FL32" || layout.compression == "fl32");
    const int bytes = isFloat ? 4 : (layout.bitsPerSample + 7) / 8;
    const auto frameBytes = static_cast<size_t> (bytes * layout.channels);
    // With no channels or no bits a frame has zero bytes, so the byte count is used instead of
    // dividing by zero.
    const auto frames = layout.statedFrames.value_or (
        static_cast<uint32_t> (frameBytes == 0 ? sampleBytes.size() : sampleBytes.size() / frameBytes));

    std::string common;
    common += bigEndian (layout.channels, 2);
    common += bigEndian (frames, 4);
    common += bigEndian (layout.bitsPerSample, 2);
    common += extended80 (layout.sampleRate);
    if (layout.aifc)
    {
        common += layout.compression.substr (0, 4);
        common += std::string ("\x00", 1); // empty Pascal-string name, padded
        common += std::string ("\x00", 1);
    }

    std::string body (layout.aifc ? "AIFC" : "AIFF", 4);
    body += makeChunk ("COMM", common, true);
    if (layout.includeSound)
    {
        std::string sound =
            bigEndian (layout.soundOffset, 4) + bigEndian (0, 4) + std::string (layout.soundOffset, '\0');
        sound += sampleBytes;
        body += makeChunk ("SSND", sound, true);
    }
    return std::string ("FORM", 4) + bigEndian (static_cast<int64_t> (body.size()), 4) + body;
}
std::string unitImpulseWave()
{
    return makeWave ({}, littleEndian (32767, 2) + std::string (62, '\0'));
}

std::vector<std::pair<std::string, std::string>> unplayableResponseFiles()
{
    WaveLayout doubles;
    doubles.format = 3;
    doubles.bitsPerSample = 64;
    return { { "Doubles.wav", makeWave (doubles, std::string (8 * 32, '\0')) },
             { "Compressed.wav", std::string ("fLaC") + std::string (60, '\x11') },
             { "Silent.wav", makeWave ({}, std::string (64, '\0')) } };
}
std::vector<float> ringingResponse (double seconds, double rate, uint32_t seed)
{
    std::vector<float> h (static_cast<size_t> (seconds * rate));
    for (size_t i = 0; i < h.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly; divided by 2^24 and shifted they lie in [-0.5,
        // 0.5).
        const float noise = static_cast<float> (seed >> 8) / 16777216.0f - 0.5f;
        // The factor starts at 1, is about 0.032 halfway and nears 0.001 at the last sample.
        h[i] = noise * std::pow (1.0e-3f, static_cast<float> (i) / static_cast<float> (h.size()));
    }
    return h;
}

std::string ringingResponseWave (double seconds, uint32_t rate, uint32_t seed)
{
    WaveLayout layout;
    layout.format = 3;
    layout.bitsPerSample = 32;
    layout.sampleRate = rate;
    std::string bytes;
    for (float s : ringingResponse (seconds, rate, seed))
        bytes += floatLittleEndian (s);
    return makeWave (layout, bytes);
}
} // namespace corvane::test
