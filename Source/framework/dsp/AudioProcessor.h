#pragma once

#include "framework/core/Result.h"

#include <cstdint>

namespace Norvex
{

// The root of every DSP block: sample rate, block size, reset and state copying. The amplifier's
// stage models derive from it directly; processing blocks derive from AudioProcessor.
class AudioComponent
{
public:
    AudioComponent() = default;
    virtual ~AudioComponent() = default;

    virtual void setSampleRate (float rate);
    virtual void setBlockSize (int size);
    virtual void reset();
    virtual void copyStateFrom (const AudioComponent& source);
    virtual void copyContentsFrom (const AudioComponent& source);

    // A rate that is not finite and above zero is refused here; subclasses add their own limits.
    virtual Result validateSampleRate (float rate);
    virtual Result validateBlockSize (int size);

    float getSampleRate() const { return sampleRate; }
    int getBlockSize() const { return blockSize; }

protected:
    virtual void onSampleRateChanged (float newRate);
    virtual void onSampleRateChangedFrom (float oldRate, float newRate);
    virtual void onBlockSizeChanged (int newSize);
    virtual void onBlockSizeChangedFrom (int oldSize, int newSize);
    virtual void onReset();
    virtual void onCopyState (const AudioComponent& source);
    virtual void onCopyContents (const AudioComponent& source);

    float sampleRate = 44100.0f;
    int blockSize = 0;
};

// A processing block with a processing state, timed transitions between states, a channel layout
// and a dispatch table that sends each processing call straight to the function for the current
// state and layout (one indirect call per block, no per-block tests).
class AudioProcessor : public AudioComponent
{
public:
    enum ProcessingState : int32_t
    {
        Active = 10,     // normal processing
        Bypassed = 11,   // input copied to the outputs
        Silent = 12,     // outputs zero, the processor is not run
        MutedStart = 13, // the processor runs, outputs zero, until the transition has passed
        Tail = 14        // input copied plus the processor's ringing-out, until the transition has passed
    };

    enum ChannelLayout : int32_t
    {
        Mono = 0,           // input at inputChannelIndex -> output at outputChannelIndex
        MonoToDualMono = 1, // mono processing, the same signal on outputs 0 and 1
        MonoToStereo = 2,   // the processor's own mono-in, stereo-out processing
        Stereo = 3,         // the processor's own joint stereo processing
        DualMono = 4        // each channel processed on its own
    };

    AudioProcessor (int numInputChannels, int numOutputChannels);
    ~AudioProcessor() override = default;

    // Rescales the transition length to the new rate (on every call), then as AudioComponent.
    void setSampleRate (float rate) override;

    // Channel arrays: the layout decides which channels are used.
    virtual void process (const float* const* inputs, float* const* outputs, int numInputs, int numOutputs,
                          int numSamples);
    virtual void processFloatLayout0 (const float* input, float* output, int numSamples);
    virtual void processFloatLayout1 (const float* input, float* left, float* right, int numSamples);
    virtual void processFloatLayout2 (const float* input, float* left, float* right, int numSamples);
    virtual void processFloatLayout3 (const float* inLeft, const float* inRight, float* left, float* right,
                                      int numSamples);
    virtual void processFloatLayout4 (const float* inLeft, const float* inRight, float* left, float* right,
                                      int numSamples);

    virtual void process (const double* const* inputs, double* const* outputs, int numInputs, int numOutputs,
                          int numSamples);
    virtual void processDoubleLayout0 (const double* input, double* output, int numSamples);
    virtual void processDoubleLayout1 (const double* input, double* left, double* right, int numSamples);
    virtual void processDoubleLayout2 (const double* input, double* left, double* right, int numSamples);
    virtual void processDoubleLayout3 (const double* inLeft, const double* inRight, double* left, double* right,
                                       int numSamples);
    virtual void processDoubleLayout4 (const double* inLeft, const double* inRight, double* left, double* right,
                                       int numSamples);

    virtual bool supportsChannelLayout (int layout) const;

