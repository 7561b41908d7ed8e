#pragma once

#include "dsp/cabinets/CrossfadeState.h"
#include "framework/processor/ProgrammableProcessor.h"

#include <atomic>
#include <memory>

namespace Norvex
{

/**
    Presents a programmable processor (the active instance) together with an identical twin as one
    processor. Parameters go to both instances at once, except those registered with
    addCrossfadedParameter: their changes are handed to the audio thread through mailboxes, applied
    to the twin only, and the output crossfades from the active instance to the twin over 200 ms,
    after which the two swap roles. Changes arriving during a fade wait in their mailboxes (the
    latest value wins) and start the next fade.

    A fade starts at the first block in which the twin reports itself ready; until then the active
    instance plays alone and newer mailbox values still reach the twin. A reset and a block-size
    change (preparation) end a running fade at the twin and apply every change waiting to both
    instances, so that what plays after either does not depend on when a fade began.
*/
template <typename T>
class SpecializedAudioProcessorCrossfader : public ProgrammableSpecializedAudioProcessor<T>
{
public:
    using Processor = ProgrammableSpecializedAudioProcessor<T>;
    using ParameterChange = CrossfadeParameterChange;

    static constexpr float fadeMilliseconds = 200.0f;

    /** Both instances must be built by the same code from the same arguments. */
    SpecializedAudioProcessorCrossfader (std::unique_ptr<Processor> activeProcessor,
                                         std::unique_ptr<Processor> twinProcessor);

    /** Routes the parameter's changes through a mailbox and a crossfade. After construction,
        before processing starts; a second call for the same index does nothing. */
    void addCrossfadedParameter (int parameterIndex);

    Processor& getActive() { return *instances[activeIndex.load (std::memory_order_acquire)]; }
    Processor& getTwin() { return *instances[1 - activeIndex.load (std::memory_order_acquire)]; }
    const Processor& getActive() const { return *instances[activeIndex.load (std::memory_order_acquire)]; }
    bool isFading() const { return fade.fading; }
    int getFadeLength() const { return fade.fadeLength; }
    int getFadePosition() const { return fade.fadePosition; }
    int getTwinBufferCapacity() const { return fade.getTwinBufferCapacity(); }

    bool supportsChannelLayout (int layout) const override;

    // No fade running or about to start (no change waiting or taken) and the active instance rests
    // (audio thread): it plays alone, and a skipped block moves it on alone.
    bool isAtRest() const override { return isSettled() && getActive().restsOnSilence(); }
    bool isStillAtRest() const override { return isSettled() && getActive().staysAtRestOnSilence(); }

    void applyParameter (int index, float value) override;
    bool validateParameter (int index, float value) override;
    Result validateMetadata (const String& name, const Variant& value) override;
    void parameterSavedValueChanged (int index, float value) override;
    void parameterRangeChanged (int index, const ParameterRange& range) override;
    void programCommitted() override;
    void metadataChanged (const String& name, const Variant& value) override;

protected:
    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void onTempoChanged (float newTempo) override;
    void onProcessingStateChanged (AudioProcessor::ProcessingState newState) override;
    void onActiveProcessingStateChanged (AudioProcessor::ProcessingState newState) override;
    void onProcessingDispatchUpdated (int layout) override;

    void processActiveFloat0 (const float* input, float* output, int numSamples) override;
    void onSilenceSkipped (int numSamples) override { getActive().skipSilence (numSamples); }
    void processActiveFloat1 (const float* input, float* left, float* right, int numSamples) override;
    void processActiveFloat2 (const float* input, float* left, float* right, int numSamples) override;
    void processActiveFloat3 (const float* inLeft, const float* inRight, float* left, float* right,
                              int numSamples) override;
    void processActiveFloat4 (const float* inLeft, const float* inRight, float* left, float* right,
                              int numSamples) override;

private:
    // Runs one instance's entry of the layout over count samples.
    using Run = void (*) (Processor&, const float* const* inputs, float* const* outputs, int count);

    void processBlock (Run run, const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                       int numSamples);
    void processChunk (Run run, const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                       int offset, int count);
    void pickUpChanges();
    bool isSettled() const { return ! fade.fading && ! twinChanged && ! fade.hasChangesWaiting(); }
    void completeFade();
    // Every change waiting or fading reaches both instances, no fade remains (preparation, reset).
    void settleChanges();

    // The instances never move: the owner's thread may reach both while the audio thread swaps
    // their roles by index.
    std::unique_ptr<Processor> instances[2];
    std::atomic<int> activeIndex { 0 };
    CrossfadeState fade;
    bool twinChanged = false; // changes reached the twin, the fade waits for it to be ready
};

extern template class SpecializedAudioProcessorCrossfader<float>;

} // namespace Norvex
