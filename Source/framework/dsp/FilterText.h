#pragma once

#include "framework/core/String.h"

namespace Norvex
{

/** How a coefficient equal to zero is written: "%f" like every other, or as "0". */
enum class ZeroCoefficientText
{
    decimal,
    plainZero
};

/**
    Transfer function of `order` as a three-line text for inspection: the numerator, a run of "-"
    as long as the longer polynomial (followed by " Gain = " and the gain text when one is given),
    the denominator. Digital terms read "c*z^-k", analog terms "c*s" and "c*s^k".
*/
String formatTransferFunction (const double* numerator, const double* denominator, int order, bool analog,
                               const String& gainText, ZeroCoefficientText zeros = ZeroCoefficientText::decimal);

} // namespace Norvex
