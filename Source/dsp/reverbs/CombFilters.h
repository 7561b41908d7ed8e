#pragma once

#include "framework/dsp/DelayLineTiming.h"

namespace Norvex
{

/**
    A delay line with two coefficients, the common part of the reverbs' comb and all-pass filters.
    Built at 44100 Hz for a delay in milliseconds; a rate change keeps the milliseconds. The line
    reserves room for `reserveMs` (when longer than the delay) so that an owner may lengthen it up to
    that without allocating.
*/
template <typename T>
class BaseCombFilter
{
public:
    BaseCombFilter (double delayMs, double gainToUse, double inputGainToUse, double reserveMs = 0.0)
        : line (delaySamplesForMs (delayMs, 44100.0)), gain (gainToUse), inputGain (inputGainToUse),
          reservedMs (reserveMs)
    {
        prepareDelayLineMs (line, reservedMs);
    }

    virtual ~BaseCombFilter() = default;

    BaseCombFilter (const BaseCombFilter&) = delete;
    BaseCombFilter& operator= (const BaseCombFilter&) = delete;

    virtual void setSampleRate (float newRate)
    {
        sampleRate = newRate;
        changeDelayLineRate (line, newRate, reservedMs);
    }

    virtual double getGain() const { return gain; }
    virtual double getInputGain() const { return inputGain; }
    virtual void setGain (double newGain) { gain = newGain; }
    virtual void setInputGain (double newInputGain) { inputGain = newInputGain; }

    /** Silence in the line; the read position sits the delay behind the write position. */
    virtual void reset() { line.reset(); }

    /** Takes over a twin's positions and samples; the twin is built alike (same capacity). */
    virtual void copyStateFrom (const BaseCombFilter& other) { line.copyFrom (other.line, true); }

    DelayLine<T> line;
    float sampleRate = 44100.0f;
    double gain;
    double inputGain;
    double reservedMs;
};

/**
    All-pass (g + z^-N) / (1 + g z^-N) with the delayed path scaled by c: v = x - g d goes into the
    line, the output is g v + c d. With a delay of 0 the delayed value is v itself.
*/
template <typename T>
class AllPassFilter : public BaseCombFilter<T>
{
public:
    AllPassFilter (double delayMs, double g, double delayedGainToUse = 1.0, double reserveMs = 0.0)
        : BaseCombFilter<T> (delayMs, g, 1.0, reserveMs), delayedGain (delayedGainToUse)
    {
    }

    virtual T processSample (T x)
    {
        auto& l = this->line;
        const T d = l.buffer[l.readIndex];
        const T v = static_cast<T> (x - this->gain * d);
        l.buffer[l.writeIndex] = v;
        const T delayed = l.buffer[l.readIndex];
        advanceDelayLine (l);
        return static_cast<T> (this->gain * v + delayedGain * delayed);
    }

    virtual void processBlock (const T* input, T* output, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
            output[i] = processSample (input[i]);
    }

    double delayedGain;
};

/** The filter part of the feed-forward comb element: gain on the delayed path, input gain on the
    direct one. */
template <typename T>
class FeedforwardCombFilter : public BaseCombFilter<T>
{
public:
    using BaseCombFilter<T>::BaseCombFilter;
};

} // namespace Norvex
