#pragma once

#include "framework/core/Result.h"
#include "framework/dsp/AudioProcessor.h"
#include "framework/dsp/SampleTypeProcessors.h"

#include <array>
#include <cassert>
#include <cstdint>

namespace NorvexLib
{
using Norvex::Result;

// A record the library's processors carry for their owners; the library itself never reads it.
struct Descriptor
{
    int64_t reference = 0;
    int32_t id = -1;
    float value = -1.0f;
    bool flag = false;
};

// A library processor is a framework processor (states, layouts, transitions rescaled on every
// rate change, dispatch) built with one input and one output, plus its descriptor table.
template <typename Processor>
class DescribedProcessor : public Processor
{
public:
    static constexpr int descriptorCount = 1;

    DescribedProcessor() : Processor (1, 1) {}

    // The index is the owner's to keep in range; outside it the first record answers.
    virtual Descriptor& getDescriptor (int index)
    {
        assert (index >= 0 && index < descriptorCount);
        return descriptors[index >= 0 && index < descriptorCount ? static_cast<size_t> (index) : 0];
    }

private:
    std::array<Descriptor, descriptorCount> descriptors {};
};

class AudioProcessor : public DescribedProcessor<Norvex::AudioProcessor>
{
};

// Double-precision processors that also answer single-precision calls through per-channel work
// buffers sized by setBlockSize (the next power of two, never shrinking).
template <typename T>
class BaseSpecializedAudioProcessor : public DescribedProcessor<Norvex::BaseSpecializedAudioProcessor<T>>
{
};

template <typename T>
class SpecializedAudioProcessor : public DescribedProcessor<Norvex::SpecializedAudioProcessor<T>>
{
};
} // namespace NorvexLib
