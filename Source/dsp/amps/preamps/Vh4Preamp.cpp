/*
 * Builds the tube curves and stage constants of the Vh4 preamp and passes its gain knob on. The
 * curve tables are made first, because the stages keep pointers into them; both sets live in
 * function-local statics shared by every instance. Three stages take their constants through
 * atRestPoint, and the fourth is a static curve with a gain and a source resistance. Each object
 * adds its own gain-pot filter and two peaking sections, and is reset once when constructed.
 */
#include "dsp/amps/preamps/Vh4Preamp.h"

#include "dsp/circuit/PreampCurveDesigns.h"
#include "dsp/circuit/VoltageCurveDesigns.h"

#include <memory>

namespace Norvex
{

namespace
{
using namespace PreampCurveDesigns;
using namespace VoltageCurveDesigns;

// Names starting with p hold plate currents in amperes; vC and tD hold voltages. pC and vC
// describe the same stage, so they must keep the same first knot, knot count and limits.
struct Curves
{
    SplineCurve pA, pB, pC, vC, tD;
};

const Curves& getCurves()
{
    // Initialised on the first call, and the language makes concurrent first calls wait. The
    // tables never move afterwards, which the pointers in the stage constants depend on.
    static const Curves curves = []
    {
        const auto& tube = TubeLaws::triode12AX7;
        Curves c;
        // The knots lie 0.1 V apart, so the last one is -4.6 + 799 * 0.1 = 75.3 V; first knot,
        // count and upper limit must change together. The first anchor is the operating point,
        // where the cathode resistor carries the plate current: 2.18826 V * 4.55e-4 = 0.00099566
        // A. Moving it without changing the stage's 1/Rk would upset the balance at rest.
        c.pA = buildFittedCurve (plateCurrentDesign (-4.6, 800, -4.6, 75.3, 1.897354e-19, 3.0,
                                                     { { -2.1882598036050642, 0.0009956582106383008 },
                                                       { -3.0, 0.000569291 },
                                                       { -1.0, 0.00168 },
                                                       { 0.0, 0.00229165 },
                                                       { 1.0, 0.00290411 },
                                                       { 3.0, 0.0033929 },
                                                       { 10.0, 0.00311259 },
                                                       { 50.0, 0.00120217 } },
                                                     plateCurrentOnLoadLine (tube, 343.887677, 98974.193544, 8.0)));
        // The table reaches much higher than pA's, to -4.4 + 2329 * 0.1 = 228.5 V, with one more
        // anchor at 100 V to guide the long falling part. Its operating point follows the same
        // rule: 1.06675 V * 0.001471 = 0.0015692 A.
        c.pB =
            buildFittedCurve (plateCurrentDesign (-4.4, 2330, -4.400000000000001, 228.4999999999913, -1.084202e-19, 3.0,
                                                  { { -1.0667546572817173, 0.001569196100861385 },
                                                    { -3.0, 0.000500785 },
                                                    { -1.0, 0.00160921 },
                                                    { 0.0, 0.00222368 },
                                                    { 1.0, 0.00284103 },
                                                    { 3.0, 0.00334034 },
                                                    { 10.0, 0.00327592 },
                                                    { 50.0, 0.00267851 },
                                                    { 100.0, 0.00192776 } },
                                                  plateCurrentOnLoadLine (tube, 330.557105, 97454.193548, 8.0)));

        // This table ends at -0.1 V, just below zero grid-to-cathode voltage, and a straight line
        // continues it above. No load-line characteristic is passed, so the anchors and the
        // outside line alone describe the curve here.
        c.pC = buildFittedCurve (plateCurveCurrentDesign (-4.2, 42, -4.200000000000002, -0.10000000000000014,
                                                          { 0.0005342511383477, 0.00213346663875317 },
                                                          { { -1.0667462528185565, 0.0015691837378961108 },
                                                            { -3.0, 0.000454195 },
                                                            { -2.0, 0.00108686 },
                                                            { -1.0, 0.00160391 },
                                                            { -0.11, 0.0020747 } }));
        // The output dips below its upper constant just before the end of the table (130.818 V
        // at -0.11 V against 130.854 V from -0.1 V): a shallow minimum on the knot -0.2 V. On the
        // last segment the table is y0 + (y1 - y0)(2t^2 - t^3) (flat at the minimum, the secant
        // slope at the end), which passes 130.818 V at t = 0.9 for this minimum value.
        const double lastValue = 130.85408102785993;
        // At t = 0.9 the weight 2t^2 - t^3 is 1.62 - 0.729 = 0.891, which leaves 0.109 for the
        // minimum. Solving for it gives (130.818 - 116.591) / 0.109 = about 130.523 V, lower than
        // both the anchor at -0.11 V and the end value. If lastValue or that anchor changes, this
        // has to be worked out again.
        const double minimumValue = (130.818 - 0.891 * lastValue) / 0.109;
        // The valley builder is used because the curve turns upward again after -0.2 V. The last
        // argument names that turning point and must match the knot that carries minimumValue.
        c.vC = buildValleyCurve (voltageCurveDesign (-4.2, 42, -4.200000000000002, -0.10000000000000014,
                                                     { 0.0, 299.67062260581423 }, { 0.0, lastValue },
                                                     { { -3.0, 276.816 },
                                                       { -2.0, 234.654 },
                                                       { -1.0667462528185565, 179.9110152670661 },
                                                       { -1.0, 175.866 },
                                                       { -0.2, minimumValue },
                                                       { -0.11, 130.818 } }),
                                 -0.2);

        // Steep inverting stage after the tonestack, saturating above 2 V.
        c.tD = buildFittedCurve (voltageCurveDesign (-4.3, 206, -4.300000000000001, 16.199999999999964,
                                                     { 0.0, 316.7757138319132 }, { 0.0, 94.52604124532492 },
                                                     { { -3.0, 293.558 },
                                                       { -2.0, 263.015 },
                                                       { -1.0, 222.269 },
                                                       { 0.0, 177.0000122318698 },
                                                       { 1.0, 130.759 },
                                                       { 2.0, 109.939 },
                                                       { 5.0, 104.252 },
                                                       { 10.0, 98.9934 } },
                                                     plateVoltageOnLoadLine (tube, 330.0, 100000.0)));
        return c;
    }();
    return curves;
}

// Runs after the curves are complete, since getCurves returns only when its static is built.
Vh4Preamp::Stages buildStages()
{
    // A reference, so that the addresses taken below point into the static tables and not into a
    // copy that ends with this function.
    const auto& curves = getCurves();
    // Triode stages: G, F, G2, L, 1/Rk, 1/Ck, m, Vb, Rb, g, source resistance, plate curve [, output curve].
    return Vh4Preamp::Stages {
        .a = atRestPoint ({ 2e-4, 8e-4, 4e-8, 425.1434764194445, 4.55e-4, 21276.595745, 1.0, 343.887677, 98974.193544,
                            1.082192, 41095.890410958906, &curves.pA }),
        .b = atRestPoint ({ 1e-5, 4e-5, 1e-10, 462.50321946974987, 0.001471, 1000000.0, 1.0, 330.557105, 97454.193548,
                            1.082192, 41095.890410958906, &curves.pB }),
        .c = atRestPoint ({ 2.1276595744681e-6, 8.5106382978723e-6, 4.526935e-12, 464.1933394305782, 0.001471,
                            454545.454545, 1.0, 0.0, 0.0, 1.044046, 1982.074803322066, &curves.pC, &curves.vC }),
        .d = { &curves.tD, 1.018931, 1982.074803322066 },
    };
}
} // namespace

const Vh4Preamp::Stages& Vh4Preamp::getStages()
{
    // Built once and then only read, so all instances can share it; the running state belongs to
    // each object.
    static const Stages stages = buildStages();
    return stages;
}

// The peaking sections get fixed settings here, and setParameter does not touch them.
Vh4Preamp::Vh4Preamp()
    : gainPot (std::make_unique<Vh4Filter2>()),
      eq1 (makePeakingSection (1000.0f, 0.9f, 1.5848932266235352f, 2.818382978439331f)),
      eq2 (makePeakingSection (22000.0f, 0.07f, 1.6788040399551392f, 1.0f))
{
    // Comes last, when the filters and sections it may reset have been constructed.
    onReset();
}

void Vh4Preamp::setParameter (int id, float value)
{
    // Only the gain id has an effect. The new value is a target for the smoother, so the filter is
    // not switched abruptly from here.
    if (id == GainParameter)
        gainPot.setTarget (0, value);
}

} // namespace Norvex
