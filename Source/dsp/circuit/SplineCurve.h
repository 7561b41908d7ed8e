#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace Norvex
{

// A straight line slope * v + intercept: how a curve continues outside its table.
struct CurveLine
{
    double slope = 0.0;
    double intercept = 0.0;

    double operator() (double v) const { return slope * v + intercept; }
};

// Piecewise-cubic function on equally spaced knots, evaluated per segment in the
// normalised position t = (v - knot) * scale, so that c0 is the value at the knot.
// The tables are built once at start-up and never change afterwards.
struct SplineCurve
{
    double firstKnot = 0.0;
    double indexOffset = 0.0;
    double scale = 10.0;
    double lowerLimit = 0.0;
    double upperLimit = 0.0;
    std::vector<double> knots;
    std::vector<std::array<double, 4>> coefficients;
    CurveLine below;
    CurveLine above;

    int knotCount() const { return (int) knots.size(); }

    // Outside lines at or beyond the limits, the table in between. An input that
    // is not a number is looked up as 0 so that it never becomes a table index.
    double operator() (double v) const
    {
        if (v <= lowerLimit)
            return below (v);
        if (v >= upperLimit)
            return above (v);
        if (v != v)
            return (*this) (0.0);

        int i = (int) ((v + indexOffset) * scale);
        if (i < 0)
            i = 0;
        else if (i >= (int) knots.size())
            i = (int) knots.size() - 1;

        const double t = (v - knots[(std::size_t) i]) * scale;
        const auto& c = coefficients[(std::size_t) i];
        return ((c[3] * t + c[2]) * t + c[1]) * t + c[0];
    }
};

} // namespace Norvex
