#include "framework/program/ParameterCurves.h"

#include <cmath>

namespace Norvex
{

namespace
{
// Skew law with fine control at the low end when s > 1: f1 (x) = x / (s - (s - 1) x).
float skewLow (float x, float s)
{
    return x / (s - (s - 1.0f) * x);
}

// Its inverse, fine control at the high end: f2 (x) = s x / ((s - 1) x + 1).
float skewHigh (float x, float s)
{
    return x * s / ((s - 1.0f) * x + 1.0f);
}

// The breakpoint coordinate taken from the shape for the split-line kinds.
float splitCoordinate (float shape)
{
    return shape >= 1.0f ? 0.5f : shape;
}

bool isDegenerateSplit (float point, float d)
{
    return point == 0.0f || point == 1.0f || d == 0.0f || d == 1.0f;
}

// Two segments through (0, 0), (bx, by) and (1, 1).
float splitLine (float x, float bx, float by)
{
    if (x <= bx)
        return x / bx * by;
    return by + (x - bx) * (by - 1.0f) / (bx - 1.0f);
}

float sCurve (float x, float s, float (*lower) (float, float), float (*upper) (float, float))
{
    if (x < 0.5f)
        return 0.5f * lower (2.0f * x, s);
    return 0.5f + 0.5f * upper (2.0f * x - 1.0f, s);
}
}

float mapParameterCurve (int curve, float t, float shape, float point)
{
    switch (curve)
    {
        case SkewCurve: return skewLow (t, shape);
        case InverseSkewCurve: return skewHigh (t, shape);
        case SCurve: return sCurve (t, shape, skewLow, skewHigh);
        case InverseSCurve: return sCurve (t, shape, skewHigh, skewLow);
        case SplitLineCurve:
        case InverseSplitLineCurve:
        {
            const float d = splitCoordinate (shape);
            if (isDegenerateSplit (point, d))
                return t;
            return curve == SplitLineCurve ? splitLine (t, d, point) : splitLine (t, point, d);
        }
        case SteppedCurve:
        {
            const int n = (int) std::lround (shape);
            if (n < 1)
                return t; // no steps to choose from: keep the position rather than divide by zero
            int k = (int) (t * (float) n);
            if (k >= n)
                k -= 1;
            return ((float) k + 0.5f) / (float) n;
        }
        default: return t;
    }
}

float unmapParameterCurve (int curve, float c, float shape, float point)
{
    switch (curve)
    {
        case SkewCurve: return skewHigh (c, shape);
        case InverseSkewCurve: return skewLow (c, shape);
        case SCurve: return sCurve (c, shape, skewHigh, skewLow);
        case InverseSCurve: return sCurve (c, shape, skewLow, skewHigh);
        case SplitLineCurve:
        case InverseSplitLineCurve:
        {
            const float d = splitCoordinate (shape);
            if (isDegenerateSplit (point, d))
                return c;
            return curve == SplitLineCurve ? splitLine (c, point, d) : splitLine (c, d, point);
        }
        default: return c;
    }
}

namespace TempoDivisions
{
namespace
{
struct Division
{
    float length;
    const char* name;
};

const Division divisions[count] = {
    { 1.0f / 48.0f, "1/32 T" },
    { 1.0f / 32.0f, "1/32" },
    { 3.0f / 64.0f, "1/32 D" },
    { 1.0f / 24.0f, "1/16 T" },
    { 1.0f / 16.0f, "1/16" },
    { 3.0f / 32.0f, "1/16 D" },
    { 1.0f / 12.0f, "1/8 T" },
    { 1.0f / 8.0f, "1/8" },
    { 3.0f / 16.0f, "1/8 D" },
    { 1.0f / 6.0f, "1/4 T" },
    { 1.0f / 4.0f, "1/4" },
    { 3.0f / 8.0f, "1/4 D" },
    { 1.0f / 3.0f, "1/2 T" },
    { 1.0f / 2.0f, "1/2" },
    { 3.0f / 4.0f, "1/2 D" },
    { 2.0f / 3.0f, "1 T" },
    { 1.0f, "1" },
    { 3.0f / 2.0f, "1 D" },
    { 4.0f / 3.0f, "2 T" },
    { 2.0f, "2" },
    { 3.0f, "2 D" },
};

int limitIndex (int index)
{
    return index < 0 ? 0 : (index >= count ? count - 1 : index);
}
}

float getLength (int index)
{
    return divisions[limitIndex (index)].length;
}

const char* getName (int index)
{
    return divisions[limitIndex (index)].name;
}

int getIndexForPosition (float position)
{
    // Limited before the conversion: a NaN, infinite or far out-of-range position has no integer
    // value. NaN selects the first division.
    const float slice = (float) count * position;
    if (! (slice >= 1.0f))
        return 0;
    if (slice >= (float) (count - 1))
        return count - 1;
    return (int) slice;
}

double getDurationMs (int index, float beatsPerMinute)
{
    const double wholeNoteMs = 60000.0 / (double) beatsPerMinute * 4.0;
    return wholeNoteMs * (double) getLength (index);
}
}

} // namespace Norvex
