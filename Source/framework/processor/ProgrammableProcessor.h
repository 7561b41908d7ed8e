#pragma once

#include "framework/dsp/SampleTypeProcessors.h"
#include "framework/program/ProgrammableComponent.h"

namespace Norvex
{

// The parameterised processor that effects, pedals, amplifier hosts and crossfaders derive from:
// a processor of native type T whose settings are a program. Applying a parameter value to the
// running processor happens in applyParameter, which the component's parameterChanged leads to.
// It joins the processor base with the program model, so it lives apart from the DSP primitives:
// a user of a filter or an oversampler does not link the preset model.
template <typename T>
class ProgrammableSpecializedAudioProcessor : public SpecializedAudioProcessor<T>, public ProgrammableComponent
{
public:
    ProgrammableSpecializedAudioProcessor (const String& name, int numParameters, int numInputs = 2,
                                           int numOutputs = 2);

    void parameterChanged (int index, float value) override { applyParameter (index, value); }

    virtual void applyParameter (int index, float value);

    // Asked by a crossfader on the audio thread before it fades over to this instance as its twin:
    // an instance that prepares a change elsewhere (an impulse response built on another thread)
    // answers false until it can be heard. Must not block.
    virtual bool isReadyForCrossfade() const { return true; }

protected:
    // By convention parameter 0 is the "Status" switch: on at 0.5 or more.
    void applyStatus (float value);

    // "Status" of a block that can ring out: on at 0.5 or more, else the tail when `spillover` is set,
    // else bypass. True when it went to bypass, where the caller clears what it holds.
    bool applyStatusWithTail (float value, bool spillover);
};

extern template class ProgrammableSpecializedAudioProcessor<float>;
extern template class ProgrammableSpecializedAudioProcessor<double>;

} // namespace Norvex
