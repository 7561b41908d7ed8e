#pragma once

#include "dsp/amps/poweramp/CorvanePowerampModel.h"
#include "dsp/amps/poweramp/DefaultPowerFilter.h"

namespace Norvex
{

/** The power filter and an output level, nothing else (the power-amp section behind traces). */
class DefaultPowerampFilterOnly : public CorvanePowerampFilterOnlyModel
{
public:
    DefaultPowerampFilterOnly();
    ~DefaultPowerampFilterOnly() override = default;

    void process (const double* in, double* out, int n) override;

    /** 0 resonance and 1 presence (glided), 2 level (-18 to +18 dB); other indices are ignored. */
    void setParameter (int index, float value) override;

    DefaultPowerFilterSmoother powerFilter;
    double level = 1.0;

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
};

} // namespace Norvex
