/*
 * Builds two tone filters around the same passive stack, each loaded at the treble wiper by a
 * volume pot and a resistor-capacitor shunt. Knobs first become pot legs, then the stack cubics,
 * and the load raises those to order 4. One class writes this pair straight to its analog arrays,
 * while the other multiplies in a further first-order factor to reach order 5. Both finish with
 * updateDigitalCoefficients(), which needs the analog arrays already filled.
 */
#include "dsp/amps/tonestacks/MesaTonestacks.h"

#include "dsp/amps/tonestacks/LoadedStackKernel.h"
#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

namespace
{
constexpr double treblePot = 220000.0;
constexpr double bassPot = 1000000.0;
constexpr double middlePot = 25000.0;
constexpr double volumePot = 1000000.0;
constexpr double slopeResistor = 47000.1;
constexpr double bassCapacitor = 20e-9;
constexpr double middleCapacitor = 20e-9;
constexpr double shuntCapacitor = 3e-9;
constexpr double shuntResistor = 22000.0;
constexpr double shuntPotOrSwitch = 100000.0;
// The switch is modelled as a resistance across the upper volume leg. Both values are finite and
// above zero, so the parallel formula can divide even when that leg is 0 ohms.
constexpr double bypassClosed = 1.0;
constexpr double bypassOpen = 999000000.0;
constexpr double inputTimeConstant = 6.7240082e-6;

/** The stack with the treble, bass and middle knobs of parameters 0..2. */
LoadedStackPolynomials computeMesaStack (const float* knobs, double trebleCapacitor)
{
    // The bass pot has its own taper, while middle and treble are linear.
    const double b = knobToPotFraction (KnobTaperTenPercentAtMid, knobs[0]);
    const double m = knobToPotFraction (KnobTaperLinear, knobs[1]);
    const double t = knobToPotFraction (KnobTaperLinear, knobs[2]);
    LoadedStackNetwork network;
    network.trebleCapacitor = trebleCapacitor;
    network.bassCapacitor = bassCapacitor;
    network.middleCapacitor = middleCapacitor;
    network.slopeResistor = slopeResistor;
    network.trebleUpper = (1.0 - t) * treblePot;
    network.trebleLower = t * treblePot;
    network.bottomToMiddle = b * bassPot + (1.0 - m) * middlePot;
    network.middleToGround = m * middlePot;
    return computeLoadedStack (network);
}

/**
    The stack loaded at the treble wiper by a volume pot of total resistance `volumeTotal` (output at
    the wiper, `volumeLower` below it) in parallel with the shunt H + 1/(s·C_SH): order-4 pair.
*/
void loadWithVolumeAndShunt (const LoadedStackPolynomials& stack, double volumeTotal, double volumeLower, double shunt,
                             double* denominator, double* numerator)
{
    // The load is Vt·(1 + s·H·C) / (1 + s·(H + Vt)·C), with Vt the pot total and H the shunt
    // resistance. For H = 22000 and C = 3 nF the upper time constant is 66 microseconds.
    const double loadDenominator[2] = { 1.0, (shunt + volumeTotal) * shuntCapacitor };
    const double loadNumerator[2] = { volumeTotal, volumeTotal * shunt * shuntCapacitor };
    // This is the load numerator times volumeLower / volumeTotal. The total cancels, so no
    // division is needed, and a lower leg of 0 makes the whole numerator zero.
    const double outputFactor[2] = { volumeLower, volumeLower * shunt * shuntCapacitor };
    double first[5];
    double second[5];
    multiplyPolynomials (stack.a, 3, loadDenominator, 1, first);
    multiplyPolynomials (stack.b, 3, loadNumerator, 1, second);
    for (int k = 0; k <= 4; ++k)
        denominator[k] = first[k] + second[k];
    multiplyPolynomials (stack.g, 3, outputFactor, 1, numerator);
    numerator[0] = 0.0;
}
} // namespace

MesaDualRectifier2ChOrangeTonestack::MesaDualRectifier2ChOrangeTonestack()
{
    updateCoefficients();
}

void MesaDualRectifier2ChOrangeTonestack::updateCoefficients()
{
    const LoadedStackPolynomials stack = computeMesaStack (parameters, 500e-12);
    const double v = knobToPotFraction (KnobTaperTenPercentAtMid, parameters[3]);
    const bool bypass = parameters[5] >= 0.5f;
    // The bypass switch takes priority: while it is on, the shunt switch has no effect and the
    // shunt stays at 22000 ohms. Otherwise the shunt switch raises it to 122000 ohms.
    const bool shuntAdded = ! bypass && parameters[4] >= 0.5f;
    const double shunt = shuntAdded ? shuntResistor + shuntPotOrSwitch : shuntResistor;
    const double bypassResistor = bypass ? bypassClosed : bypassOpen;

    const double upper = (1.0 - v) * volumePot;
    const double lower = v * volumePot;
    // With v = 0.1 the legs are 900000 and 100000 ohms. Open, the divider ratio stays near 0.1;
    // closed, the upper leg falls to about 1 ohm and the ratio is nearly 1.
    const double bypassedUpper = upper * bypassResistor / (upper + bypassResistor);
    // Order-4 results need their own storage, because multiplyPolynomials() clears its output
    // before reading its inputs.
    double denominator[5];
    double numerator[5];
    loadWithVolumeAndShunt (stack, bypassedUpper + lower, lower, shunt, denominator, numerator);

    // (Vu + R_BY) restores the product-of-resistances scale; the input RC branch adds the same
    // first-order factor above and below, which keeps the filter at order 5.
    const double scale[2] = { upper + bypassResistor, (upper + bypassResistor) * inputTimeConstant };
    multiplyPolynomials (denominator, 4, scale, 1, analogDenominator);
    multiplyPolynomials (numerator, 4, scale, 1, analogNumerator);
    analogNumerator[0] = 0.0;
    updateDigitalCoefficients();
}

MesaDualRectifier2ChRedTonestack::MesaDualRectifier2ChRedTonestack()
{
    updateCoefficients();
}

void MesaDualRectifier2ChRedTonestack::updateCoefficients()
{
    const LoadedStackPolynomials stack = computeMesaStack (parameters, 680e-12);
    const double p = knobToPotFraction (KnobTaperTenPercentAtMid, parameters[3]);
    const double v = knobToPotFraction (KnobTaperLogarithmic, parameters[4]);
    const double upper = (1.0 - v) * volumePot;
    const double lower = v * volumePot;
    // Both legs add up to the full pot, so the load does not move with the volume knob, which
    // scales only the numerator. The shunt pot runs from 22000 ohms at p = 0 to 122000 at p = 1
    // and does change the shape.
    loadWithVolumeAndShunt (stack, upper + lower, lower, p * shuntPotOrSwitch + shuntResistor, analogDenominator,
                            analogNumerator);
    updateDigitalCoefficients();
}

} // namespace Norvex
