/*
 * Renders a chorus from two voices, each writing its input into a 30 ms line and reading it back
 * at a point swept by its own LFO. Parameters go to both voices alike, so the only lasting
 * difference between them is the half cycle between their LFOs. Mono processing runs just the
 * first voice, so that path and the silence skip move the second LFO by hand to keep the distance.
 */
#include "dsp/effects/modulation/Chorus.h"

#include "dsp/effects/modulation/ModulationHelpers.h"

#include <cmath>

namespace Norvex
{

// 30 ms is 1323 samples at 44.1 kHz, the size the line is built with.
Chorus::Voice::Voice (double phaseOffset)
{
    line.initialDelayMs = 30.0;
    Modulation::setUpLfo (lfo, LFO<double>::Triangle, 5.0, phaseOffset);
}

double Chorus::Voice::process (double x)
{
    // The old output is read before the new sample goes in. No parameter sets feedback or blend;
    // at their defaults of 0 and 1 the line holds only the input and the tap is used in full.
    line.processSample (x + feedback * line.getOutput());
    const double m = lfo.getNextValue();
    // An LFO value of 1 at depth 0.5 on 1323 samples gives 662.5 samples. At depth 1 it gives
    // 1324, exactly the limit passed to tapWithin.
    const double delayed = line.getInterpolatedTap (
        Modulation::tapWithin ((double) line.initialDelay * (m * depth) + 1.0, line.initialDelay + 1.0));
    return (1.0 - level) * x + level * ((1.0 - blend) * x + blend * delayed);
}

Chorus::Chorus (const String& name) : ProgrammableSpecializedAudioProcessor<double> (name, numParameters)
{
    const ParameterRange unit (0.0f, 1.0f);
    addParameter (StatusParameter, String ("Status"), unit, 1.0f);
    addParameter (WaveformParameter, String ("Waveform"), unit, 0.9f);
    addParameter (DepthParameter, String ("Depth"), unit, 0.5f);
    addParameter (RateParameter, String ("Rate"), ParameterRange (0.1f, 5.0f, 1, 9.0f, 0.0f), 0.5f);
    // Stops at 0.5, so the delayed signal never outweighs the direct one; the default is a level
    // of 0.25.
    addParameter (MixParameter, String ("Mix"), ParameterRange (0.0f, 0.5f), 0.5f);
    applyProgram();
}

void Chorus::applyParameter (int index, float value)
{
    // An unknown index must not reach the range lookup; it gets 0 and then matches no case.
    const double x = index >= 0 && index < numParameters ? getParameterRange (index).toPlainValue (value) : 0.0;
    for (auto* voice : { &voice1, &voice2 })
    {
        switch (index)
        {
            case WaveformParameter: Modulation::setWaveform (voice->lfo, value); break;
            case DepthParameter: voice->depth = x; break;
            case RateParameter: Modulation::setFrequency (voice->lfo, x); break;
            case MixParameter: voice->level = x; break;
            default: break;
        }
    }
    // Kept outside the loop so that the status is applied once, not once per voice.
    if (index == StatusParameter)
        applyStatus (value);
}

void Chorus::onSampleRateChanged (float newRate)
{
    for (auto* voice : { &voice1, &voice2 })
    {
        voice->lfo.setSampleRate (newRate);
        Modulation::rescaleLine (voice->line, newRate, 30.0);
    }
}

void Chorus::onReset()
{
    quiet.restart();
    // Matches the initial value, so a skip right after a reset behaves as on a new chorus.
    ranMono = true;
    // The voices start again as built, half a cycle apart: what plays after a reset never depends
    // on what played before it.
    voice1.line.reset();
    voice2.line.reset();
    voice1.lfo.reset();
    voice2.lfo.reset();
}

void Chorus::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    ranMono = true;
    quiet.followRun (
        { input }, { output }, numSamples, QuietCount::inaudibleLevel,
        [&]
        {
            for (int i = 0; i < numSamples; ++i)
                output[i] = voice1.process (input[i]);
        },
        QuietCount::inaudibleLevel);
    // The resting voice's LFO keeps its half cycle from the running one.
    Modulation::advancePhase (voice2.lfo, (double) numSamples * voice2.lfo.increment);
}

void Chorus::onSilenceSkipped (int numSamples)
{
    voice1.lfo.skip (numSamples);
    // Repeats what the last block did: after mono only the second LFO's phase moves, after stereo
    // it advances like the first.
    if (ranMono)
        Modulation::advancePhase (voice2.lfo, (double) numSamples * voice2.lfo.increment);
    else
        voice2.lfo.skip (numSamples);
}

void Chorus::processActiveDouble2 (const double* input, double* left, double* right, int numSamples)
{
    ranMono = false;
    quiet.followRun (
        { input }, { left, right }, numSamples, QuietCount::inaudibleLevel,
        [&]
        {
            for (int i = 0; i < numSamples; ++i)
            {
                // Read before either output is written, so an output may share the input's buffer.
                const double x = input[i];
                left[i] = voice1.process (x);
                right[i] = voice2.process (x);
            }
        },
        QuietCount::inaudibleLevel);
}

void Chorus::processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                   int numSamples)
{
    ranMono = false;
    quiet.followRun (
        { inLeft, inRight }, { left, right }, numSamples, QuietCount::inaudibleLevel,
        [&]
        {
            for (int i = 0; i < numSamples; ++i)
            {
                // Both sides are read before the first write, for the same reason.
                const double l = inLeft[i];
                const double r = inRight[i];
                left[i] = voice1.process (l);
                right[i] = voice2.process (r);
            }
        },
        QuietCount::inaudibleLevel);
}

} // namespace Norvex