    // True only when the whole state is what processing exact zeros keeps it at and exact zero input
    // gives exact zero output, so an owner may skip the block on digital silence without changing a
    // sample. Checks the actual state (it may cost the size of the state: ask rarely). A block not
    // taught to tell keeps its owner working. Audio thread.
    virtual bool isAtRest() const { return false; }
    // Asked at every block of silence after isAtRest said yes: whether it still holds. Blocks whose
    // isAtRest is costly answer from what can have changed since (what other threads handed over).
    virtual bool isStillAtRest() const { return isAtRest(); }
    // Something another thread handed over that the next block takes in whatever the state.
    virtual bool hasChangesWaiting() const { return false; }
    // At rest, or passing its input through (bypassed, no transition running), with nothing handed
    // over waiting; the second form for the blocks of silence that follow. Audio thread.
    bool restsOnSilence() const { return restsOnSilence (false); }
    bool staysAtRestOnSilence() const { return restsOnSilence (true); }
    // An owner skipped this block for numSamples of silence while it rested: a block whose state
    // runs on by itself (a position in its partitions) moves it on as the silence would have.
    // Audio thread, in place of the block's processing.
    void skipSilence (int numSamples)
    {
        // Only the active processing moves a block's state on; a bypassed block keeps it, and so
        // does a silent one unless it still analyses its input.
        const ProcessingState effective = effectiveState();
        if (numSamples > 0 && (effective == Active || (effective == Silent && analysesWhileSilent())))
            onSilenceSkipped (numSamples);
    }

    // The bypass latency while either state is Bypassed, else the active latency.
    virtual float getLatency() const;
    virtual float getActiveLatency() const;
    virtual float getBypassLatency() const;

    void setProcessingState (ProcessingState state, bool force);
    void setActiveProcessingState (ProcessingState state);
    void updateProcessingDispatch();
    void setTempo (float beatsPerMinute);
    void setContext (uint64_t newContext);

    // Stores the layout and rebuilds the dispatch.
    void setChannelLayout (ChannelLayout layout);
    void setNumInputChannels (int count);
    void setNumOutputChannels (int count);
    void setInputChannelIndex (int index) { inputChannelIndex = index; }
    void setOutputChannelIndex (int index) { outputChannelIndex = index; }
    // Transition length in milliseconds at the current rate, and the state it ends in.
    void setTransition (double milliseconds, ProcessingState targetState);

    ProcessingState getProcessingState() const { return processingState; }
    ProcessingState getActiveProcessingState() const { return activeProcessingState; }
    ChannelLayout getChannelLayout() const { return channelLayout; }
    int getNumInputChannels() const { return numInputChannels; }
    int getNumOutputChannels() const { return numOutputChannels; }
    int getInputChannelIndex() const { return inputChannelIndex; }
    int getOutputChannelIndex() const { return outputChannelIndex; }
    float getTempo() const { return tempo; }
    uint64_t getContext() const { return context; }
    int getTransitionPosition() const { return transitionPosition; }
    int getTransitionLength() const { return transitionLength; }
    ProcessingState getTransitionTargetState() const { return transitionTargetState; }

protected:
    template <typename T>
    struct LayoutFunctions
    {
        void (AudioProcessor::*layout0) (const T*, T*, int);
        void (AudioProcessor::*layout1) (const T*, T*, T*, int);
        void (AudioProcessor::*layout2) (const T*, T*, T*, int);
        void (AudioProcessor::*layout3) (const T*, const T*, T*, T*, int);
        void (AudioProcessor::*layout4) (const T*, const T*, T*, T*, int);
    };

    template <typename T>
    using ArrayEntry = void (AudioProcessor::*) (const T* const*, T* const*, int, int, int);

    virtual void onTempoChanged (float newTempo);
    virtual void onContextChanged (uint64_t newContext);
    virtual void onProcessingStateChanging (ProcessingState newState, bool force);
    virtual void onProcessingStateChanged (ProcessingState newState);
    virtual void onActiveProcessingStateChanging (ProcessingState newState);
    virtual void onActiveProcessingStateChanged (ProcessingState newState);
    virtual void onProcessingDispatchUpdated (int layout);
    // Active and at rest: what numSamples of silence would have moved on (nothing by default).
    virtual void onSilenceSkipped (int numSamples);
    // Whether the silent processing still analyses the input, so that skipping it moves on what
    // the active processing moves on (onSilenceSkipped).
    virtual bool analysesWhileSilent() const { return false; }
    virtual void onNumInputChannelsChanged (int count);
    virtual void onNumOutputChannelsChanged (int count);

