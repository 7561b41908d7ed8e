#include "dsp/amps/preamps/UberCurves.h"

#include "dsp/circuit/PreampCurveDesigns.h"

namespace Norvex
{

namespace
{
using namespace PreampCurveDesigns;

UberCurves buildUberCurves()
{
    const auto& tube = TubeLaws::triode12AX7;
    UberCurves c;

    // Triode stages: 12AX7 plate current on each stage's plate load, through the
    // operating point, the 0 V value, the peak and the value far up the grid range.
    c.p1 = buildSplineCurve (plateCurrentDesign (-3.8, 765, -3.8000000000000025, 72.60000000000015, -2.710505e-20, 2.5,
                                                 { { -1.4382141979274548, 0.0007996470940466629 },
                                                   { 0.0, 0.00145938953394081 },
                                                   { 2.5, 0.00198395394764005 },
                                                   { 40.0, 0.00093651956981144 } },
                                                 plateCurrentOnLoadLine (tube, 270.912664, 134152.941173, 8.0)));

    c.p2 = buildSplineCurve (plateCurrentDesign (-3.9, 621, -3.9000000000000017, 58.100000000000556, 3.523657e-19, 3.1,
                                                 { { -2.0401354341915616, 0.0008507364760578615 },
                                                   { 0.0, 0.0022570723771112395 },
                                                   { 3.1, 0.00366293319241245 },
                                                   { 40.0, 0.00122319395228295 } },
                                                 plateCurrentOnLoadLine (tube, 286.295085, 75698.676743, 8.0)));

    c.p3 = buildSplineCurve (plateCurrentDesign (-4.0, 526, -4.000000000000002, 48.50000000000042, 2.710505e-19, 2.9,
                                                 { { -2.236801365271433, 0.000745786808615865 },
                                                   { 0.0, 0.0021639690258401898 },
                                                   { 2.9, 0.00335169506601955 },
                                                   { 30.0, 0.00138491921731883 } },
                                                 plateCurrentOnLoadLine (tube, 295.918083, 85456.140342, 8.0)));

    // Static stage 4: plate volts of a triode on its load line, cut off below
    // -3.8 V and bottomed out from 1.5 V.
    {
        CurveDesign d;
        d.firstKnot = -3.8;
        d.knotCount = 55;
        d.indexOffset = 3.8;
        d.scale = 10.0;
        d.lowerLimit = -3.800000000000002;
        d.upperLimit = 1.6000000000000008;
        d.below = { 0.0, 268.9236332080711 };
        d.above = { 0.0, 124.68814045907794 };
        d.characteristic = plateVoltageOnLoadLine (tube, 275.0, 100000.0);
        d.anchors = { { -3.8, 268.9236332080711 }, { -2.0, 241.73597187687778 }, { 0.0, 180.79780366566303 },
                      { 1.0, 142.40514688800343 }, { 1.5, 124.68814045907794 },  { 1.6, 124.68814045907794 } };
        c.t4 = buildSplineCurve (d);
    }

    // Static stage 5: a cathode follower, nearly flat while cut off and
    // following its grid for positive inputs until the plate supply limits it.
    {
        CurveDesign d;
        d.firstKnot = -383.0;
        d.knotCount = 7661;
        d.indexOffset = 383.000000000019;
        d.scale = 9.999999999998;
        d.lowerLimit = -383.0000000000186;
        d.upperLimit = 383.0000000000186;
        d.below = { 0.01747348605736712, 0.7951553907876598 };
        d.above = { 0.4914076230123802, 86.8035174903146 };
        d.characteristic = cathodeFollowerOutput (tube, 300.0, 100000.0);
        d.anchors = { { -383.0, d.below (-383.0) }, { -100.0, -0.9521932149509085 }, { 0.0, 4.4093321757580055 },
                      { 10.0, 13.647211558639246 }, { 100.0, 98.25815974238212 },    { 300.0, 233.9954199564961 },
                      { 383.0, d.above (383.0) } };
        c.t5 = buildSplineCurve (d);
    }
    return c;
}
} // namespace

const UberCurves& getUberCurves()
{
    static const UberCurves curves = buildUberCurves();
    return curves;
}

} // namespace Norvex
