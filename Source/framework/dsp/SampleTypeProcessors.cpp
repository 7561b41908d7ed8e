/*
 * Lets a processor whose algorithm runs in one sample type answer calls in float and in double.
 * setBlockSize and the channel-count callbacks size the work buffers; the audio calls take only
 * their pointers and capacity and allocate nothing. A call in the processor's own type goes
 * straight to the AudioProcessor entry, while one in the other type goes through convertMono,
 * convertPair or convertStereo, which pick a member function from the native table and feed it
 * chunk by chunk. Preparation has to come before foreign calls, because with a capacity of 0 they
 * write zeros.
 */
#include "framework/dsp/SampleTypeProcessors.h"

#include <algorithm>
#include <utility>

namespace Norvex
{

//==============================================================================
namespace
{
// A plain cast per sample: float to double is exact, double to float rounds. Nothing is clamped
// here, so samples above full scale pass through.
template <typename From, typename To>
void convertSamples (const From* source, To* destination, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] = (To) source[i];
}

template <typename U>
void clearSamples (U* destination, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] = U (0);
}
} // namespace

//==============================================================================
template <typename T>
BaseSpecializedAudioProcessor<T>::BaseSpecializedAudioProcessor (int numInputs, int numOutputs)
    : AudioProcessor (numInputs, numOutputs)
{
}

template <typename T>
void BaseSpecializedAudioProcessor<T>::setBlockSize (int size)
{
    if (size < 1)
        return;
    // The outcome of the growth is not checked: if it fails, the size is stored all the same and
    // foreign blocks run in chunks of the older, smaller capacity, or come out silent when there
    // is none.
    ensureConversionBufferCapacity (size);
    AudioComponent::setBlockSize (size);
}

template <typename T>
void BaseSpecializedAudioProcessor<T>::ensureConversionBufferCapacity (int size)
{
    // Doubles from 1 until the size fits: 480 gives 512, and 512 stays 512. Stopping at 2^30 keeps
    // the shift within a signed int; a block beyond that is simply split into chunks.
    int capacity = 1;
    while (capacity < size && capacity < (1 << 30))
        capacity <<= 1;

    if (capacity <= workBufferCapacity)
        return;

    // Channels once given buffers keep them, so every buffer always holds the whole capacity.
    const int inputs = std::max (this->numInputChannels, inputWorkBuffers.getNumChannels());
    const int outputs = std::max (this->numOutputChannels, outputWorkBuffers.getNumChannels());
    replaceWorkBuffers (inputs, outputs, capacity);
}

// Both sets are built in locals and moved in together with the new capacity, so workBufferCapacity
// always describes inputs and outputs alike. Old contents are not carried over, which is harmless
// because each chunk refills the input buffers before they are read.
template <typename T>
bool BaseSpecializedAudioProcessor<T>::replaceWorkBuffers (int numInputs, int numOutputs, int capacity)
{
    AlignedChannels<T> inputs;
    AlignedChannels<T> outputs;
    if (! inputs.setSize (numInputs, capacity) || ! outputs.setSize (numOutputs, capacity))
        return false;
    inputWorkBuffers = std::move (inputs);
    outputWorkBuffers = std::move (outputs);
    workBufferCapacity = capacity;
    return true;
}

template <typename T>
void BaseSpecializedAudioProcessor<T>::onNumInputChannelsChanged (int count)
{
    // Before the first preparation the capacity is 0 and nothing is allocated;
    // ensureConversionBufferCapacity takes the channel count into account later. Fewer channels
    // keep the buffers they have. Adding one reallocates both sets at the same capacity, so this
    // allocates and does not belong in processing.
    if (workBufferCapacity > 0 && count > inputWorkBuffers.getNumChannels())
        replaceWorkBuffers (count, outputWorkBuffers.getNumChannels(), workBufferCapacity);
}

template <typename T>
void BaseSpecializedAudioProcessor<T>::onNumOutputChannelsChanged (int count)
{
    if (workBufferCapacity > 0 && count > outputWorkBuffers.getNumChannels())
        replaceWorkBuffers (inputWorkBuffers.getNumChannels(), count, workBufferCapacity);
}

