#pragma once

#include "dsp/circuit/CurveFitting.h"
#include "dsp/circuit/TubeLaws.h"

// Building blocks for the curve tables of the preamp models. A model's curve
// file describes each of its curves as a CurveDesign (grid, limits, outside
// lines, anchor values) around one of these characteristics and builds the
// tables once with buildSplineCurve.

namespace Norvex::PreampCurveDesigns
{

// Plate current against grid-to-cathode volts of a triode working into the
// stage's plate load (supply Vb behind Rb). Above 0 V the positive grid takes
// a growing share of the cathode current, so the plate current peaks and then
// falls: divertVolts sets how fast.
std::function<double (double)> plateCurrentOnLoadLine (const TubeLaws::KorenConstants& tube, double supply, double load,
                                                       double divertVolts);

// Plate volts against grid volts of a common-cathode triode on a load line.
std::function<double (double)> plateVoltageOnLoadLine (const TubeLaws::KorenConstants& tube, double supply,
                                                       double load);

// Cathode volts against grid volts of a cathode follower (supply on the plate,
// cathodeLoad to ground).
std::function<double (double)> cathodeFollowerOutput (const TubeLaws::KorenConstants& tube, double supply,
                                                      double cathodeLoad);

// Plate-current curve design with a constant outside value, a peak on a knot and anchors.
CurveDesign plateCurrentDesign (double firstKnot, int knotCount, double lowerLimit, double upperLimit,
                                double outsideValue, double peakAt, std::vector<std::pair<double, double>> anchors,
                                std::function<double (double)> characteristic);

} // namespace Norvex::PreampCurveDesigns
