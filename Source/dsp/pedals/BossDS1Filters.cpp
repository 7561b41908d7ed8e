/*
 * Turns knob positions into the coefficients of three second-order analogue filters, index 0 being
 * the constant term and index 2 the s squared term. Each updateCoefficients() reads the
 * parameters, fills both analogue arrays and ends with updateDigitalCoefficients(), which needs
 * them complete. The constructors set the parameters first, because the update they call already
 * reads them.
 */
#include "dsp/pedals/BossDS1Filters.h"

#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

BossDS1InputBoostFilter::BossDS1InputBoostFilter()
{
    parameters[0] = 1.0f;
    updateCoefficients();
}

void BossDS1InputBoostFilter::updateCoefficients()
{
    // The parameter at 1 gives u = 100. The mid-band gain is then about analogNumerator[1] /
    // analogDenominator[1] = 1.988e9 / -1.798e7 = -111, some 41 dB and inverted.
    const double u = 99.0f * parameters[0] + 1.0f;
    analogDenominator[0] = -48491738000.0 - 912738000.0 * u;
    analogDenominator[1] = -2419667.865 - 155560.365 * u;
    analogDenominator[2] = -5.0795955 - 0.1093455 * u;
    analogNumerator[0] = 0.0;
    analogNumerator[1] = -43230.6 + 19880069.4 * u;
    analogNumerator[2] = -5.0795955 - 0.1093455 * u;
    updateDigitalCoefficients();
}

BossDS1OpampStageFilter::BossDS1OpampStageFilter()
{
    parameters[0] = 0.0f;
    updateCoefficients();
}

void BossDS1OpampStageFilter::updateCoefficients()
{
    const double x = knobToPotFraction (KnobTaperLinear, parameters[0]);
    const double r = 100000.0 * x;
    // The fixed 4700 keeps R above zero at full Drive: x = 0.995 gives r = 99500, R = 5200 and a
    // mid-band gain near (r + R) / R = 20.
    const double R = 100000.0 * (1.0 - x) + 4700.0;
    analogDenominator[0] = 1.0;
    analogDenominator[1] = 1e-11 * r + 4.7e-7 * R;
    analogDenominator[2] = 4.7e-18 * R * r;
    analogNumerator[0] = 1.0;
    analogNumerator[1] = 4.7001e-7 * r + 4.7e-7 * R;
    analogNumerator[2] = 4.7e-18 * R * r;
    updateDigitalCoefficients();
}

BossDS1ToneLevelFilter::BossDS1ToneLevelFilter()
{
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    updateCoefficients();
}

void BossDS1ToneLevelFilter::updateCoefficients()
{
    const double t = knobToPotFraction (KnobTaperLinear, parameters[0]);
    const double l = knobToPotFraction (KnobTaperLinear, parameters[1]);
    const double Ta = 20000.0 * t;
    const double Tb = 20000.0 * (1.0 - t);
    const double La = 100000.0 * l;
    const double Lb = 100000.0 * (1.0 - l);
    // L stays 100000 at any Level, so the denominator follows Tone alone and Level only scales the
    // numerator, through La.
    const double L = La + Lb;
    const double P = Ta * Tb + (Ta + Tb) * L;
    analogDenominator[0] = P + 6800.01 * Ta + 9000.01 * Tb + 15800.02 * L + 61200158.0001;
    analogDenominator[1] =
        0.00114640144 * P + 6.7782582640122 * Ta + 2.1111264240044 * Tb + 8.2311437200166 * L + 5200.12369364444;
    analogDenominator[2] = 2.1111264240044e-7 * P + 0.000520012369364444 * (Ta + L);
    analogNumerator[0] = La * (Tb + 6800.01);
    analogNumerator[1] = La * (1.3464049720044 + 0.00019800044 * Tb + 0.00014960022 * Ta);
    analogNumerator[2] = 1.0172829920022e-7 * Ta * La;
    updateDigitalCoefficients();
}

} // namespace Norvex
