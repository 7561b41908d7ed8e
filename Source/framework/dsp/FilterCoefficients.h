#pragma once

#include "framework/core/Array.h"
#include "framework/dsp/FilterText.h"
#include "framework/dsp/IIRFilterStructures.h"

#include <memory>

namespace Norvex
{

/** Analog and digital coefficient arrays of one filter (order + 1 doubles each, ascending powers). */
template <typename T>
class TFilterCoefficients
{
public:
    explicit TFilterCoefficients (int orderToUse)
        : order (orderToUse), analogDenominator (new double[static_cast<size_t> (orderToUse + 1)]()),
          analogNumerator (new double[static_cast<size_t> (orderToUse + 1)]()),
          digitalDenominator (new double[static_cast<size_t> (orderToUse + 1)]()),
          digitalNumerator (new double[static_cast<size_t> (orderToUse + 1)]())
    {
    }

    virtual ~TFilterCoefficients() = default;

    TFilterCoefficients (const TFilterCoefficients&) = delete;
    TFilterCoefficients& operator= (const TFilterCoefficients&) = delete;

    virtual void clear()
    {
        for (int k = 0; k <= order; ++k)
            analogDenominator[k] = analogNumerator[k] = digitalDenominator[k] = digitalNumerator[k] = 0.0;
    }

    virtual String toString() const
    {
        return formatTransferFunction (digitalNumerator.get(), digitalDenominator.get(), order, false, String());
    }

    virtual String toAnalogString() const { return toAnalogString (String()); }

    virtual String toAnalogString (const String& gainText) const
    {
        return formatTransferFunction (analogNumerator.get(), analogDenominator.get(), order, true, gainText);
    }

    int order;
    std::unique_ptr<double[]> analogDenominator;
    std::unique_ptr<double[]> analogNumerator;
    std::unique_ptr<double[]> digitalDenominator;
    std::unique_ptr<double[]> digitalNumerator;
};

/** Coefficients together with the memory of a structure S of the same order. */
template <typename T, int N, template <typename, int> class S>
class TStructuredFilter : public TFilterCoefficients<T>
{
public:
    TStructuredFilter() : TFilterCoefficients<T> (N) {}

    S<T, N> structure;
};

/**
    A filter designed by a concrete class from up to P control values: the coefficients live in a
    direct-form-I structured filter of order N.
*/
template <typename T, int N, int P>
class FilterWrapper
{
public:
    FilterWrapper() : parameters (16)
    {
        for (int i = 0; i < P; ++i)
            parameters.add (0.5f);
    }

    virtual ~FilterWrapper() = default;

    virtual void setSampleRate (float rate)
    {
        sampleRate = rate;
        updateCoefficients();
    }

    virtual void updateCoefficients() = 0;

    float sampleRate = 44100.0f;
    TStructuredFilter<T, N, DFI> filter;
    Array<float> parameters;
};

/** A wrapped filter processed in structure S (normally TDFII); a rate change restarts its memory. */
template <typename T, int N, template <typename, int> class S, int P>
class FilterProcessor : public FilterWrapper<T, N, P>
{
public:
    FilterProcessor() = default;

    void setSampleRate (float rate) override
    {
        this->sampleRate = rate;
        this->updateCoefficients();
        structureState.reset();
    }

    /** One sample through the stored digital coefficients and this processor's own memory. */
    T processSample (T x)
    {
        return structureState.processSample (x, this->filter.digitalNumerator.get(),
                                             this->filter.digitalDenominator.get());
    }

    void processBlock (const T* input, T* output, int numSamples)
    {
        structureState.processBlock (input, output, numSamples, this->filter.digitalNumerator.get(),
                                     this->filter.digitalDenominator.get());
    }

    S<T, N> structureState;
};

} // namespace Norvex
