/*
 * Prepares curve designs for voltage and plate-current tables and hands them to the shared
 * generator. Curves with a minimum take a detour: the design is negated, fitted as a curve with a
 * peak, and the result negated back.
 */
#include "dsp/circuit/VoltageCurveDesigns.h"

#include "dsp/circuit/PreampCurveDesigns.h"

#include <cmath>

namespace Norvex::VoltageCurveDesigns
{

double descending (double v)
{
    return -v;
}

CurveDesign voltageCurveDesign (double firstKnot, int knotCount, double lowerLimit, double upperLimit, CurveLine below,
                                CurveLine above, std::vector<std::pair<double, double>> anchors,
                                std::function<double (double)> characteristic)
{
    return gridCurveDesign (firstKnot, knotCount, lowerLimit, upperLimit, below, above, std::move (anchors),
                            std::move (characteristic));
}

SplineCurve buildValleyCurve (const CurveDesign& design, double valleyAt)
{
    CurveDesign mirrored = design;
    mirrored.below = { -design.below.slope, -design.below.intercept };
    mirrored.above = { -design.above.slope, -design.above.intercept };
    for (auto& anchor : mirrored.anchors)
        anchor.second = -anchor.second;
    // The fitter knows peaks, so the valley is passed as one.
    mirrored.peakAt = valleyAt;
    // Replaces the design's own characteristic with a parabola that tops out at valleyAt: with
    // valleyAt = 2, v = 5 gives -9.
    mirrored.characteristic = [valleyAt] (double v) { return -(v - valleyAt) * (v - valleyAt); };

    SplineCurve curve = buildFittedCurve (mirrored);
    // The outer lines come straight from the unmirrored design; only the table's coefficients need
    // their sign turned back, or table and lines would not meet.
    curve.below = design.below;
    curve.above = design.above;
    for (auto& row : curve.coefficients)
        for (auto& c : row)
            c = -c;
    return curve;
}

// The default-constructed line serves below the table, so callers supply only the one above.
CurveDesign plateCurveCurrentDesign (double firstKnot, int knotCount, double lowerLimit, double upperLimit,
                                     CurveLine above, std::vector<std::pair<double, double>> anchors)
{
    // A 12AX7 on a nominal load without the positive-grid fall-off: these tables end
    // near 1 V, where the plate current still rises.
    return voltageCurveDesign (
        firstKnot, knotCount, lowerLimit, upperLimit, CurveLine {}, above, std::move (anchors),
        PreampCurveDesigns::plateCurrentOnLoadLine (TubeLaws::triode12AX7, 300.0, 100000.0, 1.0e9));
}

} // namespace Norvex::VoltageCurveDesigns
