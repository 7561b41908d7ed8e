#pragma once

#include "framework/dsp/DelayLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Norvex
{

// Delay and reverb blocks keep every delay in milliseconds and derive sample counts from the running rate.
// These functions add that rule to the framework's delay line; they allocate only when a line must
// hold more than it can (construction and rate changes), never for a shorter delay.

/** Samples of a delay of `ms` at `rate`: ceil(rate * ms / 1000); 0 when not positive or when the
    count would not fit a 32-bit int. */
inline int delaySamplesForMs (double ms, double rate)
{
    const double samples = std::ceil (rate * ms / 1000.0);
    if (! (samples > 0.0) || samples >= 2147483648.0)
        return 0;
    return static_cast<int> (samples);
}

/** As delaySamplesForMs for milliseconds that a line stored in single precision: a count within
    that precision above a whole number is that number, so 6599 samples stored as 149.63719 ms at
    44100 Hz come back as 6599, not 6600. */
inline int delaySamplesForStoredMs (double ms, double rate)
{
    constexpr double singlePrecisionStep = 1.0 / 4194304.0; // 2^-22: twice float's relative rounding
    return delaySamplesForMs (ms * (1.0 - singlePrecisionStep), rate);
}

/** The milliseconds a line of `samples` stores: samples / rate * 1000 in single precision, never
    below 0. */
inline double delayMsForSamples (int samples, float rate)
{
    return static_cast<double> (std::max (0.0f, static_cast<float> (samples) / rate * 1000.0f));
}

/** Moves the index that is written next back to 0 when it reaches the end: a compare, not a
    division. */
inline int nextDelayIndex (int index, int length)
{
    return index + 1 == length ? 0 : index + 1;
}

template <typename T>
void advanceDelayLine (DelayLine<T>& line)
{
    line.readIndex = nextDelayIndex (line.readIndex, line.length);
    line.writeIndex = nextDelayIndex (line.writeIndex, line.length);
}

/** Where numSteps calls of advanceDelayLine take the positions (the contents stay): what a block
    resting on silence moves on. */
template <typename T>
void advanceDelayLine (DelayLine<T>& line, int64_t numSteps)
{
    const int64_t step = std::max<int64_t> (0, numSteps) % line.length;
    line.readIndex = static_cast<int> ((line.readIndex + step) % line.length);
    line.writeIndex = static_cast<int> ((line.writeIndex + step) % line.length);
}

/** Whether every sample of the line's length lies within floor in magnitude. */
template <typename T>
bool holdsNothingAbove (const DelayLine<T>& line, double floor)
{
    const T* samples = line.buffer.data();
    return std::all_of (samples, samples + line.length, [floor] (T v) { return std::abs (v) <= floor; });
}

/** Whether every sample a read up to `reach` samples behind the write position can still take
    lies within floor in magnitude: older ones are written over before any read reaches them. */
template <typename T>
bool holdsNothingAboveWithin (const DelayLine<T>& line, double floor, int reach)
{
    const int readable = std::clamp (reach + 1, 0, line.length);
    for (int age = 1; age <= readable; ++age)
    {
        const int index = line.writeIndex - age < 0 ? line.writeIndex - age + line.length : line.writeIndex - age;
        if (std::abs (static_cast<double> (line.buffer[index])) > floor)
            return false;
    }
    return true;
}

/** The fractional read p samples behind the write position (linear interpolation), with p kept
    inside the line so that a position pushed out of range by a modulator never reads outside the
    buffer. */
template <typename T>
T readDelayLine (DelayLine<T>& line, double p)
{
    return line.DelayLine<T>::getInterpolatedTap (std::clamp (p, 0.0, static_cast<double> (line.length - 1)));
}

/** A read position split once into whole samples and fraction, for taps that stay put while many
    samples run: readDelayLine (line, tap) then skips the split at every read. */
struct SplitTap
{
    SplitTap() = default;
    explicit SplitTap (double p)
        : position (p), whole (p >= 0.0 && p < 2147483647.0 ? static_cast<int> (p) : -1),
          fraction (whole >= 0 ? p - whole : 0.0)
    {
    }

    double position = 0.0;
    int whole = 0; // -1 when the position is not a usable count
    double fraction = 0.0;
};

/** True when the tap lies inside the line, before its last slot: readInside may read it. */
template <typename T>
bool liesInside (const SplitTap& tap, const DelayLine<T>& line)
{
    return tap.whole >= 0 && tap.whole < line.length - 1;
}

/** readDelayLine for a tap that liesInside the line. */
template <typename T>
__attribute__ ((always_inline)) inline T readInside (const DelayLine<T>& line, const SplitTap& tap)
{
    const int w = line.writeIndex;
    const int j = w < tap.whole ? w - tap.whole + line.length : w - tap.whole;
    const T y0 = line.buffer[j];
    const T y1 = line.buffer[j == 0 ? line.length - 1 : j - 1];
    return static_cast<T> (y0 + (y1 - y0) * tap.fraction);
}

/** The same value as readDelayLine (line, tap.position). */
template <typename T>
__attribute__ ((always_inline)) inline T readDelayLine (DelayLine<T>& line, const SplitTap& tap)
{
    // Positions at the end of the line or outside it take the kept-inside read.
    return liesInside (tap, line) ? readInside (line, tap) : readDelayLine (line, tap.position);
}

/** Grows the line (doubling, contents lost) until it is longer than `samples`. */
template <typename T>
void reserveDelaySamples (DelayLine<T>& line, int samples)
{
    line.ensureCapacity (samples);
}

/** Sets the delay to `samples` inside the line's capacity (a request beyond it is limited to the
    longest delay the line holds) and stores the count and its milliseconds. Allocates nothing. */
template <typename T>
void setDelayLineSamples (DelayLine<T>& line, int samples)
{
    const int delay = std::clamp (samples, 0, line.length - 1);
    if (delay != line.initialDelay)
    {
        line.setDelay (delay);
        line.initialDelay = delay;
    }
    line.initialDelayMs = delayMsForSamples (delay, line.sampleRate);
}

/** Completes a line built with DelayLine (delaySamplesForMs (ms, 44100)): stores its milliseconds
    and reserves room for `reserveMs` so that longer settings up to it never allocate. */
template <typename T>
void prepareDelayLineMs (DelayLine<T>& line, double reserveMs = 0.0)
{
    line.sampleRate = 44100.0f;
    line.initialDelayMs = delayMsForSamples (line.initialDelay, line.sampleRate);
    reserveDelaySamples (line, delaySamplesForMs (reserveMs, line.sampleRate));
}

/** A new rate keeps the line's milliseconds: the count becomes ceil(rate * ms / 1000); the buffer
    grows when that count, or the reserve in milliseconds, no longer fits. The milliseconds stay as
    they were rather than being re-derived from the rounded count, so that going to another rate and
    back gives the first count again. */
template <typename T>
void changeDelayLineRate (DelayLine<T>& line, float newRate, double reserveMs = 0.0)
{
    if (newRate == line.sampleRate)
        return;
    const double ms = line.initialDelayMs;
    const int samples = delaySamplesForStoredMs (ms, newRate);
    reserveDelaySamples (line, std::max (samples, delaySamplesForMs (reserveMs, newRate)));
    line.sampleRate = newRate;
    setDelayLineSamples (line, samples);
    line.initialDelayMs = ms;
}

} // namespace Norvex
