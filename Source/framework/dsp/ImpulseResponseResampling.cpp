/*
 * Converts impulse responses between sample rates, either directly through soxr or with the phase
 * rebuilt. The rebuild makes the response symmetric around its middle, resamples that with the
 * direct conversion and keeps just the magnitudes. It then derives a new phase from their logs by
 * way of the folded cepstrum and transforms back to samples. Both routes zero the output early, so
 * a later exit leaves silence.
 */
#include "framework/dsp/ImpulseResponseResampling.h"

#include "framework/dsp/MinimumPhaseCepstrum.h"
#include "framework/dsp/OouraFFTProcessor.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Norvex
{

bool resampleBuffer (const float* in, int inLength, float* out, int outLength, float inRate, float outRate)
{
    if (out == nullptr || outLength < 1)
        return false;
    // Cleared before the input is examined, so a refusal below still leaves silence. It also means
    // that in must not overlap out.
    std::fill (out, out + outLength, 0.0f);

    const bool ratesValid = std::isfinite (inRate) && std::isfinite (outRate) && inRate > 0.0f && outRate > 0.0f;
    if (in == nullptr || inLength < 1 || ! ratesValid)
        return false;

    if (inRate == outRate)
    {
        std::copy (in, in + std::min (inLength, outLength), out);
        return true;
    }

    const soxr_io_spec_t io = soxr_io_spec (SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec (SOXR_VHQ, 0);
    size_t produced = 0;
    const soxr_error_t error = soxr_oneshot (static_cast<double> (inRate), static_cast<double> (outRate), 1, in,
                                             static_cast<size_t> (inLength), nullptr, out,
                                             static_cast<size_t> (outLength), &produced, &io, &quality, nullptr);
    if (error != nullptr)
    {
        // A conversion that failed may already have written some samples.
        std::fill (out, out + outLength, 0.0f);
        return false;
    }
    // The samples the conversion did not produce stay zero.
    return true;
}

namespace
{
// Smallest power of two not below n: 5 gives 8, 8 gives 8, and 1 or less gives 1. n must not
// exceed 2^30, or the doubling overflows int.
int nextPowerOfTwo (int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// The bins 0 .. n/2 of a real transform, held as floats between the steps.
struct Spectrum
{
    explicit Spectrum (int n) : real (static_cast<size_t> (n / 2 + 1)), imag (static_cast<size_t> (n / 2 + 1)) {}
    std::vector<float> real, imag;
};

// Zero-phase version of the response, rotated to be symmetric around the middle (linear phase).
std::vector<float> linearPhaseVersion (const float* in, int length)
{
    // A single sample would give size 1, which the transform refuses, so 2 is the least.
    const int size = std::max (2, nextPowerOfTwo (length));
    std::vector<float> padded (static_cast<size_t> (size), 0.0f);
    std::copy (in, in + length, padded.begin());

    OouraFFTProcessor fft;
    fft.setSize (static_cast<uint64_t> (size));
    Spectrum spectrum (size);
    fft.forwardToRealImagFloat (padded.data(), spectrum.real.data(), spectrum.imag.data());
    for (size_t k = 0; k < spectrum.real.size(); ++k)
    {
        spectrum.real[k] = static_cast<float> (std::hypot (double (spectrum.real[k]), double (spectrum.imag[k])));
        spectrum.imag[k] = 0.0f;
    }
    std::vector<float> zeroPhase (static_cast<size_t> (size));
    fft.inverseFromRealImagFloat (zeroPhase.data(), spectrum.real.data(), spectrum.imag.data());
    // Zero phase puts the centre at index 0, with its left half wrapped to the end. For size 8 the
    // rotation starts at old index 4, so old index 0 lands at 4.
    std::rotate (zeroPhase.begin(), zeroPhase.begin() + (size - size / 2), zeroPhase.end());
    return zeroPhase;
}
} // namespace

bool resampleMinimumPhase (const float* in, int L, float* out, int M, float inRate, float outRate)
{
    constexpr int maximumLength = 1 << 28;
    if (out == nullptr || M < 1)
        return false;
    if (M < 4)
        return resampleBuffer (in, L, out, M, inRate, outRate); // too short for the transforms
    std::fill (out, out + M, 0.0f);
    // The cap keeps nextPowerOfTwo inside int and the transform lengths within what setSize
    // accepts.
    if (in == nullptr || L < 1 || L > maximumLength || M > maximumLength)
        return false;

    const int N = nextPowerOfTwo (M);
    const std::vector<float> linearPhase = linearPhaseVersion (in, L);
    std::vector<float> resampled (static_cast<size_t> (N), 0.0f);
    // The rates are checked here, inside resampleBuffer; out is already zero if they are refused.
    if (! resampleBuffer (linearPhase.data(), static_cast<int> (linearPhase.size()), resampled.data(), N, inRate,
                          outRate))
        return false;

    OouraFFTProcessor fft;
    fft.setSize (static_cast<uint64_t> (N));
    const size_t bins = static_cast<size_t> (N / 2 + 1);
    Spectrum target (N);
    fft.forwardToRealImagFloat (resampled.data(), target.real.data(), target.imag.data());
    std::vector<float> magnitude (bins);
    double peak = 0.0, sum = 0.0;
    for (size_t k = 0; k < bins; ++k)
    {
        // The delay of the centred response lives in the phase, so taking magnitudes drops it.
        magnitude[k] = static_cast<float> (std::hypot (double (target.real[k]), double (target.imag[k])));
        peak = std::max (peak, double (magnitude[k]));
        sum += magnitude[k];
    }
    if (! (peak > 0.0) || ! std::isfinite (peak))
        return true; // a silent response stays silent

    // Magnitudes for the phase estimate only: floored 96 dB below the peak, the DC bin replaced by
    // the mean (the divisor counts the zero imaginary parts too).
    const double floor = levelBelowPeak (peak, 96.0);
    Spectrum cepstrumSpectrum (N);
    for (size_t k = 0; k < bins; ++k)
    {
        // N = 8 has 5 bins and a divisor of 10, so bin 0 gets half the mean magnitude. The sum is
        // above zero here, which keeps its log finite.
        const double b = k == 0 ? sum / double (N + 2) : std::max (double (magnitude[k]), floor);
        cepstrumSpectrum.real[k] = static_cast<float> (std::log (b));
        cepstrumSpectrum.imag[k] = 0.0f;
    }
    std::vector<float> cepstrum (static_cast<size_t> (N));
    fft.inverseFromRealImagFloat (cepstrum.data(), cepstrumSpectrum.real.data(), cepstrumSpectrum.imag.data());

    foldCepstrumForMinimumPhase (cepstrum.data(), cepstrum.size());

    Spectrum phase (N);
    fft.forwardToRealImagFloat (cepstrum.data(), phase.real.data(), phase.imag.data());
    Spectrum result (N);
    double levelSum = 0.0;
    std::vector<double> levels (bins, 0.0);
    for (size_t k = 1; k < bins; ++k)
    {
        // After the fold the real parts hold about the same mean log level in every bin. With N =
        // 8 and levels of 0.5, the four bins sum to 2, the correction is 4 / 2 = 2, and the
        // product is 1.
        levels[k] = std::exp (double (phase.real[k]));
        levelSum += levels[k];
    }
    // The constant level term of the cepstrum is taken out so the result keeps the magnitudes.
    const double levelCorrection = levelSum > 0.0 ? double (N / 2) / levelSum : 1.0;
    result.real[0] = result.imag[0] = 0.0f; // no DC
    for (size_t k = 1; k < bins; ++k)
    {
        const double scaled = double (magnitude[k]) * levels[k] * levelCorrection;
        const double angle = double (phase.imag[k]);
        result.real[k] = static_cast<float> (scaled * std::cos (angle));
        result.imag[k] = static_cast<float> (scaled * std::sin (angle));
    }
    std::vector<float> minimumPhase (static_cast<size_t> (N));
    fft.inverseFromRealImagFloat (minimumPhase.data(), result.real.data(), result.imag.data());
    // N is at least M. A minimum-phase response has its energy packed towards the start, so the
    // cut takes the weak end.
    std::copy (minimumPhase.begin(), minimumPhase.begin() + M, out);
    return true;
}

} // namespace Norvex
