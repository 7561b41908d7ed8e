#pragma once

#include "dsp/circuit/CurveFitting.h"

// Curve designs of the voltage curves (static stages, plate-curve stages) of
// the guitar preamp models, built on the generic generator of CurveFitting.

namespace Norvex::VoltageCurveDesigns
{

// A falling characteristic with no shape of its own: the table then follows
// the shape-preserving interpolation of its anchors.
double descending (double v);

// gridCurveDesign of a voltage curve, falling by default.
CurveDesign voltageCurveDesign (double firstKnot, int knotCount, double lowerLimit, double upperLimit, CurveLine below,
                                CurveLine above, std::vector<std::pair<double, double>> anchors,
                                std::function<double (double)> characteristic = descending);

// Builds a curve that falls to a single minimum at the knot valleyAt and rises
// beyond it (a plate output folding back): the mirror image of a single-peaked
// design, so each flank stays monotone through its anchors.
SplineCurve buildValleyCurve (const CurveDesign& design, double valleyAt);

// Plate-current curve of a plate-curve stage: 0 at or below the table, a line
// above it; the table rises monotonically through the anchors.
CurveDesign plateCurveCurrentDesign (double firstKnot, int knotCount, double lowerLimit, double upperLimit,
                                     CurveLine above, std::vector<std::pair<double, double>> anchors);

} // namespace Norvex::VoltageCurveDesigns
