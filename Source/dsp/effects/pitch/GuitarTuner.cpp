#include "dsp/effects/pitch/GuitarTuner.h"

#include <algorithm>
#include <cstring>

namespace Norvex
{

namespace
{
void copySamples (const double* input, double* output, int numSamples)
{
    if (input != output)
        std::memmove (output, input, (size_t) numSamples * sizeof (double));
}

void clearSamples (double* output, int numSamples)
{
    std::fill (output, output + numSamples, 0.0);
}
} // namespace

GuitarTuner::GuitarTuner (const String& name) : ProgrammableSpecializedAudioProcessor<double> (name, NumParameters)
{
    addParameter (StatusParameter, String ("Status"), ParameterRange (0.0f, 1.0f), 0.0f);
    addParameter (MuteParameter, String ("Mute"), ParameterRange (0.0f, 1.0f), 0.0f);
    addParameter (SensitivityParameter, String ("Sensitivity"), ParameterRange (200.0f, 800.0f), 0.5f);
    addParameter (CalibrationFrequencyParameter, String ("CalibrationFrequency"), ParameterRange (200.0f, 600.0f),
                  0.6f);
    applyProgram();
}

void GuitarTuner::applyParameter (int index, float value)
{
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
    copySamples (left, right, numSamples);
}

void GuitarTuner::processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                        int numSamples)
{
    tuner.push (inLeft, numSamples);
    copySamples (inLeft, left, numSamples);
    copySamples (inRight, right, numSamples);
}

void GuitarTuner::processSilentDouble0 (const double* input, double* output, int numSamples)
{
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
