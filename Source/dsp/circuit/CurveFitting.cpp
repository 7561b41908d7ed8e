/*
 * Turns a CurveDesign into a SplineCurve: the characteristic is sampled on the knots, bent through
 * the anchors and joined by cubics, then the finished curve is compared with the anchors and
 * rebuilt with shifted targets. buildTable does a single pass, and refitToAnchors loops around
 * whichever builder it is handed. buildSplineCurve puts that loop around buildTable, and
 * buildFittedCurve puts a second one around buildSplineCurve. The same slope routine serves both
 * the value map and the final table.
 */
#include "dsp/circuit/CurveFitting.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

namespace
{
// The cubics are built for t running from 0 to 1 over this step, so a design's scale has to be its
// reciprocal, 10.
constexpr double knotStep = 0.1;

// Fritsch-Carlson slopes for samples (x, y) with increasing x.
std::vector<double> monotoneSlopes (const std::vector<double>& x, const std::vector<double>& y)
{
    const size_t n = x.size();
    std::vector<double> m (n, 0.0);
    if (n < 2)
        return m;

    std::vector<double> secant (n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
        secant[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]);

    m[0] = secant[0];
    m[n - 1] = secant[n - 2];
    // A sign change between neighbouring secants marks a local extremum; slope 0 there keeps the
    // cubic from overshooting the sample.
    for (size_t i = 1; i + 1 < n; ++i)
        m[i] = (secant[i - 1] * secant[i] <= 0.0) ? 0.0 : 0.5 * (secant[i - 1] + secant[i]);

    for (size_t i = 0; i + 1 < n; ++i)
    {
        // A flat segment stays flat only if both of its end slopes are 0; this also avoids
        // dividing by the secant below.
        if (secant[i] == 0.0)
        {
            m[i] = 0.0;
            m[i + 1] = 0.0;
            continue;
        }
        const double a = m[i] / secant[i];
        const double b = m[i + 1] / secant[i];
        const double r = a * a + b * b;
        // Limits the slope pair to a circle of radius 3, which keeps the segment monotone. With
        // secants 7, 1, 5 the middle segment starts with slopes 4 and 3: r = 25, tau = 0.6, giving
        // 2.4 and 1.8.
        if (r > 9.0)
        {
            const double tau = 3.0 / std::sqrt (r);
            m[i] = tau * a * secant[i];
            m[i + 1] = tau * b * secant[i];
        }
    }
    return m;
}

// An increasing monotone-cubic map through points sorted by x; straight beyond the ends.
class MonotoneMap
{
public:
    explicit MonotoneMap (std::vector<std::pair<double, double>> points)
    {
        std::sort (points.begin(), points.end());
        for (const auto& p : points)
        {
            // Inputs must end up strictly increasing, or a secant would divide by zero. Pairs sort
            // by value too, so the first of equal inputs is the one with the smallest value.
            if (! xs.empty() && p.first <= xs.back())
                continue; // a repeated input keeps its first value
            xs.push_back (p.first);
            ys.push_back (p.second);
        }
        slopes = monotoneSlopes (xs, ys);
    }

