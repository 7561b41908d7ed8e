#pragma once

#include "BlockChangeCells.h"
#include "ProcessorParameterRouting.h"
#include "RigBlocks.h"
#include "SwitchFade.h"
#include "common/core/ControlMap.h"
#include "framework/core/AudioThread.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace Norvex
{
// The plug-in's audio path without the host: every block in its order, the chains of the three
// routings, the levels and meters, the latency of what plays, and where a host parameter's value goes.
// The plug-in's processor owns one and adapts its buffers and parameters to it. Every block is a direct
// member (of RigBlocks, its base), built in the order there and destroyed in the reverse order, so the
// audio path reaches each without an allocation or an indirection. Only the rig writes its blocks:
// the processor and the editor read them through blocks(), which is const, and change them through
// the calls below.
//
// Threads. The blocks' state is written only by the thread that runs the blocks: the audio thread
// while the host plays, the thread that prepared them (setSampleRate) while it does not. A change
// from any other thread (the editor, the host's message thread, program application, a state
// restore, the tracing session) is handed over without a lock: dispatch, setBlockParameter,
// requestBlockReset and the other setters leave it in a latest-value cell, and startBlock applies
// every cell on the audio thread, in block and parameter order, before the block's audio. A change
// made on the thread that runs the blocks (host automation inside the block) applies at once. This
// hand-over is the only way a value reaches a block, so a block applies what it is given at once (the
// guitar chain keeps no queue of its own). The changes of one change set (a program application, a
// state restore) reach the audio thread in one block, never half of them; what the trace players'
// metadata prepares (models, responses, flags) is taken in the same window, so a trace load made in a
// change set plays whole with its values from one block on. startBlock, setHostTempo and process, and
// every setter, neither allocate, lock nor wait on the audio thread.
class AudioRig : private RigBlocks
{
public:
    using PingPongDelay = RigBlocks::PingPongDelay;

    // What a parameter's dispatch asks of the side that owns the host's parameters. Called on the
    // dispatching thread, before the change is handed over; none of these may allocate, lock or wait
    // there.
    class ParameterHost
    {
    public:
        enum class EffectModel
        {
            delay,
            chorus,
            tremolo
        };

        virtual ~ParameterHost() = default;
        // The host parameter's value (0 for an index outside the list).
        NORVEX_AUDIO_THREAD virtual float hostParameterValue (int index) = 0;
        // The program's model of the effect is to be applied again (it reads and writes metadata).
        NORVEX_AUDIO_THREAD virtual void requestModelApplication (EffectModel effect) = 0;
        // An effect or neural stomp switched on turns its section on, in one host gesture.
        NORVEX_AUDIO_THREAD virtual void ensureEffectsSectionOn (float value) = 0;
        NORVEX_AUDIO_THREAD virtual void ensureStompsSectionOn (float value) = 0;
        // A traced amplifier of a pack preset plays: switching the amplifier off is ignored.
        NORVEX_AUDIO_THREAD virtual bool isPackAmplifierTraced() const = 0;
    };

    explicit AudioRig (ParameterHost& parameterHost);

    using Block = BlockChangeCells::Block;

    // Preparation and reset of every block and meter (message thread, the audio stopped). The
    // preparing thread runs the blocks until the audio starts: changes waiting are applied first.
    void setSampleRate (float sampleRate);
    void setBlockSize (int maximumBlockSize);
    void reset();

    // The start of a block, before the host tempo and the audio (the audio thread): the calling thread
    // takes over the blocks, applies every change handed over, then the resets asked for by the model
    // routines and the preview player's muted start asked for by the tracing session. False, with
    // nothing applied, while the thread that ran the blocks before is still applying a change: this
    // block is to be silent (only when the host moves the audio to another thread mid-change). False
    // too, the changes applied, while a fresh start waits for its cabinet responses.
    bool startBlock();
    // The host tempo reaches the delays and tremolos only when it changed since the last one read.
    void setHostTempo (double bpm);
    // One block of audio in place on the host's channels: `numChannels` channels of `numSamples`,
    // of which the host's buses have `numInputs` inputs and `numOutputs` outputs. Silences input
    // samples that are not finite or beyond the bound, runs the chain of the current routing (the
    // mono one with fewer than two outputs or channels), applies the output level, silences such
    // output samples (then resets every block), copies a mono end to the second output and measures
    // the latency.
    void process (float* const* channels, int numChannels, int numInputs, int numOutputs, int numSamples);

    // Sends a change of a flat parameter to the blocks that own it (any thread): the indexes that act
    // on several blocks at once are handled here, every other one takes the routing of the blocks that
    // own it. What it asks of the parameter host happens on the calling thread.
    void dispatch (int index, float value);
    // Forwards a change of parameter `index` to the normalised value to the blocks of its control
    // row's receiver and twin, unchanged: each block maps it through its own range. Indexes whose row
    // names no block (the switches of whole sections, positions, levels) change nothing here.
    void routeParameterChange (int index, float value);

    // Every block, its levels and meters, to read (any thread; what a block's own comments allow
    // while the audio runs). A block named from here is the one the calls below change.
    const RigBlocks& blocks() const { return *this; }

    // A block's parameter, normalised (any thread). The plain form returns the normalised value sent.
    // A block that is not the rig's changes nothing.
    void setBlockParameter (const Block& block, int parameter, float value);
    float setBlockParameterPlain (const Block& block, int parameter, float plainValue);
    // The block is cleared at the start of the next block, after the parameters waiting (any thread).
    void requestBlockReset (const Block& block);
    // The levels, the routing (0 mono, 1 mono to stereo, 2 stereo) and whether the tracer wizard's
    // preview plays (any thread): latest-value cells the audio thread reads once a block.
    void setInputGain (float gain) { inputGain.store (gain); }
    void setOutputGain (float gain) { outputGain.store (gain); }
    void setRouting (int32_t chains) { routing.store (chains); }
    void setTracerOpen (bool open) { tracerOpen.store (open); }
    // The input peak the editor shows starts again from silence (message thread).
    void clearInputPeak() { inputPeak.clear(); }
    // The tuner's smoothed needle moves on and is read (message thread: the smoothing is its own).
    double advanceTuningPosition() { return tuner.getTuningPosition(); }
    // The one way into a block's metadata (the message thread or a loading worker, never the audio
    // thread): an entry the block declares, validated and stored, which the block hands to what plays
    // as its own header says (the guitar chain: flags its next block applies; a trace player: the set
    // the block start takes whole). A block that is not the rig's takes nothing. The validation alone
    // answers whether the entry would be taken.
    Result setBlockMetadata (const Block& block, const String& name, const Variant& value);
    Result validateBlockMetadata (const Block& block, const String& name, const Variant& value);
    // The response set of a traced amplifier's cabinet slot (0 or 1) on both sides (message thread;
    // null: the transparent cabinet). Each side's cabinet adopts it at the start of the next block.
    void setTraceCabinet (int slot, const RadialIR4DCabinetProcessor::IRHandler* handler);
    // Runs `configure` on the blocks themselves, at once, when the calling thread runs the blocks (the
    // thread that built or prepared the rig before the audio starts, the audio thread inside a block):
    // for what no handed-over value says, such as the fixed tuning of the blocks when the processor is
    // built. False, with nothing run, on any other thread.
    template <typename Configure>
    bool configureBlocksHere (Configure&& configure)
    {
        RigBlocks& own = *this;
        return changeHereIfRunningBlocks ([&] { configure (own); });
    }
    // Every block and meter is cleared as reset() does, at once on the thread that runs the blocks,
    // otherwise at the start of the next block (any thread).
    void requestReset();
    // A fresh start, as a restored state makes (any thread): every block and meter is cleared as
    // requestReset does, then the blocks stay silent (startBlock false) until the cabinet responses
    // that the changes before it asked for are prepared on the preparation worker, for at most the
    // longest fresh-start wait. The first block they play is on those responses, so nothing plays the
    // ones they replace or glides from them, whichever thread the audio runs on.
    void requestFreshStart();
    // Whether every cabinet of the guitar chain plays the response its microphone asks for, nothing
    // left to prepare (the thread that runs the blocks, or any thread once that one has stopped).
    bool areCabinetResponsesPrepared() { return tracer.areCabinetResponsesPrepared(); }
    // How many fresh starts have played their first block, counted by the thread that runs the
    // blocks before that block's audio.
    long getFreshStartsPlayed() const { return freshStartsPlayed.load (std::memory_order_acquire); }
    // The longest a fresh start keeps the blocks silent waiting for its responses (2 s unless set; any
    // thread): past it they play on what is in place. Tests lengthen it, so that a slow machine never
    // decides what they hear.
    void setLongestFreshStartWait (std::chrono::milliseconds wait)
    {
        longestFreshStartWaitMs.store (static_cast<int64_t> (wait.count()), std::memory_order_relaxed);
    }
    // The guitar chain's channel layout for a routing (any thread).
    void setTracerLayout (AudioProcessor::ChannelLayout layout);
    // The preview player's tone match (a worker thread; the player is silent while it runs). Its
    // metadata entries go through setBlockMetadata, as every block's do.
    Result matchPreviewTrace (const String& noiseFile, const String& processedFile, const String& testSignalFile);

    // A set of changes that the audio thread takes whole: between begin and end (on one thread,
    // nesting allowed) no change waiting is applied. begin waits for an application in progress
    // to end, so it must not be called on the audio thread.
    void beginChangeSet();
    void endChangeSet();
    // Inside a change set (any thread): the set is a switch that would step (a preset that resets the
    // guitar chain), so the audio thread fades the output out over a few milliseconds before it
    // applies the set and fades it back in after, on the blocks' own thread and without allocating.
    // Nothing is faded when nothing plays (before the first block, or at rest on silence), nor when the
    // calling thread runs the blocks (its changes apply at once).
    void requestFadedSwitch()
    {
        if (blockThread.load() != std::this_thread::get_id())
            fadedSwitchRequested.store (true);
    }
    class ScopedChangeSet
    {
    public:
        explicit ScopedChangeSet (AudioRig& r) : rig (r) { rig.beginChangeSet(); }
        ~ScopedChangeSet() { rig.endChangeSet(); }
        ScopedChangeSet (const ScopedChangeSet&) = delete;
        ScopedChangeSet& operator= (const ScopedChangeSet&) = delete;

    private:
        AudioRig& rig;
    };
    bool hasPendingChanges() const;

    // The program's model of each effect and the host's status of it reach the plain blocks for the
    // digital model or the multimode block for the others, with the multimode block's model (message
    // thread: metadata allocates). A change of delay family asks the next block to reset the six delays.
    void applyChorusModel (const Variant& model, float status);
    void applyTremoloModel (const Variant& model, float status);
    void applyDelayModel (const Variant& model, bool on, bool afterAmplifier);
    bool isDelayResetPending() const { return delayResetRequested.load (std::memory_order_acquire); }

    // The guitar chain falls silent for 150 ms while models are swapped, then plays again; the preview
    // player does the same. Both at the start of the next block once asked (any thread).
    void muteTracerBriefly();
    void requestPreviewMutedStart() { previewMutedStartRequested.store (true, std::memory_order_release); }
    bool isPreviewMutedStartPending() const { return previewMutedStartRequested.load (std::memory_order_acquire); }

    // An instance on digital silence (+0 or -0) whose blocks have all come to rest stops running
    // them until a non-zero input sample arrives, within that block: the output is zero where
    // running them would give at most what a resting block may leave out (QuietCount's inaudible
    // level), and every modulator moves on as running them would. On by default; switching it off
    // (tests comparing against continuous processing) takes effect at the next block. Set before
    // the audio runs.
    void setIdleDetection (bool enabled) { idleDetection = enabled; }
    // Whether the last block skipped the blocks (the thread that runs them).
    bool isIdle() const { return idle; }

    // The latency in samples of the blocks the current routing runs with `numOutputs` host outputs,
    // measured by updateLatency and read by the message thread.
    int getLatencySamples() const { return latency.load (std::memory_order_relaxed); }
    void updateLatency (int numOutputs);

    // The translations between the parameter list and the other numberings, and each parameter's
    // section, built with the rig (the pack-preset pairs come from the processor, which owns the
    // template). Only read afterwards, from any thread.
    ProcessorParameterRouting::Binders& getBinders() { return binders; }
    const std::vector<int32_t>& getParameterSections() const { return parameterSections; }
    // Every block in declared order, the preview player last.
    std::vector<const Block*> everyBlock() const;

    // Meters fall back to a new lower level over this time.
    static constexpr float meterReleaseMs = 200.0f;
    // The flat parameter that lets the host tempo reach the delays and tremolos.
    static constexpr int delayTempoSyncIndex = ControlMap::hostIndex ("Delay BPM Sync");
    static constexpr int noiseGateThresholdIndex = ControlMap::hostIndex ("Noise Gate Threshold");
    static constexpr int stompsStatusIndex = ControlMap::hostIndex ("Stomps Status");
    static constexpr int ampStatusIndex = ControlMap::hostIndex ("AmpStatus");
    static constexpr int reverbStatusIndex = ControlMap::hostIndex ("Reverb Status");
    static constexpr int reverbPositionIndex = ControlMap::hostIndex ("Reverb Position");
    static constexpr int flangerStatusIndex = ControlMap::hostIndex ("Flanger Status");
    static constexpr int phaserStatusIndex = ControlMap::hostIndex ("Phaser Status");
    static constexpr int outputLevelIndex = ControlMap::hostIndex ("Output Level");
    static constexpr int spaceReverbStatusIndex = ControlMap::hostIndex ("Spaceverb Status");
    static constexpr int tailSpilloverIndex = ControlMap::hostIndex ("Effects Tail Spillover");
    static constexpr int doublerStatusIndex = ControlMap::hostIndex ("Doubler Status");
    static constexpr int effectsStatusIndex = ControlMap::hostIndex ("Effects Status");
    static constexpr int delayStatusIndex = ControlMap::hostIndex ("Delay Status");
    static constexpr int delayPositionIndex = ControlMap::hostIndex ("Delay Position");
    static constexpr int chorusStatusIndex = ControlMap::hostIndex ("Chorus Status");
    static constexpr int tremoloStatusIndex = ControlMap::hostIndex ("Tremolo Status");
    // Every effect block's own parameter 0 switches it on and off.
    static constexpr int blockStatusParameter = 0;

private:
    template <typename Blocks>
    static auto blockListOf (Blocks& blocks);
    std::vector<Block*> ownBlocks();

    ParameterHost& host;
    ProcessorParameterRouting::Binders binders;
    std::vector<int32_t> parameterSections;
    // Every block in declared order (without the preview player), for preparation and reset, and
    // those each routing's chain runs (built with the rig, read by the thread that runs the blocks).
    std::vector<AudioProcessor*> blocksInOrder;
    std::array<std::vector<AudioProcessor*>, 3> chainBlocks;
    int latencyOutputs = -1; // the outputs the last latency was measured for
    // The effects rack ("Effects Status") follows the tuner, transposers, gates and tracer.
    static constexpr size_t firstEffectBlock = 6;
    std::atomic<int> latency { 0 };
    // The levels the last block ended on (audio thread): a level that moved glides from there, except
    // in the first block after a preparation or reset.
    float appliedInputGain = 2.0f;
    float appliedOutputGain = 1.0f;
    bool levelsStarted = false;
    // Idle detection (the thread that runs the blocks): how many blocks in a row had silent input and
    // inaudible chain output, and whether the blocks are skipped, for which chain.
    bool idleDetection = true;
    int preparedBlockSize = 0;
    bool idle = false;
    int quietBlocks = 0;
    int idleChain = -1;
    // Blocks of silence that run before the blocks are first asked whether they rest, then between asks.
    static constexpr int quietBlocksBeforeIdle = 4;
    static constexpr int quietBlocksBetweenAsks = 16;
    void leaveIdle()
    {
        idle = false;
        quietBlocks = 0;
    }
    bool everyBlockRests (int chain) const;
    bool everyBlockStaysAtRest (int chain) const;
    bool runsInChain (const AudioProcessor& block, int chain) const;
    // The host tempo last read, so the blocks hear only of a change (NaN: none read yet).
    double lastHostTempo = std::numeric_limits<double>::quiet_NaN();

    // Whether the delays were last switched to the digital family (the plain blocks); false at first.
    bool lastDelayWasDigital = false;
    std::atomic<bool> delayResetRequested { false };
    std::atomic<bool> reverbResetRequested { false };
    std::atomic<bool> previewMutedStartRequested { false };
    std::atomic<bool> tracerMutedStartRequested { false };
    std::atomic<bool> resetRequested { false };
    std::atomic<bool> freshStartRequested { false };
    // The thread that runs the blocks: a fresh start waiting for its responses, and since when.
    bool awaitingResponses = false;
    std::chrono::steady_clock::time_point awaitingSince {};
    std::atomic<int64_t> longestFreshStartWaitMs { 2000 };
    std::atomic<long> freshStartsPlayed { 0 };
    void beginFreshStart();

    // The hand-over of every change from another thread (see the class comment).
    BlockChangeCells changes;
    std::atomic<int> pendingEffectsActive { -1 };
    // The model each multimode block is to run, as its index (-1: none waiting): the chorus, the
    // tremolo, then the delays before the amplifier (left, right) and after it.
    static constexpr int chorusModelSlot = 0;
    static constexpr int tremoloModelSlot = 1;
    static constexpr int delayModelSlot = 2;
    std::atomic<int> pendingModels[5] { -1, -1, -1, -1, -1 };
    std::atomic<int> pendingTracerLayout { -1 };
    // The thread that runs the blocks, and the changes it is applying at once outside a block.
    std::atomic<std::thread::id> blockThread { std::this_thread::get_id() };
    std::atomic<int> directChanges { 0 };
    // Open change sets, and whether the audio thread is applying the changes waiting.
    std::atomic<int> openChangeSets { 0 };
    std::atomic<bool> applyingChanges { false };
    // A change set to be applied with the output faded around it, and the fade (the blocks' thread).
    std::atomic<bool> fadedSwitchRequested { false };
    SwitchFade switchFade;

    // Runs `change` at once when the calling thread runs the blocks; false when it must be handed over.
    template <typename Change>
    bool changeHereIfRunningBlocks (Change&& change)
    {
        const auto self = std::this_thread::get_id();
        if (blockThread.load() != self)
            return false;
        directChanges.fetch_add (1);
        const bool here = blockThread.load() == self;
        if (here)
        {
            change();
            leaveIdle();
        }
        directChanges.fetch_sub (1);
        return here;
    }
    // Applies every change waiting unless a change set is open; false when nothing was applied (a set
    // is open, or a faded switch waits for its fade out, which only a playing rig makes).
    bool applyPendingChanges (bool playing = false);
    // The multimode block's model by its name in the block (message thread: the name allocates).
    template <typename Multimode>
    void chooseMultimodeModel (Multimode& block, int slot, const char* blockModel);
    void applyTracerLayout (int layout);

    void setEffectsActive (bool active);
    void requestEffectsActive (bool active);
    void applyReverbPlaces (bool on);
    // The blocks of one receiver of the control map each take the parameter.
    void routeToReceiver (ControlMap::HostBlock receiver, int parameter, float value);
    // The chains of the three routings, on the host channels. Each returns whether it ended in
    // stereo (channels 0 and 1 both hold output).
    bool runMonoInputBlocks (float* left, int n);
    bool runMonoChain (float* left, int n);
    bool runMonoToStereoChain (float* left, float* right, int n);
    bool runStereoChain (float* left, float* right, int n);
    void runStereoEffects (float* left, float* right, int n);
    void applyOutputStage (float* left, float* right, bool stereoEnd, bool skipped, int n);
    float measureLatency (int numOutputs) const;
};
} // namespace Norvex
