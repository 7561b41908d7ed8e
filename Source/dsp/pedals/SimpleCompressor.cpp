/*
 * Converts the knob settings into the fields of one compressor core, runs the signal through it
 * sample by sample and then applies the make-up gain. The core carries its state from block to
 * block, until onReset clears it.
 */
#include "dsp/pedals/SimpleCompressor.h"

#include <cmath>

namespace Norvex
{

SimpleCompressor::SimpleCompressor (const String& name)
    : ProgrammableSpecializedAudioProcessor<double> (name, NumParameters, 1, 1)
{
    compressor.setThreshold (0.0);
    compressor.setSampleRate (44100.0f);
    compressor.setAttackAndRelease (10.0, 100.0);
    compressor.slope = 0.25;
    compressor.reset();

    // The last argument is a normalised position, not a plain value: 1.0 puts Threshold at the top
    // of its range, 6 dB.
    addParameter (StatusParameter, "Status", ParameterRange (0.0f, 1.0f), 1.0f);
    addParameter (ThresholdParameter, "Threshold", ParameterRange (-24.0f, 6.0f), 1.0f);
    addParameter (RatioParameter, "Ratio", ParameterRange (1.0f, 4.0f), 0.5f);
    addParameter (AttackParameter, "Attack", ParameterRange (1.0f, 20.0f), 1.0f);
    addParameter (ReleaseParameter, "Release", ParameterRange (50.0f, 500.0f), 1.0f);
    addParameter (MakeupGainParameter, "Makeup Gain", ParameterRange (-18.0f, 18.0f), 0.5f);
    applyProgram();
}

void SimpleCompressor::applyParameter (int index, float value)
{
    if (index < 0 || index >= NumParameters)
        return;
    // Status uses the normalised value; the other cases use v, the stored setting in the units of
    // its range.
    const float v = getParameterPlainValue (index);
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case ThresholdParameter:
            // The threshold is held in dB and as an amplitude, and both must change together: -6
            // dB gives about 0.501.
            compressor.thresholdDb = v;
            compressor.thresholdLinear = std::pow (10.0, 0.05 * (double) v);
            break;
        // The range starts at 1, so the slope runs from 1 (no compression) down to 0.25 at 4:1.
        case RatioParameter: compressor.slope = 1.0f / v; break;
        case AttackParameter: compressor.setAttack (v); break;
        case ReleaseParameter: compressor.setRelease (v); break;
        case MakeupGainParameter: makeupGain = std::pow (10.0f, 0.05f * v); break;
        default: break;
    }
}

void SimpleCompressor::onSampleRateChanged (float newRate)
{
    compressor.setSampleRate (newRate);
}

void SimpleCompressor::onReset()
{
    compressor.reset();
}

void SimpleCompressor::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        output[i] = compressor.process (input[i], input[i]);
    // Make-up follows detection, so raising it does not drive the compressor harder.
    const double makeup = makeupGain;
    for (int i = 0; i < numSamples; ++i)
        output[i] *= makeup;
}

} // namespace Norvex
