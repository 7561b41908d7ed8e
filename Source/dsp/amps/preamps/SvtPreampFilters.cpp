#include "dsp/amps/preamps/SvtPreampFilters.h"

#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

SvtFilter1::SvtFilter1()
{
    const double a[] = { 3495662193333.7183, 17284636.16121529, 0.12742916942130403 };
    const double b[] = { 3463501111583.302, 1341017.1631484241, 0.055376932712488405 };
    for (int i = 0; i < 3; ++i)
    {
        analogDenominator[i] = a[i];
        analogNumerator[i] = b[i];
    }
    updateDigitalCoefficients();
}

SvtFilter2::SvtFilter2()
{
    parameters[0] = 0.5f;
    updateCoefficients();
}

void SvtFilter2::updateCoefficients()
{
    // Linear pot: the knob is the wiper position, clamped so that neither leg vanishes.
    const double x = knobToPotFraction (KnobTaperLinear, parameters[0]);
    const double Ra = x * 1.0e6;
    const double Rb = (1.0 - x) * 1.0e6;
    const double Rs = sourceResistance;
    const double RaRb = Ra * Rb;
    const double RaRs = Ra * Rs;
    const double RbRs = Rb * Rs;
    const double RaRbRs = RaRb * Rs;

    double* a = analogDenominator;
    double* b = analogNumerator;
    a[0] = 7.77659540648e15 + 25921983824.2 * Ra + 25921983824.2 * Rb + 103687930112.0 * Rs + 259219.81232 * RaRs
           + 259219.81232 * RbRs;
    a[1] = 3.282405117e12 + 30720876.796 * Ra + 34271136.504 * Rb + 63206886.1699 * Rs + 14.087785192 * RaRb
           + 463.867433464 * RaRs + 511.204225626 * RbRs + 0.000140877837832 * RaRbRs;
    a[2] = 317572829.761 + 6708.76233714 * Ra + 8207.31285995 * Rb + 9741.83814043 * Rs + 0.0166810401671 * RaRb
           + 0.144736177193 * RaRs + 0.173592498317 * RbRs + 2.51900492782e-7 * RaRbRs;
    a[3] = 27.8181173757 + 0.331652507033 * Ra + 0.476646971247 * Rb + 0.3181387375 * Rs + 3.639685243e-6 * RaRb
           + 1.25049450009e-5 * RaRs + 1.69526405099e-5 * RbRs + 7.85384085615e-11 * RaRbRs;
    a[4] = 2.78181173757e-8 * Ra + 4.17271760635e-8 * Rb + 2.78181173757e-8 * Rs + 1.79618204182e-10 * RaRb
           + 1.48501299923e-11 * RaRs + 1.60127548077e-10 * RbRs + 6.77710746661e-15 * RaRbRs;
    a[5] = 1.39090586878e-17 * RaRb + 1.39090586878e-17 * RbRs + 7.42506499616e-21 * RaRbRs;
    b[0] = 25921983824.2 * Ra;
    b[1] = 7053052.32204 * Ra + 12.9609919121 * RaRb;
    b[2] = 2115.85213091 * Ra + 0.00352652616102 * RaRb;
    b[3] = 0.31747055727 * Ra + 1.05792606545e-6 * RaRb;
    b[4] = 2.78181173757e-8 * Ra + 1.58735278635e-10 * RaRb;
    b[5] = 1.39090586878e-17 * RaRb;
    updateDigitalCoefficients();
}

SvtFilter3::SvtFilter3()
{
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    updateCoefficients();
}

void SvtFilter3::updateCoefficients()
{
    const double x = knobToPotFraction (KnobTaperLinear, parameters[0]);
    const double Ra = x * 50000.0;
    const double Rc = (1.0 - x) * 50000.0 + 470.0;
    const double RaRc = Ra * Rc;

    double* a = analogDenominator;
    double* b = analogNumerator;
    a[0] = 4.67310402424e31;
    a[1] = 1.57329511599e31 + 3.87867634012e25 * Ra + 3.17771073648e25 * Rc;
    a[2] = 7.15721835942e28 + 5.97559923727e24 * Ra + 5.9442644044e24 * Rc + 4.76656610472e18 * RaRc;
    a[3] = 7.00792636435e23 + 1.11806359318e19 * Ra + 4.67965326508e21 * Rc + 7.34342972055e17 * RaRc;
    a[4] = 2.91043877194e21 + 2.20302891616e17 * Ra + 2.20302891616e17 * Rc;
    b[0] = 4.61491255866e31;
    b[1] = 1.55714212188e31 + 3.83037742368e25 * Ra + 3.13814053989e25 * Rc;
    b[2] = 7.19543561051e28 + 5.77957765052e24 * Ra + 5.74347550021e24 * Rc + 4.70721080983e18 * RaRc;
    b[3] = 3.71008056823e24 + 4.97967426205e21 * Ra + 4.38022442109e20 * Rc + 7.06183361246e17 * RaRc;
    b[4] = 2.88044126839e21 + 2.11855008374e17 * Ra + 2.11855008374e17 * Rc;
    updateDigitalCoefficients();
}

} // namespace Norvex
