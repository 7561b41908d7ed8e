/*
 * Builds a six-band equaliser from a fixed input stage, six second-order band circuits in series
 * and a fixed output stage. Each slider goes directly to parameter 0 of its band, which recomputes
 * its coefficients from the pot position and its own component values. The output stage halves the
 * signal and so takes back the input stage's gain of about 2 at DC.
 */
#include "dsp/pedals/MXRM109.h"

#include <algorithm>

namespace Norvex
{

MXRM109InputFilter::MXRM109InputFilter()
{
    analogDenominator[0] = 4710000100.0;
    analogDenominator[1] = 47100.001;
    analogNumerator[0] = 9.4e9;
    analogNumerator[1] = 564000.0;
    updateDigitalCoefficients();
}

MXRM109OutputFilter::MXRM109OutputFilter()
{
    analogDenominator[0] = 20000.02;
    analogDenominator[1] = 1.000002000001;
    analogNumerator[0] = 10000.01;
    analogNumerator[1] = 0.0;
    updateDigitalCoefficients();
}

MXRM109SingleBandFilter::MXRM109SingleBandFilter (double r1Ohms, double r2Ohms, double c1Farads, double c2Farads)
    : r1 (r1Ohms), r2 (r2Ohms), c1 (c1Farads), c2 (c2Farads)
{
    // The component values are already set by the initialiser list, which updateCoefficients
    // depends on.
    parameters[0] = 0.5f;
    updateCoefficients();
}

void MXRM109SingleBandFilter::updateCoefficients()
{
    // Keeps the slider just off both ends of the pot. The limits are symmetric, so the largest
    // boost and the largest cut stay mirror images.
    const double P = std::clamp (parameters[0], 0.01f, 0.99f);
    const double P2 = P * P;
    const double R1 = r1;
    const double R2 = r2;
    const double C1 = c1;
    const double C2 = c2;
    analogDenominator[0] = 23500000.0 + 50000.0 * R2;
    // Equal constant terms give a gain of exactly 1 at DC for every slider position.
    analogNumerator[0] = analogDenominator[0];
    analogDenominator[1] = 2.35e11 * C1 + 5.235e8 * R2 * C1 + 2.35e7 * R2 * C2 + 9.4e11 * C1 * P + 2.35e7 * C1 * R1
                           + 2e9 * R2 * C1 * P - 1.175e12 * C1 * P2 - 2.5e9 * R2 * C1 * P2;
    // Replacing P by 1 - P turns this numerator into the denominator, and the same holds for the
    // second-order terms, so opposite slider positions cancel each other. At P = 0.5 both brackets
    // agree, for example 2.35e11 + 4.7e11 against 7.05e11, and the band is flat. Above 0.5 the
    // numerator is the larger one and the band boosts.
    analogNumerator[1] = 2.35e7 * R2 * C1 + 2.35e7 * R2 * C2 + 1.41e12 * C1 * P + 2.35e7 * C1 * R1 + 3e9 * R2 * C1 * P
                         - 1.175e12 * C1 * P2 - 2.5e9 * R2 * C1 * P2;
    analogDenominator[2] = R2 * C1 * C2 * (2.35e11 + 9.4e11 * P + 2.35e7 * R1 - 1.175e12 * P2);
    analogNumerator[2] = R2 * C1 * C2 * (1.41e12 * P + 2.35e7 * R1 - 1.175e12 * P2);
    updateDigitalCoefficients();
}

MXRM109::MXRM109()
    : ChainedPedal<MXRM109> ("MXR6Bands", NumParameters), bands {
          MXRM109SingleBandFilter (24000.0, 1e9, 1e-6, 2.2e-7),
          MXRM109SingleBandFilter (24000.0, 1e9, 4.7e-7, 1.2e-7),
          MXRM109SingleBandFilter (22000.0, 1e9, 2.2e-7, 6.8e-8),
          MXRM109SingleBandFilter (22000.0, 1e9, 1.2e-7, 3.3e-8),
          MXRM109SingleBandFilter (20000.0, 1e9, 6.8e-8, 1.5e-8),
          MXRM109SingleBandFilter (1200.0, 0.001, 6.8e-8, 1.0)
      }
{
    static const char* const bandIds[numBands] = { "Gain 100", "Gain 200",  "Gain 400",
                                                   "Gain 800", "Gain 1600", "Gain 3200" };
    addParameter (StatusParameter, "Status", ParameterRange (0.0f, 1.0f), 1.0f);
    // Band k takes the parameter index Gain100Parameter + k, so the names, the bands array and the
    // enum must keep the same order.
    for (int k = 0; k < numBands; ++k)
        addParameter (Gain100Parameter + k, bandIds[k], ParameterRange (0.0f, 1.0f), 0.5f);
    applyProgram();
}

void MXRM109::applyParameter (int index, float value)
{
    if (index == StatusParameter)
    {
        applyStatus (value);
        return;
    }
    // The range check keeps the array index within 0..5 and drops foreign indices.
    if (index >= Gain100Parameter && index < Gain100Parameter + numBands)
        bands[(size_t) (index - Gain100Parameter)].setParameter (0, value, true);
}

} // namespace Norvex
