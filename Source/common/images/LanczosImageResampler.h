#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// High-quality image resampling on packed bytes (rows of width × channels bytes, channels
// interleaved), with a three-lobe Lanczos filter in two separable passes. Free of JUCE so that
// benchmarks and fuzzers can drive it; CachedResampledImage feeds it from juce::Image pixels.
namespace CorvaneGui
{
// A float buffer whose start is aligned to 16 bytes; it only ever grows.
class AlignedFloats
{
public:
    // Makes room for at least count floats (contents are not kept when it grows).
    bool ensure (std::int64_t count);
    float* get() const noexcept { return start; }

private:
    std::unique_ptr<float[]> storage;
    std::int64_t capacity = 0;
    float* start = nullptr;
};

// The filters of one axis: one normalised Lanczos kernel per quantised phase (1000 steps between
// two source pixels), made on first use and widened across the channels so that a line of
// channel-interleaved floats is multiplied element by element.
class LanczosFilterBank
{
public:
    static constexpr int phaseSteps = 1000;

    // Rebuilds the bank for a scale (source pixels per output pixel); false when lobes, scale and
    // channels equal the last update's and everything was kept.
    bool update (double lobes, double scale, int channels);
    // The filter for a fractional source offset in [0, 1): taps × channels floats.
    const float* getFilter (double fraction);

    int getTaps() const noexcept { return taps; }
    int getHalfWidth() const noexcept { return halfWidth; }
    double getSupport() const noexcept { return support; }
    int getChannels() const noexcept { return channels; }
    int getStride() const noexcept { return stride; }
    // Changes at every rebuild, so position tables know their filter pointers are stale.
    int getGeneration() const noexcept { return generation; }

private:
    int taps = 0;
    double c = 1.0;
    double piC = 0.0;
    double piCThird = 0.0;
    double support = 0.0;
    int halfWidth = 0;
    int stride = 0;
    int channels = 0;
    // Filters live in blocks of contiguous slots that never move once made, so the pointers handed
    // out stay valid until the next rebuild. A block holds 256 filters, fewer for very long ones,
    // so storage follows the filters actually used.
    std::vector<AlignedFloats> blocks;
    int currentBlock = 0;
    int usedInBlock = 0;
    int filtersPerBlock = 256;
    std::vector<const float*> phaseTable;

    double lastLobes = 0.0;
    double lastScale = 0.0;
    int lastChannels = 0;
    int generation = 0;

    float* nextSlot();
};

// Where each output sample of one axis reads its taps: the line is the source extended by margins
// that repeat the edge samples.
class ResamplePositionTable
{
public:
    struct Entry
    {
        std::int64_t byteOffset; // first tap in the extended line of channel-interleaved floats
        const float* filter;
        int firstIndex;
    };

    // Fills the table; nothing happens when the three numbers equal the last update's.
    void update (int sourceLength, int outputLength, double startOffset, LanczosFilterBank& bank);

    int getLeadingMargin() const noexcept { return leadingMargin; }
    int getTrailingMargin() const noexcept { return trailingMargin; }
    const Entry& operator[] (int index) const noexcept { return entries[static_cast<std::size_t> (index)]; }

private:
    int leadingMargin = 0;
    int trailingMargin = 0;
    std::vector<Entry> entries;
    int lastSourceLength = -1;
    int lastOutputLength = -1;
    double lastStartOffset = 0.0;
    const LanczosFilterBank* lastBank = nullptr;
    int lastGeneration = -1;
};

// One resampling of a packed byte image: vertical pass in floats, then horizontal pass, then one
// conversion to bytes (limited to 0 … 255, rounded). Edges repeat the edge pixels.
class LanczosImageResampler
{
public:
    // Largest side, source or target, and largest working memory accepted: pictures can come from
    // outside, and a request beyond these is refused rather than allocated.
    static constexpr int maximumSide = 32768;
    static constexpr std::int64_t maximumWorkingBytes = 512ll * 1024 * 1024;

    // Whether a source and target of these sizes stay inside the limits (positive sides only).
    static bool isWithinLimits (int sourceWidth, int sourceHeight, int targetWidth, int targetHeight, int channels);

    // Resamples source (sourceWidth × sourceHeight × channels bytes) into target (targetWidth ×
    // targetHeight × channels bytes). Channels must be 1, 3 or 4 and every side positive; false,
    // with the target untouched, when the request is outside that or the limits.
    bool resample (const std::uint8_t* source, int sourceWidth, int sourceHeight, int channels, std::uint8_t* target,
                   int targetWidth, int targetHeight);

private:
    AlignedFloats intermediate;
    AlignedFloats line;
    LanczosFilterBank verticalBank;
    LanczosFilterBank horizontalBank;
    ResamplePositionTable verticalTable;
    ResamplePositionTable horizontalTable;
};
} // namespace CorvaneGui
