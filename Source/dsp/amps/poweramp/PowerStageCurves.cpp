#include "dsp/amps/poweramp/PowerStageCurves.h"

#include "dsp/circuit/CurveFitting.h"
#include "dsp/circuit/TubeLaws.h"

#include <array>

namespace Norvex
{

namespace
{
constexpr double supplyVolts = 405.0;
constexpr double screenVolts = 400.0;
constexpr double tellingGrids[6] = { -60.0, -45.0, -30.0, -15.0, 0.0, 50.0 };

struct CurveSpec
{
    double firstKnot;
    int knotCount;
    double scale;
    double upperBound;
    CurveLine below;
    CurveLine above;
    double telling[6]; // plate volts at tellingGrids
};

struct TubeSpec
{
    TubeLaws::KorenConstants tube;
    double load;            // ohms per tube half
    double restGridVoltage; // where A - B gives the stage's rest value
    double restValue;       // A - B there
    CurveSpec a, b;
    // Extra exact value of B - A at one grid voltage (the EL84's cold start at 0 V), or 0.
    double extraGrid;
    double extraDifference;
};

// Plate volts of a pentode on the load line from the supply; the slight tilt
// keeps the characteristic strictly monotone where the tube is cut off.
std::function<double (double)> pentodePlateVoltage (const TubeLaws::KorenConstants& tube, double load)
{
    return [=] (double vg)
    {
        const double ip = TubeLaws::loadLineCurrent (
            [&] (double vp) { return TubeLaws::pentodePlateCurrent (tube, vg, vp, screenVolts); }, supplyVolts, load);
        return supplyVolts - load * ip - 1.0e-9 * vg;
    };
}

CurveDesign designFor (const CurveSpec& s, const std::function<double (double)>& characteristic)
{
    CurveDesign d;
    d.firstKnot = s.firstKnot;
    d.knotCount = s.knotCount;
    d.indexOffset = -s.firstKnot;
    d.scale = s.scale;
    d.lowerLimit = s.firstKnot;
    d.upperLimit = s.upperBound;
    d.below = s.below;
    d.above = s.above;
    d.characteristic = characteristic;
    d.anchors.emplace_back (s.firstKnot, s.below (s.firstKnot));
    for (int i = 0; i < 6; ++i)
        d.anchors.emplace_back (tellingGrids[i], s.telling[i]);
    d.anchors.emplace_back (d.lastKnot(), s.above (d.lastKnot()));
    return d;
}

// Replaces (or adds) the anchor at grid voltage v.
void setAnchor (CurveDesign& d, double v, double value)
{
    for (auto& anchor : d.anchors)
        if (anchor.first == v)
        {
            anchor.second = value;
            return;
        }
    d.anchors.emplace_back (v, value);
}

PushPullCurves build (const TubeSpec& t)
{
    PushPullCurves c;
    c.restGridVoltage = t.restGridVoltage;

    TubeLaws::KorenConstants second = t.tube;
    second.mu *= 1.04; // the second tube of the pair is a slightly different sample
    const auto characteristicA = pentodePlateVoltage (t.tube, t.load);
    const auto characteristicB = pentodePlateVoltage (second, t.load);

    c.a = buildSplineCurve (designFor (t.a, characteristicA));

    // B is pinned to A at the rest grid voltage so that the pair's rest value is exact.
    CurveDesign b = designFor (t.b, characteristicB);
    setAnchor (b, t.restGridVoltage, c.a (t.restGridVoltage) - t.restValue);
    if (t.extraGrid != 0.0 || t.extraDifference != 0.0)
        setAnchor (b, t.extraGrid, c.a (t.extraGrid) - t.extraDifference);
    c.b = buildSplineCurve (b);
    return c;
}

constexpr CurveLine cutOff (double intercept)
{
    return { -5.684342e-13, intercept };
}

const TubeSpec& specFor (PowerTube tube)
{
    static const std::array<TubeSpec, 5> specs { {
        // EL34
        { { 11.0, 1.35, 650.0, 60.0, 24.0 },
          1900.0,
          -45.0,
          9.89697807500579,
          { -185.0,
            4341,
            10.000000000001,
            248.99999999998388,
            cutOff (404.9999999998775),
            { -0.00906882650014092, 5.874011826184976 },
            { 404.239, 389.121, 240.884, 32.729, 12.797, 7.974 } },
          { -202.0,
            4151,
            10.000000000001,
            212.99999999998496,
            cutOff (404.9999999998775),
            { -0.01215390938329522, 6.571033373802867 },
            { 403.265, 379.224, 217.750, 33.275, 13.790, 8.397 } },
          0.0,
          0.0 },
        // 6L6
        { { 8.7, 1.35, 1460.0, 48.0, 12.0 },
          1900.0,
          -45.0,
          13.2735953052525,
          { -228.0,
            4771,
            10.000000000001,
            248.99999999998144,
            cutOff (404.9999999998775),
            { -0.00874969714990176, 5.901178867970083 },
            { 399.040, 354.913, 211.025, 38.271, 12.608, 7.848 } },
          { -248.0,
            4611,
            10.000000000001,
            212.99999999998235,
            cutOff (404.9999999998775),
            { -0.01201401015986716, 6.688067879166891 },
            { 394.823, 341.639, 204.659, 45.658, 14.501, 8.527 } },
          0.0,
          0.0 },
        // KT88
        { { 8.8, 1.35, 730.0, 32.0, 16.0 },
          1600.0,
          -57.0,
          18.1302241530233,
          { -325.0,
            5741,
            9.999999999998,
            248.9999999999955,
            cutOff (404.9999999996169),
            { -0.00548563682259338, 3.966404468700601 },
            { 362.876, 241.436, 46.115, 13.021, 7.258, 5.030 } },
          { -356.0,
            5691,
            9.999999999998,
            213.0000000000046,
            cutOff (404.9999999999079),
            { -0.00743048927103682, 4.423587193220125 },
            { 347.312, 218.134, 43.922, 13.633, 7.857, 5.336 } },
          0.0,
          0.0 },
        // KT77
        { { 10.5, 1.35, 700.0, 50.0, 20.0 },
          1900.0,
          -37.0,
          11.2009623288449,
          { -174.0,
            4231,
            10.000000000001,
            248.9999999999845,
            cutOff (404.9999999998775),
            { -0.0080118298185954, 5.056780696172897 },
            { 404.785, 399.668, 322.862, 61.855, 13.428, 7.436 } },
          { -190.0,
            4031,
            10.000000000001,
            212.99999999998565,
            cutOff (404.9999999998775),
            { -0.01095210281799437, 5.690151147086095 },
            { 404.475, 395.696, 305.544, 63.418, 14.686, 7.832 } },
          0.0,
          0.0 },
        // EL84: its rest value is taken at -45 V, below its own operating grid of 0 V,
        // where a cold start gives -1.7815743613171002 V after the first blocker step.
        { { 19.0, 1.35, 600.0, 200.0, 30.0 },
          2200.0,
          -45.0,
          0.0141905894814727,
          { -106.0,
            3551,
            10.000000000001,
            248.99999999998838,
            cutOff (404.99999999995026),
            { -0.00966647447796342, 5.631488637906479 },
            { 405.000, 404.994, 403.773, 296.487, 23.984, 9.288 } },
          { -116.0,
            3291,
            10.000000000001,
            212.99999999998985,
            cutOff (404.99999999995026),
            { -0.01268641153040556, 6.2304567172729 },
            { 405.000, 404.980, 402.460, 278.817, 25.754, 9.445 } },
          0.0,
          -1.7815743613171002 / 0.9985772684775029 + 0.0141905894814727 },
    } };
    return specs[(size_t) tube];
}
} // namespace

const PushPullCurves& getPushPullCurves (PowerTube tube)
{
    static const std::array<PushPullCurves, 5> curves { {
        build (specFor (PowerTube::EL34)),
        build (specFor (PowerTube::SixL6)),
        build (specFor (PowerTube::KT88)),
        build (specFor (PowerTube::KT77)),
        build (specFor (PowerTube::EL84)),
    } };
    return curves[(size_t) tube];
}

} // namespace Norvex
