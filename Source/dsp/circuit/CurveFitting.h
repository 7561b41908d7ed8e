#pragma once

#include "dsp/circuit/SplineCurve.h"

#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace Norvex
{

// What a generated curve table must be: its grid, limits and outside lines, the
// physical characteristic it follows, and the values it must pass through.
//
// Method (buildSplineCurve): the physical characteristic is sampled on the knots
// and bent onto the required values by a monotone value map, so that the table
// keeps the characteristic's shape while passing exactly through every anchor:
//   - a monotone characteristic is mapped through one increasing monotone-cubic
//     map from its own values at the anchor inputs to the anchor values;
//   - a single-peaked characteristic is first warped (piecewise linearly in the
//     input) so that its maximum falls on the peak knot, then each flank gets its
//     own increasing map, both sharing the peak value.
// The knot values are then joined by a shape-preserving (Fritsch-Carlson) cubic
// Hermite spline, so the table neither overshoots nor moves a peak off its knot.
// Anchors at knots are met exactly (c0 is the knot value); anchors between knots
// are met to the accuracy of the spline.
struct CurveDesign
{
    double firstKnot = 0.0;
    int knotCount = 0;
    double indexOffset = 0.0; // added to the input before scaling (normally -firstKnot)
    double scale = 10.0;      // reciprocal of the 0.1 V knot step as stored
    double lowerLimit = 0.0;
    double upperLimit = 0.0;
    CurveLine below;
    CurveLine above;

    std::function<double (double)> characteristic;
    std::vector<std::pair<double, double>> anchors;           // (input, value)
    double peakAt = std::numeric_limits<double>::quiet_NaN(); // knot of the maximum, if single-peaked

    double lastKnot() const;
};

// Design on the 0.1 V grid from firstKnot (indexOffset -firstKnot, scale 10)
// whose ends meet the outside lines: anchors at the first and last knot are
// added with the lines' values there.
CurveDesign gridCurveDesign (double firstKnot, int knotCount, double lowerLimit, double upperLimit, CurveLine below,
                             CurveLine above, std::vector<std::pair<double, double>> anchors,
                             std::function<double (double)> characteristic);

SplineCurve buildSplineCurve (const CurveDesign& design);

// buildSplineCurve with further rounds for anchors between knots: short tables
// with several such anchors near their ends need more rounds than the
// generator's own to meet them.
SplineCurve buildFittedCurve (const CurveDesign& design);

// The anchor refit behind both builders: builds the table with `build`, then,
// at most `rounds` times, moves the target of every anchor inside the limits
// that misses by more than tolerance * |value| by its error and builds again.
SplineCurve refitToAnchors (const CurveDesign& design, int rounds, double tolerance,
                            SplineCurve (*build) (const CurveDesign&));

// Knot i of a 0.1 V grid starting at firstKnot, formed from tenths so that round
// inputs (0 V, -45 V) are knots exactly.
double knotAt (double firstKnot, int index);

} // namespace Norvex
