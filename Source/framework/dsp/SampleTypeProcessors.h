#pragma once

#include "framework/dsp/AudioProcessor.h"
#include "framework/program/ProgrammableComponent.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace Norvex
{

// Work buffers of the processor's native sample type T, one per input and per output channel,
// used to answer calls in the other precision. They are sized at preparation (setBlockSize) to
// the next power of two at or above the block size and never shrink; processing never allocates.
template <typename T>
class BaseSpecializedAudioProcessor : public AudioProcessor
{
public:
    BaseSpecializedAudioProcessor (int numInputs, int numOutputs);
    ~BaseSpecializedAudioProcessor() override;

    BaseSpecializedAudioProcessor (const BaseSpecializedAudioProcessor&) = delete;
    BaseSpecializedAudioProcessor& operator= (const BaseSpecializedAudioProcessor&) = delete;

    // Sizes below 1 are ignored; otherwise the work buffers grow first, then the size is stored.
    void setBlockSize (int size) override;

    void ensureConversionBufferCapacity (int size);

    int getWorkBufferCapacity() const { return workBufferCapacity; }

protected:
    void onNumInputChannelsChanged (int count) override;
    void onNumOutputChannelsChanged (int count) override;

    // True when every one of the first `count` buffers of the array exists.
    static bool haveBuffers (T* const* buffers, int count);

    T** inputWorkBuffers = nullptr;
    T** outputWorkBuffers = nullptr;
    int workBufferCapacity = 0;
    int allocatedInputWorkBuffers = 0;
    int allocatedOutputWorkBuffers = 0;

private:
    static T* allocateBuffer (int numSamples);
    static void freeBuffer (T* buffer) { std::free (buffer); }
    static T** allocatePointerArray (int count);
    static bool growPointerArray (T**& buffers, int& allocated, int count);
    bool fillMissingBuffers (T** buffers, int count);
};

// A processor written for T that also answers calls in the other precision: the foreign entries
// convert into the work buffers, run the layout function of the current processing state and
// convert back. A block longer than the work buffers is processed in buffer-sized chunks; without
// work buffers (never prepared, or allocation failed) the outputs are silent.
template <typename T>
class SpecializedAudioProcessor : public BaseSpecializedAudioProcessor<T>
{
public:
    using BaseSpecializedAudioProcessor<T>::BaseSpecializedAudioProcessor;

    void processFloatLayout0 (const float* input, float* output, int numSamples) override;
    void processFloatLayout1 (const float* input, float* left, float* right, int numSamples) override;
    void processFloatLayout2 (const float* input, float* left, float* right, int numSamples) override;
    void processFloatLayout3 (const float* inLeft, const float* inRight, float* left, float* right,
                              int numSamples) override;
    void processFloatLayout4 (const float* inLeft, const float* inRight, float* left, float* right,
                              int numSamples) override;

    void processDoubleLayout0 (const double* input, double* output, int numSamples) override;
    void processDoubleLayout1 (const double* input, double* left, double* right, int numSamples) override;
    void processDoubleLayout2 (const double* input, double* left, double* right, int numSamples) override;
    void processDoubleLayout3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;
    void processDoubleLayout4 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    // The precision that is not T: calls in it are converted.
    using Foreign = std::conditional_t<std::is_same_v<T, double>, float, double>;

    template <typename U>
    static constexpr bool isForeign = std::is_same_v<U, Foreign>;

    const AudioProcessor::LayoutFunctions<T>& nativeFunctions() const;

    template <typename U>
    void convertMono (int layout, const U* input, U* output, int numSamples);
    template <typename U>
    void convertPair (int layout, const U* input, U* left, U* right, int numSamples);
    template <typename U>
    void convertStereo (int layout, const U* inLeft, const U* inRight, U* left, U* right, int numSamples);
};

// The parameterised processor that effects, pedals, amplifier hosts and crossfaders derive from:
// a processor of native type T whose settings are a program. Applying a parameter value to the
// running processor happens in applyParameter, which the component's parameterChanged leads to.
template <typename T>
class ProgrammableSpecializedAudioProcessor : public SpecializedAudioProcessor<T>, public ProgrammableComponent
{
public:
    ProgrammableSpecializedAudioProcessor (const String& name, int numParameters, int numInputs = 2, int numOutputs = 2)
        : SpecializedAudioProcessor<T> (numInputs, numOutputs), ProgrammableComponent (name, numParameters)
    {
    }

    void parameterChanged (int index, float value) override { applyParameter (index, value); }

    virtual void applyParameter (int index, float value);

protected:
    // By convention parameter 0 is the "Status" switch: on at 0.5 or more.
    void applyStatus (float value)
    {
        this->setActiveProcessingState (value >= 0.5f ? AudioProcessor::Active : AudioProcessor::Bypassed);
    }
};

template <typename T>
void ProgrammableSpecializedAudioProcessor<T>::applyParameter (int, float)
{
}

//==============================================================================
namespace SampleConversion
{
template <typename From, typename To>
inline void convert (const From* source, To* destination, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] = (To) source[i];
}

template <typename U>
inline void clear (U* destination, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] = U (0);
}
}

