/*
 * Computes the analog coefficients of the Veskar preamp's networks from fixed numbers, the gain
 * knob and the source resistance handed to the constructor. Entry i belongs to the i-th power of
 * s. Each path first fills both arrays and then calls updateDigitalCoefficients, as the digital
 * filter is derived from them. Only the gain-pot network changes with a knob; the others keep the
 * values they are built with.
 */
#include "dsp/amps/preamps/VeskarPreampFilters.h"

#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

namespace
{
// Only copies: the caller must still update the digital coefficients. The plain pointers carry no
// length, so nothing here checks that Size fits the filter's arrays.
template <int Size>
void setAnalog (double* denominator, double* numerator, const double (&a)[Size], const double (&b)[Size])
{
    for (int i = 0; i < Size; ++i)
    {
        denominator[i] = a[i];
        numerator[i] = b[i];
    }
}

void setVeskarFilter5Analog (double* denominator, double* numerator)
{
    setAnalog (denominator, numerator,
               { 1.4271428571428579e20, 3.280442047714289e18, 16583682279642854.0, 58958035714.285736 },
               { 0.0, 3.567857142857143e17, 5524599428571428.0, 441964285.71428573 });
}
} // namespace

VeskarFilter1::VeskarFilter1()
{
    // The gain falls from 0.995 at DC (entry 0 of both lists) to about 0.0082 at the high end
    // (entry 2), a treble-cutting shelf.
    setAnalog (analogDenominator, analogNumerator, { 234227851141.275, 2903226183.640979, 27574.99510451504 },
               { 233062538460.625, 2887527580.44603, 226.875071568756 });
    updateDigitalCoefficients();
}

VeskarFilter2::VeskarFilter2 (double sourceResistanceOhms) : sourceResistance (sourceResistanceOhms)
{
    // All parameters need a value before the update below, which reads parameter 0.
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    parameters[2] = 0.5f;
    updateCoefficients();
}

void VeskarFilter2::updateCoefficients()
{
    const double x = knobToPotFraction (KnobTaperLogarithmic, parameters[0]);
    const double Ra = x * 1.0e6;
    const double Rb = (1.0 - x) * 1.0e6;
    // The sum below the line is at least 470 kOhm, so the division is always defined. Half of the
    // pot, Ra = 500 kOhm, gives Rp = 242.3 kOhm; the full 1 MOhm gives 319.7 kOhm.
    const double Rp = Ra * 470000.0 / (Ra + 470000.0); // wiper-side leg shunted by 470 kOhm
    const double Rs = sourceResistance;
    // Products of the resistances, shared by the denominator terms below.
    const double RbRp = Rb * Rp;
    const double RbRs = Rb * Rs;
    const double RpRs = Rp * Rs;
    const double RbRpRs = RbRp * Rs;

    double* a = analogDenominator;
    double* b = analogNumerator;
    a[0] = 90480000000.0 + 282750.0 * Rb + 282750.0 * Rp;
    a[1] = 10946919799.2 + 34251.89031 * Rb + 34257.387462 * Rp + 4252.56 * Rs + 1.71786e-5 * RbRp + 0.01328925 * RbRs
           + 0.01328925 * RpRs;
    a[2] = 147101390.072 + 464.768948817 * Rb + 465.527392397 * Rp + 74.7905265624 * Rs + 2.372734452e-6 * RbRp
           + 0.00023573039457 * RbRs + 0.000235988760714 * RpRs + 8.073942e-13 * RbRpRs;
    a[3] = 9864.31515006 + 0.0985640901006 * Rb + 0.11736638751 * Rp + 0.147797235648 * Rs + 5.91097676928e-8 * RbRp
           + 4.92656385847e-7 * RbRs + 5.01588174836e-7 * RpRs + 2.8033958964e-14 * RbRpRs;
    a[4] = 0.000774142875 + 7.74142875e-9 * Rb + 1.27001657475e-6 * Rp + 1.1612143125e-8 * Rs + 1.262275146e-11 * RbRp
           + 3.870714375e-14 * RbRs + 1.89728343338e-11 * RpRs + 6.31137573e-17 * RbRpRs;
    // The fifth-order terms are written as zero because the network is of fourth order while the
    // arrays hold six entries.
    a[5] = 0.0;
    b[0] = 0.0;
    b[1] = 0.0;
    // Every nonzero numerator term is proportional to Rp, so the output fades out as the
    // wiper-side leg shrinks. The two zero entries before it keep DC out.
    b[2] = 6.431997 * Rp;
    b[3] = 0.0985280782319 * Rp;
    b[4] = 7.74142875e-9 * Rp;
    b[5] = 0.0;
    updateDigitalCoefficients();
}

VeskarFilter3::VeskarFilter3 (double sourceResistanceOhms) : sourceResistance (sourceResistanceOhms)
{
    const double Rs = sourceResistance;
    // The source resistance enters the denominator only. For V2's 38461.5 Ohm the second entry is
    // 65199.8 + 0.025716 * 38461.5 = 66188.9. A changed resistance would need the coefficients
    // computed again, as this happens only at construction.
    setAnalog (analogDenominator, analogNumerator,
               { 547149.475860032, 65199.8061108531 + 0.0257160253654215 * Rs,
                 787.690018316735 + 0.00040535386442551 * Rs, 0.463804472009506 + 9.57722729414982e-07 * Rs,
                 3.66028194389161e-05 + 2.38475788134858e-10 * Rs, 7.13506156001299e-10 + 7.45938254001359e-15 * Rs },
               { 0.0, 0.0, 12.446556276864019, 0.16189934939372658, 7.118019215522516e-06, 0.0 });
    updateDigitalCoefficients();
}

VeskarFilter4::VeskarFilter4 (double sourceResistanceOhms) : sourceResistance (sourceResistanceOhms)
{
    const double Rs = sourceResistance;
    // The last denominator entry is purely proportional to Rs, about 0.097 for V3's 52547.8 Ohm;
    // without source resistance the network would drop to third order.
    setAnalog (analogDenominator, analogNumerator,
               { 364228401159.88403, 11014070610.614986 + 17482.963255674553 * Rs,
                 82049616.4708557 + 303.73964058021306 * Rs, 1845.7697893735321 + 0.09434329107523476 * Rs,
                 1.845769789373532e-06 * Rs },
               { 0.0, 3259938387.381262, 55672191.11519148, 5.138724627537245, 0.0 });
    updateDigitalCoefficients();
}

VeskarFilter5::VeskarFilter5 (double sourceResistanceOhms) : sourceResistance (sourceResistanceOhms)
{
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    parameters[2] = 0.5f;
    // Uses the same helper as updateCoefficients, so construction and later updates give identical
    // coefficients.
    setVeskarFilter5Analog (analogDenominator, analogNumerator);
    updateDigitalCoefficients();
}

// Writes the same constants whatever the parameters hold, so a parameter change leaves the
// response as it was.
void VeskarFilter5::updateCoefficients()
{
    setVeskarFilter5Analog (analogDenominator, analogNumerator);
    updateDigitalCoefficients();
}

} // namespace Norvex
