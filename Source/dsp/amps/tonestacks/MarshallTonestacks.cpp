/*
 * Converts three knob positions into a third-order tone filter. Each updateCoefficients() passes
 * its own treble capacitor and slope resistor to one shared helper, which turns knobs into pot
 * legs, solves the network and applies a fixed resistive load. The helper writes the analog
 * arrays, so it has to run before updateDigitalCoefficients().
 */
#include "dsp/amps/tonestacks/MarshallTonestacks.h"

#include "dsp/amps/tonestacks/LoadedStackKernel.h"
#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

namespace
{
constexpr double treblePot = 250000.0;
constexpr double bassPot = 1000000.0;
constexpr double middlePot = 25000.0;
constexpr double bassCapacitor = 22e-9;
constexpr double middleCapacitor = 22e-9;
constexpr double loadResistor = 2000000.1;

/** Analog coefficients of the loaded stack for knobs (bass, middle, treble). */
void computeMarshallStack (const float* knobs, double trebleCapacitor, double slopeResistor, double* denominator,
                           double* numerator)
{
    const double b = knobToPotFraction (KnobTaperLogarithmic, knobs[0]);
    const double m = knobToPotFraction (KnobTaperLinear, knobs[1]);
    const double t = knobToPotFraction (KnobTaperLinear, knobs[2]);

    LoadedStackNetwork network;
    network.trebleCapacitor = trebleCapacitor;
    network.bassCapacitor = bassCapacitor;
    network.middleCapacitor = middleCapacitor;
    network.slopeResistor = slopeResistor;
    // The two legs add up to the whole treble pot: t = 0.5 gives 125000 ohms each, and t = 1 puts
    // the wiper at the capacitor end.
    network.trebleUpper = (1.0 - t) * treblePot;
    network.trebleLower = t * treblePot;
    // The bass leg and the upper middle leg are in series, so they enter the network as one
    // resistance. With b = 0.1 and m = 0.5 this is 100000 + 12500 = 112500 ohms.
    network.bottomToMiddle = b * bassPot + (1.0 - m) * middlePot;
    network.middleToGround = m * middlePot;
    const LoadedStackPolynomials stack = computeLoadedStack (network);

    numerator[0] = 0.0;
    for (int k = 0; k <= 3; ++k)
    {
        // A purely resistive load adds no power of s, so the filter stays at order 3.
        denominator[k] = stack.a[k] + stack.b[k] * loadResistor;
        numerator[k] = stack.g[k] * loadResistor;
    }
}
} // namespace

MarshallJTM45Tonestack::MarshallJTM45Tonestack()
{
    // The base constructor has already set the knobs to 0.5, so this designs the mid-position
    // filter.
    updateCoefficients();
}

void MarshallJTM45Tonestack::updateCoefficients()
{
    computeMarshallStack (parameters, 270e-12, 56000.01, analogDenominator, analogNumerator);
    updateDigitalCoefficients();
}

MarshallSL100Tonestack::MarshallSL100Tonestack()
{
    updateCoefficients();
}

void MarshallSL100Tonestack::updateCoefficients()
{
    computeMarshallStack (parameters, 500e-12, 33000.0, analogDenominator, analogNumerator);
    updateDigitalCoefficients();
}

} // namespace Norvex
