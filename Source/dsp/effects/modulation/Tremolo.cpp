/*
 * Modulates the gain of a mono signal with one low-frequency oscillator, whose speed comes from a
 * free rate or from a division of the host tempo. Parameter changes, the sync switch and tempo
 * changes meet in applyRate, which picks the source from tempoSync and sets the oscillator's
 * frequency. Audio runs sample by sample through the effect, inside the QuietCount run that
 * isAtRest relies on.
 */
#include "dsp/effects/modulation/Tremolo.h"

#include "dsp/effects/modulation/ModulationHelpers.h"

namespace Norvex
{

TremoloEffect::TremoloEffect()
{
    Modulation::setUpLfo (lfo, LFO<double>::Sine, 10.0, 0.0);
}

Tremolo::Tremolo (const String& name) : ProgrammableSpecializedAudioProcessor<double> (name, numParameters, 1, 1)
{
    const ParameterRange unit (0.0f, 1.0f);
    addParameter (StatusParameter, String ("Status"), unit, 1.0f);
    addParameter (WaveformParameter, String ("Waveform"), unit, 0.0f);
    addParameter (DepthParameter, String ("Depth"), unit, 0.5f);
    addParameter (RateParameter, String ("Rate"), ParameterRange (1.0f, 10.0f), 0.5f);
    addParameter (TempoParameter, String ("Tempo"), unit, 0.5f);
    addParameter (BpmSyncParameter, String ("BpmSync"), unit, 0.0f);
}

void Tremolo::applyRate()
{
    // Both branches read the stored parameter values, so a switch of mode picks up a knob moved
    // while it had no effect. A duration of 500 ms gives 1000 / 500 = 2 Hz.
    if (tempoSync)
        Modulation::setFrequency (
            effect.lfo, (double) (1000.0f / Modulation::tempoDurationMs (getParameterValue (TempoParameter), tempo)));
    else
        Modulation::setFrequency (effect.lfo,
                                  getParameterRange (RateParameter).toPlainValue (getParameterValue (RateParameter)));
}

void Tremolo::applyParameter (int index, float value)
{
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case WaveformParameter: Modulation::setWaveform (effect.lfo, value); break;
        case DepthParameter: effect.depth = getParameterRange (index).toPlainValue (value); break;
        case RateParameter:
        case TempoParameter:
            // Only the knob of the current mode may set the frequency: with sync on, a Rate change
            // leaves the tempo-derived frequency alone.
            if (tempoSync == (index == TempoParameter))
                applyRate();
            break;
        case BpmSyncParameter:
            tempoSync = value >= 0.5f;
            applyRate();
            break;
        default: break;
    }
}

void Tremolo::onSampleRateChanged (float newRate)
{
    effect.lfo.setSampleRate (newRate);
}

void Tremolo::onReset()
{
    quiet.restart();
    effect.lfo.reset();
}

void Tremolo::onTempoChanged (float)
{
    if (tempoSync)
        applyRate();
}

void Tremolo::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    quiet.followRun (
        { input }, { output }, numSamples, QuietCount::inaudibleLevel,
        [&]
        {
            // Each sample is read before its place is written, so this loop also works in place.
            for (int i = 0; i < numSamples; ++i)
                output[i] = effect.process (input[i]);
        },
        QuietCount::inaudibleLevel);
}

} // namespace Norvex
