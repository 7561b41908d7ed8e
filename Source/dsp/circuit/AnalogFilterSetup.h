#pragma once

namespace Norvex
{

/** Writes a fixed network's analog transfer function (ascending powers of s, denominator
    first) into a circuit filter and discretises it at the filter's rate. */
template <typename Filter, int Size>
void setAnalogCoefficients (Filter& filter, const double (&denominator)[Size], const double (&numerator)[Size])
{
    for (int i = 0; i < Size; ++i)
    {
        filter.analogDenominator[i] = denominator[i];
        filter.analogNumerator[i] = numerator[i];
    }
    filter.updateDigitalCoefficients();
}

} // namespace Norvex
