#pragma once

// Seeded signals for the tests of trace matching: white noise, a logarithmic sweep over a little
// noise (the test signal) and the same through a short filter (a recording of the rig).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane::test
{
// Uniform noise in -0.5 to 0.5.
std::vector<float> matchingWhiteNoise (size_t samples, uint32_t seed);
// A 20 Hz to 20 kHz logarithmic sweep at 0.4 over noise at 0.05, at 44.1 kHz.
std::vector<float> matchingTestSignal (size_t samples);
// The signal through an FIR filter (taps in order of delay), starting from silence.
std::vector<float> throughFir (const std::vector<float>& signal, const std::vector<float>& taps);
} // namespace corvane::test
