/*
 * Describes the input network and the networks between the preamp's stages as polynomials in s,
 * lowest power first, from which the digital coefficients are made. Four networks are fixed
 * numbers, denominator before numerator, set once at construction. The gain pot is worked out
 * again from its knob and source resistance whenever updateCoefficients() runs.
 */
#include "dsp/amps/preamps/Evh5153PreampFilters.h"

#include "dsp/circuit/AnalogFilterSetup.h"
#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

Evh5153Filter1::Evh5153Filter1()
{
    setAnalogCoefficients (
        *this, { 5.468614730977969e17, 646974236261926.0, 66969774199.53923, 803238.7937218489, 0.7692943424014368 },
        { 5.1983029762148e17, 607595246205975.0, 50705858338.0336, 3352.53653640576, 0.0 });
}

Evh5153Filter2::Evh5153Filter2()
{
    // The knob has to be set before the update reads it; sourceResistance already holds its
    // default at this point.
    parameters[0] = 0.5f;
    updateCoefficients();
}

double Evh5153Filter2::potFraction (float knob)
{
    return knobToPotFraction (KnobTaperTenPercentAtMid, knob);
}

void Evh5153Filter2::updateCoefficients()
{
    const double x = potFraction (parameters[0]);
    const double lower = 1e6 * x;
    // At mid-travel x is 0.1: the lower section is 100 kOhm, c is 1e11 / 1.1e6 = 90909 ohms and f
    // is 900 kOhm.
    const double c = lower * 1e6 / (lower + 1e6); // lower section across the fixed 1 MOhm
    const double f = (1.0 - x) * 1e6;             // upper section
    const double R = sourceResistance;

    analogNumerator[0] = 0.0;
    // Each f * c factor is 1e-9 times the c factor one power lower, so the numerator equals c * s
    // * (a cubic in s) * (1 + 1e-9 * f * s). Editing one of a pair alone breaks that form.
    analogNumerator[1] = 159.12710054598 * c;
    analogNumerator[2] = 0.140395542600969 * c + 1.5912710054598e-7 * f * c;
    analogNumerator[3] = 7.42880629939326e-6 * c + 1.40395542600969e-10 * f * c;
    analogNumerator[4] = 6.64696861630841e-13 * c + 7.42880629939326e-15 * f * c;
    analogNumerator[5] = 6.64696861630841e-22 * f * c;

    analogDenominator[0] = 338568.299034 * f + 338568.299034 * c + 338568299034.0;
    analogDenominator[1] = 0.0004401387887442 * R * f + 0.0004401387887442 * R * c + 440.1387887442 * R
                           + 0.000361835220176378 * f * c + 807.577442155916 * f + 492.276064264294 * c
                           + 309882042.575935;
    analogDenominator[2] = 4.70385786229292e-13 * R * f * c + 9.59200637864172e-7 * R * f + 5.49308846605064e-7 * R * c
                           + 0.386986355666809 * R + 5.45613466161341e-7 * f * c + 0.49168550893726 * f
                           + 0.224205415321455 * c + 36158.9063506351;
    analogDenominator[3] = 6.12417862616575e-16 * R * f * c + 5.33802246934179e-10 * R * f + 2.0084848134124e-10 * R * c
                           + 3.33852473089943e-5 * R + 2.46453381168973e-10 * f * c + 5.4268150505479e-5 * f
                           + 2.04282939911012e-5 * c + 1.11455817004532;
    analogDenominator[4] = 2.17967161573707e-19 * R * f * c + 4.16126534712877e-14 * R * f + 9.3173595853343e-15 * R * c
                           + 5.23842339921298e-10 * R + 2.15182474141422e-14 * f * c + 5.23842339921298e-10 * c
                           + 1.63840050996661e-9 * f;
    // Every term here contains f, so the order would drop to four at f = 0; the clamp in
    // potFraction() keeps f at about 5 kOhm or more.
    analogDenominator[5] =
        9.31735958533431e-24 * R * f * c + 5.23842339921298e-19 * f * c + 5.23842339921298e-19 * R * f;
    updateDigitalCoefficients();
}

Evh5153Filter3::Evh5153Filter3()
{
    setAnalogCoefficients (*this, { 847903879146.2, 1197312763.4747791, 87580.7465120168, 0.0625799296699929 },
                           { 0.0, 695281180.899884, 51405.1676447057, 0.0 });
}

Evh5153Filter4::Evh5153Filter4()
{
    setAnalogCoefficients (
        *this, { 2078458.63034, 6589.93648600419, 5.1544456936514385, 0.0005683149295637567, 1.2235246692734903e-8 },
        { 0.0, 1508.96096562684, 3.21315546593493, 3.59370050965199e-7, 0.0 });
}

Evh5153Filter5::Evh5153Filter5()
{
    // The zero constant term in the numerator blocks DC. Mid-band the s terms dominate, for a gain
    // of about 1599.5 / 12789 = 0.125.
    setAnalogCoefficients (*this, { 484686.763611161, 12789.080076086771, 0.17357003085861988 },
                           { 0.0, 1599.46642654792, 0.000449709649596917 });
}

} // namespace Norvex
