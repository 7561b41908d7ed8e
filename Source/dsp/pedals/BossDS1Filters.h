#pragma once

#include "framework/dsp/IIRFilter.h"

namespace Norvex
{

/** The DS-1's transistor input boost; its one parameter stays at 1. */
class BossDS1InputBoostFilter : public ParametricIIRFilter<double, 2, 1, TDFII>
{
public:
    BossDS1InputBoostFilter();
    void updateCoefficients() override;
};

/** The op-amp gain stage; parameter 0 is the Drive knob (clamped to 0.005..0.995). */
class BossDS1OpampStageFilter : public ParametricIIRFilter<double, 2, 1, TDFII>
{
public:
    BossDS1OpampStageFilter();
    void updateCoefficients() override;
};

/** The tone and level circuit; parameter 0 is Tone, 1 is Level (each clamped to 0.005..0.995). */
class BossDS1ToneLevelFilter : public ParametricIIRFilter<double, 2, 2, TDFII>
{
public:
    BossDS1ToneLevelFilter();
    void updateCoefficients() override;
};

} // namespace Norvex
