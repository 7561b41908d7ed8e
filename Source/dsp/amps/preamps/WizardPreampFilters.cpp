/*
 * Fills in the analog polynomials of three networks, lowest power of s first, and has them
 * converted to digital coefficients. Only the gain network is recomputed later, from its one
 * parameter; the other two are settled in their constructors. Source resistance appears in the
 * denominators alone, so a weaker source lowers the gain without touching the numerators.
 */
#include "dsp/amps/preamps/WizardPreampFilters.h"

#include "dsp/circuit/KnobTapers.h"
#include "dsp/circuit/PotPolynomials.h"

namespace Norvex
{

WizardFilter1::WizardFilter1()
{
    // At 0 Hz the gain is b[0] / a[0], about 0.995; towards high frequencies it tends to b[2] /
    // a[2], about 0.008.
    const double a[] = { 426609396189.8268, 439727616.3370772, 5833.436918497399 };
    const double b[] = { 424486961404.031, 434309971.453676, 48.2555942885497 };
    for (int i = 0; i < 3; ++i)
    {
        analogDenominator[i] = a[i];
        analogNumerator[i] = b[i];
    }
    updateDigitalCoefficients();
}

WizardFilter2::WizardFilter2 (double sourceResistanceOhms) : sourceResistance (sourceResistanceOhms)
{
    // The parameter needs a value before the first update reads it; sourceResistance already has
    // its own from the initializer list.
    parameters[0] = 0.5f;
    updateCoefficients();
}

void WizardFilter2::updateCoefficients()
{
    using namespace PotTableNames;
    static constexpr PotTerm terms[] = {
        { den, 0, 1171010.80943 },
        { den, 1, 12367.1627332 },
        { den, 1, 0.0257869167956, { Ra } },
        { den, 1, 0.0269332486168, { Rb } },
        { den, 1, 0.0257622378074, { Rs } },
        { den, 2, 0.00247560987519 },
        { den, 2, 5.95666786623e-6, { Ra } },
        { den, 2, 1.80631982668e-5, { Rb } },
        { den, 2, 5.69603553367e-6, { Rs } },
        { den, 2, 2.63298545371e-11, { RaRb } },
        { den, 2, 5.42937741513e-13, { RaRs } },
        { den, 2, 2.57622378074e-11, { RbRs } },
        { den, 3, 1.13919920381e-12, { Ra } },
        { den, 3, 3.614809079e-12, { Rb } },
        { den, 3, 1.13919920381e-12, { Rs } },
        { den, 3, 6.07660281588e-15, { RaRb } },
        { den, 3, 1.19934949652e-16, { RaRs } },
        { den, 3, 5.69603553367e-15, { RbRs } },
        { den, 3, 5.42937741513e-22, { RaRbRs } },
        { den, 4, 1.13919920381e-21, { RaRb } },
        { den, 4, 1.13919920381e-21, { RbRs } },
        { den, 4, 1.19934949652e-25, { RaRbRs } },
        { num, 0, 0.0 },
        { num, 1, 0.0257622378074, { Ra } },
        { num, 2, 5.69603553367e-6, { Ra } },
        { num, 2, 2.57622378074e-11, { RaRb } },
        { num, 3, 1.13919920381e-12, { Ra } },
        { num, 3, 5.69603553367e-15, { RaRb } },
        { num, 4, 1.13919920381e-21, { RaRb } },
    };

    const double x = knobToPotFraction (KnobTaperLogarithmic, parameters[0]);
    // Ra and Rb are the two parts of the pot on either side of the wiper: x = 0.25 gives 250 kOhm
    // and 750 kOhm. Every nonzero numerator term contains Ra, so the output fades out as x
    // approaches 0.
    const double Ra = x * 1.0e6;
    const double Rb = (1.0 - x) * 1.0e6;
    const double Rs = sourceResistance;
    designPotNetwork<terms> (*this, { .Ra = Ra, .Rb = Rb, .Rs = Rs });
}

WizardFilter3::WizardFilter3 (double sourceResistanceOhms) : sourceResistance (sourceResistanceOhms)
{
    const double Rs = sourceResistance;
    double* a = analogDenominator;
    double* b = analogNumerator;
    a[0] = 245987.301351761;
    // For a source of 91017.7 Ohm this is 5153.04 + 492.56, about 5645.6. The resistance is read
    // only here, so changing the member later has no effect on the filter.
    a[1] = 5153.04026004742 + 0.00541172062973875 * Rs;
    a[2] = 0.685618665414691 + 1.45250071688877e-06 * Rs;
    a[3] = 8.0028118952336e-08 + 5.6782700607818e-11 * Rs;
    b[0] = 0.0;
    b[1] = 2543.50875009442;
    b[2] = 0.562223376956503;
    // Equals the fixed part of a[3], so with a source of no resistance the gain would tend to 1 at
    // high frequencies.
    b[3] = 8.0028118952336e-08;
    updateDigitalCoefficients();
}

} // namespace Norvex
