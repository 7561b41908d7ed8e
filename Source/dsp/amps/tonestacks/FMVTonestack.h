#pragma once

#include "dsp/amps/tonestacks/CorvaneTonestackModel.h"
#include "dsp/circuit/KnobTapers.h"
#include "framework/dsp/IIRFilter.h"

#include <cstdint>

namespace Norvex
{

/**
    The classic passive bass/middle/treble network behind a plate-driven source, with a volume pot
    on its output. Parameters 0 to 4: bass, middle, treble, volume and output level (normalised).

    The component values, knob tapers and circuit mode are public: an owner may rewrite them for a
    particular amplifier and then call updateCoefficients().
*/
class FMVTonestack : public ParametricIIRFilter<double, 4, 5, TDFII>, public CorvaneTonestackModel
{
public:
    FMVTonestack();

    void updateCoefficients() override;

    /** The analog transfer function (ascending powers of s) of the current knobs and components. */
    void computeAnalogCoefficients (double* denominator, double* numerator) const;

    double sourceResistance = 0.0;   // between the input and the stack (0 joins them)
    double shuntResistance = 10.0e6; // in series with shuntCapacitance, to ground
    double slopeResistance = 56000.0;
    double trebleResistance = 250000.0;   // treble pot
    double bassResistance = 1.0e6;        // bass pot
    double middleResistance = 25000.0;    // middle pot
    double trebleBleedResistance = 1.0e9; // across the lower leg of the treble pot
    double volumeResistance = 1.0e6;      // volume pot
    double shuntCapacitance = 1.0e-15;
    double trebleCapacitance = 250.0e-12; // C1
    double bassCapacitance = 22.0e-9;     // C2
    double middleCapacitance = 22.0e-9;   // C3
    int32_t knobTapers[4] = { KnobTaperLogarithmic, KnobTaperLinear, KnobTaperLinear, KnobTaperLogarithmic };
    int32_t circuitMode = 0; // 2: the bass pot's remainder and the middle pot shunt the middle node with 10 kOhm
};

} // namespace Norvex
