/*
 * Plays audio through a neural model, then through a tone chain: either a three-band equaliser
 * with a make-up gain, or tonestack, power amp, cabinet and compensation response. Parameter and
 * metadata changes do not rebuild the chain where they arrive; they mostly store atomics and raise
 * pending marks. Each processing entry takes the published set over at the start of its block, and
 * the knob marks are consumed just before the model runs. A block and a matching exclude each
 * other through blockMutex, and a change being configured holds back the take-over through
 * ConfigurationWindow.
 */
#include "zezida_voradi/player/NeuralTracePlayer.h"

#include "dsp/amps/poweramp/DefaultPowerampFilterOnly.h"
#include "dsp/amps/tonestacks/BaxandallTonestack.h"
#include "dsp/amps/tonestacks/FMVTonestack.h"
#include "dsp/cabinets/Azimut.h"
#include "dsp/cabinets/ImpulseResponseText.h"
#include "zezida_voradi/player/SinglePrecisionStage.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace Norvex
{

namespace
{
// The player parameter each routing column answers to.
constexpr int knobParameters[TraceTonestacks::knobCount] = { NeuralTracePlayer::TonestackBassParameter,
                                                             NeuralTracePlayer::TonestackMiddleParameter,
                                                             NeuralTracePlayer::TonestackTrebleParameter,
                                                             NeuralTracePlayer::VolumeParameter };

// Searches the column table, so bass gives 0 and volume gives 3. A parameter without a column
// gives -1, which must not reach the array index or the bit shift in applyParameter.
int knobOf (int parameter)
{
    for (int k = 0; k < TraceTonestacks::knobCount; ++k)
        if (knobParameters[k] == parameter)
            return k;
    return -1;
}

// Slots in the binder array beyond the routing binders 0 to 21; a new tonestack entry that needs
// its own binder must not run into them.
constexpr int fmvVariantBinderIndex = 22;
constexpr int baxandallBinderIndex = 24;
constexpr int powerAmpBinderIndex = 25;

} // namespace

NeuralTracePlayer::NeuralTracePlayer (const String& componentName)
    : ProgrammableSpecializedAudioProcessor<double> (componentName, NumParameters, 2, 2),
      modelSlot (std::make_unique<NeuralTraceModelSlot>()), toneStacksLeft (std::make_unique<TraceTonestacks>()),
      toneStacksRight (std::make_unique<TraceTonestacks>()),
      powerAmpLeft (std::make_unique<DefaultPowerampFilterOnly>()),
      powerAmpRight (std::make_unique<DefaultPowerampFilterOnly>())
{
    // The equaliser array holds two filters per band, left then right, so i / 2 picks the band:
    // filters 0 and 1 are the 200 Hz shelf, 2 and 3 the 700 Hz peak, 4 and 5 the 1500 Hz shelf.
    // processToneChain relies on the same layout.
    const float frequencies[3] = { 200.0f, 700.0f, 1500.0f };
    const int32_t types[3] = { VicanekFilter<double>::LowShelfFirstOrder, VicanekFilter<double>::PeakSymmetric,
                               VicanekFilter<double>::HighShelfFirstOrder };
    for (size_t i = 0; i < equaliser.size(); ++i)
    {
        auto& filter = equaliser[i];
        filter.sampleRate = 44100.0f;
        filter.frequency = frequencies[i / 2];
        filter.q = 0.707f;
        // Gain is a linear factor here, so 1.0 leaves the band flat; the parameter's decibels are
        // converted in applyParameter.
        filter.gain = 1.0f;
        filter.mix = 1.0f;
        filter.type = types[i / 2];
        filter.computeCoefficients();
    }
    for (auto& value : knobValues)
        value.store (0.5f);
    for (auto& value : powerAmpValues)
        value.store (0.5f);
    for (auto& gain : equaliserGains)
        gain.store (1.0f);

    // The model slot and both compensations hand their new set-ups over when this player asks, so
    // takeSetWhenNoChangeOpen can swap them at one point between blocks.
    modelSlot->ownerTakesLatest();
    compensationLeft.ownerTakesResponses();
    compensationRight.ownerTakesResponses();
    modelSlot->setHostSampleRate (44100.0);

    // The routing, both ways: binder 0 serves the FMV, PV and Baxandall entries, binders 1 to 21
    // the entries 3 to 23.
    for (int entry = TraceTonestacks::baxandallEntry; entry < TraceTonestacks::count; ++entry)
    {
        auto& binder = binders[static_cast<size_t> (entry - TraceTonestacks::baxandallEntry)];
        for (int k = 0; k < TraceTonestacks::knobCount; ++k)
            if (TraceTonestacks::routing[static_cast<size_t> (entry)][static_cast<size_t> (k)] >= 0)
                binder.bindIndex (knobParameters[k],
                                  TraceTonestacks::routing[static_cast<size_t> (entry)][static_cast<size_t> (k)]);
    }
    // Each variant is bound to itself, which turns the binder into a membership test: a known
    // variant comes back unchanged, an unknown one as the fallback of -1.
    for (const auto& set : fmvComponentSets())
        binders[fmvVariantBinderIndex].bindIndex (set.variant, set.variant);
    binders[baxandallBinderIndex].bindIndex (8, 0);
    // Needs the resonance, presence and level parameters to have consecutive numbers, as they
    // become power amp parameters 0, 1 and 2 and also the bits of pendingPowerAmp.
    for (int i = 0; i < 3; ++i)
        binders[powerAmpBinderIndex].bindIndex (PowerampResonanceParameter + i, i);

    // applyParameter receives the value on the 0 to 1 scale, while getParameterPlainValue gives it
    // in the range declared here.
    const ParameterRange unit (0.0f, 1.0f);
    // In decibels: the ends of the range become equaliser factors of about 0.126 and 7.94.
    const ParameterRange toneRange (-18.0f, 18.0f);
    addParameter (StatusParameter, "Status", unit, 1.0f);
    // The plain value is an exponent of ten, so the range runs from a factor of 0.1 to a factor of
    // 10.
    addParameter (GainParameter, "Gain", ParameterRange (-1.0f, 1.0f), 0.5f);
    addParameter (VolumeParameter, "Volume", unit, 0.5f);
    addParameter (TonestackBassParameter, "TonestackBass", toneRange, 0.5f);
    addParameter (TonestackMiddleParameter, "TonestackMiddle", toneRange, 0.5f);
    addParameter (TonestackTrebleParameter, "TonestackTreble", toneRange, 0.5f);
    addParameter (PowerampResonanceParameter, "PowerampResonance", unit, 0.5f);
    addParameter (PowerampPresenceParameter, "PowerampPresence", unit, 0.5f);
    addParameter (PowerampLevelParameter, "PowerampLevel", unit, 0.5f);
    addParameter (CabMicXPositionParameter, "CabMicXPosition", unit, 0.5f);
    addParameter (CabMicYPositionParameter, "CabMicYPosition", unit, 0.5f);
    addParameter (CabMicZPositionParameter, "CabMicZPosition", unit, 0.0f);
    addParameter (CabMicAngleParameter, "CabMicAngle", unit, 0.0f);
    addParameter (CabResonanceParameter, "CabResonance", unit, 0.0f);
    addParameter (CabHPFFrequencyParameter, "CabHPFFrequency", unit, 0.0f);
    addParameter (CabLPFFrequencyParameter, "CabLPFFrequency", unit, 1.0f);
    addParameter (NamPlayerGateThresholdParameter, "NamPlayerGateThreshold", ParameterRange (-92.0f, 0.0f), 0.0f);

    addMetadata (TracePlayerKeys::NamModelData, Variant (String()));
    addMetadata (TracePlayerKeys::TraceType, Variant (TracePlayerTraceTypes::AmpCab));
    addMetadata (TracePlayerKeys::TonestackModel, Variant (String ("BognerUberschall")));
    addMetadata (TracePlayerKeys::CompensationSpectrum, Variant (String()));
    addMetadata (TracePlayerKeys::InputLevelScalingFactor, Variant (1.0));
    addMetadata (TracePlayerKeys::ProcessedTracerAudioFileSpectrum, Variant (String()));
    addMetadata (TracePlayerKeys::PreviewRawTrace, Variant (false));
    addMetadata (TracePlayerKeys::CabMatchingAudioFileStartTime, Variant (0.0));
    addMetadata (TracePlayerKeys::CabMatchingAudioFileEndTime, Variant (0.0));

    // No other thread can run a block on an object still being built, so the sets are taken here
    // without blockMutex. The playing state comes last because it depends on the model set-up
    // taken just before.
    applyProgram();
    applyPendingSettings();
    applyPendingProcessingState();
}

NeuralTracePlayer::~NeuralTracePlayer() = default;

NeuralTracePlayer::ConfigurationWindow::ConfigurationWindow (NeuralTracePlayer& p) : player (p)
{
    // One half of a handshake with takeSetWhenNoChangeOpen: this side counts itself in and then
    // looks at takingSet, the other side raises takingSet and then looks at the count. With
    // sequentially consistent atomics at least one of them sees the other, so weakening the memory
    // order of either pair would let a take overlap a change.
    player.openConfigurations.fetch_add (1);
    // A take that began before this change opened ends before any of it is written.
    while (player.takingSet.load())
        std::this_thread::yield();
}

NeuralTracePlayer::ConfigurationWindow::~ConfigurationWindow()
{
    // A count and not a flag, so that nested or overlapping windows hold the take-over back until
    // the last one closes.
    player.openConfigurations.fetch_sub (1);
}

// From here on the processing entries and the gain case no longer take sets by themselves. The
// owner has to call takePendingSet between blocks, or published changes stay pending.
void NeuralTracePlayer::ownerTakesPendingSet() noexcept
{
    pendingSetTakenByOwner = true;
}

// Asks the marks without a lock, so a block with nothing new pays for a few loads and no mutex.
bool NeuralTracePlayer::hasPendingSet() const noexcept
{
    return toneChainSets.hasPending() || modelSlot->hasPendingSetUp() || compensationLeft.hasPendingResponse()
           || compensationRight.hasPendingResponse() || pendingSelection.load (std::memory_order_acquire);
}

bool NeuralTracePlayer::takePendingSet() noexcept
{
    if (! hasPendingSet())
        return false;
    // A matching runs the model on its worker meanwhile: the set waits for the audio thread's next turn.
    std::unique_lock<std::mutex> block (blockMutex, std::try_to_lock);
    // Nothing has been consumed at this point, so every mark stays up and the next call tries
    // again.
    if (! block.owns_lock())
        return false;
    return takeSetWhenNoChangeOpen();
}

// Takes over all that is pending, or nothing while a configuration window is open. The caller must
// make sure no block is running, as the playing set and the tonestack components are written here
// without further locking. The result tells whether anything changed.
bool NeuralTracePlayer::takeSetWhenNoChangeOpen() noexcept
{
    bool taken = false;
    // Must be raised before the count is read; the other way round, a window could open between
    // the two steps and start writing while this take goes on.
    takingSet.store (true);
    if (openConfigurations.load() == 0)
    {
        if (modelSlot->takeLatest())
        {
            // The playing state follows the model now playing.
            updateProcessingState();
            taken = true;
        }
        // One pending side is enough to ask both, which keeps the left and right responses in
        // step.
        if (compensationLeft.hasPendingResponse() || compensationRight.hasPendingResponse())
        {
            compensationLeft.takeLatestResponse();
            compensationRight.takeLatestResponse();
            taken = true;
        }
        if (toneChainSets.take())
        {
            // The input gain is built from the playing set, so it has to be worked out again after
            // the copy, and only a changed factor makes that necessary.
            const double previousInputLevel = playing.inputLevelScalingFactor;
            playing = toneChainSets.getReadRecord();
            if (playing.inputLevelScalingFactor != previousInputLevel)
                updateInputGain();
            taken = true;
        }
        // The tonestack choice travels outside ToneChainSet because taking it also writes
        // component values into the stacks.
        if (pendingSelection.load (std::memory_order_acquire))
        {
            takeTonestackSelection();
            taken = true;
        }
    }
    takingSet.store (false);
    return taken;
}

// Gathers the configuring side's separate atomics into one record, so a block sees flags that
// belong together and not a mixture of old and new. It runs at the end of each metadata change.
void NeuralTracePlayer::publishToneChainSet()
{
    ToneChainSet& set = toneChainSets.getWriteRecord();
    set.stompEqualiserMode = stompEqualiserMode.load();
    set.powerAmpEnabled = powerAmpEnabled.load();
    set.cabinetEnabled = cabinetEnabled.load();
    set.toneChainEnabled = toneChainEnabled.load();
    set.outputMuted = outputMuted.load();
    set.previewRawTrace = previewRawTrace.load();
    set.inputLevelScalingFactor = inputLevelScalingFactor.load();
    toneChainSets.publish();
}

double NeuralTracePlayer::volumeGain (double v)
{
    constexpr double low = static_cast<double> (0.2f);
    constexpr double slope = static_cast<double> (1.6f);
    return v <= 0.5 ? 2.0 * v * low : low + (v - 0.5) * slope;
}

// Only asks: the playing state is worked out where it is taken over, from the "Status" and the model
// set-up the thread that runs the blocks has taken, never from a value another thread still changes.
void NeuralTracePlayer::updateProcessingState()
{
    stateReviewRequested.store (true, std::memory_order_release);
}

void NeuralTracePlayer::applyPendingProcessingState()
{
    // The exchange clears the request before the inputs are read, so a request made meanwhile is
    // kept for the next block and not lost.
    if (! stateReviewRequested.exchange (false, std::memory_order_acq_rel))
        return;
    const bool on = statusOn.load (std::memory_order_acquire) && modelSlot->isPlayingModel();
    const auto state = on ? Active : Bypassed;
    // A start that is still muted is left to run its course: only the state it leads to is set, as
    // switching to Active directly would cut the mute short.
    if (state == Active && getActiveProcessingState() == MutedStart)
    {
        transitionTargetState = Active;
        return;
    }
    setActiveProcessingState (state);
}

using PlayerBase = ProgrammableSpecializedAudioProcessor<double>;

// Every processing entry takes over the pending set (unless its owner does) and the requested playing
// state at the start of its block, then runs the block as the base class does.
#define CORVANE_PLAYER_ENTRY(entry, parameters, arguments) \
    void NeuralTracePlayer::entry parameters               \
    {                                                      \
        if (! pendingSetTakenByOwner)                      \
            takePendingSet();                              \
        applyPendingProcessingState();                     \
        PlayerBase::entry arguments;                       \
    }

// The six entries of one precision: the channel-array entry and the five layouts.
#define CORVANE_PLAYER_ENTRIES(Sample, Precision)                                                                      \
    CORVANE_PLAYER_ENTRY (process,                                                                                     \
                          (const Sample* const* inputs, Sample* const* outputs, int numInputs, int numOutputs, int n), \
                          (inputs, outputs, numInputs, numOutputs, n))                                                 \
    CORVANE_PLAYER_ENTRY (process##Precision##Layout0, (const Sample* input, Sample* output, int n),                   \
                          (input, output, n))                                                                          \
    CORVANE_PLAYER_ENTRY (process##Precision##Layout1, (const Sample* input, Sample* left, Sample* right, int n),      \
                          (input, left, right, n))                                                                     \
    CORVANE_PLAYER_ENTRY (process##Precision##Layout2, (const Sample* input, Sample* left, Sample* right, int n),      \
                          (input, left, right, n))                                                                     \
    CORVANE_PLAYER_ENTRY (process##Precision##Layout3,                                                                 \
                          (const Sample* inLeft, const Sample* inRight, Sample* left, Sample* right, int n),           \
                          (inLeft, inRight, left, right, n))                                                           \
    CORVANE_PLAYER_ENTRY (process##Precision##Layout4,                                                                 \
                          (const Sample* inLeft, const Sample* inRight, Sample* left, Sample* right, int n),           \
                          (inLeft, inRight, left, right, n))

// The order inside each entry matters: taking a new model asks for a review of the playing state,
// and the state step right after it answers that request in the same block.
CORVANE_PLAYER_ENTRIES (float, Float)
CORVANE_PLAYER_ENTRIES (double, Double)

#undef CORVANE_PLAYER_ENTRIES
#undef CORVANE_PLAYER_ENTRY

void NeuralTracePlayer::updateInputGain()
{
    // A plain value of 0 gives a factor of 1, and 1 gives 10; with an input level factor of 0.5
    // the latter becomes 5. The factor comes from the set taken over, not from the one still being
    // configured.
    const float r = getParameterPlainValue (GainParameter);
    const double gain = static_cast<double> (std::pow (10.0f, r)) * playing.inputLevelScalingFactor;
    effectiveInputGain.store (gain, std::memory_order_relaxed);
    modelSlot->inputGain.store (static_cast<float> (gain), std::memory_order_relaxed);
}

void NeuralTracePlayer::setCabinetParameter (int azimutIndex, float value)
{
    cabinetLeft.getAzimut().setParameter (azimutIndex, value);
    cabinetRight.getAzimut().setParameter (azimutIndex, value);
}

// Knob, equaliser and power amp values are parked in atomics with a pending mark, since their
// stages are recomputed by the thread that runs the blocks. Cabinet and gate values are handed on
// at once.
void NeuralTracePlayer::applyParameter (int index, float value)
{
    switch (index)
    {
        case StatusParameter:
            statusOn.store (value >= 0.5f, std::memory_order_release);
            updateProcessingState();
            break;
        case GainParameter:
            // Worked out with the input level of the set taken: a player on its own takes its set first.
            if (! pendingSetTakenByOwner)
                takePendingSet();
            updateInputGain();
            break;

        case VolumeParameter:
        case TonestackBassParameter:
        case TonestackMiddleParameter:
        case TonestackTrebleParameter:
        {
            const int knob = knobOf (index);
            knobValues[static_cast<size_t> (knob)].store (value, std::memory_order_relaxed);
            // The value is stored before its bit is raised with release order, so whoever takes
            // the bit with acquire order also sees the value. Volume, column 3, raises bit 8.
            pendingKnobs.fetch_or (1u << knob, std::memory_order_release);
            if (index == VolumeParameter)
            {
                // Kept a second time because the stomp path and tonestacks without a volume
                // control of their own apply it as a plain gain.
                volume.store (value, std::memory_order_relaxed);
            }
            else
            {
                // The same knob serves both paths: the tonestacks get its 0 to 1 position, the
                // equaliser its decibels as a factor, so 6 dB becomes about 2. The index needs
                // bass, middle and treble to be numbered consecutively.
                const float r = getParameterPlainValue (index);
                equaliserGains[static_cast<size_t> (index - TonestackBassParameter)].store (std::pow (10.0f, r * 0.05f),
                                                                                            std::memory_order_relaxed);
                pendingEqualiser.store (true, std::memory_order_release);
            }
            break;
        }

        case PowerampResonanceParameter:
        case PowerampPresenceParameter:
        case PowerampLevelParameter:
        {
            const int bound = binders[powerAmpBinderIndex].getBoundIndex (index, -1);
            if (bound >= 0)
            {
                powerAmpValues[static_cast<size_t> (bound)].store (value, std::memory_order_relaxed);
                pendingPowerAmp.fetch_or (1u << bound, std::memory_order_release);
            }
            break;
        }

        case CabMicXPositionParameter:
        {
            // X and Y reach the cabinets as a pair, the coordinate that did not move being read
            // back from its parameter.
            const float y = getParameterValue (CabMicYPositionParameter);
            for (auto* cabinet : { &cabinetLeft, &cabinetRight })
            {
                cabinet->getAzimut().setParameter (Azimut::XParameter, value);
                cabinet->getAzimut().setParameter (Azimut::YParameter, y);
            }
            break;
        }
        case CabMicYPositionParameter:
        {
            const float x = getParameterValue (CabMicXPositionParameter);
            for (auto* cabinet : { &cabinetLeft, &cabinetRight })
            {
                cabinet->getAzimut().setParameter (Azimut::XParameter, x);
                cabinet->getAzimut().setParameter (Azimut::YParameter, value);
            }
            break;
        }
        case CabMicZPositionParameter: setCabinetParameter (Azimut::ZParameter, value); break;
        case CabResonanceParameter: setCabinetParameter (Azimut::ResonanceParameter, value); break;
        case CabHPFFrequencyParameter: setCabinetParameter (Azimut::HighPassParameter, value); break;
        case CabLPFFrequencyParameter: setCabinetParameter (Azimut::LowPassParameter, value); break;
        case CabMicAngleParameter:
            cabinetLeft.setMicAngle (value);
            cabinetRight.setMicAngle (value);
            break;

        case NamPlayerGateThresholdParameter:
            modelSlot->gateThresholdDb.store (getParameterPlainValue (index), std::memory_order_relaxed);
            // The bottom of the travel means no gate at all, not a gate at the lowest threshold;
            // any position above it switches the gate on.
            modelSlot->gateEnabled.store (value > 0.0f, std::memory_order_relaxed);
            break;

        default: break;
    }
}

// Refuses a compensation text that cannot be decoded. Empty text passes, as it stands for no
// compensation, and so does a value that is not a string.
Result NeuralTracePlayer::validateMetadata (const String& entryName, const Variant& value)
{
    if (entryName == TracePlayerKeys::CompensationSpectrum && value.isString() && ! value.getString().isEmpty()
        && ! decodeResponseText (value.getString()).has_value())
        return Result::fail ("Invalid compensation spectrum");
    return Result::ok();
}

Result NeuralTracePlayer::setMetadata (const String& entryName, const Variant& value)
{
    const std::lock_guard<std::recursive_mutex> configuring (configurationLock);
    // Opened after the lock is held, so the audio thread's take-over is not held back while this
    // thread waits its turn. Destruction runs in reverse, closing the window before the lock is
    // released.
    const ConfigurationWindow window (*this);
    return PlayerBase::setMetadata (entryName, value);
}

Variant NeuralTracePlayer::copyMetadata (const String& entryName) const
{
    const std::lock_guard<std::recursive_mutex> configuring (configurationLock);
    // Returned by value under the lock, so the caller's copy stays intact when another thread
    // changes the entry; an unknown name gives an empty Variant.
    return hasMetadata (entryName) ? getMetadata (entryName) : Variant();
}

void NeuralTracePlayer::setSampleRate (float rate)
{
    // Rate and block size changes share the lock with metadata changes, so the stages are not
    // reconfigured by two threads at once.
    const std::lock_guard<std::recursive_mutex> configuring (configurationLock);
    PlayerBase::setSampleRate (rate);
}

void NeuralTracePlayer::setBlockSize (int size)
{
    const std::lock_guard<std::recursive_mutex> configuring (configurationLock);
    PlayerBase::setBlockSize (size);
}

// Updates the configuring side's values for one entry. What a block plays changes later, when the
// set published at the end is taken over.
void NeuralTracePlayer::metadataChanged (const String& entryName, const Variant& value)
{
    if (entryName == TracePlayerKeys::NamModelData)
    {
        // The playing state is worked out again when the set-up is taken over.
        modelSlot->load (value);
    }
    else if (entryName == TracePlayerKeys::TraceType)
    {
        const String& text = value.getString();
        // Stomp turns the equaliser path on and both amp and cabinet off. AmpCab and StompAmpCab
        // use amp and cabinet, and any other text leaves the amp on without a cabinet.
        stompEqualiserMode.store (text == TracePlayerTraceTypes::Stomp);
        powerAmpEnabled.store (! (text == TracePlayerTraceTypes::Stomp));
        cabinetEnabled.store (text == TracePlayerTraceTypes::AmpCab || text == TracePlayerTraceTypes::StompAmpCab);
    }
    else if (entryName == TracePlayerKeys::TonestackModel)
    {
        applyTonestackSelection (selectTonestack (value.getString()));
    }
    else if (entryName == TracePlayerKeys::CompensationSpectrum)
    {
        applyCompensation (value.getString());
    }
    else if (entryName == TracePlayerKeys::InputLevelScalingFactor)
    {
        inputLevelScalingFactor.store (value.getDouble());
    }
    else if (entryName == TracePlayerKeys::PreviewRawTrace)
    {
        previewRawTrace.store (value.getBool());
        // The compensation response itself is untouched, so leaving the preview brings the chain
        // back without decoding the text again.
        updateToneChainFlags();
    }
    publishToneChainSet();
}

void NeuralTracePlayer::updateToneChainFlags()
{
    const bool hasCompensation = ! getMetadata (TracePlayerKeys::CompensationSpectrum).getString().isEmpty();
    toneChainEnabled.store (hasCompensation && ! previewRawTrace.load());
}

// The compensation decides whether the tone chain runs. Without one, every type but Stomp is
// muted; Stomp stays audible because its path does not use the response.
void NeuralTracePlayer::applyCompensation (const String& text)
{
    if (text.isEmpty())
    {
        outputMuted.store (! (getMetadata (TracePlayerKeys::TraceType).getString() == TracePlayerTraceTypes::Stomp));
        toneChainEnabled.store (false);
        compensationLeft.resetImpulseResponse();
        compensationRight.resetImpulseResponse();
        return;
    }
    outputMuted.store (false);
    toneChainEnabled.store (! previewRawTrace.load());
    if (const auto values = decodeResponseText (text))
    {
        // The first decoded value is passed on its own and the others are the taps, so five values
        // give four taps starting at the second value.
        const int taps = static_cast<int> (values->size()) - 1;
        compensationLeft.setImpulseResponse (values->data() + 1, taps, (*values)[0]);
        compensationRight.setImpulseResponse (values->data() + 1, taps, (*values)[0]);
    }
}

// The three values are written relaxed and published by the release store of the mark, which
// therefore has to stay last.
void NeuralTracePlayer::applyTonestackSelection (const TonestackSelection& selection)
{
    pendingComponents.store (selection.components, std::memory_order_relaxed);
    toneStackIndexPending.store (selection.entry, std::memory_order_relaxed);
    volumeHandledPending.store (selection.handlesVolume, std::memory_order_relaxed);
    pendingSelection.store (true, std::memory_order_release);
}

// Unlike takePendingSet this does not try blockMutex, so it may be called only where no block can
// run at the same time.
void NeuralTracePlayer::applyPendingSettings()
{
    takeSetWhenNoChangeOpen();
    applyPendingKnobSettings();
}

void NeuralTracePlayer::takeTonestackSelection() noexcept
{
    if (pendingSelection.exchange (false, std::memory_order_acquire))
    {
        const int32_t components = pendingComponents.load (std::memory_order_relaxed);
        // Zero or above names an FMV variant and baxandallSet the Baxandall components. For any
        // other negative value no components are written and only the entry and its volume flag
        // change.
        if (components >= 0)
        {
            const int row = binders[fmvVariantBinderIndex].getBoundIndex (components, -1);
            for (const auto& set : fmvComponentSets())
                if (set.variant == row)
                {
                    writeFmvComponents (toneStacksLeft->fmv(), set);
                    writeFmvComponents (toneStacksRight->fmv(), set);
                }
        }
        else if (components == TonestackSelection::baxandallSet)
        {
            writeBaxandallComponents (toneStacksLeft->baxandall(), baxandallBassComponents());
            writeBaxandallComponents (toneStacksRight->baxandall(), baxandallBassComponents());
        }
        // Stored after the components, so the entry becomes current with its new values already in
        // place.
        toneStackIndex.store (toneStackIndexPending.load (std::memory_order_relaxed), std::memory_order_release);
        toneStackHandlesVolume.store (volumeHandledPending.load (std::memory_order_relaxed), std::memory_order_release);
    }
}

void NeuralTracePlayer::applyPendingKnobSettings()
{
    // Taking all bits in one exchange means a knob turned during the loop raises its bit again and
    // is served in the next block.
    if (const uint32_t knobs = pendingKnobs.exchange (0, std::memory_order_acquire); knobs != 0)
        for (int k = 0; k < TraceTonestacks::knobCount; ++k)
            if ((knobs & (1u << k)) != 0)
            {
                const float x = knobValues[static_cast<size_t> (k)].load (std::memory_order_relaxed);
                // Every tonestack gets the new position, not just the one playing, so a later
                // change of model finds its knobs where the user left them.
                for (int entry = 0; entry < TraceTonestacks::count; ++entry)
                {
                    const int parameter =
                        TraceTonestacks::routing[static_cast<size_t> (entry)][static_cast<size_t> (k)];
                    // A negative route means this tonestack has no such control.
                    if (parameter < 0)
                        continue;
                    toneStacksLeft->setTarget (entry, parameter, x);
                    toneStacksRight->setTarget (entry, parameter, x);
                }
            }

    if (pendingEqualiser.exchange (false, std::memory_order_acquire))
        for (size_t i = 0; i < equaliser.size(); ++i)
        {
            // Both filters of a band read the same gain, which keeps left and right alike; the
            // coefficients depend on it and must follow.
            equaliser[i].gain = equaliserGains[i / 2].load (std::memory_order_relaxed);
            equaliser[i].computeCoefficients();
        }

    if (const uint32_t bound = pendingPowerAmp.exchange (0, std::memory_order_acquire); bound != 0)
        for (int i = 0; i < 3; ++i)
            if ((bound & (1u << i)) != 0)
            {
                const float x = powerAmpValues[static_cast<size_t> (i)].load (std::memory_order_relaxed);
                powerAmpLeft->setParameter (i, x);
                powerAmpRight->setParameter (i, x);
            }
}

// Reaches stages that are not playing as well, so switching the trace type or tonestack later
// needs no further preparation. The equaliser's coefficients depend on the rate and are computed
// again.
void NeuralTracePlayer::onSampleRateChanged (float newRate)
{
    modelSlot->setHostSampleRate (newRate);
    toneStacksLeft->setSampleRate (newRate);
    toneStacksRight->setSampleRate (newRate);
    for (auto& filter : equaliser)
    {
        filter.sampleRate = newRate;
        filter.computeCoefficients();
    }
    powerAmpLeft->setSampleRate (newRate);
    powerAmpRight->setSampleRate (newRate);
    cabinetLeft.setSampleRate (newRate);
    cabinetRight.setSampleRate (newRate);
    compensationLeft.setSampleRate (newRate);
    compensationRight.setSampleRate (newRate);
}

void NeuralTracePlayer::onBlockSizeChanged (int newSize)
{
    modelSlot->setBlockSize (newSize);
    powerAmpLeft->setBlockSize (newSize);
    powerAmpRight->setBlockSize (newSize);
    if (newSize > 0)
    {
        cabinetLeft.setBlockSize (newSize);
        cabinetRight.setBlockSize (newSize);
        compensationLeft.setBlockSize (newSize);
        compensationRight.setBlockSize (newSize);
        // The scratch grows but does not shrink: a block size of 512 asks for 1024 floats, and
        // going down to 256 keeps them. Sizing it here spares the blocks an allocation.
        if (floatScratch.size() < static_cast<size_t> (2 * newSize))
            floatScratch.assign (static_cast<size_t> (2 * newSize), 0.0f);
    }
    for (auto& player : recordedAudioPlayers)
        player.setBlockSize (newSize);
}

void NeuralTracePlayer::onReset()
{
    // The trace's own memories are cleared by the audio thread at its next block.
    modelSlot->requestClear();
    // The count of quiet samples describes memories that are being cleared, so it starts again
    // with them.
    quiet.restart();
    toneStacksLeft->reset();
    toneStacksRight->reset();
    for (auto& filter : equaliser)
        filter.reset();
    powerAmpLeft->reset();
    powerAmpRight->reset();
    cabinetLeft.reset();
    cabinetRight.reset();
    compensationLeft.reset();
    compensationRight.reset();
    for (auto& player : recordedAudioPlayers)
        player.reset();
}

// Works in place on one channel of the model's output, side 0 being left and 1 right. It reads the
// playing set, which does not change during a block because sets are taken between blocks.
void NeuralTracePlayer::processToneChain (int side, double* samples, int n)
{
    if (playing.stompEqualiserMode)
    {
        // A raw preview leaves the model's output as it is, without equaliser, make-up gain or
        // volume.
        if (playing.previewRawTrace)
            return;
        for (int band = 0; band < 3; ++band)
        {
            // Two filters per band: the right channel of the middle band is 2 * 1 + 1 = 3. Each
            // channel needs its own filter because the filter remembers past samples.
            auto& filter = equaliser[static_cast<size_t> (2 * band + side)];
            for (int i = 0; i < n; ++i)
                samples[i] = filter.processSample (samples[i]);
        }
        const double gain = stompMakeUpGain;
        const double level = volumeGain (volume.load (std::memory_order_relaxed));
        for (int i = 0; i < n; ++i)
            samples[i] = samples[i] * gain * level;
        return;
    }
    if (! playing.toneChainEnabled)
        return;

    TraceTonestacks& toneStacks = side == 0 ? *toneStacksLeft : *toneStacksRight;
    toneStacks.get (toneStackIndex.load (std::memory_order_relaxed)).processBlock (samples, samples, n);
    // A tonestack with its own volume control has already received the knob through the routing,
    // and applying the gain too would count it twice.
    if (! toneStackHandlesVolume.load (std::memory_order_relaxed))
    {
        const double level = volumeGain (volume.load (std::memory_order_relaxed));
        for (int i = 0; i < n; ++i)
            samples[i] *= level;
    }
    if (playing.powerAmpEnabled)
        (side == 0 ? *powerAmpLeft : *powerAmpRight).process (samples, samples, n);
    if (playing.cabinetEnabled)
        runSinglePrecisionStage (side == 0 ? cabinetLeft : cabinetRight, samples, n, floatScratch);
    // Runs last and for every trace type on this path, whether or not amp and cabinet are in use.
    // Like the cabinet it works in single precision, with floatScratch for the conversion.
    runSinglePrecisionStage (side == 0 ? compensationLeft : compensationRight, samples, n, floatScratch);
}

// Tells whether blocks of silence may be skipped. Any pending change answers no, since it is
// applied inside a block and may move the stages away from rest.
bool NeuralTracePlayer::restsOnSilence (bool still) const
{
    const bool stereo = lastRunStereo;
    const double rate = getSampleRate();
    if (rate <= 0.0 || pendingKnobs.load (std::memory_order_acquire) != 0
        || pendingPowerAmp.load (std::memory_order_acquire) != 0 || pendingEqualiser.load (std::memory_order_acquire)
        || pendingSelection.load (std::memory_order_acquire) || ! modelSlot->isSettledOnSilence (stereo))
        return false;
    // The model's settling time is added to the fixed hold: 4800 samples at 48000 Hz make it 0.1
    // seconds longer.
    const double settle = static_cast<double> (modelSlot->silenceSamplesToSettle()) / rate;
    if (! quiet.isLongEnough (rate, restHoldSeconds + settle))
        return false;
    // In these modes processToneChain does not reach the tonestack, cabinet or compensation, so
    // their state has no say.
    if (playing.outputMuted || playing.stompEqualiserMode || ! playing.toneChainEnabled)
        return true;
    const int entry = toneStackIndex.load (std::memory_order_relaxed);
    const auto sideRests = [&] (int side)
    {
        const auto rests = [still] (const AudioProcessor& stage)
        { return still ? stage.staysAtRestOnSilence() : stage.restsOnSilence(); };
        const TraceTonestacks& toneStacks = side == 0 ? *toneStacksLeft : *toneStacksRight;
        // A tonestack still gliding towards a knob position has to keep running to get there. The
        // cabinet is asked only if it is in use.
        return ! toneStacks.isGliding (entry)
               && (! playing.cabinetEnabled || rests (side == 0 ? cabinetLeft : cabinetRight))
               && rests (side == 0 ? compensationLeft : compensationRight);
    };
    // After a mono run the right side has not been fed, so its state is ignored.
    return sideRests (0) && (! stereo || sideRests (1));
}

// Moves the stages on by the time that was skipped, under the same conditions as the real run: a
// muted player does not run its model, so the model is not advanced either. A change to the
// conditions in processToneChain has to be repeated here.
void NeuralTracePlayer::onSilenceSkipped (int numSamples)
{
    const bool stereo = lastRunStereo;
    if (! playing.outputMuted)
        modelSlot->skipSilence (numSamples, stereo);
    if (playing.outputMuted || playing.stompEqualiserMode || ! playing.toneChainEnabled)
        return;
    for (int side = 0; side < (stereo ? 2 : 1); ++side)
    {
        if (playing.cabinetEnabled)
            (side == 0 ? cabinetLeft : cabinetRight).skipSilence (numSamples);
        (side == 0 ? compensationLeft : compensationRight).skipSilence (numSamples);
    }
}

void NeuralTracePlayer::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    // Set before the run, so that the silence questions that follow look at the channels actually
    // in use.
    lastRunStereo = false;
    quiet.followRun<double> (
        { input }, { output }, numSamples, QuietCount::inaudibleLevel, [&] { playMono (input, output, numSamples); },
        QuietCount::inaudibleLevel);
}

