/*
 * Turns three analog networks into digital filter coefficients. The first is fixed and is designed
 * once, in its constructor. The two pot networks split the knob position into the resistances Ra
 * and Rb and put them into a table of polynomial terms, from which designPotNetwork sets up the
 * filter. Their constructors run that design once with the knob at the middle, and each later knob
 * change needs another updateCoefficients() call.
 */
#include "dsp/amps/preamps/SvtPreampFilters.h"

#include "dsp/circuit/KnobTapers.h"
#include "dsp/circuit/PotPolynomials.h"

namespace Norvex
{

SvtFilter1::SvtFilter1()
{
    // Both arrays run upwards in powers of s, so index 0 sets the gain at DC: 3463501111583.302 /
    // 3495662193333.7183 is about 0.991. The last entries set the limit at high frequencies, about
    // 0.435.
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
    // Must be set before the design below, which reads it. sourceResistance already has its
    // in-class default at this point.
    parameters[0] = 0.5f;
    updateCoefficients();
}

void SvtFilter2::updateCoefficients()
{
    using namespace PotTableNames;
    // A row gives the polynomial, the power of s, a coefficient and the resistances multiplied
    // into it; rows of equal power add up. Every numerator row contains Ra, so the output fades to
    // nothing as Ra approaches 0. Every s^5 row of the denominator contains Rb, so the network
    // would lose its top order at Rb = 0. The table is static because it is passed as a template
    // argument.
    static constexpr PotTerm terms[] = {
        { den, 0, 7.77659540648e15 },
        { den, 0, 25921983824.2, { Ra } },
        { den, 0, 25921983824.2, { Rb } },
        { den, 0, 103687930112.0, { Rs } },
        { den, 0, 259219.81232, { RaRs } },
        { den, 0, 259219.81232, { RbRs } },
        { den, 1, 3.282405117e12 },
        { den, 1, 30720876.796, { Ra } },
        { den, 1, 34271136.504, { Rb } },
        { den, 1, 63206886.1699, { Rs } },
        { den, 1, 14.087785192, { RaRb } },
        { den, 1, 463.867433464, { RaRs } },
        { den, 1, 511.204225626, { RbRs } },
        { den, 1, 0.000140877837832, { RaRbRs } },
        { den, 2, 317572829.761 },
        { den, 2, 6708.76233714, { Ra } },
        { den, 2, 8207.31285995, { Rb } },
        { den, 2, 9741.83814043, { Rs } },
        { den, 2, 0.0166810401671, { RaRb } },
        { den, 2, 0.144736177193, { RaRs } },
        { den, 2, 0.173592498317, { RbRs } },
        { den, 2, 2.51900492782e-7, { RaRbRs } },
        { den, 3, 27.8181173757 },
        { den, 3, 0.331652507033, { Ra } },
        { den, 3, 0.476646971247, { Rb } },
        { den, 3, 0.3181387375, { Rs } },
        { den, 3, 3.639685243e-6, { RaRb } },
        { den, 3, 1.25049450009e-5, { RaRs } },
        { den, 3, 1.69526405099e-5, { RbRs } },
        { den, 3, 7.85384085615e-11, { RaRbRs } },
        { den, 4, 2.78181173757e-8, { Ra } },
        { den, 4, 4.17271760635e-8, { Rb } },
        { den, 4, 2.78181173757e-8, { Rs } },
        { den, 4, 1.79618204182e-10, { RaRb } },
        { den, 4, 1.48501299923e-11, { RaRs } },
        { den, 4, 1.60127548077e-10, { RbRs } },
        { den, 4, 6.77710746661e-15, { RaRbRs } },
        { den, 5, 1.39090586878e-17, { RaRb } },
        { den, 5, 1.39090586878e-17, { RbRs } },
        { den, 5, 7.42506499616e-21, { RaRbRs } },
        { num, 0, 25921983824.2, { Ra } },
        { num, 1, 7053052.32204, { Ra } },
        { num, 1, 12.9609919121, { RaRb } },
        { num, 2, 2115.85213091, { Ra } },
        { num, 2, 0.00352652616102, { RaRb } },
        { num, 3, 0.31747055727, { Ra } },
        { num, 3, 1.05792606545e-6, { RaRb } },
        { num, 4, 2.78181173757e-8, { Ra } },
        { num, 4, 1.58735278635e-10, { RaRb } },
        { num, 5, 1.39090586878e-17, { RaRb } },
    };

    // Linear pot: the knob is the wiper position, clamped so that neither leg vanishes.
    const double x = knobToPotFraction (KnobTaperLinear, parameters[0]);
    // Ra and Rb always add up to 1 MOhm, which keeps the s^0 sum of the denominator constant and
    // makes the DC gain proportional to x. At x = 0.5 both are 500 kOhm and the DC gain is about
    // 0.373.
    const double Ra = x * 1.0e6;
    const double Rb = (1.0 - x) * 1.0e6;
    const double Rs = sourceResistance;
    designPotNetwork<terms> (*this, { .Ra = Ra, .Rb = Rb, .Rs = Rs });
}

SvtFilter3::SvtFilter3()
{
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    updateCoefficients();
}

void SvtFilter3::updateCoefficients()
{
    using namespace PotTableNames;
    // The s^0 rows contain no resistance, so the DC gain stays at about 0.988 for every knob
    // position. In the s^4 rows Ra and Rb have equal factors and their sum is fixed, so the
    // high-frequency limit stays at about 0.967. The knob therefore shapes only what lies between.
    static constexpr PotTerm terms[] = {
        { den, 0, 4.67310402424e31 },           { den, 1, 1.57329511599e31 },
        { den, 1, 3.87867634012e25, { Ra } },   { den, 1, 3.17771073648e25, { Rb } },
        { den, 2, 7.15721835942e28 },           { den, 2, 5.97559923727e24, { Ra } },
        { den, 2, 5.9442644044e24, { Rb } },    { den, 2, 4.76656610472e18, { RaRb } },
        { den, 3, 7.00792636435e23 },           { den, 3, 1.11806359318e19, { Ra } },
        { den, 3, 4.67965326508e21, { Rb } },   { den, 3, 7.34342972055e17, { RaRb } },
        { den, 4, 2.91043877194e21 },           { den, 4, 2.20302891616e17, { Ra } },
        { den, 4, 2.20302891616e17, { Rb } },   { num, 0, 4.61491255866e31 },
        { num, 1, 1.55714212188e31 },           { num, 1, 3.83037742368e25, { Ra } },
        { num, 1, 3.13814053989e25, { Rb } },   { num, 2, 7.19543561051e28 },
        { num, 2, 5.77957765052e24, { Ra } },   { num, 2, 5.74347550021e24, { Rb } },
        { num, 2, 4.70721080983e18, { RaRb } }, { num, 3, 3.71008056823e24 },
        { num, 3, 4.97967426205e21, { Ra } },   { num, 3, 4.38022442109e20, { Rb } },
        { num, 3, 7.06183361246e17, { RaRb } }, { num, 4, 2.88044126839e21 },
        { num, 4, 2.11855008374e17, { Ra } },   { num, 4, 2.11855008374e17, { Rb } },
    };

    const double x = knobToPotFraction (KnobTaperLinear, parameters[0]);
    const double Ra = x * 50000.0;
    // The fixed 470 ohms keep Rb above zero even at the top of the knob. At x = 0.5, Ra is 25000
    // and Rb is 25470.
    const double Rb = (1.0 - x) * 50000.0 + 470.0;
    designPotNetwork<terms> (*this, { .Ra = Ra, .Rb = Rb });
}

} // namespace Norvex
