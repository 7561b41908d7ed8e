/*
 * Computes the OD808's fixed input high-pass and its tone and balance circuit. The second circuit
 * exists in two variants that share computeToneCircuit and differ only in three loading constants.
 * Each variant sets its two knobs to the middle before its first design, and a later change of
 * seriesOhms takes effect at the next updateCoefficients.
 */
#include "dsp/pedals/MaxonOD808Filters.h"

#include "dsp/circuit/KnobTapers.h"
#include "dsp/pedals/PedalTapers.h"

namespace Norvex
{

MaxonOD808InputBuffer::MaxonOD808InputBuffer()
{
    // The denominator is (1 + 0.511 s)(1 + 0.1 s)(1 + 0.01 s).
    const double denominator[] = { 1.0, 0.621, 0.05721, 0.000511 };
    // This is 0.0051 s^2 (1 + 0.1 s), so its zero cancels the middle pole. Well above the corners
    // the gain is 0.00051 / 0.000511, or about 0.998.
    const double numerator[] = { 0.0, 0.0, 0.0051, 0.00051 };
    for (int i = 0; i <= 3; ++i)
    {
        analogDenominator[i] = denominator[i];
        analogNumerator[i] = numerator[i];
    }
    updateDigitalCoefficients();
}

namespace
{
// The two variants differ only in the constant of the s term and in the s^2 polynomial of T.
struct OutputLoading
{
    double s1Constant;
    double s2Constant;
    double s2Slope;
};

// A template because the two filter classes have no common base that holds seriesOhms; Filter must
// offer that member, two parameters and the coefficient arrays.
template <typename Filter>
void computeToneCircuit (Filter& filter, const OutputLoading& loading)
{
    const double T = centreSteepToneTaper (filter.parameters[0]);
    const double B = knobToPotFraction (KnobTaperLinear, filter.parameters[1]);
    const double Rx = filter.seriesOhms + 1000.0;
    const double Ra = 100000.0 * (1.0 - B) + 1000.0;
    const double Rb = 100000.0 * B;
    // The balance pot's lower part is loaded by 100 kOhm.
    const double Rp = 100000.0 * Rb / (Rb + 100000.0);
    const double S = Ra + Rp;
    const double T2 = T * T;
    filter.analogDenominator[0] = S * (2.044e8 * Rx + 2.044e12);
    filter.analogDenominator[1] = S
                                  * (Rx * (loading.s1Constant + 449680.0 * T - 899360.0 * T2) + 98929600.0
                                     + 8993600000.0 * T - 8993600000.0 * T2);
    // T - T2 is never negative for T in 0..1, so this coefficient stays positive over the whole
    // Tone range.
    filter.analogDenominator[2] = S * Rx * (loading.s2Constant + loading.s2Slope * T - loading.s2Slope * T2);
    filter.analogNumerator[0] = 2e12 * Rp;
    filter.analogNumerator[1] = Rp * (96800000.0 + 9240000000.0 * T - 8800000000.0 * T2);
    filter.analogNumerator[2] = 0.0;
    filter.updateDigitalCoefficients();
}
} // namespace

MaxonOD808ToneLevelOutputBuffer::MaxonOD808ToneLevelOutputBuffer()
{
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    updateCoefficients();
}

void MaxonOD808ToneLevelOutputBuffer::updateCoefficients()
{
    computeToneCircuit (*this, { 909252.96, 21.764512, 1978.592 });
}

MaxonOD808ToneLevelOutputBufferNeuralTracer::MaxonOD808ToneLevelOutputBufferNeuralTracer()
{
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    updateCoefficients();
}

void MaxonOD808ToneLevelOutputBufferNeuralTracer::updateCoefficients()
{
    computeToneCircuit (*this, { 459572.960002044, 9.89296e-11, 8.9936e-9 });
}

} // namespace Norvex
