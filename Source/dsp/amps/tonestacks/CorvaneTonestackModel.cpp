/*
 * Turns a level knob position into a linear gain in two stages. A selectable taper first reshapes
 * the position, then the result is spread across a decibel range and converted to amplitude. Both
 * stages read the model's fields on each call and store nothing, so an edited field acts from the
 * next call.
 */
#include "dsp/amps/tonestacks/CorvaneTonestackModel.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

namespace
{
// With k = 1 this is linear; k = 10 maps 0.5 to 0.5 / 5.5 = 0.09. The reverse form is its exact
// inverse.
double levelTaperLogarithmic (double v, double k)
{
    return v / (k - (k - 1.0) * v);
}

double levelTaperReverseLogarithmic (double v, double k)
{
    return k * v / (1.0 + (k - 1.0) * v);
}
} // namespace

double CorvaneTonestackModel::applyLevelTaper (double v) const
{
    const double k = levelTaperShape;
    const double c = levelTaperBreakpoint;
    switch (levelTaperType)
    {
        case 1: return levelTaperLogarithmic (v, k);
        case 2: return levelTaperReverseLogarithmic (v, k);
        case 3:
            if (v < 0.5)
                return 0.5 * levelTaperLogarithmic (2.0 * v, k);
            // At v = 0.5 this half starts from 0.5, where the lower half ends.
            return 0.5 * (1.0 + levelTaperReverseLogarithmic (2.0 * v - 1.0, k));
        case 4:
            if (v < 0.5)
                return 0.5 * levelTaperReverseLogarithmic (2.0 * v, k);
            return 0.5 * (1.0 + levelTaperLogarithmic (2.0 * v - 1.0, k));
        case 5:
        {
            // Two segments through (0, 0), (p, c) and (1, 1).
            const double p = k < 1.0 ? k : 0.5;
            if (c == 1.0 || c == 0.0 || p == 0.0)
                return v;
            if (v <= p)
                return v / p * c;
            return (v - p) * (c - 1.0) / (p - 1.0) + c;
        }
        case 6:
        {
            // The inverse shape: segments through (0, 0), (c, p) and (1, 1).
            const double p = k < 1.0 ? k : 0.5;
            if (c == 1.0 || c == 0.0 || p == 0.0)
                return v;
            if (v <= c)
                return p * v / c;
            return ((p - 1.0) * v + c - p) / (c - 1.0);
        }
        case 7:
        {
            // Stepped, in single precision: the centre of one of n equal steps.
            const float n = std::nearbyint (levelTaperShape);
            const float position = n * static_cast<float> (v);
            // The negated comparisons also reject NaN, which would make the integer cast
            // undefined.
            if (! (n >= 1.0f) || ! (std::fabs (position) < 2147483520.0f))
                return v; // no steps, or a position no integer can hold
            int i = static_cast<int> (position);
            // With n = 4, v = 1 gives i = 4; stepping back to 3 yields 0.875.
            if (static_cast<float> (i) >= n)
                --i;
            const float step = 1.0f / n;
            return static_cast<float> (i) * step + 0.5f * step;
        }
        default: return v;
    }
}

double CorvaneTonestackModel::levelGain (float knob) const
{
    const double y = applyLevelTaper (static_cast<double> (knob));
    // With the default range, y = 0.5 gives 0 dB, a gain of 1.
    const double db = minimumLevelDb + y * (maximumLevelDb - minimumLevelDb);
    return std::pow (10.0, db * 0.05);
}

} // namespace Norvex
