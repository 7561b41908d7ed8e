#include "dsp/amps/preamps/Ac30PreampFilters.h"

#include "dsp/circuit/AnalogFilterSetup.h"
#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

Ac30Filter1::Ac30Filter1()
{
    setAnalogCoefficients (*this, { 382348433878.571, 8389319028.283766, 55709.22894155708 },
                           { 367996567874.966, 8072996119.28531, 859.375158593754 });
}

Ac30Filter2::Ac30Filter2()
{
    parameters[0] = 0.5f;
    updateCoefficients();
}

void Ac30Filter2::updateCoefficients()
{
    const double x = knobToPotFraction (KnobTaperLogarithmic, parameters[0]);
    const double Ra = x * 500000.0;
    const double Rc = (1.0 - x) * 500000.0;
    const double Rs = sourceResistance;

    analogDenominator[0] = 314229.702320161;
    analogDenominator[1] =
        6056.71314381615 + 0.000172397560513915 * Ra + 0.000185395524368895 * Rc + 0.000147687960090476 * Rs;
    analogDenominator[2] = 0.000556934489480754 + 3.759526497932e-6 * Ra + 3.57346075485153e-6 * Rc
                           + 2.84665517759359e-6 * Rs + 3.23012194606865e-14 * Ra * Rc + 1.16135121990166e-14 * Ra * Rs
                           + 1.77225552108571e-14 * Rc * Rs;
    analogDenominator[3] = 2.61759210055954e-13 * Ra + 3.28591348793645e-13 * Rc + 2.61759210055954e-13 * Rs
                           + 8.80192700310889e-16 * Ra * Rc + 4.29049520559049e-16 * Ra * Rs
                           + 3.41598621311231e-16 * Rc * Rs + 1.393621463882e-24 * Ra * Rc * Rs;
    analogDenominator[4] =
        3.14111052067145e-23 * Ra * Rc + 3.14111052067145e-23 * Rc * Rs + 5.14859424670859e-26 * Ra * Rc * Rs;

    analogNumerator[0] = 0.0;
    analogNumerator[1] = 0.000147687960090476 * Ra;
    analogNumerator[2] = 2.84665517759359e-6 * Ra + 1.77225552108571e-14 * Ra * Rc;
    analogNumerator[3] = 2.61759210055954e-13 * Ra + 3.41598621311231e-16 * Ra * Rc;
    analogNumerator[4] = 3.14111052067145e-23 * Ra * Rc;
    updateDigitalCoefficients();
}

} // namespace Norvex
