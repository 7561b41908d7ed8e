#pragma once

#include "framework/dsp/VicanekFilter.h"

namespace Norvex
{

/** A fixed matched peaking section that circuit models place around their stages: a matched
    second-order peak with an output scale and a full mix (single-precision settings). */
using PeakingSection = VicanekFilter<double>;

inline void designPeakingSection (PeakingSection& section, float frequency, float q, float gain, float outputGain)
{
    section.type = PeakingSection::Peak;
    section.altNumerator = false;
    section.frequency = frequency;
    section.q = q;
    section.gain = gain;
    section.outputGain = outputGain;
    section.mix = 1.0f;
    section.computeCoefficients();
}

inline PeakingSection makePeakingSection (float frequency, float q, float gain, float outputGain)
{
    PeakingSection section;
    designPeakingSection (section, frequency, q, gain, outputGain);
    return section;
}

/** Runs a section over a block in place (direct form I, then the dry/wet mix). */
inline void processPeakingSection (PeakingSection& section, double* data, int n)
{
    for (int i = 0; i < n; ++i)
        data[i] = section.processSample (data[i]);
}

} // namespace Norvex
