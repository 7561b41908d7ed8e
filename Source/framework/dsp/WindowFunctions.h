#pragma once

#include <cstdint>

namespace Norvex
{
// Window type numbers understood by computeWindow.
enum WindowType : int32_t
{
    BartlettWindow = 0,
    BartlettHannWindow = 1,
    BlackmanWindow = 2,
    BlackmanHarris3Window = 3,
    BlackmanHarris4Window = 4,
    SineWindow = 5,
    FlatTopWindow = 6,
    GaussianWindow = 7,
    HammingWindow = 8,
    PeriodicHammingNormalisedWindow = 9,
    HannWindow = 10,
    KaiserWindow = 11,
    LanczosWindow = 12,
    RectangularWindow = 13,
    TriangularWindow = 14,
    WelchWindow = 15
};

// Fills output[0 .. n-1] with window `type`; nothing is written for n < 1 or an unknown type.
// A window of one point is the window's centre value (1 for all but the flat top).
void computeWindow (double* output, int32_t n, int32_t type);

// Linear-phase low-pass FIR kernel: a sinc with cut-off `cutoff` (fraction of the sample rate)
// multiplied by window `windowType`. Not normalised; its DC gain is close to 1.
void designWindowedSinc (double* output, int32_t n, int32_t windowType, float cutoff);

// Modified Bessel function of the first kind, order 0, by its power series (used by the Kaiser window).
double besselI0 (double y);
} // namespace Norvex