    double operator() (double x) const
    {
        const size_t n = xs.size();
        if (n == 1)
            return ys[0];
        if (x <= xs[0])
            return ys[0] + slopes[0] * (x - xs[0]);
        if (x >= xs[n - 1])
            return ys[n - 1] + slopes[n - 1] * (x - xs[n - 1]);

        // The end cases have returned already, so x lies strictly inside and i + 1 is still a
        // valid index.
        const size_t i = (size_t) (std::upper_bound (xs.begin(), xs.end(), x) - xs.begin()) - 1;
        const double h = xs[i + 1] - xs[i];
        const double t = (x - xs[i]) / h;
        const double t2 = t * t;
        const double t3 = t2 * t;
        return (2 * t3 - 3 * t2 + 1) * ys[i] + (t3 - 2 * t2 + t) * h * slopes[i] + (-2 * t3 + 3 * t2) * ys[i + 1]
               + (t3 - t2) * h * slopes[i + 1];
    }

private:
    std::vector<double> xs, ys, slopes;
};

// Returns the position of the maximum, not its value. The scan picks the right hump first, because
// golden-section search needs a single peak in its bracket.
double findMaximum (const std::function<double (double)>& f, double lo, double hi)
{
    // Coarse scan, then golden-section refinement around the best sample.
    const int steps = 2000;
    double best = lo;
    double bestValue = f (lo);
    for (int i = 1; i <= steps; ++i)
    {
        const double v = lo + (hi - lo) * i / steps;
        const double fv = f (v);
        if (fv > bestValue)
        {
            best = v;
            bestValue = fv;
        }
    }

    double a = std::max (lo, best - (hi - lo) / steps);
    double b = std::min (hi, best + (hi - lo) / steps);
    const double ratio = 0.5 * (std::sqrt (5.0) - 1.0);
    // Each pass keeps about 0.618 of the bracket, so 100 passes shrink it to the limit of double
    // precision.
    for (int i = 0; i < 100; ++i)
    {
        const double c = b - ratio * (b - a);
        const double d = a + ratio * (b - a);
        if (f (c) > f (d))
            b = d;
        else
            a = c;
    }
    return 0.5 * (a + b);
}
} // namespace

double knotAt (double firstKnot, int index)
{
    // Counting in whole tenths avoids accumulated rounding: firstKnot -0.3 and index 4 give (-3 +
    // 4) / 10 = 0.1. A firstKnot off the grid is rounded onto it.
    return (std::round (firstKnot * 10.0) + (double) index) / 10.0;
}

double CurveDesign::lastKnot() const
{
    return knotAt (firstKnot, knotCount - 1);
}

static SplineCurve buildTable (const CurveDesign& design)
{
    SplineCurve curve;
    curve.firstKnot = design.firstKnot;
    curve.indexOffset = design.indexOffset;
    curve.scale = design.scale;
    curve.lowerLimit = design.lowerLimit;
    curve.upperLimit = design.upperLimit;
    curve.below = design.below;
    curve.above = design.above;

    const int count = design.knotCount;
    curve.knots.resize ((size_t) count);
    for (int i = 0; i < count; ++i)
        curve.knots[(size_t) i] = knotAt (design.firstKnot, i);

    const double first = curve.knots.front();
    const double last = curve.knots.back();

    std::function<double (double)> shaped = design.characteristic;
    std::vector<double> values ((size_t) count);

    if (std::isnan (design.peakAt))
    {
        // The map runs from characteristic value to wanted value, not from volts, so a falling
        // characteristic works too as long as its anchors fall with it.
        std::vector<std::pair<double, double>> points;
        for (const auto& [v, y] : design.anchors)
            points.emplace_back (shaped (v), y);
        const MonotoneMap map (points);
        for (int i = 0; i < count; ++i)
            values[(size_t) i] = map (shaped (curve.knots[(size_t) i]));
    }
    else
    {
        // Move the characteristic's maximum onto the peak knot.
        const double peak = design.peakAt;
        const double own = findMaximum (design.characteristic, first, last);
        const auto base = design.characteristic;
        shaped = [=] (double v)
        {
            // Stretches each side so that first, peak and last land on first, own and last. With
            // first -4, peak 0, own -1 and last 2, v = -2 reads the characteristic at -2.5 and v =
            // 1 at 0.5. The peak must lie strictly between the end knots.
            const double w = v <= peak ? first + (v - first) * (own - first) / (peak - first)
                                       : own + (v - peak) * (last - own) / (last - peak);
            return base (w);
        };

        std::vector<std::pair<double, double>> left, right;
        for (const auto& [v, y] : design.anchors)
        {
            // An anchor at the peak passes both tests and joins both flanks, which makes them meet
            // there. Each flank needs at least one anchor.
            if (v <= peak)
                left.emplace_back (shaped (v), y);
            if (v >= peak)
                right.emplace_back (shaped (v), y);
        }
        const MonotoneMap leftMap (left);
        const MonotoneMap rightMap (right);
        for (int i = 0; i < count; ++i)
        {
            const double v = curve.knots[(size_t) i];
            values[(size_t) i] = v <= peak ? leftMap (shaped (v)) : rightMap (shaped (v));
        }
    }

    // Anchors on knots are met exactly.
    for (const auto& [v, y] : design.anchors)
    {
        const double position = (v - first) / knotStep;
        const long nearest = std::lround (position);
        // The comparison is exact on purpose: an anchor that is merely close to a knot is left to
        // the refit rounds. If two anchors share a knot, the later one wins.
        if (nearest >= 0 && nearest < count && curve.knots[(size_t) nearest] == v)
            values[(size_t) nearest] = y;
    }

    const std::vector<double> slopes = monotoneSlopes (curve.knots, values);
    curve.coefficients.resize ((size_t) count);
    for (int i = 0; i + 1 < count; ++i)
    {
        const double y0 = values[(size_t) i];
        const double y1 = values[(size_t) i + 1];
        // Slopes are per volt; multiplying by the step makes them per unit of t.
        const double d0 = slopes[(size_t) i] * knotStep;
        const double d1 = slopes[(size_t) i + 1] * knotStep;
        const double delta = y1 - y0;
        // Hermite form in powers of t: at t = 1 the four terms add up to y1 and the derivative to
        // d1, so neighbouring segments join smoothly.
        curve.coefficients[(size_t) i] = { y0, d0, 3.0 * delta - 2.0 * d0 - d1, -2.0 * delta + d0 + d1 };
    }
    // The last row only serves inputs a rounding step beyond the last knot.
    curve.coefficients.back() = { values.back(), slopes.back() * knotStep, 0.0, 0.0 };
    return curve;
}

