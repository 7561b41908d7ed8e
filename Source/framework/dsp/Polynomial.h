#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <vector>

namespace Norvex
{
// A polynomial with coefficients in ascending powers; used at set-up time only.
template <typename T>
class Polynomial
{
public:
    Polynomial() : coefficients (1, T (1)) {}
    explicit Polynomial (std::vector<T> ascending) : coefficients (std::move (ascending))
    {
        if (coefficients.empty())
            coefficients.push_back (T (0));
    }
    virtual ~Polynomial() = default;

    // The constant polynomial 1, shared by the whole process.
    static const Polynomial& one()
    {
        static const Polynomial unit;
        return unit;
    }

    int32_t getDegree() const { return int32_t (coefficients.size()) - 1; }
    T operator[] (int32_t power) const { return coefficients[size_t (power)]; }

    // Multiplies by the polynomial whose ascending coefficients are `factor`.
    void multiplyBy (const std::vector<T>& factor)
    {
        std::vector<T> product (coefficients.size() + factor.size() - 1, T (0));
        for (size_t i = 0; i < coefficients.size(); ++i)
            for (size_t j = 0; j < factor.size(); ++j)
                product[i + j] += coefficients[i] * factor[j];
        coefficients = std::move (product);
    }

    Polynomial operator* (const Polynomial& other) const
    {
        Polynomial result (*this);
        result.multiplyBy (other.coefficients);
        return result;
    }

    Polynomial operator+ (const Polynomial& other) const
    {
        std::vector<T> sum (std::max (coefficients.size(), other.coefficients.size()), T (0));
        for (size_t i = 0; i < coefficients.size(); ++i)
            sum[i] += coefficients[i];
        for (size_t i = 0; i < other.coefficients.size(); ++i)
            sum[i] += other.coefficients[i];
        return Polynomial (std::move (sum));
    }

    void divideBy (T divisor)
    {
        for (auto& c : coefficients)
            c /= divisor;
    }

    // Value at a complex point, accumulating powers of x with a rotating phasor.
    std::complex<T> evaluate (std::complex<T> x) const
    {
        std::complex<T> sum (0), power (1);
        for (const T c : coefficients)
        {
            sum += c * power;
            power *= x;
        }
        return sum;
    }

private:
    std::vector<T> coefficients;
};
} // namespace Norvex
