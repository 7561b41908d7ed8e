/*
 * Fills in the analog coefficients of the networks that link the Uber preamp's stages and turns
 * them into digital ones. Entry i of each array belongs to the i-th power of s, so the ratio of
 * the two entries 0 is the gain at DC. Three networks are constants set once at construction
 * through setAnalog; the gain-pot network is recomputed from its knob whenever updateCoefficients
 * runs.
 */
#include "dsp/amps/preamps/UberPreampFilters.h"

#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

namespace
{
// Size is deduced from both lists, so lists of unequal length do not compile.
template <typename Filter, int Size>
void setAnalog (Filter& filter, const double (&a)[Size], const double (&b)[Size])
{
    for (int i = 0; i < Size; ++i)
    {
        filter.analogDenominator[i] = a[i];
        filter.analogNumerator[i] = b[i];
    }
    // Must come after the loop, because the digital coefficients are derived from the complete
    // analog set.
    filter.updateDigitalCoefficients();
}
} // namespace

UberFilter1::UberFilter1()
{
    // Both cubic terms are zero, so the network itself is of second order.
    setAnalog (*this, { 378536205882.3529, 1681849576.5992708, 205036.91420029418, 0.0 },
               { 376652941176.4706, 1649244827.647059, 1707.5514705882356, 0.0 });
}

UberFilter2::UberFilter2()
{
    parameters[0] = 0.5f;
    updateCoefficients();
}

void UberFilter2::updateCoefficients()
{
    // Pot fraction: logarithmic taper, clamped so that neither pot section vanishes.
    const double x = knobToPotFraction (KnobTaperLogarithmic, parameters[0]);
    const double x2 = x * x;

    // Polynomials in x of the network with stage 1's source resistance built in.
    static constexpr double a[6][3] = {
        { 51439733333.3333, 189116666666.667, 0.0 },
        { 166309040.263984, 583453073.674844, -515592728.310502 },
        { 67725.5938787443, 297458.96402865, -303386.396665254 },
        { 3.71793017533273, 41.6517835794248, -42.7844979303794 },
        { 1.56846598213037e-5, 0.00148761633334452, -0.00149284455328496 },
        { 0.0, 5.75104193447802e-9, -5.75104193447802e-9 },
    };
    // Row 0 is zero for every x, so no DC passes to triode 2.
    static constexpr double b[6][3] = {
        { 0.0, 0.0, 0.0 },
        { 0.0, 27682831.0502283, 0.0 },
        { 0.0, 26443.6294333203, -15225.5570776256 },
        { 0.0, 6.17084793496673, -6.16993979563209 },
        { 0.0, 4.99476634050881e-7, -4.99476634050881e-7 },
        { 0.0, 0.0, 0.0 },
    };
    for (int i = 0; i < 6; ++i)
    {
        // The top denominator term is 5.751e-9 x (1 - x): 1.438e-9 at x = 0.5, and zero at either
        // end of the pot.
        analogDenominator[i] = (a[i][0] + a[i][1] * x) + a[i][2] * x2;
        analogNumerator[i] = (b[i][0] + b[i][1] * x) + b[i][2] * x2;
    }
    updateDigitalCoefficients();
}

UberFilter3::UberFilter3()
{
    setAnalog (*this, { 2.8852855e17, 2838036901286462.0, 4985389164063.864, 342076270.00469095, 118.24250459861912 },
               { 0.0, 958379495700000.0, 2157667481251.1282, 124880259.62301122, 0.0 });
}

UberFilter4::UberFilter4()
{
    setAnalog (*this, { 244329.900990099, 2922.8851585765165, 0.321690349950853, 7.890354871878156e-6 },
               { 0.0, 2526.371176237624, 0.00035705555643564355, 0.0 });
}

} // namespace Norvex
