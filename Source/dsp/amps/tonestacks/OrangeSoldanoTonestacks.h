#pragma once

#include "dsp/amps/tonestacks/NamedTonestackFilter.h"

namespace Norvex
{

/**
    Rockerverb clean-channel stack: a bass pot whose wiper is the middle node (its lower part
    shunted by 6.8 kΩ) and a fixed divider at the treble wiper. Parameters: 0 bass, 1 treble.
*/
class OrangeRockerverbCleanTonestack : public NamedTonestackFilter<3, 2>
{
public:
    OrangeRockerverbCleanTonestack();
    void updateCoefficients() override;
};

/**
    Rockerverb dirty-channel stack: the treble wiper feeds a volume pot followed by a divider.
    Parameters: 0 bass, 1 middle, 2 treble, 3 volume.
*/
class OrangeRockerverbDirtyTonestack : public NamedTonestackFilter<3, 4>
{
public:
    OrangeRockerverbDirtyTonestack();
    void updateCoefficients() override;
};

/**
    SLO-100 stack: a resistor and a volume pot at the treble wiper, the pot's wiper loaded by the
    following stage's impedance. Parameters: 0 bass, 1 middle, 2 treble, 3 volume A, 4 volume B,
    5 volume select (B at 0.5 or more, else A).
*/
class SoldanoSLO100Tonestack : public NamedTonestackFilter<5, 6>
{
public:
    SoldanoSLO100Tonestack();
    void updateCoefficients() override;
};

} // namespace Norvex