//==============================================================================
template <typename T>
const AudioProcessor::LayoutFunctions<T>& SpecializedAudioProcessor<T>::nativeFunctions() const
{
    // Resolved at compile time, so only the table matching T is named in each instantiation.
    if constexpr (std::is_same_v<T, double>)
        return this->doubleLayoutFunctions;
    else
        return this->floatLayoutFunctions;
}

template <typename T>
template <typename U>
void SpecializedAudioProcessor<T>::convertMono (int, const U* input, U* output, int numSamples)
{
    const int capacity = this->workBufferCapacity;
    T* in = this->inputWorkBuffers[0];
    T* out = this->outputWorkBuffers[0];
    // Also catches a processor with a capacity but no channel 0 on one side. The output is cleared
    // so that the caller does not hear whatever its buffer held before.
    if (capacity < 1 || in == nullptr || out == nullptr)
    {
        clearSamples (output, numSamples);
        return;
    }

    // The function of the state the block starts in serves the whole block, even when a
    // transition ends inside one of its chunks.
    const auto function = nativeFunctions().layout0;
    // With a capacity of 512, a block of 1200 samples runs as 512, 512 and 176. A count of 0 or
    // less skips the loop.
    for (int start = 0; start < numSamples; start += capacity)
    {
        const int n = numSamples - start < capacity ? numSamples - start : capacity;
        // The chunk is copied out of the caller's input before the same range of output is
        // written, so input and output may be the same buffer.
        convertSamples (input + start, in, n);
        (this->*function) (in, out, n);
        convertSamples (out, output + start, n);
    }
}

template <typename T>
template <typename U>
void SpecializedAudioProcessor<T>::convertPair (int layout, const U* input, U* left, U* right, int numSamples)
{
    const int capacity = this->workBufferCapacity;
    T* in = this->inputWorkBuffers[0];
    T* outLeft = this->outputWorkBuffers[0];
    T* outRight = this->outputWorkBuffers[1];
    // Needs a second output buffer, so a processor prepared with a single output channel gives
    // silence here.
    if (capacity < 1 || in == nullptr || outLeft == nullptr || outRight == nullptr)
    {
        clearSamples (left, numSamples);
        clearSamples (right, numSamples);
        return;
    }

    // layout1 and layout2 share a signature, so the layout argument alone decides between them;
    // any value other than MonoToDualMono selects layout2. The pointer is fetched once, ahead of
    // the loop, for the reason given in convertMono.
    const auto function =
        layout == AudioProcessor::MonoToDualMono ? nativeFunctions().layout1 : nativeFunctions().layout2;
    for (int start = 0; start < numSamples; start += capacity)
    {
        const int n = numSamples - start < capacity ? numSamples - start : capacity;
        convertSamples (input + start, in, n);
        (this->*function) (in, outLeft, outRight, n);
        convertSamples (outLeft, left + start, n);
        convertSamples (outRight, right + start, n);
    }
}

template <typename T>
template <typename U>
void SpecializedAudioProcessor<T>::convertStereo (int layout, const U* inLeft, const U* inRight, U* left, U* right,
                                                  int numSamples)
{
    const int capacity = this->workBufferCapacity;
    T* workInLeft = this->inputWorkBuffers[0];
    T* workInRight = this->inputWorkBuffers[1];
    T* outLeft = this->outputWorkBuffers[0];
    T* outRight = this->outputWorkBuffers[1];
    if (capacity < 1 || workInLeft == nullptr || workInRight == nullptr || outLeft == nullptr || outRight == nullptr)
    {
        clearSamples (left, numSamples);
        clearSamples (right, numSamples);
        return;
    }
    // Any layout other than Stereo takes layout4, so callers must pass only Stereo or DualMono.
    const auto function = layout == AudioProcessor::Stereo ? nativeFunctions().layout3 : nativeFunctions().layout4;
    for (int start = 0; start < numSamples; start += capacity)
    {
        const int n = numSamples - start < capacity ? numSamples - start : capacity;
        // Both inputs are read before either output is written, so a chunk stays correct even when
        // the outputs are the input buffers, swapped or not.
        convertSamples (inLeft + start, workInLeft, n);
        convertSamples (inRight + start, workInRight, n);
        (this->*function) (workInLeft, workInRight, outLeft, outRight, n);
        convertSamples (outLeft, left + start, n);
        convertSamples (outRight, right + start, n);
    }
}

