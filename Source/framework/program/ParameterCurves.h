#pragma once

namespace Norvex
{

// Curve kinds of a parameter range. A parameter stores a normalised position (0 to 1); its plain
// value is minimum + (maximum - minimum) * mapParameterCurve (curve, position, shape, point).
enum ParameterCurveKind
{
    LinearCurve = 0,
    SkewCurve = 1,        // fine control at the low end when the shape is above 1
    InverseSkewCurve = 2, // fine control at the high end when the shape is above 1
    SCurve = 3,           // two skew halves around 0.5
    InverseSCurve = 4,
    SplitLineCurve = 5,        // two straight segments through (d, point)
    InverseSplitLineCurve = 6, // two straight segments through (point, d)
    SteppedCurve = 7           // the shape (rounded) gives the number of steps
};

// Position (0 to 1) to fraction of the range. Unknown kinds are linear. Nothing is clamped.
float mapParameterCurve (int curve, float position, float curveShape, float curvePoint);

// The inverse: fraction of the range to position. Kind 7 and unknown kinds return the fraction.
float unmapParameterCurve (int curve, float fraction, float curveShape, float curvePoint);

// Note lengths shared by the tempo-synchronised effects.
namespace TempoDivisions
{
constexpr int count = 21;

// Length in whole notes of the division (index 0 to 20).
float getLength (int index);

// The name shown for the division ("1/32 T" ... "2 D").
const char* getName (int index);

// The division a normalised position selects: trunc (21 * position), limited to 0 to 20; NaN gives 0.
int getIndexForPosition (float position);

// Milliseconds that the division lasts at the given tempo in beats per minute.
double getDurationMs (int index, float beatsPerMinute);
}

} // namespace Norvex
