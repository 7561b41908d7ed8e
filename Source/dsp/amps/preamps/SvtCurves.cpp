#include "dsp/amps/preamps/SvtCurves.h"

#include "dsp/circuit/PreampCurveDesigns.h"

namespace Norvex
{

namespace
{
using namespace PreampCurveDesigns;

SvtCurves buildSvtCurves()
{
    const auto& tube = TubeLaws::triode12AX7;
    SvtCurves c;

    // Stage A: plate volts of a triode on its load line, cut off below -3.7 V and
    // bottomed out from 5 V.
    {
        CurveDesign d;
        d.firstKnot = -3.7;
        d.knotCount = 88;
        d.indexOffset = 3.7;
        d.scale = 10.0;
        d.lowerLimit = -3.700000000000002;
        d.upperLimit = 4.999999999999999;
        d.below = { 0.0, 260.10425414617634 };
        d.above = { 0.0, 67.82152162060835 };
        d.characteristic = plateVoltageOnLoadLine (tube, 270.0, 100000.0);
        d.anchors = { { -3.7, 260.104254146176 },
                      { -1.0, 229.21670277690043 },
                      { 0.0, 212.12263145169064 },
                      { 1.0, 188.56718736250588 },
                      { 5.0, 67.82152162060858 } };
        c.a = buildSplineCurve (d);
    }

    // Stage B: a plate-voltage curve driven far into grid conduction, where the
    // plate keeps sinking slowly instead of bottoming out.
    {
        CurveDesign d;
        d.firstKnot = -4.8;
        d.knotCount = 3719;
        d.indexOffset = 4.8;
        d.scale = 10.0;
        d.lowerLimit = -4.799999999999999;
        d.upperLimit = 367.00000000001495;
        d.below = { 0.0, 360.74837242396956 };
        d.above = { -0.1562829521517628, 134.5185248202746 };
        const auto plate = plateVoltageOnLoadLine (tube, 370.0, 100000.0);
        d.characteristic = [plate] (double v) { return plate (v) - 0.05 * v; };
        d.anchors = { { -4.8, 360.74837242396865 }, { 0.0, 294.2416960832097 },   { 10.0, 181.4637068611901 },
                      { 50.0, 153.42100688289108 }, { 100.0, 134.5030230928741 }, { 367.0, 77.16268138060578 } };
        c.b = buildSplineCurve (d);
    }

    // Stage C: a cathode follower, following its grid with a gain near 1 and
    // flattening towards the supply above and towards cut-off below.
    {
        CurveDesign d;
        d.firstKnot = -267.1;
        d.knotCount = 5343;
        d.indexOffset = 267.099999999992;
        d.scale = 9.999999999998;
        d.lowerLimit = -267.09999999999224;
        d.upperLimit = 267.09999999999224;
        d.below = { 0.02796467668638311, 1.1535780670644378 };
        d.above = { 0.4124930578944003, 84.6863586811913 };
        d.characteristic = cathodeFollowerOutput (tube, 300.0, 100000.0);
        d.anchors = { { -267.1, -6.315787075868273 }, { -1.0, 2.708315760553113 },
                      { 0.0, 3.6335899727980303 },    { 1.0, 4.565723444610638 },
                      { 10.0, 13.076371775541968 },   { 50.0, 51.525033365944054 },
                      { 100.0, 99.9734759585312 },    { 250.0, 187.7 },
                      { 267.1, 194.86325444479183 } };
        c.c = buildSplineCurve (d);
    }
    return c;
}
} // namespace

const SvtCurves& getSvtCurves()
{
    static const SvtCurves curves = buildSvtCurves();
    return curves;
}

} // namespace Norvex
