#include "dsp/effects/delay/GuitarDoubler.h"

#include <algorithm>

namespace Norvex
{

GuitarDoubler::GuitarDoubler (const String& name) : ProgrammableSpecializedAudioProcessor<double> (name, numParameters)
{
    addParameter (StatusParameter, String ("Status"), ParameterRange (0.0f, 1.0f), 1.0f);
    addParameter (TightnessParameter, String ("Tightness"), ParameterRange (-36.0f, -22.0f), 0.5f);
    addParameter (SpreadParameter, String ("Spread"), ParameterRange (0.5f, 0.6f), 0.5f);
    addParameter (BalanceParameter, String ("Balance"), ParameterRange (-0.55f, -0.45f), 0.5f);
    addParameter (FocusParameter, String ("Focus"), ParameterRange (-1.0f, 1.0f), 0.5f);
    addParameter (StabilityParameter, String ("Stability"), ParameterRange (0.5f, 1.0f), 0.5f);
    applyProgram();
}

void GuitarDoubler::applyParameter (int index, float value)
{
    const double plain = (double) getParameterRange (index).toPlainValue (value);
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case TightnessParameter: core.setTightnessMs (-plain); break;
        case SpreadParameter: core.spread = std::clamp (plain, 0.0, 1.0); break;
        case BalanceParameter: core.balance = std::clamp (-plain, 0.0, 1.0); break;
        case FocusParameter: core.setFocus (plain); break;
        case StabilityParameter: core.setStability (plain); break;
        default: break;
    }
}

void GuitarDoubler::onSampleRateChangedFrom (float, float newRate)
{
    core.setSampleRate (newRate);
}

void GuitarDoubler::onReset()
{
    core.reset();
}

void GuitarDoubler::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    std::copy (input, input + numSamples, output);
}

void GuitarDoubler::processActiveDouble2 (const double* input, double* left, double* right, int numSamples)
{
    core.process (input, left, right, numSamples);
}

void GuitarDoubler::processActiveDouble3 (const double* inLeft, const double*, double* left, double* right,
                                          int numSamples)
{
    core.process (inLeft, left, right, numSamples); // the right input is not read
}

} // namespace Norvex