// Calls in the native precision keep the base behaviour; calls in the other one are converted.
template <typename T>
void SpecializedAudioProcessor<T>::processFloatLayout0 (const float* in, float* out, int n)
{
    // Converts only when T is double. The qualified base call in the other branch bypasses virtual
    // dispatch; an unqualified one would call this override again without end.
    if constexpr (isForeign<float>)
        convertMono (0, in, out, n);
    else
        AudioProcessor::processFloatLayout0 (in, out, n);
}

template <typename T>
void SpecializedAudioProcessor<T>::processFloatLayout1 (const float* in, float* l, float* r, int n)
{
    if constexpr (isForeign<float>)
        convertPair (AudioProcessor::MonoToDualMono, in, l, r, n);
    else
        AudioProcessor::processFloatLayout1 (in, l, r, n);
}

template <typename T>
void SpecializedAudioProcessor<T>::processFloatLayout2 (const float* in, float* l, float* r, int n)
{
    if constexpr (isForeign<float>)
        convertPair (AudioProcessor::MonoToStereo, in, l, r, n);
    else
        AudioProcessor::processFloatLayout2 (in, l, r, n);
}

template <typename T>
void SpecializedAudioProcessor<T>::processFloatLayout3 (const float* il, const float* ir, float* l, float* r, int n)
{
    if constexpr (isForeign<float>)
        convertStereo (AudioProcessor::Stereo, il, ir, l, r, n);
    else
        AudioProcessor::processFloatLayout3 (il, ir, l, r, n);
}

template <typename T>
void SpecializedAudioProcessor<T>::processFloatLayout4 (const float* il, const float* ir, float* l, float* r, int n)
{
    if constexpr (isForeign<float>)
        convertStereo (AudioProcessor::DualMono, il, ir, l, r, n);
    else
        AudioProcessor::processFloatLayout4 (il, ir, l, r, n);
}

template <typename T>
void SpecializedAudioProcessor<T>::processDoubleLayout0 (const double* in, double* out, int n)
{
    // The mirror case, converting only when T is float: the samples are narrowed for processing
    // and widened afterwards, so the result carries float precision.
    if constexpr (isForeign<double>)
        convertMono (0, in, out, n);
    else
        AudioProcessor::processDoubleLayout0 (in, out, n);
}

template <typename T>
void SpecializedAudioProcessor<T>::processDoubleLayout1 (const double* in, double* l, double* r, int n)
{
    if constexpr (isForeign<double>)
        convertPair (AudioProcessor::MonoToDualMono, in, l, r, n);
    else
        AudioProcessor::processDoubleLayout1 (in, l, r, n);
}

template <typename T>
void SpecializedAudioProcessor<T>::processDoubleLayout2 (const double* in, double* l, double* r, int n)
{
    if constexpr (isForeign<double>)
        convertPair (AudioProcessor::MonoToStereo, in, l, r, n);
    else
        AudioProcessor::processDoubleLayout2 (in, l, r, n);
}

template <typename T>
void SpecializedAudioProcessor<T>::processDoubleLayout3 (const double* il, const double* ir, double* l, double* r,
                                                         int n)
{
    if constexpr (isForeign<double>)
        convertStereo (AudioProcessor::Stereo, il, ir, l, r, n);
    else
        AudioProcessor::processDoubleLayout3 (il, ir, l, r, n);
}

template <typename T>
void SpecializedAudioProcessor<T>::processDoubleLayout4 (const double* il, const double* ir, double* l, double* r,
                                                         int n)
{
    if constexpr (isForeign<double>)
        convertStereo (AudioProcessor::DualMono, il, ir, l, r, n);
    else
        AudioProcessor::processDoubleLayout4 (il, ir, l, r, n);
}

// The member definitions live in this file and the header declares these instantiations extern, so
// float and double are the only sample types that link.
template class BaseSpecializedAudioProcessor<float>;
template class BaseSpecializedAudioProcessor<double>;
template class SpecializedAudioProcessor<float>;
template class SpecializedAudioProcessor<double>;

} // namespace Norvex