    // Active functions: processors override these. Layout 0 does nothing; layouts 1 and 2 run
    // layout 0 into the left output and copy it to the right; layouts 3 and 4 do nothing.
    virtual void processActiveFloat0 (const float* input, float* output, int numSamples);
    virtual void processActiveFloat2 (const float* input, float* left, float* right, int numSamples);
    virtual void processActiveFloat1 (const float* input, float* left, float* right, int numSamples);
    virtual void processActiveFloat3 (const float* inLeft, const float* inRight, float* left, float* right,
                                      int numSamples);
    virtual void processActiveFloat4 (const float* inLeft, const float* inRight, float* left, float* right,
                                      int numSamples);

    virtual void processActiveDouble0 (const double* input, double* output, int numSamples);
    virtual void processActiveDouble1 (const double* input, double* left, double* right, int numSamples);
    virtual void processActiveDouble2 (const double* input, double* left, double* right, int numSamples);
    virtual void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                       int numSamples);
    virtual void processActiveDouble4 (const double* inLeft, const double* inRight, double* left, double* right,
                                       int numSamples);

    virtual void processSilentFloat0 (const float* input, float* output, int numSamples);
    virtual void processSilentFloat1 (const float* input, float* left, float* right, int numSamples);
    virtual void processSilentFloat2 (const float* input, float* left, float* right, int numSamples);
    virtual void processSilentFloat3 (const float* inLeft, const float* inRight, float* left, float* right,
                                      int numSamples);
    virtual void processSilentFloat4 (const float* inLeft, const float* inRight, float* left, float* right,
                                      int numSamples);

    virtual void processMutedStartFloat0 (const float* input, float* output, int numSamples);
    virtual void processMutedStartFloat1 (const float* input, float* left, float* right, int numSamples);
    virtual void processMutedStartFloat2 (const float* input, float* left, float* right, int numSamples);
    virtual void processMutedStartFloat3 (const float* inLeft, const float* inRight, float* left, float* right,
                                          int numSamples);
    virtual void processMutedStartFloat4 (const float* inLeft, const float* inRight, float* left, float* right,
                                          int numSamples);

    virtual void processTailFloat0 (const float* input, float* output, int numSamples);
    virtual void processTailFloat1 (const float* input, float* left, float* right, int numSamples);
    virtual void processTailFloat2 (const float* input, float* left, float* right, int numSamples);
    virtual void processTailFloat3 (const float* inLeft, const float* inRight, float* left, float* right,
                                    int numSamples);
    virtual void processTailFloat4 (const float* inLeft, const float* inRight, float* left, float* right,
                                    int numSamples);

    virtual void processBypassFloat0 (const float* input, float* output, int numSamples);
    virtual void processBypassFloat1 (const float* input, float* left, float* right, int numSamples);
    virtual void processBypassFloat2 (const float* input, float* left, float* right, int numSamples);
    virtual void processBypassFloat3 (const float* inLeft, const float* inRight, float* left, float* right,
                                      int numSamples);
    virtual void processBypassFloat4 (const float* inLeft, const float* inRight, float* left, float* right,
                                      int numSamples);

