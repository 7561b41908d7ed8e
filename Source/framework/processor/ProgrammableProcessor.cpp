/*
 * Joins a typed audio processor with the program model and supplies shared handling of the status
 * switch. Parameter changes reach applyParameter, which is empty here, so a derived class
 * overrides it to act on them.
 */
#include "framework/processor/ProgrammableProcessor.h"

namespace Norvex
{

template <typename T>
ProgrammableSpecializedAudioProcessor<T>::ProgrammableSpecializedAudioProcessor (const String& name, int numParameters,
                                                                                 int numInputs, int numOutputs)
    : SpecializedAudioProcessor<T> (numInputs, numOutputs), ProgrammableComponent (name, numParameters)
{
}

template <typename T>
void ProgrammableSpecializedAudioProcessor<T>::applyParameter (int, float)
{
}

template <typename T>
void ProgrammableSpecializedAudioProcessor<T>::applyStatus (float value)
{
    this->setActiveProcessingState (value >= 0.5f ? AudioProcessor::Active : AudioProcessor::Bypassed);
}

template <typename T>
bool ProgrammableSpecializedAudioProcessor<T>::applyStatusWithTail (float value, bool spillover)
{
    // With value 0.2, spillover gives Tail and a false result, so the caller keeps what it holds;
    // without spillover it gives Bypassed and true.
    const auto state = value >= 0.5f ? AudioProcessor::Active
                       : spillover   ? AudioProcessor::Tail
                                     : AudioProcessor::Bypassed;
    this->setActiveProcessingState (state);
    return state == AudioProcessor::Bypassed;
}

template class ProgrammableSpecializedAudioProcessor<float>;
template class ProgrammableSpecializedAudioProcessor<double>;

} // namespace Norvex