//==============================================================================
template <typename T>
BaseSpecializedAudioProcessor<T>::BaseSpecializedAudioProcessor (int numInputs, int numOutputs)
    : AudioProcessor (numInputs, numOutputs)
{
    // At least two null entries, and one per channel so that no channel index reaches past them.
    const int inputs = numInputs > 2 ? numInputs : 2;
    const int outputs = numOutputs > 2 ? numOutputs : 2;
    inputWorkBuffers = allocatePointerArray (inputs);
    outputWorkBuffers = allocatePointerArray (outputs);
    allocatedInputWorkBuffers = inputWorkBuffers != nullptr ? inputs : 0;
    allocatedOutputWorkBuffers = outputWorkBuffers != nullptr ? outputs : 0;
}

template <typename T>
BaseSpecializedAudioProcessor<T>::~BaseSpecializedAudioProcessor()
{
    for (int i = 0; i < allocatedInputWorkBuffers; ++i)
        freeBuffer (inputWorkBuffers[i]);
    for (int i = 0; i < allocatedOutputWorkBuffers; ++i)
        freeBuffer (outputWorkBuffers[i]);
    std::free (inputWorkBuffers);
    std::free (outputWorkBuffers);
}

template <typename T>
T* BaseSpecializedAudioProcessor<T>::allocateBuffer (int numSamples)
{
    if (numSamples < 1)
        return nullptr;
    size_t bytes = (size_t) numSamples * sizeof (T);
    bytes = (bytes + 15) & ~(size_t) 15;
    void* block = std::aligned_alloc (16, bytes);
    if (block != nullptr)
        std::memset (block, 0, bytes);
    return static_cast<T*> (block);
}

template <typename T>
T** BaseSpecializedAudioProcessor<T>::allocatePointerArray (int count)
{
    return static_cast<T**> (std::calloc ((size_t) count, sizeof (T*)));
}

template <typename T>
bool BaseSpecializedAudioProcessor<T>::growPointerArray (T**& buffers, int& allocated, int count)
{
    if (count <= allocated)
        return true;
    auto** grown = static_cast<T**> (std::realloc (buffers, (size_t) count * sizeof (T*)));
    if (grown == nullptr)
        return false;
    for (int i = allocated; i < count; ++i)
        grown[i] = nullptr;
    buffers = grown;
    allocated = count;
    return true;
}

template <typename T>
bool BaseSpecializedAudioProcessor<T>::fillMissingBuffers (T** buffers, int count)
{
    bool complete = true;
    for (int i = 0; i < count; ++i)
        if (buffers[i] == nullptr && workBufferCapacity > 0)
            complete = (buffers[i] = allocateBuffer (workBufferCapacity)) != nullptr && complete;
    return complete;
}

template <typename T>
bool BaseSpecializedAudioProcessor<T>::haveBuffers (T* const* buffers, int count)
{
    for (int i = 0; i < count; ++i)
        if (buffers[i] == nullptr)
            return false;
    return true;
}

template <typename T>
void BaseSpecializedAudioProcessor<T>::setBlockSize (int size)
{
    if (size < 1)
        return;
    ensureConversionBufferCapacity (size);
    AudioComponent::setBlockSize (size);
}

template <typename T>
void BaseSpecializedAudioProcessor<T>::ensureConversionBufferCapacity (int size)
{
    int capacity = 1;
    while (capacity < size && capacity < (1 << 30))
        capacity <<= 1;

    if (capacity <= workBufferCapacity)
        return;

    const int inputs =
        this->numInputChannels < allocatedInputWorkBuffers ? this->numInputChannels : allocatedInputWorkBuffers;
    const int outputs =
        this->numOutputChannels < allocatedOutputWorkBuffers ? this->numOutputChannels : allocatedOutputWorkBuffers;
    const int total = (inputs > 0 ? inputs : 0) + (outputs > 0 ? outputs : 0);

    // Allocate every new buffer before giving up an old one: if one allocation fails, the old
    // buffers (and their capacity) stay in use and longer blocks are processed in chunks.
    T** fresh = allocatePointerArray (total > 0 ? total : 1);
    if (fresh == nullptr)
        return;
    bool complete = true;
    for (int i = 0; i < total && complete; ++i)
        complete = (fresh[i] = allocateBuffer (capacity)) != nullptr;

    if (! complete)
    {
        for (int i = 0; i < total; ++i)
            freeBuffer (fresh[i]);
        std::free (fresh);
        return;
    }

    for (int i = 0; i < inputs; ++i)
    {
        freeBuffer (inputWorkBuffers[i]);
        inputWorkBuffers[i] = fresh[i];
    }
    for (int i = 0; i < outputs; ++i)
    {
        freeBuffer (outputWorkBuffers[i]);
        outputWorkBuffers[i] = fresh[inputs + i];
    }
    std::free (fresh);
    workBufferCapacity = capacity;
}

