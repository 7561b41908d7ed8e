/*
 * Designs the four networks that link the preamp's stages. Three are fixed and get their analog
 * coefficients once, in the constructor; the gain pot is designed again on every
 * updateCoefficients() call. Where a network is driven by a stage, that stage's source resistance
 * is part of the polynomials, so it has to agree with the stage constants in TCrownPreamp.cpp.
 */
#include "dsp/amps/preamps/TCrownPreampFilters.h"

#include "dsp/circuit/AnalogFilterSetup.h"
#include "dsp/circuit/KnobTapers.h"
#include "dsp/circuit/PotPolynomials.h"

namespace Norvex
{

TCrownFilter1::TCrownFilter1()
{
    // The denominator comes first, then the numerator, both in rising powers of s. Swapping the
    // lists would invert the response.
    setAnalogCoefficients (*this, { 426609396189.8268, 439727616.3370772, 5833.436918497399 },
                           { 424486961404.031, 434309971.453676, 48.2555942885497 });
}

TCrownFilter2::TCrownFilter2()
{
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    updateCoefficients();
}

void TCrownFilter2::updateCoefficients()
{
    using namespace PotTableNames;
    // All nonzero numerator rows contain Ra, so the signal vanishes with it. The numerator has no
    // s^5 part while the denominator does, so the gain falls towards zero at very high
    // frequencies. The s^5 rows of the denominator all need a nonzero Rb.
    static constexpr PotTerm terms[] = {
        { den, 0, 3.87852064870218e17 },
        { den, 0, 746667083144.096, { Ra } },
        { den, 0, 746667083144.096, { Rb } },
        { den, 0, 922963475465.576, { Rs } },
        { den, 0, 339394.127159161, { Ra, Rs } },
        { den, 0, 339394.127159161, { Rb, Rs } },
        { den, 1, 337476350592806.0 },
        { den, 1, 1459967509.89568, { Ra } },
        { den, 1, 1813243292.2198, { Rb } },
        { den, 1, 1578789567.83086, { Rs } },
        { den, 1, 813.231050112542, { Ra, Rb } },
        { den, 1, 730.185559359112, { Ra, Rs } },
        { den, 1, 1570.86857586127, { Rb, Rs } },
        { den, 1, 0.000369650475643653, { Ra, Rb, Rs } },
        { den, 2, 25312386202.1127 },
        { den, 2, 777477.10093725, { Ra } },
        { den, 2, 1061158.77964327, { Rb } },
        { den, 2, 735188.059090039, { Rs } },
        { den, 2, 1.63268201105709, { Ra, Rb } },
        { den, 2, 0.526113181799253, { Ra, Rs } },
        { den, 2, 1.90773612499495, { Rb, Rs } },
        { den, 2, 8.08692150439266e-7, { Ra, Rb, Rs } },
        { den, 3, 271.56485313506 },
        { den, 3, 50.6258730004252, { Ra } },
        { den, 3, 75.9376814049903, { Rb } },
        { den, 3, 50.6254186414466, { Rs } },
        { den, 3, 0.000885067557048348, { Ra, Rb } },
        { den, 3, 0.000130602216461238, { Ra, Rs } },
        { den, 3, 0.000758199556804931, { Rb, Rs } },
        { den, 3, 5.75017934354731e-10, { Ra, Rb, Rs } },
        { den, 4, 5.4312970627012e-7, { Ra } },
        { den, 4, 8.1469455940518e-7, { Rb } },
        { den, 4, 5.4312970627012e-7, { Rs } },
        { den, 4, 5.06270285955203e-8, { Ra, Rb } },
        { den, 4, 1.40247223322805e-12, { Ra, Rs } },
        { den, 4, 5.06256655185847e-8, { Rb, Rs } },
        { den, 4, 1.30602741731733e-13, { Ra, Rb, Rs } },
        { den, 5, 5.4312970627012e-16, { Ra, Rb } },
        { den, 5, 5.4312970627012e-16, { Rb, Rs } },
        { den, 5, 1.40247223322805e-21, { Ra, Rb, Rs } },
        { num, 0, 746667083144.096, { Ra } },
        { num, 1, 1394106162.20877, { Ra } },
        { num, 1, 746.667083144096, { Ra, Rb } },
        { num, 2, 642506.611777462, { Ra } },
        { num, 2, 1.39410616220877, { Ra, Rb } },
        { num, 3, 0.0577797547568265, { Ra } },
        { num, 3, 0.000642506611777462, { Ra, Rb } },
        { num, 4, 5.77797547568265e-11, { Ra, Rb } },
        { num, 5, 0.0 },
    };

    const double x = knobToPotFraction (KnobTaperLogarithmic, parameters[0]);
    // The two legs share 1 MOhm, so the DC gain is about 0.624 * x: a pot fraction of 0.1 gives
    // 100 kOhm, 900 kOhm and a gain near 0.062.
    const double Ra = x * 1e6;
    const double Rb = (1.0 - x) * 1e6;
    const double Rs = sourceResistance;
    designPotNetwork<terms> (*this, { .Ra = Ra, .Rb = Rb, .Rs = Rs });
}

TCrownFilter3::TCrownFilter3()
{
    // Read only here, so a later change to sourceResistance does not reach the coefficients. With
    // 38461.54 ohms the s^1 entry becomes 121170.74 + 3161.49 = 124332.23. The zero at the start
    // of the numerator blocks DC between the stages.
    const double R = sourceResistance;
    setAnalogCoefficients (*this,
                           { 4109933.34719516, 121170.74084376 + 0.0821986669439032 * R,
                             9.38984547793611 + 6.77397584497403e-6 * R,
                             6.98285793567798e-6 + 1.48571442278863e-11 * R },
                           { 0.0, 82198.6677658899, 6.20533390584716, 0.0 });
}

TCrownFilter4::TCrownFilter4()
{
    // The s^4 entry consists of the R part alone, so the network is of order 4 only while R is
    // nonzero. With 97292.997 ohms the s^1 entry is 3612.56 + 951.63 = 4564.19. DC is blocked here
    // too.
    const double R = sourceResistance;
    setAnalogCoefficients (*this,
                           { 465763.567159161, 3612.56302557792 + 0.00978103491034239 * R,
                             3.48931468359275 + 1.43830308090728e-5 * R, 0.000141284199582023 + 4.55786747650729e-9 * R,
                             1.41284199582023e-13 * R },
                           { 0.0, 3074.03963640318, 3.35697542121076, 3.92042270426919e-7, 0.0 });
}

} // namespace Norvex
