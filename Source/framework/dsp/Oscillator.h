#pragma once

#include "framework/dsp/DelayLine.h"
#include "framework/dsp/VicanekFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Norvex
{

/**
    Low-frequency oscillator: one value per call from a phase in [0, 1), six waveforms (sine,
    square, ramp up, ramp down, triangle, random). Owners set waveform, frequency, depth, offset,
    phaseOffset and the random fields directly; periodSamples and increment follow a new frequency
    when setSampleRate recomputes them.
*/
template <typename T>
class Oscillator
{
public:
    enum Waveform : int32_t
    {
        Sine = 0,
        Square = 1,
        RampUp = 2,
        RampDown = 3,
        Triangle = 4,
        Random = 5
    };

    virtual ~Oscillator() = default;

    virtual void setSampleRate (float rate)
    {
        sampleRate = rate;
        const double period = static_cast<double> (rate) / frequency;
        periodSamples = static_cast<int32_t> (std::floor (period));
        increment = 1.0 / period;
    }

    virtual void reset()
    {
        phase = phaseOffset + (waveform >= 0 && waveform < 6 ? initialPhase[waveform] : 0.0);
        randomState = randomSeed;
    }

    /** The value at the current phase; then the phase advances by one increment. */
    virtual T getNextValue()
    {
        constexpr double twoPi = 2.0 * 3.14159265358979323846;
        const double p = phase;
        double v = 0.0;
        switch (waveform)
        {
            case Sine: v = std::sin (twoPi * p); break;
            case Square: v = p < 0.5 ? 1.0 : -1.0; break;
            case RampUp: v = 2.0 * p - 1.0; break;
            case RampDown: v = 1.0 - 2.0 * p; break;
            case Triangle: v = p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p; break;
            case Random: v = nextRandom(); break;
            default: break;
        }
        advancePhase();
        return static_cast<T> (v * depth + offset);
    }

    double initialPhase[6] = {};
    int32_t waveform = Sine;
    double frequency = 1.0;
    float sampleRate = 44100.0f;
    double depth = 1.0;
    double offset = 0.0;
    double phaseOffset = 0.0;
    int32_t periodSamples = 44100;
    double phase = 0.0;
    double increment = 1.0 / 44100.0;
    double randomDepth = 1.0;
    double randomOffset = 0.0;
    double lastRandom = 0.0;
    uint32_t randomState = 1;
    uint32_t randomSeed = 1;
    uint32_t lastRandomBits = 0;

protected:
    /** One increment on, wrapped into [0, 1). */
    void advancePhase()
    {
        phase += increment;
        if (phase >= 1.0)
            phase -= std::trunc (phase);
        else if (phase < 0.0)
            phase = phase - std::trunc (phase) + 1.0;
    }

    /** Where n calls of advancePhase take the phase, bit for bit, in a few steps per binade: inside
        one binade of the phase every addition rounds the increment to that binade's spacing alone, so
        k of them add k rounded increments, counted in whole spacings. A step that leaves the binade
        or wraps, a rounding tie and anything unusual take advancePhase itself. */
    void advancePhaseBy (int64_t n)
    {
        while (n > 0)
        {
            int exponent = 0;
            std::frexp (phase, &exponent); // phase in [2^(exponent - 1), 2^exponent)
            const bool usual =
                increment > 0.0 && std::isfinite (increment) && phase > 0.0 && phase < 1.0 && exponent - 53 >= -1021;
            if (usual)
            {
                const double spacing = std::ldexp (1.0, exponent - 53);
                const double steps = increment / spacing;
                if (steps < 4503599627370496.0 && steps - std::floor (steps) != 0.5)
                {
                    const auto rounded = static_cast<int64_t> (std::nearbyint (steps));
                    if (rounded == 0)
                        return; // each addition leaves the phase where it is
                    const auto at = static_cast<int64_t> (phase / spacing);
                    const int64_t room = ((int64_t (1) << 53) - 1 - at) / rounded;
                    if (room > 0)
                    {
                        const int64_t k = std::min (room, n);
                        phase = static_cast<double> (at + k * rounded) * spacing;
                        n -= k;
                        continue;
                    }
                }
            }
            advancePhase();
            --n;
        }
    }

private:
    /** 32-bit linear congruential step; the top 23 bits become a float mantissa in [2, 4). */
    double nextRandom()
    {
        randomState = randomState * 663608941u;
        const uint32_t bits = (randomState >> 9) | 0x40000000u;
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        const double v = static_cast<double> (value - 3.0f) * randomDepth + randomOffset;
        lastRandom = v;
        lastRandomBits = bits;
        return v;
    }
};

/** The plain oscillator of the modulation effects. */
template <typename T>
class LFO : public Oscillator<T>
{
public:
    /** Moves on by n values left unread, exactly where the calls that read them would take it: an
        owner resting on silence keeps its modulator where processing would have taken it. Only the
        phase (or the random state) moves; no value is evaluated. */
    virtual void skip (int n)
    {
        if (this->waveform == Oscillator<T>::Random)
        {
            for (int i = 0; i < n; ++i)
                this->getNextValue();
            return;
        }
        this->advancePhaseBy (n);
    }
};

/**
    The LFO for modulators that run at every sample: its sine comes from a phasor turned by the
    phase increment at each call (four multiplications) instead of a sine evaluation. The phasor is
    set again from the phase itself every `resyncInterval` calls, and at once when an owner moves the
    phase or changes the increment, so rounding never accumulates: the values stay within about
    1e-14 of the plain LFO's. Phase, fields and the other waveforms are the plain LFO's.
*/
template <typename T>
class QuadratureLFO final : public LFO<T>
{
public:
    /** Calls between two settings from the phase; 1 evaluates the sine at every call, exactly as
        the plain LFO does. */
    int resyncInterval = 128;

    /** The phasor is set from the phase at the next call, so what follows a reset never depends on
        what ran before it. */
    void reset() override
    {
        LFO<T>::reset();
        countdown = 0;
    }

    T getNextValue() override
    {
        if (this->waveform != Oscillator<T>::Sine)
            return LFO<T>::getNextValue();
        if (this->phase != trackedPhase || this->increment != trackedIncrement || countdown <= 0)
            resync();
        const double v = sine;
        const double turnedSine = sine * stepCosine + cosine * stepSine;
        cosine = cosine * stepCosine - sine * stepSine;
        sine = turnedSine;
        --countdown;
        this->advancePhase();
        trackedPhase = this->phase;
        return static_cast<T> (v * this->depth + this->offset);
    }

    /** As the calls would, bit for bit; the phasor is turned only for the calls after the last
        setting from the phase that the skipped ones make (the others' turns would be set over). */
    void skip (int n) override
    {
        if (this->waveform != Oscillator<T>::Sine)
        {
            LFO<T>::skip (n);
            return;
        }
        while (n > 0)
        {
            const bool resyncDue = this->phase != trackedPhase || this->increment != trackedIncrement || countdown <= 0;
            const int untilResync = resyncDue ? resyncInterval : countdown;
            if (n < untilResync || untilResync <= 0)
                break;
            // These calls end on a setting from the phase due at the next call: only their phase
            // steps and the increment's phasor last.
            if (resyncDue && this->increment != trackedIncrement)
                resync();
            this->advancePhaseBy (untilResync);
            trackedPhase = this->phase;
            countdown = 0;
            n -= untilResync;
        }
        for (; n > 0; --n)
            getNextValue();
    }

private:
    void resync()
    {
        constexpr double twoPi = 2.0 * 3.14159265358979323846;
        sine = std::sin (twoPi * this->phase);
        cosine = std::cos (twoPi * this->phase);
        if (this->increment != trackedIncrement)
        {
            stepSine = std::sin (twoPi * this->increment);
            stepCosine = std::cos (twoPi * this->increment);
            trackedIncrement = this->increment;
        }
        countdown = resyncInterval;
    }

    double sine = 0.0, cosine = 1.0;         // at the phase about to be read
    double stepSine = 0.0, stepCosine = 1.0; // one increment
    double trackedPhase = std::nan ("");     // nothing tracked yet
    double trackedIncrement = std::nan ("");
    int countdown = 0;
};

/**
    Holds the oscillator's value for holdSamples calls and smooths the steps with a second-order
    section (its coefficients and mix; the history lives here).
*/
template <typename T>
class OscillatorWithSampleAndHold : public Oscillator<T>
{
public:
    void setSampleRate (float rate) override
    {
        Oscillator<T>::setSampleRate (rate);
        smoothing.sampleRate = rate;
        smoothing.computeCoefficients();
        updateHoldSamples();
    }

    /** Also clears the smoothing history; the first call after a reset takes a new value. */
    void reset() override
    {
        Oscillator<T>::reset();
        x1 = x2 = y1 = y2 = 0.0;
        heldValue = 0.0;
        holdCounter = holdSamples + 1;
    }

    T getNextValue() override
    {
        if (holdCounter >= holdSamples)
        {
            holdCounter = 0;
            heldValue = static_cast<double> (Oscillator<T>::getNextValue());
        }
        else if (advanceWhileHolding)
        {
            Oscillator<T>::getNextValue();
        }
        ++holdCounter;

        const double y =
            smoothing.b0 * heldValue + smoothing.b1 * x1 + smoothing.b2 * x2 - smoothing.a1 * y1 - smoothing.a2 * y2;
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = heldValue;
        const double m = smoothing.mix;
        return static_cast<T> (m * y + (1.0 - m) * heldValue);
    }

    /** ceil(rate * holdMs / 1000) when that is a positive 32-bit count, else 0 (a new value every call). */
    void updateHoldSamples()
    {
        const double samples = std::ceil (static_cast<double> (this->sampleRate) * holdMs / 1000.0);
        holdSamples = (samples >= 1.0 && samples <= 2147483647.0) ? static_cast<int32_t> (samples) : 0;
    }

    int32_t holdSamples = 0;
    double holdMs = 0.0;
    int32_t holdCounter = 1;
    bool advanceWhileHolding = false;
    VicanekFilter<T> smoothing;
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
    double heldValue = 0.0;
};

template <typename T>
class LFOWithSampleAndHold : public OscillatorWithSampleAndHold<T>
{
};

/**
    Reads a delay line at a position swept by an LFO, bending the pitch up and down. With the LFO
    value v in [0, 1] the read delay sweeps from D (v = 0) to 1 (v = 1), D being the line's initial
    delay. The owner sets up and resets the LFO and the line.
*/
template <typename T>
class PitchModulator
{
public:
    explicit PitchModulator (int delaySamples) : delay (delaySamples) {}
    virtual ~PitchModulator() = default;

    virtual T processSample (T x)
    {
        delay.processSample (x);
        const double v = static_cast<double> (lfo.getNextValue());
        const double d = delay.initialDelay - (delay.initialDelay - 1) * v;
        return delay.getInterpolatedTap (d);
    }

    virtual void setSampleRate (float) {}
    virtual void reset() {}

    LFO<T> lfo;
    DelayLine<T> delay;
};

} // namespace Norvex
