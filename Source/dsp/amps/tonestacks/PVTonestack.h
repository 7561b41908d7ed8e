#pragma once

#include "dsp/amps/tonestacks/CorvaneTonestackModel.h"
#include "framework/dsp/IIRFilter.h"

namespace Norvex
{

/**
    A bass/middle/treble network with fixed components behind an input divider and an RC shunt,
    and a loaded volume pot on its output. Parameters 0 to 4: bass, middle, treble, volume and
    output level (normalised). About 24 dB quieter than the other stacks because of the divider.
*/
class PVTonestack : public ParametricIIRFilter<double, 4, 5, TDFII>, public CorvaneTonestackModel
{
public:
    PVTonestack();

    void updateCoefficients() override;

    /** The analog transfer function (ascending powers of s) of the current knobs. */
    void computeAnalogCoefficients (double* denominator, double* numerator) const;
};

} // namespace Norvex
