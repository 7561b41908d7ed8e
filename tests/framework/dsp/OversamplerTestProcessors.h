#pragma once

#include "framework/dsp/SampleTypeProcessors.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace OversamplerTesting
{
// Copies input to output; in stereo multiplies left by leftGain and right by rightGain so the
// routing of the channels can be seen.
class IdentityProcessor : public Norvex::SpecializedAudioProcessor<double>
{
public:
    IdentityProcessor (int inputs = 2, int outputs = 2, double left = 1.0, double right = 1.0, float latency = 0.0f)
        : Norvex::SpecializedAudioProcessor<double> (inputs, outputs), leftGain (left), rightGain (right),
          ownLatency (latency)
    {
    }

    float getActiveLatency() const override { return ownLatency; }
    bool hasChangesWaiting() const override { return changeWaiting; }
    bool isAtRest() const override { return true; } // it holds no signal

    bool changeWaiting = false; // as a circuit whose knob still glides

    int samplesProcessed = 0;
    int resets = 0;
    float lastTempo = 0.0f;
    uint64_t lastContext = 0;

protected:
    void processActiveDouble0 (const double* input, double* output, int n) override
    {
        for (int i = 0; i < n; ++i)
            output[i] = input[i];
        samplesProcessed += n;
    }
    void processActiveDouble2 (const double* input, double* left, double* right, int n) override
    {
        for (int i = 0; i < n; ++i)
        {
            const double v = input[i];
            left[i] = leftGain * v;
            right[i] = rightGain * v;
        }
        samplesProcessed += n;
    }
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right, int n) override
    {
        for (int i = 0; i < n; ++i)
        {
            const double l = inLeft[i], r = inRight[i];
            left[i] = leftGain * l;
            right[i] = rightGain * r;
        }
        samplesProcessed += n;
    }
    void onReset() override { ++resets; }
    void onTempoChanged (float t) override { lastTempo = t; }
    void onContextChanged (uint64_t c) override { lastContext = c; }

private:
    double leftGain, rightGain;
    float ownLatency;
};

// Ignores its input and writes a sine of `frequency` Hz at its own (high) sample rate.
class ToneProcessor : public Norvex::SpecializedAudioProcessor<double>
{
public:
    explicit ToneProcessor (double frequency) : Norvex::SpecializedAudioProcessor<double> (1, 1), hz (frequency) {}

protected:
    void processActiveDouble0 (const double*, double* output, int n) override
    {
        for (int i = 0; i < n; ++i, ++position)
            output[i] = std::sin (2.0 * std::numbers::pi * hz * double (position) / double (sampleRate));
    }

private:
    double hz;
    long position = 0;
};

// Amplitude of the component at `frequency` (cycles per sample) over signal[from .. to).
inline double amplitudeAt (const double* signal, int from, int to, double frequency)
{
    double re = 0.0, im = 0.0;
    for (int i = from; i < to; ++i)
    {
        re += signal[i] * std::cos (2.0 * std::numbers::pi * frequency * i);
        im -= signal[i] * std::sin (2.0 * std::numbers::pi * frequency * i);
    }
    return 2.0 * std::sqrt (re * re + im * im) / double (to - from);
}
} // namespace OversamplerTesting
