#pragma once

#include "common/PluginProperties.h"
#include "framework/juce_ext/JuceText.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

namespace corvane::test
{
inline juce::File toJuceFile (const Norvex::File& file)
{
    return juce::File (Norvex::juce_ext::toJuce (file.getFullPathName()));
}

// A seeded mono WAV: a rising sine sweep over a little noise, or white noise alone, at 0.5 peak.
inline void writeTracerSignal (const juce::File& file, bool noiseOnly, double seconds, int sampleRate = 48000)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    const int samples = static_cast<int> (seconds * sampleRate);
    juce::AudioBuffer<float> buffer (1, samples);
    juce::Random random (noiseOnly ? 17 : 5);
    double phase = 0.0;
    for (int i = 0; i < samples; ++i)
    {
        const double t = i / static_cast<double> (sampleRate);
        const double frequency = 40.0 * std::pow (400.0, t / seconds);
        phase += juce::MathConstants<double>::twoPi * frequency / sampleRate;
        const float noise = random.nextFloat() - 0.5f;
        buffer.setSample (0, i, noiseOnly ? noise : static_cast<float> (0.45 * std::sin (phase)) + 0.1f * noise);
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 1, 24, {}, 0));
    if (writer == nullptr)
        return;
    writer->writeFromAudioSampleBuffer (buffer, 0, samples);
}

// Installs the tracer's two signal files where the product looks for them, once per program (their
// places are fixed for the process).
inline void installTracerSignals()
{
    static const bool installed = []
    {
        writeTracerSignal (toJuceFile (getTracerToneFile()), false, 2.0);
        writeTracerSignal (toJuceFile (getWhiteNoiseFile()), true, 2.0);
        return true;
    }();
    (void) installed;
}

} // namespace corvane::test
