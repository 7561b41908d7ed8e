#pragma once

#include <cstddef>

namespace Norvex
{

/** The resistances a pot network's analog polynomials are written in: the pot's two legs Ra and Rb
    (either side of the wiper, with any series resistor), the driving stage's source resistance Rs,
    and the products some networks form before scaling them (RaRb = Ra Rb, RaRs = Ra Rs,
    RbRs = Rb Rs, RaRbRs = RaRb Rs). */
enum class PotFactor : unsigned char
{
    None,
    Ra,
    Rb,
    Rs,
    RaRb,
    RaRs,
    RbRs,
    RaRbRs
};

enum class PotPolynomial : unsigned char
{
    Denominator,
    Numerator
};

/** One term of one coefficient (the power of s in the named polynomial): the constant times its
    factors, multiplied left to right, ((c f1) f2) f3, as the network's formula writes it. The terms of a
    coefficient are summed in table order, so each network keeps the rounding of its own formula. */
struct PotTerm
{
    PotPolynomial polynomial;
    int power;
    double coefficient;
    PotFactor factors[3] = {};
};

/** Short names for writing a network's table: `using namespace PotTableNames;` in the function that
    holds it. */
namespace PotTableNames
{
using enum PotFactor;
inline constexpr PotPolynomial den = PotPolynomial::Denominator;
inline constexpr PotPolynomial num = PotPolynomial::Numerator;
} // namespace PotTableNames

struct PotResistances
{
    double Ra = 0.0;
    double Rb = 0.0;
    double Rs = 0.0;
};

inline double potFactorValue (PotFactor factor, const PotResistances& r)
{
    switch (factor)
    {
        case PotFactor::None: break;
        case PotFactor::Ra: return r.Ra;
        case PotFactor::Rb: return r.Rb;
        case PotFactor::Rs: return r.Rs;
        case PotFactor::RaRb: return r.Ra * r.Rb;
        case PotFactor::RaRs: return r.Ra * r.Rs;
        case PotFactor::RbRs: return r.Rb * r.Rs;
        case PotFactor::RaRbRs: return (r.Ra * r.Rb) * r.Rs;
    }
    return 1.0;
}

inline double potTermValue (const PotTerm& term, const PotResistances& r)
{
    double value = term.coefficient;
    for (PotFactor factor : term.factors)
    {
        if (factor == PotFactor::None)
            break;
        value = value * potFactorValue (factor, r);
    }
    return value;
}

/** Writes the coefficients a table names into a circuit filter's analog arrays (a coefficient's first
    term sets it, the next ones add to it in order) and transforms them at the filter's rate. */
template <typename Filter, std::size_t Count>
void designPotNetwork (Filter& filter, const PotTerm (&terms)[Count], const PotResistances& resistances)
{
    constexpr int size = Filter::filterOrder + 1;
    bool started[2][size] = {};
    for (const PotTerm& term : terms)
    {
        const int side = term.polynomial == PotPolynomial::Numerator ? 1 : 0;
        double* coefficients = side == 1 ? filter.analogNumerator : filter.analogDenominator;
        const double value = potTermValue (term, resistances);
        if (started[side][term.power])
            coefficients[term.power] = coefficients[term.power] + value;
        else
            coefficients[term.power] = value;
        started[side][term.power] = true;
    }
    filter.updateDigitalCoefficients();
}

} // namespace Norvex
