#pragma once

#include "framework/dsp/Oscillator.h"
#include "framework/dsp/VicanekFilter.h"

namespace Norvex
{

/** An LFO heard through a low-pass that rounds its corners: the modulators of the lab delay, chorus
    and tremolo. Set up on the owner's thread; getNextValue runs on the audio thread. */
struct SmoothedLfo
{
    LFO<double> lfo;
    VicanekFilter<double> smoothing;

    double getNextValue() { return smoothing.processSample (lfo.getNextValue()); }
};

} // namespace Norvex
