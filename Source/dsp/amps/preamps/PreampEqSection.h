#pragma once

#include "dsp/effects/VicanekFilter.h"

namespace Norvex
{

// Fixed peaking sections that some preamp models place around their stages:
// matched second-order peaks with an output scale and a full mix.
using PreampEqSection = VicanekFilter<double>;

inline void designPreampPeak (PreampEqSection& section, float frequency, float q, float gain, float outputScale)
{
    section.type = PreampEqSection::Peak;
    section.altNumerator = false;
    section.frequency = frequency;
    section.q = q;
    section.gain = gain;
    section.outputGain = outputScale;
    section.mix = 1.0f;
    section.computeCoefficients();
}

// Direct form I over a block, in place.
inline void processPreampPeak (PreampEqSection& section, double* data, int n)
{
    for (int i = 0; i < n; ++i)
        data[i] = section.processSample (data[i]);
}

} // namespace Norvex
