#pragma once

#include "dsp/reverbs/CombFilters.h"
#include "dsp/reverbs/NestedAllPassFilterChain.h"
#include "framework/dsp/DelayLineTiming.h"

#include <algorithm>

namespace Norvex
{

/** A one-sample feedback comb at a tank's input: returns the stored value and stores
    inputGain x + gain stored. */
template <typename T>
class TankInputFilter : public BaseCombFilter<T>
{
public:
    using BaseCombFilter<T>::BaseCombFilter;
    ~TankInputFilter() override = default;

    T processSample (T x)
    {
        auto& l = this->line;
        const T delayed = l.buffer[l.readIndex];
        l.buffer[l.writeIndex] = static_cast<T> (this->inputGain * x + this->gain * delayed);
        advanceDelayLine (l);
        return delayed;
    }
};

/** The figure-of-eight tanks' design: sample counts at 34125 Hz, ten output tap positions, and
    pre-delay lines with room for 200 ms. */
struct TankDesign
{
    static constexpr double rate = 34125.0;
    static constexpr double maximumPreDelayMs = 200.0;
    static constexpr int numOutputTaps = 10;
    static constexpr int outputTaps[numOutputTaps] = { 276, 468, 625, 312, 8, 24, 36, 40, 192, 1572 };

    /** Output tap `index` at `sampleRate`: truncated, in single precision, never below 0. */
    static int outputTapAt (int index, float sampleRate)
    {
        return std::max (
            0, static_cast<int> (static_cast<float> (outputTaps[index]) * sampleRate / static_cast<float> (rate)));
    }
};

/** One step of a plain tank line: write x, read the delayed sample, advance. */
template <typename T>
T stepTankLine (DelayLine<T>& line, T x)
{
    line.buffer[line.writeIndex] = x;
    const T y = line.buffer[line.readIndex];
    advanceDelayLine (line);
    return y;
}

// The elements of the tanks' chains, outermost first: plain chains hold outer and inner all-passes;
// modulated chains outer, second, modulated all-pass and comb.
template <typename T>
AllPassFilter<T>& chainAllPassAt (const NestedAllPassFilterChain<T>& chain, int index)
{
    return *dynamic_cast<AllPassFilter<T>*> (chain.getElement (index));
}

template <typename T>
typename NestedAllPassFilterChain<T>::ModulatedAllPassElement&
chainModulatedAllPass (const NestedAllPassFilterChain<T>& chain)
{
    return *dynamic_cast<typename NestedAllPassFilterChain<T>::ModulatedAllPassElement*> (chain.getElement (2));
}

template <typename T>
BaseCombFilter<T>& chainComb (const NestedAllPassFilterChain<T>& chain)
{
    return *dynamic_cast<BaseCombFilter<T>*> (chain.getElement (3));
}

/** The tanks' modulator: a 0.1 Hz sine of depth 1 around 0.5 that starts at -0.5 (phase 0.75), so the
    delay swings between base - excursion / 2 and base + 3 excursion / 2. */
template <typename T>
void setUpTankModulator (LFO<T>& lfo)
{
    lfo.waveform = LFO<T>::Sine;
    lfo.frequency = 0.1;
    lfo.depth = 1.0;
    lfo.offset = 0.5;
    lfo.initialPhase[LFO<T>::Sine] = 0.75;
    lfo.setSampleRate (44100.0f);
    lfo.reset();
}

} // namespace Norvex
