/*
 * Computes the fourth-order response of a passive tone network directly from closed-form
 * coefficients instead of going through a general circuit solver. Knobs become resistances, those
 * are multiplied into shared products, and the products are summed into denominator and numerator
 * in ascending powers of s. The volume divider and output level are applied to the numerator at
 * the end. updateCoefficients() sends the result to the analog arrays and then makes the digital
 * filter from them, and the constructor does this once for the mid setting.
 */
#include "dsp/amps/tonestacks/PVTonestack.h"

#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

PVTonestack::PVTonestack()
{
    // The knobs need values before updateCoefficients() reads them.
    for (int i = 0; i < 5; ++i)
        parameters[i] = 0.5f;
    updateCoefficients();
}

void PVTonestack::updateCoefficients()
{
    // The analog arrays are refreshed first, so that the digital step does not work from the
    // previous knob settings.
    computeAnalogCoefficients (analogDenominator, analogNumerator);
    updateDigitalCoefficients();
}

// Reads the knobs and writes only through the two pointers, each of which must have room for five
// doubles. The object itself is unchanged, so the analog response can be examined without
// disturbing the running filter.
void PVTonestack::computeAnalogCoefficients (double* den, double* num) const
{
    const double bass = knobToPotFraction (KnobTaperLogarithmic, parameters[0]);
    const double middle = knobToPotFraction (KnobTaperLinear, parameters[1]);
    const double treble = knobToPotFraction (KnobTaperLinear, parameters[2]);
    const double volume = knobToPotFraction (KnobTaperLogarithmic, parameters[3]);

    // Rtu and Rtl always add up to 240000 ohms, and Rmu and Rml to 51000. The bass pot is used as
    // a single variable resistance, so it has just one value.
    const double Rtu = (1.0 - treble) * 240000.0;
    const double Rtl = treble * 240000.0;
    const double Rb = bass * 1.0e6;
    const double Rmu = (1.0 - middle) * 51000.0;
    const double Rml = middle * 51000.0;
    // Volume pot with its lower leg loaded by 2.2 MOhm: the path to ground and the divider ratio.
    const double volumeLower = volume * 1.0e6;
    // At volume 0.5 the lower leg of 500000 ohms becomes about 407407 under the 2.2 MOhm load. Rv
    // is then about 907407 ohms and the divider about 0.449.
    const double loadedLower = volumeLower * 2.2e6 / (volumeLower + 2.2e6);
    const double Rv = (1.0 - volume) * 1.0e6 + loadedLower;
    // Rv falls from 1000000 ohms at volume 0 to 687500 at volume 1, so this division never meets
    // zero. Because Rv also loads the network, the volume knob alters the tone as well as the
    // level.
    const double divider = loadedLower / Rv;

    // Fixed parts: input 470 kOhm, shunt 33000.01 Ohm, shunt 47000.01 Ohm + 10 nF, slope
    // 47000.01 Ohm, C1 470 pF, C2 = C3 = 22 nF, foot 47000.01 Ohm, already folded into the numbers.
    // Fully expanded nodal determinants of the network (output node over input, with the source
    // driving 1 V); every term of a coefficient has the same sign, so the sums do not cancel.
    const double t0 = 503000.01 * Rb;
    // 503000.01 is the 470 kOhm input resistor plus the 33000.01 ohm shunt. It recurs inside many
    // later constants, so a change to either part cannot be made here alone.
    const double t1 = 503000.01 * Rml;
    const double t2 = 503000.01 * Rmu;
    const double t3 = Rb * Rml;
    const double t4 = Rb * Rmu;
    const double t5 = Rb * Rtl;
    // The factor is 470 pF times the 23641005500.0001 of den[0], and the one in t16 is 470 pF
    // times 503000.01. Through these two, den[1] contains the whole of den[0] multiplied by
    // C1·Rtu.
    const double t6 = 11.111272585000047 * Rtu;
    const double t7 = Rb * Rv;
    const double t8 = Rml * Rmu;
    const double t9 = Rml * Rtl;
    const double t10 = Rml * Rv;
    const double t11 = Rmu * Rtl;
    const double t12 = Rmu * Rv;
    const double t13 = Rtl * Rv;
    // 14 and 15 carry 22 nF times 503000.01, here as 0.01106600022.
    const double t14 = 0.01106600022 * t8;
    const double t15 = 0.01106600022 * t5;
    const double t16 = 0.0002364100047 * Rtu;
    // Sum of the 22 nF and 470 pF contributions: 0.01106600022 + 0.0002364100047 =
    // 0.0113024102247. A new capacitor value has to be carried into such merged constants too.
    const double t17 = 0.0113024102247 * Rv;
    const double t18 = Rml * t13;
    const double t19 = Rv * t11;
    const double t20 = 0.046701683963698508 * Rtu;
    const double t21 = Rb * t8;
    const double t22 = Rml * t5;
    const double t23 = 1.2381006357460036e-6 * Rtu;
    const double t24 = Rv * t3;
    const double t25 = Rmu * t5;
    const double t26 = Rtu * t4;
    const double t27 = Rv * t4;
    const double t28 = 2.4444799687000103e-7 * t5;
    const double t29 = 2.4444799687000103e-7 * Rtu;
    const double t30 = Rtl * t8;
    const double t31 = Rv * t8;
    const double t32 = 1.4825486326160046e-6 * Rtu;
    const double t33 = t5 * t8;
    // 5.2010201034e-12 is 503000.01 times 22 nF times 470 pF. Two capacitors make it an s²
    // constant; t48 has one more 22 nF and belongs to s³.
    const double t34 = 5.2010201034e-12 * Rtu;
    const double t35 = t7 * t8;
    const double t36 = 5.2010201034e-12 * t5;
    const double t37 = Rv * t26;
    const double t38 = t13 * t8;
    const double t39 = 2.4970321045501065e-5 * Rtu;
    const double t40 = 1.1401348969877559e-9 * Rtu;
    const double t41 = 6.0885158352673611e-10 * t5;
    const double t42 = 6.0885158352673611e-10 * Rtu;
    const double t43 = 9.1181555316522985e-10 * Rtu;
    const double t44 = 1.2954286254976033e-14 * Rtu;
    const double t45 = 1.8332142186116056e-14 * Rtu;
    const double t46 = t10 * t5;
    const double t47 = t12 * t5;
    const double t48 = 1.144224422748e-19 * Rtu;
    const double t49 = t31 * t5;
    const double t50 = 2.7467353150051171e-13 * Rtu;
    const double t51 = Rv * t5;
    const double t52 = 5.8441164480712176e-18 * Rtu;
    const double t53 = 1.0029971084817528e-17 * Rtu;
    const double t54 = 8.9060718002960227e-23 * Rtu;
    const double t55 = 1.6037348272001034e-8 * Rtu;
    const double t56 = Rtu * t10;
    const double t57 = Rtu * t24;
    const double t58 = 7.5375552915753132e-12 * Rtu;
    const double t59 = Rtu * t31;
    const double t60 = Rtu * t35;
    // With the capacitors open this equals 503000.01 · ((47000.01 + Rm)·(Rb + Rtl + Rv) +
    // 47000.01·Rm), where Rm is Rml + Rmu. Rtu is absent because it sits behind C1. The sum stays
    // above zero at every pot position, since Rv is at least 687500 ohms.
    den[0] = 23641005500.0001 * Rb + Rml * t0 + 23641005500.0001 * Rml + Rmu * t0 + 23641005500.0001 * Rmu + Rtl * t1
             + Rtl * t2 + 23641005500.0001 * Rtl + Rv * t1 + Rv * t2 + 23641005500.0001 * Rv;
    // From here on each power of s gathers the terms with one more capacitor. The terms are all
    // added, so a minus sign in an edited coefficient would break the protection against
    // cancellation.
    den[1] = Rb * t14 + Rb * t6 + 99707901.105865784 * Rb + Rml * t15 + Rml * t6 + 99707901.105865784 * Rml + Rmu * t15
             + Rmu * t6 + 99707901.105865784 * Rmu + Rtl * t14 + Rtl * t6 + 99707901.105865784 * Rtl + Rv * t14
             + Rv * t6 + 99707901.105865784 * Rv + t10 * t16 + 3172.7597675940098 * t10 + t11 * t16
             + 2641.5463740090076 * t11 + t12 * t16 + 2652.6576465940076 * t12 + 11.111272585000047 * t13 + t16 * t3
             + t16 * t4 + t16 * t9 + t17 * t3 + t17 * t4 + 0.0002364100047 * t18 + 0.0002364100047 * t19
             + 2641.5463740090076 * t3 + 2121.4442530090054 * t4 + 520.1021210000022 * t5 + 531.21339358500225 * t7
             + 520.1021210000022 * t8 + 3161.6484950090098 * t9;
    den[2] = Rb * t20 + 53997.902437730362 * Rb + Rml * t20 + 53997.902437730362 * Rml + Rmu * t20
             + 53997.902437730362 * Rmu + Rtl * t20 + 53997.902437730362 * Rtl + Rtu * t28 + Rv * t20 + Rv * t28
             + 53997.902437730362 * Rv + t10 * t32 + t10 * t36 + 1.9901609365718133 * t10 + t11 * t23
             + 2.4518577515919044 * t11 + t12 * t23 + t12 * t36 + 2.483484328179922 * t12 + 0.046701683963698508 * t13
             + 1.4825486326160046e-6 * t18 + 1.2381006357460036e-6 * t19 + t21 * t34 + 2.772268462939807e-5 * t21
             + t22 * t34 + 3.9164931291398119e-5 * t22 + t23 * t3 + t24 * t34 + 4.0082285029948122e-5 * t24 + t25 * t34
             + 2.772268462939807e-5 * t25 + 9.9365263887600254e-7 * t26 + 2.8395590371078073e-5 * t27 + t29 * t7
             + t29 * t8 + 2.4518577515919044 * t3 + t30 * t34 + 3.9164931291398119e-5 * t30 + t31 * t34
             + 3.940937928826812e-5 * t31 + t32 * t9 + 2.4345200484e-10 * t33 + 2.486530249434e-10 * t35
             + 5.2010201034e-12 * t37 + 5.2010201034e-12 * t38 + 1.1488912967833488 * t4 + 1.3029664548085556 * t5
             + 1.3345930313965731 * t7 + 1.3029664548085556 * t8 + 1.9736094673594767 * t9;
    den[3] = Rb * t39 + 0.33300926363481708 * Rb + Rml * t39 + 0.33300926363481708 * Rml + Rmu * t39
             + 0.33300926363481708 * Rmu + Rtl * t39 + 0.33300926363481708 * Rtl + Rtu * t41 + Rv * t39 + Rv * t41
             + 0.33300926363481708 * Rv + t10 * t43 + 2.4970321045501065e-5 * t10 + t11 * t40
             + 0.00060283355428263498 * t11 + t12 * t40 + 0.00062071857335405525 * t12 + 2.4970321045501065e-5 * t13
             + 9.1181555316522985e-10 * t18 + 1.1401348969877559e-9 * t19 + t21 * t44 + 1.2675492033056039e-8 * t21
             + t22 * t45 + 2.1747391909393447e-8 * t22 + t24 * t45 + 2.2405123370359411e-8 * t24 + t25 * t44
             + 1.2675492033056039e-8 * t25 + 5.3128331346101979e-10 * t26 + 1.305602427276025e-8 * t27 + t3 * t40
             + 0.00060283355428263498 * t3 + t30 * t45 + 2.1747391909393447e-8 * t30 + t31 * t45
             + 2.2024591130655201e-8 * t31 + t33 * t48 + 1.9301910523715648e-13 * t33 + t35 * t48
             + 1.9891695975382052e-13 * t35 + 1.2954286254976033e-14 * t37 + 1.8332142186116056e-14 * t38
             + 7.0853019740807944e-6 * t4 + t42 * t7 + t42 * t8 + t43 * t9 + 1.8332142186116056e-14 * t46
             + 1.2954286254976033e-14 * t47 + 1.144224422748e-19 * t49 + 0.00059574825230855419 * t5
             + 0.00061363327137997446 * t7 + 0.00059574825230855419 * t8 + 1.4170603948161589e-5 * t9;
    // The four capacitors give order 4. Each term contains Rb or Rmu, so when both are 0 this
    // coefficient vanishes, and so does num[4]: C2 and C3 then share both ends and act as one.
    // Code that uses the result must not divide by den[4] alone.
    den[4] = t11 * t50 + 3.6631018999829878e-9 * t11 + t12 * t50 + 3.6631018999829878e-9 * t12
             + 2.7467353150051171e-13 * t19 + t21 * t52 + 7.7938321714888738e-14 * t21 + t22 * t53
             + 1.5587664342977748e-13 * t22 + t24 * t53 + 2.7467353150051171e-13 * t24 + t25 * t52
             + 7.7938321714888738e-14 * t25 + 7.7938321714888738e-14 * t27 + t3 * t50 + 3.6631018999829878e-9 * t3
             + t30 * t53 + 1.5587664342977748e-13 * t30 + t31 * t53 + 2.7467353150051171e-13 * t31 + t33 * t54
             + 1.6582618113249069e-18 * t33 + t35 * t54 + 4.1858546367463107e-18 * t35 + 5.8441164480712176e-18 * t37
             + 1.0029971084817528e-17 * t38 + 1.0029971084817528e-17 * t46 + 5.8441164480712176e-18 * t47
             + 8.9060718002960227e-23 * t49 + t5 * t50 + 3.6631018999829878e-9 * t5 + t50 * t7 + t50 * t8
             + 2.7467353150051171e-13 * t51 + 3.6631018999829878e-9 * t7 + 3.6631018999829878e-9 * t8;
    // The network passes no DC, so the numerator has no constant term.
    num[0] = 0;
    // Each numerator term contains Rv, since the output is the voltage across that path. The
    // constants use 33000.01 where the denominator has 503000.01: 33000.01 times 22.47 nF gives
    // the 0.0007415102247 seen here.
    num[1] = 68.973005576004447 * t10 + 34.850987976002247 * t12 + 0.728970376000047 * t13 + 1.55100047e-5 * t18
             + 1.55100047e-5 * t19 + 0.0007415102247 * t24 + 0.0007415102247 * t27 + 34.850987976002247 * t7;
    num[2] = 0.03392483057633771 * t10 + t12 * t55 + 0.017887478892134916 * t12 + 0.0018501272079321223 * t13
             + 7.1439096848004606e-8 * t18 + 5.5401748576003572e-8 * t19 + 1.147306311776074e-6 * t24
             + 3.8058457630402454e-7 * t27 + 7.6672173547204943e-7 * t31 + 1.63132249434e-11 * t35
             + 3.412201034e-13 * t37 + 3.412201034e-13 * t38 + 3.412201034e-13 * t46 + 3.412201034e-13 * t47
             + 1.6037348272001034e-8 * t51 + t55 * t7 + 3.2074696544002068e-8 * t56 + 3.412201034e-13 * t57
             + 0.017887478892134916 * t7;
    num[3] = 7.0853034815918527e-7 * t10 + t12 * t58 + 7.0853034815918527e-7 * t12 + 7.0853034815918527e-7 * t13
             + 3.0150221166301253e-11 * t18 + 3.9195287516191629e-11 * t19 + 3.920170245686531e-10 * t24
             + 1.5075110583150626e-11 * t27 + 3.7694191398550247e-10 * t31 + 8.0200390167045171e-15 * t35
             + 1.6037348272001034e-16 * t37 + 8.6601680668805584e-16 * t38 + 8.6601680668805584e-16 * t46
             + 5.1319514470403309e-16 * t47 + 7.5068422748e-21 * t49 + 2.4120176933041002e-11 * t51
             + 1.5075110583150626e-11 * t56 + 5.1319514470403309e-16 * t57 + t58 * t7 + 3.5282166198402275e-16 * t59
             + 7.5068422748e-21 * t60 + 7.0853034815918527e-7 * t7;
    // Like den[4], this holds products of all four capacitors, which is why the constants are so
    // small. They count because they are multiplied by up to five pot resistances and by the
    // fourth power of s.
    num[4] = 7.793833829751038e-15 * t19 + 7.793833829751038e-15 * t24 + 7.793833829751038e-15 * t31
             + 1.6582621641465689e-19 * t35 + 3.3165243282931378e-19 * t38 + 3.3165243282931378e-19 * t46
             + 1.6582621641465689e-19 * t47 + 3.5282166198402275e-24 * t49 + 7.793833829751038e-15 * t51
             + 1.6582621641465689e-19 * t57 + 1.6582621641465689e-19 * t59 + 3.5282166198402275e-24 * t60;

    // The divider turns the voltage across Rv into the voltage at the volume wiper. In effect it
    // replaces the common factor Rv by loadedLower, so volume 0 makes the numerator zero.
    const double outputScale = divider * levelGain (parameters[4]);
    // Only the numerator is scaled, so the output level moves the gain and leaves the poles in
    // place. This has to follow the sums above, which assign num afresh.
    for (int i = 0; i < 5; ++i)
        num[i] *= outputScale;
}

} // namespace Norvex
