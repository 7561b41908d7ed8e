#pragma once

#include "dsp/amps/tonestacks/NamedTonestackFilter.h"

namespace Norvex
{

/** Herbert channel 2 stack with volume. Parameters: 0 bass, 1 middle, 2 treble, 3 volume. */
class DiezelHerbertCh2Tonestack : public NamedTonestackFilter<4, 4>
{
public:
    DiezelHerbertCh2Tonestack();
    void updateCoefficients() override;
};

/** Purple Nightmare clean-channel stack with volume. Parameters: 0 bass, 1 middle, 2 treble, 3 volume. */
class DriftwoodPurpleNightmareCleanTonestack : public NamedTonestackFilter<3, 4>
{
public:
    DriftwoodPurpleNightmareCleanTonestack();
    void updateCoefficients() override;
};

/** Purple Nightmare lead-channel stack with volume. Parameters: 0 bass, 1 middle, 2 treble, 3 volume. */
class DriftwoodPurpleNightmareLeadTonestack : public NamedTonestackFilter<4, 4>
{
public:
    DriftwoodPurpleNightmareLeadTonestack();
    void updateCoefficients() override;
};

} // namespace Norvex
