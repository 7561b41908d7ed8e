/*
 * Wraps two identical cores in a crossfader and declares the same parameter list on the wrapper
 * and on both cores, so an index means the same everywhere. The wrapper passes each value on to
 * the crossfader, which hands it to the cores; there the radial processor does the filtering.
 * Rate, block size, reset and audio calls take the same path.
 */
#include "dsp/cabinets/Azimut.h"

#include <algorithm>
#include <memory>

namespace Norvex
{

void Azimut::declareParameters (ProgrammableComponent& component)
{
    const ParameterRange unit (0.0f, 1.0f), position (-1.0f, 1.0f);
    // Defaults are normalised: 0 puts the high-pass at 10 Hz and 1 puts the low-pass at 22050 Hz.
    component.addParameter (StatusParameter, "Status", unit, 1.0f);
    component.addParameter (XParameter, "X", position, 0.5f);
    component.addParameter (YParameter, "Y", position, 0.5f);
    component.addParameter (ZParameter, "Z", unit, 0.0f);
    component.addParameter (ResonanceParameter, "Resonance", unit, 0.0f);
    component.addParameter (HighPassParameter, "HPF", ParameterRange (10.0f, 400.0f), 0.0f);
    component.addParameter (LowPassParameter, "LPF", ParameterRange (6000.0f, 22050.0f), 1.0f);
    component.addParameter (DelayParameter, "Delay", cabinetDelayRange(), 0.0f);
    component.addParameter (PhaseParameter, "Phase", unit, 0.0f);
    component.addParameter (LevelParameter, "Level", ParameterRange (-18.0f, 18.0f), 0.5f);
}

//==============================================================================
Azimut::Core::Core (const RadialIR3DCabinetProcessor::IRHandler* handler, IRPreparationExecutor& executor)
    : RadialCabinetCore ("Azimut Core", 1, handler, executor)
{
    // Applying the program sends values through applyParameter, so the parameters must be declared
    // first.
    declareParameters (*this);
    applyProgram();
}

void Azimut::Core::applyParameter (int index, float value)
{
    applyRadialParameter (index, value, getParameterPlainValue (index));
}

void Azimut::Core::onSampleRateChanged (float newRate)
{
    radial.setSampleRate (newRate);
}

void Azimut::Core::onReset()
{
    radial.reset();
}

void Azimut::Core::processActiveFloat0 (const float* input, float* output, int numSamples)
{
    // Switched off, the core passes its input through unchanged and the radial processor does not
    // run.
    if (isOn())
        radial.processFloatLayout0 (input, output, numSamples);
    else
        std::copy_n (input, numSamples, output);
}

//==============================================================================
Azimut::Azimut (const RadialIR3DCabinetProcessor::IRHandler* handler, IRPreparationExecutor& executor)
    : ProgrammableSpecializedAudioProcessor<float> ("Azimut", NumParameters, 1, 1),
      crossfader (std::make_unique<Core> (handler, executor), std::make_unique<Core> (handler, executor))
{
    declareParameters (*this);
    // The position parameters are registered before the program is applied, so the crossfader
    // already knows them when their first values arrive.
    for (int index : { XParameter, YParameter, ZParameter })
        crossfader.addCrossfadedParameter (index);
    applyProgram();
}

void Azimut::applyParameter (int index, float value)
{
    crossfader.setParameter (index, value);
}

void Azimut::onSampleRateChanged (float newRate)
{
    crossfader.setSampleRate (newRate);
}

void Azimut::onBlockSizeChanged (int newSize)
{
    // A size below 1 is ignored and the crossfader keeps the size it had.
    if (newSize >= 1)
        crossfader.setBlockSize (newSize);
}

void Azimut::onReset()
{
    crossfader.reset();
}

void Azimut::processActiveFloat0 (const float* input, float* output, int numSamples)
{
    crossfader.processFloatLayout0 (input, output, numSamples);
}

} // namespace Norvex
