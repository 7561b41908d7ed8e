/*
 * Multiplies a mono signal by the Level value, which applyParameter stores in gain.
 */
#include "dsp/pedals/NorvexVolumePedal.h"

namespace Norvex
{

NorvexVolumePedal::NorvexVolumePedal (const String& name)
    : ProgrammableSpecializedAudioProcessor<double> (name, NumParameters, 1, 1)
{
    addParameter (StatusParameter, "Status", ParameterRange (0.0f, 1.0f), 1.0f);
    addParameter (LevelParameter, "Level", ParameterRange (0.0f, 1.0f), 1.0f);
    applyProgram();
}

void NorvexVolumePedal::applyParameter (int index, float value)
{
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case LevelParameter: gain = value; break;
        default: break;
    }
}

void NorvexVolumePedal::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    // The block works on one copy of the factor; output and gain are both double, so the loop
    // would otherwise have to reload gain after each write.
    const double g = gain;
    for (int i = 0; i < numSamples; ++i)
        output[i] = input[i] * g;
}

} // namespace Norvex
