/*
 * Evaluates a polynomial in five variables for each power of s, adding every term's product,
 * scaled by its two coefficient rows, into the output arrays.
 */
#include "dsp/amps/tonestacks/TonestackPolynomialTable.h"

namespace Norvex
{

void evaluateTonestackPolynomial (const TonestackPolynomialTerm* terms, int termCount, const double* variables,
                                  int order, double* denominator, double* numerator)
{
    for (int k = 0; k <= order; ++k)
    {
        denominator[k] = 0.0;
        numerator[k] = 0.0;
    }
    for (int i = 0; i < termCount; ++i)
    {
        const TonestackPolynomialTerm& term = terms[i];
        double monomial = 1.0;
        // A zero power skips its variable: powers 2, 0, 1, 0, 0 give v0 * v0 * v2.
        for (int v = 0; v < 5; ++v)
            for (int p = 0; p < term.powers[v]; ++p)
                monomial *= variables[v];
        for (int k = 0; k <= order; ++k)
        {
            denominator[k] += term.denominator[k] * monomial;
            numerator[k] += term.numerator[k] * monomial;
        }
    }
}

} // namespace Norvex
