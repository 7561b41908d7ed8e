/*
 * Builds the three lookup curves of the preamp once and hands out a shared read-only set. Each
 * curve starts as a design made of a tube characteristic, anchors the table has to meet and lines
 * for inputs beyond it, which buildSplineCurve() turns into a table.
 */
#include "dsp/amps/preamps/WizardCurves.h"

#include "dsp/circuit/PreampCurveDesigns.h"

namespace Norvex
{

namespace
{
using namespace PreampCurveDesigns;

// A falling plate-voltage characteristic that keeps sinking slowly once the
// plate has bottomed out, so that the table can follow a stage driven far
// into grid conduction.
std::function<double (double)> sinkingPlateVoltage (double supply, double load, double sinkPerVolt)
{
    const auto plate = plateVoltageOnLoadLine (TubeLaws::triode12AX7, supply, load);
    // Capturing plate by value lets the returned function outlive this call. With sinkPerVolt at
    // 0.01 the extra slope takes off 1 V at v = 100.
    return [plate, sinkPerVolt] (double v) { return plate (v) - sinkPerVolt * v; };
}

WizardCurves buildWizardCurves()
{
    const auto& tube = TubeLaws::triode12AX7;
    WizardCurves c;

    // Triode stage 1: plate current on its load line, through the operating point
    // (-Vk0, Ip0), peaking at 5 V and dying out at the top of the range.
    c.p1 = buildSplineCurve (plateCurrentDesign (-4.4, 637, -4.4, 59.20000000000057, -6.776264e-21, 5.0,
                                                 { { -3.0, 0.00049294640142884 },
                                                   { -2.306758358714707, 0.0008535005927244706 },
                                                   { -2.0, 0.0010231560869728 },
                                                   { 0.0, 0.0022271636191229095 },
                                                   { 1.0, 0.002846668008673 },
                                                   { 5.0, 0.00324761246810133 },
                                                   { 20.0, 0.00235448561972616 } },
                                                 plateCurrentOnLoadLine (tube, 328.560453, 96330.573241, 8.0)));

    {
        CurveDesign d;
        d.firstKnot = -16.6;
        // 3507 knots 0.1 V apart span 350.6 V, from -16.6 to 334.0. An input of 0 V falls on index
        // (0 + 16.6) * 10 = 166, so first knot, count, offset and limits have to change together.
        d.knotCount = 3507;
        d.indexOffset = 16.6;
        d.scale = 10.0;
        d.lowerLimit = -16.599999999999966;
        d.upperLimit = 334.00000000000745;
        d.below = { 0.0, 330.72954620809907 };
        // At 334 V this line gives 0.00747 * 334 + 50.089, about 52.585, which is the last anchor.
        // Changing one without the other would leave a step at the upper limit.
        d.above = { 0.00747344048668993, 50.08900415213018 };
        d.characteristic = sinkingPlateVoltage (340.0, 100000.0, 0.01);
        d.anchors = { { -16.6, 330.7295462081064 }, { 0.0, 299.9872805643078 },    { 50.0, 112.92055151698003 },
                      { 100.0, 84.90368112569031 }, { 200.0, 56.002181297143046 }, { 334.0, 52.58513319990699 } };
        c.t2 = buildSplineCurve (d);
    }

    {
        CurveDesign d;
        d.firstKnot = -11.2;
        // 147 steps of 0.1 V lead from -11.2 to 3.5. The slopes of both outside lines are so small
        // that the output stays practically constant beyond the table.
        d.knotCount = 148;
        d.indexOffset = 11.2;
        d.scale = 10.0;
        d.lowerLimit = -11.199999999999976;
        d.upperLimit = 3.5000000000000027;
        d.below = { -6.282335e-9, 290.38093192046847 };
        d.above = { -1.848264e-9, 130.51125656306272 };
        d.characteristic = sinkingPlateVoltage (300.0, 100000.0, 0.01);
        d.anchors = { { -11.2, 290.38093199082874 },
                      { -5.0, 290.15566360489225 },
                      { 0.0, 195.76688483478006 },
                      { 3.5, 130.511256556595 } };
        c.t3 = buildSplineCurve (d);
    }
    return c;
}
} // namespace

const WizardCurves& getWizardCurves()
{
    // The stage constants of the preamp keep pointers to members of this object, so it has to stay
    // at one address while they are in use.
    static const WizardCurves curves = buildWizardCurves();
    return curves;
}

} // namespace Norvex
