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

} // namespace Norvex
