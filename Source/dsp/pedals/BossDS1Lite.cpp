/*
 * Registers the pedal's ten parameters and turns each change into settings of the stage members.
 * The audio path is not here: the base class runs the list that stages() builds from those same
 * members, so a value written by applyParameter() is what the next block uses. Drive and the
 * low-pass frequency both feed one cutoff, which is why both end in updateLowPassCutoff().
 */
#include "dsp/pedals/BossDS1Lite.h"

namespace Norvex
{

BossDS1Lite::BossDS1Lite() : ChainedPedal<BossDS1Lite> ("DS-1", NumParameters)
{
    addParameter (StatusParameter, "Status", ParameterRange (0.0f, 1.0f), 1.0f);
    addParameter (DriveParameter, "Drive", ParameterRange (0.0f, 1.0f), 0.0f);
    addParameter (ToneParameter, "Tone", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (LevelParameter, "Level", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (InSaturationParameter, "In Saturation", ParameterRange (0.1f, 20.0f), 0.5f);
    addParameter (InKneeParameter, "In Knee", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (InBiasParameter, "In Bias", ParameterRange (-4.0f, 4.0f), 0.5f);
    addParameter (DiodeSaturationParameter, "Diode Saturation", ParameterRange (0.1f, 2.0f), 0.8f);
    addParameter (DiodeKneeParameter, "Diode Knee", ParameterRange (0.0f, 1.0f), 0.85f);
    // The defaults are knob positions, not plain values: 0.5 on this range means its middle, 10500
    // Hz, which is also where lowPassFrequency starts.
    addParameter (LowPassFrequencyParameter, "LPF Frequency", ParameterRange (1000.0f, 20000.0f), 0.5f);
    applyProgram();
}

void BossDS1Lite::applyParameter (int index, float value)
{
    if (index < 0 || index >= NumParameters)
        return;
    // The filters take the position in value; the clippers, the bias and the cutoff take v, in the
    // units of the range. v comes from the stored parameter, so the new setting must be stored
    // before this call.
    const double v = getParameterPlainValue (index);
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case DriveParameter:
            opampStage.setParameter (0, value, true);
            updateLowPassCutoff();
            break;
        case ToneParameter: toneLevel.setParameter (0, value, true); break;
        case LevelParameter: toneLevel.setParameter (1, value, true); break;
        case InSaturationParameter: inClipper.setLimit (v); break;
        case InKneeParameter: inClipper.setKnee (v); break;
        case InBiasParameter: inputBias = v; break;
        case DiodeSaturationParameter: diodeClipper.setLimit (v); break;
        case DiodeKneeParameter: diodeClipper.setKnee (v); break;
        case LowPassFrequencyParameter:
            lowPassFrequency = v;
            updateLowPassCutoff();
            break;
        default: break;
    }
}

// Drive past mid travel opens the low-pass from its set frequency toward 22 kHz.
void BossDS1Lite::updateLowPassCutoff()
{
    // Drive is read back from the store because a frequency change also lands here. With 10500 Hz
    // set, Drive 0.75 gives 10500 + 0.5 * 11500 = 16250 Hz, and Drive 1 gives 22000 Hz.
    const float drive = getParameterValue (DriveParameter);
    double cutoff = lowPassFrequency;
    if (drive > 0.5f)
        cutoff = lowPassFrequency + static_cast<double> (2.0f * drive - 1.0f) * (22000.0 - lowPassFrequency);
    const float rounded = static_cast<float> (cutoff);
    lowPass.a = OnePoleLowPass<double>::coefficientForCorner (rounded, lowPass.sampleRate);
    lowPass.b = 1.0 - lowPass.a;
}

} // namespace Norvex