    virtual void processSilentDouble0 (const double* input, double* output, int numSamples);
    virtual void processSilentDouble1 (const double* input, double* left, double* right, int numSamples);
    virtual void processSilentDouble2 (const double* input, double* left, double* right, int numSamples);
    virtual void processSilentDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                       int numSamples);
    virtual void processSilentDouble4 (const double* inLeft, const double* inRight, double* left, double* right,
                                       int numSamples);

    virtual void processMutedStartDouble0 (const double* input, double* output, int numSamples);
    virtual void processMutedStartDouble1 (const double* input, double* left, double* right, int numSamples);
    virtual void processMutedStartDouble2 (const double* input, double* left, double* right, int numSamples);
    virtual void processMutedStartDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                           int numSamples);
    virtual void processMutedStartDouble4 (const double* inLeft, const double* inRight, double* left, double* right,
                                           int numSamples);

    virtual void processTailDouble0 (const double* input, double* output, int numSamples);
    virtual void processTailDouble1 (const double* input, double* left, double* right, int numSamples);
    virtual void processTailDouble2 (const double* input, double* left, double* right, int numSamples);
    virtual void processTailDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                     int numSamples);
    virtual void processTailDouble4 (const double* inLeft, const double* inRight, double* left, double* right,
                                     int numSamples);

    virtual void processBypassDouble0 (const double* input, double* output, int numSamples);
    virtual void processBypassDouble1 (const double* input, double* left, double* right, int numSamples);
    virtual void processBypassDouble2 (const double* input, double* left, double* right, int numSamples);
    virtual void processBypassDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                       int numSamples);
    virtual void processBypassDouble4 (const double* inLeft, const double* inRight, double* left, double* right,
                                       int numSamples);

    // The dispatch: what the channel-array entry and each layout entry call in the current state.
    ArrayEntry<float> floatEntry;
    LayoutFunctions<float> floatLayoutFunctions;
    ArrayEntry<double> doubleEntry;
    LayoutFunctions<double> doubleLayoutFunctions;

    ProcessingState processingState = Active;
    ProcessingState activeProcessingState = Active;
    ChannelLayout channelLayout = Mono;
    int numInputChannels;
    int numOutputChannels;
    float tempo = 120.0f;
    int transitionPosition = 0;
    ProcessingState transitionTargetState = Active;
    int transitionLength = 11025;
    float transitionSampleRate = 44100.0f;
    // The duration the length was set from: each rate takes its length from it, never from a length
    // rounded at another rate.
    double transitionMilliseconds = 250.0;
    int inputChannelIndex = 0;
    int outputChannelIndex = 0;
    uint64_t context = 0;

private:
    ProcessingState effectiveState() const
    {
        return processingState == Active ? activeProcessingState : processingState;
    }
    bool restsOnSilence (bool sinceLastAsked) const
    {
        const ProcessingState effective = effectiveState();
        // A bypassed block gives its input: what waits for it changes nothing it gives until it runs
        // again, and a block switched on with changes waiting wakes the rig through the test below.
        if (effective == Bypassed)
            return true;
        if (hasChangesWaiting())
            return false;
        // A silent block may still analyse its input (the tuner does), so only it can tell.
        return (effective == Active || effective == Silent) && (sinceLastAsked ? isStillAtRest() : isAtRest());
    }

    template <typename T>
    void layoutAdapter0 (const T* const*, T* const*, int, int, int);
    template <typename T>
    void layoutAdapter1 (const T* const*, T* const*, int, int, int);
    template <typename T>
    void layoutAdapter2 (const T* const*, T* const*, int, int, int);
    template <typename T>
    void layoutAdapter3 (const T* const*, T* const*, int, int, int);
    template <typename T>
    void layoutAdapter4 (const T* const*, T* const*, int, int, int);
    template <typename T>
    void arrayBypass (const T* const*, T* const*, int, int, int);
    template <typename T>
    void arraySilence (const T* const*, T* const*, int, int, int);

    template <typename T>
    void setEntries (ArrayEntry<T> entry);
    void setLayoutEntries();
    void advanceTransition (int numSamples);

    template <typename T>
    void mutedStart0 (const T* input, T* output, int numSamples);
    template <typename T>
    void mutedStartPair (int layout, const T* input, T* left, T* right, int numSamples);
    template <typename T>
    void mutedStartStereo (int layout, const T* inLeft, const T* inRight, T* left, T* right, int numSamples);
    template <typename T>
    void tail0 (const T* input, T* output, int numSamples);
    template <typename T>
    void tailPair (int layout, const T* input, T* left, T* right, int numSamples);
    template <typename T>
    void tailStereo (int layout, const T* inLeft, const T* inRight, T* left, T* right, int numSamples);

    template <typename T>
    void runActive0 (const T* input, T* output, int numSamples);
    template <typename T>
    void runActivePair (int layout, const T* input, T* left, T* right, int numSamples);
    template <typename T>
    void runActiveStereo (int layout, const T* inLeft, const T* inRight, T* left, T* right, int numSamples);
};

} // namespace Norvex
