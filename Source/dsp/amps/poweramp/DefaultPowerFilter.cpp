/*
 * Turns the two knob positions into pot resistances and these into the coefficients of a
 * fourth-order analog response, from which the inherited digital step follows. The gain law of the
 * level knob stands beside it.
 */
#include "dsp/amps/poweramp/DefaultPowerFilter.h"

#include "dsp/circuit/KnobTapers.h"

#include <cmath>

namespace Norvex
{

DefaultPowerFilter::DefaultPowerFilter()
{
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    updateCoefficients();
}

void DefaultPowerFilter::computeAnalog (float resonance, float presence, double* denominator, double* numerator)
{
    const double rr = knobToPotFraction (KnobTaperLogarithmic, resonance) * 1.0e6;
    // Presence runs backwards: a pot fraction of 0.25 leaves 7500 ohms, and a full turn leaves
    // none.
    const double rp = (1.0 - knobToPotFraction (KnobTaperLinear, presence)) * 1.0e4;
    const double rrp = rr * rp;

    // Each coefficient is bilinear in the two pot parts: constant, x Rr, x Rp, x Rr Rp.
    static constexpr double a[5][4] = {
        { 2.53451462711793e35, 4.31398509987686e30, 0.0, 0.0 },
        { 6.47194897781235e31, 2.85024077073494e27, 2.53451462711793e28, 4.31398509987686e23 },
        { 1.45736345618336e25, 3.04555254903546e23, 9.25718665968248e21, 1.1932553941249e20 },
        { 7.32094310245446e17, 6.85148527859412e16, 795809853414444.0, 43528777313569.9 },
        { 0.0, 3440843258.15359, 0.0, 3740306.31104789 },
    };
    static constexpr double b[5][4] = {
        { 3.99275752853249e36, 9.14053104769039e31, 0.0, 0.0 },
        { 1.66877707603754e33, 6.15505577319638e28, 3.99275752853249e29, 9.14053104769039e24 },
        { 2.41394638005694e26, 7.84944143362209e24, 6.20175783014777e22, 1.87802744051784e21 },
        { 0.0, 1.13455479862676e18, 613641624417453.0, 291498351324846.0 },
        { 0.0, 0.0, 0.0, 2884115.63476203 },
    };
    // Row i belongs to the i-th power of s. Row 0 has no Rp terms, so the gain at DC follows
    // resonance alone: about 15.75 with Rr at 0 and 20.89 at 1 MOhm.
    for (int i = 0; i < 5; ++i)
    {
        denominator[i] = ((a[i][0] + a[i][1] * rr) + a[i][2] * rp) + a[i][3] * rrp;
        numerator[i] = ((b[i][0] + b[i][1] * rr) + b[i][2] * rp) + b[i][3] * rrp;
    }
}

// The constructor calls this as well, so the filter has coefficients before any knob is set.
void DefaultPowerFilter::updateCoefficients()
{
    computeAnalog (parameters[0], parameters[1], analogDenominator, analogNumerator);
    updateDigitalCoefficients();
}

// Knob 0 gives about 0.126, 0.5 gives 1 and 1 gives about 7.94. The value is not clamped.
double powerampLevelGain (float value)
{
    return (double) std::pow (10.0f, (36.0f * value - 18.0f) * 0.05f);
}

} // namespace Norvex
