#pragma once

#include <complex>
#include <vector>

namespace NorvexLib
{
/**
    All complex roots of a real polynomial (coefficients in ascending powers, degree + 1 of them),
    by Laguerre's method with deflation. Roots are written as (real, imaginary) pairs: first the
    roots at the origin, then the roots in the order they were found (a complex root followed by
    its conjugate), then the last one or two solved directly. Degrees above 2 overwrite the
    coefficients with the deflation; the leading one stays. The search spends at most degree * 1000
    steps and returns early, with fewer roots written, when they run out; a stalled search restarts
    from a pseudo-random point of [-1, 1] drawn from a generator of the call's own, so the result
    depends only on the input. Allocates nothing.
*/
void findPolynomialRoots (double* coefficients, double* roots, int degree);

/** The roots of a polynomial of nominal degree `count` (count + 1 coefficients) into `count`
    (real, imaginary) pairs; pairs beyond the roots found are 0 + 0i. Allocates nothing. */
void getPolynomialRoots (double* coefficients, unsigned count, double* roots);

/** The same as a new array of `count` roots (empty for count 0). */
std::vector<std::complex<double>> getPolynomialRoots (double* coefficients, unsigned count);
} // namespace NorvexLib
