#pragma once

#include "dsp/amps/poweramp/CorvanePowerampModel.h"
#include "dsp/amps/poweramp/DefaultPowerFilter.h"
#include "dsp/amps/poweramp/DefaultPowerStage.h"
#include "framework/dsp/DynamicsCores.h"

namespace Norvex
{

/**
    The amplifier core's power amplifier: resonance/presence filter, phase
    inverter and push-pull stage, supply sag as a soft-knee compressor, level.

    Parameters: 0 resonance, 1 presence (glided), 2 bias (-60 to -30 V),
    3 sag (ratio 1 to 1.25, 44 to 66 ms), 4 level (-18 to +18 dB).
*/
class DefaultPoweramp : public CorvanePowerampModel
{
public:
    DefaultPoweramp();
    ~DefaultPoweramp() override = default;

    void process (const double* in, double* out, int n) override;
    void setPowerStage (int index) override;
    int getPowerStage() const override;
    void setParameter (int index, float value) override;
    bool isGliding() const override { return powerFilter.gliding; }

    DefaultPowerFilterSmoother powerFilter;
    DefaultPowerStage powerStage;
    SoftKneeCompressor<double> sag;
    double level = 1.0;

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
};

} // namespace Norvex
