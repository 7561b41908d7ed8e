/*
 * Sets the analog coefficients of three networks as ascending powers of s. Two of them are
 * computed once, in their constructors; the gain-pot network is recomputed from its knob value
 * each time updateCoefficients() runs. Where the source resistance enters the sums, it enters the
 * denominator alone, so a weaker source loads the network down without changing the numerator.
 */
#include "dsp/amps/preamps/Vh4PreampFilters.h"

#include "dsp/circuit/AnalogFilterSetup.h"
#include "dsp/circuit/PotPolynomials.h"

namespace Norvex
{

Vh4Filter1::Vh4Filter1()
{
    setAnalogCoefficients (*this, { 385179071211.8448, 16551752614.36062, 22046.01636432841 },
                           { 383262757443.789, 16469093842.8418, 1500.97476464606 });
}

Vh4Filter2::Vh4Filter2()
{
    parameters[0] = 0.5f;
    updateCoefficients();
}

double Vh4Filter2::potFraction (float knob)
{
    // The curve bends the knob like an audio taper: 0.5 gives 0.5 / 6.5, about 0.077, and 1 gives
    // 1 before the clamp. The divisor reaches zero at 12/11, so knob values are meant to stay
    // within 0 to 1.
    float x = knob / ((-11.0f * knob) + 12.0f);
    // Written so that a NaN knob ends at the lower clamp instead of passing through.
    x = x <= 0.995f ? x : 0.995f;
    x = x >= 0.005f ? x : 0.005f;
    return (double) x;
}

void Vh4Filter2::updateCoefficients()
{
    using namespace PotTableNames;
    static constexpr PotTerm terms[] = {
        { den, 0, 764815373846.304 },
        { den, 0, 228507.729093561, { Ra } },
        { den, 1, 702844878.913622 },
        { den, 1, 1817.59049219119, { Ra } },
        { den, 1, 1529.63074769261, { Rs } },
        { den, 1, 0.000457015458187123, { Ra, Rs } },
        { den, 2, 163726.365497917 },
        { den, 2, 0.868526015589059, { Ra } },
        { den, 2, 0.732652198249882, { Rs } },
        { den, 2, 3.74832678254529e-7, { Ra, Rs } },
        { den, 3, 1.11886485568287 },
        { den, 3, 2.85864249059913e-5, { Ra } },
        { den, 3, 5.08574911284264e-6, { Rs } },
        { den, 3, 1.0682124874971e-10, { Ra, Rs } },
        { num, 0, 0.0 },
        { num, 1, 1508.15101658766, { Ra } },
        { num, 2, 0.715035058623592, { Ra } },
        { num, 3, 6.51493533937981e-8, { Ra } },
    };

    const double Ra = potFraction (parameters[0]) * 250000.0;
    const double Rs = sourceResistance;
    // Every nonzero numerator term carries Ra, so the lower clamp, about 1250 Ohm, keeps a little
    // signal passing at knob 0.
    designPotNetwork<terms> (*this, { .Ra = Ra, .Rs = Rs });
}

Vh4Filter3::Vh4Filter3()
{
    const double R = sourceResistance;
    setAnalogCoefficients (*this,
                           { 250310.619093561, 887.574527289142 + 0.00117645990973974 * R,
                             0.711333528768274 + 1.40691943507697e-6 * R,
                             4.81862772321783e-5 + 1.98763499005163e-10 * R },
                           { 0.0, 588.229966634468, 0.636692092085592, 6.25313681880998e-8 });
}

} // namespace Norvex
