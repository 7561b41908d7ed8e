#pragma once

#include "framework/dsp/Oscillator.h"
#include "framework/dsp/VicanekFilter.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

/** An LFO heard through a low-pass that rounds its corners: the modulators of the lab delay, chorus
    and tremolo. Set up on the owner's thread; getNextValue runs on the audio thread. */
struct SmoothedLfo
{
    LFO<double> lfo;
    VicanekFilter<double> smoothing;

    double getNextValue() { return smoothing.processSample (lfo.getNextValue()); }

    /** n values left unread, on the audio thread of an owner resting on silence: the phase (or the
        random state) lands where the calls would take it, bit for bit, and the smoothing takes the
        same values, a sine's turned by a phasor set from the phase every resyncInterval values
        (within about 1e-14 of the sine evaluated) instead of evaluated at each. */
    void skip (int n)
    {
        if (lfo.waveform != LFO<double>::Sine)
        {
            for (int i = 0; i < n; ++i)
                getNextValue();
            return;
        }
        constexpr double twoPi = 2.0 * 3.14159265358979323846;
        const double stepSine = std::sin (twoPi * lfo.increment);
        const double stepCosine = std::cos (twoPi * lfo.increment);
        while (n > 0)
        {
            const int k = std::min (n, resyncInterval);
            double sine = std::sin (twoPi * lfo.phase);
            double cosine = std::cos (twoPi * lfo.phase);
            for (int i = 0; i < k; ++i)
            {
                smoothing.processSample (sine * lfo.depth + lfo.offset);
                const double turnedSine = sine * stepCosine + cosine * stepSine;
                cosine = cosine * stepCosine - sine * stepSine;
                sine = turnedSine;
            }
            lfo.skip (k);
            n -= k;
        }
    }
    static constexpr int resyncInterval = 128;
};

} // namespace Norvex
