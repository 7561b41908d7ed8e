/*
 * Runs a block through one smoothed power filter, then multiplies it by an output gain. Resonance
 * and presence are handed to the smoother as targets, while level is converted to a factor and
 * applied without a glide.
 */
#include "dsp/amps/poweramp/DefaultPowerampFilterOnly.h"

#include <cmath>
#include <memory>

namespace Norvex
{

DefaultPowerampFilterOnly::DefaultPowerampFilterOnly() : powerFilter (std::make_unique<DefaultPowerFilter>()) {}

void DefaultPowerampFilterOnly::process (const double* in, double* out, int n)
{
    // A NaN or infinity enters as 0, since it would otherwise stay in the filter's memory.
    for (int i = 0; i < n; ++i)
        out[i] = powerFilter.processSample (std::isfinite (in[i]) ? in[i] : 0.0);
    for (int i = 0; i < n; ++i)
        out[i] *= level;
}

void DefaultPowerampFilterOnly::setParameter (int index, float value)
{
    if (index == ResonanceParameter || index == PresenceParameter)
        powerFilter.setTarget (index, value);
    else if (index == LevelParameter)
        level = powerampLevelGain (value);
}

void DefaultPowerampFilterOnly::onSampleRateChanged (float newRate)
{
    powerFilter.setSampleRate (newRate);
}

void DefaultPowerampFilterOnly::onReset()
{
    // The presence glide ends with the reset: the filter starts again on its setting.
    powerFilter.resetOnTargets();
}

} // namespace Norvex
