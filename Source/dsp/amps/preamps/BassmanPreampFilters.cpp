/*
 * Designs the fixed input filter and the gain-pot filter from analog coefficients. The pot filter
 * rebuilds its polynomials from knob and source resistance, then converts them to digital form.
 */
#include "dsp/amps/preamps/BassmanPreampFilters.h"

#include "dsp/circuit/AnalogFilterSetup.h"
#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

BassmanFilter1::BassmanFilter1()
{
    // Denominator first, lowest power first: 211070327939.995 / 225497419508.67355 gives the DC
    // gain of 0.936.
    setAnalogCoefficients (*this, { 225497419508.67355, 26700235687.94226, 205900.3615256505 },
                           { 211070327939.995, 24991035767.1168, 1696.06485881314 });
}

BassmanFilter2::BassmanFilter2()
{
    parameters[0] = 0.5f;
    updateCoefficients();
}

void BassmanFilter2::updateCoefficients()
{
    const double x = knobToPotFraction (KnobTaperLogarithmic, parameters[0]);
    // The two parts always sum to 1 MOhm: x = 0.25 gives c = 250 kOhm and d = 750 kOhm.
    const double c = x * 1e6;         // wiper to ground
    const double d = (1.0 - x) * 1e6; // wiper to top
    const double R = sourceResistance;

    // No constant term, so DC is blocked. The others all contain c, so c = 0 silences the output.
    analogNumerator[0] = 0.0;
    analogNumerator[1] = 11424.3573907238 * c;
    analogNumerator[2] = 0.00257362949989785 * c + 1.14243573907238e-6 * d * c;
    analogNumerator[3] = 2.57362949989785e-13 * d * c;

    analogDenominator[0] = 408888.951351761 * c + 629688993259.491;
    analogDenominator[1] = 0.00899555692973875 * R * c + 13853.1578517088 * R + 0.00903644582487392 * d * c
                           + 13916.1267510348 * d + 13935.2797734557 * c + 22289902.8519791;
    analogDenominator[2] = 8.99555692973875e-13 * R * d * c + 1.38531578517088e-6 * R * d + 1.80668227843266e-6 * R * c
                           + 0.490377862743539 * R + 3.20021025577824e-6 * d * c + 0.490377862743539 * c
                           + 0.492606853028737 * d;
    analogDenominator[3] =
        1.80668227843266e-16 * R * d * c + 4.90377862743539e-11 * d * c + 4.90377862743539e-11 * R * d;
    // Must come last, as it works from the analog arrays filled above.
    updateDigitalCoefficients();
}

} // namespace Norvex
