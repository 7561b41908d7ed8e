#include "framework/program/ParameterTaper.h"

#include "framework/program/ParameterCurves.h"

#include <sstream>

namespace Norvex
{

float applyParameterTaper (int curve, float t, float curveShape, float curvePoint)
{
    return unmapParameterCurve (curve, t, curveShape, curvePoint);
}

bool isNumericText (const char* text)
{
    if (text == nullptr)
        return false;

    std::istringstream stream (text);
    double value = 0.0;
    stream >> value;
    return stream.eof() && ! stream.fail() && ! stream.bad();
}

float textToFloat (const char* text)
{
    if (text == nullptr)
        return 0.0f;

    std::istringstream stream (text);
    float value = 0.0f;
    stream >> value;
    return value; // 0 when nothing numeric was read, the nearest limit when out of range
}

} // namespace Norvex
