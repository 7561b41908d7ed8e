#pragma once

#include "framework/dsp/AlignedBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace Norvex
{

/**
    Circular sample buffer with whole-sample and linearly interpolated taps measured back from the
    write position (d = 1 is the most recent sample). Owners set `sampleRate` directly; only
    `ensureCapacity` allocates.
*/
template <typename T>
class DelayLine
{
public:
    /** A line for a delay of `delaySamples`: twice that length, zeroed. A delay below 1 sample still
        gets a one-sample buffer so that the index arithmetic never divides by zero. */
    explicit DelayLine (int delaySamples)
    {
        const int delay = std::max (0, delaySamples);
        length = std::max (1, 2 * delay);
        if (! buffer.resizeAndClear (length))
            throw std::bad_alloc();
        readIndex = 0;
        writeIndex = delay % length;
        initialDelay = delay;
        initialDelayMs = static_cast<double> (delay) * 1000.0 / 44100.0;
    }

    virtual ~DelayLine() = default;

    DelayLine (const DelayLine&) = delete;
    DelayLine& operator= (const DelayLine&) = delete;

    virtual T processSample (T x)
    {
        buffer[writeIndex] = x; // written before the read: a delay of 0 returns x
        const T y = buffer[readIndex];
        readIndex = (readIndex + 1) % length;
        writeIndex = (writeIndex + 1) % length;
        return y;
    }

    virtual void processBlock (const T* input, T* output, int n)
    {
        for (int i = 0; i < n; ++i)
            output[i] = processSample (input[i]);
    }

    virtual T getOutput() { return buffer[readIndex]; }

    virtual T getTap (int delay)
    {
        int index = writeIndex - delay;
        if (index < 0)
            index += length;
        return buffer[index];
    }

    virtual T getInterpolatedTap (double delay)
    {
        const int k = static_cast<int> (delay);
        int j = writeIndex - k;
        if (writeIndex < k)
            j += length;
        const T y0 = buffer[j];
        const T y1 = buffer[j == 0 ? length - 1 : j - 1];
        return static_cast<T> (y0 + (y1 - y0) * (delay - k));
    }

    virtual T getTapMs (double milliseconds)
    {
        return getInterpolatedTap (milliseconds * static_cast<double> (sampleRate) * static_cast<double> (0.001f));
    }

    virtual T getDelayedSample() { return getOutput(); }

    virtual void reset()
    {
        std::fill (buffer.data(), buffer.data() + length, T (0));
        resetPositions();
    }

    /** The positions of a reset, for a line its owner knows to hold only zeros. A line that keeps
        positions of its own gives them here, so that a clear through the base takes them too. */
    virtual void resetPositions()
    {
        readIndex = 0;
        writeIndex = initialDelay % length;
    }

    /** Copies the other line's samples (and, when asked, its positions). A shorter line takes only as
        many samples as it holds, and positions are wrapped into its own length. */
    virtual void copyFrom (const DelayLine& other, bool copyPositions)
    {
        if (copyPositions)
        {
            readIndex = other.readIndex % length;
            writeIndex = other.writeIndex % length;
        }
        std::copy (other.buffer.data(), other.buffer.data() + std::min (length, other.length), buffer.data());
    }

    /** Grows the buffer (doubling) until it is longer than `samples`; the contents are lost. */
    virtual void ensureCapacity (int samples)
    {
        if (samples < length || samples > maximumLength / 2)
            return;
        int newLength = length;
        while (newLength <= samples)
            newLength *= 2;
        if (! replaceBuffer (newLength))
            return;
        readIndex = 0;
        writeIndex = initialDelay % length;
    }

    virtual void setDelay (int delay)
    {
        readIndex = writeIndex - delay;
        if (readIndex < 0)
            readIndex += length;
    }

    float sampleRate = 44100.0f;
    AlignedBuffer<T> buffer;
    int length = 1;
    int readIndex = 0;
    int writeIndex = 0;
    int initialDelay = 0;
    double initialDelayMs = 0.0;

protected:
    static constexpr int maximumLength = 1 << 30;

    // A zeroed buffer of the new length; when it cannot be allocated the line keeps its buffer and length.
    bool replaceBuffer (int newLength)
    {
        if (! buffer.resizeAndClear (newLength))
            return false;
        length = newLength;
        return true;
    }
};

/**
    Plays the buffer backwards with a crossfade envelope: silent where the read and write positions
    meet, full gain when they are half the buffer apart.
*/
template <typename T>
class ReverseDelayLine : public DelayLine<T>
{
public:
    explicit ReverseDelayLine (int delaySamples, int windowExponentToUse = 4)
        : DelayLine<T> (delaySamples), windowExponent (windowExponentToUse)
    {
        ReverseDelayLine::resetPositions(); // a fresh line plays as a reset one
    }

    T processSample (T x) override
    {
        this->buffer[this->writeIndex] = x;
        this->writeIndex = (this->writeIndex + 1) % this->length;
        const int previousRead = this->readIndex;
        const int newRead = previousRead == 0 ? this->length - 1 : previousRead - 1;
        const T y = static_cast<T> (envelope (newRead, this->writeIndex) * this->buffer[previousRead]);
        this->readIndex = newRead;
        return y;
    }

    T getOutput() override
    {
        return static_cast<T> (envelope (this->readIndex, this->writeIndex) * this->buffer[this->readIndex]);
    }

    T getTap (int) override { return getOutput(); }
    T getInterpolatedTap (double) override { return getOutput(); }
    T getTapMs (double) override { return getOutput(); }

    T getDelayedSample() override
    {
        int index = this->writeIndex - this->initialDelay;
        if (index < 0)
            index += this->length;
        return this->buffer[index];
    }

    void reset() override
    {
        std::fill (this->buffer.data(), this->buffer.data() + this->length, T (0));
        resetPositions();
    }

    /** The read position at the end of the buffer, walking back towards the write position at its start. */
    void resetPositions() override
    {
        this->readIndex = this->length - 1;
        this->writeIndex = 0;
    }

    /** Sets the length to twice `samples`, reusing the buffer when it is already long enough. A
        request below one sample keeps a one-sample line. */
    void ensureCapacity (int samples) override
    {
        if (samples > DelayLine<T>::maximumLength / 2)
            return;
        const int m = std::max (1, 2 * samples);
        if (m < this->length)
            this->length = m;
        else if (! this->replaceBuffer (m))
            return;
        this->readIndex = m - 1;
        this->writeIndex = 0;
    }

    void setDelay (int) override {}

    /** Crossfade gain for read position r and write position w. */
    double envelope (int r, int w) const
    {
        const double distance = static_cast<double> (std::abs (r - w)) / static_cast<double> (this->length);
        double value = 1.0 - std::pow ((distance - 0.5) * 2.0, windowExponent);
        if (windowExponent == 0)
            value += 1.0;
        return value;
    }

    int windowExponent = 4;
};

} // namespace Norvex
