#pragma once

#include <cmath>
#include <cstddef>

namespace Norvex
{
// The steps the minimum-phase rebuilds of a magnitude response have in common. The rebuilds keep
// their own transforms and sample types: the analysis of spectra works in double throughout, the
// conversion of impulse responses holds its spectra in float between the transforms.

// The linear level floorDb below peak: magnitudes are held at least this high so that their logs stay
// finite.
inline double levelBelowPeak (double peak, double floorDb)
{
    return std::pow (10.0, (20.0 * std::log10 (peak) - floorDb) * 0.05);
}

// Folds the real cepstrum of a log magnitude (n values, n even) so that its forward transform carries
// the minimum phase in its imaginary parts and only the cepstrum's constant term (the mean log level)
// in its real parts: the middle term is cleared and the anticausal half changes sign.
template <typename Sample>
void foldCepstrumForMinimumPhase (Sample* cepstrum, size_t n)
{
    cepstrum[n / 2] = Sample (0);
    for (size_t i = n / 2 + 1; i < n; ++i)
        cepstrum[i] = -cepstrum[i];
}
} // namespace Norvex
