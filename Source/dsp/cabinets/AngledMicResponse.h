#pragma once

#include <array>

namespace Norvex
{

/** Rate of the angled-microphone response. */
inline constexpr float angledMicResponseSampleRate = 44100.0f;

/** The coloration of a microphone turned off the speaker axis: 138 minimum-phase samples at
    44.1 kHz, slightly raised lows, a notch near 6.9 kHz and softened highs. Built on first use
    (thread-safe), read-only afterwards. */
const std::array<float, 138>& angledMicResponse();

} // namespace Norvex
