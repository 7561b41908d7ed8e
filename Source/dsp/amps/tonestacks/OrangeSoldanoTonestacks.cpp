/*
 * Designs three tone filters that share one passive stack but differ in what hangs on the treble
 * wiper: a fixed divider, a volume pot followed by a divider, or a resistor and volume pot feeding
 * a frequency-dependent impedance. Each updateCoefficients() converts knobs to resistances, gets
 * the stack cubics, and folds the load and its output divider into one numerator and denominator.
 * The resistive loads keep order 3, and the last one reaches order 5. The digital update comes
 * last because it follows from the analog arrays.
 */
#include "dsp/amps/tonestacks/OrangeSoldanoTonestacks.h"

#include "dsp/amps/tonestacks/LoadedStackKernel.h"
#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

namespace
{
constexpr double stackCapacitor = 22e-9; // C_B and C_M of all three

// Fills the network from a treble fraction t and two legs the caller has already combined, since
// the bass and middle wiring differs between the stacks.
LoadedStackNetwork makeStack (double trebleCapacitor, double slopeResistor, double treblePot, double t,
                              double bottomToMiddle, double middleToGround)
{
    LoadedStackNetwork network;
    network.trebleCapacitor = trebleCapacitor;
    network.bassCapacitor = stackCapacitor;
    network.middleCapacitor = stackCapacitor;
    network.slopeResistor = slopeResistor;
    network.trebleUpper = (1.0 - t) * treblePot;
    network.trebleLower = t * treblePot;
    network.bottomToMiddle = bottomToMiddle;
    network.middleToGround = middleToGround;
    return network;
}
} // namespace

OrangeRockerverbCleanTonestack::OrangeRockerverbCleanTonestack()
{
    updateCoefficients();
}

void OrangeRockerverbCleanTonestack::updateCoefficients()
{
    constexpr double bassPot = 250000.0;
    constexpr double bassShunt = 6800.0;
    constexpr double dividerUpper = 220000.01;
    constexpr double dividerLower = 320000.01;

    const double b = knobToPotFraction (KnobTaperLogarithmic, parameters[0]);
    const double t = knobToPotFraction (KnobTaperLinear, parameters[1]);
    const double bassUpper = b * bassPot;
    const double bassRest = (1.0 - b) * bassPot;
    // The lower bass leg is in parallel with the 6800 ohm shunt. At b = 0.5 that is 125000 with
    // 6800, about 6449 ohms; at b = 1 it is 0, and the divisor is still 6800.
    const double bassLower = bassRest * bassShunt / (bassRest + bassShunt);
    const LoadedStackPolynomials stack =
        computeLoadedStack (makeStack (56e-12, 100000.01, 250000.0, t, bassUpper, bassLower));

    const double load = dividerUpper + dividerLower;
    analogNumerator[0] = 0.0;
    for (int k = 0; k <= 3; ++k)
    {
        analogDenominator[k] = stack.a[k] + stack.b[k] * load;
        // The divider ratio is dividerLower / load, and load cancels against the L in front of the
        // stack numerator, leaving dividerLower alone.
        analogNumerator[k] = stack.g[k] * dividerLower;
    }
    updateDigitalCoefficients();
}

OrangeRockerverbDirtyTonestack::OrangeRockerverbDirtyTonestack()
{
    updateCoefficients();
}

void OrangeRockerverbDirtyTonestack::updateCoefficients()
{
    constexpr double volumePot = 500000.0;
    constexpr double dividerUpper = 470000.01;
    constexpr double dividerLower = 180000.01;

    const double b = knobToPotFraction (KnobTaperLogarithmic, parameters[0]);
    const double m = knobToPotFraction (KnobTaperLinear, parameters[1]);
    const double t = knobToPotFraction (KnobTaperLinear, parameters[2]);
    const double v = knobToPotFraction (KnobTaperLogarithmic, parameters[3]);
    const LoadedStackPolynomials stack = computeLoadedStack (
        makeStack (560e-12, 39000.01, 250000.0, t, b * 500000.0 + (1.0 - m) * 25000.0, m * 25000.0));

    const double upper = (1.0 - v) * volumePot;
    const double lower = v * volumePot;
    const double divider = dividerUpper + dividerLower;
    // Load L = Vu + Vl‖R_D, multiplied through by (Vl + R_D) to keep the product-of-resistances scale.
    const double alphaScale = lower + divider;
    // With v = 0.5 both legs are 250000 ohms, so alphaScale is about 900000 and betaScale about
    // 3.875e11. Their ratio, about 430556 ohms, is the load. alphaScale is at least the divider
    // total, so v = 0 silences the numerator but leaves a valid denominator.
    const double betaScale = upper * (lower + divider) + lower * divider;
    analogNumerator[0] = 0.0;
    for (int k = 0; k <= 3; ++k)
    {
        analogDenominator[k] = alphaScale * stack.a[k] + betaScale * stack.b[k];
        // The pot and divider ratios reduce to these two lower legs once the common factors
        // cancel.
        analogNumerator[k] = stack.g[k] * lower * dividerLower;
    }
    updateDigitalCoefficients();
}

