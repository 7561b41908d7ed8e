#pragma once

#include "dsp/amps/tonestacks/NamedTonestackFilter.h"

namespace Norvex
{

/** Hot Rod DeVille stack. Parameters: 0 bass, 1 middle, 2 treble. */
class FenderHotRodDevilleTonestack : public NamedTonestackFilter<4, 3>
{
public:
    FenderHotRodDevilleTonestack();
    void updateCoefficients() override;
};

/**
    Twin stack with its bright-capped volume pot. Parameters: 0 bass, 1 middle, 2 treble,
    3 volume; 4 is kept and smoothed like the others but shapes nothing.
*/
class FenderTwinTonestack : public NamedTonestackFilter<4, 5>
{
public:
    FenderTwinTonestack();
    void updateCoefficients() override;
};

/**
    Custom 100 DR103 stack with volume. Parameters: 0 bass, 1 middle, 2 treble, 3 volume; 4 shapes
    nothing. Its pot legs carry small fixed resistors, so the knobs run over the full [0, 1]
    without clamping.
*/
class HiwattCustom100DR103Tonestack : public NamedTonestackFilter<5, 5>
{
public:
    HiwattCustom100DR103Tonestack();
    void updateCoefficients() override;
};

} // namespace Norvex
