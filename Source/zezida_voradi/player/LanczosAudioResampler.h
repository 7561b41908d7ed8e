#pragma once

#include "framework/dsp/AlignedBuffer.h"

#include <cstdint>
#include <memory>

namespace Norvex
{

// The rate as a whole number of hertz, truncated. A rate with a fraction is reported on the standard
// error stream ("Expected long-like sample rate; got … instead! Truncating...").
int64_t toIntegerSampleRate (double rate);

/**
    Streaming rate converter of one channel and one direction for the trace model slot: Lanczos
    interpolation (a = 12, 24 taps) read from a ring of the input stream, with the exact rational
    ratio of the two integer rates, so the two position counters never drift apart.

    The kernel is tabulated at 8192 phases (with per-phase differences for a linear blend) once per
    process and shared by every converter. Construction allocates the 2 MiB ring (zero pages that take
    memory as the input reaches them); push and pull do not.
*/
class LanczosAudioResampler
{
public:
    static constexpr int ringLength = 131072;
    static constexpr int taps = 24;
    static constexpr int phases = 8192;
    // The newest input samples a pull never reads past: half the kernel plus one.
    static constexpr int guardSamples = 13;

    LanczosAudioResampler (float inputRate, float outputRate);

    void push (const double* samples, int n);

    // Zeroes the stored input, as if only silence had been pushed; positions stay. Allocates nothing.
    void clear();

    // Appends interpolated output samples to out, at most maxCount, while the input reaches far enough
    // ahead of the read point. Returns how many were written.
    int pull (double* out, int maxCount);

    // What push of n zeros and a pull of at most maxCount samples do to the positions and the ring,
    // without interpolating: for a converter whose recent input is silence, which would pull zeros.
    // Returns how many samples the pull would have given. Allocates nothing.
    void pushSilence (int n);
    int skipPull (int maxCount);

    // The input d samples before the newest one.
    double interpolate (double d) const;

    // Input samples the read point trails the newest input by (fractional).
    double getLead() const
    {
        return static_cast<double> (inputPosition - outputPosition) / static_cast<double> (positionScale);
    }

    float getInputRate() const { return inputRate; }
    float getOutputRate() const { return outputRate; }
    int64_t getInputStep() const { return inputStep; }
    int64_t getOutputStep() const { return outputStep; }
    int64_t getPositionScale() const { return positionScale; }
    int64_t getInputPosition() const { return inputPosition; }
    int64_t getOutputPosition() const { return outputPosition; }

    // The shared tables (8193 rows of 24 taps each): the kernel at phase i / 8192 and the difference
    // to the next row.
    static const double* kernelTable();
    static const double* kernelDelta();

private:
    AlignedBuffer<double> ring; // each sample twice, ringLength apart
    bool ringWritten = false;   // anything pushed since construction or the last clear
    int32_t writeIndex = 0;
    float inputRate;
    float outputRate;
    int64_t inputPosition = 0;
    int64_t outputPosition = 0;
    int64_t inputStep = 1;
    int64_t outputStep = 1;
    int64_t positionScale = 1;
};

} // namespace Norvex
