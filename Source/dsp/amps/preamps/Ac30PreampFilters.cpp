/*
 * Turns analog network coefficients into two digital filters. The input filter is set once, while
 * the gain-pot filter is redesigned from its knob position and source resistance at each
 * coefficient update.
 */
#include "dsp/amps/preamps/Ac30PreampFilters.h"

#include "dsp/circuit/AnalogFilterSetup.h"
#include "dsp/circuit/KnobTapers.h"
#include "dsp/circuit/PotPolynomials.h"

namespace Norvex
{

Ac30Filter1::Ac30Filter1()
{
    // The denominator comes first, then the numerator, lowest power first: 367996567874.966 /
    // 382348433878.571 gives the DC gain of 0.9625.
    setAnalogCoefficients (*this, { 382348433878.571, 8389319028.283766, 55709.22894155708 },
                           { 367996567874.966, 8072996119.28531, 859.375158593754 });
}

Ac30Filter2::Ac30Filter2()
{
    // The knob value must be set before the update, which reads it.
    parameters[0] = 0.5f;
    updateCoefficients();
}

void Ac30Filter2::updateCoefficients()
{
    using namespace PotTableNames;
    // Each term adds its factor times the listed resistances to the coefficient of that power. The
    // numerator has no constant part, so DC is blocked, and its other terms all contain Ra, so Ra
    // = 0 gives silence.
    static constexpr PotTerm terms[] = {
        { den, 0, 314229.702320161 },
        { den, 1, 6056.71314381615 },
        { den, 1, 0.000172397560513915, { Ra } },
        { den, 1, 0.000185395524368895, { Rb } },
        { den, 1, 0.000147687960090476, { Rs } },
        { den, 2, 0.000556934489480754 },
        { den, 2, 3.759526497932e-6, { Ra } },
        { den, 2, 3.57346075485153e-6, { Rb } },
        { den, 2, 2.84665517759359e-6, { Rs } },
        { den, 2, 3.23012194606865e-14, { Ra, Rb } },
        { den, 2, 1.16135121990166e-14, { Ra, Rs } },
        { den, 2, 1.77225552108571e-14, { Rb, Rs } },
        { den, 3, 2.61759210055954e-13, { Ra } },
        { den, 3, 3.28591348793645e-13, { Rb } },
        { den, 3, 2.61759210055954e-13, { Rs } },
        { den, 3, 8.80192700310889e-16, { Ra, Rb } },
        { den, 3, 4.29049520559049e-16, { Ra, Rs } },
        { den, 3, 3.41598621311231e-16, { Rb, Rs } },
        { den, 3, 1.393621463882e-24, { Ra, Rb, Rs } },
        { den, 4, 3.14111052067145e-23, { Ra, Rb } },
        { den, 4, 3.14111052067145e-23, { Rb, Rs } },
        { den, 4, 5.14859424670859e-26, { Ra, Rb, Rs } },
        { num, 0, 0.0 },
        { num, 1, 0.000147687960090476, { Ra } },
        { num, 2, 2.84665517759359e-6, { Ra } },
        { num, 2, 1.77225552108571e-14, { Ra, Rb } },
        { num, 3, 2.61759210055954e-13, { Ra } },
        { num, 3, 3.41598621311231e-16, { Ra, Rb } },
        { num, 4, 3.14111052067145e-23, { Ra, Rb } },
    };

    const double x = knobToPotFraction (KnobTaperLogarithmic, parameters[0]);
    // Ra and Rb always add up to 500 kOhm: x = 0.2 gives 100 kOhm and 400 kOhm. At x = 1 Rb is 0
    // and both fourth-power coefficients vanish.
    const double Ra = x * 500000.0;
    const double Rb = (1.0 - x) * 500000.0;
    const double Rs = sourceResistance;
    designPotNetwork<terms> (*this, { .Ra = Ra, .Rb = Rb, .Rs = Rs });
}

} // namespace Norvex
