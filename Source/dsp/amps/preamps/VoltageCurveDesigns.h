#pragma once

#include "dsp/amps/preamps/CurveFitting.h"

// Curve designs of the voltage curves (static stages, plate-curve stages) of
// the guitar preamp models, built on the generic generator of CurveFitting.

namespace Norvex::VoltageCurveDesigns
{

// A falling characteristic with no shape of its own: the table then follows
// the shape-preserving interpolation of its anchors.
double descending (double v);

// Design on the 0.1 V grid from firstKnot (indexOffset -firstKnot, scale 10)
// whose ends meet the outside lines: anchors at the first and last knot are
// added with the lines' values there.
CurveDesign voltageCurveDesign (double firstKnot, int knotCount, double lowerLimit, double upperLimit, CurveLine below,
                                CurveLine above, std::vector<std::pair<double, double>> anchors,
                                std::function<double (double)> characteristic = descending);

// buildSplineCurve with further rounds for anchors between knots: short tables
// with several such anchors near their ends need more rounds than the
// generator's own to meet them.
SplineCurve buildFittedCurve (const CurveDesign& design);

// Builds a curve that falls to a single minimum at the knot valleyAt and rises
// beyond it (a plate output folding back): the mirror image of a single-peaked
// design, so each flank stays monotone through its anchors.
SplineCurve buildValleyCurve (const CurveDesign& design, double valleyAt);

// Plate-current curve of a plate-curve stage: 0 at or below the table, a line
// above it; the table rises monotonically through the anchors.
CurveDesign plateCurveCurrentDesign (double firstKnot, int knotCount, double lowerLimit, double upperLimit,
                                     CurveLine above, std::vector<std::pair<double, double>> anchors);

} // namespace Norvex::VoltageCurveDesigns
