#pragma once

namespace Norvex
{

// Proportion of a parameter's value range -> proportion of its normalised range: the inverse of
// mapParameterCurve for every curve kind (kind 7 and unknown kinds return the proportion).
// Callers pass t = (plain - minimum) / (maximum - minimum); nothing is clamped.
float applyParameterTaper (int curve, float t, float curveShape, float curvePoint);

// True when the whole text reads as one floating-point number (leading white space allowed,
// nothing after the number). A null pointer is not numeric.
bool isNumericText (const char* text);

// Reads the text as a float by the standard stream rules (leading white space skipped);
// gives 0 for a null pointer or text that does not start with a number, and the largest float
// (with its sign) for a number beyond the float range.
float textToFloat (const char* text);

} // namespace Norvex
