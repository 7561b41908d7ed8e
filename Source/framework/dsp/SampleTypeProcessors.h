#pragma once

#include "framework/dsp/AlignedBuffer.h"
#include "framework/dsp/AudioProcessor.h"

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

    // Sizes below 1 are ignored; otherwise the work buffers grow first, then the size is stored.
    void setBlockSize (int size) override;

    void ensureConversionBufferCapacity (int size);

    int getWorkBufferCapacity() const { return workBufferCapacity; }

protected:
    void onNumInputChannelsChanged (int count) override;
    void onNumOutputChannelsChanged (int count) override;

    // One buffer of workBufferCapacity samples per channel; a channel without one reads as null.
    AlignedChannels<T> inputWorkBuffers;
    AlignedChannels<T> outputWorkBuffers;
    int workBufferCapacity = 0;

private:
    // Replaces both sets at once, so that a failed allocation leaves the old buffers in use.
    bool replaceWorkBuffers (int numInputs, int numOutputs, int capacity);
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

extern template class BaseSpecializedAudioProcessor<float>;
extern template class BaseSpecializedAudioProcessor<double>;
extern template class SpecializedAudioProcessor<float>;
extern template class SpecializedAudioProcessor<double>;

} // namespace Norvex
