#pragma once

// Seeded signals for the tracer's tests: the tracer tone the gear is recorded through, white noise for
// the matching, and an amplifier whose answer is known, with writers for float WAV files of them.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace corvane::test
{
struct TracerFixtures
{
    static constexpr uint32_t sampleRate = 48000;
    static constexpr double silenceSeconds = 0.25;
    static constexpr int ampDelaySamples = 20;

    // A quarter of a second of silence, then sweeps, noise bursts and chords in turn, scaled to peak 0.5.
    static std::vector<float> tracerTone (double seconds = 12.0, uint32_t seed = 11, uint32_t rate = sampleRate);
    // Uniform white noise of peak 0.5.
    static std::vector<float> whiteNoise (double seconds, uint32_t seed = 17, uint32_t rate = sampleRate);
    // The known amplifier: 0.5 · lowpass3kHz (0.7 · tanh (4x + 0.1)), answering ampDelaySamples late; as
    // long as its input.
    static std::vector<float> knownAmp (const std::vector<float>& input, uint32_t rate = sampleRate);
    // Every sample times the gain, held within ±1 (a louder take clips at full scale).
    static std::vector<float> scaled (std::vector<float> samples, float gain);
    // A mono 32-bit float WAV file of the samples; its folder is made when missing.
    static void write (const std::filesystem::path& file, const std::vector<float>& samples,
                       uint32_t rate = sampleRate);
};
} // namespace corvane::test
