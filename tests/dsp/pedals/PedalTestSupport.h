#pragma once

#include "dsp/circuit/OnePoleFilters.h"
#include "framework/dsp/AudioProcessor.h"
#include "support/CircuitTestSignals.h"

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace corvane::test
{
// The mono double entry of a pedal over a whole signal, in blocks of `block` samples.
template <typename Pedal>
std::vector<double> renderPedal (Pedal& pedal, std::vector<double> signal, int block = 64)
{
    for (size_t start = 0; start < signal.size(); start += (size_t) block)
    {
        const int n = (int) std::min<size_t> ((size_t) block, signal.size() - start);
        pedal.processDoubleLayout0 (signal.data() + start, signal.data() + start, n);
    }
    return signal;
}

inline std::vector<double> sineWave (double hz, double rate, int length, double amplitude = 1.0)
{
    std::vector<double> s ((size_t) length);
    for (int i = 0; i < length; ++i)
        s[(size_t) i] = amplitude * std::sin (2.0 * M_PI * hz * i / rate);
    return s;
}

// |H(j 2 pi f)| of an analog transfer function of order N (ascending powers of s).
template <typename Filter>
double analogMagnitude (const Filter& filter, double hz)
{
    const std::complex<double> s (0.0, 2.0 * M_PI * hz);
    return std::abs (rationalAt (filter.analogDenominator, filter.analogNumerator, Filter::filterOrder, s));
}

template <typename Filter>
double digitalMagnitude (const Filter& filter, double hz)
{
    return std::pow (10.0, digitalResponseDb (filter.digitalDenominator, filter.digitalNumerator, Filter::filterOrder,
                                              hz, filter.getSampleRate())
                               / 20.0);
}

// The largest magnitude of a signal, or infinity when any sample is not finite.
inline double finitePeak (const std::vector<double>& signal)
{
    double peak = 0.0;
    for (double y : signal)
    {
        if (! std::isfinite (y))
            return std::numeric_limits<double>::infinity();
        peak = std::max (peak, std::abs (y));
    }
    return peak;
}

inline double decibels (double magnitude)
{
    return 20.0 * std::log10 (magnitude);
}

// The corners the one-pole records stand for at their own rates.
inline double lowPassCutoff (const Norvex::OnePoleLowPass<double>& lowPass)
{
    return lowPass.a / ((1.0 - lowPass.a) * 2.0 * M_PI / lowPass.sampleRate);
}

inline double highPassCutoff (const Norvex::DcBlocker<double>& highPass)
{
    return (1.0 - highPass.R) / (highPass.R * 2.0 * M_PI / highPass.sampleRate);
}

} // namespace corvane::test
