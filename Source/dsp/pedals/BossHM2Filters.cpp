/*
 * Computes the analogue coefficients of the fifth-order gain stage and the seventh-order equaliser
 * from their knob positions. The gain stage writes its coefficients out directly, each a constant
 * plus a multiple of one resistance. The equaliser takes its own from two tables of polynomials in
 * both knobs, which designTwoKnobCircuit() evaluates. Both equaliser classes read the same tables,
 * so an edit to a table changes both of them.
 */
#include "dsp/pedals/BossHM2Filters.h"

#include "dsp/circuit/KnobTapers.h"
#include "dsp/pedals/TwoKnobPolynomial.h"

namespace Norvex
{

BossHM2PreClippingFilter::BossHM2PreClippingFilter()
{
    parameters[0] = 0.5f;
    updateCoefficients();
}

void BossHM2PreClippingFilter::updateCoefficients()
{
    // The gain pot's share, kept off zero (a NaN falls to the lowest share).
    const float tapered = applyKnobTaper (KnobTaperTenPercentAtMid, parameters[0]);
    const double r = tapered >= 0.001f ? (tapered <= 1.0f ? tapered : 1.0f) : 0.001f;
    // tR runs from 400 at the lowest share to 250150 at the full one; a share of 0.1 gives 25150.
    const double tR = 250000.0 * r + 150.0;
    // Index n holds the factor of s to the power n. The very large and small numbers share one
    // scale across both arrays, so a rescaling must cover numerator and denominator alike.
    analogDenominator[0] = 1.66747531268237e27;
    analogDenominator[1] = 5.880099015255898e25 + 1.66747531268237e22 * tR;
    analogDenominator[2] = 1.429357354041479e23 + 4.464299299291898e19 * tR;
    analogDenominator[3] = 9.141592780088823e19 + 3.041993270390407e16 * tR;
    analogDenominator[4] = 2.188775141375492e15 + 1.490665910263966e12 * tR;
    analogDenominator[5] = 5.875981130017645e8 + 1.853733135517392e7 * tR;
    // The two zeros here make the response rise from DC with the square of the frequency, so a
    // constant offset at the input does not pass.
    analogNumerator[0] = 0.0;
    analogNumerator[1] = 0.0;
    analogNumerator[2] = 3.6487323445998695e23;
    analogNumerator[3] = -5.964175692973132e15 + 3.64873234459987e18 * tR;
    analogNumerator[4] = 1.5429519467442434e7 - 5.964175692973132e10 * tR;
    analogNumerator[5] = 154.29519467442432 * tR;
    updateDigitalCoefficients();
}

namespace
{
// One row per power of s, constant term first, each row holding nine terms in the two knobs. The
// first row has no knob terms and equals the numerator's first row, which keeps the DC gain at 1
// for every setting.
constexpr TwoKnobTerms eqDenominator[8] = {
    { 100000000, 0, 0, 0, 0, 0, 0, 0, 0 },
    { 638070.1311, 1004998.5, 167499.75, 0, -1500000, -250000, 0, 0, 0 },
    { 447.3227667, 1348.725739, 1331.76968, 1274.9925, -1403.506967, -1378.199378, -2512.49625, -2512.49625, 3750 },
    { 0.3393672875, 0.1354610095, 0.6553873641, 0.08640306852, -0.1608752914, -0.9368859342, -0.1702656178,
      -0.1702656178, 0.254128167 },
    { 3.187506427e-05, 3.22880029e-05, 5.667094581e-05, 3.003084421e-05, -3.383465539e-05, -7.022716181e-05,
      -5.917868807e-05, -5.917868807e-05, 8.832653194e-05 },
    { 7.248203425e-09, 1.295014911e-09, 1.343951039e-08, 7.47879663e-10, -1.575331595e-09, -1.970147131e-08,
      -1.473769335e-09, -1.473769335e-09, 2.199659007e-09 },
    { 2.040655376e-13, 1.489154002e-14, 4.791850829e-14, 2.403906252e-15, -2.107700726e-14, -7.037106333e-14,
      -4.737130173e-15, -4.737130173e-15, 7.070354095e-15 },
    { 2.991871866e-19, 2.010123914e-20, 4.219920139e-20, 2.040919072e-21, -2.902621789e-20, -6.200830032e-20,
      -4.021828767e-21, -4.021828767e-21, 6.002738463e-21 },
};

// With both knobs at 0.5 the rows match the denominator's, which makes the response flat. In the
// second row the constant and the two linear terms come to 60568.38 + 1163750.88 here and
// 638070.13 + 586249.13 there, both 1224319.26, and the remaining terms are equal. A new value in
// one table needs its counterpart in the other.
constexpr TwoKnobTerms eqNumerator[8] = {
    { 100000000, 0, 0, 0, 0, 0, 0, 0, 0 },
    { 60568.38112, 1995001.5, 332500.25, 0, -1500000, -250000, 0, 0, 0 },
    { 346.1118413, 220.0166947, 186.9973674, 6225.0075, -166.0032168, -140.6956278, -4987.50375, -4987.50375, 3750 },
    { 0.03245443548, 0.102343249, 1.134450141, 0.4180145172, -0.07701274221, -0.853023385, -0.3360713421, -0.3360713421,
      0.254128167 },
    { 1.677219578e-05, 6.194176284e-06, 5.419903973e-05, 0.0001463680312, -4.686811528e-06, -4.107931795e-05,
      -0.0001173472816, -0.0001173472816, 8.832653194e-05 },
    { 7.059258262e-10, 1.127420677e-09, 2.52171938e-08, 3.561415712e-09, -8.494419226e-10, -1.897558163e-08,
      -2.88053736e-09, -2.88053736e-09, 2.199659007e-09 },
    { 1.754275153e-13, 2.449810423e-14, 8.080962465e-14, 9.624710887e-15, -1.874378334e-14, -6.803783941e-14,
      -8.347532491e-15, -8.347532491e-15, 7.070354095e-15 },
    { 2.70453109e-19, 2.704530819e-20, 6.002739063e-20, 6.002738463e-21, -2.704530819e-20, -6.002739063e-20,
      -6.002738463e-21, -6.002738463e-21, 6.002738463e-21 },
};
} // namespace

BossHM2EqFilter::BossHM2EqFilter()
{
    // The middle of both knobs is the flat setting, so a new filter leaves the tone unchanged
    // until a knob is set.
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    updateCoefficients();
}

void BossHM2EqFilter::updateCoefficients()
{
    designTwoKnobCircuit (*this, eqNumerator, eqDenominator);
}

BossHM2EqFilterNeuralTracer::BossHM2EqFilterNeuralTracer()
{
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    updateCoefficients();
}

void BossHM2EqFilterNeuralTracer::updateCoefficients()
{
    designTwoKnobCircuit (*this, eqNumerator, eqDenominator);
}

} // namespace Norvex
