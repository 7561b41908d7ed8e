#include "AudioRig.h"

#include "framework/dsp/QuietCount.h"
#include "framework/dsp/SampleBounds.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>

namespace Norvex
{
namespace
{
constexpr int gateThresholdParameter = 1;
constexpr int tracerGateThresholdParameter = ControlMap::chainId ("NoiseGateThreshold");
constexpr int previewGateThresholdParameter = NeuralTracePlayer::NamPlayerGateThresholdParameter;

// The spillover parameter of each delay and reverb block.
constexpr int pingPongSpilloverParameter = 7;
constexpr int multimodeDelaySpilloverParameter = 9;
constexpr int reverbSpilloverParameter = 10;
constexpr int spaceReverbSpilloverParameter = 27;

// How long the guitar chain or the preview player stays silent while its models are swapped.
constexpr double swapSilenceMs = 150.0;

bool isStompStatus (int index)
{
    const ControlMap::Control* control = ControlMap::atHost (index);
    return control != nullptr && control->stompSwitch;
}

// Levels and copies sample by sample: each product is the same single-precision product whatever
// the vector width, so the output does not depend on how the loop is compiled.
void multiplySamples (float* samples, float gain, int n)
{
    for (int i = 0; i < n; ++i)
        samples[i] *= gain;
}

// A gain that moved since the last block glides there linearly over this block, so a host's ramp of a
// level is heard as a ramp and not as steps at block boundaries; a steady gain is one product.
void glideSamples (float* samples, float from, float to, int n)
{
    if (from == to)
    {
        multiplySamples (samples, to, n);
        return;
    }
    const float step = (to - from) / static_cast<float> (n);
    for (int i = 0; i < n - 1; ++i)
        samples[i] *= from + step * static_cast<float> (i + 1);
    samples[n - 1] *= to;
}

void copySamples (float* destination, const float* source, int n)
{
    std::copy (source, source + n, destination);
}

// Digital silence: every sample is +0 or -0 (only the sign bit may be set).
bool isDigitalSilence (const float* samples, int n)
{
    uint32_t bits = 0;
    for (int i = 0; i < n; ++i)
        bits |= std::bit_cast<uint32_t> (samples[i]);
    return (bits & 0x7fffffffu) == 0;
}

// Output that no block's rest can have changed audibly: every sample within the inaudible level.
bool isInaudible (const float* samples, int n)
{
    return QuietCount::liesWithin (samples, n, QuietCount::inaudibleLevel);
}

// How the host's one status per effect and the program's model names reach the two families of
// each effect: the plain blocks play the digital model, the multimode block every other one.
struct ModelName
{
    const char* programValue;
    const char* blockValue;
};

const char* const modelKey = "Model";

const char* const chorusDigital = "ChorusModelDigital";
const ModelName chorusModels[] = {
    { "ChorusModelEnsemble", "Ensamble" },
    { "ChorusModelJuno", "Juno" },
    { "ChorusModelSpring", "Spring" },
    { "ChorusModelPhaserChorus", "Phaser Chorus" },
};

const char* const delayDigital = "DelayModelDigital";
const ModelName delayModels[] = {
    { "DelayModelAnalog", "Analog" },
    { "DelayModelSlapback", "SlapBack" },
    { "DelayModelCassette", "Cassette" },
    { "DelayModel50sEcho", "50s Echo" },
};

const char* const tremoloDigital = "TremoloModelDigital";
const ModelName tremoloModels[] = {
    { "TremoloModelPump", "Pump" },
    { "TremoloModelVintage", "Vintage" },
    { "TremoloModelVowel", "Vowel" },
    { "TremoloModelDoppler", "Doppler" },
};

// The multimode block's name of a program's model; null for a name outside the table.
template <size_t count>
const char* blockModelOf (const Variant& model, const ModelName (&table)[count])
{
    if (! model.isString())
        return nullptr;
    for (const auto& entry : table)
        if (model.getString() == entry.programValue)
            return entry.blockValue;
    return nullptr;
}

bool isModel (const Variant& model, const char* name)
{
    return model.isString() && model.getString() == name;
}

// The digital model plays the plain pair, every other model the multimode block. Returns the
// multimode block's model to choose: null for the digital model and for a model outside the table
// (which keeps the multimode block's model as it was).
template <size_t count>
const char* applyModulationModel (AudioRig& rig, const Variant& model, float status, const char* digitalModel,
                                  const ModelName (&models)[count], AudioRig::Block& left, AudioRig::Block& right,
                                  AudioRig::Block& multimode)
{
    if (isModel (model, digitalModel))
    {
        rig.setBlockParameter (multimode, AudioRig::blockStatusParameter, 0.0f);
        rig.setBlockParameter (left, AudioRig::blockStatusParameter, status);
        rig.setBlockParameter (right, AudioRig::blockStatusParameter, status);
        return nullptr;
    }
    rig.setBlockParameter (left, AudioRig::blockStatusParameter, 0.0f);
    rig.setBlockParameter (right, AudioRig::blockStatusParameter, 0.0f);
    rig.setBlockParameter (multimode, AudioRig::blockStatusParameter, status);
    return blockModelOf (model, models);
}

// The model waiting for a multimode block, if any (the thread that runs the blocks).
template <typename Multimode>
void applyPendingModel (Multimode& block, std::atomic<int>& pending)
{
    if (const int index = pending.exchange (-1); index >= 0)
        block.chooseModel (index);
}

// The framework's muted start runs on the block's second state: it processes, writes silence and
// returns to active once the transition has passed. A block not playing is left as it is.
void muteBriefly (AudioProcessor& block)
{
    if (block.getProcessingState() != AudioProcessor::Active
        || block.getActiveProcessingState() != AudioProcessor::Active)
        return;
    block.setTransition (swapSilenceMs, AudioProcessor::Active);
    block.setActiveProcessingState (AudioProcessor::MutedStart);
}
} // namespace

template <typename Blocks>
auto AudioRig::blockListOf (Blocks& blocks)
{
    using Pointer = std::conditional_t<std::is_const_v<Blocks>, const Block*, Block*>;
    return std::vector<Pointer> {
        &blocks.tuner,
        &blocks.transposerLeft,
        &blocks.transposerRight,
        &blocks.noiseGateLeft,
        &blocks.noiseGateRight,
        &blocks.tracer,
        // The effects rack, from firstEffectBlock to the preview player.
        &blocks.pingPongDelayPreLeft,
        &blocks.pingPongDelayPreRight,
        &blocks.pingPongDelayPost,
        &blocks.multimodeDelayPreLeft,
        &blocks.multimodeDelayPreRight,
        &blocks.multimodeDelayPost,
        &blocks.reverbPreLeft,
        &blocks.reverbPreRight,
        &blocks.reverbPost,
        &blocks.spaceReverb,
        &blocks.chorusLeft,
        &blocks.chorusRight,
        &blocks.multimodeChorus,
        &blocks.flangerLeft,
        &blocks.flangerRight,
        &blocks.phaserLeft,
        &blocks.phaserRight,
        &blocks.tremoloLeft,
        &blocks.tremoloRight,
        &blocks.multimodeTremolo,
        &blocks.doubler,
        &blocks.previewTracePlayer,
    };
}

std::vector<const AudioRig::Block*> AudioRig::everyBlock() const
{
    return blockListOf (blocks());
}

std::vector<AudioRig::Block*> AudioRig::ownBlocks()
{
    return blockListOf (static_cast<RigBlocks&> (*this));
}

AudioRig::AudioRig (ParameterHost& parameterHost) : host (parameterHost), changes (ownBlocks())
{
    // Every block but the preview player, which plays apart from the chains.
    for (Block* block : ownBlocks())
        if (block != &previewTracePlayer)
            blocksInOrder.push_back (block);
    for (int chain = 0; chain < 3; ++chain)
        for (AudioProcessor* block : blocksInOrder)
            if (runsInChain (*block, chain))
                chainBlocks[size_t (chain)].push_back (block);
    ProcessorParameterRouting::build (binders, parameterSections);
    // The trace players' loads arrive with the values of their change set (see applyPendingChanges).
    tracer.ownerTakesTracePlayerSets();
    previewTracePlayer.ownerTakesPendingSet();
}

void AudioRig::setSampleRate (float sampleRate)
{
    // The audio is stopped: this thread runs the blocks until a block starts elsewhere.
    blockThread.store (std::this_thread::get_id());
    applyPendingChanges();
    levelsStarted = false;
    switchFade.setSampleRate (sampleRate);
    switchFade.clear();
    for (AudioProcessor* block : blocksInOrder)
        block->setSampleRate (sampleRate);
    for (auto& meter : levelMeters)
        meter.setSampleRate (sampleRate);
    previewTracePlayer.setSampleRate (sampleRate);
}

void AudioRig::setBlockSize (int maximumBlockSize)
{
    preparedBlockSize = maximumBlockSize;
    // Growing first means a block that refuses the size still has buffers for it.
    for (AudioProcessor* block : blocksInOrder)
        block->setBlockSize (maximumBlockSize);
    previewTracePlayer.setBlockSize (maximumBlockSize);
}

void AudioRig::reset()
{
    leaveIdle();
    levelsStarted = false;
    switchFade.clear();
    inputPeak.clear();
    for (AudioProcessor* block : blocksInOrder)
        block->reset();
    for (auto& meter : levelMeters)
        meter.setState (0.0f);
    previewTracePlayer.reset();
}

bool AudioRig::startBlock()
{
    const auto self = std::this_thread::get_id();
    if (blockThread.load() != self)
        blockThread.store (self);
    // The thread that ran the blocks before may still be inside a change it applies at once.
    if (directChanges.load() != 0)
        return false;
    // What was playing, so a faded switch knows whether there is anything to fade out.
    const bool playing = levelsStarted && ! idle;
    // Whatever this start applies may move a block from rest: the blocks run again until they settle.
    if (hasPendingChanges() || delayResetRequested.load() || reverbResetRequested.load()
        || previewMutedStartRequested.load())
        leaveIdle();
    // While a faded switch waits (its set still written, or the output fading out) the old state
    // plays on whole: the resets its set asks for wait with it.
    const bool switchWaits = ! applyPendingChanges (playing) && fadedSwitchRequested.load();

    // A change of delay family leaves no delayed sound of the other family.
    if (! switchWaits && delayResetRequested.exchange (false, std::memory_order_acq_rel))
    {
        AudioProcessor* const delays[] = { &pingPongDelayPreLeft,  &pingPongDelayPreRight,  &pingPongDelayPost,
                                           &multimodeDelayPreLeft, &multimodeDelayPreRight, &multimodeDelayPost };
        for (AudioProcessor* delay : delays)
            delay->reset();
    }
    if (! switchWaits && reverbResetRequested.exchange (false, std::memory_order_acq_rel))
        for (AudioProcessor* reverb : { &reverbPreLeft, &reverbPreRight, &reverbPost })
            reverb->reset();

    // The tracing thread only asks, so the player's state has one writer.
    if (previewMutedStartRequested.exchange (false, std::memory_order_acq_rel))
        muteBriefly (previewTracePlayer);

    // The responses are prepared on the worker: until they are in place the blocks wait, silent and
    // untouched, rather than play the ones they replace. Reading the clock neither locks nor waits.
    if (awaitingResponses)
    {
        if (! tracer.areCabinetResponsesPrepared()
            && std::chrono::steady_clock::now() - awaitingSince
                   < std::chrono::milliseconds (longestFreshStartWaitMs.load (std::memory_order_relaxed)))
            return false;
        awaitingResponses = false;
        freshStartsPlayed.fetch_add (1, std::memory_order_acq_rel);
    }
    return true;
}

bool AudioRig::applyPendingChanges (bool playing)
{
    // A change set being written is taken whole at a later block.
    applyingChanges.store (true);
    bool applied = false;
    // A set that asked for a fade is taken once the output has faded out (a new set waits for this
    // application to end, so the request read here is that of the sets written before).
    const bool faded = openChangeSets.load() == 0 && fadedSwitchRequested.load();
    if (faded && ! switchFade.fadeOutForSwitch (playing))
    {
        applyingChanges.store (false);
        return false;
    }
    if (openChangeSets.load() == 0)
    {
        applied = true;
        changes.applyPending();
        if (const int active = pendingEffectsActive.exchange (-1); active >= 0)
            setEffectsActive (active != 0);
        if (const int layout = pendingTracerLayout.exchange (-1); layout >= 0)
            applyTracerLayout (layout);
        applyPendingModel (multimodeChorus, pendingModels[chorusModelSlot]);
        applyPendingModel (multimodeTremolo, pendingModels[tremoloModelSlot]);
        applyPendingModel (multimodeDelayPreLeft, pendingModels[delayModelSlot]);
        applyPendingModel (multimodeDelayPreRight, pendingModels[delayModelSlot + 1]);
        applyPendingModel (multimodeDelayPost, pendingModels[delayModelSlot + 2]);
        // What the trace players' metadata prepared (models, responses, flags) comes with the values.
        const bool tracesTaken = tracer.takeTracePlayerSets();
        if (previewTracePlayer.takePendingSet() || tracesTaken)
            leaveIdle();
        // The guitar chain's model and cabinet selections its metadata asked for, with the same set;
        // the chain runs again from its rest on them.
        if (tracer.hasChangesWaiting())
        {
            leaveIdle();
            tracer.applyPendingSelections();
        }
        if (tracerMutedStartRequested.exchange (false))
            muteBriefly (tracer);
        if (resetRequested.exchange (false))
            reset();
        const bool freshStart = freshStartRequested.exchange (false);
        if (freshStart)
            beginFreshStart();
        // A fresh start plays its first block as a new instance would: silence fades into nothing.
        if (faded)
        {
            fadedSwitchRequested.store (false);
            if (! freshStart)
                switchFade.switched();
        }
    }
    applyingChanges.store (false);
    return applied;
}

void AudioRig::beginChangeSet()
{
    openChangeSets.fetch_add (1);
    // An application that began before this set opened ends before any of the set is written.
    while (applyingChanges.load())
        std::this_thread::yield();
}

void AudioRig::endChangeSet()
{
    openChangeSets.fetch_sub (1);
}

bool AudioRig::hasPendingChanges() const
{
    const bool modelPending = std::any_of (std::begin (pendingModels), std::end (pendingModels),
                                           [] (const auto& m) { return m.load() >= 0; });
    return changes.hasPending() || pendingEffectsActive.load() >= 0 || pendingTracerLayout.load() >= 0
           || tracerMutedStartRequested.load() || resetRequested.load() || freshStartRequested.load() || modelPending;
}

void AudioRig::setBlockParameter (const Block& block, int parameter, float value)
{
    const int slot = changes.slotOf (block);
    if (slot < 0)
        return;
    Block& own = changes.blockAt (slot);
    if (! changeHereIfRunningBlocks ([&] { own.setParameter (parameter, value); }))
        changes.postParameter (slot, parameter, value);
}

float AudioRig::setBlockParameterPlain (const Block& block, int parameter, float plainValue)
{
    const int slot = changes.slotOf (block);
    if (slot < 0 || ! block.isParameterIndex (parameter))
        return 0.0f;
    // The range is fixed once the rig is tuned, so any thread may read it.
    const float value =
        std::clamp (changes.blockAt (slot).getParameterRange (parameter).toNormalisedValue (plainValue), 0.0f, 1.0f);
    setBlockParameter (block, parameter, value);
    return value;
}

void AudioRig::requestBlockReset (const Block& block)
{
    const int slot = changes.slotOf (block);
    if (slot < 0)
        return;
    Block& own = changes.blockAt (slot);
    if (! changeHereIfRunningBlocks ([&] { own.reset(); }))
        changes.postReset (slot);
}

Result AudioRig::setBlockMetadata (const Block& block, const String& name, const Variant& value)
{
    const int slot = changes.slotOf (block);
    return slot < 0 ? Result::fail ("Not a block of the rig") : changes.blockAt (slot).setMetadata (name, value);
}

Result AudioRig::validateBlockMetadata (const Block& block, const String& name, const Variant& value)
{
    const int slot = changes.slotOf (block);
    return slot < 0 ? Result::fail ("Not a block of the rig") : changes.blockAt (slot).validateMetadata (name, value);
}

void AudioRig::setTraceCabinet (int slot, const RadialIR4DCabinetProcessor::IRHandler* handler)
{
    setCabinetIRHandlerOnBothCabinets (tracer.cabinetSectionLeft, tracer.cabinetSectionRight, slot, handler);
}

void AudioRig::requestReset()
{
    if (! changeHereIfRunningBlocks ([this] { reset(); }))
        resetRequested.store (true);
}

void AudioRig::requestFreshStart()
{
    if (! changeHereIfRunningBlocks ([this] { beginFreshStart(); }))
        freshStartRequested.store (true);
}

void AudioRig::beginFreshStart()
{
    reset();
    awaitingResponses = true;
    awaitingSince = std::chrono::steady_clock::now();
}

void AudioRig::setTracerLayout (AudioProcessor::ChannelLayout layout)
{
    if (! changeHereIfRunningBlocks ([&] { applyTracerLayout (static_cast<int> (layout)); }))
        pendingTracerLayout.store (static_cast<int> (layout));
}

Result AudioRig::matchPreviewTrace (const String& noiseFile, const String& processedFile, const String& testSignalFile)
{
    return previewTracePlayer.match (noiseFile, processedFile, testSignalFile);
}

void AudioRig::applyTracerLayout (int layout)
{
    tracer.setChannelLayout (static_cast<AudioProcessor::ChannelLayout> (layout));
}

void AudioRig::setHostTempo (double bpm)
{
    const double previous = lastHostTempo;
    lastHostTempo = bpm;
    if (bpm == previous)
        return;
    leaveIdle();

    const auto tempo = static_cast<float> (bpm);
    AudioProcessor* const tempoBlocks[] = {
        &pingPongDelayPreLeft,  &pingPongDelayPreRight,  &pingPongDelayPost,
        &multimodeDelayPreLeft, &multimodeDelayPreRight, &multimodeDelayPost,
        &tremoloLeft,           &tremoloRight,           &multimodeTremolo,
    };
    for (AudioProcessor* block : tempoBlocks)
        block->setTempo (tempo);
}

void AudioRig::process (float* const* channels, int numChannels, int numInputs, int numOutputs, int numSamples)
{
    if (numChannels < 1 || numSamples < 0)
        return;
    const int chain = numOutputs < 2 || numChannels < 2 ? 0 : routing.load (std::memory_order_relaxed);
    if (chain < 0 || chain > 2)
        return;

    const int n = numSamples;
    const float blockInputGain = inputGain.load (std::memory_order_relaxed);
    // The first block after a preparation or reset has nothing to glide from.
    if (! levelsStarted && n > 0)
    {
        appliedInputGain = blockInputGain;
        appliedOutputGain = outputGain.load (std::memory_order_relaxed);
        levelsStarted = true;
    }
    const float previousInputGain = n > 0 ? std::exchange (appliedInputGain, blockInputGain) : blockInputGain;
    float* const left = channels[0];
    float* const right = chain == 0 ? nullptr : channels[1];
    // Input that is not finite or beyond the bound is no signal: it reaches no block as anything but
    // silence, so no block's state takes it in.
    // (Digital silence, told in wide steps, has nothing to look at.)
    if (! isDigitalSilence (left, n))
        silenceSamplesOutOfBounds (left, n);
    if (chain == 2 && numInputs >= 2 && ! isDigitalSilence (right, n))
        silenceSamplesOutOfBounds (right, n);
    // A mono input bus feeds both sides of the stereo chain.
    if (chain == 2 && numInputs == 1)
        copySamples (right, left, n);

    if (n > 0)
    {
        // The input-level view shows what reaches the plug-in, before the input level.
        inputPeak.raiseToBlockPeak (left, n);
        glideSamples (left, previousInputGain, blockInputGain, n);
        levelMeters[0].followBlockAbs (left, n);
        if (chain == 2)
        {
            glideSamples (right, previousInputGain, blockInputGain, n);
            levelMeters[1].followBlockAbs (right, n);
        }
        else
        {
            levelMeters[1].setState (0.0f);
        }
    }

    // Idle: the input is still digital silence into the same chain, so every block at rest would give
    // exact zeros and keep its state; any other block is run in full, from the state it rests in.
    // A block tells whether it rests over a block of the size prepared at most.
    const bool tracerPlays = tracerOpen.load (std::memory_order_relaxed);
    const bool silentInput = idleDetection && n > 0 && n <= preparedBlockSize && ! tracerPlays
                             && isDigitalSilence (left, n) && (chain != 2 || isDigitalSilence (right, n));
    if (idle && (! silentInput || chain != idleChain || ! everyBlockStaysAtRest (chain)))
        leaveIdle();

    bool stereoEnd = false;
    // This block's zeros come from skipping the blocks (the rig may also come to rest after running it).
    const bool skipped = idle;
    if (skipped)
    {
        for (AudioProcessor* block : chainBlocks[size_t (chain)])
            block->skipSilence (n);
        std::fill (left, left + n, 0.0f);
        if (chain != 0)
            std::fill (right, right + n, 0.0f);
        stereoEnd = chain != 0;
    }
    else
    {
        if (chain == 0)
            stereoEnd = runMonoChain (left, n);
        else if (chain == 1)
            stereoEnd = runMonoToStereoChain (left, right, n);
        else
            stereoEnd = runStereoChain (left, right, n);

        const bool silentOutput = silentInput && isInaudible (left, n) && (! stereoEnd || isInaudible (right, n));
        if (! silentOutput)
            quietBlocks = 0;
        else
        {
            // A block that never rests keeps the count bounded: wrapped back by one interval, the asks
            // keep their cadence.
            if (++quietBlocks >= quietBlocksBeforeIdle + quietBlocksBetweenAsks)
                quietBlocks -= quietBlocksBetweenAsks;
            if (quietBlocks >= quietBlocksBeforeIdle
                && (quietBlocks - quietBlocksBeforeIdle) % quietBlocksBetweenAsks == 0 && everyBlockRests (chain))
            {
                idle = true;
                idleChain = chain;
            }
        }
    }

    if (n == 0)
    {
        if (! stereoEnd)
            levelMeters[3].setState (levelMeters[2].getLevel());
        return;
    }

    applyOutputStage (left, right, stereoEnd, skipped, n);
    switchFade.apply (left, stereoEnd ? right : nullptr, n);

    // A model that blew up (its output not finite or beyond the bound) starts again from silence
    // at the next block; the zeros of a rested one need no look.
    bool silenced = ! skipped && silenceSamplesOutOfBounds (left, n);
    if (stereoEnd && ! skipped)
        silenced = silenceSamplesOutOfBounds (right, n) || silenced;
    if (silenced)
        reset();

    // A mono end plays on both sides of every output layout with two or more channels; the centre
    // of three outputs stays as the adapter cleared it.
    if (! stereoEnd && numOutputs >= 2 && numChannels >= 2)
        copySamples (channels[1], left, n);

    // At rest nothing that sets the latency has changed since the block that measured it.
    if (! skipped || numOutputs != latencyOutputs)
        updateLatency (numOutputs);
    latencyOutputs = numOutputs;
}

// Asked rarely (a block may check its whole state): every block, run in this chain or not, is at rest.
bool AudioRig::everyBlockRests (int chain) const
{
    const auto& blocks = chainBlocks[size_t (chain)];
    return std::all_of (blocks.begin(), blocks.end(),
                        [] (const AudioProcessor* block) { return block->restsOnSilence(); });
}

// The blocks a chain never runs keep their state (and what waits for them) whatever the input.
bool AudioRig::runsInChain (const AudioProcessor& block, int chain) const
{
    if (chain == 2)
        return true;
    const AudioProcessor* const stereoInputOnly[] = { &transposerRight, &noiseGateRight, &pingPongDelayPreRight,
                                                      &multimodeDelayPreRight, &reverbPreRight };
    const AudioProcessor* const stereoEndOnly[] = { &chorusRight, &flangerRight, &phaserRight, &tremoloRight,
                                                    &doubler };
    const auto among = [&] (const auto& blocks)
    { return std::find (std::begin (blocks), std::end (blocks), &block) != std::end (blocks); };
    return ! among (stereoInputOnly) && (chain == 1 || ! among (stereoEndOnly));
}

// Asked at every idle block: cheap questions only.
bool AudioRig::everyBlockStaysAtRest (int chain) const
{
    const auto& blocks = chainBlocks[size_t (chain)];
    return std::all_of (blocks.begin(), blocks.end(),
                        [] (const AudioProcessor* block) { return block->staysAtRestOnSilence(); });
}

// The mono start of both mono chains; true when the Neural Tracer's preview ended the chain there.
bool AudioRig::runMonoInputBlocks (float* left, int n)
{
    tuner.processFloatLayout0 (left, left, n);
    transposerLeft.processFloatLayout0 (left, left, n);
    noiseGateLeft.processFloatLayout0 (left, left, n);
    if (! tracerOpen.load (std::memory_order_relaxed))
        return false;
    previewTracePlayer.processFloatLayout0 (left, left, n);
    return true;
}

bool AudioRig::runMonoChain (float* left, int n)
{
    if (runMonoInputBlocks (left, n))
        return false;
    AudioProcessor* const chain[] = {
        &pingPongDelayPreLeft, &multimodeDelayPreLeft, &reverbPreLeft, &tracer,
        &pingPongDelayPost,    &multimodeDelayPost,    &reverbPost,    &chorusLeft,
        &multimodeChorus,      &flangerLeft,           &phaserLeft,    &tremoloLeft,
        &multimodeTremolo,     &spaceReverb,
    };
    for (AudioProcessor* block : chain)
        block->processFloatLayout0 (left, left, n);
    return false;
}

bool AudioRig::runMonoToStereoChain (float* left, float* right, int n)
{
    if (runMonoInputBlocks (left, n))
        return false;
    pingPongDelayPreLeft.processFloatLayout0 (left, left, n);
    multimodeDelayPreLeft.processFloatLayout0 (left, left, n);
    reverbPreLeft.processFloatLayout0 (left, left, n);
    tracer.processFloatLayout0 (left, left, n);

    // The first post block that acts widens the mono signal; a delay still ringing out counts.
    using State = AudioProcessor::ProcessingState;
    if (pingPongDelayPost.getActiveProcessingState() != State::Bypassed)
    {
        pingPongDelayPost.processFloatLayout2 (left, left, right, n);
        reverbPost.processFloatLayout3 (left, right, left, right, n);
    }
    else if (multimodeDelayPost.getActiveProcessingState() != State::Bypassed)
    {
        multimodeDelayPost.processFloatLayout2 (left, left, right, n);
        reverbPost.processFloatLayout3 (left, right, left, right, n);
    }
    else
    {
        reverbPost.processFloatLayout2 (left, left, right, n);
    }
    runStereoEffects (left, right, n);
    return true;
}

bool AudioRig::runStereoChain (float* left, float* right, int n)
{
    tuner.processFloatLayout3 (left, right, left, right, n);
    transposerLeft.processFloatLayout0 (left, left, n);
    transposerRight.processFloatLayout0 (right, right, n);
    noiseGateLeft.processFloatLayout0 (left, left, n);
    noiseGateRight.processFloatLayout0 (right, right, n);
    if (tracerOpen.load (std::memory_order_relaxed))
    {
        previewTracePlayer.processFloatLayout3 (left, right, left, right, n);
        return true;
    }
    pingPongDelayPreLeft.processFloatLayout0 (left, left, n);
    pingPongDelayPreRight.processFloatLayout0 (right, right, n);
    multimodeDelayPreLeft.processFloatLayout0 (left, left, n);
    multimodeDelayPreRight.processFloatLayout0 (right, right, n);
    reverbPreLeft.processFloatLayout0 (left, left, n);
    reverbPreRight.processFloatLayout0 (right, right, n);
    AudioProcessor* const stereoBlocks[] = { &tracer, &pingPongDelayPost, &multimodeDelayPost, &reverbPost };
    for (AudioProcessor* block : stereoBlocks)
        block->processFloatLayout3 (left, right, left, right, n);
    runStereoEffects (left, right, n);
    return true;
}

// The effects after the widening, shared by both stereo chains.
void AudioRig::runStereoEffects (float* left, float* right, int n)
{
    chorusLeft.processFloatLayout0 (left, left, n);
    chorusRight.processFloatLayout0 (right, right, n);
    multimodeChorus.processFloatLayout3 (left, right, left, right, n);
    AudioProcessor* const pairs[][2] = {
        { &flangerLeft, &flangerRight },
        { &phaserLeft, &phaserRight },
        { &tremoloLeft, &tremoloRight },
    };
    for (auto& pair : pairs)
    {
        pair[0]->processFloatLayout0 (left, left, n);
        pair[1]->processFloatLayout0 (right, right, n);
    }
    AudioProcessor* const stereoBlocks[] = { &multimodeTremolo, &spaceReverb, &doubler };
    for (AudioProcessor* block : stereoBlocks)
        block->processFloatLayout3 (left, right, left, right, n);
}

void AudioRig::applyOutputStage (float* left, float* right, bool stereoEnd, bool skipped, int n)
{
    const float gain = outputGain.load (std::memory_order_relaxed);
    const float previousGain = std::exchange (appliedOutputGain, gain);
    // The zeros of a skipped block stay zeros at any gain.
    if (! skipped)
        glideSamples (left, previousGain, gain, n);
    if (! stereoEnd)
    {
        levelMeters[2].followBlockAbs (left, n);
        levelMeters[3].setState (levelMeters[2].getLevel());
        return;
    }
    if (! skipped)
        glideSamples (right, previousGain, gain, n);
    levelMeters[2].followBlockAbs (left, n);
    levelMeters[3].followBlockAbs (right, n);
}

float AudioRig::measureLatency (int numOutputs) const
{
    const int chain = numOutputs < 2 ? 0 : routing.load (std::memory_order_relaxed);
    if (chain < 0 || chain > 2)
        return 0.0f;
    // Blocks of one channel run side by side with their pair, so one of each pair counts.
    float total = tuner.getLatency() + transposerLeft.getLatency() + noiseGateLeft.getLatency();
    if (tracerOpen.load (std::memory_order_relaxed))
        return total + previewTracePlayer.getLatency();
    const AudioProcessor* const chainBlocks[] = {
        &pingPongDelayPreLeft, &multimodeDelayPreLeft, &reverbPreLeft, &tracer,
        &chorusLeft,           &multimodeChorus,       &flangerLeft,   &phaserLeft,
        &tremoloLeft,          &multimodeTremolo,      &spaceReverb,
    };
    for (const AudioProcessor* block : chainBlocks)
        total += block->getLatency();

    using State = AudioProcessor::ProcessingState;
    if (chain == 1 && pingPongDelayPost.getActiveProcessingState() != State::Bypassed)
        total += pingPongDelayPost.getLatency() + reverbPost.getLatency();
    else if (chain == 1 && multimodeDelayPost.getActiveProcessingState() != State::Bypassed)
        total += multimodeDelayPost.getLatency() + reverbPost.getLatency();
    else
        total += pingPongDelayPost.getLatency() + multimodeDelayPost.getLatency() + reverbPost.getLatency();
    if (chain != 0)
        total += doubler.getLatency();
    return total;
}

void AudioRig::updateLatency (int numOutputs)
{
    latency.store (static_cast<int> (std::lround (measureLatency (numOutputs))), std::memory_order_relaxed);
}

void AudioRig::dispatch (int index, float value)
{
    // The parameters that act on nothing (placeholders, the tuner's switch).
    const ControlMap::Control* control = ControlMap::atHost (index);
    if (control != nullptr && control->receiver == ControlMap::HostBlock::None)
        return;

    using EffectModel = ParameterHost::EffectModel;
    switch (index)
    {
        case noiseGateThresholdIndex:
            for (auto* gate : { &noiseGateLeft, &noiseGateRight })
            {
                setBlockParameter (*gate, gateThresholdParameter, value);
                setBlockParameter (*gate, blockStatusParameter, value > 0.0f ? 1.0f : 0.0f);
            }
            setBlockParameter (tracer, tracerGateThresholdParameter, value);
            setBlockParameter (previewTracePlayer, previewGateThresholdParameter, value);
            return;
        case effectsStatusIndex: requestEffectsActive (value >= 0.5f); return;
        case ampStatusIndex:
            // A traced amplifier of a pack preset stays on.
            if (! (value < 0.5f && host.isPackAmplifierTraced()))
                routeParameterChange (index, value);
            return;
        case delayStatusIndex:
            host.requestModelApplication (EffectModel::delay);
            if (value >= 0.5f && host.hostParameterValue (tailSpilloverIndex) < 0.5f)
                delayResetRequested.store (true, std::memory_order_release);
            host.ensureEffectsSectionOn (value);
            return;
        case delayPositionIndex: host.requestModelApplication (EffectModel::delay); return;
        case reverbStatusIndex:
            if (value >= 0.5f)
            {
                applyReverbPlaces (true);
                if (host.hostParameterValue (tailSpilloverIndex) < 0.5f)
                    reverbResetRequested.store (true, std::memory_order_release);
            }
            else
            {
                for (auto* reverb : { &reverbPreLeft, &reverbPreRight, &reverbPost })
                    setBlockParameter (*reverb, blockStatusParameter, value);
            }
            host.ensureEffectsSectionOn (value);
            return;
        case reverbPositionIndex: applyReverbPlaces (host.hostParameterValue (reverbStatusIndex) >= 0.5f); return;
        case chorusStatusIndex:
            host.requestModelApplication (EffectModel::chorus);
            host.ensureEffectsSectionOn (value);
            return;
        case tremoloStatusIndex:
            host.requestModelApplication (EffectModel::tremolo);
            host.ensureEffectsSectionOn (value);
            return;
        case flangerStatusIndex:
        case phaserStatusIndex:
        case spaceReverbStatusIndex:
        case doublerStatusIndex:
            routeParameterChange (index, value);
            host.ensureEffectsSectionOn (value);
            return;
        case outputLevelIndex:
            // -24 dB to +24 dB.
            outputGain = static_cast<float> (std::pow (10.0, (48.0 * value - 24.0) * 0.05));
            return;
        case tailSpilloverIndex:
            for (auto* delay : { &pingPongDelayPreLeft, &pingPongDelayPreRight, &pingPongDelayPost })
                setBlockParameter (*delay, pingPongSpilloverParameter, value);
            for (auto* delay : { &multimodeDelayPreLeft, &multimodeDelayPreRight, &multimodeDelayPost })
                setBlockParameter (*delay, multimodeDelaySpilloverParameter, value);
            for (auto* reverb : { &reverbPreLeft, &reverbPreRight, &reverbPost })
                setBlockParameter (*reverb, reverbSpilloverParameter, value);
            setBlockParameter (spaceReverb, spaceReverbSpilloverParameter, value);
            return;
        default: break;
    }

    routeParameterChange (index, value);
    if (isStompStatus (index))
        host.ensureStompsSectionOn (value);
}

void AudioRig::routeParameterChange (int index, float value)
{
    const ControlMap::Control* control = ControlMap::atHost (index);
    if (control == nullptr)
        return;
    // A chain receiver takes the chain's id, the others their own parameter; the delay, chorus and
    // tremolo parameters shared by the plain and the multimode blocks reach the twin as well.
    const int parameter = control->receiver == ControlMap::HostBlock::Chain
                              ? control->chain
                              : static_cast<int> (control->receiverParameter);
    routeToReceiver (control->receiver, parameter, value);
    routeToReceiver (control->twin, control->twinParameter, value);
}

void AudioRig::routeToReceiver (ControlMap::HostBlock receiver, int parameter, float value)
{
    const auto forward = [this, parameter, value] (std::initializer_list<Block*> blocks)
    {
        for (Block* block : blocks)
            setBlockParameter (*block, parameter, value);
    };

    using ControlMap::HostBlock;
    switch (receiver)
    {
        case HostBlock::Chain: return forward ({ &tracer });
        case HostBlock::PingPongDelay:
            return forward ({ &pingPongDelayPreLeft, &pingPongDelayPreRight, &pingPongDelayPost });
        case HostBlock::MultimodeDelay:
            return forward ({ &multimodeDelayPreLeft, &multimodeDelayPreRight, &multimodeDelayPost });
        case HostBlock::Reverb: return forward ({ &reverbPreLeft, &reverbPreRight, &reverbPost });
        case HostBlock::SpaceReverb: return forward ({ &spaceReverb });
        case HostBlock::Chorus: return forward ({ &chorusLeft, &chorusRight });
        case HostBlock::MultimodeChorus: return forward ({ &multimodeChorus });
        case HostBlock::Flanger: return forward ({ &flangerLeft, &flangerRight });
        case HostBlock::Phaser: return forward ({ &phaserLeft, &phaserRight });
        case HostBlock::Tremolo: return forward ({ &tremoloLeft, &tremoloRight });
        case HostBlock::MultimodeTremolo: return forward ({ &multimodeTremolo });
        case HostBlock::Doubler: return forward ({ &doubler });
        case HostBlock::None:
        case HostBlock::Processor: return;
    }
}

void AudioRig::requestEffectsActive (bool active)
{
    if (! changeHereIfRunningBlocks ([this, active] { setEffectsActive (active); }))
        pendingEffectsActive.store (active ? 1 : 0);
}

void AudioRig::setEffectsActive (bool active)
{
    const auto target = active ? AudioProcessor::Active : AudioProcessor::Bypassed;
    for (size_t i = firstEffectBlock; i < blocksInOrder.size(); ++i)
        if (blocksInOrder[i]->getProcessingState() != target)
            blocksInOrder[i]->setProcessingState (target, false);
}

// With the reverb on, the position picks the pair before the amplifier or the one after it.
void AudioRig::applyReverbPlaces (bool on)
{
    const bool afterAmplifier = host.hostParameterValue (reverbPositionIndex) >= 0.5f;
    const float pre = on && ! afterAmplifier ? 1.0f : 0.0f;
    const float post = on && afterAmplifier ? 1.0f : 0.0f;
    setBlockParameter (reverbPreLeft, blockStatusParameter, pre);
    setBlockParameter (reverbPreRight, blockStatusParameter, pre);
    setBlockParameter (reverbPost, blockStatusParameter, post);
}

template <typename Multimode>
void AudioRig::chooseMultimodeModel (Multimode& block, int slot, const char* blockModel)
{
    const Variant name (blockModel);
    // The block's "Model" entry is written where the change applies at once; handed over, the
    // audio thread runs the model without the entry (writing it would allocate there).
    if (! changeHereIfRunningBlocks ([&] { block.setMetadata (modelKey, name); }))
        if (const int index = block.modelIndexOf (name); index >= 0)
            pendingModels[slot].store (index);
}

void AudioRig::applyChorusModel (const Variant& model, float status)
{
    if (const char* blockModel = applyModulationModel (*this, model, status, chorusDigital, chorusModels, chorusLeft,
                                                       chorusRight, multimodeChorus))
        chooseMultimodeModel (multimodeChorus, chorusModelSlot, blockModel);
}

void AudioRig::applyTremoloModel (const Variant& model, float status)
{
    if (const char* blockModel = applyModulationModel (*this, model, status, tremoloDigital, tremoloModels, tremoloLeft,
                                                       tremoloRight, multimodeTremolo))
        chooseMultimodeModel (multimodeTremolo, tremoloModelSlot, blockModel);
}

void AudioRig::applyDelayModel (const Variant& model, bool on, bool afterAmplifier)
{
    const float pre = on && ! afterAmplifier ? 1.0f : 0.0f;
    const float post = on && afterAmplifier ? 1.0f : 0.0f;

    const bool digital = isModel (model, delayDigital);
    Block* const pingPong[] = { &pingPongDelayPreLeft, &pingPongDelayPreRight, &pingPongDelayPost };
    MultimodeDelay* const multimodeDelays[] = { &multimodeDelayPreLeft, &multimodeDelayPreRight, &multimodeDelayPost };
    Block* const multimode[] = { multimodeDelays[0], multimodeDelays[1], multimodeDelays[2] };
    auto* const silent = digital ? multimode : pingPong;
    auto* const playing = digital ? pingPong : multimode;
    for (int i = 0; i < 3; ++i)
        setBlockParameter (*silent[i], blockStatusParameter, 0.0f);
    setBlockParameter (*playing[0], blockStatusParameter, pre);
    setBlockParameter (*playing[1], blockStatusParameter, pre);
    setBlockParameter (*playing[2], blockStatusParameter, post);
    if (! digital)
        if (const char* blockModel = blockModelOf (model, delayModels))
            for (int i = 0; i < 3; ++i)
                chooseMultimodeModel (*multimodeDelays[i], delayModelSlot + i, blockModel);

    // Between the families no delayed sound of the other one may remain; the delays are reset by
    // the audio thread, at the start of its next block.
    if (digital != lastDelayWasDigital)
    {
        lastDelayWasDigital = digital;
        delayResetRequested.store (true, std::memory_order_release);
    }
}

void AudioRig::muteTracerBriefly()
{
    if (! changeHereIfRunningBlocks ([this] { muteBriefly (tracer); }))
        tracerMutedStartRequested.store (true);
}
} // namespace Norvex
