/*
 * Turns a short table of decibel levels into a 138-sample impulse response. The table is read on a
 * fine frequency grid, its log magnitude goes through the cepstrum to gain a minimum phase, and
 * the resulting spectrum is transformed back. The work runs once, and later calls return the same
 * array.
 */
#include "dsp/cabinets/AngledMicResponse.h"

#include "framework/dsp/OouraFFTProcessor.h"

#include <cmath>
#include <vector>

namespace Norvex
{

namespace
{
// Level in dB of the angled microphone against the on-axis one, joined linearly over log frequency.
struct MagnitudePoint
{
    double hz, dB;
};
constexpr MagnitudePoint magnitudePoints[] = {
    { 20.0, 1.15 },    { 300.0, 1.0 },    { 1500.0, 0.2 },   { 4000.0, -2.4 }, { 6000.0, -3.0 },  { 6600.0, -4.5 },
    { 6900.0, -6.7 },  { 7200.0, -3.5 },  { 8000.0, -1.3 },  { 9500.0, -1.8 }, { 11000.0, -4.2 }, { 12000.0, -5.2 },
    { 16000.0, -5.4 }, { 18000.0, -3.4 }, { 22000.0, -3.6 }, { 22050.0, -3.6 }
};

double levelAt (double hz)
{
    // Also catches 0 Hz, the first bin, whose logarithm would be minus infinity below.
    if (hz <= magnitudePoints[0].hz)
        return magnitudePoints[0].dB;
    for (size_t i = 1; i < std::size (magnitudePoints); ++i)
    {
        const MagnitudePoint& a = magnitudePoints[i - 1];
        const MagnitudePoint& b = magnitudePoints[i];
        // Halfway between 300 and 1500 Hz on the log scale is about 671 Hz, which gives 0.6 dB.
        if (hz <= b.hz)
            return a.dB + (b.dB - a.dB) * std::log (hz / a.hz) / std::log (b.hz / a.hz);
    }
    return magnitudePoints[std::size (magnitudePoints) - 1].dB;
}

std::array<float, 138> designAngledMicResponse()
{
    // Minimum phase through the real cepstrum of the log magnitude on a fine grid.
    constexpr int size = 8192;
    constexpr int bins = size / 2 + 1;
    OouraFFTProcessor fft;
    fft.setSize (size);
    std::vector<double> re (bins), im (bins, 0.0), cepstrum (size);
    // The cepstrum needs natural logarithms, so decibels are scaled by ln(10) / 20: 20 dB becomes
    // 2.303.
    for (int k = 0; k < bins; ++k)
        re[size_t (k)] = levelAt (double (k) * angledMicResponseSampleRate / size) * std::log (10.0) / 20.0;
    fft.inverseFromRealImagDouble (cepstrum.data(), re.data(), im.data());
    // Folds the negative-time half onto the positive one: entry 8191 is added to entry 1 and
    // cleared. Entries 0 and 4096 are their own mirrors and stay single. The forward transform
    // then yields log magnitude as real part and phase as imaginary part.
    for (int i = size / 2 + 1; i < size; ++i)
    {
        cepstrum[size_t (size - i)] += cepstrum[size_t (i)];
        cepstrum[size_t (i)] = 0.0;
    }
    fft.forwardToRealImagDouble (cepstrum.data(), re.data(), im.data());
    for (int k = 0; k < bins; ++k)
    {
        const double magnitude = std::exp (re[size_t (k)]);
        const double phase = im[size_t (k)];
        re[size_t (k)] = magnitude * std::cos (phase);
        im[size_t (k)] = magnitude * std::sin (phase);
    }
    std::vector<double> response (size);
    fft.inverseFromRealImagDouble (response.data(), re.data(), im.data());

    std::array<float, 138> samples {};
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float> (response[i]);
    return samples;
}
} // namespace

const std::array<float, 138>& angledMicResponse()
{
    static const std::array<float, 138> response = designAngledMicResponse();
    return response;
}

} // namespace Norvex