template <typename T>
void BaseSpecializedAudioProcessor<T>::onNumInputChannelsChanged (int count)
{
    if (growPointerArray (inputWorkBuffers, allocatedInputWorkBuffers, count))
        fillMissingBuffers (inputWorkBuffers, count);
}

template <typename T>
void BaseSpecializedAudioProcessor<T>::onNumOutputChannelsChanged (int count)
{
    if (growPointerArray (outputWorkBuffers, allocatedOutputWorkBuffers, count))
        fillMissingBuffers (outputWorkBuffers, count);
}

//==============================================================================
template <typename T>
const AudioProcessor::LayoutFunctions<T>& SpecializedAudioProcessor<T>::nativeFunctions() const
{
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
    T* in = this->allocatedInputWorkBuffers > 0 ? this->inputWorkBuffers[0] : nullptr;
    T* out = this->allocatedOutputWorkBuffers > 0 ? this->outputWorkBuffers[0] : nullptr;
    if (capacity < 1 || in == nullptr || out == nullptr)
    {
        SampleConversion::clear (output, numSamples);
        return;
    }

    // The function of the state the block starts in serves the whole block, even when a
    // transition ends inside one of its chunks.
    const auto function = nativeFunctions().layout0;
    for (int start = 0; start < numSamples; start += capacity)
    {
        const int n = numSamples - start < capacity ? numSamples - start : capacity;
        SampleConversion::convert (input + start, in, n);
        (this->*function) (in, out, n);
        SampleConversion::convert (out, output + start, n);
    }
}

template <typename T>
template <typename U>
void SpecializedAudioProcessor<T>::convertPair (int layout, const U* input, U* left, U* right, int numSamples)
{
    const int capacity = this->workBufferCapacity;
    T* in = this->allocatedInputWorkBuffers > 0 ? this->inputWorkBuffers[0] : nullptr;
    if (capacity < 1 || in == nullptr || this->allocatedOutputWorkBuffers < 2
        || ! this->haveBuffers (this->outputWorkBuffers, 2))
    {
        SampleConversion::clear (left, numSamples);
        SampleConversion::clear (right, numSamples);
        return;
    }

    T* outLeft = this->outputWorkBuffers[0];
    T* outRight = this->outputWorkBuffers[1];
    const auto function =
        layout == AudioProcessor::MonoToDualMono ? nativeFunctions().layout1 : nativeFunctions().layout2;
    for (int start = 0; start < numSamples; start += capacity)
    {
        const int n = numSamples - start < capacity ? numSamples - start : capacity;
        SampleConversion::convert (input + start, in, n);
        (this->*function) (in, outLeft, outRight, n);
        SampleConversion::convert (outLeft, left + start, n);
        SampleConversion::convert (outRight, right + start, n);
    }
}

template <typename T>
template <typename U>
void SpecializedAudioProcessor<T>::convertStereo (int layout, const U* inLeft, const U* inRight, U* left, U* right,
                                                  int numSamples)
{
    const int capacity = this->workBufferCapacity;
    if (capacity < 1 || this->allocatedInputWorkBuffers < 2 || this->allocatedOutputWorkBuffers < 2
        || ! this->haveBuffers (this->inputWorkBuffers, 2) || ! this->haveBuffers (this->outputWorkBuffers, 2))
    {
        SampleConversion::clear (left, numSamples);
        SampleConversion::clear (right, numSamples);
        return;
    }

    T* workInLeft = this->inputWorkBuffers[0];
    T* workInRight = this->inputWorkBuffers[1];
    T* outLeft = this->outputWorkBuffers[0];
    T* outRight = this->outputWorkBuffers[1];
    const auto function = layout == AudioProcessor::Stereo ? nativeFunctions().layout3 : nativeFunctions().layout4;
    for (int start = 0; start < numSamples; start += capacity)
    {
        const int n = numSamples - start < capacity ? numSamples - start : capacity;
        SampleConversion::convert (inLeft + start, workInLeft, n);
        SampleConversion::convert (inRight + start, workInRight, n);
        (this->*function) (workInLeft, workInRight, outLeft, outRight, n);
        SampleConversion::convert (outLeft, left + start, n);
        SampleConversion::convert (outRight, right + start, n);
    }
}

// Calls in the native precision keep the base behaviour; calls in the other one are converted.
template <typename T>
void SpecializedAudioProcessor<T>::processFloatLayout0 (const float* in, float* out, int n)
{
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

extern template class BaseSpecializedAudioProcessor<float>;
extern template class BaseSpecializedAudioProcessor<double>;
extern template class SpecializedAudioProcessor<float>;
extern template class SpecializedAudioProcessor<double>;
extern template class ProgrammableSpecializedAudioProcessor<float>;
extern template class ProgrammableSpecializedAudioProcessor<double>;

} // namespace Norvex
