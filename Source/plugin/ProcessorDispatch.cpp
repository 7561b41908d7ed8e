#include "CorvaneProfilerAudioProcessor.h"

#include "common/core/ControlMap.h"

#include <cmath>

// Where a change of a flat parameter goes: the indexes that act on several blocks at once are
// handled here, every other one takes the routing of the blocks that own it. Host automation calls
// this on the audio thread, so nothing here allocates; the effect model routines, which read and
// write metadata, run at once on the message thread and are posted there from any other thread.
namespace
{
constexpr int gateThresholdParameter = 1;
constexpr int tracerGateThresholdParameter = ControlMap::chainId ("NoiseGateThreshold");
constexpr int previewGateThresholdParameter = Norvex::NeuralTracePlayer::NamPlayerGateThresholdParameter;

// The spillover parameter of each delay and reverb block.
constexpr int pingPongSpilloverParameter = 7;
constexpr int multimodeDelaySpilloverParameter = 9;
constexpr int reverbSpilloverParameter = 10;
constexpr int spaceReverbSpilloverParameter = 27;

// Parameters of the instance rather than of the sound: a trace never records them.
bool isKeptOutOfTraces (int index)
{
    const ControlMap::Control* control = ControlMap::atHost (index);
    return control != nullptr && control->keptOutOfTraces;
}

bool isStompStatus (int index)
{
    const ControlMap::Control* control = ControlMap::atHost (index);
    return control != nullptr && control->stompSwitch;
}
} // namespace

void CorvaneProfilerAudioProcessor::onParameterChanged (int index, float value)
{
    dispatchToBlocks (index, value);
    mirrorParameterIntoTrace (index, value);
}

void CorvaneProfilerAudioProcessor::dispatchToBlocks (int index, float value)
{
    // The parameters that act on nothing (placeholders, the tuner's switch).
    const ControlMap::Control* control = ControlMap::atHost (index);
    if (control != nullptr && control->receiver == ControlMap::HostBlock::None)
        return;

    switch (index)
    {
        case noiseGateThresholdIndex:
            for (auto* gate : { &noiseGateLeft, &noiseGateRight })
            {
                gate->setParameter (gateThresholdParameter, value);
                gate->setParameter (blockStatusParameter, value > 0.0f ? 1.0f : 0.0f);
            }
            tracer.setParameter (tracerGateThresholdParameter, value);
            previewTracePlayer.setParameter (previewGateThresholdParameter, value);
            return;
        case effectsStatusIndex: setEffectsActive (value >= 0.5f); return;
        case ampStatusIndex:
            // A traced amplifier of a pack preset stays on.
            if (! (value < 0.5f && profileAmpKind == 1))
                routeParameterChange (index, value);
            return;
        case delayStatusIndex:
            requestModelApplication (delayModelPending);
            if (value >= 0.5f && hostParameterValue (tailSpilloverIndex) < 0.5f)
                delayResetRequested.store (true, std::memory_order_release);
            ensureEffectsSectionOn (value);
            return;
        case delayPositionIndex: requestModelApplication (delayModelPending); return;
        case reverbStatusIndex:
            if (value >= 0.5f)
            {
                applyReverbPlaces (true);
                if (hostParameterValue (tailSpilloverIndex) < 0.5f)
                    reverbResetRequested.store (true, std::memory_order_release);
            }
            else
            {
                for (auto* reverb : { &reverbPreLeft, &reverbPreRight, &reverbPost })
                    reverb->setParameter (blockStatusParameter, value);
            }
            ensureEffectsSectionOn (value);
            return;
        case reverbPositionIndex: applyReverbPlaces (hostParameterValue (reverbStatusIndex) >= 0.5f); return;
        case chorusStatusIndex:
            requestModelApplication (chorusModelPending);
            ensureEffectsSectionOn (value);
            return;
        case tremoloStatusIndex:
            requestModelApplication (tremoloModelPending);
            ensureEffectsSectionOn (value);
            return;
        case flangerStatusIndex:
        case phaserStatusIndex:
        case spaceReverbStatusIndex:
        case doublerStatusIndex:
            routeParameterChange (index, value);
            ensureEffectsSectionOn (value);
            return;
        case outputLevelIndex:
            // -24 dB to +24 dB.
            outputGain = static_cast<float> (std::pow (10.0, (48.0 * value - 24.0) * 0.05));
            return;
        case tailSpilloverIndex:
            for (auto* delay : { &pingPongDelayPreLeft, &pingPongDelayPreRight, &pingPongDelayPost })
                delay->setParameter (pingPongSpilloverParameter, value);
            for (auto* delay : { &multimodeDelayPreLeft, &multimodeDelayPreRight, &multimodeDelayPost })
                delay->setParameter (multimodeDelaySpilloverParameter, value);
            for (auto* reverb : { &reverbPreLeft, &reverbPreRight, &reverbPost })
                reverb->setParameter (reverbSpilloverParameter, value);
            spaceReverb.setParameter (spaceReverbSpilloverParameter, value);
            return;
        default: break;
    }

    routeParameterChange (index, value);
    if (isStompStatus (index))
        ensureStompsSectionOn (value);
}

