#pragma once

#include "dsp/reverbs/CombFilters.h"
#include "framework/core/PointersArray.h"
#include "framework/dsp/Oscillator.h"

#include <cmath>

namespace Norvex
{

/**
    All-pass filters nested one inside the other: each element's delay line takes what the element
    inside it makes of the signal. Element 0 is the outermost (the signal enters there); the
    innermost is always a DummyElement. Elements are added innermost first.
*/
template <typename T>
class NestedAllPassFilterChain
{
public:
    class Element
    {
    public:
        virtual ~Element() = default;
        virtual T process (T x) = 0;

        virtual void processBlock (const T* input, T* output, int numSamples)
        {
            for (int i = 0; i < numSamples; ++i)
                output[i] = process (input[i]);
        }

        virtual void setSampleRate (float newRate) = 0;
        virtual void reset() = 0;
        /** What n samples of silence move on while an owner rests: only a modulator, where there is one. */
        virtual void moveOnOverSilence (int) {}

        Element* inner = nullptr; // owned by the chain
    };

    /** The identity at the centre of every chain. */
    class DummyElement : public Element
    {
    public:
        T process (T x) override { return x; }
        void setSampleRate (float) override {}
        void reset() override {}
    };

    /** All-pass whose line is fed through the inner element. */
    class AllPassElement : public Element, public AllPassFilter<T>
    {
    public:
        using AllPassFilter<T>::AllPassFilter;

        T process (T x) override
        {
            auto& l = this->line;
            const T d = l.buffer[l.readIndex];
            const T v = static_cast<T> (x - this->gain * d);
            l.buffer[l.writeIndex] = this->inner->process (v);
            const T delayed = l.buffer[l.readIndex];
            advanceDelayLine (l);
            return static_cast<T> (this->gain * v + this->delayedGain * delayed);
        }

        T processSample (T x) override { return process (x); }
        void processBlock (const T* input, T* output, int numSamples) override
        {
            Element::processBlock (input, output, numSamples);
        }
        void setSampleRate (float newRate) override { BaseCombFilter<T>::setSampleRate (newRate); }
        void reset() override { BaseCombFilter<T>::reset(); }
    };

    /** Feed-forward comb: input gain times the input plus gain times the inner element's output
        delayed by the line. */
    class FeedforwardCombElement : public Element, public FeedforwardCombFilter<T>
    {
    public:
        using FeedforwardCombFilter<T>::FeedforwardCombFilter;

        T process (T x) override
        {
            auto& l = this->line;
            const T direct = static_cast<T> (this->inputGain * x);
            l.buffer[l.writeIndex] = this->inner->process (x);
            const T delayed = l.buffer[l.readIndex];
            advanceDelayLine (l);
            return static_cast<T> (this->gain * delayed + direct);
        }

        void setSampleRate (float newRate) override { BaseCombFilter<T>::setSampleRate (newRate); }
        void reset() override { BaseCombFilter<T>::reset(); }
    };

    /**
        All-pass read at a moving position: base delay + excursion * modulator value samples behind
        the write position (linear interpolation). The line holds base + excursion samples at 44100 Hz;
        base and excursion are built as ceil(ms * 44.1) samples.
    */
    class ModulatedAllPassElement : public Element, public AllPassFilter<T>
    {
    public:
        ModulatedAllPassElement (double baseMs, double excursionMs, double g, double delayedGainToUse = 1.0)
            : AllPassFilter<T> (
                delayMsForSamples (delaySamplesForMs (baseMs, 44100.0) + delaySamplesForMs (excursionMs, 44100.0),
                                   44100.0f),
                g, delayedGainToUse),
              baseDelay (delaySamplesForMs (baseMs, 44100.0)), excursion (delaySamplesForMs (excursionMs, 44100.0))
        {
        }

        T process (T x) override
        {
            auto& l = this->line;
            const double m = static_cast<double> (modulator.getNextValue());
            const T d = readDelayLine (l, baseDelay + excursion * m);
            const T v = static_cast<T> (x - this->gain * d);
            l.buffer[l.writeIndex] = this->inner->process (v);
            advanceDelayLine (l);
            return static_cast<T> (this->gain * v + this->delayedGain * d);
        }

        T processSample (T x) override { return process (x); }
        void processBlock (const T* input, T* output, int numSamples) override
        {
            Element::processBlock (input, output, numSamples);
        }

        /** Base and excursion follow the rate (truncated) from the values built at 44100 Hz, so going
            back to that rate gives them again; the modulator keeps its frequency. */
        void setSampleRate (float newRate) override
        {
            const float ratio = newRate / builtRate;
            baseDelay = newRate == builtRate
                            ? builtBaseDelay
                            : std::max (0, static_cast<int> (static_cast<float> (builtBaseDelay) * ratio));
            excursion = newRate == builtRate
                            ? builtExcursion
                            : std::max (0, static_cast<int> (static_cast<float> (builtExcursion) * ratio));
            this->sampleRate = newRate;
            modulator.setSampleRate (newRate);
            changeDelayLineRate (this->line, newRate, this->reservedMs);
        }

        void reset() override
        {
            BaseCombFilter<T>::reset();
            modulator.reset();
        }

        void moveOnOverSilence (int n) override { modulator.skip (n); }

        int baseDelay;
        int excursion;
        QuadratureLFO<T> modulator;

    private:
        static constexpr float builtRate = 44100.0f;
        const int builtBaseDelay = baseDelay;
        const int builtExcursion = excursion;
    };

    NestedAllPassFilterChain() { elements.add (new DummyElement()); }

    /** Wraps every element added so far: the new element becomes element 0. */
    void addElement (Element* element)
    {
        element->inner = elements[0];
        elements.insert (0, element);
    }

    T process (T x) { return elements[0]->process (x); }

    void setSampleRate (float newRate)
    {
        for (int i = 0; i < elements.size(); ++i)
            elements[i]->setSampleRate (newRate);
    }

    void reset()
    {
        for (int i = 0; i < elements.size(); ++i)
            elements[i]->reset();
    }

    /** The modulators move on as n samples of processing would take them; the lines keep their contents. */
    void moveOnOverSilence (int n)
    {
        for (int i = 0; i < elements.size(); ++i)
            elements[i]->moveOnOverSilence (n);
    }

    int getNumElements() const { return elements.size(); }
    Element* getElement (int index) const { return elements[index]; }

private:
    OwnedPointersArray<Element, ObjectAllocator> elements;
};

} // namespace Norvex