void NeuralTracePlayer::processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                              int numSamples)
{
    lastRunStereo = true;
    quiet.followRun<double> (
        { inLeft, inRight }, { left, right }, numSamples, QuietCount::inaudibleLevel,
        [&] { playStereo (inLeft, inRight, left, right, numSamples); }, QuietCount::inaudibleLevel);
}

void NeuralTracePlayer::playMono (const double* input, double* output, int numSamples)
{
    // Trying and not waiting keeps the audio thread from blocking on a matching that holds the
    // mutex; the price is a silent block.
    std::unique_lock<std::mutex> block (blockMutex, std::try_to_lock);
    if (! block.owns_lock() || playing.outputMuted)
    {
        // A matching runs recordings through the members: what they hold afterwards is not silence's.
        if (! block.owns_lock())
            quiet.restart();
        std::fill (output, output + numSamples, 0.0);
        return;
    }
    // Needs the mutex, as it writes to stages a matching also uses. After a silent early return
    // the marks are still up, so no knob movement is lost.
    applyPendingKnobSettings();
    modelSlot->processLeft (input, output, numSamples);
    processToneChain (0, output, numSamples);
}

void NeuralTracePlayer::playStereo (const double* inLeft, const double* inRight, double* left, double* right,
                                    int numSamples)
{
    // One lock covers both channels, so left and right play with the same knob settings and
    // neither falls silent alone.
    std::unique_lock<std::mutex> block (blockMutex, std::try_to_lock);
    if (! block.owns_lock() || playing.outputMuted)
    {
        if (! block.owns_lock())
            quiet.restart();
        std::fill (left, left + numSamples, 0.0);
        std::fill (right, right + numSamples, 0.0);
        return;
    }
    applyPendingKnobSettings();
    // The model has separate left and right runs, each followed by its own side of the tone chain,
    // so the channels share settings but no filter memory there.
    modelSlot->processLeft (inLeft, left, numSamples);
    modelSlot->processRight (inRight, right, numSamples);
    processToneChain (0, left, numSamples);
    processToneChain (1, right, numSamples);
}

} // namespace Norvex
