#include "dsp/amps/preamps/VeskarCurves.h"

#include "dsp/circuit/PreampCurveDesigns.h"

#include <cmath>

namespace Norvex
{

namespace
{
using namespace PreampCurveDesigns;

// Pins a knot on either side of the operating point to the straight lines
// from its neighbouring known values, so that the table's slope at rest (which
// sets how far the cathode settles after a reset) is that of the tube rather
// than whatever the shape map happens to give there.
void anchorAroundRest (std::vector<std::pair<double, double>>& anchors, double firstKnot, double restV, double restI,
                       std::pair<double, double> left, std::pair<double, double> right)
{
    const int below = (int) std::floor ((restV - firstKnot) * 10.0);
    // One knot clear of the operating point's own segment, whose ends stay free for it.
    const double knotBelow = knotAt (firstKnot, below - 1);
    const double knotAbove = knotAt (firstKnot, below + 2);
    if (knotBelow > left.first && knotBelow < restV)
        anchors.emplace_back (knotBelow, restI + (knotBelow - restV) * (restI - left.second) / (restV - left.first));
    if (knotAbove < right.first && knotAbove > restV)
        anchors.emplace_back (knotAbove, restI + (knotAbove - restV) * (right.second - restI) / (right.first - restV));
}

// What the tables of one load-line stage must meet.
struct PlateCurveFacts
{
    double firstKnot;
    int knotCount;
    double lowerLimit;
    CurveLine below;
    CurveLine above;
    double supply, load;
    double peakAt, peakValue;
    double restVk, restIp;
    double at[6]; // values at -5, -2, 0, 2, 10 and 50 V
};

SplineCurve buildPlateCurve (const PlateCurveFacts& f)
{
    CurveDesign d;
    d.firstKnot = f.firstKnot;
    d.knotCount = f.knotCount;
    d.indexOffset = -f.firstKnot;
    d.scale = 10.0;
    d.lowerLimit = f.lowerLimit;
    d.upperLimit = 59.10000000000057;
    d.below = f.below;
    d.above = f.above;
    d.characteristic = plateCurrentOnLoadLine (TubeLaws::triode12AX7, f.supply, f.load, 8.0);
    d.peakAt = f.peakAt;
    const double inputs[6] = { -5.0, -2.0, 0.0, 2.0, 10.0, 50.0 };
    for (int i = 0; i < 6; ++i)
        d.anchors.emplace_back (inputs[i], f.at[i]);
    if (f.peakAt != 10.0)
        d.anchors.emplace_back (f.peakAt, f.peakValue);
    // The operating point: the cathode current at rest with the grid at 0 V.
    d.anchors.emplace_back (-f.restVk, f.restIp);
    anchorAroundRest (d.anchors, f.firstKnot, -f.restVk, f.restIp, { -2.0, f.at[1] }, { 0.0, f.at[2] });
    // The table meets its outside lines at both end knots.
    d.anchors.emplace_back (f.firstKnot, f.below (f.firstKnot));
    d.anchors.emplace_back (d.lastKnot(), f.above (d.lastKnot()));
    return buildSplineCurve (d);
}

VeskarCurves buildVeskarCurves()
{
    const auto& tube = TubeLaws::triode12AX7;
    VeskarCurves c;

    c.p1 = buildPlateCurve ({ -12.9,
                              721,
                              -12.899999999999972,
                              { 0.0, 8.673617e-19 },
                              { -1.108780804445e-05, 0.00406261667410279 },
                              256.36409,
                              63546.816479,
                              10.0,
                              0.0,
                              1.2451787970195947,
                              0.00124517879642921,
                              { 5.591916e-07, 0.00070843332426066, 0.0022416742195714608, 0.00365036456337697,
                                0.00390120745868244, 0.00350697226775459 } });
    c.p2 = buildPlateCurve ({ -13.6,
                              728,
                              -13.599999999999968,
                              { 8.673617e-18, 1.18937e-16 },
                              { -1.505731716701e-05, 0.0039504845185897 },
                              272.815068,
                              70249.999998,
                              10.0,
                              0.0,
                              1.592876744167046,
                              0.00106191782943993,
                              { 1.55201208846e-06, 0.0007910911753564, 0.0022536115362717297, 0.00354907853330707,
                                0.00373155965774583, 0.00319591965504688 } });
    // V3 and V6 peak between 2 V and 10 V; the peak values are those of their tubes' curves.
    c.p3 = buildPlateCurve ({ -11.7,
                              709,
                              -11.699999999999974,
                              { 0.0, 1.626303e-19 },
                              { -1.509564530524e-05, 0.00154968992874217 },
                              222.987808,
                              154649.475849,
                              4.0,
                              0.00139,
                              1.5333861264055504,
                              0.00046466246253627,
                              { 4.452363e-08, 0.00029985948322893, 0.0010953802527950598, 0.00137931370198952,
                                0.00133083626220255, 0.00079322452016116 } });
    c.p6 = buildPlateCurve ({ -13.1,
                              723,
                              -13.099999999999971,
                              { 0.0, 5.14996e-19 },
                              { -6.8865840198e-06, 0.00170438528975162 },
                              256.523073,
                              154277.77778,
                              6.0,
                              0.00162,
                              1.1486587021042645,
                              0.00076577246581975,
                              { 5.631922e-07, 0.00043436554972019, 0.0012564968204054605, 0.00160171377871948,
                                0.00160431248273427, 0.00135927819575747 } });

    // Stage V4: plate current and output volts on one grid that ends at 0 V of
    // grid-to-cathode voltage, where the stage saturates.
    {
        CurveDesign d;
        d.firstKnot = -13.1;
        d.knotCount = 132;
        d.indexOffset = 13.1;
        d.scale = 10.0;
        d.lowerLimit = -13.09999999999997;
        d.upperLimit = 6.383782e-16;
        d.below = { 6.836179e-18, 9.128103e-17 };
        d.above = { 0.00060924165372699, 0.00201985603534823 };
        d.characteristic = plateCurrentOnLoadLine (tube, 270.0, 100000.0, 8.0);
        d.anchors = { { -13.1, d.below (-13.1) },    { -5.0, 9.175761e-07 },
                      { -2.0, 0.00079704098004593 }, { -1.5995639629043092, 0.0010663759752652 },
                      { -1.0, 0.00141624220512148 }, { 0.0, d.above (0.0) } };
        anchorAroundRest (d.anchors, d.firstKnot, -1.5995639629043092, 0.0010663759752652,
                          { -2.0, 0.00079704098004593 }, { -1.0, 0.00141624220512148 });
        c.p4 = buildSplineCurve (d);

        d.below = { 0.0, 262.77986664209584 };
        d.above = { 0.0, 125.473732555254 };
        d.characteristic = plateVoltageOnLoadLine (tube, 270.0, 100000.0);
        // At the operating point the curve lies 0.0565 V above the stage's blocker rest value.
        d.anchors = { { -13.1, 262.77986664209584 }, { -13.0, 262.7798666420978 },
                      { -3.0, 250.25644736622212 },  { -1.5995639629043092, 200.70154045865917 + 0.0565 },
                      { -1.0, 167.30969198358935 },  { 0.0, 125.473732555254 } };
        c.v4 = buildSplineCurve (d);
    }

    // Stage V5: rises everywhere with a small slope, continued above by its outside line.
    {
        CurveDesign d;
        d.firstKnot = -17.0;
        d.knotCount = 3251;
        d.indexOffset = 17.0;
        d.scale = 10.0;
        d.lowerLimit = -16.99999999999997;
        d.upperLimit = 308.00000000000153;
        d.below = { 0.0, 0.06023990789824655 };
        d.above = { 0.07592064016675387, 2.2895276294361135 };
        d.characteristic = cathodeFollowerOutput (tube, 300.0, 100000.0);
        d.anchors = { { -17.0, 0.06023990789824655 }, { -5.0, 0.06756382803053843 }, { 0.0, 1.2650380658632139 },
                      { 10.0, 3.231911908795296 },    { 100.0, 10.006659071483606 }, { 200.0, 17.501303351204022 },
                      { 308.0, d.above (308.0) } };
        c.t5 = buildSplineCurve (d);
    }
    return c;
}
} // namespace

const VeskarCurves& getVeskarCurves()
{
    static const VeskarCurves curves = buildVeskarCurves();
    return curves;
}

} // namespace Norvex
