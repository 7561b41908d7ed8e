/*
 * Describes the input network, the gain pot and four coupling networks as polynomials in s, lowest
 * power first, with the denominator given before the numerator. The coupling networks add the
 * source resistance of the stage before them into their denominators, once, in the constructor.
 * The gain pot instead sums a table of terms whenever updateCoefficients() runs, using the
 * resistances its knob gives. Each network has a zero constant term in its numerator, so none of
 * them passes DC.
 */
#include "dsp/amps/preamps/Pv5150PreampFilters.h"

#include "dsp/circuit/AnalogFilterSetup.h"
#include "dsp/circuit/KnobTapers.h"
#include "dsp/circuit/PotPolynomials.h"

namespace Norvex
{

// All coefficients are plain numbers, so sourceResistance plays no part. Mid-band the gain is
// about 40057.8 / 41572.1 = 0.96.
Pv5150Filter1::Pv5150Filter1()
{
    setAnalogCoefficients (
        *this, { 400577.587481761, 41572.14397678417, 40.730778479472576, 0.0007064777850053501, 4.92847708780197e-10 },
        { 0.0, 40057.7591487537, 39.1898594427617, 4.17085701971258e-6, 0.0 });
}

Pv5150Filter2::Pv5150Filter2()
{
    // Has to come before the update, which reads the knob; sourceResistance is already set by its
    // default initialiser.
    parameters[0] = 0.5f;
    updateCoefficients();
}

void Pv5150Filter2::updateCoefficients()
{
    using namespace PotTableNames;
    // Each entry names a polynomial, a power of s, a factor and the resistances multiplied into
    // it; entries with the same power add up. The table is static because it serves as a template
    // argument below. Apart from the zero constant, every numerator term contains Ra, so the
    // output fades to nothing as Ra goes to 0.
    static constexpr PotTerm terms[] = {
        { den, 0, 341430380896.065 },
        { den, 0, 341430.377481761, { Ra } },
        { den, 0, 341430.377481761, { Rb } },
        { den, 1, 4178676614.84311 },
        { den, 1, 11713.6183059466, { Ra } },
        { den, 1, 12031.5753336658, { Rb } },
        { den, 1, 7511.46837971343, { Rs } },
        { den, 1, 0.000364903730423844, { Ra, Rb } },
        { den, 1, 0.00751146830459875, { Ra, Rs } },
        { den, 1, 0.00751146830459875, { Rb, Rs } },
        { den, 2, 3377868.13366616 },
        { den, 2, 17.9490671959343, { Ra } },
        { den, 2, 21.8188455425191, { Rb } },
        { den, 2, 14.2623008277885, { Rs } },
        { den, 2, 1.25389303410059e-5, { Ra, Rb } },
        { den, 2, 1.47787144550555e-5, { Ra, Rs } },
        { den, 2, 2.1773769064879e-5, { Rb, Rs } },
        { den, 2, 8.02788206932457e-12, { Ra, Rb, Rs } },
        { den, 3, 224.344911531539 },
        { den, 3, 0.00785127944575021, { Ra } },
        { den, 3, 0.0107524365737967, { Rb } },
        { den, 3, 0.0071502235308425, { Rs } },
        { den, 3, 1.98818216041964e-8, { Ra, Rb } },
        { den, 3, 8.60626686674985e-9, { Ra, Rs } },
        { den, 3, 2.14125242871288e-8, { Rb, Rs } },
        { den, 3, 1.62347578479046e-14, { Ra, Rb, Rs } },
        { den, 4, 4.48689823063078e-7, { Ra } },
        { den, 4, 6.73034734594618e-7, { Rb } },
        { den, 4, 4.48689823063078e-7, { Rs } },
        { den, 4, 8.80470145698943e-12, { Ra, Rb } },
        { den, 4, 1.40211182981541e-12, { Ra, Rs } },
        { den, 4, 7.59891334941868e-12, { Rb, Rs } },
        { den, 4, 9.55968886845485e-18, { Ra, Rb, Rs } },
        { den, 5, 4.48689823063078e-16, { Ra, Rb } },
        { den, 5, 4.48689823063078e-16, { Rb, Rs } },
        { den, 5, 1.40211182981541e-21, { Ra, Rb, Rs } },
        { num, 0, 0.0 },
        { num, 1, 7511.46837971343, { Ra } },
        { num, 2, 14.0195863507761, { Ra } },
        { num, 2, 7.51146837971343e-6, { Ra, Rb } },
        { num, 3, 0.00646588311479956, { Ra } },
        { num, 3, 1.40195863507761e-8, { Ra, Rb } },
        { num, 4, 5.81468246419838e-10, { Ra } },
        { num, 4, 6.46588311479956e-12, { Ra, Rb } },
        { num, 5, 5.81468246419838e-19, { Ra, Rb } },
    };

    const double x = knobToPotFraction (KnobTaperLogarithmic, parameters[0]);
    const double Ra = x * 1e6;
    const double upper = (1.0 - x) * 1e6;
    // The fixed 1 MOhm lies across the upper leg, so Rb never exceeds 500 kOhm. With x = 0.5, Ra
    // is 500 kOhm and Rb is 5e11 / 1.5e6 = 333333 ohms. At x = 1 Rb is simply 0, as the divisor
    // stays at 1e6.
    const double Rb = upper * 1e6 / (upper + 1e6);
    const double Rs = sourceResistance;
    designPotNetwork<terms> (*this, { .Ra = Ra, .Rb = Rb, .Rs = Rs });
}

Pv5150Filter3::Pv5150Filter3()
{
    // The default initialiser has run by now. Assigning sourceResistance after construction leaves
    // the coefficients as they are.
    const double R = sourceResistance;
    setAnalogCoefficients (*this,
                           { 4109933.34719516, 6380.30089482426 + 0.00410993334719516 * R,
                             0.47019798824763 + 3.38698792248702e-7 * R,
                             3.49142896783899e-7 + 7.42857211394313e-13 * R },
                           { 0.0, 4109.9333882945, 0.310266695292358, 0.0 });
}

Pv5150Filter4::Pv5150Filter4()
{
    const double R = sourceResistance;
    // With R = 97293 the s coefficient is 478.64 + 91.85 = 570.49, for a mid-band gain of about
    // 311.52 / 570.49 = 0.55. The fourth-power term comes from R alone, so R = 0 would lower the
    // order to three.
    setAnalogCoefficients (*this,
                           { 429096.887159161, 478.640002263374 + 0.000944013151750155 * R,
                             0.0111704093372219 + 3.67654436040521e-7 * R,
                             1.88483465426993e-8 + 7.74703493712709e-12 * R, 1.29582382481058e-17 * R },
                           { 0.0, 311.524349517683, 0.000399763514847622, 3.59372058355544e-11, 0.0 });
}

Pv5150Filter5::Pv5150Filter5()
{
    const double R = sourceResistance;
    // R is 1 MOhm plus stage D's 48672.6 ohms, and it causes most of the loss: the s coefficient
    // becomes 1071.36 + 11182.11 = 12253.47, for a mid-band gain of about 0.087.
    setAnalogCoefficients (
        *this,
        { 484686.763611161, 1071.35899374866 + 0.0106631087994455 * R, 0.000299806443058159 + 1.11056157806278e-7 * R },
        { 0.0, 1066.31098657564, 0.000299806443058159 });
}

Pv5150Filter6::Pv5150Filter6()
{
    const double R = sourceResistance;
    // The cubic numerator term is not zero, so the gain levels off at high frequencies: 16.639 /
    // (16.639 + 0.00612958 * 1119526.6), or about 0.0024.
    setAnalogCoefficients (*this,
                           { 966221445622.561, 133764197299.159 + 21256.8718036963 * R,
                             114610197.196502 + 2662.22162959267 * R, 16.6392581040321 + 0.00612958210256956 * R },
                           { 0.0, 12754123226.7645, 114331579.828203, 16.6392581040321 });
}

} // namespace Norvex
