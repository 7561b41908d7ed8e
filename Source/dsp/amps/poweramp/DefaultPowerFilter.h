#pragma once

#include "framework/dsp/FilterParameterChangeSmoother.h"
#include "framework/dsp/IIRFilter.h"
#include "framework/dsp/IIRFilterStructures.h"

namespace Norvex
{

/**
    Resonance and presence network of the power amplifier (order 4), carrying the
    power stage's drive gain of about +25 dB. Parameter 0 is resonance (1 MOhm
    pot, logarithmic taper), parameter 1 presence (10 kOhm in series with
    0.1 uF, linear); both 0.5 as built.
*/
class DefaultPowerFilter : public ParametricIIRFilter<double, 4, 2, TDFII>
{
public:
    DefaultPowerFilter();

    void updateCoefficients() override;

    /** The analog denominator and numerator for two knob values (ascending powers of s). */
    static void computeAnalog (float resonance, float presence, double* denominator, double* numerator);
};

using DefaultPowerFilterSmoother = FilterParameterChangeSmoother<double, DefaultPowerFilter>;

/** Level in decibels from -18 to +18 for a knob value, as a linear gain (0 dB at 0.5). */
double powerampLevelGain (float value);

} // namespace Norvex
