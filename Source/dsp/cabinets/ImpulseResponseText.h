#pragma once

#include "framework/core/String.h"

#include <optional>
#include <vector>

namespace Norvex
{

// The text form of an impulse response carried in metadata ("CompensationSpectrum", "MatchingEq"):
// standard base64 of little-endian 32-bit floats, the sample rate first, then the taps.

// Most taps a response text may carry, and the highest rate it may state.
inline constexpr int maximumResponseTextTaps = 65536;
inline constexpr double maximumResponseTextRate = 768000.0;

// The rate followed by the taps, or nothing for text that is not strict base64, holds fewer than two
// floats or more than the tap limit, states a rate not finite in (0, 768000], or a tap not finite.
std::optional<std::vector<float>> decodeResponseText (const String& text);

// The rate followed by the taps, as text.
String encodeResponseText (float sampleRate, const float* taps, int count);

} // namespace Norvex
