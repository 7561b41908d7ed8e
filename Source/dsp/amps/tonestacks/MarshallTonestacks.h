#pragma once

#include "dsp/amps/tonestacks/NamedTonestackFilter.h"

namespace Norvex
{

/**
    The classic bass/middle/treble passive stack with a slope resistor, loaded by 2 MΩ at the
    treble wiper (the output). Parameters: 0 bass (logarithmic pot law), 1 middle, 2 treble.
*/
class MarshallJTM45Tonestack : public NamedTonestackFilter<3, 3>
{
public:
    MarshallJTM45Tonestack();
    void updateCoefficients() override;
};

/** The same network with a 500 pF treble capacitor and a 33 kΩ slope resistor. */
class MarshallSL100Tonestack : public NamedTonestackFilter<3, 3>
{
public:
    MarshallSL100Tonestack();
    void updateCoefficients() override;
};

} // namespace Norvex
