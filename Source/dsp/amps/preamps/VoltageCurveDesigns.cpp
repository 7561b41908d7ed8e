/*
 * Describes voltage curves by knots, outside lines and anchors, and turns such designs into spline
 * tables. A design function fills a CurveDesign, then a builder fits it: buildFittedCurve()
 * corrects the anchors in rounds, and buildValleyCurve() turns a valley upside down and hands it
 * to the former.
 */
#include "dsp/amps/preamps/VoltageCurveDesigns.h"

#include "dsp/amps/preamps/PreampCurveDesigns.h"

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
    CurveDesign d;
    d.firstKnot = firstKnot;
    d.knotCount = knotCount;
    d.indexOffset = -firstKnot;
    d.scale = 10.0;
    d.lowerLimit = lowerLimit;
    d.upperLimit = upperLimit;
    d.below = below;
    d.above = above;
    d.characteristic = std::move (characteristic);
    d.anchors = std::move (anchors);
    // Taking the end anchors from the lines avoids a step where table and line meet. lastKnot()
    // depends on the design's knot fields, so these are set first.
    d.anchors.emplace_back (firstKnot, below (firstKnot));
    d.anchors.emplace_back (d.lastKnot(), above (d.lastKnot()));
    return d;
}

SplineCurve buildFittedCurve (const CurveDesign& design)
{
    // Only the copy's anchors are shifted, while design keeps the true targets. If a target of 2.0
    // comes out as 2.1, the copy asks for 1.9 in the next round.
    CurveDesign adjusted = design;
    SplineCurve curve = buildSplineCurve (adjusted);
    for (int round = 0; round < 40; ++round)
    {
        bool exact = true;
        for (size_t i = 0; i < design.anchors.size(); ++i)
        {
            const auto& [v, y] = design.anchors[i];
            if (! (v > curve.lowerLimit && v < curve.upperLimit))
                continue;
            const double error = curve (v) - y;
            // The tolerance is relative, so an anchor at 0 has to be met exactly. If the rounds
            // run out, the last curve is returned as it is.
            if (std::abs (error) > 1.0e-14 * std::abs (y))
            {
                adjusted.anchors[i].second -= error;
                exact = false;
            }
        }
        if (exact)
            break;
        curve = buildSplineCurve (adjusted);
    }
    return curve;
}

SplineCurve buildValleyCurve (const CurveDesign& design, double valleyAt)
{
    CurveDesign mirrored = design;
    mirrored.below = { -design.below.slope, -design.below.intercept };
    mirrored.above = { -design.above.slope, -design.above.intercept };
    for (auto& anchor : mirrored.anchors)
        anchor.second = -anchor.second;
    mirrored.peakAt = valleyAt;
    // A parabola with its top of 0 at valleyAt: for a valley at 5, v = 3 gives -4.
    mirrored.characteristic = [valleyAt] (double v) { return -(v - valleyAt) * (v - valleyAt); };

    SplineCurve curve = buildFittedCurve (mirrored);
    // The lines come back unflipped from the design, and the coefficients are negated to match.
    // Doing only one of the two would make the curve jump at its limits.
    curve.below = design.below;
    curve.above = design.above;
    for (auto& row : curve.coefficients)
        for (auto& c : row)
            c = -c;
    return curve;
}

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
