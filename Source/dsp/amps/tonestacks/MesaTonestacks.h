#pragma once

#include "dsp/amps/tonestacks/NamedTonestackFilter.h"

namespace Norvex
{

/**
    Dual Rectifier orange-channel stack: the loaded stack whose treble wiper feeds a volume pot and
    an RC shunt, with a shunt switch, a volume bypass switch and an input RC branch.
    Parameters: 0 bass, 1 middle, 2 treble, 3 volume, 4 shunt switch, 5 bypass switch
    (switches on at 0.5 or more).
*/
class MesaDualRectifier2ChOrangeTonestack : public NamedTonestackFilter<5, 6>
{
public:
    MesaDualRectifier2ChOrangeTonestack();
    void updateCoefficients() override;
};

/**
    Dual Rectifier red-channel stack: the treble wiper loaded by a volume pot and an RC shunt whose
    resistance is a pot. Parameters: 0 bass, 1 middle, 2 treble, 3 shunt pot, 4 volume.
*/
class MesaDualRectifier2ChRedTonestack : public NamedTonestackFilter<4, 5>
{
public:
    MesaDualRectifier2ChRedTonestack();
    void updateCoefficients() override;
};

} // namespace Norvex
