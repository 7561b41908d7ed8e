#pragma once

#include "framework/dsp/DelayLine.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Norvex
{

/**
    A delay line whose per-sample tick outputs a mix of the dry input and the delayed signal, with
    the delay kept as a parameter in milliseconds and in samples (indices 0 and 1) and the mix as
    parameter 2. The line is sized when built and at rate changes for at least `maximumDelayMs`;
    setting a parameter never allocates, and a longer delay is clamped to the buffer.

    The mix may be written from another thread (a relaxed atomic); everything else belongs to the
    thread that processes.
*/
template <typename T>
class DelayMixer : public DelayLine<T>
{
public:
    using Tick = T (DelayMixer::*) (T);

    enum Parameter
    {
        delayMilliseconds = 0,
        delayInSamples = 1,
        mixAmount = 2
    };

    static constexpr float maximumDelayMs = 100.0f;

    /** A line of `milliseconds` at the rate (the line's buffer twice that, and at least
        `maximumDelayMs`), mixing tick installed, mix 0. */
    DelayMixer (float rate, float milliseconds) : DelayLine<T> (samplesFor (milliseconds, rate))
    {
        this->sampleRate = rate;
        delaySamples = samplesFor (milliseconds, rate);
        delayTimeMs = std::max (0.0f, static_cast<float> (delaySamples) / rate * 1000.0f);
        delayParameterMs = static_cast<float> (std::max (delaySamples, 1)) / rate * 1000.0f;
        ensureCapacity (samplesFor (maximumDelayMs, rate));
    }

    /** Returns x * (1 - mix) + delayed * mix, the line running on even at mix 0. */
    T mixingTick (T x)
    {
        this->buffer[this->writeIndex] = x;
        const T delayed = this->buffer[this->readIndex];
        this->readIndex = (this->readIndex + 1) % this->length;
        this->writeIndex = (this->writeIndex + 1) % this->length;
        const T m = static_cast<T> (mix.load (std::memory_order_relaxed));
        return x * (T (1) - m) + delayed * m;
    }

    T processTick (T x) { return (this->*tick) (x); }
    /** The whole line is zero (either sign): ticks of silence give zeros and keep it so. Reads the
        whole buffer. */
    bool holdsOnlySilence() const
    {
        return std::all_of (this->buffer.data(), this->buffer.data() + this->length, [] (T x) { return x == T (0); });
    }
    /** What n ticks of silence do to a line that holds only silence: both positions move on. */
    void skipSilence (int n)
    {
        const int steps = n % this->length;
        this->readIndex = (this->readIndex + steps) % this->length;
        this->writeIndex = (this->writeIndex + steps) % this->length;
    }

    /** The signal d samples back from the write position, linearly interpolated. */
    T readFractional (float d) { return this->getInterpolatedTap (static_cast<double> (d)); }

    /** Zeroes the buffer and restarts at the current delay. */
    void clear()
    {
        std::fill (this->buffer.data(), this->buffer.data() + this->length, T (0));
        this->readIndex = 0;
        this->writeIndex = delaySamples % this->length;
    }

    void reset() override { clear(); }

    /** Grows (doubling, zeroed) until longer than `samples` and restarts at the current delay.
        Preparation only: allocates. */
    void ensureCapacity (int samples) override
    {
        const int before = this->length;
        DelayLine<T>::ensureCapacity (samples);
        if (this->length != before)
            clear();
    }

    /** The parameter's current value, as compared with incoming changes. */
    float getParameter (int index) const
    {
        switch (index)
        {
            case delayMilliseconds: return delayParameterMs;
            case delayInSamples:
            {
                // Rounded, not rounded up: n samples stored as ms come back as n, never n + 1.
                const float samples = std::round (delayParameterMs * this->sampleRate / 1000.0f);
                return samples >= 0.0f && samples < 2147483648.0f ? samples : 0.0f;
            }
            default: return mix.load (std::memory_order_relaxed);
        }
    }

    /** Applies a parameter value; allocates nothing. */
    void setParameter (int index, float value)
    {
        const float rate = this->sampleRate;
        switch (index)
        {
            case delayMilliseconds:
            {
                const int n = applyDelay (samplesFor (value, rate));
                delayTimeMs = std::max (0.0f, static_cast<float> (n) / rate * 1000.0f);
                delayParameterMs = static_cast<float> (std::max (n, 1)) / rate * 1000.0f;
                break;
            }
            case delayInSamples:
            {
                int g = value >= -2147483648.0f && value < 2147483648.0f ? static_cast<int> (value) : 0;
                g = std::min (g, applyDelay (std::max (g, 0)));
                delayTimeMs = std::max (0.0f, static_cast<float> (g) / rate * 1000.0f);
                delayParameterMs = static_cast<float> (std::max (g, 1)) / rate * 1000.0f;
                break;
            }
            default: mix.store (value, std::memory_order_relaxed); break;
        }
    }

    /** Takes the other line's delay exactly as it stands (samples and both millisecond values), so
        that two lines never drift apart by re-quantising a stored value. Allocates nothing. */
    void copyDelayFrom (const DelayMixer& other)
    {
        applyDelay (other.delaySamples);
        delayTimeMs = other.delayTimeMs;
        delayParameterMs = other.delayParameterMs;
    }

    /** Sets the delay in samples at once, growing the buffer when needed (off the audio thread). */
    void setDelayGrowing (int n)
    {
        ensureCapacity (n);
        n = applyDelay (n);
        delayTimeMs = std::max (0.0f, static_cast<float> (n) / this->sampleRate * 1000.0f);
    }

    /** Keeps the delay's duration at a new rate and sizes the buffer for `maximumDelayMs` there.
        Preparation only: may allocate. */
    void changeSampleRate (float rate)
    {
        if (rate == this->sampleRate || ! (rate > 0.0f))
            return;
        ensureCapacity (samplesFor (maximumDelayMs, rate));
        const double exact = std::ceil (delayTimeMs * static_cast<double> (rate) / 1000.0);
        const int n = exact > 0.0 && exact < 2147483648.0 ? static_cast<int> (exact) : 0;
        ensureCapacity (n);
        delayTimeMs = std::max (0.0f, static_cast<float> (applyDelay (n)) / rate * 1000.0f);
        this->sampleRate = rate;
    }

    /** Samples in ms at the rate, rounded up in single precision; 0 when not positive or beyond
        31 bits. */
    static int samplesFor (float milliseconds, float rate)
    {
        const float samples = std::ceil (milliseconds * rate / 1000.0f);
        return samples > 0.0f && samples < 2147483648.0f ? static_cast<int> (samples) : 0;
    }

    int delaySamples = 0;
    double delayTimeMs = 0.0;
    std::atomic<float> mix { 0.0f };
    float delayParameterMs = 0.0f;
    Tick tick = &DelayMixer::mixingTick;

private:
    // Moves the read position for a delay of n samples; a delay beyond the buffer is clamped.
    // Returns the delay applied.
    int applyDelay (int n)
    {
        n = std::min (n, this->length - 1);
        if (n != delaySamples)
        {
            this->setDelay (n);
            delaySamples = n;
        }
        return n;
    }
};

} // namespace Norvex
