#pragma once

#include "framework/core/PointersArray.h"
#include "framework/dsp/BilinearTransform.h"
#include "framework/dsp/FilterText.h"
#include "framework/dsp/IIRFilterStructures.h"

namespace Norvex
{

/**
    Interface of every recursive filter: a sample rate, sample and block processing, an impulse
    response, and listeners told of new digital coefficients.
*/
template <typename T>
class BaseIIRFilter
{
public:
    /** Told after a filter has new digital coefficients (arrays in ascending powers). */
    class CoefficentsChangeListener
    {
    public:
        virtual ~CoefficentsChangeListener() = default;
        virtual void coefficientsChanged (BaseIIRFilter<T>* filter, const double* analogDenominator,
                                          const double* analogNumerator, const double* digitalDenominator,
                                          const double* digitalNumerator, int order) = 0;
    };

    BaseIIRFilter() : coefficientsListeners (16) {}
    virtual ~BaseIIRFilter() = default;

    BaseIIRFilter (const BaseIIRFilter&) = delete;
    BaseIIRFilter& operator= (const BaseIIRFilter&) = delete;

    virtual float getSampleRate() const { return sampleRate; }
    virtual void setSampleRate (float rate) { sampleRate = rate; }
    virtual void reserved() {}
    virtual void reset() = 0;
    virtual T processSample (T input) = 0;

    /** Input and output may be the same buffer. */
    virtual void processBlock (const T* input, T* output, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
            output[i] = processSample (input[i]);
    }

    virtual void getImpulseResponse (T* output, int length, float rate) = 0;

    void addCoefficientsListener (CoefficentsChangeListener* listener)
    {
        if (listener != nullptr)
            coefficientsListeners.addIfNotAlreadyThere (listener);
    }

    void removeCoefficientsListener (CoefficentsChangeListener* listener)
    {
        coefficientsListeners.removeFirstMatching (listener);
    }

protected:
    void notifyCoefficientsChanged (const double* analogDenominator, const double* analogNumerator,
                                    const double* digitalDenominator, const double* digitalNumerator, int order)
    {
        for (int i = 0; i < coefficientsListeners.size(); ++i)
            if (auto* listener = coefficientsListeners[i])
                listener->coefficientsChanged (this, analogDenominator, analogNumerator, digitalDenominator,
                                               digitalNumerator, order);
    }

    PointersArray<CoefficentsChangeListener> coefficientsListeners;
    float sampleRate = 44100.0f;
};

/**
    Fixed-order filter from an analog transfer function (ascending powers of s), discretised by the
    bilinear transform at the filter's rate and run in structure S (DFI or TDFII). Coefficients live
    inside the object; processing never allocates.
*/
template <typename T, int N, template <typename, int> class S, ZTransformMethod M = ZTransformBilinear>
class IIRFilter : public BaseIIRFilter<T>
{
public:
    static_assert (M == ZTransformBilinear, "only the bilinear transform is available");
    static constexpr int filterOrder = N;

    IIRFilter() = default;

    /** Re-derives the digital coefficients from the analog ones when the rate changes; the
        structure's memory is kept. */
    void setSampleRate (float rate) override
    {
        if (rate == this->getSampleRate())
            return;
        this->sampleRate = rate;
        updateDigitalCoefficients();
    }

    void reset() override { structure.reset(); }

    T processSample (T input) override { return structure.processSample (input, digitalNumerator, digitalDenominator); }

    /** Runs numSamples of silence from a copy of the memory, giving each output to `look` until it
        answers false (then false); the filter keeps its memory. */
    template <typename Look>
    bool silenceResponseSatisfies (int numSamples, Look&& look) const
    {
        S<T, N> copy = structure;
        for (int i = 0; i < numSamples; ++i)
            if (! look (copy.processSample (T (0), digitalNumerator, digitalDenominator)))
                return false;
        return true;
    }

    /** Whether a sample of silence leaves the memory bit for bit as it is (then so does every later
        one, each giving the same output, written to `output`). The filter keeps its memory. */
    bool silenceKeepsMemory (T& output) const
    {
        S<T, N> copy = structure;
        output = copy.processSample (T (0), digitalNumerator, digitalDenominator);
        return copy.hasMemoryOf (structure);
    }

    void processBlock (const T* input, T* output, int numSamples) override
    {
        structure.processBlock (input, output, numSamples, digitalNumerator, digitalDenominator);
    }

    /** First `length` samples of the impulse response at `rate`, from a separate zero memory. */
    void getImpulseResponse (T* output, int length, float rate) override
    {
        if (length < 1)
            return;
        if (rate == this->getSampleRate())
        {
            S<T, N>::impulseResponse (digitalNumerator, digitalDenominator, output, length);
            return;
        }
        double denominator[N + 1];
        double numerator[N + 1];
        bilinearTransform<N> (analogDenominator, analogNumerator, denominator, numerator, rate);
        S<T, N>::impulseResponse (numerator, denominator, output, length);
    }

    /** Transforms the analog arrays at the current rate and tells the listeners; circuit filters
        call this after writing new analog coefficients. */
    void updateDigitalCoefficients()
    {
        bilinearTransform<N> (analogDenominator, analogNumerator, digitalDenominator, digitalNumerator,
                              this->getSampleRate());
        this->notifyCoefficientsChanged (analogDenominator, analogNumerator, digitalDenominator, digitalNumerator, N);
    }

    /** The digital transfer function as text. */
    String toString() const
    {
        return formatTransferFunction (digitalNumerator, digitalDenominator, N, false, String());
    }

    /** The analog transfer function as text, with an optional gain note. */
    String toAnalogString (const String& gainText = String()) const
    {
        return formatTransferFunction (analogNumerator, analogDenominator, N, true, gainText);
    }

    double analogDenominator[N + 1] = {};
    double analogNumerator[N + 1] = {};
    double digitalDenominator[N + 1] = {};
    double digitalNumerator[N + 1] = {};
    S<T, N> structure;
};

/**
    IIR filter with P control values (normally normalised knob positions). The circuit class fills
    `parameters` in its constructor, then calls updateCoefficients once.
*/
template <typename T, int N, int P, template <typename, int> class S, ZTransformMethod M = ZTransformBilinear>
class ParametricIIRFilter : public IIRFilter<T, N, S, M>
{
public:
    static constexpr int parameterCount = P;

    virtual void setParameter (int index, float value, bool recompute)
    {
        if (recompute)
        {
            parameterWillChange (index, value);
            parameters[index] = value;
            updateCoefficients();
        }
        else
        {
            parameters[index] = value;
        }
    }

    /** Circuit formula into the analog arrays, then updateDigitalCoefficients(). */
    virtual void updateCoefficients() = 0;

    virtual void parameterWillChange (int /*index*/, float /*value*/) {}

    /** The same hook under the name some circuit code calls it by. */
    void beforeParameterChange (int index, float value) { parameterWillChange (index, value); }

    float getParameter (int index) const { return parameters[index]; }
    int getParameterCount() const { return P; }

    float parameters[P] = {};
};

} // namespace Norvex
