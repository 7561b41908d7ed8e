/*
 * Computes the five free coefficients of a normalised second-order section from a response type,
 * frequency, Q and gains, and stores them in the filter held by the base class. Nothing here
 * touches samples, and changing a field has no effect until updateCoefficients runs again. The
 * sample rate comes from the base, so it has to be set first, and a change of rate calls for
 * another update.
 */
#pragma once

#include "framework/dsp/FilterCoefficients.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Norvex
{

/**
    Biquad from the audio-EQ cookbook formulas: nine response types with gain and Q, an output
    gain and an on/off switch. The owner sets the fields and calls updateCoefficients.
*/
template <typename T, template <typename, int> class S>
class RBJFilter : public FilterProcessor<T, 2, S, 6>
{
public:
    // The range test in updateCoefficients relies on these values running without gaps from
    // LowPass to AllPass; a type added after AllPass would be ignored until that test is widened.
    enum ResponseType : int32_t
    {
        LowPass = 0,
        HighPass = 1,
        BandPass = 2,
        Notch = 3,
        LowShelf = 4,
        HighShelf = 5,
        Peaking = 6,
        PeakingConstantQ = 7,
        AllPass = 8
    };

    /** Stores the biquad for the current fields; a type outside 0 to 8 keeps the previous one. */
    void updateCoefficients() override
    {
        double* a = this->filter.digitalDenominator.get();
        double* b = this->filter.digitalNumerator.get();
        // Switched off, the section becomes y = x, and outputGain is left out as well. This comes
        // before the range test, so an unknown type can still be bypassed.
        if (! enabled)
        {
            a[0] = 1.0;
            a[1] = a[2] = 0.0;
            b[0] = 1.0;
            b[1] = b[2] = 0.0;
            return;
        }
        if (type < LowPass || type > AllPass)
            return;

        constexpr double pi = 3.14159265358979323846;
        // The square root of the linear gain: +12 dB gives A = 1.995, and the shelves and peaks
        // reach A * A = 3.98 at full effect.
        const double A = std::pow (10.0, gain / 40.0);
        const double w = 2.0 * pi * frequency / static_cast<double> (this->sampleRate);
        const double c = std::cos (w);
        double alpha = std::sin (w) / (2.0 * q);
        // Dividing by the smaller of A and 1 / A cancels one gain factor below: in a boost alpha /
        // A stays sin (w) / (2 q), so the poles do not move with gain; in a cut alpha * A does, so
        // the zeros stay put.
        if (type == PeakingConstantQ)
            alpha = std::sin (w) / (2.0 * q * std::min (A, 1.0 / A));
        const double sqrtA2Alpha = 2.0 * std::sqrt (A) * alpha;

        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
        switch (type)
        {
            case LowPass:
                b0 = (1.0 - c) / 2.0;
                b1 = 1.0 - c;
                b2 = (1.0 - c) / 2.0;
                a0 = 1.0 + alpha;
                a1 = -2.0 * c;
                a2 = 1.0 - alpha;
                break;
            case HighPass:
                b0 = (1.0 + c) / 2.0;
                b1 = -(1.0 + c);
                b2 = (1.0 + c) / 2.0;
                a0 = 1.0 + alpha;
                a1 = -2.0 * c;
                a2 = 1.0 - alpha;
                break;
            case BandPass:
                b0 = alpha;
                b1 = 0.0;
                b2 = -alpha;
                a0 = 1.0 + alpha;
                a1 = -2.0 * c;
                a2 = 1.0 - alpha;
                break;
            case Notch:
                b0 = 1.0;
                b1 = -2.0 * c;
                b2 = 1.0;
                a0 = 1.0 + alpha;
                a1 = -2.0 * c;
                a2 = 1.0 - alpha;
                break;
            // At DC the numerator sums to 4 A * A (1 - c) and the denominator to 4 (1 - c), which
            // leaves a gain of A * A; at Nyquist the gain is 1. HighShelf mirrors this.
            case LowShelf:
                b0 = A * ((A + 1.0) - (A - 1.0) * c + sqrtA2Alpha);
                b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c);
                b2 = A * ((A + 1.0) - (A - 1.0) * c - sqrtA2Alpha);
                a0 = (A + 1.0) + (A - 1.0) * c + sqrtA2Alpha;
                a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c);
                a2 = (A + 1.0) + (A - 1.0) * c - sqrtA2Alpha;
                break;
            case HighShelf:
                b0 = A * ((A + 1.0) + (A - 1.0) * c + sqrtA2Alpha);
                b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c);
                b2 = A * ((A + 1.0) + (A - 1.0) * c - sqrtA2Alpha);
                a0 = (A + 1.0) - (A - 1.0) * c + sqrtA2Alpha;
                a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c);
                a2 = (A + 1.0) - (A - 1.0) * c - sqrtA2Alpha;
                break;
            case Peaking:
            case PeakingConstantQ:
                b0 = 1.0 + alpha * A;
                b1 = -2.0 * c;
                b2 = 1.0 - alpha * A;
                a0 = 1.0 + alpha / A;
                a1 = -2.0 * c;
                a2 = 1.0 - alpha / A;
                break;
            // The numerator is the denominator in reverse order, which keeps the magnitude at 1
            // and changes the phase alone.
            case AllPass:
                b0 = 1.0 - alpha;
                b1 = -2.0 * c;
                b2 = 1.0 + alpha;
                a0 = 1.0 + alpha;
                a1 = -2.0 * c;
                a2 = 1.0 - alpha;
                break;
            default: break;
        }

        // Scaling the numerator alone changes the level without moving the poles. Dividing by a0
        // gives the form with a[0] = 1.
        const double g = std::pow (10.0, outputGain * 0.05);
        a[0] = 1.0;
        a[1] = a1 / a0;
        a[2] = a2 / a0;
        b[0] = g * b0 / a0;
        b[1] = g * b1 / a0;
        b[2] = g * b2 / a0;
    }

    int32_t type = LowPass;
    double frequency = 1000.0;
    double gain = 0.0;       // dB, shelves and peaking
    double outputGain = 0.0; // dB, on the numerator
    double q = 0.7071067811865476;
    bool enabled = true;
};

} // namespace Norvex
