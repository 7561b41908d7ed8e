#pragma once

// Seeded recordings for the trainer's tests and benchmarks: a test signal of sweeps, noise bursts and
// chords, the same signal through a known nonlinear device, and float WAV files of either.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace corvane::test
{
// Sweeps, noise bursts and chords in turn, peak at most 0.5.
std::vector<float> trainingTestSignal (size_t samples, double sampleRate, uint32_t seed);
// The one-pole 3 kHz low-pass of 0.7·tanh(4x + 0.1): what the trainer should learn.
std::vector<float> trainingTestDevice (const std::vector<float>& input, double sampleRate);
// A mono 32-bit float WAV file.
void writeFloatWave (const std::filesystem::path& file, const std::vector<float>& samples, uint32_t sampleRate);
} // namespace corvane::test
