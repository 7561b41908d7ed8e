/*
 * Models a passive tone network by computing its fourth-order analog transfer function directly
 * from component values and knob positions, then handing over to the digital filter update. Knobs
 * become pot fractions, fractions become leg resistances, and these feed a long chain of shared
 * products that are summed into numerator and denominator. The volume and level settings enter
 * last, as a plain factor on the numerator. Coefficients are only as current as the last
 * updateCoefficients call, so it has to follow a change to a knob or component.
 */
#include "dsp/amps/tonestacks/FMVTonestack.h"

#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

FMVTonestack::FMVTonestack()
{
    // All five values must be in place before the first update, because the coefficient
    // calculation reads 0 to 3 as pots and 4 as the output level.
    for (int i = 0; i < 5; ++i)
        parameters[i] = 0.5f;
    updateCoefficients();
    // Second pass through the change hook, as a parameter change would do.
    for (int i = 0; i < 5; ++i)
        parameterWillChange (i, parameters[i]);
    updateCoefficients();
}

void FMVTonestack::updateCoefficients()
{
    // The analog arrays are refilled before the digital step, which takes no arguments and so has
    // to find the current state in the object.
    computeAnalogCoefficients (analogDenominator, analogNumerator);
    updateDigitalCoefficients();
}

// Overwrites two caller-supplied arrays of five doubles each, where index i holds the coefficient
// of s to the power i. Nothing in the object changes, so it can also be called on its own, for
// example to evaluate the response at the current settings. The order is fixed by dependency: leg
// resistances first, then the shared products, then the sums.
void FMVTonestack::computeAnalogCoefficients (double* den, double* num) const
{
    // These fractions need to lie between 0 and 1. Outside that range a leg such as (1 - treble)
    // turns negative, and the sums below no longer have terms of a single sign.
    const double bass = knobToPotFraction (knobTapers[0], parameters[0]);
    const double middle = knobToPotFraction (knobTapers[1], parameters[1]);
    const double treble = knobToPotFraction (knobTapers[2], parameters[2]);
    const double volume = knobToPotFraction (knobTapers[3], parameters[3]);

    const double RS = sourceResistance;
    const double RA = shuntResistance;
    const double CA = shuntCapacitance;
    const double C1 = trebleCapacitance;
    const double C2 = bassCapacitance;
    const double C3 = middleCapacitance;
    const double RL = slopeResistance;
    const double Rtu = (1.0 - treble) * trebleResistance;
    const double trebleLower = treble * trebleResistance;
    // Lower treble leg in parallel with the bleed resistor, so it never exceeds the bleed value:
    // 125k beside 125k gives 62.5k. At treble 0 the product is 0 and the leg becomes a short,
    // provided the bleed resistance is not zero as well.
    const double Rtl = trebleLower * trebleBleedResistance / (trebleLower + trebleBleedResistance);
    double Rlm;
    double Rm0;
    if (circuitMode == 2)
    {
        // In this mode the bass pot is split at its wiper: what leaves Rlm as bass goes down is
        // added to the shunt leg, so bass changes both resistances.
        Rlm = bass * bassResistance;
        const double shunt = (1.0 - bass) * bassResistance + middle * middleResistance;
        // The fixed 10k in parallel keeps Rm0 below 10k whatever the pots do; a shunt of 10k gives
        // 5k.
        Rm0 = shunt * 10000.0 / (shunt + 10000.0);
    }
    else
    {
        // Here bass acts as a rheostat and the middle pot is split at its wiper. Middle moves
        // resistance between Rlm and Rm0 while their sum stays at bass * bassResistance +
        // middleResistance.
        Rlm = bass * bassResistance + (1.0 - middle) * middleResistance;
        Rm0 = middle * middleResistance;
    }
    // The unloaded volume pot divides the treble wiper's voltage by its position.
    const double Rv = volumeResistance;

    // Fully expanded nodal determinants of the network (output node over input, with the source
    // driving 1 V); every term of a coefficient has the same sign, so the sums do not cancel.
    const double t0 = C1 * Rlm;
    // Products up to t45 carry one capacitor each: C1 first, then C2 from t15 and C3 from t32.
    const double t1 = RS * t0;
    const double t2 = C1 * Rm0;
    const double t3 = RS * t2;
    const double t4 = C1 * Rtl;
    const double t5 = RS * t4;
    const double t6 = C1 * Rv;
    const double t7 = RS * t6;
    const double t8 = Rtu * t0;
    const double t9 = Rv * t0;
    const double t10 = Rtu * t2;
    const double t11 = Rv * t2;
    const double t12 = Rtu * t4;
    const double t13 = Rv * t4;
    const double t14 = Rtu * t6;
    const double t15 = C2 * Rlm;
    const double t16 = RL * t15;
    const double t17 = C2 * Rm0;
    const double t18 = RL * t17;
    const double t19 = RL * Rtl;
    const double t20 = C2 * t19;
    const double t21 = C2 * Rv;
    const double t22 = RL * t21;
    const double t23 = RS * t15;
    const double t24 = RS * t17;
    const double t25 = RS * Rtl;
    const double t26 = C2 * t25;
    const double t27 = RS * t21;
    const double t28 = Rtl * t15;
    const double t29 = Rv * t15;
    const double t30 = Rtl * t17;
    const double t31 = Rv * t17;
    const double t32 = C3 * RL;
    const double t33 = Rlm * t32;
    const double t34 = C3 * Rm0;
    const double t35 = RL * t34;
    const double t36 = C3 * t19;
    const double t37 = Rv * t32;
    const double t38 = C3 * RS;
    const double t39 = Rlm * t38;
    const double t40 = RS * t34;
    const double t41 = C3 * t25;
    const double t42 = Rv * t38;
    const double t43 = Rlm * t34;
    const double t44 = Rtl * t34;
    const double t45 = Rv * t34;
    // Time constant of the shunt branch. It multiplies lower-order terms to raise them by one
    // power of s, so it recurs throughout the sums.
    const double t46 = CA * RA;
    const double t47 = Rtl * t46;
    const double t48 = Rv * t46;
    const double t49 = CA * RS;
    const double t50 = CA * t25;
    const double t51 = C2 * RL;
    // From here single-capacitor factors are mixed with products of two or more capacitors. Count
    // the capacitors in a product before using it in another sum.
    const double t52 = t1 * t51;
    const double t53 = t3 * t51;
    const double t54 = t5 * t51;
    const double t55 = t51 * t7;
    const double t56 = t51 * t8;
    const double t57 = t51 * t9;
    const double t58 = t10 * t51;
    const double t59 = t11 * t51;
    const double t60 = t12 * t51;
    const double t61 = t13 * t51;
    const double t62 = t14 * t51;
    const double t63 = C2 * Rtl;
    const double t64 = t1 * t63;
    const double t65 = C2 * Rtu;
    const double t66 = t1 * t65;
    const double t67 = t3 * t63;
    const double t68 = t3 * t65;
    const double t69 = t5 * t65;
    const double t70 = t21 * t5;
    const double t71 = t65 * t7;
    const double t72 = t21 * t8;
    const double t73 = t10 * t21;
    const double t74 = t1 * t32;
    const double t75 = t3 * t32;
    const double t76 = t32 * t5;
    const double t77 = t32 * t7;
    const double t78 = t32 * t8;
    const double t79 = t32 * t9;
    const double t80 = t10 * t32;
    const double t81 = t11 * t32;
    const double t82 = t12 * t32;
    const double t83 = t13 * t32;
    const double t84 = t14 * t32;
    const double t85 = t1 * t34;
    const double t86 = C3 * t1;
    const double t87 = Rtu * t86;
    const double t88 = C3 * Rtl;
    const double t89 = t3 * t88;
    const double t90 = C3 * Rtu;
    const double t91 = t3 * t90;
    const double t92 = t5 * t90;
    const double t93 = Rv * t5;
    const double t94 = t7 * t90;
    const double t95 = C3 * t10;
    const double t96 = t46 * t9;
    const double t97 = CA * t1;
    const double t98 = Rtu * t97;
    const double t99 = CA * t3;
    const double t100 = Rtu * t99;
    const double t101 = CA * Rtu;
    const double t102 = C3 * Rv;
    const double t103 = CA * t23;
    const double t104 = CA * t24;
    const double t105 = CA * t40;
    const double t106 = C3 * t8;
    const double t107 = C3 * t9;
    const double t108 = C2 * t47;
    const double t109 = C2 * t8;
    const double t110 = C2 * t10;
    const double t111 = CA * t5;
    const double t112 = Rtl * t21;
    const double t113 = t34 * t46;
    const double t114 = C3 * t47;
    const double t115 = C3 * t48;
    const double t116 = Rtu * Rv;
    const double t117 = t15 * t46;
    // Pure resistance products, free of capacitors, for the highest-order coefficients.
    const double t118 = RL * Rm0;
    const double t119 = RA * RS;
    const double t120 = RL * Rv;
    const double t121 = RA * t118;
    const double t122 = RA * t19;
    const double t123 = RA * Rtu;
    const double t124 = Rm0 * Rtl;
    const double t125 = Rm0 * Rtu;
    const double t126 = RA * Rv;
    const double t127 = RS * t118;
    const double t128 = RS * t19;
    const double t129 = RS * Rtu;
    const double t130 = RS * Rv;
    const double t131 = C3 * t0;
    const double t132 = t0 * t51;
    const double t133 = t2 * t51;
    const double t134 = t4 * t51;
    const double t135 = t0 * t32;
    const double t136 = t2 * t32;
    const double t137 = t32 * t4;
    const double t138 = t0 * t34;
    const double t139 = t15 * t34;
    // At DC the capacitors are open, leaving just this resistive loop. Each den[i] has units of
    // ohms times seconds to the power i, a quick check on any edited term.
    den[0] = Rlm + Rm0 + Rtl + Rv;
    den[1] = Rlm * t46 + Rlm * t49 + Rm0 * t46 + Rm0 * t49 + Rv * t49 + t1 + t10 + t11 + t12 + t13 + t14 + t16 + t18
             + t20 + t22 + t23 + t24 + t26 + t27 + t28 + t29 + t3 + t30 + t31 + t33 + t35 + t36 + t37 + t39 + t40 + t41
             + t42 + t43 + t44 + t45 + t47 + t48 + t5 + t50 + t7 + t8 + t9;
    // Each term holds exactly two capacitors, counting those inside the t factors; for example t1
    // * t46 brings C1 and CA.
    den[2] = C3 * t93 + CA * t93 + Rlm * t105 + Rtl * t103 + Rtl * t104 + Rv * t103 + Rv * t104 + Rv * t105 + Rv * t86
             + Rv * t95 + Rv * t97 + Rv * t99 + t1 * t46 + t10 * t46 + t10 * t63 + t10 * t88 + t100 + t101 * t5
             + t101 * t7 + t102 * t16 + t102 * t23 + t11 * t46 + t11 * t63 + t11 * t88 + t12 * t46 + t13 * t46
             + t14 * t46 + t15 * t36 + t16 * t34 + t16 * t46 + t16 * t49 + t18 * t46 + t18 * t49 + t20 * t46 + t20 * t49
             + t22 * t46 + t22 * t49 + t23 * t34 + t23 * t46 + t23 * t88 + t24 * t46 + t26 * t46 + t27 * t46 + t28 * t34
             + t28 * t46 + t29 * t34 + t29 * t46 + t3 * t46 + t30 * t46 + t31 * t46 + t33 * t46 + t33 * t49 + t34 * t50
             + t34 * t8 + t34 * t9 + t35 * t46 + t35 * t49 + t36 * t46 + t36 * t49 + t37 * t46 + t37 * t49 + t39 * t46
             + t40 * t46 + t41 * t46 + t42 * t46 + t43 * t46 + t44 * t46 + t45 * t46 + t46 * t5 + t46 * t7 + t46 * t8
             + t52 + t53 + t54 + t55 + t56 + t57 + t58 + t59 + t60 + t61 + t62 + t63 * t8 + t63 * t9 + t64 + t66 + t67
             + t68 + t69 + t70 + t71 + t72 + t73 + t74 + t75 + t76 + t77 + t78 + t79 + t80 + t81 + t82 + t83 + t84 + t85
             + t87 + t89 + t91 + t92 + t94 + t96 + t98;
    // Three capacitors per term, by the same counting.
    den[3] = C3 * t116 * t99 + CA * Rv * t89 + CA * t16 * t42 + t1 * t108 + t1 * t113 + t1 * t21 * t88 + t100 * t21
             + t101 * t52 + t101 * t53 + t101 * t54 + t101 * t55 + t101 * t64 + t101 * t67 + t101 * t74 + t101 * t75
             + t101 * t76 + t101 * t77 + t101 * t85 + t101 * t89 + t103 * t36 + t103 * t44 + t103 * t45 + t105 * t16
             + t106 * t18 + t106 * t20 + t106 * t22 + t106 * t30 + t106 * t31 + t107 * t18 + t107 * t20 + t107 * t30
             + t108 * t11 + t108 * t3 + t108 * t9 + t109 * t47 + t11 * t114 + t110 * t47 + t111 * t22 + t111 * t37
             + t112 * t97 + t112 * t99 + t113 * t16 + t113 * t23 + t113 * t28 + t113 * t29 + t113 * t8 + t113 * t9
             + t114 * t23 + t114 * t3 + t115 * t16 + t115 * t23 + t115 * t5 + t117 * t36 + t17 * t87 + t18 * t86
             + t20 * t86 + t21 * t87 + t21 * t98 + t22 * t86 + t22 * t97 + t22 * t99 + t30 * t86 + t37 * t97 + t37 * t99
             + t45 * t97 + t46 * t52 + t46 * t53 + t46 * t54 + t46 * t55 + t46 * t56 + t46 * t57 + t46 * t58 + t46 * t59
             + t46 * t60 + t46 * t61 + t46 * t62 + t46 * t66 + t46 * t68 + t46 * t69 + t46 * t70 + t46 * t71 + t46 * t72
             + t46 * t73 + t46 * t74 + t46 * t75 + t46 * t76 + t46 * t77 + t46 * t78 + t46 * t79 + t46 * t80 + t46 * t81
             + t46 * t82 + t46 * t83 + t46 * t84 + t46 * t87 + t46 * t91 + t46 * t92 + t46 * t94 + t47 * t95 + t48 * t86
             + t48 * t95 + t64 * t90;
    // All four capacitors and Rlm are common to every term, with C1, C3 and Rlm arriving through
    // t131. If one of them is zero, this coefficient and num[4] both vanish and the order drops.
    den[4] = C2 * CA * t131
             * (Rtu * t121 + Rtu * t122 + Rtu * t127 + Rtu * t128 + Rv * t121 + Rv * t122 + Rv * t127 + Rv * t128
                + t116 * t119 + t118 * t119 + t119 * t120 + t119 * t124 + t119 * t125 + t119 * t19 + t120 * t123
                + t120 * t129 + t123 * t124 + t123 * t25 + t124 * t126 + t124 * t129 + t124 * t130 + t125 * t126
                + t125 * t130 + t126 * t25);
    // Every path from the input to the output passes through a capacitor, so DC is blocked.
    num[0] = 0;
    num[1] = Rv * (t0 + t15 + t17 + t2 + t34 + t4);
    // The terms with t46 are those of num[1] times the shunt time constant. The whole numerator
    // has the factor (1 + s * t46), so a change to one coefficient usually needs its counterpart
    // in the next.
    num[2] = Rv
             * (t0 * t46 + t0 * t63 + t109 + t110 + t113 + t117 + t132 + t133 + t134 + t135 + t136 + t137 + t138 + t139
                + t17 * t46 + t2 * t46 + t2 * t63 + t2 * t88 + t4 * t46 + t95);
    num[3] = Rv
             * (t0 * t108 + t106 * t17 + t108 * t2 + t109 * t46 + t110 * t46 + t114 * t2 + t131 * t18 + t131 * t20
                + t131 * t30 + t132 * t46 + t133 * t46 + t134 * t46 + t135 * t46 + t136 * t46 + t137 * t46 + t138 * t46
                + t139 * t46 + t46 * t95);
    // Rv is not missing here: it comes in through t96, which is t46 * Rv * t0.
    num[4] = C2 * C3 * t96 * (t118 + t124 + t125 + t19);

    // Scaling only the numerator leaves the poles alone, so volume and level change loudness but
    // not the tone curve. Volume at 0 makes the numerator all zero, giving silence.
    const double outputScale = volume * levelGain (parameters[4]);
    for (int i = 0; i < 5; ++i)
        num[i] *= outputScale;
}

} // namespace Norvex
