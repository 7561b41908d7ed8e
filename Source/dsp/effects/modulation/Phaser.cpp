/*
 * Passes the signal through a chain of all-pass stages and blends the result with the input, so
 * that frequencies the chain inverts cancel. After each sample the LFO sets one shared resistance
 * for all stages. Block levels feed a quiet count, and while the owner skips silence only the LFO
 * and that resistance move on.
 */
#include "dsp/effects/modulation/Phaser.h"

#include "dsp/effects/modulation/ModulationHelpers.h"

namespace Norvex
{

// Solves the capacitor and resistor by the trapezoidal rule: v is the voltage across the resistor,
// s1 its last value and s2 the last current. From rest at 44.1 kHz and 24 kΩ, an input of 1 gives
// v of about 0.990 and an output of about 0.980.
double Phaser::Stage::process (double s)
{
    const double u = (s - previousInput + s1) * g - s2;
    previousInput = s;
    const double v = k * u;
    s1 = v;
    // Equals conductance * v, because u is v * (g + conductance).
    s2 = u - g * v;
    // Twice the high-pass minus the input is all-pass: a steady input comes out inverted, a very
    // fast one unchanged.
    return 2.0 * v - s;
}

// g and k are renewed together, so k always matches the current rate and resistance.
void Phaser::Stage::setConductance (double conductanceToUse)
{
    conductance = conductanceToUse;
    g = 2.0 * capacitance * (double) sampleRate;
    k = 1.0 / (g + conductance);
}

void Phaser::Stage::setSampleRate (float rate)
{
    sampleRate = rate;
    setConductance (conductance);
}

Phaser::Phaser (const String& name) : ProgrammableSpecializedAudioProcessor<double> (name, numParameters)
{
    Modulation::setUpLfo (lfo, LFO<double>::Sine, 10.0, 0.0);

    const ParameterRange unit (0.0f, 1.0f);
    addParameter (StatusParameter, String ("Status"), unit, 1.0f);
    addParameter (WaveformParameter, String ("Waveform"), unit, 0.0f);
    addParameter (DepthParameter, String ("Depth"), unit, 0.5f);
    addParameter (RateParameter, String ("Rate"), ParameterRange (0.01f, 20.0f, 1, 9.0f, 0.0f), 0.5f);
    // Stops at equal parts, where the cancellation is complete; more of the chain would make the
    // notches shallower.
    addParameter (MixParameter, String ("Mix"), ParameterRange (0.0f, 0.5f), 0.5f);
    applyProgram();
}

void Phaser::applyParameter (int index, float value)
{
    // An unknown index reads no range and falls through to the default case.
    const double x = index >= 0 && index < numParameters ? getParameterRange (index).toPlainValue (value) : 0.0;
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case WaveformParameter: Modulation::setWaveform (lfo, value); break;
        case DepthParameter: depth = x; break;
        case RateParameter: Modulation::setFrequency (lfo, x); break;
        case MixParameter: mix = x; break;
        default: break;
    }
}

void Phaser::onSampleRateChanged (float newRate)
{
    lfo.setSampleRate (newRate);
    for (auto& stage : stages)
        stage.setSampleRate (newRate);
}

void Phaser::onReset()
{
    quiet.restart();
    // The stages start again as built, at the top of the sweep, and not on the resistance the last
    // sample before the reset left for the next one: what plays after a reset never depends on
    // what played before it.
    for (auto& stage : stages)
    {
        stage.reset();
        stage.setConductance (1.0 / (minimumResistance + resistanceSwing));
    }
    lfo.reset();
}

void Phaser::sweepStages (double lfoValue)
{
    // With depth 0.5 and an LFO value of 0.5 this gives 7500 Ω. Depth 0 holds it at 2000 Ω, so the
    // division below never meets zero.
    const double resistance = minimumResistance + resistanceSwing * depth * lfoValue;
    for (auto& stage : stages)
        stage.setConductance (1.0 / resistance);
}

void Phaser::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    // Measured before the loop, so it holds even if output shares the input's buffer.
    const bool silentIn = QuietCount::liesWithin (input, numSamples, QuietCount::inaudibleLevel);
    for (int i = 0; i < numSamples; ++i)
    {
        const double x = input[i];
        double s = x;
        for (auto& stage : stages)
            s = stage.process (s);
        // The new resistance applies from the next sample.
        sweepStages (lfo.getNextValue());
        output[i] = (1.0 - mix) * x + mix * s;
    }
    quiet.follow (silentIn && QuietCount::liesWithin (output, numSamples, QuietCount::inaudibleLevel), numSamples);
}

void Phaser::onSilenceSkipped (int numSamples)
{
    // Processing takes one LFO value per sample and only the last one matters afterwards: for 512
    // samples, skip 511 and use the next. Needs numSamples of at least 1.
    lfo.skip (numSamples - 1);
    sweepStages (lfo.getNextValue());
}

} // namespace Norvex
