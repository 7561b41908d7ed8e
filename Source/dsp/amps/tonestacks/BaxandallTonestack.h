#pragma once

#include "dsp/amps/tonestacks/CorvaneTonestackModel.h"
#include "framework/dsp/IIRFilter.h"

namespace Norvex
{

/**
    A passive Baxandall bass/treble network with a middle rheostat in its foot and a volume pot on
    its output. Parameters 0 to 4: bass, middle, treble, volume and output level (normalised).
    Bass, treble and volume pots are logarithmic, the middle rheostat linear.
*/
class BaxandallTonestack : public ParametricIIRFilter<double, 4, 5, TDFII>, public CorvaneTonestackModel
{
public:
    BaxandallTonestack();

    void updateCoefficients() override;

    /** The analog transfer function (ascending powers of s) of the current knobs and components. */
    void computeAnalogCoefficients (double* denominator, double* numerator) const;

    double sourceResistance = 0.0;
    double inputResistance = 220000.0;     // RA, into the bass pot
    double bassWiperResistance = 120000.0; // RC, bass wiper to the output node
    double bassFootResistance = 22000.0;   // RF, bass pot foot to the middle rheostat
    double bassResistance = 1.0e6;
    double middleResistance = 25000.0; // rheostat to ground
    double trebleResistance = 1.0e6;
    double volumeResistance = 1.0e6;
    double trebleTopCapacitance = 47.0e-12;   // CT1
    double bassTopCapacitance = 1.0e-9;       // CB1, across the bass pot's upper leg
    double bassFootCapacitance = 10.0e-9;     // CB2, across the bass pot's lower leg
    double trebleFootCapacitance = 470.0e-12; // CT2
};

} // namespace Norvex
