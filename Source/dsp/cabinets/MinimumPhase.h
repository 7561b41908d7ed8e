#pragma once

namespace Norvex
{

// Spectra here are pair arrays of n + 2 values: (R_k, I_k) for k = 0 … n/2, with R_k = Σ x_j cos(2πjk/n)
// and I_k = Σ x_j sin(2πjk/n). n is a power of two. Both functions allocate (analysis, not audio).

// out := the magnitude of `in` floored at floorDb below its peak, given the minimum phase of that
// floored magnitude by the cepstrum, scaled back to the input's magnitudes; the DC pair becomes 0.
void minimumPhaseSpectrum (double* out, const double* in, int n, double floorDb);

// Turns a pair array (n + 2 values) into the n taps of its minimum-phase impulse response, in place
// (floor 120 dB). The Nyquist bin does not reach the response.
void minimumPhaseImpulseResponse (double* spectrum, int n);

// The quotient num / den pair by pair; a pair whose denominator is 0 gives (0, 0).
void spectrumRatio (double* out, const double* num, const double* den, int n);

} // namespace Norvex
