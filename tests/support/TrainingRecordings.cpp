/*
 * Synthesises a varied excitation signal, passes it through a simple nonlinear device model and
 * stores either one as a float WAV file. The signal is cut into quarter-second pieces that cycle
 * through three kinds of sound. One random generator feeds all pieces in sequence, so adding or
 * removing a draw in one piece changes everything after it.
 */
#include "TrainingRecordings.h"

#include "AudioFixtureWriter.h"
#include "TempHome.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace corvane::test
{
std::vector<float> trainingTestSignal (size_t samples, double sampleRate, uint32_t seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    std::normal_distribution<double> noise (0.0, 0.12);
    std::vector<float> signal (samples, 0.0f);
    const double twoPi = 6.283185307179586;
    const size_t piece = size_t (sampleRate * 0.25);
    size_t start = 0;
    for (int kind = 0; start < samples; kind = (kind + 1) % 3, start += piece)
    {
        // The last piece is cut off at the requested length, so a sweep there stops before
        // reaching its end frequency.
        const size_t end = std::min (samples, start + piece);
        const double level = 0.1 + 0.4 * unit (random);
        if (kind == 0)
        {
            // Exponential sweep between two random frequencies.
            const double f0 = 40.0 * std::pow (2.0, 6.0 * unit (random));
            // The start lies between 40 and 2,560 Hz and the end between 40 and 10,240 Hz, drawn
            // independently, so a sweep may also run downwards.
            const double f1 = 40.0 * std::pow (2.0, 8.0 * unit (random));
            double phase = 0.0;
            for (size_t i = start; i < end; ++i)
            {
                const double f = f0 * std::pow (f1 / f0, double (i - start) / double (piece));
                // Phase is accumulated sample by sample because the frequency keeps changing;
                // computing it as frequency times time would give the wrong pitch.
                phase += twoPi * f / sampleRate;
                signal[i] = float (level * std::sin (phase));
            }
        }
        else if (kind == 1)
        {
            // The deviation of 0.12 divided by 0.3 makes the noise 0.4 of the level, and the clamp
            // at the level cuts only samples beyond 2.5 deviations.
            for (size_t i = start; i < end; ++i)
                signal[i] = float (std::clamp (level * noise (random) / 0.3, -level, level));
        }
        else
        {
            double notes[3];
            const double root = 82.0 * std::pow (2.0, 2.0 * unit (random));
            notes[0] = root;
            notes[1] = root * 1.2599;
            notes[2] = root * 1.4983;
            for (size_t i = start; i < end; ++i)
            {
                const double t = double (i - start) / sampleRate;
                double sum = 0.0;
                for (double f : notes)
                    sum += std::sin (twoPi * f * t);
                // Dividing by three keeps the sum of three unit sines within the level. The decay
                // starts afresh with each chord and reaches about 0.47 after a quarter of a
                // second.
                signal[i] = float (level / 3.0 * sum * std::exp (-3.0 * t));
            }
        }
    }
    return signal;
}

std::vector<float> trainingTestDevice (const std::vector<float>& input, double sampleRate)
{
    const double a = std::exp (-6.283185307179586 * 3000.0 / sampleRate);
    std::vector<float> output (input.size());
    double state = 0.0;
    for (size_t i = 0; i < input.size(); ++i)
    {
        // The 0.1 offset makes the curve asymmetric, so silence does not give zero: the output
        // settles near 0.7 * tanh(0.1), about 0.07.
        const double shaped = 0.7 * std::tanh (4.0 * double (input[i]) + 0.1);
        // The two factors add up to one, so a steady input passes the filter at its own level. At
        // 48 kHz, a is about 0.675. The state starts at zero, so the output begins with a short
        // rise.
        state = (1.0 - a) * shaped + a * state;
        output[i] = float (state);
    }
    return output;
}

void writeFloatWave (const std::filesystem::path& file, const std::vector<float>& samples, uint32_t sampleRate)
{
    std::string bytes;
    bytes.reserve (samples.size() * 4);
    for (float sample : samples)
        bytes += floatLittleEndian (sample);
    WaveLayout layout;
    // Format 3 is the WAV code for IEEE float samples and must go with the 32 bits below and the
    // four bytes written for each sample.
    layout.format = 3;
    layout.bitsPerSample = 32;
    layout.sampleRate = sampleRate;
    writeFileBytes (file, makeWave (layout, bytes));
}
} // namespace corvane::test
