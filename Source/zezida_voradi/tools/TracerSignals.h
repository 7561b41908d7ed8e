#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The two signals the Neural Tracer ships with, made from a seed so that every build writes the same
// files: the test signal the user records through the gear ("TracerTone.wav") and the white noise
// the settings matching analyses ("WhiteNoise.wav"). Both are mono at 48 kHz.
namespace TracerSignals
{
constexpr int sampleRate = 48000;
// The test signal starts with half a second of digital silence, so the recording check measures
// the noise floor of a recording on silence (it looks at the first 6000 to 6531 samples, by rate).
constexpr int leadingSilence = sampleRate / 2;
// No sample of either signal goes above 1.5 dB below full scale.
constexpr float peakLimit = 0.8413951f;
constexpr uint32_t toneSeed = 0x7ac3e5a1u;
constexpr uint32_t noiseSeed = 0x2b6d94f3u;

// The leading silence, then about three minutes of sine sweeps at five levels, white and darker
// noise with level ramps, strummed chords, single notes, and a closing mix of all three.
std::vector<float> makeTracerTone (uint32_t seed);

// Ten seconds of white noise, uniform between -0.5 and 0.5.
std::vector<float> makeWhiteNoise (uint32_t seed);

// A mono 32-bit float WAV file's bytes.
std::string toFloatWave (const std::vector<float>& samples, int rate);
} // namespace TracerSignals
