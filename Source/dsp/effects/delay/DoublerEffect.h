#pragma once

#include "framework/dsp/DelayLineTiming.h"
#include "framework/dsp/Oscillator.h"
#include "framework/dsp/RBJFilter.h"

namespace Norvex
{

/**
    Doubles a mono guitar to a stereo pair: a phase splitter gives two all-pass versions of the input
    90 degrees apart (I and Q), Q is delayed by the tightness time, the pair is cross-mixed by the
    spread and weighted by the balance, the sides are tilted in opposite directions by two high
    shelves, and the right side gets a slow pitch wobble. With spread and balance at 0.5 the left side
    is I and the right side the delayed Q.
*/
template <typename T>
class DoublerEffect
{
public:
    static constexpr int numSections = 8;

    DoublerEffect()
    {
        prepareDelayLineMs (tightness, longestTightnessMs);
        prepareDelayLineMs (modulator.delay);
        for (auto* filter : { &leftFilter, &rightFilter })
        {
            filter->type = RBJFilter<T, TDFII>::HighShelf;
            filter->frequency = 700.0;
            filter->setSampleRate (44100.0f);
        }
        auto& lfo = modulator.lfo;
        lfo.waveform = LFO<T>::Sine;
        lfo.frequency = 2.0;
        lfo.depth = 0.5;
        lfo.offset = 0.5;
        lfo.initialPhase[LFO<T>::Sine] = 0.75;
        lfo.setSampleRate (44100.0f);
        lfo.reset();
    }

    virtual ~DoublerEffect() = default;

    /** The two outputs of the phase splitter for the next input sample. */
    void split (T x, T& i, T& q)
    {
        i = delayedA;
        delayedA = allPassChain (branchA, coefficientsA, x);
        q = allPassChain (branchB, coefficientsB, x);
    }

    /** Steps 3 to 6: sum and difference, spread, sum and difference again, balance. */
    void mix (T i, T q, T& left, T& right) const
    {
        const T l = (i + q) * (T (1) - spread);
        const T r = (i - q) * spread;
        left = (l + r) * (T (2) * balance);
        right = (l - r) * (T (2) * (T (1) - balance));
    }

    void process (const T* input, T* left, T* right, int numSamples)
    {
        for (int n = 0; n < numSamples; ++n)
        {
            T i, q;
            split (input[n], i, q);
            T l, r;
            mix (i, tightness.processSample (q) * quadratureGain, l, r);
            left[n] = leftFilter.processSample (l);
            right[n] = modulator.processSample (rightFilter.processSample (r));
        }
    }

    /** The delay of Q in milliseconds (the knob's range is 22 to 36 ms). */
    void setTightnessMs (double ms)
    {
        setDelayLineSamples (tightness, delaySamplesForMs (ms, tightness.sampleRate));
        tightness.initialDelayMs = ms;
    }

    /** Shelf gain in dB: +focus on the left, -focus on the right, each with half the opposite level. */
    void setFocus (double focusDb)
    {
        leftFilter.gain = focusDb;
        leftFilter.outputGain = -focusDb / 2.0;
        rightFilter.gain = -focusDb;
        rightFilter.outputGain = focusDb / 2.0;
        leftFilter.updateCoefficients();
        rightFilter.updateCoefficients();
    }

    /** 0 wobbles the most, 1 holds the pitch still. */
    void setStability (double stability)
    {
        const float amplitude = (1.0f - (float) std::clamp (stability, 0.0, 1.0)) * 0.5f;
        modulator.lfo.depth = amplitude;
        modulator.lfo.offset = amplitude;
    }

    void setSampleRate (float rate)
    {
        changeDelayLineRate (tightness, rate, longestTightnessMs);
        changeDelayLineRate (modulator.delay, rate);
        leftFilter.setSampleRate (rate);
        rightFilter.setSampleRate (rate);
        modulator.lfo.setSampleRate (rate);
    }

    /** Everything as built: the lines, the shelves, the splitter and the wobble's phase. */
    void reset()
    {
        tightness.reset();
        leftFilter.structureState.reset();
        rightFilter.structureState.reset();
        // The pitch modulator's line and the quadrature sections remember samples too: a NaN that went
        // through must not stay in them.
        modulator.delay.reset();
        for (auto* sections : { &branchA, &branchB })
            for (Section& section : *sections)
                section = Section();
        delayedA = T (0);
        // The wobble starts again where a new doubler's starts.
        modulator.lfo.reset();
    }

    T spread = T (0.5);
    T balance = T (0);
    T quadratureGain = T (1);
    DelayLine<T> tightness { 4410 };
    RBJFilter<T, TDFII> leftFilter, rightFilter;
    PitchModulator<T> modulator { 46 };

    // The longest "Tightness" the knob reaches: the line never grows while it turns.
    static constexpr double longestTightnessMs = 36.0;

private:
    // Sections of (z^-2 - c) / (1 - c z^-2); each keeps the values it stored one and two samples ago.
    struct Section
    {
        double z1 = 0.0, z2 = 0.0;
    };

    static constexpr float coefficientsA[numSections] = { 0.99953359f, 0.99702311f, 0.99118406f, 0.97559708f,
                                                          0.93388945f, 0.82755935f, 0.59095794f, 0.21985206f };
    static constexpr float coefficientsB[numSections] = { 0.99847841f, 0.99478608f, 0.98528719f, 0.95971632f,
                                                          0.89246660f, 0.72967243f, 0.41320083f, 0.06199008f };

    static T allPassChain (Section (&sections)[numSections], const float (&coefficients)[numSections], T x)
    {
        double u = (double) x;
        for (int k = 0; k < numSections; ++k)
        {
            const double c = (double) coefficients[k];
            auto& s = sections[k];
            const double y = -c * u + s.z2;
            s.z2 = s.z1;
            s.z1 = u + c * y;
            u = y;
        }
        return (T) u;
    }

    Section branchA[numSections], branchB[numSections];
    T delayedA = T (0);
};

} // namespace Norvex
