/*
 * Computes a fourth-order passive tone network from bass, middle, treble, volume and level
 * settings. The signal enters through a source resistance and splits: one way runs through the
 * bass pot, whose wiper reaches the output over RC, the other through CT1 and the treble pot,
 * whose wiper is the output itself. Both pots end on the shared middle resistance to ground.
 * updateCoefficients() has computeAnalogCoefficients() fill the analog polynomials and then has
 * them converted to digital ones; volume and level only scale the numerator.
 */
#include "dsp/amps/tonestacks/BaxandallTonestack.h"

#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

BaxandallTonestack::BaxandallTonestack()
{
    // All five values have to be in place before the first update, which reads every one of them.
    for (int i = 0; i < 5; ++i)
        parameters[i] = 0.5f;
    updateCoefficients();
    // Second pass through the change hook, as a parameter change would do.
    for (int i = 0; i < 5; ++i)
        parameterWillChange (i, parameters[i]);
    updateCoefficients();
}

void BaxandallTonestack::updateCoefficients()
{
    // The order matters: the digital step works from the analog arrays, so running it first would
    // leave the filter at the previous knob positions.
    computeAnalogCoefficients (analogDenominator, analogNumerator);
    updateDigitalCoefficients();
}

// Writes only through den and num, which need room for five values each and must not overlap.
// Index n holds the factor of s to the power n, so num[0] / den[0] is the gain at 0 Hz and num[4]
// / den[4] the gain approached at high frequencies.
void BaxandallTonestack::computeAnalogCoefficients (double* den, double* num) const
{
    // Each of these four knobs becomes a wiper position; only the middle control uses the linear
    // taper. parameters[4] is read at the end instead, because it sets a gain and is no part of
    // the network.
    const double bass = knobToPotFraction (KnobTaperLogarithmic, parameters[0]);
    const double middle = knobToPotFraction (KnobTaperLinear, parameters[1]);
    const double treble = knobToPotFraction (KnobTaperLogarithmic, parameters[2]);
    const double volume = knobToPotFraction (KnobTaperLogarithmic, parameters[3]);

    const double RS = sourceResistance;
    const double RA = inputResistance;
    const double RC = bassWiperResistance;
    const double RF = bassFootResistance;
    // A pot is split at its wiper into an upper and a lower part whose sum stays constant: at a
    // bass fraction of 0.25, Rbu is 0.75 and Rbl 0.25 of bassResistance. Turning bass up therefore
    // moves the wiper towards the input.
    const double Rbu = (1.0 - bass) * bassResistance;
    const double Rbl = bass * bassResistance;
    // The middle pot works as a variable resistor, not as a divider. It lies in the foot of both
    // the bass and the treble branch, so raising it lifts the lower ends of the two together.
    const double Rm = middle * middleResistance;
    const double Rtu = (1.0 - treble) * trebleResistance;
    const double Rtl = treble * trebleResistance;
    // Stays at the full track resistance whatever the volume position, so turning the volume does
    // not change the load on the network or its tone.
    const double Rv = volumeResistance;
    const double CT1 = trebleTopCapacitance;
    const double CB1 = bassTopCapacitance;
    const double CB2 = bassFootCapacitance;
    const double CT2 = trebleFootCapacitance;

    // Fully expanded nodal determinants of the network (output node over input, with the source
    // driving 1 V); every term of a coefficient has the same sign, so the sums do not cancel.
    const double t0 = RA * RC;
    // t0 to t20 are the 21 products of two resistances that make up den[0]. Later products are
    // chained from earlier ones and shared between sums, so a change to one line can reach several
    // coefficients: t143 alone enters den[2], den[3], den[4] and num[3].
    const double t1 = RA * RF;
    const double t2 = RA * Rbl;
    const double t3 = RA * Rm;
    const double t4 = RA * Rv;
    const double t5 = RC * RF;
    const double t6 = RC * RS;
    const double t7 = RC * Rbl;
    const double t8 = RC * Rbu;
    const double t9 = RC * Rm;
    const double t10 = RF * RS;
    const double t11 = RF * Rbu;
    const double t12 = RF * Rv;
    const double t13 = RS * Rbl;
    const double t14 = RS * Rm;
    const double t15 = RS * Rv;
    const double t16 = Rbl * Rbu;
    const double t17 = Rbl * Rv;
    const double t18 = Rbu * Rm;
    const double t19 = Rbu * Rv;
    const double t20 = Rm * Rv;
    // The time constant of CB1 across the upper bass part, for example 1 ms for 10 nF and 100
    // kOhm. Because CB1 bridges Rbu, each finished term with CB1 also carries Rbu; where a helper
    // lacks it, as t161 does, the sums bring it in through a factor such as t87.
    const double t21 = CB1 * Rbu;
    const double t22 = t2 * t21;
    const double t23 = t21 * t4;
    const double t24 = t21 * t6;
    const double t25 = t21 * t7;
    const double t26 = Rm * t8;
    const double t27 = CB1 * t26;
    const double t28 = t10 * t21;
    const double t29 = CB1 * t11;
    const double t30 = Rv * t29;
    const double t31 = t13 * t21;
    const double t32 = t14 * t21;
    const double t33 = t15 * t21;
    const double t34 = CB1 * t16;
    const double t35 = Rv * t34;
    const double t36 = CB1 * t18;
    const double t37 = Rv * t36;
    // The same for CB2 across the lower bass part. t38 is zero with the wiper at the foot of the
    // track and t21 with it at the top: a capacitor across no resistance has no effect, and its
    // terms drop out without a special case.
    const double t38 = CB2 * Rbl;
    const double t39 = CB2 * t2;
    const double t40 = Rv * t39;
    const double t41 = t38 * t6;
    const double t42 = CB2 * t7;
    const double t43 = Rbu * t42;
    const double t44 = Rm * t42;
    const double t45 = t10 * t38;
    const double t46 = t11 * t38;
    const double t47 = t12 * t38;
    const double t48 = CB2 * t13;
    const double t49 = Rm * t48;
    const double t50 = Rv * t48;
    const double t51 = CB2 * t16;
    const double t52 = Rv * t51;
    const double t53 = Rm * t17;
    const double t54 = CB2 * t53;
    // CT1 lies in series with Rtu, not across it, so its terms do not vanish when Rtu reaches zero
    // at full treble. CT1 then joins the input node straight to the output, and products such as
    // this one describe that path.
    const double t55 = CT1 * t0;
    const double t56 = RS * t55;
    const double t57 = Rtu * t55;
    const double t58 = Rv * t55;
    const double t59 = CT1 * t1;
    const double t60 = RS * t59;
    const double t61 = Rtu * t59;
    const double t62 = Rv * t59;
    const double t63 = CT1 * t2;
    const double t64 = RS * t63;
    const double t65 = CT1 * t3;
    const double t66 = RS * t65;
    const double t67 = RS * t4;
    const double t68 = CT1 * t67;
    const double t69 = Rtu * t63;
    const double t70 = Rv * t63;
    const double t71 = Rtu * t65;
    const double t72 = Rv * t65;
    const double t73 = CT1 * Rtu;
    const double t74 = t4 * t73;
    const double t75 = CT1 * t5;
    const double t76 = RS * t75;
    const double t77 = Rtu * t75;
    const double t78 = Rv * t75;
    const double t79 = CT1 * t6;
    const double t80 = Rbu * t79;
    const double t81 = Rm * t79;
    const double t82 = t6 * t73;
    const double t83 = Rv * t79;
    const double t84 = CT1 * t7;
    const double t85 = Rtu * t84;
    const double t86 = Rv * t84;
    const double t87 = CT1 * t8;
    const double t88 = Rtu * t87;
    const double t89 = Rv * t87;
    const double t90 = CT1 * t9;
    const double t91 = Rtu * t90;
    const double t92 = Rv * t90;
    const double t93 = CT1 * Rbu;
    const double t94 = t10 * t93;
    const double t95 = t10 * t73;
    const double t96 = CT1 * t11;
    const double t97 = Rtu * t96;
    const double t98 = Rv * t96;
    const double t99 = t12 * t73;
    const double t100 = t13 * t93;
    const double t101 = t13 * t73;
    const double t102 = t14 * t93;
    const double t103 = t15 * t93;
    const double t104 = t14 * t73;
    const double t105 = t15 * t73;
    const double t106 = t16 * t73;
    const double t107 = CT1 * t16;
    const double t108 = Rv * t107;
    const double t109 = t17 * t73;
    const double t110 = t18 * t73;
    const double t111 = CT1 * t18;
    const double t112 = Rv * t111;
    const double t113 = t19 * t73;
    const double t114 = t20 * t73;
    const double t115 = Rm * t0;
    // CT2 lies in series with Rtl at the foot of the treble pot. With treble at zero t127
    // vanishes, but products like this one stay, because CT2 then connects the output straight to
    // the top of the middle resistance.
    const double t116 = CT2 * t115;
    const double t117 = Rtl * t0;
    const double t118 = CT2 * t117;
    const double t119 = CT2 * Rv;
    const double t120 = Rm * t1;
    const double t121 = CT2 * t120;
    const double t122 = Rtl * t1;
    const double t123 = CT2 * t122;
    const double t124 = CT2 * t2;
    const double t125 = Rtl * t3;
    const double t126 = CT2 * t125;
    const double t127 = CT2 * Rtl;
    const double t128 = Rm * t5;
    const double t129 = CT2 * t128;
    const double t130 = Rtl * t5;
    const double t131 = CT2 * t130;
    const double t132 = CT2 * Rm;
    const double t133 = t132 * t6;
    const double t134 = t127 * t6;
    const double t135 = CT2 * t9;
    const double t136 = t10 * t132;
    const double t137 = t10 * t127;
    const double t138 = t127 * t14;
    const double t139 = t127 * t15;
    const double t140 = t127 * t17;
    const double t141 = t127 * t19;
    const double t142 = t127 * t20;
    // Both bass capacitors with the parts they bridge: CB1 * CB2 * Rbu * Rbl. The product is
    // largest at a bass fraction of 0.5 and zero at either end of the track, and it is the common
    // factor of den[4].
    const double t143 = CB2 * t34;
    const double t144 = CB1 * t19;
    const double t145 = t36 * t42;
    const double t146 = CB2 * t17;
    // Here CB1 meets CT1. Written out, t147 is CB1 * Rbu * CT1 * RA * RC * RS: two capacitances
    // and four resistances, which is the make-up of a den[2] term.
    const double t147 = t21 * t56;
    const double t148 = t21 * t57;
    const double t149 = t21 * t60;
    const double t150 = t21 * t61;
    const double t151 = t21 * t64;
    const double t152 = t21 * t66;
    const double t153 = CT1 * RS * t23;
    const double t154 = t21 * t69;
    const double t155 = t21 * t71;
    const double t156 = t23 * t73;
    const double t157 = t21 * t76;
    const double t158 = t21 * t77;
    const double t159 = t24 * t73;
    const double t160 = t21 * t85;
    const double t161 = CB1 * Rm;
    const double t162 = CB1 * t20;
    const double t163 = t28 * t73;
    const double t164 = t30 * t73;
    const double t165 = t31 * t73;
    const double t166 = t32 * t73;
    const double t167 = t33 * t73;
    const double t168 = t35 * t73;
    const double t169 = t37 * t73;
    const double t170 = CT2 * t0;
    const double t171 = CT2 * t1;
    const double t172 = CT2 * t5;
    const double t173 = CT2 * t6;
    const double t174 = CT2 * t7;
    const double t175 = Rm * Rtl;
    const double t176 = CT2 * t175;
    const double t177 = CB1 * t176;
    const double t178 = CT2 * t162;
    const double t179 = CT2 * t10;
    const double t180 = CT2 * t20;
    const double t181 = CT2 * t13;
    const double t182 = t38 * t57;
    const double t183 = t38 * t61;
    const double t184 = CB2 * t63;
    const double t185 = CB2 * Rm;
    const double t186 = CB2 * t69;
    const double t187 = t38 * t77;
    const double t188 = CB2 * t107;
    const double t189 = Rm * t38;
    const double t190 = t41 * t73;
    const double t191 = CB2 * Rbu;
    const double t192 = t191 * t85;
    const double t193 = CB2 * t84;
    const double t194 = t45 * t73;
    const double t195 = t38 * t97;
    const double t196 = t47 * t73;
    const double t197 = CT1 * t19;
    const double t198 = Rm * t73;
    const double t199 = t50 * t73;
    const double t200 = t52 * t73;
    const double t201 = CT2 * t42;
    const double t202 = CT2 * t11;
    const double t203 = CT2 * t12;
    const double t204 = CT2 * t55;
    const double t205 = CT2 * t59;
    const double t206 = CT2 * t63;
    const double t207 = CT2 * t75;
    const double t208 = CT2 * Rbl;
    const double t209 = Rm * t208;
    const double t210 = Rtl * t208;
    const double t211 = CT2 * t79;
    const double t212 = t132 * t85;
    const double t213 = t132 * t88;
    const double t214 = CT2 * t198;
    const double t215 = CB2 * t55;
    const double t216 = CB2 * t59;
    const double t217 = CB2 * t75;
    // t143 times Rv, which makes it the common factor of num[4] as t143 is that of den[4].
    const double t218 = CB2 * t35;
    const double t219 = CB2 * t85;
    const double t220 = CB2 * t29;
    const double t221 = t36 * t73;
    const double t222 = CB1 * t48;
    const double t223 = t127 * t36;
    const double t224 = CB1 * t141;
    const double t225 = CT2 * t29;
    const double t226 = CT2 * t36;
    const double t227 = CT2 * t144;
    const double t228 = CT2 * t34;
    const double t229 = t127 * t34;
    const double t230 = t127 * t55;
    const double t231 = CT2 * t189;
    const double t232 = CT2 * t146;
    const double t233 = t127 * t59;
    const double t234 = t127 * t75;
    const double t235 = CB2 * t108;
    const double t236 = t127 * t189;
    const double t237 = CB2 * t140;
    const double t238 = CT2 * t18;
    const double t239 = t111 * t127;
    const double t240 = t127 * t198;
    // The five products from here to t245 hold resistances only. They are used just inside the
    // brackets of den[4] and num[4], where the capacitances stand outside as part of the common
    // factor.
    const double t241 = Rtu * Rv;
    const double t242 = Rtl * Rtu;
    const double t243 = Rm * Rtu;
    const double t244 = Rtl * t9;
    const double t245 = Rtu * t9;
    const double t246 = CT1 * CT2;
    // From t247 on the products serve the numerator alone. They leave out Rv because each num line
    // multiplies by it once, directly or through t218; a term with its own Rv would count it
    // twice.
    const double t247 = RF * t38;
    const double t248 = RF * t73;
    const double t249 = Rbl * t73;
    const double t250 = CT2 * RF;
    const double t251 = t29 * t38;
    const double t252 = t21 * t55;
    const double t253 = t21 * t59;
    const double t254 = t21 * t63;
    const double t255 = t21 * t65;
    const double t256 = t21 * t75;
    const double t257 = t21 * t84;
    const double t258 = t29 * t73;
    const double t259 = t34 * t73;
    const double t260 = t38 * t55;
    const double t261 = t38 * t59;
    const double t262 = t38 * t75;
    const double t263 = t191 * t84;
    const double t264 = t38 * t96;
    const double t265 = t247 * t73;
    const double t266 = t189 * t73;
    const double t267 = RF * Rtu;
    // Equals T*B + T*O + B*O, with T = RS + RA + Rbu above the bass wiper, B = Rbl + RF + Rm below
    // it and O = RC + Rv towards the output. This is the network with all capacitors open, which
    // gives a quick check after a resistance has been added or moved.
    den[0] = t0 + t1 + t10 + t11 + t12 + t13 + t14 + t15 + t16 + t17 + t18 + t19 + t2 + t20 + t3 + t4 + t5 + t6 + t7
             + t8 + t9;
    // One capacitance and three resistances per term. Divided by den[0], the sum is the total of
    // four time constants, one for each capacitor with the other three open. A term of another
    // make-up would not share the unit of the sum.
    den[1] = CT2 * t26 + CT2 * t53 + Rbl * t79 + Rm * t124 + Rm * t39 + Rm * t51 + Rtl * t124 + Rtl * t135 + Rv * t135
             + t0 * t119 + t0 * t21 + t0 * t38 + t1 * t119 + t1 * t21 + t1 * t38 + t10 * t119 + t100 + t101 + t102
             + t103 + t104 + t105 + t106 + t108 + t109 + t11 * t119 + t11 * t127 + t11 * t132 + t110 + t112 + t113
             + t114 + t116 + t118 + t119 * t13 + t119 * t16 + t119 * t2 + t119 * t5 + t119 * t6 + t119 * t7 + t119 * t8
             + t12 * t127 + t12 * t132 + t121 + t123 + t126 + t127 * t13 + t127 * t16 + t127 * t18 + t127 * t4
             + t127 * t7 + t127 * t8 + t129 + t13 * t132 + t131 + t132 * t16 + t132 * t7 + t133 + t134 + t136 + t137
             + t138 + t139 + t140 + t141 + t142 + t21 * t3 + t21 * t5 + t22 + t23 + t24 + t25 + t27 + t28 + t30 + t31
             + t32 + t33 + t35 + t37 + t38 * t5 + t40 + t41 + t43 + t44 + t45 + t46 + t47 + t49 + t50 + t52 + t54 + t56
             + t57 + t58 + t60 + t61 + t62 + t64 + t66 + t68 + t69 + t70 + t71 + t72 + t74 + t76 + t77 + t78 + t80 + t81
             + t82 + t83 + t85 + t86 + t88 + t89 + t91 + t92 + t94 + t95 + t97 + t98 + t99;
    // Two capacitances and four resistances per term, over all six pairs of the four capacitors.
    // The pair CB1 and CB2 shows the pattern: its terms add up to t143 times what den[0] would be
    // with Rbu and Rbl shorted, starting with t0 * t143.
    den[2] = Rv * t186 + t0 * t143 + t1 * t143 + t10 * t143 + t10 * t188 + t100 * t127 + t101 * t119 + t101 * t127
             + t102 * t127 + t103 * t127 + t104 * t127 + t105 * t127 + t106 * t119 + t106 * t127 + t107 * t180
             + t108 * t127 + t109 * t127 + t110 * t127 + t111 * t173 + t111 * t179 + t111 * t181 + t111 * t48
             + t112 * t127 + t113 * t127 + t114 * t127 + t118 * t21 + t118 * t38 + t119 * t57 + t119 * t61 + t119 * t69
             + t119 * t77 + t119 * t82 + t119 * t85 + t119 * t88 + t119 * t91 + t119 * t95 + t119 * t97 + t123 * t21
             + t123 * t38 + t124 * t144 + t124 * t36 + t126 * t21 + t127 * t22 + t127 * t23 + t127 * t24 + t127 * t25
             + t127 * t28 + t127 * t30 + t127 * t31 + t127 * t32 + t127 * t33 + t127 * t35 + t127 * t37 + t127 * t40
             + t127 * t41 + t127 * t43 + t127 * t45 + t127 * t46 + t127 * t47 + t127 * t50 + t127 * t52 + t127 * t56
             + t127 * t57 + t127 * t58 + t127 * t60 + t127 * t61 + t127 * t62 + t127 * t64 + t127 * t66 + t127 * t68
             + t127 * t69 + t127 * t70 + t127 * t71 + t127 * t72 + t127 * t74 + t127 * t76 + t127 * t77 + t127 * t78
             + t127 * t80 + t127 * t82 + t127 * t83 + t127 * t85 + t127 * t86 + t127 * t88 + t127 * t89 + t127 * t91
             + t127 * t92 + t127 * t94 + t127 * t95 + t127 * t97 + t127 * t98 + t127 * t99 + t131 * t21 + t131 * t38
             + t132 * t57 + t132 * t61 + t132 * t69 + t132 * t77 + t132 * t97 + t14 * t184 + t14 * t204 + t14 * t205
             + t14 * t206 + t14 * t207 + t143 * t20 + t143 * t5 + t143 * t6 + t144 * t170 + t144 * t171 + t144 * t172
             + t144 * t173 + t144 * t174 + t144 * t179 + t144 * t181 + t144 * t39 + t144 * t48 + t144 * t55 + t144 * t59
             + t144 * t63 + t144 * t65 + t144 * t75 + t144 * t79 + t144 * t84 + t145 + t146 * t170 + t146 * t171
             + t146 * t172 + t146 * t173 + t146 * t176 + t146 * t179 + t146 * t198 + t146 * t202 + t146 * t29
             + t146 * t55 + t146 * t59 + t146 * t75 + t146 * t79 + t146 * t96 + t147 + t148 + t149 + t15 * t184
             + t15 * t204 + t15 * t205 + t15 * t206 + t15 * t207 + t150 + t151 + t152 + t153 + t154 + t155 + t156 + t157
             + t158 + t159 + t16 * t214 + t160 + t161 * t88 + t162 * t87 + t163 + t164 + t165 + t166 + t167 + t168
             + t169 + t17 * t211 + t17 * t214 + t170 * t189 + t170 * t36 + t171 * t189 + t171 * t36 + t172 * t189
             + t172 * t36 + t173 * t189 + t173 * t198 + t173 * t36 + t174 * t36 + t176 * t39 + t176 * t42 + t176 * t48
             + t176 * t51 + t176 * t79 + t177 * t8 + t178 * t8 + t179 * t189 + t179 * t197 + t179 * t198 + t179 * t36
             + t18 * t201 + t180 * t29 + t180 * t34 + t180 * t42 + t180 * t55 + t180 * t59 + t180 * t63 + t180 * t75
             + t180 * t84 + t180 * t87 + t180 * t96 + t181 * t197 + t181 * t198 + t181 * t36 + t182 + t183 + t184 * t20
             + t185 * t69 + t185 * t85 + t187 + t188 * t20 + t188 * t6 + t189 * t202 + t189 * t203 + t189 * t79
             + t19 * t193 + t19 * t201 + t19 * t211 + t190 + t192 + t193 * t20 + t194 + t195 + t196 + t197 * t48
             + t198 * t203 + t198 * t48 + t198 * t51 + t199 + t200 + t209 * t79 + t210 * t79 + t212 + t213 + t34 * t79
             + t36 * t39 + t36 * t48 + t36 * t79 + t48 * t55 + t48 * t59 + t48 * t75;
    // Three capacitances and five resistances per term, in the four ways of leaving one capacitor
    // out: t127 * t147 lacks CB2, for instance, and t116 * t143 lacks CT1.
    den[3] =
        CB1 * t142 * t87 + CB2 * t238 * t86 + CT1 * t141 * t48 + CT2 * t19 * t219 + CT2 * t37 * t84 + CT2 * t54 * t96
        + Rtl * t119 * t186 + t101 * t226 + t101 * t227 + t109 * t220 + t113 * t222 + t114 * t143 + t114 * t225
        + t114 * t228 + t116 * t143 + t118 * t143 + t121 * t143 + t123 * t143 + t127 * t147 + t127 * t148 + t127 * t149
        + t127 * t150 + t127 * t151 + t127 * t152 + t127 * t153 + t127 * t154 + t127 * t155 + t127 * t156 + t127 * t157
        + t127 * t158 + t127 * t159 + t127 * t160 + t127 * t163 + t127 * t164 + t127 * t165 + t127 * t166 + t127 * t167
        + t127 * t168 + t127 * t169 + t127 * t182 + t127 * t183 + t127 * t187 + t127 * t190 + t127 * t192 + t127 * t194
        + t127 * t195 + t127 * t196 + t127 * t199 + t127 * t200 + t129 * t143 + t131 * t143 + t133 * t143 + t133 * t188
        + t134 * t143 + t134 * t188 + t136 * t143 + t136 * t188 + t137 * t143 + t137 * t188 + t138 * t184 + t139 * t184
        + t140 * t215 + t140 * t216 + t140 * t217 + t140 * t220 + t141 * t193 + t141 * t222 + t142 * t143 + t142 * t184
        + t142 * t188 + t142 * t193 + t143 * t57 + t143 * t61 + t143 * t77 + t143 * t81 + t143 * t82 + t143 * t95
        + t144 * t186 + t170 * t218 + t171 * t218 + t172 * t218 + t173 * t218 + t173 * t235 + t176 * t186 + t176 * t219
        + t177 * t88 + t178 * t88 + t179 * t218 + t179 * t235 + t180 * t219 + t184 * t32 + t184 * t33 + t184 * t37
        + t186 * t36 + t193 * t37 + t198 * t237 + t201 * t37 + t204 * t32 + t204 * t33 + t204 * t37 + t204 * t49
        + t204 * t50 + t204 * t54 + t205 * t32 + t205 * t33 + t205 * t37 + t205 * t49 + t205 * t50 + t205 * t54
        + t206 * t32 + t206 * t33 + t206 * t37 + t207 * t32 + t207 * t33 + t207 * t37 + t207 * t49 + t207 * t50
        + t207 * t54 + t211 * t35 + t215 * t31 + t215 * t35 + t216 * t31 + t216 * t35 + t217 * t31 + t217 * t35
        + t218 * t79 + t219 * t238 + t219 * t36 + t221 * t48 + t223 * t39 + t223 * t42 + t223 * t48 + t223 * t79
        + t224 * t39 + t224 * t55 + t224 * t59 + t224 * t63 + t224 * t65 + t224 * t75 + t224 * t79 + t224 * t84
        + t225 * t54 + t226 * t57 + t226 * t61 + t226 * t69 + t226 * t77 + t226 * t82 + t226 * t85 + t226 * t95
        + t227 * t57 + t227 * t61 + t227 * t69 + t227 * t77 + t227 * t82 + t227 * t85 + t227 * t95 + t228 * t81
        + t229 * t79 + t230 * t48 + t231 * t57 + t231 * t61 + t231 * t77 + t231 * t82 + t231 * t95 + t231 * t97
        + t231 * t99 + t232 * t57 + t232 * t61 + t232 * t77 + t232 * t82 + t232 * t95 + t232 * t97 + t233 * t48
        + t234 * t48 + t236 * t79 + t237 * t79 + t237 * t96 + t239 * t48 + t240 * t48 + t240 * t51;
    // All four capacitances and six resistances per term. With the bass wiper at an end of its
    // track t143 is zero, and so is t218 in num[4]; both polynomials then lose their highest power
    // together and the network is of third order at most.
    den[4] = t143 * t246
             * (RS * t117 + RS * t122 + RS * t125 + RS * t130 + Rtl * Rv * t6 + Rtl * t67 + Rtu * t115 + Rtu * t117
                + Rtu * t120 + Rtu * t122 + Rtu * t125 + Rtu * t128 + Rtu * t130 + Rtu * t244 + Rv * t117 + Rv * t122
                + Rv * t125 + Rv * t130 + Rv * t244 + Rv * t245 + t0 * t14 + t0 * t15 + t0 * t20 + t0 * t241 + t1 * t14
                + t1 * t15 + t1 * t20 + t1 * t241 + t10 * t241 + t10 * t242 + t10 * t243 + t12 * t242 + t12 * t243
                + t14 * t242 + t14 * t5 + t15 * t242 + t15 * t5 + t175 * t6 + t20 * t242 + t20 * t5 + t241 * t5
                + t241 * t6 + t242 * t4 + t242 * t6 + t243 * t6);
    // With T, B and O as in den[0], the gain at 0 Hz is Rv * B / (T*B + T*O + B*O). For T = B = 1,
    // RC = 1 and Rv = 7 in any common unit this is 7 / 17, about 0.41, before the output scale.
    // With bass and middle both at zero, Rv * RF is what remains here.
    num[0] = Rv * (RF + Rbl + Rm);
    // Terms with CT1 but without Rtu, such as t55, are the treble path that feeds the output past
    // the bass network; den[1] holds each of them times Rv. The other CT1 terms, t198, t248 and
    // t249, are CT1 * Rtu times Rm, RF and Rbl.
    num[1] = Rv
             * (Rm * t250 + Rtl * t250 + t107 + t111 + t135 + t176 + t189 + t198 + t209 + t210 + t247 + t248 + t249
                + t29 + t34 + t36 + t55 + t59 + t63 + t65 + t75 + t84 + t87 + t90 + t96);
    // Pairs of capacitors as in den[2]. For CB1 and CB2 the terms are t251 and t185 * t34,
    // together t143 * (RF + Rm): the bracket of num[0] with Rbl shorted.
    num[2] = Rv
             * (CT2 * t27 + CT2 * t44 + CT2 * t91 + t107 * t127 + t107 * t132 + t107 * t185 + t127 * t247 + t127 * t248
                + t127 * t249 + t127 * t29 + t127 * t63 + t127 * t65 + t127 * t84 + t127 * t87 + t127 * t90 + t127 * t96
                + t132 * t247 + t132 * t248 + t132 * t249 + t132 * t29 + t132 * t34 + t132 * t55 + t132 * t59
                + t132 * t63 + t132 * t75 + t132 * t84 + t132 * t87 + t132 * t96 + t161 * t87 + t185 * t34 + t185 * t63
                + t185 * t84 + t221 + t223 + t229 + t230 + t233 + t234 + t236 + t239 + t240 + t251 + t252 + t253 + t254
                + t255 + t256 + t257 + t258 + t259 + t260 + t261 + t262 + t263 + t264 + t265 + t266);
    // Triples of capacitors as in den[3]. A term in the bracket has four resistances, since Rv in
    // front is the fifth.
    num[3] =
        Rv
        * (CB1 * t213 + CB2 * t212 + CT2 * t145 + t127 * t221 + t127 * t251 + t127 * t252 + t127 * t253 + t127 * t254
           + t127 * t255 + t127 * t256 + t127 * t257 + t127 * t258 + t127 * t259 + t127 * t260 + t127 * t261
           + t127 * t262 + t127 * t263 + t127 * t264 + t127 * t265 + t127 * t266 + t143 * t176 + t143 * t198
           + t143 * t55 + t143 * t59 + t143 * t75 + t176 * t184 + t176 * t188 + t176 * t193 + t177 * t87 + t184 * t36
           + t189 * t204 + t189 * t205 + t189 * t207 + t193 * t238 + t193 * t36 + t204 * t36 + t205 * t36 + t206 * t36
           + t207 * t36 + t214 * t247 + t214 * t29 + t214 * t34 + t226 * t84 + t231 * t29 + t231 * t96 + t251 * t73);
    // Each term in the bracket carries Rm or Rtl. With middle and treble both at zero num[4] is
    // therefore zero, while den[4] keeps terms such as t0 * t15: CT2 then ties the output to
    // ground at high frequencies.
    num[4] = t218 * t246
             * (Rm * t267 + Rtl * t267 + Rtu * t175 + t115 + t117 + t120 + t122 + t125 + t128 + t130 + t244 + t245);

    // The unloaded volume pot divides the output node's voltage by its position.
    const double outputScale = volume * levelGain (parameters[4]);
    // The five here counts coefficients, not parameters. All of them take the same factor, so the
    // shape of the response stays as it is: a volume position of 0.5 with a level gain of 1 halves
    // each one. Scaling den as well would cancel the effect.
    for (int i = 0; i < 5; ++i)
        num[i] *= outputScale;
}

} // namespace Norvex
