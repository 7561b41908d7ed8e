/*
 * Computes the analog transfer functions of the preamp's linear stages, indexed by rising powers
 * of s, and has updateDigitalCoefficients turn them into digital filters. The two buffers are
 * fixed and designed once at construction. The other stages redo the design from their knob
 * positions in updateCoefficients, and the two equalization classes share one table-driven design
 * function. In each design both analog arrays must be complete before the digital update.
 */
#include "dsp/pedals/XoticBBPreampFilters.h"

#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

XoticBBPreampLinearizedInputBuffer::XoticBBPreampLinearizedInputBuffer()
{
    // Factoring the denominator gives poles at about 63.4 and 221.6 rad/s, which are 10.1 and 35.3
    // Hz. The numerator has only its s^2 term, so DC is blocked, and the minus signs cancel in the
    // quotient.
    const double denominator[] = { -1483001034830.0098, -30067087175.64157, -105484937.7386855 };
    const double numerator[] = { 0.0, 0.0, -104434212.13445109 };
    for (int i = 0; i <= 2; ++i)
    {
        analogDenominator[i] = denominator[i];
        analogNumerator[i] = numerator[i];
    }
    updateDigitalCoefficients();
}

XoticBBPreampLinearizedOutputBuffer::XoticBBPreampLinearizedOutputBuffer()
{
    // The corner is the ratio of the two denominator entries, about 0.9997 rad/s or 0.16 Hz; the
    // gain above it is the ratio of the two s^1 entries.
    analogDenominator[0] = -1013001.01;
    analogDenominator[1] = -1013301.1116001011;
    analogNumerator[0] = 0.0;
    analogNumerator[1] = -1010001.1110001011;
    updateDigitalCoefficients();
}

XoticBBPreampPostClippingStage::XoticBBPreampPostClippingStage()
{
    // The knob needs its value first, because updateCoefficients reads it.
    parameters[0] = 0.5f;
    updateCoefficients();
}

void XoticBBPreampPostClippingStage::updateCoefficients()
{
    // The volume pot's lower part in parallel with 47 kOhm, plus 1 kOhm.
    const double v = 100000.0 * knobToPotFraction (KnobTaperLinear, parameters[0]);
    // At mid travel v is 50000, so Rv is 50000 * 47000 / 97000 + 1000, about 25227 Ohm.
    const double Rv = v * 47000.0 / (v + 47000.0) + 1000.0;
    // Only the denominator follows the knob: every term above s^0 is linear in Rv. At mid travel
    // the s^1 term is about 0.555 + 0.378 = 0.933.
    analogDenominator[0] = 242.00068200044;
    analogDenominator[1] = 2.200006200004e-5 * Rv + 0.378390887358396;
    analogDenominator[2] = 1.43990952143069e-8 * Rv + 0.000157561407450465;
    analogDenominator[3] = 1.23366466513125e-12 * Rv + 1.2425076313186e-8;
    analogDenominator[4] = 8.03793865698503e-18 * Rv + 8.03794669492369e-14;
    // With no s^0 term the stage blocks DC, and a numerator that ends at s^2 under an s^4
    // denominator makes it fall off towards high frequencies.
    analogNumerator[0] = 0.0;
    analogNumerator[1] = -0.94000208000134;
    analogNumerator[2] = -0.000252298626276936;
    analogNumerator[3] = 0.0;
    analogNumerator[4] = 0.0;
    updateDigitalCoefficients();
}

