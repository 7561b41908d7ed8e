/*
 * Feeds a pitch detector from the input while copying that input to the output or writing silence.
 * Parameter changes go to the tuner and into atomics for other threads; Status and Mute together
 * choose the processing state. The active and silent methods both push samples into the tuner
 * first and then write the output, for mono, mono-to-stereo and stereo layouts.
 */
#include "dsp/effects/pitch/GuitarTuner.h"

#include <algorithm>
#include <cstring>

namespace Norvex
{

namespace
{
void copySamples (const double* input, double* output, int numSamples)
{
    // Equal pointers need no work; memmove also copes with buffers that overlap in part.
    if (input != output)
        std::memmove (output, input, (size_t) numSamples * sizeof (double));
}

void clearSamples (double* output, int numSamples)
{
    std::fill (output, output + numSamples, 0.0);
}

// An index outside the list reads as the first setting, as the parameter list does nothing for it.
size_t settingSlot (int index)
{
    return index >= 0 && index < GuitarTuner::NumParameters ? static_cast<size_t> (index) : 0;
}
} // namespace

GuitarTuner::GuitarTuner (const String& name) : ProgrammableSpecializedAudioProcessor<double> (name, NumParameters)
{
    addParameter (StatusParameter, String ("Status"), ParameterRange (0.0f, 1.0f), 0.0f);
    addParameter (MuteParameter, String ("Mute"), ParameterRange (0.0f, 1.0f), 0.0f);
    addParameter (SensitivityParameter, String ("Sensitivity"), ParameterRange (200.0f, 800.0f), 0.5f);
    addParameter (CalibrationFrequencyParameter, String ("CalibrationFrequency"), ParameterRange (200.0f, 600.0f),
                  0.6f);
    // The ranges are copied before applyProgram and left unchanged afterwards, which lets other
    // threads read them without a lock.
    for (int index = 0; index < NumParameters; ++index)
        settingRanges[static_cast<size_t> (index)] = getParameterRange (index);
    applyProgram();
}

float GuitarTuner::getAppliedSetting (int index) const
{
    // Relaxed order is enough: each setting is a single value that guards no other data.
    return appliedSettings[settingSlot (index)].load (std::memory_order_relaxed);
}

float GuitarTuner::getAppliedSettingPlain (int index) const
{
    return getSettingRange (index).toPlainValue (getAppliedSetting (index));
}

const ParameterRange& GuitarTuner::getSettingRange (int index) const
{
    return settingRanges[settingSlot (index)];
}

void GuitarTuner::applyParameter (int index, float value)
{
    // The check guards the array; the switch ignores an unknown index by itself.
    if (index >= 0 && index < NumParameters)
        appliedSettings[static_cast<size_t> (index)].store (value, std::memory_order_relaxed);
    switch (index)
    {
        case StatusParameter:
        case MuteParameter: updateProcessingState(); break;
        case SensitivityParameter: tuner.setSensitivity (getParameterRange (index).toPlainValue (value)); break;
        case CalibrationFrequencyParameter:
            tuner.setCalibration (getParameterRange (index).toPlainValue (value));
            break;
        default: break;
    }
}

void GuitarTuner::updateProcessingState()
{
    // Either parameter can change the state, so both are read again. Status below 0.5 wins over
    // Mute: 0 with Mute 1 gives Bypassed, 1 with Mute 1 gives Silent.
    const bool on = getParameterValue (StatusParameter) >= 0.5f;
    const bool muted = getParameterValue (MuteParameter) >= 0.5f;
    setActiveProcessingState (! on    ? AudioProcessor::Bypassed
                              : muted ? AudioProcessor::Silent
                                      : AudioProcessor::Active);
}

void GuitarTuner::onSampleRateChanged (float newRate)
{
    tuner.setSampleRate (newRate);
}

void GuitarTuner::onReset()
{
    tuner.reset();
}

void GuitarTuner::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    tuner.push (input, numSamples);
    copySamples (input, output, numSamples);
}

void GuitarTuner::processActiveDouble2 (const double* input, double* left, double* right, int numSamples)
{
    processActiveDouble0 (input, left, numSamples);
    // Left already holds the input here, so copying from it works even if right shares the input's
    // buffer.
    copySamples (left, right, numSamples);
}

void GuitarTuner::processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                        int numSamples)
{
    // Only the left channel is read for pitch; the right one just passes through.
    tuner.push (inLeft, numSamples);
    copySamples (inLeft, left, numSamples);
    copySamples (inRight, right, numSamples);
}

void GuitarTuner::processSilentDouble0 (const double* input, double* output, int numSamples)
{
    // The push must come before the clearing: if output shares the input's buffer, clearing first
    // would feed the tuner zeros.
    tuner.push (input, numSamples);
    clearSamples (output, numSamples);
}

void GuitarTuner::processSilentDouble2 (const double* input, double* left, double* right, int numSamples)
{
    // Muting keeps the tuner reading, whatever the layout.
    tuner.push (input, numSamples);
    clearSamples (left, numSamples);
    clearSamples (right, numSamples);
}

void GuitarTuner::processSilentDouble3 (const double* inLeft, const double*, double* left, double* right,
                                        int numSamples)
{
    tuner.push (inLeft, numSamples);
    clearSamples (left, numSamples);
    clearSamples (right, numSamples);
}

} // namespace Norvex
