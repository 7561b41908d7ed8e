#pragma once

#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

/** A circuit coefficient as a polynomial in two pot positions x and y, with the terms
    1, x, y, xy, x^2, y^2, x^2 y, x y^2, x^2 y^2 in that order. */
using TwoKnobTerms = double[9];

inline double evaluateTwoKnobTerms (const TwoKnobTerms& c, double x, double y)
{
    return c[0] + c[1] * x + c[2] * y + c[3] * x * y + c[4] * x * x + c[5] * y * y + c[6] * x * x * y + c[7] * x * y * y
           + c[8] * x * x * y * y;
}

/** Fills a two-knob circuit's analog arrays from its tables (parameters 0 and 1 as x and y, each
    clamped to 0.005..0.995) and transforms them at the circuit's rate. */
template <typename Circuit, int N = Circuit::filterOrder>
void designTwoKnobCircuit (Circuit& circuit, const TwoKnobTerms (&numerator)[N + 1],
                           const TwoKnobTerms (&denominator)[N + 1])
{
    const double x = knobToPotFraction (KnobTaperLinear, circuit.parameters[0]);
    const double y = knobToPotFraction (KnobTaperLinear, circuit.parameters[1]);
    for (int i = 0; i <= N; ++i)
    {
        circuit.analogDenominator[i] = evaluateTwoKnobTerms (denominator[i], x, y);
        circuit.analogNumerator[i] = evaluateTwoKnobTerms (numerator[i], x, y);
    }
    circuit.updateDigitalCoefficients();
}

} // namespace Norvex
