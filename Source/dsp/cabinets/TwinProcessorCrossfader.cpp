#include "dsp/cabinets/TwinProcessorCrossfader.h"

#include <algorithm>
#include <utility>

namespace Norvex
{

template <typename T>
SpecializedAudioProcessorCrossfader<T>::SpecializedAudioProcessorCrossfader (std::unique_ptr<Processor> activeProcessor,
                                                                             std::unique_ptr<Processor> twinProcessor)
    : Processor (activeProcessor->getName(), activeProcessor->getNumParameters(),
                 activeProcessor->getNumInputChannels(), activeProcessor->getNumOutputChannels()),
      instances { std::move (activeProcessor), std::move (twinProcessor) },
      fade (instances[0]->getSampleRate(), fadeMilliseconds)
{
    Processor* active = instances[0].get();
    this->setSampleRate (active->getSampleRate());
    this->setProcessingState (active->getProcessingState(), true);
    this->setActiveProcessingState (active->getActiveProcessingState());
    this->setChannelLayout (active->getChannelLayout());

    for (int i = 0; i < active->getNumParameters(); ++i)
    {
        const auto* parameter = active->getParameter (i);
        this->addParameter (i, parameter->name, parameter->description.range, parameter->savedValue);
    }
    for (const auto& entry : active->getCurrentProgram().getMetadataMap())
        this->addMetadata (entry.key, entry.value.value);

    this->applyProgram(); // no mailbox yet: every value reaches both instances
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::addCrossfadedParameter (int parameterIndex)
{
    fade.addMailbox (parameterIndex);
}

template <typename T>
bool SpecializedAudioProcessorCrossfader<T>::supportsChannelLayout (int layout) const
{
    return getActive().supportsChannelLayout (layout);
}

//==============================================================================
template <typename T>
void SpecializedAudioProcessorCrossfader<T>::applyParameter (int index, float value)
{
    if (fade.post (index, value))
        return;
    getActive().setParameter (index, value);
    getTwin().setParameter (index, value);
}

template <typename T>
bool SpecializedAudioProcessorCrossfader<T>::validateParameter (int index, float value)
{
    return getActive().validateParameter (index, value);
}

template <typename T>
Result SpecializedAudioProcessorCrossfader<T>::validateMetadata (const String& name, const Variant& value)
{
    return getActive().validateMetadata (name, value);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::parameterSavedValueChanged (int index, float value)
{
    getActive().setParameterSavedValue (index, value);
    getTwin().setParameterSavedValue (index, value);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::parameterRangeChanged (int index, const ParameterRange& range)
{
    getActive().setParameterRange (index, range);
    getTwin().setParameterRange (index, range);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::programCommitted()
{
    getActive().commitProgram();
    getTwin().commitProgram();
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::metadataChanged (const String& name, const Variant& value)
{
    getActive().setMetadata (name, value);
    getTwin().setMetadata (name, value);
}

//==============================================================================
template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onSampleRateChanged (float newRate)
{
    fade.rescale (getActive().getSampleRate(), newRate);
    getActive().setSampleRate (newRate);
    getTwin().setSampleRate (newRate);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onBlockSizeChanged (int newSize)
{
    // Preparation: no block runs and nothing plays yet, so the changes waiting reach both
    // instances at once, before they prepare for the new size.
    settleChanges();
    getActive().setBlockSize (newSize);
    getTwin().setBlockSize (newSize);
    fade.ensureTwinCapacity (newSize, 2);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onReset()
{
    // A running fade ends at the twin, and the changes waiting reach both instances at once: the
    // chain starts again from silence, so there is nothing to fade from, and what plays after a
    // reset does not depend on how far a fade had gone. A response asked for here is swapped in at
    // a block start once prepared (at once when the preparing thread runs the requests itself).
    settleChanges();
    getActive().reset();
    getTwin().reset();
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::settleChanges()
{
    if (fade.fading)
        completeFade();
    pickUpChanges();
    if (twinChanged)
    {
        for (int i = 0; i < fade.getNumMailboxes(); ++i)
        {
            const int index = fade.getMailboxParameter (i);
            const float value = getTwin().getParameterValue (index);
            if (! (getActive().getParameterValue (index) == value))
                getActive().setParameter (index, value);
        }
    }
    twinChanged = false;
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onTempoChanged (float newTempo)
{
    getActive().setTempo (newTempo);
    getTwin().setTempo (newTempo);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onProcessingStateChanged (AudioProcessor::ProcessingState newState)
{
    getActive().setProcessingState (newState, true);
    getTwin().setProcessingState (newState, true);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onActiveProcessingStateChanged (AudioProcessor::ProcessingState newState)
{
    getActive().setActiveProcessingState (newState);
    getTwin().setActiveProcessingState (newState);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::onProcessingDispatchUpdated (int layout)
{
    const auto channelLayout = static_cast<AudioProcessor::ChannelLayout> (layout);
    if (getActive().getChannelLayout() != channelLayout)
        getActive().setChannelLayout (channelLayout);
    if (getTwin().getChannelLayout() != channelLayout)
        getTwin().setChannelLayout (channelLayout);
}

//==============================================================================
template <typename T>
void SpecializedAudioProcessorCrossfader<T>::pickUpChanges()
{
    fade.takeChanges (
        [this] (int index, float value)
        {
            if (! (getTwin().getParameterValue (index) == value))
                getTwin().setParameter (index, value);
            if (! (getActive().getParameterValue (index) == value))
                twinChanged = true;
        });
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::completeFade()
{
    for (int i = 0; i < fade.getNumMailboxes(); ++i)
    {
        const int index = fade.getMailboxParameter (i);
        const float value = getTwin().getParameterValue (index);
        if (! (getActive().getParameterValue (index) == value))
            getActive().setParameter (index, value);
    }
    activeIndex.store (1 - activeIndex.load (std::memory_order_relaxed), std::memory_order_release);
    getTwin().reset();
    fade.finish();
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::processBlock (Run run, const float* const* inputs, int numInputs,
                                                           float* const* outputs, int numOutputs, int numSamples)
{
    if (numSamples < 1)
        return;

    // Blocks longer than the twin buffers (longer than announced) go in pieces of their capacity.
    const int chunk = fade.getTwinBufferCapacity() > 0 ? fade.getTwinBufferCapacity() : numSamples;
    for (int offset = 0; offset < numSamples; offset += chunk)
        processChunk (run, inputs, numInputs, outputs, numOutputs, offset, std::min (chunk, numSamples - offset));
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::processChunk (Run run, const float* const* inputs, int numInputs,
                                                           float* const* outputs, int numOutputs, int offset, int count)
{
    if (! fade.fading)
    {
        pickUpChanges();
        // Without twin buffers (never prepared) there is nowhere to run the twin: no fade yet.
        if (twinChanged && fade.getTwinBufferCapacity() > 0 && getTwin().isReadyForCrossfade())
        {
            twinChanged = false;
            fade.fading = true;
        }
    }

    const float* in[2] = { inputs[0] + offset, numInputs > 1 ? inputs[1] + offset : nullptr };
    float* out[2] = { outputs[0] + offset, numOutputs > 1 ? outputs[1] + offset : nullptr };
    if (! fade.fading)
    {
        run (getActive(), in, out, count);
        return;
    }

    // The twin first: with in-place processing the active instance overwrites the input.
    float* twinOut[2] = { fade.getTwinBuffer (0), fade.getTwinBuffer (1) };
    run (getTwin(), in, twinOut, count);
    run (getActive(), in, out, count);

    for (int c = 0; c < numOutputs; ++c)
        fade.mix (out[c], twinOut[c], count);

    if (fade.advance (count))
        completeFade();
}

//==============================================================================
template <typename T>
void SpecializedAudioProcessorCrossfader<T>::processActiveFloat0 (const float* input, float* output, int numSamples)
{
    const float* inputs[1] = { input };
    float* outputs[1] = { output };
    processBlock ([] (Processor& p, const float* const* in, float* const* out, int count)
                  { p.processFloatLayout0 (in[0], out[0], count); },
                  inputs, 1, outputs, 1, numSamples);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::processActiveFloat1 (const float* input, float* left, float* right,
                                                                  int numSamples)
{
    const float* inputs[1] = { input };
    float* outputs[2] = { left, right };
    processBlock ([] (Processor& p, const float* const* in, float* const* out, int count)
                  { p.processFloatLayout1 (in[0], out[0], out[1], count); },
                  inputs, 1, outputs, 2, numSamples);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::processActiveFloat2 (const float* input, float* left, float* right,
                                                                  int numSamples)
{
    const float* inputs[1] = { input };
    float* outputs[2] = { left, right };
    processBlock ([] (Processor& p, const float* const* in, float* const* out, int count)
                  { p.processFloatLayout2 (in[0], out[0], out[1], count); },
                  inputs, 1, outputs, 2, numSamples);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::processActiveFloat3 (const float* inLeft, const float* inRight,
                                                                  float* left, float* right, int numSamples)
{
    const float* inputs[2] = { inLeft, inRight };
    float* outputs[2] = { left, right };
    processBlock ([] (Processor& p, const float* const* in, float* const* out, int count)
                  { p.processFloatLayout3 (in[0], in[1], out[0], out[1], count); },
                  inputs, 2, outputs, 2, numSamples);
}

template <typename T>
void SpecializedAudioProcessorCrossfader<T>::processActiveFloat4 (const float* inLeft, const float* inRight,
                                                                  float* left, float* right, int numSamples)
{
    const float* inputs[2] = { inLeft, inRight };
    float* outputs[2] = { left, right };
    processBlock ([] (Processor& p, const float* const* in, float* const* out, int count)
                  { p.processFloatLayout4 (in[0], in[1], out[0], out[1], count); },
                  inputs, 2, outputs, 2, numSamples);
}

template class SpecializedAudioProcessorCrossfader<float>;

} // namespace Norvex
