#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace Norvex
{

/**
    One second-order section with its own design parameters, coefficients, direct-form-I memory and
    a dry/wet mix. The low-, high-, band-pass and peaking responses use matched poles (the exact
    images of the analog poles) and a numerator solved so that the digital magnitude equals the
    analog prototype's at DC, at the design frequency and at Nyquist; two first-order shelves follow
    the same idea; the two second-order shelves use the cookbook bilinear design.

    T is the sample type of the owner: double for the effects, float for the impulse-response
    cabinets. Coefficients and memory are always doubles; the cookbook shelves are designed in T.

    Owners write the design fields directly and call computeCoefficients(). The record holds no
    pointers and may be copied freely.
*/
template <typename T>
struct VicanekFilter
{
    enum ResponseType : int32_t
    {
        LowPass = 0,
        HighPass = 1,
        BandPass = 2,
        Peak = 3,
        PeakSymmetric = 4,
        HighShelfFirstOrder = 5,
        LowShelfFirstOrder = 6,
        HighShelf = 7,
        LowShelf = 8
    };

    float sampleRate = 44100.0f;
    float frequency = 1000.0f;
    float q = 0.70710677f;
    float gain = 1.0f; // linear; peaks and shelves only
    union
    {
        float outputGain = 1.0f; // linear factor on the numerator
        float level;             // the same field under the name the modulators use
    };
    float mix = 1.0f; // share of the filtered signal in the output
    double a0 = 1.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    union
    {
        int32_t type = LowPass; // ResponseType; above 8 keeps a numerator written by the owner
        int32_t responseType;   // the same field under the name the cabinets use
    };
    bool altNumerator = false; // types 0 to 2: the closed-form alternative numerators
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;

    void setSampleRate (float rate)
    {
        sampleRate = rate;
        computeCoefficients();
    }

    T processSample (T x)
    {
        const double in = static_cast<double> (x);
        const double y = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = y;
        if (mix == 1.0f) // fully filtered: the blend below would give y itself
            return static_cast<T> (y);
        return static_cast<T> (static_cast<double> (mix) * y + (1.0 - static_cast<double> (mix)) * in);
    }

    void reset() { x1 = x2 = y1 = y2 = 0.0; }
    /** The same history, bit for bit. */
    bool hasHistoryOf (const VicanekFilter& other) const
    {
        return std::bit_cast<uint64_t> (x1) == std::bit_cast<uint64_t> (other.x1)
               && std::bit_cast<uint64_t> (x2) == std::bit_cast<uint64_t> (other.x2)
               && std::bit_cast<uint64_t> (y1) == std::bit_cast<uint64_t> (other.y1)
               && std::bit_cast<uint64_t> (y2) == std::bit_cast<uint64_t> (other.y2);
    }

    static void computeCoefficients (VicanekFilter& filter) { filter.computeCoefficients(); }

    void computeCoefficients()
    {
        constexpr double pi = 3.14159265358979323846;

        // Design frequency relative to the rate, limited (in single precision) to 0.7.
        const float r = std::min (frequency / sampleRate, 0.7f);
        const double w = 2.0 * pi * static_cast<double> (r);

        double e = q;  // quality factor the numerator is matched to
        double qp = q; // pole quality factor
        if (type == Peak)
        {
            qp = std::sqrt (static_cast<double> (gain)) * q;
        }
        else if (type == PeakSymmetric)
        {
            if (gain >= 1.0f)
                e = static_cast<double> (q) / std::sqrt (static_cast<double> (gain));
            else
                e = static_cast<double> (std::sqrt (gain) * q);
            qp = std::sqrt (static_cast<double> (gain)) * e;
        }
        const double zeta = 1.0 / (2.0 * qp);

        const double k = std::exp (-zeta * w);
        if (zeta <= 1.0)
            a1 = -2.0 * k * std::cos (std::sqrt (1.0 - zeta * zeta) * w);
        else
            a1 = -2.0 * k * std::cosh (std::sqrt (zeta * zeta - 1.0) * w);
        a2 = std::exp (-2.0 * zeta * w);

        if (type >= 0 && type <= LowShelfFirstOrder)
            designMatchedNumerator (w, e);
        else if (type == HighShelf || type == LowShelf)
            designCookbookShelf();

        b0 *= outputGain;
        b1 *= outputGain;
        b2 *= outputGain;
    }

private:
    void designMatchedNumerator (double w, double e)
    {
        constexpr double pi = 3.14159265358979323846;

        const double s = std::sin (w / 2.0);
        const double phi1 = s * s;
        const double phi0 = 1.0 - phi1;
        const double phi2 = 4.0 * phi0 * phi1;
        const double p0 = 1.0 + a1 + a2;
        const double p1 = 1.0 - a1 + a2;
        const double A0 = p0 * p0;
        const double A1 = p1 * p1;
        const double A2 = -4.0 * a2;
        const double R = A0 * phi0 + A1 * phi1 + A2 * phi2;
        // Alternative numerators match the analog prototype at Nyquist directly. With f0 the design
        // frequency relative to Nyquist, the prototype's denominator magnitude there is
        // sqrt((1 - f0^2)^2 + f0^2 / q^2).
        const double f0 = w / pi;
        const double nyquistTerm = std::sqrt ((1.0 - f0 * f0) * (1.0 - f0 * f0) + f0 * f0 / (e * e));

        switch (type)
        {
            case LowPass:
                if (altNumerator)
                {
                    b0 = 0.5 * (p0 + p1 * f0 * f0 / nyquistTerm);
                    b1 = p0 - b0;
                }
                else
                {
                    const double B0 = std::max (A0, 0.0);
                    const double B1 = std::max ((R * e * e - A0 * phi0) / phi1, 0.0);
                    b0 = 0.5 * (std::sqrt (B0) + std::sqrt (B1));
                    b1 = std::sqrt (B0) - b0;
                }
                b2 = 0.0;
                break;

            case HighPass:
                if (altNumerator)
                    b0 = p1 / (4.0 * nyquistTerm);
                else
                    b0 = e * std::sqrt (R) / (4.0 * phi1);
                b1 = -2.0 * b0;
                b2 = b0;
                break;

            case BandPass:
                if (altNumerator)
                {
                    b1 = -0.5 * p1 * (f0 / e) / nyquistTerm;
                    b0 = 0.5 * (p0 / (pi * f0 * e) - b1);
                }
                else
                {
                    const double R2 = -A0 + A1 + 4.0 * (phi0 - phi1) * A2;
                    const double B2 = (R - R2 * phi1) / (4.0 * phi1 * phi1);
                    const double B1 = R2 + 4.0 * (phi1 - phi0) * B2;
                    b1 = -0.5 * std::sqrt (B1);
                    b0 = 0.5 * (std::sqrt (B2 + b1 * b1) - b1);
                }
                b2 = -b0 - b1;
                break;

            case Peak:
            case PeakSymmetric:
            {
                const double g2 = static_cast<double> (gain) * static_cast<double> (gain);
                const double R1 = R * g2;
                const double R2 = (-A0 + A1 + 4.0 * (phi0 - phi1) * A2) * g2;
                const double B0 = A0;
                const double B2 = (R1 - R2 * phi1 - B0) / (4.0 * phi1 * phi1);
                const double B1 = R2 + B0 + 4.0 * (phi1 - phi0) * B2;
                const double W = 0.5 * (std::sqrt (B0) + std::sqrt (B1));
                b0 = 0.5 * (W + std::sqrt (W * W + B2));
                b1 = 0.5 * (std::sqrt (B0) - std::sqrt (B1));
                b2 = -B2 / (4.0 * b0);
                break;
            }

            case HighShelfFirstOrder:
            case LowShelfFirstOrder:
            {
                const double g = gain;
                const double w2 = w * w;
                const double low = firstOrderShelfRoot (1.0 / (w2 * g));
                const double high = firstOrderShelfRoot (g / w2);
                const double p = type == HighShelfFirstOrder ? low : high;
                const double z = type == HighShelfFirstOrder ? high : low;
                a1 = p;
                a2 = 0.0;
                b0 = (type == HighShelfFirstOrder ? 1.0 : g) * (1.0 + p) / (1.0 + z);
                b1 = z * b0;
                b2 = 0.0;
                break;
            }

            default: break;
        }
    }

    /** Pole or zero of a matched first-order shelf: c(F(v)) with F(v) = (1 + v) 2/pi^2 - 1/2. */
    static double firstOrderShelfRoot (double v)
    {
        const double f = (1.0 + v) * 0.20264236728467555 - 0.5;
        return -f / (1.0 + f + std::sqrt (1.0 + 2.0 * f));
    }

    /** Cookbook shelves, designed in the owner's sample type. */
    void designCookbookShelf()
    {
        const T pi = static_cast<T> (3.14159265358979323846);
        const T limited = static_cast<T> (std::min (frequency, 22000.0f));
        const T w = static_cast<T> (2) * pi * limited / static_cast<T> (sampleRate);
        const T A = std::pow (static_cast<T> (10),
                              static_cast<T> (20) * std::log10 (static_cast<T> (gain)) / static_cast<T> (40));
        const T alpha = std::sin (w) / (static_cast<T> (2) * static_cast<T> (q));
        const T s = static_cast<T> (2) * std::sqrt (A) * alpha;
        const T c = std::cos (w);
        const T one = static_cast<T> (1);
        const T two = static_cast<T> (2);

        if (type == HighShelf)
        {
            const T m = (A + one) - (A - one) * c + s;
            a1 = two * ((A - one) - (A + one) * c) / m;
            a2 = ((A + one) - (A - one) * c - s) / m;
            b0 = A * ((A + one) + (A - one) * c + s) / m;
            b1 = -two * A * ((A - one) + (A + one) * c) / m;
            b2 = A * ((A + one) + (A - one) * c - s) / m;
        }
        else
        {
            const T m = (A + one) + (A - one) * c + s;
            a1 = -two * ((A - one) + (A + one) * c) / m;
            a2 = ((A + one) + (A - one) * c - s) / m;
            b0 = A * ((A + one) - (A - one) * c + s) / m;
            b1 = two * A * ((A - one) - (A + one) * c) / m;
            b2 = A * ((A + one) - (A - one) * c - s) / m;
        }
        a0 = 1.0;
    }
};

} // namespace Norvex
