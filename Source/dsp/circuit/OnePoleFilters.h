#pragma once

#include <limits>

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

    /** Keeps the corner: the corner of the coefficient last set (limited below 1) at the rate it was
        set at, in single precision, gives the coefficient at the new one. Going back to that rate
        gives both coefficients as they were set (b need not be exactly 1 - a there), so a rate
        change leaves nothing of the rates before it. */
    void setSampleRate (float newRate)
    {
        if (! (a == convertedA && b == convertedB))
        {
            originA = a;
            originB = b;
            originRate = sampleRate;
        }
        if (newRate == originRate)
        {
            a = originA;
            b = originB;
        }
        else
        {
            const double t = originA >= 1.0 ? 0.999999 : originA;
            const float corner = static_cast<float> (t / ((1.0 - t) * twoPi / originRate));
            const double w = static_cast<double> (corner) * twoPi / newRate;
            a = w / (w + 1.0);
            b = 1.0 - a;
        }
        sampleRate = newRate;
        convertedA = a;
        convertedB = b;
    }

    void reset() { state = T (0); }

    double a = 1.0;
    double b = 0.0;
    T state = T (0);
    float sampleRate = 44100.0f;
    // The coefficients as last set and their rate, and the ones the last rate change gave (NaN: none).
    double originA = 1.0;
    double originB = 0.0;
    float originRate = 44100.0f;
    double convertedA = std::numeric_limits<double>::quiet_NaN();
    double convertedB = std::numeric_limits<double>::quiet_NaN();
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

    /** Keeps the corner: the R last set (limited above 0) gives the corner at the rate it was set
        at, in single precision, and the corner the new R; that rate gives that R again. */
    void setSampleRate (float newRate)
    {
        if (! (R == convertedR))
        {
            originR = R;
            originRate = sampleRate;
        }
        if (newRate == originRate)
        {
            R = originR;
        }
        else
        {
            const double r = originR <= 0.0 ? 1e-6 : originR;
            const float corner = static_cast<float> ((1.0 - r) / (r * twoPi / originRate));
            R = 1.0 / (1.0 + static_cast<double> (corner) * twoPi / newRate);
        }
        sampleRate = newRate;
        convertedR = R;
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
    // R as last set and its rate, and the R the last rate change gave (NaN: none).
    double originR = 1.0;
    float originRate = 44100.0f;
    double convertedR = std::numeric_limits<double>::quiet_NaN();
};

} // namespace Norvex
