#pragma once

#include <cstdint>

namespace Norvex
{

/**
    One monomial of a tone network's expanded transfer function: the powers of up to five control
    variables (pot fractions and derived resistances) and the monomial's coefficient in every
    analog denominator and numerator coefficient (ascending powers of s).
*/
struct TonestackPolynomialTerm
{
    uint8_t powers[5];
    double denominator[6];
    double numerator[6];
};

/**
    Sums the terms at the given variable values into denominator[0..order] and
    numerator[0..order] (both overwritten). order is at most 5.
*/
void evaluateTonestackPolynomial (const TonestackPolynomialTerm* terms, int termCount, const double* variables,
                                  int order, double* denominator, double* numerator);

} // namespace Norvex
