/*
 * Turns knob positions into filter coefficients for four pedal tone circuits. Each
 * updateCoefficients maps its knobs to the two resistances on either side of a pot's wiper,
 * evaluates the circuit's polynomials in those resistances, lowest power of s first, and ends by
 * deriving the digital coefficients. Each constructor sets all knobs to the middle first, because
 * the design reads them.
 */
#include "dsp/pedals/NeuralStompToneFilters.h"

#include "dsp/circuit/KnobTapers.h"
#include "dsp/pedals/PedalTapers.h"

namespace Norvex
{

EarthQuakerDevicesPlumerToneLevelFilter::EarthQuakerDevicesPlumerToneLevelFilter()
{
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    updateCoefficients();
}

void EarthQuakerDevicesPlumerToneLevelFilter::updateCoefficients()
{
    const double a = centreSteepToneTaper (parameters[0]);
    const double b = knobToPotFraction (KnobTaperLinear, parameters[1]);
    // The tone halves add up to 20000 Ohm and the level halves to 100000, so the pole and the zero
    // move with Tone only.
    const double RT1 = 20000.0 * a;
    const double RT2 = 20000.0 * (1.0 - a);
    const double RL1 = 100000.0 * b;
    const double RL2 = 100000.0 * (1.0 - b);
    analogDenominator[0] = 11000.02 * (RL1 + RL2) * (RT1 + RT2);
    analogDenominator[1] = (RL1 + RL2) * (0.532425168044 * RT1 + 2.732449368066 * RT2 + 0.0024200044 * RT1 * RT2);
    // The tone halves cancel at DC, leaving a gain of about 0.909 b.
    analogNumerator[0] = 10000.01 * RL1 * (RT1 + RT2);
    // At high frequencies the gain tends to the ratio of the two first-order terms. That is about
    // 0.18 b for a = 0, 0.92 b for a = 0.5, which is almost flat, and 5.0 b for a = 1.
    analogNumerator[1] = RL1 * (2.684046684044 * RT1 + 0.484022484022 * RT2 + 0.0022000022 * RT1 * RT2);
    updateDigitalCoefficients();
}

KlonCentaurToneFilter::KlonCentaurToneFilter()
{
    parameters[0] = 0.5f;
    updateCoefficients();
}

void KlonCentaurToneFilter::updateCoefficients()
{
    // Used without taper or clamp; the fixed 4700 and 1800 Ohm keep both resistances above zero at
    // the ends of the travel.
    const double t = parameters[0];
    const double R1 = 4700.0 + 10000.0 * t;
    const double R2 = 1800.0 + 10000.0 * (1.0 - t);
    analogDenominator[0] = 100000.01 * (R1 + R2);
    analogDenominator[1] = 39.0000078000004 * R2 + 0.000390000039 * R1 * R2;
    // The exact negative of the denominator's constant term, so the gain at DC is -1 wherever the
    // knob stands.
    analogNumerator[0] = -100000.01 * (R1 + R2);
    // Mirrors the denominator with R1 in place of R2, which makes a high shelf. The size of the
    // gain at high frequencies is about 0.43 at t = 0, 1.39 at t = 0.5 and 7.2 at t = 1. It is
    // flat where R1 equals R2, at t = 0.355.
    analogNumerator[1] = -(39.0000078000004 * R1 + 0.000390000039 * R1 * R2);
    updateDigitalCoefficients();
}

TCIntegratedPreampCompleteCircuitFilter::TCIntegratedPreampCompleteCircuitFilter()
{
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    parameters[2] = 0.5f;
    updateCoefficients();
}

void TCIntegratedPreampCompleteCircuitFilter::updateCoefficients()
{
    // The first two knobs reach 90 % of their pots at mid travel and the third 10 %. With all
    // three at 0.5, A1 is 45000, A2 is 5000, B1 is 45000, B2 is 5470 and C1 is 5000.
    const double t0 = applyKnobTaper (KnobTaperNinetyPercentAtMid, parameters[0]);
    const double t1 = applyKnobTaper (KnobTaperNinetyPercentAtMid, parameters[1]);
    const double t2 = applyKnobTaper (KnobTaperTenPercentAtMid, parameters[2]);
    const double A1 = 50000.0 * t0;
    const double A2 = 50000.0 * (1.0 - t0);
    const double B1 = 50000.0 * t1;
    const double B2 = 470.0 + 50000.0 * (1.0 - t1);
    const double C1 = 50000.0 * t2;

    const double A12 = A1 * A2;
    const double B12 = B1 * B2;
    // Neither constant term contains B1 or B2, so the second knob has no effect at DC and acts
    // only above it.
    analogDenominator[0] = 9677427359667774.0 + 2059022716902.2512 * A1 + 58481203381120.01 * A2 + 251100025.11 * A12;
    analogDenominator[1] = 10006460344735.543 + 2341932987.963684 * A1 + 5478362159.049875 * A2 + 45483908.59043841 * B1
                           + 454839085.9043841 * B2 + 1999208.9098685733 * A12 + 9677.406769440604 * A1 * B1
                           + 96774.06769440554 * A1 * B2 + 274861.6558912628 * A2 * B1 + 2748616.558912628 * A2 * B2
                           + 1.180170118017 * A12 * B1 + 11.80170118017 * A12 * B2;
    analogDenominator[2] = 220142.12758418196 * A1 + 2201421.2758418196 * A2 + 470303.6362025702 * B2
                           + 588.9104764303174 * A12 + 1.0006459889896469 * A1 * B1 + 110.07085043429343 * A1 * B2
                           + 10.006459889896467 * A2 * B1 + 257.48302147534315 * A2 * B2 + 2.137743703750606 * B12
                           + 0.008175985918884724 * A12 * B1 + 0.09396281876382293 * A12 * B2
                           + 0.000454838118163707 * A1 * B12 + 0.012918497826889338 * A2 * B12
                           + 5.5467995546798995e-08 * A12 * B12;
    analogDenominator[3] = 0.04843126806851999 * A12 + 0.01034667999645657 * A1 * B2 + 0.10346679996456569 * A2 * B2
                           + 2.2014211757772193e-07 * A12 * B1 + 2.7678792392224845e-05 * A12 * B2
                           + 4.703036148251331e-08 * A1 * B12 + 4.703036148251331e-07 * A2 * B12
                           + 3.842713381875811e-10 * A12 * B12;
    // Every term here and in the fourth-order numerator has the factor A12. When the first pot is
    // at either end, A12 is 0, both coefficients vanish together and the circuit drops to third
    // order.
    analogDenominator[4] = 2.2762695992204384e-09 * A12 * B2 + 1.0346679526152949e-14 * A12 * B12;

    // The level pot only scales the numerator.
    analogNumerator[0] = C1 * (5362712416272.19 + 1141000214.10001 * A1 + 1164500266.45002 * A2 + 5000.0005 * A12);
    analogNumerator[1] = C1
                         * (2191777455.03964 + 584314.309688473 * A1 + 1913420.97568885 * A2 + 25204.7483564793 * B1
                            + 252047.483564793 * B2 + 333.509061235903 * A12 + 5.36270100627005 * A1 * B1
                            + 53.6270100627005 * A1 * B2 + 5.47315125231507 * A2 * B1 + 54.7315125231507 * A2 * B2
                            + 2.350000235e-05 * A12 * B1 + 0.0002350000235 * A12 * B2);
    analogNumerator[2] =
        C1
        * (48.2191040108722 * A1 + 482.191040108722 * A2 + 9.36486730789666 * B1 + 9.36486730789666 * B2
           + 0.144688881501861 * A12 + 0.00254702518356371 * A1 * B1 + 0.0075375653581466 * A1 * B2
           + 0.00867962095416376 * A2 * B1 + 0.0585850226999927 * A2 * B2 + 0.00118462317275453 * B12
           + 1.54319358427434e-06 * A12 * B1 + 1.32450255246474e-05 * A12 * B2 + 2.52046947294692e-07 * A1 * B12
           + 2.57238108858808e-07 * A2 * B12 + 1.10450011045e-12 * A12 * B12);
    analogNumerator[3] =
        C1
        * (1.06082028823919e-05 * A12 + 2.06027080773727e-07 * A1 * B1 + 2.06027080773727e-07 * A1 * B2
           + 2.06027080773727e-06 * A2 * B1 + 2.06027080773727e-06 * A2 * B2 + 6.29306219330259e-10 * A12 * B1
           + 1.7272250577385e-09 * A12 * B2 + 2.60617098005996e-11 * A1 * B12 + 2.60617098005996e-10 * A2 * B12
           + 6.11095667997261e-14 * A12 * B12);
    analogNumerator[4] =
        C1 * (4.53259577702198e-14 * A12 * B1 + 4.53259577702198e-14 * A12 * B2 + 5.73357615613191e-18 * A12 * B12);
    updateDigitalCoefficients();
}

Tech21BassDriverDIEqFilter::Tech21BassDriverDIEqFilter()
{
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    updateCoefficients();
}

void Tech21BassDriverDIEqFilter::updateCoefficients()
{
    // Only the first knob is tapered; the second is used as it stands.
    const double t0 = splitTaper (parameters[0], 0.3f);
    const double p1 = parameters[1];
    // The extra 1 Ohm keeps A1, A2 and B1 above zero at the ends of the travel. A12 and B12
    // therefore never vanish there, and the circuit stays fourth-order.
    const double A1 = 200000.0 * t0 + 1.0;
    const double A2 = 200000.0 * (1.0 - t0) + 1.0;
    const double B1 = 100000.0 * p1 + 1.0;
    // The fixed 10000 Ohm makes this pot lopsided: in the middle, B1 is 50001 and B2 is 60000.
    const double B2 = 100000.0 * (1.0 - p1) + 10000.0;

    const double A12 = A1 * A2;
    const double B12 = B1 * B2;
    analogDenominator[0] = 113300333600246.0 + 220000620.0004 * A1 + 11220021720.0024 * A2 + 11000.02 * A12;
    analogDenominator[1] = 40477973977.8486 + 4707133.84413019 * A1 + 5433137.43673454 * A2 + 1133003.33600246 * B1
                           + 1133003.33600246 * B2 + 362.406706000086 * A12 + 2.200006200004 * A1 * B1
                           + 2.200006200004 * A1 * B2 + 112.200217200024 * A2 * B1 + 112.200217200024 * A2 * B2
                           + 0.0001100002 * A12 * B1 + 0.0001100002 * A12 * B2;
    analogDenominator[2] = 890.515427512669 * A1 + 890.515427512669 * A2 + 37.3892233884149 * B1 + 367.390516390071 * B2
                           + 0.168248606716505 * A12 + 0.0249986738166549 * A1 * B1 + 0.0469987380167011 * A1 * B2
                           + 0.0286286917796767 * A2 * B1 + 0.0506287559797229 * A2 * B2 + 0.0113300333600246 * B12
                           + 2.52043493240064e-06 * A12 * B1 + 3.62043704240084e-06 * A12 * B2
                           + 2.200006200004e-08 * A1 * B12 + 1.12200217200024e-06 * A2 * B12 + 1.100002e-12 * A12 * B12;
    analogDenominator[3] = 1.95913394052787e-05 * A12 + 8.22562914545127e-07 * A1 * B1 + 8.08259136058156e-06 * A1 * B2
                           + 8.22562914545127e-07 * A2 * B1 + 8.08259136058156e-06 * A2 * B2
                           + 6.31428428494104e-10 * A12 * B1 + 1.59943125329614e-09 * A12 * B2
                           + 2.49260733920542e-10 * A1 * B12 + 2.49260733920542e-10 * A2 * B12
                           + 2.51680491480062e-14 * A12 * B12;
    analogDenominator[4] =
        1.80963841199928e-14 * A12 * B1 + 1.77817009932794e-13 * A12 * B2 + 5.48373614625192e-18 * A12 * B12;

    // The second knob is absent here and in the denominator's constant term, so the first alone
    // sets the gain at DC. Its size goes from about 0.042 at t0 = 0 to about 13.3 at t0 = 1, and
    // the minus sign inverts the signal.
    analogNumerator[0] = -100000210000120.0 - 10000011000.001 * A1;
    analogNumerator[1] =
        -(36600126860.1489 + 4860011.54600731 * A1 + 4200008.82000504 * A2 + 1000002.1000012 * B1 + 1000002.1000012 * B2
          + 320.000352000032 * A12 + 100.00011000001 * A1 * B1 + 100.00011000001 * A1 * B2);
    analogNumerator[2] =
        -(805.202790923276 * A1 + 805.202790923276 * A2 + 333.00109930124 * B1 + 33.0001693002496 * B2
          + 0.150920346412214 * A12 + 0.0453001018300617 * A1 * B1 + 0.0253000598300377 * A1 * B2
          + 0.0420000882000504 * A2 * B1 + 0.0220000462000264 * A2 * B2 + 0.010000021000012 * B12
          + 3.20000352000032e-06 * A12 * B1 + 2.20000242000022e-06 * A12 * B2 + 1.0000011000001e-06 * A1 * B12);
    analogNumerator[3] =
        -(1.77144614003121e-05 * A12 + 7.32602418462727e-06 * A1 * B1 + 7.26003724605491e-07 * A1 * B2
          + 7.32602418462727e-06 * A2 * B1 + 7.26003724605491e-07 * A2 * B2 + 1.43660316426189e-09 * A12 * B1
          + 5.5660131626083e-10 * A12 * B2 + 2.20000462000264e-10 * A1 * B12 + 2.20000462000264e-10 * A2 * B12
          + 2.20000242000022e-14 * A12 * B12);
    // A12 is a factor of every term here and in the denominator's last coefficient, so it cancels
    // at the highest frequencies and only the second knob matters there. The size of the gain goes
    // from about 0.09 at p1 = 0 to about 2.3 at p1 = 1.
    analogNumerator[4] =
        -(1.611725320618e-13 * A12 * B1 + 1.59720819413208e-14 * A12 * B2 + 4.84001016400581e-18 * A12 * B12);
    updateDigitalCoefficients();
}

} // namespace Norvex
