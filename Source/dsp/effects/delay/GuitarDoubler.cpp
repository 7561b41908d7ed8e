/*
 * Runs a mono signal through one shared doubling core, in one of three channel layouts.
 * Parameters, sample rate and resets are pushed into the core, which then renders a whole block at
 * a time. The quiet counter follows input and output in every layout, and the rest state is judged
 * from it. A flag set before each block records whether the core ran, so that skipped silence
 * later moves the core's LFO only if processing would have moved it.
 */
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
    // The core takes the converted value; only Status is passed on as the raw knob position.
    const double plain = (double) getParameterRange (index).toPlainValue (value);
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        // The range is negative, so the sign is turned here: the top of the range, -22, reaches
        // the core as 22 ms and the bottom, -36, as 36 ms. Balance is turned the same way, from
        // -0.55 to 0.55.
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
    quiet.restart();
    ranCore = false;
    core.reset();
}

void GuitarDoubler::onSilenceSkipped (int numSamples)
{
    // The mono layout copies its input without running the core, so its LFO stood still and has
    // nothing to catch up.
    if (ranCore)
        core.modulator.lfo.skip (numSamples);
}

void GuitarDoubler::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    ranCore = false;
    quiet.followRun (
        { input }, { output }, numSamples, QuietCount::inaudibleLevel,
        [&] { std::copy (input, input + numSamples, output); }, QuietCount::inaudibleLevel);
}

void GuitarDoubler::processActiveDouble2 (const double* input, double* left, double* right, int numSamples)
{
    ranCore = true;
    quiet.followRun (
        { input }, { left, right }, numSamples, QuietCount::inaudibleLevel,
        [&] { core.process (input, left, right, numSamples); }, QuietCount::inaudibleLevel);
}

void GuitarDoubler::processActiveDouble3 (const double* inLeft, const double*, double* left, double* right,
                                          int numSamples)
{
    ranCore = true;
    // The right input is not read.
    quiet.followRun (
        { inLeft }, { left, right }, numSamples, QuietCount::inaudibleLevel,
        [&] { core.process (inLeft, left, right, numSamples); }, QuietCount::inaudibleLevel);
}

} // namespace Norvex
