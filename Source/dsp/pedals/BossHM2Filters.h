#pragma once

#include "framework/dsp/IIRFilter.h"

namespace Norvex
{

/** The HM-2's first gain stage: a band-pass of about +23 dB (Dist 0) to +42 dB (Dist 1) with two
    zeros at DC; parameter 0 is the Dist position. */
class BossHM2PreClippingFilter : public ParametricIIRFilter<double, 5, 1, TDFII>
{
public:
    BossHM2PreClippingFilter();
    void updateCoefficients() override;
};

/** The two-knob equaliser (two 10 kOhm pots, parameter 0 Low, 1 High, each clamped to
    0.005..0.995): unity at DC, flat with both knobs at the middle. */
class BossHM2EqFilter : public ParametricIIRFilter<double, 7, 2, TDFII>
{
public:
    BossHM2EqFilter();
    void updateCoefficients() override;
};

/** The same equaliser as the neural trace player's tone section. */
class BossHM2EqFilterNeuralTracer : public ParametricIIRFilter<double, 7, 2, TDFII>
{
public:
    BossHM2EqFilterNeuralTracer();
    void updateCoefficients() override;
};

} // namespace Norvex