namespace
{
// Each table row is one product of the pot legs, in this order:
// 1, Ba, Bb, Ta, Tb, Ba Bb, Ba Ta, Ba Tb, Bb Ta, Bb Tb, Ta Tb, Ba Bb Ta, Ba Bb Tb, Ba Ta Tb, Bb Ta Tb,
// Ba Bb Ta Tb; its columns are the powers of s from 0 to 5.
constexpr int legProducts = 16;
using EqualizationTable = double[legProducts][6];

// Summed into P, the part of the denominator that the whole volume pot multiplies. Its first
// column has entries only in the rows 1 and Bb, so at DC P is 4700.01 + Bb, or 29700.01 with the
// bass knob at the middle.
constexpr EqualizationTable seriesTerms = {
    { 4700.01, 222.904043067412, 0.0941677152714788, 0, 0, 0 },
    { 0, 0.000332290424, 1.56837680164147e-05, 3.1075346039588e-09, 0, 0 },
    { 1.0, 0.047426291518, 2.01017725284148e-05, 3.1075346039588e-09, 0, 0 },
    { 0, 2.2090047e-05, 1.03927046433728e-06, 4.87969636581471e-11, 0, 0 },
    { 0, 2.2090047e-05, 1.04661076916961e-06, 3.93791298117803e-10, 0, 0 },
    { 0, 3.77e-08, 1.791814897896e-09, 9.38180335078961e-13, 1.0254864193064e-16, 0 },
    { 0, 0, 7.28971551e-13, 3.42959253231302e-14, 1.61029980071885e-18, 0 },
    { 0, 0, 1.5617649928e-12, 7.36794479799904e-14, 1.29951128378875e-17, 0 },
    { 0, 4.7e-09, 2.218498764719e-10, 4.46782359263304e-14, 1.61029980071885e-18, 0 },
    { 0, 4.7e-09, 2.226826699137e-10, 8.40617585831907e-14, 1.29951128378875e-17, 0 },
    { 0, 0, 1.038232209e-13, 4.87969148612322e-15, 0, 0 },
    { 0, 0, 1.551e-16, 7.3210459235727e-18, 1.4743817855689e-21, 5.31398934237222e-26 },
    { 0, 0, 1.7719e-16, 8.4142403128215e-18, 4.06570068895928e-21, 4.28838723650288e-25 },
    { 0, 0, 0, 3.4261662897e-21, 1.61029819042066e-22, 0 },
    { 0, 0, 2.209e-17, 1.0416561883797e-18, 1.61029819042066e-22, 0 },
    { 0, 0, 0, 7.2897e-25, 3.43746542165301e-26, 5.31398402838819e-30 },
};

// Summed into Q, the part of the denominator weighted by the product of the two volume legs. The
// first column is zero, so this loading leaves the DC term alone.
constexpr EqualizationTable volumeLegTerms = {
    { 0, 0.000470001, 2.00356836740235e-07, 0, 0, 0 },
    { 0, 0, 3.32290424e-11, 6.61177561242775e-15, 0, 0 },
    { 0, 1e-07, 4.26290518e-11, 6.61177561242775e-15, 0, 0 },
    { 0, 0, 2.2090047e-12, 1.03823324723221e-16, 0, 0 },
    { 0, 0, 2.2090047e-12, 8.37853807955884e-16, 0, 0 },
    { 0, 0, 3.77e-15, 1.9914860196e-18, 2.18188595210116e-22, 0 },
    { 0, 0, 0, 7.28971551e-20, 3.42616971586629e-24, 0 },
    { 0, 0, 0, 1.5617649928e-19, 2.76491756625442e-23, 0 },
    { 0, 0, 4.7e-16, 9.498717719e-20, 3.42616971586629e-24, 0 },
    { 0, 0, 4.7e-16, 1.7826652137e-19, 2.76491756625442e-23, 0 },
    { 0, 0, 0, 1.038232209e-20, 0, 0 },
    { 0, 0, 0, 1.551e-23, 3.13457684727e-27, 1.13063600623588e-31 },
    { 0, 0, 0, 1.7719e-23, 8.63101356315e-27, 9.12422796863957e-31 },
    { 0, 0, 0, 0, 3.4261662897e-28, 0 },
    { 0, 0, 0, 2.209e-24, 3.4261662897e-28, 0 },
    { 0, 0, 0, 0, 7.2897e-32, 1.130634875601e-35 },
};

// Summed into N. The empty first column blocks DC, and the negative entries make the network
// inverting. The s^5 column is that of seriesTerms negated, with the rows Ba Bb Ta and Ba Bb Tb
// exchanged, so with equal treble legs N and P cancel to -1 at the highest power.
constexpr EqualizationTable numeratorTerms = {
    { 0, -220.90047470001, -0.0941677152714788, 0, 0, 0 },
    { 0, -0.047000001, -2.00356547722905e-05, -3.1075346039588e-09, 0, 0 },
    { 0, 0, -1.56176502602904e-05, -3.1075346039588e-09, 0, 0 },
    { 0, 0, -1.03823223109005e-06, -3.93791298117803e-10, 0, 0 },
    { 0, 0, -1.03823223109005e-06, -4.87969636581471e-11, 0, 0 },
    { 0, 0, -1.7719000377e-09, -9.3599844912686e-13, -1.0254864193064e-16, 0 },
    { 0, 0, -2.209000047e-10, -8.37852668265652e-14, -1.29951128378875e-17, 0 },
    { 0, 0, -2.209000047e-10, -4.46439742291718e-14, -1.61029980071885e-18, 0 },
    { 0, 0, 0, -7.3402956223365e-14, -1.29951128378875e-17, 0 },
    { 0, 0, 0, -3.42616636259716e-14, -1.61029980071885e-18, 0 },
    { 0, 0, 0, -4.87969148612322e-15, 0, 0 },
    { 0, 0, 0, -8.32793017719e-18, -4.05657646099064e-21, -4.28838723650288e-25 },
    { 0, 0, 0, -7.2897001551e-18, -1.47325114956267e-21, -5.31398934237222e-26 },
    { 0, 0, 0, -1.03823002209e-18, -1.61029819042066e-22, 0 },
    { 0, 0, 0, 0, -1.61029819042066e-22, 0 },
    { 0, 0, 0, 0, -3.426159072897e-26, -5.31398402838819e-30 },
};

// Splits the three pots into their legs, forms the leg products and weights the tables with them,
// one power of s at a time.
template <typename Stage>
void designEqualization (Stage& stage)
{
    const double b = knobToPotFraction (KnobTaperLinear, stage.parameters[0]);
    const double t = knobToPotFraction (KnobTaperLinear, stage.parameters[1]);
    const double v = knobToPotFraction (KnobTaperLinear, stage.parameters[2]);
    // The two legs of a pot add up to its full resistance. The clamp keeps both above zero: at its
    // lower end, 0.005, Ba is 250 and Bb 49750 Ohm.
    const double Ba = 50000.0 * b, Bb = 50000.0 * (1.0 - b);
    const double Ta = 50000.0 * t, Tb = 50000.0 * (1.0 - t);
    const double Va = 100000.0 * v, Vb = 100000.0 * (1.0 - v);
    // The order must match the table rows, since the sums below pair products and rows by index
    // alone.
    const double products[legProducts] = { 1.0,          Ba,           Bb,           Ta,
                                           Tb,           Ba * Bb,      Ba * Ta,      Ba * Tb,
                                           Bb * Ta,      Bb * Tb,      Ta * Tb,      Ba * Bb * Ta,
                                           Ba * Bb * Tb, Ba * Ta * Tb, Bb * Ta * Tb, Ba * Bb * Ta * Tb };
    for (int k = 0; k <= 5; ++k)
    {
        double P = 0.0, Q = 0.0, N = 0.0;
        for (int row = 0; row < legProducts; ++row)
        {
            P += products[row] * seriesTerms[row][k];
            Q += products[row] * volumeLegTerms[row][k];
            N += products[row] * numeratorTerms[row][k];
        }
        // Without Q this is N / P times the divider Va / (Va + Vb), which is one half at mid
        // travel; Q adds the loading by the pot. With all knobs at the middle the s^0 denominator
        // is 100000 * 29700.01, about 2.97e9.
        stage.analogDenominator[k] = (Va + Vb) * P + Va * Vb * Q;
        stage.analogNumerator[k] = Va * N;
    }
    stage.updateDigitalCoefficients();
}

// Meant for the end of a stage's constructor: the knobs are set before the first design reads
// them, and a virtual call made during construction reaches the override of the class being
// constructed.
template <typename Stage>
void startAtMiddleKnobs (Stage& stage)
{
    for (float& parameter : stage.parameters)
        parameter = 0.5f;
    stage.updateCoefficients();
}
} // namespace

XoticBBPreampEqualizationStage::XoticBBPreampEqualizationStage()
{
    startAtMiddleKnobs (*this);
}

void XoticBBPreampEqualizationStage::updateCoefficients()
{
    designEqualization (*this);
}

XoticBBPreampEqualizationStageNeuralTracer::XoticBBPreampEqualizationStageNeuralTracer()
{
    startAtMiddleKnobs (*this);
}

// Both equalization classes use the same design and tables, so a change to a coefficient alters
// both.
void XoticBBPreampEqualizationStageNeuralTracer::updateCoefficients()
{
    designEqualization (*this);
}

} // namespace Norvex
