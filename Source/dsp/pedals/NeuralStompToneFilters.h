#pragma once

#include "framework/dsp/IIRFilter.h"

namespace Norvex
{

// Pedal tone circuits that follow neural stomp traces as their tone stacks. Every parameter is a
// knob position from 0 to 1 and starts at 0.5; the coefficients are computed at construction.

/** First order; parameter 0 is the tone knob (centre-steep taper), 1 the level (clamped to
    0.005..0.995, a plain divider). */
class EarthQuakerDevicesPlumerToneLevelFilter : public ParametricIIRFilter<double, 1, 2, TDFII>
{
public:
    EarthQuakerDevicesPlumerToneLevelFilter();
    void updateCoefficients() override;
};

/** First order, inverting with unity gain at DC; parameter 0 is the tone knob (linear). */
class KlonCentaurToneFilter : public ParametricIIRFilter<double, 1, 1, TDFII>
{
public:
    KlonCentaurToneFilter();
    void updateCoefficients() override;
};

/** Fourth order; parameters bass, treble (90 % at mid travel) and level (10 % at mid travel, a pure
    gain: 0 is silence). */
class TCIntegratedPreampCompleteCircuitFilter : public ParametricIIRFilter<double, 4, 3, TDFII>
{
public:
    TCIntegratedPreampCompleteCircuitFilter();
    void updateCoefficients() override;
};

/** Fourth order, inverting; parameters bass (30 % at mid travel) and treble (linear). */
class Tech21BassDriverDIEqFilter : public ParametricIIRFilter<double, 4, 2, TDFII>
{
public:
    Tech21BassDriverDIEqFilter();
    void updateCoefficients() override;
};

} // namespace Norvex
