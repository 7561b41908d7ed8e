#pragma once

namespace Norvex
{

/**
    Converts an impulse response (or any short buffer) from inRate to outRate with a band-limited,
    very-high-quality one-shot resampler whose filter delay is compensated, and writes exactly
    outLength samples (usually ceil(inLength * outRate / inRate)): zero-padded when the conversion
    gives fewer, cut when it gives more. Equal rates copy the input.

    Returns false, with out zeroed, when the arguments make no sense (no buffers, lengths below 1,
    rates not finite and above zero) or the conversion fails. Allocates: preparation only, never on
    the audio thread.
*/
bool resampleBuffer (const float* in, int inLength, float* out, int outLength, float inRate, float outRate);

/**
    Brings an impulse response of L samples at inRate to outRate keeping only its magnitude
    response, rebuilt as a minimum-phase response without DC: the result starts at its first sample
    with no pre-ringing and no resampling delay. Writes exactly M samples (callers pass
    M = ceil(L * outRate / inRate)).

    Lengths that are not powers of two are zero-padded to the next one for the zero-phase step;
    below 4 output samples the plain resampled buffer is written. A silent response gives silence.
    Returns false, with out zeroed, on the arguments resampleBuffer refuses or more than 2^28
    samples. Allocates: preparation only, never on the audio thread.
*/
bool resampleMinimumPhase (const float* in, int L, float* out, int M, float inRate, float outRate);

} // namespace Norvex
