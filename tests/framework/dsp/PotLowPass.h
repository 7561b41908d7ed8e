#pragma once

#include "framework/dsp/IIRFilter.h"

namespace Norvex::dsptest
{

// A small circuit: an RC low-pass whose resistor is a pot (parameter 0) in series with 1 kOhm.
class PotLowPass : public ParametricIIRFilter<double, 1, 1, TDFII>
{
public:
    PotLowPass()
    {
        parameters[0] = 0.5f;
        updateCoefficients();
    }

    void updateCoefficients() override
    {
        const double r = 1000.0 + 100000.0 * parameters[0];
        analogDenominator[0] = 1.0;
        analogDenominator[1] = r * 10e-9;
        analogNumerator[0] = 1.0;
        analogNumerator[1] = 0.0;
        ++updates;
        updateDigitalCoefficients();
    }

    void parameterWillChange (int index, float value) override
    {
        lastWillChangeIndex = index;
        lastWillChangeValue = value;
        previousValue = parameters[index];
    }

    int updates = 0;
    int lastWillChangeIndex = -1;
    float lastWillChangeValue = 0.0f;
    float previousValue = 0.0f;
};

} // namespace Norvex::dsptest
