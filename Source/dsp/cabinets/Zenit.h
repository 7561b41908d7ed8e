#pragma once

#include "dsp/cabinets/Azimut4.h"
#include "dsp/cabinets/IRCabinetProcessor.h"
#include "framework/dsp/FFTConvolver.h"
#include "framework/dsp/InstructionSet.h"
#include "framework/dsp/TemporaryBufferHolder.h"
#include "framework/processor/ProgrammableProcessor.h"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace Norvex
{

/**
    A cabinet played from an impulse response the user supplies as a WAV or AIFF file ("IRPath0").
    The file is loaded on the owner's thread, resampled to the processing rate and normalised to an
    absolute sum of 4 with its first extreme positive; a failed load or a silent response plays the
    unit impulse. "Consolidate" renders the whole chain into one response per output so that the
    audio path becomes a plain convolution.

    Only the single-precision, one-channel, two-lane-vector form exists.

    Threads. A path check or change (the message thread or a worker) and a preparation (setSampleRate,
    setBlockSize, on whichever thread the host prepares on) each hold the configuration lock for
    the whole change, so the response, the program's path and the convolvers being prepared have
    one owner at a time; the audio thread never takes it and takes the prepared convolvers over at
    the start of a block. Lock order: this lock, then a convolver's preparation lock.

    Consolidation renders on the thread that runs the blocks, when the switch turns on: the render
    chain runs at the processing block size and the renders go into storage and convolver partitions
    a preparation made for responses of maximumFrames samples, so switching it on neither allocates
    nor locks. The consolidated convolvers belong to the thread that runs the blocks (the preparing
    thread while no audio runs).
*/
template <typename T, int NumChannels, InstructionSet Set>
class Zenit : public ProgrammableSpecializedAudioProcessor<T>
{
    static_assert (std::is_same_v<T, float> && NumChannels == 1 && Set == InstructionSet::TwoLaneVector,
                   "only the single-precision one-channel form exists");

public:
    enum Parameters
    {
        StatusParameter = 0,
        InputLevelParameter,
        ResonanceParameter,
        HighPassParameter,
        LowPassParameter,
        DelayParameter,
        PanningParameter,
        OutputLevelParameter,
        PhaseParameter,
        SoloParameter,
        ConsolidateParameter,
        NumParameters
    };

    /** Frames read from a file at most, and the length of a consolidated render. */
    static constexpr int maximumFrames = 20000;

    Zenit();

    void applyParameter (int index, float value) override;
    // Never on the audio thread: holds the configuration lock while the path's file is read at the
    // processing rate.
    Result validateMetadata (const String& name, const Variant& value) override;
    void metadataChanged (const String& name, const Variant& value) override { applyMetadata (name, value); }
    // Never on the audio thread: holds the configuration lock while the path is checked, stored and
    // its response loaded.
    Result setMetadata (const String& name, const Variant& value) override;
    // The preparing thread, under the configuration lock.
    void setSampleRate (float rate) override;
    void setBlockSize (int size) override;

    bool isConsolidated() const noexcept { return consolidated.load (std::memory_order_relaxed); }

    // Audio thread. At rest when the switch stands as the last block played it and what that block
    // played rests: the live stages by their own rule, or the renders of its layout holding only
    // silence (read in full at the first ask only). What it did not play keeps its state.
    bool isAtRest() const override;
    bool isStillAtRest() const override
    {
        return playedAsSwitched() && (rendersPlayed > 0 || liveProcessor.staysAtRestOnSilence());
    }
    IRCabinetDualChannelProcessor<T>& getLiveProcessor() noexcept { return liveProcessor; }

    /** The response a file gives at a processing rate: its first channel (at most maximumFrames),
        resampled and normalised. Empty when the file does not load or the response has no finite,
        non-zero absolute sum. Allocates: owner's thread only. */
    static std::vector<float> loadResponse (const String& path, float processingRate);
    /** Whether a path text names a file the response is read from, as far as the path and the file go:
        expanded and resolved as a stored path is, not a network name, a regular file that is there.
        The file is not read. Never on the audio thread. */
    static bool namesLocalResponseFile (const String& text);

protected:
    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void processActiveFloat0 (const float* input, float* output, int numSamples) override;
    void processActiveFloat1 (const float* input, float* left, float* right, int numSamples) override;
    void processActiveFloat3 (const float* inLeft, const float* inRight, float* left, float* right,
                              int numSamples) override;
    void processActiveFloat4 (const float* inLeft, const float* inRight, float* left, float* right,
                              int numSamples) override;
    // What the last block ran moves on: the live stages, or the renders of its layout.
    void onSilenceSkipped (int numSamples) override;

private:
    bool playedAsSwitched() const noexcept
    {
        return consolidated.load (std::memory_order_relaxed) == (rendersPlayed > 0);
    }
    void applyMetadata (const String& name, const Variant& value);
    void loadIntoChannel (const float* samples, int length);
    void updateChannelState();
    using Convolver = FFTConvolver<float, InstructionSet::TwoLaneVector>;

    void consolidate();
    // The render chain's response to the unit impulse, maximumFrames samples into `render`.
    void renderImpulse();
    void renderInto (Convolver& target, const std::vector<float>& response);
    // Partitions for renders of maximumFrames samples at the block size, keeping what they hold.
    void prepareConsolidatedConvolvers (int blockSize);
    template <typename Operation>
    void forEachStage (Operation operation);
    template <typename Chunk>
    void inChunks (int numSamples, Chunk chunk);
    template <typename LiveLayout>
    void processTwoInputs (const float* inLeft, const float* inRight, float* left, float* right, int numSamples,
                           size_t leftRender, LiveLayout liveLayout);

    IRCabinetDualChannelProcessor<T> liveProcessor;
    TemporaryBufferHolder<float, 2> inputCopies;
    IRCabinetDualChannelProcessor<T> renderProcessor; // runs on the thread that runs the blocks
    std::array<Convolver, 4> consolidatedConvolvers;  // mono twice, left, right
    // The render's input and results, maximumFrames samples each from construction.
    std::vector<float> impulse, render, panned;
    std::atomic<bool> consolidated { false };
    // The renders the last block played, first and count (audio thread).
    size_t firstRenderPlayed = 0;
    size_t rendersPlayed = 0;
    bool channelStatus = true;
    bool channelSolo = false;
    // See the thread paragraph above; recursive because a rate change stores the path again.
    std::recursive_mutex configurationLock;
};

using ExternalIRProcessor = Zenit<float, 1, InstructionSet::TwoLaneVector>;

extern template class Zenit<float, 1, InstructionSet::TwoLaneVector>;

} // namespace Norvex