void CorvaneProfilerAudioProcessor::setEffectsActive (bool active)
{
    const auto target = active ? Norvex::AudioProcessor::Active : Norvex::AudioProcessor::Bypassed;
    for (size_t i = firstEffectBlock; i < blocksInOrder.size(); ++i)
        if (blocksInOrder[i]->getProcessingState() != target)
            blocksInOrder[i]->setProcessingState (target, false);
}

// With the reverb on, the position picks the pair before the amplifier or the one after it.
void CorvaneProfilerAudioProcessor::applyReverbPlaces (bool on)
{
    const bool afterAmplifier = hostParameterValue (reverbPositionIndex) >= 0.5f;
    const float pre = on && ! afterAmplifier ? 1.0f : 0.0f;
    const float post = on && afterAmplifier ? 1.0f : 0.0f;
    reverbPreLeft.setParameter (blockStatusParameter, pre);
    reverbPreRight.setParameter (blockStatusParameter, pre);
    reverbPost.setParameter (blockStatusParameter, post);
}

// The current trace records what the user changes while it plays, so saving the trace keeps it.
// The trace's program belongs to the message thread: a change arriving on another thread (host
// automation) is left in a lock-free cell and recorded there by the timer.
void CorvaneProfilerAudioProcessor::mirrorParameterIntoTrace (int index, float value)
{
    if (loadingTrace || index < 0 || index >= ProcessorParameterList::parameterCount || isKeptOutOfTraces (index))
        return;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        recordInTrace (index, value);
        return;
    }
    const auto cell = static_cast<size_t> (index);
    pendingMirrorValues[cell].store (value, std::memory_order_relaxed);
    pendingMirror[cell].store (true, std::memory_order_release);
    anyPendingMirror.store (true, std::memory_order_release);
}

void CorvaneProfilerAudioProcessor::recordPendingMirrorValues()
{
    if (! anyPendingMirror.exchange (false, std::memory_order_acq_rel))
        return;
    for (size_t cell = 0; cell < pendingMirror.size(); ++cell)
        if (pendingMirror[cell].exchange (false, std::memory_order_acq_rel))
            recordInTrace (static_cast<int> (cell), pendingMirrorValues[cell].load (std::memory_order_relaxed));
}

void CorvaneProfilerAudioProcessor::recordInTrace (int index, float value)
{
    // The registration rebuilds the trace list on its own thread: nothing is recorded meanwhile.
    if (traceManager.isRegistrationRunning())
        return;
    Norvex::Program* const trace = traceManager.getCurrentProgramOfCurrentBank();
    if (trace != nullptr && index < trace->getNumParameters())
        trace->setParameterValue (index, value);
}
