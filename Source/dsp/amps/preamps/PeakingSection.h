#pragma once

#include "dsp/effects/VicanekFilter.h"

namespace Norvex
{

/** A fixed matched peaking section of a preamp model (single-precision settings). */
inline VicanekFilter<double> makePeakingSection (float frequency, float q, float gain, float outputGain)
{
    VicanekFilter<double> section;
    section.type = VicanekFilter<double>::Peak;
    section.altNumerator = false;
    section.frequency = frequency;
    section.q = q;
    section.gain = gain;
    section.outputGain = outputGain;
    section.mix = 1.0f;
    section.computeCoefficients();
    return section;
}

/** Runs a section over a block in place (direct form I, then the dry/wet mix). */
inline void processPeakingSection (VicanekFilter<double>& section, double* data, int n)
{
    for (int i = 0; i < n; ++i)
        data[i] = section.processSample (data[i]);
}

} // namespace Norvex