CurveDesign gridCurveDesign (double firstKnot, int knotCount, double lowerLimit, double upperLimit, CurveLine below,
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
    // The end anchors come last, so they override a caller's anchor on the same knot. peakAt stays
    // NaN, which selects the monotone route unless the caller sets it.
    d.anchors.emplace_back (firstKnot, below (firstKnot));
    d.anchors.emplace_back (d.lastKnot(), above (d.lastKnot()));
    return d;
}

SplineCurve refitToAnchors (const CurveDesign& design, int rounds, double tolerance,
                            SplineCurve (*build) (const CurveDesign&))
{
    // Anchors between knots are met through the spline rather than a knot value:
    // shift their targets by the remaining error and rebuild until they agree.
    CurveDesign adjusted = design;
    SplineCurve curve = build (adjusted);
    for (int round = 0; round < rounds; ++round)
    {
        bool exact = true;
        for (size_t i = 0; i < design.anchors.size(); ++i)
        {
            const auto& [v, y] = design.anchors[i];
            // At or beyond the limits the outside lines answer, so moving such a target could not
            // change the result.
            if (! (v > curve.lowerLimit && v < curve.upperLimit))
                continue;
            const double error = curve (v) - y;
            if (std::abs (error) > tolerance * std::abs (y))
            {
                // Errors are measured against the original value but accumulate in the shifted
                // target: wanted 2.0, got 2.03, so the next build aims 0.03 lower. Both anchor
                // lists must keep the same order.
                adjusted.anchors[i].second -= error;
                exact = false;
            }
        }
        if (exact)
            break;
        curve = build (adjusted);
    }
    return curve;
}

SplineCurve buildSplineCurve (const CurveDesign& design)
{
    return refitToAnchors (design, 8, 1.0e-15, buildTable);
}

SplineCurve buildFittedCurve (const CurveDesign& design)
{
    // The inner builder refits towards the targets shifted here, so the loops multiply: at most 41
    // calls of up to 9 table builds each.
    return refitToAnchors (design, 40, 1.0e-14, buildSplineCurve);
}

} // namespace Norvex
