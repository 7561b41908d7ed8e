#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace Norvex
{
// Loads a whole WAV or AIFF/AIFC file into one planar buffer of floats (all frames of channel 0,
// then channel 1, ...) with its header facts. Loads return one of the codes below and never throw.
//
// A load may replace the buffer while other threads read it: readers take a SampleReader, which
// is lock-free and keeps the buffer it saw alive until the reader is gone; a load that must free a
// buffer first withdraws it and then waits (yielding) until no reader holds it. Hold a SampleReader
// only while reading samples, never across calls that may load. One load at a time per object.
class AudioFile
{
public:
    enum Code
    {
        ok = 0,
        cannotOpen = -1,
        missingChunkOrData = -2,
        unknownFileType = -6,
        unsupportedFormat = -7,
        cannotAllocateRaw = -10,
        cannotAllocateSamples = -11,
    };

    AudioFile() = default;
    ~AudioFile();
    AudioFile (const AudioFile&) = delete;
    AudioFile& operator= (const AudioFile&) = delete;

    // maximumFrames 0 reads all frames; headerOnly reads the header facts and frees the samples.
    int load (const char* path, uint32_t maximumFrames, bool headerOnly);
    // Reads a whole file from memory; the bytes need only stay valid during the call.
    int loadFromMemory (const void* data, int64_t size);

    uint32_t getNumFrames() const { return frames.load (std::memory_order_acquire); }
    int32_t getSampleRate() const { return sampleRate.load (std::memory_order_acquire); }
    uint32_t getChannelMask() const { return channelMask.load (std::memory_order_acquire); }
    uint16_t getBitsPerSample() const { return bitsPerSample.load (std::memory_order_acquire); }
    uint16_t getNumChannels() const { return channels.load (std::memory_order_acquire); }

    // Lock-free access to the loaded samples for as long as the reader exists.
    class SampleReader
    {
    public:
        explicit SampleReader (const AudioFile& file);
        ~SampleReader();
        SampleReader (const SampleReader&) = delete;
        SampleReader& operator= (const SampleReader&) = delete;

        // Null when nothing complete is loaded.
        const float* getData() const { return data; }
        const float* getChannel (int channel) const;
        uint32_t getNumFrames() const { return frames; }
        uint16_t getNumChannels() const { return channels; }

    private:
        const AudioFile& file;
        const float* data = nullptr;
        uint32_t frames = 0;
        uint16_t channels = 0;
    };

private:
    struct Header;

    FILE* file = nullptr;
    std::atomic<float*> samples { nullptr };
    std::atomic<bool> ready { false };
    mutable std::atomic<int> readers { 0 };
    std::atomic<uint32_t> frames { 0 };
    std::atomic<int32_t> sampleRate { 0 };
    std::atomic<uint32_t> channelMask { 0 };
    std::atomic<uint16_t> bitsPerSample { 0 };
    std::atomic<uint16_t> channels { 0 };

    int readOpenFile (uint32_t maximumFrames, bool headerOnly);
    int readWave (uint32_t maximumFrames, bool headerOnly);
    int readAiff (uint32_t maximumFrames, bool headerOnly);
    int readSamples (const Header& header, int64_t dataStart, int64_t fileSize);
    void releaseSamples();
    void publish (const Header& header);
};
} // namespace Norvex
