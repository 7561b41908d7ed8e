/*
 * Mixes the input with a copy of itself read from a short delay line at a point swept by an LFO.
 * The line's full length feeds back into its input, while the output comes from the moving tap, so
 * "Delay" sets both the feedback time and the reach of the sweep. Each block also updates the
 * quiet count that tells the owner when processing can be skipped.
 */
#include "dsp/effects/modulation/Flanger.h"

#include "dsp/effects/modulation/ModulationHelpers.h"

namespace Norvex
{

Flanger::Flanger (const String& name) : ProgrammableSpecializedAudioProcessor<double> (name, numParameters)
{
    // Starts at the longest delay; applyProgram then brings the line to the default "Delay".
    line.initialDelayMs = longestDelayMs;
    Modulation::setUpLfo (lfo, LFO<double>::Sine, 10.0, 0.0);

    const ParameterRange unit (0.0f, 1.0f);
    addParameter (StatusParameter, String ("Status"), unit, 1.0f);
    addParameter (WaveformParameter, String ("Waveform"), unit, 0.0f);
    addParameter (DelayParameter, String ("Delay"), ParameterRange (0.1f, (float) longestDelayMs), 0.5f);
    addParameter (DepthParameter, String ("Depth"), unit, 0.5f);
    addParameter (RateParameter, String ("Rate"), ParameterRange (0.01f, 10.0f, 1, 9.0f, 0.0f), 0.5f);
    addParameter (FeedbackParameter, String ("Feedback"), unit, 0.5f);
    addParameter (MixParameter, String ("Mix"), ParameterRange (0.0f, 0.5f), 0.5f);
    applyProgram();
}

void Flanger::applyParameter (int index, float value)
{
    const double x = index >= 0 && index < numParameters ? getParameterRange (index).toPlainValue (value) : 0.0;
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case WaveformParameter: Modulation::setWaveform (lfo, value); break;
        case DelayParameter:
            // The middle setting, 5.05 ms, is about 222.7 samples at 44.1 kHz before delayCount
            // makes it a whole number.
            Modulation::setLineDelay (line, Modulation::delayCount (line.sampleRate * (float) x / 1000.0f));
            line.initialDelayMs = x;
            break;
        case DepthParameter: depth = x; break;
        case RateParameter: Modulation::setFrequency (lfo, x); break;
        case FeedbackParameter: feedback = x; break;
        case MixParameter: mix = x; break;
        default: break;
    }
}

void Flanger::onSampleRateChanged (float newRate)
{
    lfo.setSampleRate (newRate);
    // Passes the longest delay, not the current one, to make room for whatever "Delay" may ask
    // later.
    Modulation::rescaleLine (line, newRate, longestDelayMs);
}

void Flanger::onReset()
{
    quiet.restart();
    // The sweep starts again where a new flanger's starts.
    line.reset();
    lfo.reset();
}

void Flanger::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    // Measured before the loop, because the output may overwrite the input in place.
    const bool silentIn = QuietCount::liesWithin (input, numSamples, QuietCount::inaudibleLevel);
    for (int i = 0; i < numSamples; ++i)
    {
        const double x = input[i];
        line.processSample (x + feedback * line.getOutput()); // the sample "Delay" old
        const double m = lfo.getNextValue();
        // With a delay of 100 samples, depth 0.5 and an LFO value of 1, the tap lies 51 samples
        // back; the limit is 101.
        const double delayed = line.getInterpolatedTap (
            Modulation::tapWithin ((double) line.initialDelay * (m * depth) + 1.0, line.initialDelay + 1.0));
        output[i] = (1.0 - mix) * x + mix * delayed;
    }
    // The block counts as quiet only if input and output both were.
    quiet.follow (silentIn && QuietCount::liesWithin (output, numSamples, QuietCount::inaudibleLevel), numSamples);
}

} // namespace Norvex
