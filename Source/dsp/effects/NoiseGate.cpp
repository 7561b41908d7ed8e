/*
 * Runs one gate core over a single channel while a quiet counter follows the same run, which lets
 * isAtRest tell when the block has gone silent. Parameter changes arrive normalised, are turned
 * into plain units and go straight into the core that the sample loop uses.
 */
#include "dsp/effects/NoiseGate.h"

#include <cmath>

namespace Norvex
{

NoiseGate::NoiseGate (const String& name) : ProgrammableSpecializedAudioProcessor<double> (name, NumParameters)
{
    gate.thresholdLinear = 1.0;
    gate.thresholdDb = 0.0;
    gate.setSampleRate (44100.0f);
    gate.setAttackAndRelease (10.0, 100.0);
    gate.envelope = 0.0;
    gate.gain = 1.0;

    addParameter (StatusParameter, String ("Status"), ParameterRange (0.0f, 1.0f), 1.0f);
    // The last argument is a normalised default, not decibels: 0.4 lies outside -90 to 0.
    addParameter (ThresholdParameter, String ("Threshold"), ParameterRange (-90.0f, 0.0f), 0.4f);
    addParameter (AttackParameter, String ("Attack"), ParameterRange (0.01f, 50.0f), 0.1f);
    addParameter (DecayParameter, String ("Decay"), ParameterRange (1.0f, 200.0f), 0.25f);
    applyProgram();
}

void NoiseGate::applyParameter (int index, float value)
{
    // Must come before the range lookup below, which uses the index.
    if (index < 0 || index >= NumParameters)
        return;
    const double plain = getParameterRange (index).toPlainValue (value);
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case ThresholdParameter:
            gate.thresholdDb = plain;
            // Amplitude decibels to a linear factor: -20 dB gives 10^-1 = 0.1, and 0 dB gives 1.
            gate.thresholdLinear = std::pow (10.0, plain * 0.05);
            break;
        case AttackParameter: gate.setAttack (plain); break;
        case DecayParameter: gate.setRelease (plain); break;
        default: break;
    }
}

void NoiseGate::onSampleRateChanged (float newRate)
{
    gate.setSampleRate (newRate);
}

void NoiseGate::onReset()
{
    // Without this, silence counted before the reset would still count towards rest.
    quiet.restart();
    gate.reset();
}

void NoiseGate::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    quiet.followRun (
        { input }, { output }, numSamples, QuietCount::inaudibleLevel,
        [&]
        {
            for (int i = 0; i < numSamples; ++i)
                output[i] = gate.processSample (input[i]);
        },
        QuietCount::inaudibleLevel);
}

} // namespace Norvex
