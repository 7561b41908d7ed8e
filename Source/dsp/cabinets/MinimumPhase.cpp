/*
 * Derives minimum-phase spectra and impulse responses through the cepstrum, and divides spectra.
 * The log magnitudes are transformed back, folded and transformed forward again, which yields the
 * phase that belongs to them. The impulse response is one more inverse transform of that result,
 * done in place.
 */
#include "dsp/cabinets/MinimumPhase.h"

#include "framework/dsp/MinimumPhaseCepstrum.h"
#include "framework/dsp/OouraFFTProcessor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Norvex
{

namespace
{
// The inverse (scaled by 2/n) of the first n values of a pair array read as a packed spectrum: value 1
// stands in the Nyquist position.
void inverseOfPacked (OouraFFTProcessor& fft, double* data, int n)
{
    data[n] = data[1];
    data[1] = 0.0;
    data[n + 1] = 0.0;
    fft.inverseInPlaceDouble (data);
}
} // namespace

// The last loop reads the input again after out has been overwritten, so the two arrays must not
// overlap.
void minimumPhaseSpectrum (double* out, const double* in, int n, double floorDb)
{
    const int values = n + 2;
    const int half = n / 2;
    std::copy (in, in + values, out);
    for (int k = 0; k <= half; ++k)
    {
        out[2 * k] = std::hypot (out[2 * k], out[2 * k + 1]);
        out[2 * k + 1] = 0.0;
    }

    double peak = out[0];
    double sum = 0.0;
    for (int i = 0; i < values; ++i)
    {
        peak = std::max (peak, out[i]);
        sum += out[i];
    }
    const double mean = sum / values;
    const double floor = levelBelowPeak (peak, floorDb);
    for (int k = 0; k <= half; ++k)
        out[2 * k] = std::max (out[2 * k], floor);
    // The mean stands in for the DC magnitude. It is taken before flooring and over all n + 2
    // slots, zeros included: for n = 4, magnitudes 3, 2, 1 give 6 / 6 = 1.
    out[0] = mean;
    out[1] = 0.0;

    for (int k = 0; k <= half; ++k)
    {
        const double re = out[2 * k];
        const double im = out[2 * k + 1];
        out[2 * k] = std::log (std::hypot (re, im));
        out[2 * k + 1] = std::atan2 (im, re);
    }

    OouraFFTProcessor fft;
    fft.setSize (static_cast<uint64_t> (n));
    std::vector<double> cepstrum (out, out + values);
    inverseOfPacked (fft, cepstrum.data(), n);
    foldCepstrumForMinimumPhase (cepstrum.data(), static_cast<size_t> (n));

    std::vector<double> phase (static_cast<size_t> (values));
    fft.forwardDouble (cepstrum.data(), phase.data());

    double total = 0.0;
    for (int k = 1; k <= half; ++k)
    {
        const double h = std::exp (phase[static_cast<size_t> (2 * k)]);
        const double theta = phase[static_cast<size_t> (2 * k + 1)];
        out[2 * k] = std::cos (theta) * h * in[2 * k];
        out[2 * k + 1] = std::sin (theta) * h * in[2 * k];
        total += h;
    }
    // Divides by the average of h over bins 1 to n/2, DC left out, so that h changes the overall
    // level by 1 on average.
    const double scale = half / total;
    for (int i = 0; i < values; ++i)
        out[i] *= scale;
    out[0] = 0.0;
    out[1] = 0.0;
}

void minimumPhaseImpulseResponse (double* spectrum, int n)
{
    // A copy is needed because minimumPhaseSpectrum cannot work in place.
    const std::vector<double> input (spectrum, spectrum + n + 2);
    minimumPhaseSpectrum (spectrum, input.data(), n, 120.0);
    OouraFFTProcessor fft;
    fft.setSize (static_cast<uint64_t> (n));
    // The DC pair is 0 by now, so the value moved into the Nyquist position is 0 too.
    inverseOfPacked (fft, spectrum, n);
}

void spectrumRatio (double* out, const double* num, const double* den, int n)
{
    for (int k = 0; k <= n / 2; ++k)
    {
        const double a = num[2 * k], b = num[2 * k + 1];
        const double c = den[2 * k], d = den[2 * k + 1];
        const double power = c * c + d * d;
        if (power == 0.0)
        {
            out[2 * k] = 0.0;
            out[2 * k + 1] = 0.0;
            continue;
        }
        // Multiplies by the conjugate of the denominator: (1, 2) / (0, 1) gives (2, -1). The pair
        // was read into locals first, so out may be the same array as num or den.
        out[2 * k] = (a * c + b * d) / power;
        out[2 * k + 1] = (b * c - a * d) / power;
    }
}

} // namespace Norvex
