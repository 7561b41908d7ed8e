#pragma once

#include "dsp/amps/preamps/SplineCurve.h"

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

SplineCurve buildSplineCurve (const CurveDesign& design);

// Knot i of a 0.1 V grid starting at firstKnot, formed from tenths so that round
// inputs (0 V, -45 V) are knots exactly.
double knotAt (double firstKnot, int index);

} // namespace Norvex
