#pragma once

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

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

/** Each factor's value at one setting, indexed by PotFactor (None is 1). The products are formed once
    per design rather than at every term: a gliding knob redesigns its network at every sample, on the
    audio thread. */
class PotFactorValues
{
public:
    explicit PotFactorValues (const PotResistances& r)
        : values { 1.0, r.Ra, r.Rb, r.Rs, r.Ra * r.Rb, r.Ra * r.Rs, r.Rb * r.Rs, (r.Ra * r.Rb) * r.Rs }
    {
    }

    double operator[] (PotFactor factor) const { return values[static_cast<std::size_t> (factor)]; }

private:
    static_assert (static_cast<int> (PotFactor::RaRbRs) == 7, "one value for each factor, in the enum's order");
    double values[8];
};

/** A term's value: a missing factor (None) multiplies by 1, which leaves the product exact. */
inline double potTermValue (const PotTerm& term, const PotFactorValues& values)
{
    return ((term.coefficient * values[term.factors[0]]) * values[term.factors[1]]) * values[term.factors[2]];
}

/** Whether a term is the first of its coefficient in the table: it sets the coefficient, the next ones
    add to it in order. */
template <std::size_t Count>
constexpr bool opensCoefficient (const PotTerm (&terms)[Count], std::size_t index)
{
    for (std::size_t earlier = 0; earlier < index; ++earlier)
        if (terms[earlier].polynomial == terms[index].polynomial && terms[earlier].power == terms[index].power)
            return false;
    return true;
}

/** Writes the coefficients a table names into a circuit filter's analog arrays (a coefficient's first
    term sets it, the next ones add to it in order) and transforms them at the filter's rate. The table is
    a template argument, so that its terms are constants: the design compiles to the formula the table was
    written from, since a gliding knob redesigns its network at every sample, on the audio thread. */
template <const auto& terms, typename Filter>
void designPotNetwork (Filter& filter, const PotResistances& resistances)
{
    const PotFactorValues values (resistances);
    [&]<std::size_t... index> (std::index_sequence<index...>)
    {
        const auto addTerm = [&]<std::size_t i> (std::integral_constant<std::size_t, i>)
        {
            constexpr PotTerm term = terms[i];
            static_assert (term.power >= 0 && term.power <= Filter::filterOrder);
            double& coefficient = term.polynomial == PotPolynomial::Numerator ? filter.analogNumerator[term.power]
                                                                              : filter.analogDenominator[term.power];
            const double value = potTermValue (term, values);
            if constexpr (opensCoefficient (terms, i))
                coefficient = value;
            else
                coefficient = coefficient + value;
        };
        (addTerm (std::integral_constant<std::size_t, index>()), ...);
    }
    (std::make_index_sequence<std::size (terms)>());
    filter.updateDigitalCoefficients();
}

} // namespace Norvex
