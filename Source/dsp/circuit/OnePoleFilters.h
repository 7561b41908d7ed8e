#pragma once

namespace Norvex
{

/**
    One-pole low-pass record: y = a * x + b * state, state = y, with b = 1 - a; a rate change moves a
    so that the corner frequency stays where it was.
*/
template <typename T>
struct OnePoleLowPass
{
    static constexpr double twoPi = 2.0 * 3.14159265358979323846;

    /** The coefficient for a corner at `frequency` Hz: a = w / (w + 1) with w = 2 pi f / rate. */
    static double coefficientForCorner (double frequency, double rate)
    {
        const double w = frequency * twoPi / rate;
        return w / (w + 1.0);
    }

    static OnePoleLowPass withCorner (double frequency, float rate = 44100.0f)
    {
        const double coefficient = coefficientForCorner (frequency, rate);
        return { coefficient, 1.0 - coefficient, 0.0, rate };
    }

    T processSample (T x)
    {
        const T y = static_cast<T> (a * x + b * state);
        state = y;
        return y;
    }

    /** Keeps the corner: the corner of the old coefficient (limited below 1) at the old rate, in
        single precision, gives the coefficient at the new one. */
    void setSampleRate (float newRate)
    {
        const double t = a >= 1.0 ? 0.999999 : a;
        const float corner = static_cast<float> (t / ((1.0 - t) * twoPi / sampleRate));
        const double w = static_cast<double> (corner) * twoPi / newRate;
        a = w / (w + 1.0);
        b = 1.0 - a;
        sampleRate = newRate;
    }

    void reset() { state = T (0); }

    double a = 1.0;
    double b = 0.0;
    T state = T (0);
    float sampleRate = 44100.0f;
};

/**
    DC blocker record: y = R * (previous output + x - previous input). R = 1 / (1 + 2 pi f / rate)
    puts the corner at f.
*/
template <typename T>
struct DcBlocker
{
    static constexpr double twoPi = 2.0 * 3.14159265358979323846;

    static double coefficientForCorner (double frequency, double rate)
    {
        return 1.0 / (1.0 + frequency * twoPi / rate);
    }

    static DcBlocker withCorner (double frequency, float rate = 44100.0f)
    {
        return { coefficientForCorner (frequency, rate), T (0), T (0), rate };
    }

    T processSample (T x)
    {
        const T y = static_cast<T> (R * (previousOutput + x - previousInput));
        previousInput = x;
        previousOutput = y;
        return y;
    }

    /** Keeps the corner: the old R (limited above 0) gives the corner at the old rate, in single
        precision, and the corner the new R. */
    void setSampleRate (float newRate)
    {
        const double r = R <= 0.0 ? 1e-6 : R;
        const float corner = static_cast<float> ((1.0 - r) / (r * twoPi / sampleRate));
        R = 1.0 / (1.0 + static_cast<double> (corner) * twoPi / newRate);
        sampleRate = newRate;
    }

    void reset()
    {
        previousInput = T (0);
        previousOutput = T (0);
    }

    double R = 1.0;
    T previousInput = T (0);
    T previousOutput = T (0);
    float sampleRate = 44100.0f;
};

} // namespace Norvex
