/*
 * Builds the tube characteristics that curve designs follow, and a design for plate-current
 * curves. Each characteristic is a function that solves the circuit anew for every input, so the
 * cost falls on table building. The functions hold their own copies of the tube constants and
 * circuit values, so they may outlive the arguments.
 */
#include "dsp/circuit/PreampCurveDesigns.h"

#include <algorithm>

namespace Norvex::PreampCurveDesigns
{

std::function<double (double)> plateCurrentOnLoadLine (const TubeLaws::KorenConstants& tube, double supply, double load,
                                                       double divertVolts)
{
    return [=] (double vgk)
    {
        const double ip = TubeLaws::loadLineCurrent (
            [&] (double vp) { return TubeLaws::triodePlateCurrent (tube, vgk, vp); }, supply, load);
        // Only positive grid volts divert current: at vgk equal to divertVolts the plate current
        // is halved, at twice that it falls to a fifth.
        const double positive = std::max (0.0, vgk) / divertVolts;
        return ip / (1.0 + positive * positive);
    };
}

std::function<double (double)> plateVoltageOnLoadLine (const TubeLaws::KorenConstants& tube, double supply, double load)
{
    return [=] (double vg)
    {
        const double ip = TubeLaws::loadLineCurrent (
            [&] (double vp) { return TubeLaws::triodePlateCurrent (tube, vg, vp); }, supply, load);
        // The small tilt keeps the characteristic strictly monotone where the tube is cut off.
        return supply - load * ip - 1.0e-7 * vg;
    };
}

std::function<double (double)> cathodeFollowerOutput (const TubeLaws::KorenConstants& tube, double supply,
                                                      double cathodeLoad)
{
    return [=] (double vg)
    {
        // vk - Rk * Ip(vg - vk, supply - vk) rises with vk.
        const double vk = TubeLaws::solveIncreasing (
            [&] (double v) { return v - cathodeLoad * TubeLaws::triodePlateCurrent (tube, vg - v, supply - v); }, 0.0,
            supply);
        // The tilt is positive here because the output rises with the grid, while the falling
        // plate voltage takes a negative one.
        return vk + 1.0e-6 * vg;
    };
}

CurveDesign plateCurrentDesign (double firstKnot, int knotCount, double lowerLimit, double upperLimit,
                                double outsideValue, double peakAt, std::vector<std::pair<double, double>> anchors,
                                std::function<double (double)> characteristic)
{
    // The table meets its outside value at both ends.
    const CurveLine outside { 0.0, outsideValue };
    CurveDesign d = gridCurveDesign (firstKnot, knotCount, lowerLimit, upperLimit, outside, outside,
                                     std::move (anchors), std::move (characteristic));
    // Set after gridCurveDesign, which leaves it NaN; a number here makes the builder fit the two
    // flanks separately.
    d.peakAt = peakAt;
    return d;
}

} // namespace Norvex::PreampCurveDesigns
