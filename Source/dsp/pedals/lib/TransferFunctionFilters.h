#pragma once

#include "dsp/pedals/lib/Text.h"
#include "framework/dsp/FilterCoefficients.h"

#include <memory>

namespace NorvexLib
{
/**
    Analog and digital coefficients of one transfer function (order + 1 each, ascending powers)
    with the library's texts, in which a coefficient equal to zero reads "0".
*/
template <typename T>
class TFilterCoefficients : public Norvex::TFilterCoefficients<T>
{
public:
    using Norvex::TFilterCoefficients<T>::TFilterCoefficients;
    using Norvex::TFilterCoefficients<T>::toAnalogString;

    virtual String toDigitalString() const
    {
        return Norvex::formatTransferFunction (this->digitalNumerator.get(), this->digitalDenominator.get(),
                                               this->order, false, String(), Norvex::ZeroCoefficientText::plainZero);
    }

    String toString() const override { return toDigitalString(); }

    String toAnalogString (const String& gainText) const override
    {
        return Norvex::formatTransferFunction (this->analogNumerator.get(), this->analogDenominator.get(), this->order,
                                               true, gainText, Norvex::ZeroCoefficientText::plainZero);
    }
};

/**
    A section of a cascade: coefficients plus a direct-form-I memory of stateOrder past inputs and
    outputs (element k is the value k samples back; element 0 is not read). The histories may be
    longer than the order so that sections of different orders can hand their memory over.
*/
template <typename T>
class TBaseFilter : public TFilterCoefficients<T>
{
public:
    explicit TBaseFilter (int order, int stateOrderToUse = -1);

    // The analog text with the section's gain appended.
    String toAnalogString() const override;
    using TFilterCoefficients<T>::toAnalogString;

    virtual void resetState();
    // Takes over another section's memory (as many values as both keep).
    virtual void copyStateFrom (const TBaseFilter& other);
    virtual double getGain() const = 0;
    // Magnitude at omega radians per sample, in decibels when asked; 0 where not defined.
    virtual double getMagnitudeResponse (bool inDecibels, double omega) const;
    virtual T processSample (T x) = 0;
    // Input and output may be the same buffer; returns the last output (0 for no samples).
    virtual T processBlock (const T* input, T* output, int count);

    int stateOrder;
    std::unique_ptr<double[]> inputHistory;
    std::unique_ptr<double[]> outputHistory;
};

/** A gain: y = b0 x. */
template <typename T>
class TZeroOrderFilter : public TBaseFilter<T>
{
public:
    TZeroOrderFilter() : TBaseFilter<T> (0, 0) {}

    double getGain() const override { return this->digitalNumerator[0]; }
    T processSample (T x) override { return x * static_cast<T> (this->digitalNumerator[0]); }
};

/** First order: y = b0 x + b1 x[n-1] - a1 y[n-1]. It keeps two past values of each, so that it can
    trade memory with second-order sections. */
template <typename T>
class TBilinearFilter : public TBaseFilter<T>
{
public:
    TBilinearFilter() : TBaseFilter<T> (1, 2) {}

    // The larger in magnitude of the gains at DC and at infinite frequency (signed).
    double getGain() const override;
    double getMagnitudeResponse (bool inDecibels, double omega) const override;
    T processSample (T x) override;
};

/** The first-order section of the cascades. */
template <typename T>
class TBilinearFilterExtended : public TBilinearFilter<T>
{
};

/** Second order, direct form I. */
template <typename T>
class TBiquadraticFilter : public TBaseFilter<T>
{
public:
    TBiquadraticFilter() : TBaseFilter<T> (2, 2) {}

    // Peak-gain estimate from the zeros and poles of the analog function (used to normalise
    // sections); finds its roots in fixed arrays, so a rebuild on the audio thread never allocates.
    double getGain() const override;
    double getMagnitudeResponse (bool inDecibels, double omega) const override;
    T processSample (T x) override;
};

/** N + 1 coefficients in ascending powers. */
template <typename T, int N>
class FixedOrderPolynomial
{
public:
    virtual ~FixedOrderPolynomial() = default;

    // The highest power with a non-zero coefficient (0 for a constant).
    int getDegree() const
    {
        for (int k = N; k > 0; --k)
            if (coefficients[k] != T (0))
                return k;
        return 0;
    }

    T coefficients[N + 1] = {};
};

extern template class TBaseFilter<double>;
extern template class TBilinearFilter<double>;
extern template class TBiquadraticFilter<double>;
} // namespace NorvexLib
