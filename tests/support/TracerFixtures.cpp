/*
 * Produces repeatable test signals and the answer of a simulated amplifier to them, building on
 * the shared training signal and device. The same seed, length and rate give the same samples, so
 * a test can compute the expected recording from its input instead of storing one.
 */
#include "TracerFixtures.h"

#include "TrainingRecordings.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace corvane::test
{
namespace
{
size_t sampleCount (double seconds, uint32_t rate)
{
    return static_cast<size_t> (std::llround (seconds * rate));
}

void scaleToPeak (std::vector<float>& samples, float peak)
{
    const auto louder = [] (float a, float b) { return std::abs (a) < std::abs (b); };
    const auto loudest = std::max_element (samples.begin(), samples.end(), louder);
    // An empty or fully silent buffer has no peak to scale, and going on would dereference the end
    // or divide by zero.
    if (loudest == samples.end() || *loudest == 0.0f)
        return;
    const float gain = peak / std::abs (*loudest);
    std::transform (samples.begin(), samples.end(), samples.begin(), [gain] (float x) { return x * gain; });
}
} // namespace

std::vector<float> TracerFixtures::tracerTone (double seconds, uint32_t seed, uint32_t rate)
{
    const size_t total = sampleCount (seconds, rate);
    // Without this limit, a tone shorter than the lead-in would make total - silence wrap round to
    // a huge unsigned length. A 0.1 s tone is therefore all silence.
    const size_t silence = std::min (total, sampleCount (silenceSeconds, rate));
    std::vector<float> tone (silence, 0.0f);
    const std::vector<float> signal = trainingTestSignal (total - silence, rate, seed);
    tone.insert (tone.end(), signal.begin(), signal.end());
    scaleToPeak (tone, 0.5f);
    return tone;
}

std::vector<float> TracerFixtures::whiteNoise (double seconds, uint32_t seed, uint32_t rate)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> unit (-0.5f, 0.5f);
    std::vector<float> noise (sampleCount (seconds, rate));
    for (float& sample : noise)
        sample = unit (random);
    return noise;
}

std::vector<float> TracerFixtures::knownAmp (const std::vector<float>& input, uint32_t rate)
{
    const std::vector<float> device = trainingTestDevice (input, rate);
    std::vector<float> output (input.size(), 0.0f);
    // The first 20 samples stay at zero and the device's last 20 are dropped, which keeps the
    // length equal to the input's. An input of 20 samples or fewer gives only zeros.
    for (size_t i = ampDelaySamples; i < output.size(); ++i)
        output[i] = 0.5f * device[i - ampDelaySamples];
    return output;
}

std::vector<float> TracerFixtures::scaled (std::vector<float> samples, float gain)
{
    // Clipping follows the gain: 0.4 at gain 2 becomes 0.8, while 0.8 becomes 1.0 instead of 1.6.
    for (float& sample : samples)
        sample = std::clamp (sample * gain, -1.0f, 1.0f);
    return samples;
}

void TracerFixtures::write (const std::filesystem::path& file, const std::vector<float>& samples, uint32_t rate)
{
    std::filesystem::create_directories (file.parent_path());
    writeFloatWave (file, samples, rate);
}
} // namespace corvane::test
