#include "framework/dsp/SampleTypeProcessors.h"

namespace Norvex
{

template class BaseSpecializedAudioProcessor<float>;
template class BaseSpecializedAudioProcessor<double>;
template class SpecializedAudioProcessor<float>;
template class SpecializedAudioProcessor<double>;
template class ProgrammableSpecializedAudioProcessor<float>;
template class ProgrammableSpecializedAudioProcessor<double>;

} // namespace Norvex
