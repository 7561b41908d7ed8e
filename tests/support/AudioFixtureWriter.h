#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test
{
// Builds WAV and AIFF/AIFC files in memory for tests, including deliberately odd ones.

struct WaveLayout
{
    uint16_t format = 1; // 1 PCM, 3 IEEE float
    uint16_t channels = 1;
    uint32_t sampleRate = 44100;
    uint16_t bitsPerSample = 16;
    std::optional<uint16_t> blockAlign; // default: bytes per sample x channels
    bool extensible = false;            // WAVE_FORMAT_EXTENSIBLE with `format` as the sub-format
    uint32_t channelMask = 0;
    bool dataBeforeFormat = false;
    bool includeData = true;
    std::string chunksBeforeData; // raw chunks (see makeChunk) placed between "fmt " and "data"
    std::optional<uint32_t> statedDataSize;
};

struct AiffLayout
{
    bool aifc = false;
    std::string compression = "NONE"; // AIFC only
    uint16_t channels = 1;
    std::optional<uint32_t> statedFrames; // default: from the sample bytes
    uint16_t bitsPerSample = 16;
    double sampleRate = 44100.0;
    bool includeSound = true;
    uint32_t soundOffset = 0;
};

// One chunk: id, size (little- or big-endian) and body, with a pad byte after an odd body.
std::string makeChunk (const char* id, const std::string& body, bool bigEndian);

// A whole file around interleaved sample bytes.
std::string makeWave (const WaveLayout& layout, const std::string& sampleBytes);
std::string makeAiff (const AiffLayout& layout, const std::string& sampleBytes);

// Sample encoders: the low `bytes` bytes of a two's-complement value, or a 32-bit float.
std::string littleEndian (int64_t value, int bytes);
std::string bigEndian (int64_t value, int bytes);
std::string floatLittleEndian (float value);
std::string floatBigEndian (float value);

// Impulse responses as a cabinet meets them: a 16-bit one of 32 samples whose first is full scale
// (one it plays), and files by name that it cannot play (64-bit float samples, compressed data,
// silence).
std::string unitImpulseWave();
std::vector<std::pair<std::string, std::string>> unplayableResponseFiles();
// A long response, as a room or a cabinet with a long tail gives one: 32-bit float samples of noise
// (from `seed`) under an exponential fall to -60 dB over `seconds` at `rate`.
std::vector<float> ringingResponse (double seconds, double rate, uint32_t seed);
std::string ringingResponseWave (double seconds, uint32_t rate, uint32_t seed = 99u);

// The 80-bit IEEE extended form of a positive number (AIFF sample rates).
std::string extended80 (double value);
} // namespace corvane::test
