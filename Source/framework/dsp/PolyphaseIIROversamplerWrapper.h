#pragma once

#include "framework/core/PointersArray.h"
#include "framework/core/Uncopyable.h"
#include "framework/dsp/AlignedBuffer.h"
#include "framework/dsp/InstructionSet.h"
#include "framework/dsp/PolyphaseIIR2XResampler.h"
#include "framework/dsp/QuietCount.h"
#include "framework/dsp/SampleTypeProcessors.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Norvex
{
// Runs wrapped processors at 2, 4 or 8 times the host rate through a cascade of polyphase IIR
// half-band stages (stage i works at 2^(i+1) times the host rate). Processor 0 takes the mono or
// left channel, processor 1 the right channel of stereo.
template <typename T, InstructionSet Set>
class PolyphaseIIROversamplerWrapper : public SpecializedAudioProcessor<double>, private Uncopyable
{
public:
    using Upsampler = PolyphaseIIR2XUpsampler<T, Set>;
    using Downsampler = PolyphaseIIR2XDownsampler<T, Set>;

    PolyphaseIIROversamplerWrapper (const PolyphaseIIRStageSpecification* stages, int32_t numStages);
    ~PolyphaseIIROversamplerWrapper() override;

    // The factor actually used for a requested one: a power of two no larger than what the stage
    // cascade and maxFactor allow, rounded up when the request is not a power of two (6 -> 8, 3 -> 4),
    // so wrapped processors always run at exactly factor x the host rate.
    int32_t getRealisableFactor (int32_t requested) const;

    // Sets the oversampling factor (made realisable as above); the wrapped processors get their new
    // rate and block size and every stage is reset. Nothing happens when the factor is unchanged.
    void setFactor (int32_t requested);
    int32_t getFactor() const { return factor; }
    int32_t getMaxFactor() const { return maxFactor; }
    int32_t getStageCount() const { return stageCount; }

    // Takes ownership; the processor gets factor x the wrapper's rate and block size.
    void addProcessor (SpecializedAudioProcessor<double>* processor);
    int32_t getNumProcessors() const { return processors.size(); }
    SpecializedAudioProcessor<double>* getProcessor (int32_t index) const { return processors[index]; }

    const Upsampler& getUpsampler (int32_t stage) const { return *upsamplers[stage]; }
    const Downsampler& getDownsampler (int32_t stage) const { return *downsamplers[stage]; }

    float getActiveLatency() const override;
    // At rest after two seconds of input and output within the inaudible level (QuietCount) while
    // every wrapped processor the last block ran rests by its own rule (none has a change waiting,
    // as a knob's glide that moves on whatever the input, and none holds what its gain can still
    // lift into hearing): that state is frozen while the owner skips the block. Audio thread.
    bool isAtRest() const override;

protected:
    void onSampleRateChanged (float rate) override;
    void onBlockSizeChanged (int size) override;
    void onReset() override;
    void onTempoChanged (float newTempo) override;
    void onContextChanged (uint64_t newContext) override;

    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    void processMono (const double* input, double* output, int n, int f, int depth);
    void processStereo (const double* inLeft, const double* inRight, double* left, double* right, int n, int f,
                        int depth);
    void runInnerMono (const double* input, double* output, int n);
    void runInnerStereo (const double* inLeft, const double* inRight, double* left, double* right, int n);
    template <typename Body>
    void forEachPiece (int n, Body&& body);
    // Once the output has stayed within the inaudible level for the quiet count's two seconds, a
    // block of exact zeros in gives exact zeros out: the circuits' tails (a slow low-frequency mode
    // can take many seconds to reach the bottom of the range) no longer keep the cabinets and
    // equalisers after it from resting. What is left out lies within the inaudible level; the
    // first block with a sample of signal in is given in full.
    void closeAfterQuiet (bool zerosIn, std::initializer_list<double*> outputs, int numSamples);

    // The four signals of stage i, each 2^(i+1) x bufferCapacity samples long.
    enum StageBuffer
    {
        upsampledLeft,
        upsampledRight,
        processedLeft,
        processedRight,
        stageBufferCount
    };

    std::vector<std::unique_ptr<Upsampler>> upsamplers;
    std::vector<std::unique_ptr<Downsampler>> downsamplers;
    int32_t maxFactor = 8;
    int32_t stageCount = 0;
    int32_t factor = 8;
    std::vector<AlignedChannels<double>> stageBuffers;
    int32_t bufferCapacity = 0;
    OwnedPointersArray<SpecializedAudioProcessor<double>> processors;
    QuietCount quiet;      // the output is only looked at after a silent input
    int processorsRun = 0; // by the last block: the first, or the first two in stereo (audio thread)
};

extern template class PolyphaseIIROversamplerWrapper<double, InstructionSet::TwoLaneVector>;
} // namespace Norvex