SoldanoSLO100Tonestack::SoldanoSLO100Tonestack()
{
    updateCoefficients();
}

void SoldanoSLO100Tonestack::updateCoefficients()
{
    constexpr double volumePot = 1000000.0;
    constexpr double wiperResistor = 1000000.01;
    // Impedance of the following stage at the volume wiper: (z0 + z1·s + z2·s²) / (1 + q1·s + q2·s²).
    constexpr double outputLoadNumerator[3] = { 2255572.3488267637, 6.941097764020047, 5.016331843645548e-7 };
    constexpr double outputLoadDenominator[3] = { 1.0, 1.2080302687944047e-4, 3.5076919121382165e-11 };
    // Multiplies numerator and denominator alike, so it cancels in the response. Applying it to
    // one side only would change the gain.
    constexpr double scale = 1.55740511833719e17;

    const double b = knobToPotFraction (KnobTaperTenPercentAtMid, parameters[0]);
    const double m = knobToPotFraction (KnobTaperLinear, parameters[1]);
    const double t = knobToPotFraction (KnobTaperLinear, parameters[2]);
    // Only the selected volume knob reaches the filter; moving the other one changes nothing until
    // the select parameter crosses 0.5.
    const float volumeKnob = parameters[5] >= 0.5f ? parameters[4] : parameters[3];
    const double v = knobToPotFraction (KnobTaperTenPercentAtMid, volumeKnob);
    const LoadedStackPolynomials stack = computeLoadedStack (
        makeStack (470e-12, 47000.01, 250000.0, t, b * 1000000.0 + (1.0 - m) * 25000.0, m * 25000.0));

    const double upper = (1.0 - v) * volumePot;
    const double lower = v * volumePot;
    double loadDenominator[3];
    double loadNumerator[3];
    for (int k = 0; k <= 2; ++k)
    {
        // The load is wiperResistor in parallel with the upper leg plus the lower leg, the latter
        // itself in parallel with the following impedance N/D. Clearing the fractions gives these
        // two quadratics, so no division by a pot leg or by D takes place.
        loadDenominator[k] = (wiperResistor + upper + lower) * outputLoadNumerator[k]
                             + (wiperResistor + upper) * lower * outputLoadDenominator[k];
        loadNumerator[k] =
            wiperResistor * ((upper + lower) * outputLoadNumerator[k] + upper * lower * outputLoadDenominator[k]);
    }
    // A cubic times a quadratic has degree 5, hence six coefficients.
    double first[6];
    double second[6];
    multiplyPolynomials (stack.a, 3, loadDenominator, 2, first);
    multiplyPolynomials (stack.b, 3, loadNumerator, 2, second);
    double outputFactor[3];
    // The divider at the volume wiper leaves only the lower leg times the impedance numerator,
    // because the other factors cancel against the load. At v = 0 the output is silent while the
    // denominator keeps its terms.
    for (int k = 0; k <= 2; ++k)
        outputFactor[k] = scale * wiperResistor * lower * outputLoadNumerator[k];
    multiplyPolynomials (stack.g, 3, outputFactor, 2, analogNumerator);
    for (int k = 0; k <= 5; ++k)
        analogDenominator[k] = scale * (first[k] + second[k]);
    analogNumerator[0] = 0.0;
    updateDigitalCoefficients();
}

} // namespace Norvex
