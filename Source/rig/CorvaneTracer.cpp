/*
 * Runs a stereo guitar chain of pedals, trace players, two circuit amplifier cores, cabinets and
 * equalisers on live input, or loops one of two recordings in its place. Parameters arrive in
 * dispatchParameter and metadata in metadataChanged; both either write straight to the stages or
 * leave a request behind anyPending, which applyPendingSelections carries out between blocks.
 * Loading a recording first passes through silenceAndWait, which shares blockMutex with the
 * process methods; these just try the lock and give silence when it is held. The kind of the last
 * live block, mono or stereo, decides which members are asked about rest and moved on through
 * skipped silence.
 */
#include "rig/CorvaneTracer.h"

#include "dsp/amps/core/CorvaneCore.h"
#include "dsp/amps/tonestacks/BaxandallTonestack.h"
#include "dsp/amps/tonestacks/FMVTonestack.h"
#include "dsp/cabinets/Azimut.h"
#include "dsp/cabinets/Azimut4.h"
#include "dsp/cabinets/ExternalIRPathKey.h"
#include "dsp/cabinets/ImpulseResponseText.h"
#include "dsp/cabinets/Zenit.h"
#include "dsp/effects/pitch/PitchShifterAlgorithms.h"
#include "framework/core/AudioFile.h"
#include "framework/dsp/OversamplerStages.h"
#include "framework/dsp/SampleBounds.h"
#include "zezida_voradi/player/SinglePrecisionStage.h"
#include "zezida_voradi/player/TraceMetadataNames.h"
#include "zezida_voradi/player/TraceTonestacks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Norvex
{

namespace
{
// Twenty decibels make a factor of ten, hence the 0.05: -18 dB gives 10^-0.9, about 0.126, 0 dB
// gives 1 and +18 dB about 7.94.
float decibelsToGain (float decibels)
{
    return std::pow (10.0f, 0.05f * decibels);
}
} // namespace

// The order matters: the cores and players must exist before the member lists take their addresses
// and before applyProgram sends values to them. Requests raised along the way are carried out by
// the last call, so the first block does not start with them waiting.
CorvaneTracer::CorvaneTracer()
    : ProgrammableSpecializedAudioProcessor<double> ("Corvane Tracer", numSlots, 2, 2),
      ampOversampler (tracerOversamplerStageSpecs, 3)
{
    for (auto* octaver : { &octaverLeft, &octaverRight })
    {
        octaver->setMetadata (String (PitchShifterAlgorithms::algorithmKey),
                              Variant (String (PitchShifterAlgorithms::lowQualityName)));
        octaver->commitProgram();
    }

    for (int i = 0; i < 2; ++i)
    {
        // The raw pointer is handed to the oversampler, and getCore later fetches it back by its
        // place there, 0 or 1.
        auto* core = new CorvaneCore();
        // The core is first told the rate at the highest oversampling, not the one of the factor
        // chosen below; onSampleRateChanged later picks a factor for the real rate.
        core->setSampleRate (static_cast<float> (maximumOversampling) * ampOversampler.getSampleRate());
        ampOversampler.addProcessor (core);
    }
    ampOversampler.setFactor (4);

    for (int i = 0; i < numStompPlayers; ++i)
    {
        // With a one-digit number the name takes 28 characters and the closing zero, well inside
        // the 48; snprintf would cut a longer one instead of overrunning the array.
        char name[48];
        std::snprintf (name, sizeof (name), "Neural Tracer Stomp %i Player", i + 1);
        stompPlayers[static_cast<size_t> (i)] = std::make_unique<NeuralTracePlayer> (String (name));
        stompPlayers[static_cast<size_t> (i)]->setMetadata (TracePlayerKeys::TraceType,
                                                            Variant (TracePlayerTraceTypes::Stomp));
    }

    declareParameters();
    declareMetadata();
    fillBinders();
    // The members each stream runs, listed once for the questions and skips of a rested chain.
    for (bool stereo : { false, true })
    {
        // ranInLastStream answers from this flag, so it is set to both kinds of stream in turn
        // while the lists are built. List 0 leaves out the eight right-side members, list 1 holds
        // the whole chain. The lists keep plain addresses, so the members must stay where they
        // are.
        lastStreamWasStereo = stereo;
        forEachMember (
            [&] (AudioProcessor& member)
            {
                if (ranInLastStream (member))
                    streamMembers[stereo ? 1 : 0].push_back (&member);
            });
    }
    // Back to mono, so that questions about rest asked before the first live block use the mono
    // list.
    lastStreamWasStereo = false;

    applyProgram();
    applyPendingSelections();
}

CorvaneTracer::~CorvaneTracer() = default;

// The cast is unchecked: it relies on the constructor having added nothing but CorvaneCore objects
// to the oversampler, and on an index of 0 or 1.
CorvaneCore& CorvaneTracer::getCore (int index) const
{
    return *static_cast<CorvaneCore*> (ampOversampler.getProcessor (index));
}

void CorvaneTracer::declareParameters()
{
    // In id order; the placeholders (ids without a name) are not declared.
    for (int id = 0; id < numSlots; ++id)
    {
        const ControlMap::Control* control = ControlMap::atChain (id);
        if (control == nullptr || ControlMap::chainNameOf (*control)[0] == '\0')
            continue;
        addParameter (id, String (ControlMap::chainNameOf (*control)),
                      ParameterRange (control->chainMinimum, control->chainMaximum), control->chainDefault);
    }
}

void CorvaneTracer::declareMetadata()
{
    addMetadata (TracerKeys::PreampModel, Variant (String ("EVH5150III")));
    addMetadata (TracerKeys::TonestackModel, Variant (String ("JCM800")));
    addMetadata (TracerKeys::PowerampModel, Variant (TracerPowerampNames::Default));
    addMetadata (TracerKeys::PowerampTubes, Variant (String ("EL34")));
    addMetadata (TracerKeys::MatchingEq, Variant (String()));
    addMetadata (TracerKeys::AudioDirect, Variant (String()));
    addMetadata (TracerKeys::AudioReference, Variant (String()));
    addMetadata (TracerKeys::OutputMode, Variant (TracerOutputModeNames::Stream));
    addMetadata (TracerKeys::PlayerAmpType, Variant (TracerPlayerAmpTypes::PlayerAmpTypeCorvaneTracer));
    // Entries 9 to 21 of the key table, thirteen of them, are declared by position with an empty
    // text. Inserting or moving a key in that table changes which names are declared here.
    for (size_t i = 9; i < 22; ++i)
        addMetadata (*TracerKeys::all[i], Variant (String()));
    addMetadata (TracerKeys::NeuralTracerInputLevelScalingFactor, Variant (1.0));
    addMetadata (TracerKeys::NeuralTracerAmpCabIRMode1, Variant (TracerCabIRModes::NeuralTracerAmpCabIRModeInternal));
    addMetadata (TracerKeys::NeuralTracerAmpCabIRMode2, Variant (TracerCabIRModes::NeuralTracerAmpCabIRModeInternal));
    addMetadata (TracerKeys::NeuralTracerAmpExternalCabIR1, Variant (String()));
    addMetadata (TracerKeys::NeuralTracerAmpExternalCabIR2, Variant (String()));
}

// The chain's blocks each take the parameter the control map gives them.
ParameterBinder* CorvaneTracer::binderOf (ControlMap::ChainBlock block)
{
    using ControlMap::ChainBlock;
    // Null means that the block has no binder of its own. fillBinders then offers the row to the
    // amp player's binder, which is how a cabinet control can reach the amp player as well.
    switch (block)
    {
        case ChainBlock::Octaver: return &octaverBinder;
        case ChainBlock::VolumePedal: return &volumePedalBinder;
        case ChainBlock::Wah: return &wahBinder;
        case ChainBlock::Compressor: return &compressorBinder;
        case ChainBlock::StompPlayer1:
        case ChainBlock::StompPlayer2:
        case ChainBlock::StompPlayer3: return &stompBinders[stompSlotOf (block)];
        case ChainBlock::PostEq: return &postEqBinder;
        case ChainBlock::None:
        case ChainBlock::Chain:
        case ChainBlock::Core:
        case ChainBlock::Cabinet1:
        case ChainBlock::Cabinet2: break;
    }
    return nullptr;
}

// Works by distance from the first stomp player, so the three enumerators must stay consecutive:
// StompPlayer1 gives 0 and StompPlayer3 gives 2. A block listed before StompPlayer1 would wrap
// round to a huge index, so callers must have matched a stomp block first.
size_t CorvaneTracer::stompSlotOf (ControlMap::ChainBlock block)
{
    return static_cast<size_t> (block) - static_cast<size_t> (ControlMap::ChainBlock::StompPlayer1);
}

// Turns the rows of the control map into lookups from a chain id to a block's own parameter index,
// then adds the lookups from the tracer's metadata names to the players' names. dispatchParameter
// and metadataChanged depend on both being filled.
void CorvaneTracer::fillBinders()
{
    for (const ControlMap::Control& control : ControlMap::controls)
    {
        if (control.chain == ControlMap::none)
            continue;
        // Stands apart from the choice below, as one row may name a core parameter and a player
        // parameter together.
        if (control.core != ControlMap::none)
            coreBinder.bindIndex (control.chain, control.core);
        // A block with a binder takes the row's chain parameter, or its player number where the
        // row has no chain parameter. The amp player gets a row just when the block has no binder
        // and the row names a player number.
        if (ParameterBinder* binder = binderOf (control.chainBlock))
            binder->bindIndex (control.chain,
                               control.chainParameter != ControlMap::none ? control.chainParameter : control.player);
        else if (control.player != ControlMap::none)
            ampPlayerBinder.bindIndex (control.chain, control.player);
    }

    // One row per stomp player, with the columns in the order model data, tonestack, compensation
    // spectrum; the loop below binds by column, so the order must hold in each row.
    const String* stompKeys[numStompPlayers][3] = {
        { &TracerKeys::NeuralTracerStomp1NamModelData, &TracerKeys::NeuralTracerStomp1TonestackModel,
          &TracerKeys::NeuralTracerStomp1CompensationSpectrum },
        { &TracerKeys::NeuralTracerStomp2NamModelData, &TracerKeys::NeuralTracerStomp2TonestackModel,
          &TracerKeys::NeuralTracerStomp2CompensationSpectrum },
        { &TracerKeys::NeuralTracerStomp3NamModelData, &TracerKeys::NeuralTracerStomp3TonestackModel,
          &TracerKeys::NeuralTracerStomp3CompensationSpectrum },
    };
    for (int s = 0; s < numStompPlayers; ++s)
    {
        auto& binder = stompBinders[static_cast<size_t> (s)];
        binder.bindName (*stompKeys[s][0], TracePlayerKeys::NamModelData);
        binder.bindName (*stompKeys[s][1], TracePlayerKeys::TonestackModel);
        binder.bindName (*stompKeys[s][2], TracePlayerKeys::CompensationSpectrum);
    }

    ampPlayerBinder.bindName (TracerKeys::NeuralTracerAmpNamModelData, TracePlayerKeys::NamModelData);
    ampPlayerBinder.bindName (TracerKeys::NeuralTracerAmpTraceType, TracePlayerKeys::TraceType);
    ampPlayerBinder.bindName (TracerKeys::NeuralTracerAmpTonestackModel, TracePlayerKeys::TonestackModel);
    ampPlayerBinder.bindName (TracerKeys::NeuralTracerAmpCompensationSpectrum, TracePlayerKeys::CompensationSpectrum);
}

// In the loop modes the latency is given as zero; in the live stream it is the oversampler's, and
// the other stages add nothing to the figure.
float CorvaneTracer::getActiveLatency() const
{
    return getOutputMode() == TracerOutputMode::Stream ? ampOversampler.getLatency() : 0.0f;
}

// Finds the power of two that brings the rate to at least four times 44100 Hz, up to the maximum.
// At 48000 Hz, 176400 / 48000 is 3.675, rounded up to 4, so the factor is 4; at 96000 Hz it is
// 1.84, then 2; at 192000 Hz it is 1. A wanted value of 3 also ends at 4, since the loop doubles.
int CorvaneTracer::oversamplingFactorFor (float rate)
{
    const double wanted = std::min (static_cast<double> (maximumOversampling), std::ceil (4.0 * 44100.0 / rate));
    int factor = 1;
    while (factor < wanted && factor < maximumOversampling)
        factor *= 2;
    return factor;
}

void CorvaneTracer::applyParameter (int id, float value)
{
    if (id < 0 || id >= numSlots)
        return;
    dispatchParameter (id, value);
}

// Sends a whole microphone position, read from the current values of both coordinates. Slot 0 is
// shared by the circuit amplifier's cabinets and the first cabinet of the sections, so it goes to
// both; slot 1 exists in the sections alone.
void CorvaneTracer::postMicPositions (int slot)
{
    const float x = getParameterValue (slot == 1 ? Cab2MicXId : CabMicXId);
    const float y = getParameterValue (slot == 1 ? Cab2MicYId : CabMicYId);
    if (slot == 0)
    {
        for (auto* cabinet : { &cabinetLeft, &cabinetRight })
        {
            cabinet->getAzimut().setParameter (Azimut::XParameter, x);
            cabinet->getAzimut().setParameter (Azimut::YParameter, y);
        }
    }
    for (auto* section : { &cabinetSectionLeft, &cabinetSectionRight })
    {
        section->getCabinet (slot).setParameter (Azimut4::XParameter, x);
        section->getCabinet (slot).setParameter (Azimut4::YParameter, y);
    }
}

// Carries out what other calls have asked for, on the thread that runs the blocks or one standing
// in for it. Repeated requests fold into one, because the methods called here read the newest
// values instead of a queue.
void CorvaneTracer::applyPendingSelections()
{
    // Taken before the separate flags: a request that arrives during the work below raises it
    // again, so at worst the next call finds nothing left to do. The acquire makes visible the
    // flags stored before it, which is why the microphone flags can be exchanged relaxed.
    if (! anyPending.exchange (false, std::memory_order_acquire))
        return;
    for (int slot = 0; slot < 2; ++slot)
        if (micPositionPending[static_cast<size_t> (slot)].exchange (false, std::memory_order_relaxed))
            postMicPositions (slot);
    if (pendingSelections.exchange (false, std::memory_order_acquire))
        applyCoreSelections();
    if (pendingAmpType.exchange (false, std::memory_order_acquire))
        applyPlayerAmpType();
    if (pendingCabinetStates.exchange (false, std::memory_order_acquire))
        updateCabinetStates();
}

template <typename Processor>
void CorvaneTracer::forwardToPair (ParameterBinder& binder, Processor& left, Processor& right, int id, float value)
{
    // An id the binder does not know gives -1 and changes neither side. Both sides get the same
    // index and value, so left and right stay matched even while a mono stream runs the left one.
    const int index = binder.getBoundIndex (id, -1);
    if (index < 0)
        return;
    left.setParameter (index, value);
    right.setParameter (index, value);
}

void CorvaneTracer::setStompsState (float value)
{
    // A switch counts as on from 0.5 upwards. The right-hand pedals follow as well, though a mono
    // stream does not run them, so a later stereo block finds them in the same state.
    const auto state = value >= 0.5f ? Active : Bypassed;
    for (AudioProcessor* pedal :
         std::initializer_list<AudioProcessor*> { &octaverLeft, &octaverRight, &volumePedalLeft, &volumePedalRight,
                                                  &wahLeft, &wahRight, &compressorLeft, &compressorRight })
        pedal->setProcessingState (state, true);
    for (auto& player : stompPlayers)
        player->setProcessingState (state, false);
}

// Sends one value to the stage that owns it, as the control map says. Rows of a pedal, stomp
// player, equaliser, cabinet or the chain itself end inside the first switch; just the Core rows
// go on to the circuit cores and the amp player.
void CorvaneTracer::dispatchParameter (int id, float v)
{
    const ControlMap::Control* control = ControlMap::atChain (id);
    // Id 0 passes the range check in applyParameter but is dropped here, as is an id without a row
    // in the map.
    if (id < 1 || control == nullptr)
        return;

    using ControlMap::ChainBlock;
    switch (control->chainBlock)
    {
        case ChainBlock::Octaver: return forwardToPair (octaverBinder, octaverLeft, octaverRight, id, v);
        case ChainBlock::VolumePedal:
            return forwardToPair (volumePedalBinder, volumePedalLeft, volumePedalRight, id, v);
        case ChainBlock::Wah: return forwardToPair (wahBinder, wahLeft, wahRight, id, v);
        case ChainBlock::Compressor: return forwardToPair (compressorBinder, compressorLeft, compressorRight, id, v);
        case ChainBlock::StompPlayer1:
        case ChainBlock::StompPlayer2:
        case ChainBlock::StompPlayer3:
        {
            const size_t slot = stompSlotOf (control->chainBlock);
            const int index = stompBinders[slot].getBoundIndex (id, -1);
            if (index >= 0)
                stompPlayers[slot]->setParameter (index, v);
            return;
        }
        case ChainBlock::PostEq: return forwardToPair (postEqBinder, postEqLeft, postEqRight, id, v);
        case ChainBlock::Cabinet1:
        case ChainBlock::Cabinet2: return setCabinetControl (id, v);
        case ChainBlock::Chain: return applyChainControl (id, v);
        case ChainBlock::Core: break;
        case ChainBlock::None: return;
    }

    switch (id)
    {
        case StompsStatusId: setStompsState (v); break;
        case PreEqStatusId:
            // While the neural amplifier is selected the cores' own pre-equaliser is held off by
            // applyPlayerAmpType, and passing the value on would switch it on again. Nothing is
            // lost: that method reads the parameter's current value when the circuit amplifier
            // comes back.
            if (neuralAmplifierSelected.load (std::memory_order_acquire))
                return;
            break;
        default: break;
    }

    // The circuit cores, and the amplifier's own controls the amp player too: the row names both
    // (none where it has no such parameter).
    const int coreIndex = control->core;
    if (coreIndex >= 0)
    {
        getCore (0).setParameter (coreIndex, v);
        getCore (1).setParameter (coreIndex, v);
    }
    const int playerIndex = control->player;
    if (playerIndex >= 0)
        ampPlayer.setParameter (playerIndex, v);
}

// The controls the chain acts on itself: section switches, the cabinets' switches and balance, the
// matching region and levels, the players' gate.
void CorvaneTracer::applyChainControl (int id, float v)
{
    switch (id)
    {
        // The value itself is not passed on: updateCabinetStates reads the parameter again when
        // the request is carried out, together with the other switches the state depends on. The
        // amplifier switch below works the same way.
        case CabinetStatusId: requestChange (pendingCabinetStates); return;
        case AmpStatusId: requestChange (pendingAmpType); return;
        case CabStatusId:
        case Cab2StatusId:
        {
            const int slot = id == CabStatusId ? 0 : 1;
            // The section learns of its own switch at once, but whether the sections run at all
            // depends on both switches, the amplifier type and the trace type, so the states are
            // worked out again too.
            cabinetSectionLeft.setCabinetEnabled (slot, v >= 0.5f);
            cabinetSectionRight.setCabinetEnabled (slot, v >= 0.5f);
            requestChange (pendingCabinetStates);
            return;
        }
        case CabsBalanceId:
            cabinetSectionLeft.setCabinetBalance (v);
            cabinetSectionRight.setCabinetBalance (v);
            return;
        case RegionStartId:
        case RegionEndId:
        {
            RegionCell& cell = id == RegionStartId ? regionStart : regionEnd;
            // The value goes in before its flag is raised with release, so applyPendingRegion,
            // which takes the flag with acquire, reads this value or a newer one. The recordings
            // themselves are left for the audio thread to move.
            cell.value.store (v, std::memory_order_relaxed);
            cell.changed.store (true, std::memory_order_release);
            return;
        }
        // The range 0 to 1 covers -18 to +18 dB: 0 gives a gain of about 0.126, 0.5 gives 1 and 1
        // gives about 7.94. playLooped picks the gain up at its next block.
        case ReferenceLevelId: referenceGain.store (static_cast<double> (decibelsToGain (-18.0f + v * 36.0f))); return;
        case DirectOutputLevelId:
            directOutputGain.store (static_cast<double> (decibelsToGain (-18.0f + v * 36.0f)));
            return;
        // Linear, unlike the two levels above: 0.5 leaves the recording as it is and 1 doubles it.
        case DirectInputLevelId: directInputGain.store (static_cast<double> (v + v)); return;
        // One threshold serves the amp player and the stomp players, so a single control keeps
        // their gates equal.
        case NoiseGateThresholdId:
            ampPlayer.setParameter (NeuralTracePlayer::NamPlayerGateThresholdParameter, v);
            for (auto& player : stompPlayers)
                player->setParameter (NeuralTracePlayer::NamPlayerGateThresholdParameter, v);
            return;
        default: return;
    }
}

// The map numbers each cabinet's controls in this order.
static_assert (ControlMap::atChain (ControlMap::chainId ("Cab Mic X Position"))->chainParameter
               == CorvaneTracer::MicXControl);
// setCabinetControl uses this number to index the same two tables for either cabinet, so both
// cabinets are checked. A map whose order no longer fits stops the build here instead of sending
// values to the wrong parameter.
static_assert (ControlMap::atChain (ControlMap::chainId ("CabPhase"))->chainParameter == CorvaneTracer::PhaseControl);
static_assert (ControlMap::atChain (ControlMap::chainId ("Cab2Phase"))->chainParameter == CorvaneTracer::PhaseControl);

void CorvaneTracer::setCabinetControl (int id, float v)
{
    const bool second = ControlMap::chainBlockOf (id) == ControlMap::ChainBlock::Cabinet2;
    // The row is used without a check, so the id must have one; dispatchParameter has made sure of
    // that before calling.
    const int control = ControlMap::atChain (id)->chainParameter;
    if (control == MicXControl || control == MicYControl)
    {
        // The two coordinates of one change arrive one after the other: the position is posted once,
        // from both newest values, at the chain's next block (the same thread), so no response is
        // prepared for a position half moved.
        micPositionPending[second ? 1 : 0].store (true, std::memory_order_relaxed);
        // Raised after the slot's own flag, with release, so that whoever takes anyPending also
        // sees which position is waiting.
        anyPending.store (true, std::memory_order_release);
    }

    // Just the first cabinet's controls are shared with the circuit amplifier's cabinets and,
    // where the row names a player parameter, with the amp player. The second cabinet lives in the
    // sections alone.
    if (! second)
    {
        for (auto* cabinet : { &cabinetLeft, &cabinetRight })
        {
            Azimut& azimut = cabinet->getAzimut();
            switch (control)
            {
                case MicZControl: azimut.setParameter (Azimut::ZParameter, v); break;
                case MicAngleControl: cabinet->setMicAngle (v); break;
                case ResonanceControl: azimut.setParameter (Azimut::ResonanceParameter, v); break;
                case HighPassControl: azimut.setParameter (Azimut::HighPassParameter, v); break;
                case LowPassControl: azimut.setParameter (Azimut::LowPassParameter, v); break;
                // Level and phase have no counterpart in these cabinets and end here, as do the
                // two coordinates, which postMicPositions sends later.
                default: break;
            }
        }
        const int playerIndex = ampPlayerBinder.getBoundIndex (id, -1);
        if (playerIndex >= 0)
            ampPlayer.setParameter (playerIndex, v);
    }

    // Indexed by control number, so the entries must follow the order of the control enumeration;
    // the compile-time checks above guard a few of these places.
    constexpr int cabinetParameters[cabinetControlCount] = { Azimut4::XParameter,         Azimut4::YParameter,
                                                             Azimut4::ZParameter,         Azimut4::WParameter,
                                                             Azimut4::ResonanceParameter, Azimut4::HighPassParameter,
                                                             Azimut4::LowPassParameter,   Azimut4::LevelParameter,
                                                             Azimut4::PhaseParameter };
    // A -1 marks a control that an external response lacks: the four for the microphone's place
    // and angle do nothing to a recorded response.
    constexpr int externalParameters[cabinetControlCount] = { -1,
                                                              -1,
                                                              -1,
                                                              -1,
                                                              ExternalIRProcessor::ResonanceParameter,
                                                              ExternalIRProcessor::HighPassParameter,
                                                              ExternalIRProcessor::LowPassParameter,
                                                              ExternalIRProcessor::InputLevelParameter,
                                                              ExternalIRProcessor::PhaseParameter };
    const int slot = second ? 1 : 0;
    for (auto* section : { &cabinetSectionLeft, &cabinetSectionRight })
    {
        Azimut4& cabinet = section->getCabinet (slot);
        // The coordinates wait for the next block, as above. The others go to the built-in cabinet
        // and, where it has them, to the external response as well, whichever of the two is in
        // use, so changing the mode finds the same settings on both.
        if (control != MicXControl && control != MicYControl)
            cabinet.setParameter (cabinetParameters[control], v);
        if (externalParameters[control] >= 0)
            section->getExternalIRProcessor (slot).setParameter (externalParameters[control], v);
    }
}

const String& CorvaneTracer::toPlayerTonestackModel (const String& tracerName)
{
    return tracerTonestackToPlayerTonestack (tracerName);
}

void CorvaneTracer::selectFmvTonestack (CorvaneCore& core, int modelNumber)
{
    auto* fmv = dynamic_cast<FMVTonestack*> (core.tonestacks[0]->getFilter());
    // A filter of another type leaves the core wholly as it was, with its tonestack and voicing
    // still matching each other.
    if (fmv == nullptr)
        return;
    // Two numbers are in play: the model number chosen by metadata, and the circuit variant the
    // core's binder gives for it. Component sets are found by variant, while the voicing below is
    // set by model number.
    const int variant = core.fmvVoicingBinder.getBoundIndex (modelNumber, -1);
    // The tapers go back to this plain set before anything else is written, so those left by the
    // previously selected model do not carry over into the new one.
    const int32_t plainTapers[4] = { 1, 0, 0, 1 };
    std::copy (plainTapers, plainTapers + 4, fmv->knobTapers);
    bool written = false;
    for (const auto& set : fmvComponentSets())
        if (set.variant == variant)
        {
            writeFmvComponents (*fmv, set);
            written = true;
        }
    // A variant without a component set is chosen by its mode number instead, and the coefficients
    // are worked out again because writing the mode is a plain assignment.
    if (! written)
    {
        fmv->circuitMode = variant;
        fmv->updateCoefficients();
    }
    core.setTonestackIndex (0);
    core.setVoicingIndex (modelNumber);
}

// Each choice is taken once, before the loop, so both cores get the same one; taking it inside
// would leave the second core with -1. A -1 means that nothing new was asked, and that part of the
// core stays as it is. If several models were named since the last call, the last one counts.
void CorvaneTracer::applyCoreSelections()
{
    const int preamp = pendingPreamp.exchange (-1, std::memory_order_acquire);
    const int tonestack = pendingTonestackModel.exchange (-1, std::memory_order_acquire);
    const int tubes = pendingTubeStage.exchange (-1, std::memory_order_acquire);
    const bool defaultPoweramp = pendingDefaultPoweramp.exchange (false, std::memory_order_acquire);
    for (int i = 0; i < 2; ++i)
    {
        CorvaneCore& core = getCore (i);
        if (preamp >= 0)
            core.setPreampIndex (preamp);
        // The core keeps its tonestacks by kind: slot 0 holds the FMV filter with its many
        // variants, slot 1 serves the Peavey model and slot 2 the Baxandall. The slot and the
        // voicing are changed together so that they stay a matching pair.
        if (tonestack == baxandallModelNumber)
        {
            const int model = core.baxandallVoicingBinder.getBoundIndex (baxandallModelNumber, -1);
            if (auto* baxandall = dynamic_cast<BaxandallTonestack*> (core.tonestacks[2]->getFilter()))
            {
                // The bass component values are written when the binder gives variant 0 for this
                // model; with another answer the filter keeps its components and its coefficients
                // are just worked out again.
                if (model == 0)
                    writeBaxandallComponents (*baxandall, baxandallBassComponents());
                else
                    baxandall->updateCoefficients();
            }
            core.setTonestackIndex (2);
            core.setVoicingIndex (baxandallModelNumber);
        }
        else if (tonestack == peaveyModelNumber)
        {
            core.setTonestackIndex (1);
            core.setVoicingIndex (peaveyModelNumber);
        }
        else if (tonestack >= 0)
        {
            selectFmvTonestack (core, tonestack);
        }
        if (defaultPoweramp)
            core.setPowerampIndex (0);
        // The tube choice goes to power amplifier 0, the same one the default choice above
        // selects, whether or not that was asked for in this call.
        if (tubes >= 0)
            core.powerampModels[0]->setPowerStage (tubes);
    }
}

// Hands the sound to one of the two amplifiers. With the neural one selected, the cores' amplifier
// and pre-equaliser are set to 0 and the player follows the amplifier switch; otherwise the cores'
// amplifier is set to 1, the pre-equaliser takes its stored value and the player is off. So neural
// with the switch at 0 leaves both off.
void CorvaneTracer::applyPlayerAmpType()
{
    const bool neural = neuralAmplifierSelected.load (std::memory_order_acquire);
    const float ampOn = getParameterValue (AmpStatusId);
    const float preEq = getParameterValue (PreEqStatusId);
    for (int i = 0; i < 2; ++i)
    {
        getCore (i).setParameter (CorvaneCore::amplifierStatusParameter, neural ? 0.0f : 1.0f);
        getCore (i).setParameter (CorvaneCore::preEqStatusParameter, neural ? 0.0f : preEq);
    }
    ampPlayer.setParameter (NeuralTracePlayer::StatusParameter, neural && ampOn >= 0.5f ? 1.0f : 0.0f);
}

// Decides which cabinets run. The circuit's cabinets and the matching equaliser need the cabinet
// switch on and the circuit amplifier selected; the sections need the neural amplifier, a trace
// type that calls for a cabinet, and at least one of the two cabinet switches on. With both of
// those off the sections are bypassed even for an amplifier trace, and the two groups are not
// active together.
void CorvaneTracer::updateCabinetStates()
{
    const bool cabinetOn = getParameterValue (CabinetStatusId) >= 0.5f;
    const bool anyCab = getParameterValue (CabStatusId) >= 0.5f || getParameterValue (Cab2StatusId) >= 0.5f;
    const bool neural = neuralAmplifierSelected.load (std::memory_order_acquire);
    const auto traceCab = traceNeedsCabinet.load (std::memory_order_acquire) && anyCab ? Active : Bypassed;
    const auto circuitState = cabinetOn && ! neural ? Active : Bypassed;
    for (AudioProcessor* stage :
         std::initializer_list<AudioProcessor*> { &matchingEqLeft, &matchingEqRight, &cabinetLeft, &cabinetRight })
        stage->setActiveProcessingState (circuitState);
    const auto sectionState = neural ? traceCab : Bypassed;
    cabinetSectionLeft.setActiveProcessingState (sectionState);
    cabinetSectionRight.setActiveProcessingState (sectionState);
}

void CorvaneTracer::setExternalCabinetIR (CorvaneIRPostProcessorV2<float>& section, int cabinet, const String& path)
{
    section.getExternalIRProcessor (cabinet).setMetadata (irPathMetadataName (0), Variant (path));
}

void CorvaneTracer::loadRecording (bool direct, const String& path)
{
    const std::string file = path.toStdString();
    AudioFile header;
    // The file's length and rate are read before the chain is silenced, so an empty path, an
    // unreadable file or a rate of zero returns with the loaded recordings still playing.
    if (file.empty() || header.load (file.c_str(), 0, true) < 0 || header.getSampleRate() <= 0)
        return;
    // From here until the state goes back to Active, blocks give silence without touching the
    // recordings, so their buffers can be resized and replaced.
    silenceAndWait();

    AudioPlayerMono<double>& loaded = direct ? directPlayer : referencePlayer;
    AudioPlayerMono<double>& other = direct ? referencePlayer : directPlayer;
    // Both recordings get the length of the longer one, so they loop in step. A file of 441000
    // frames at 44100 Hz lasts 10000 ms; next to one of 12000 ms, both become 12000.
    const float duration =
        std::max (static_cast<float> (header.getNumFrames()) * 1000.0f / static_cast<float> (header.getSampleRate()),
                  other.getLengthMs());
    directPlayer.resizeToMs (duration);
    referencePlayer.resizeToMs (duration);
    loaded.loadFile (path);
    directPlayer.commitPendingBuffer();
    referencePlayer.commitPendingBuffer();

    // The newest region, whether or not a block has taken it over yet (this thread configures, so it
    // reads the region's own cells, never the values the audio thread keeps).
    regionStart.changed.store (false);
    // The flags go down before the values are read, so a region moved in between raises its flag
    // again and the audio thread applies it at a later looped block.
    regionEnd.changed.store (false);
    const float start = regionStart.value.load();
    const float end = regionEnd.value.load();
    directPlayer.setEndFraction (end);
    referencePlayer.setEndFraction (end);
    directPlayer.setStartFraction (start);
    referencePlayer.setStartFraction (start);
    // Both are reset, not just the new one, so that playLooped goes on from matching positions.
    directPlayer.reset();
    referencePlayer.reset();
    // The chain ends up Active whatever state it was in before the load.
    setProcessingState (Active, true);
}

// An empty text removes the response, and one that cannot be decoded leaves the present response
// in place. Otherwise the first decoded value is passed separately and the rest are the taps: 513
// values give 512 taps.
void CorvaneTracer::applyMatchingEq (const String& text)
{
    if (text.isEmpty())
    {
        matchingEqLeft.resetImpulseResponse();
        matchingEqRight.resetImpulseResponse();
        return;
    }
    if (const auto values = decodeResponseText (text))
    {
        const int taps = static_cast<int> (values->size()) - 1;
        matchingEqLeft.setImpulseResponse (values->data() + 1, taps, (*values)[0]);
        matchingEqRight.setImpulseResponse (values->data() + 1, taps, (*values)[0]);
    }
}

// The separate flag must go up first. The other way round, applyPendingSelections could take
// anyPending, find the flag still down, and leave the request waiting until some later one raised
// anyPending again.
void CorvaneTracer::requestChange (std::atomic<bool>& flag)
{
    flag.store (true, std::memory_order_release);
    anyPending.store (true, std::memory_order_release);
}

// Turns a changed metadata entry into its effect. Choices for the circuit cores are stored as
// numbers and requested, since the cores belong to the thread running the blocks; player entries
// are passed on under the player's own names; recordings are loaded before this returns.
void CorvaneTracer::metadataChanged (const String& name, const Variant& value)
{
    if (name.isEmpty())
        return;
    static const String emptyText;
    // A value that is not a text counts as empty. The empty text is static because a reference to
    // it is kept for the rest of the call.
    const String& text = value.isString() ? value.getString() : emptyText;

    const auto indexIn = [&text] (const auto& table) -> int
    {
        for (const auto& row : table)
            if (text == row.first)
                return row.second;
        // A name missing from the table gives -1, and the callers then request nothing, so an
        // unknown model keeps the current one.
        return -1;
    };

    if (name == TracerKeys::PreampModel)
    {
        static const std::pair<const char*, int> preamps[] = {
            { "AmpegSVT", 9 },      { "BognerUberschall", 5 }, { "DiezelVH4", 8 },  { "EVH5150III", 3 },
            { "FenderBassman", 0 }, { "MesaTripleCrown", 7 },  { "Peavey5150", 6 }, { "Wizard", 1 },
            { "Wizard Low", 2 },    { "VoxAC30", 4 },          { "Veskar", 10 },
        };
        const int number = indexIn (preamps);
        if (number >= 0)
        {
            // The number is stored before the request is raised, so whoever takes the request
            // finds it. A second choice before the next block simply replaces the first.
            pendingPreamp.store (number, std::memory_order_release);
            requestChange (pendingSelections);
        }
    }
    else if (name == TracerKeys::TonestackModel)
    {
        static const std::pair<const char*, int> tonestacks[] = {
            { "AmpegSVT", baxandallModelNumber },
            { "BognerUberschall", 3 },
            { "DiezelVH4", 7 },
            { "JCM800", 1 },
            { "MesaTripleCrown", 6 },
            { "FenderBassman", 0 },
            { "EVH5150III", 4 },
            { "Peavey5150", peaveyModelNumber },
            { "VoxAC30", 2 },
        };
        const int number = indexIn (tonestacks);
        if (number >= 0)
        {
            pendingTonestackModel.store (number, std::memory_order_release);
            requestChange (pendingSelections);
        }
    }
    else if (name == TracerKeys::PowerampModel)
    {
        // Other names are ignored, leaving the current power amplifier in use.
        if (text == TracerPowerampNames::Default)
        {
            pendingDefaultPoweramp.store (true, std::memory_order_release);
            requestChange (pendingSelections);
        }
    }
    else if (name == TracerKeys::PowerampTubes)
    {
        static const std::pair<const char*, int> tubes[] = {
            { "6L6", 1 }, { "EL34", 0 }, { "KT88", 2 }, { "KT77", 3 }, { "EL84", 4 },
        };
        const int stage = indexIn (tubes);
        if (stage >= 0)
        {
            pendingTubeStage.store (stage, std::memory_order_release);
            requestChange (pendingSelections);
        }
    }
    else if (name == TracerKeys::OutputMode)
    {
        // Takes effect without a request, as the process methods ask for the mode in each block;
        // an unknown name keeps the current mode.
        if (text == TracerOutputModeNames::Stream)
            setOutputMode (TracerOutputMode::Stream);
        else if (text == TracerOutputModeNames::LoopDirect)
            setOutputMode (TracerOutputMode::LoopDirect);
        else if (text == TracerOutputModeNames::LoopReference)
            setOutputMode (TracerOutputMode::LoopReference);
    }
    else if (name == TracerKeys::AudioReference || name == TracerKeys::AudioDirect)
    {
        loadRecording (name == TracerKeys::AudioDirect, text);
    }
    else if (name == TracerKeys::MatchingEq)
    {
        applyMatchingEq (text);
    }
    else if (name == TracerKeys::PlayerAmpType)
    {
        neuralAmplifierSelected.store (text == TracerPlayerAmpTypes::PlayerAmpTypeNeuralTracer,
                                       std::memory_order_release);
        // The amplifier type decides both which amplifier sounds and which cabinets run, so both
        // have to be worked out again.
        requestChange (pendingAmpType);
        requestChange (pendingCabinetStates);
    }
    else if (name == TracerKeys::NeuralTracerAmpNamModelData || name == TracerKeys::NeuralTracerAmpCompensationSpectrum)
    {
        ampPlayer.setMetadata (ampPlayerBinder.getBoundName (name), value);
    }
    else if (name == TracerKeys::NeuralTracerAmpTraceType)
    {
        // The player is given a type just when it is in the list; another text leaves its type as
        // it was.
        for (const String* type : TracerTraceTypes::all)
            if (text == *type)
            {
                ampPlayer.setMetadata (TracePlayerKeys::TraceType, Variant (text));
                break;
            }
        // Amp and StompAmp are the types that call for a cabinet after the player. With another
        // type the sections are bypassed once the request below is carried out.
        traceNeedsCabinet.store (text == TracerTraceTypes::Amp || text == TracerTraceTypes::StompAmp,
                                 std::memory_order_release);
        requestChange (pendingCabinetStates);
    }
    else if (name == TracerKeys::NeuralTracerAmpTonestackModel)
    {
        ampPlayer.setMetadata (TracePlayerKeys::TonestackModel, Variant (toPlayerTonestackModel (text)));
    }
    else if (name == TracerKeys::NeuralTracerInputLevelScalingFactor)
    {
        // Turned into a number once, so the amp player and the stomp players all receive the same
        // value.
        const Variant factor (value.getDouble());
        ampPlayer.setMetadata (TracePlayerKeys::InputLevelScalingFactor, factor);
        for (auto& player : stompPlayers)
            player->setMetadata (TracePlayerKeys::InputLevelScalingFactor, factor);
    }
    else if (name == TracerKeys::NeuralTracerAmpExternalCabIR1 || name == TracerKeys::NeuralTracerAmpExternalCabIR2)
    {
        const int cabinet = name == TracerKeys::NeuralTracerAmpExternalCabIR1 ? 0 : 1;
        setExternalCabinetIR (cabinetSectionLeft, cabinet, text);
        setExternalCabinetIR (cabinetSectionRight, cabinet, text);
    }
    else if (name == TracerKeys::NeuralTracerAmpCabIRMode1 || name == TracerKeys::NeuralTracerAmpCabIRMode2)
    {
        const int cabinet = name == TracerKeys::NeuralTracerAmpCabIRMode1 ? 0 : 1;
        // Texts other than the external mode's name, the empty one included, select the built-in
        // cabinet.
        const int mode = text == TracerCabIRModes::NeuralTracerAmpCabIRModeExternal ? 1 : 0;
        cabinetSectionLeft.setCabinetIRMode (cabinet, mode);
        cabinetSectionRight.setCabinetIRMode (cabinet, mode);
    }
    else
    {
        for (int s = 0; s < numStompPlayers; ++s)
        {
            auto& binder = stompBinders[static_cast<size_t> (s)];
            // What remains can belong to a stomp player: the first binder that knows the name
            // settles both the player and the name it uses. A name that none of them knows changes
            // nothing.
            if (! binder.isNameBound (name))
                continue;
            const String& bound = binder.getBoundName (name);
            // Tonestacks go by different names in the tracer and in the players, so this entry is
            // translated; model data and spectrum pass unchanged.
            if (bound == TracePlayerKeys::TonestackModel)
                stompPlayers[static_cast<size_t> (s)]->setMetadata (bound, Variant (toPlayerTonestackModel (text)));
            else
                stompPlayers[static_cast<size_t> (s)]->setMetadata (bound, value);
            return;
        }
    }
}

// Judges a value before it is stored; metadataChanged acts on it afterwards. Entries without a
// check of their own are accepted.
Result CorvaneTracer::validateMetadata (const String& name, const Variant& value)
{
    if (name == TracerKeys::MatchingEq)
    {
        // An empty text is accepted because it removes the response, and a value that is not a
        // text because metadataChanged treats it as empty.
        if (value.isString() && ! value.getString().isEmpty() && ! decodeResponseText (value.getString()).has_value())
            return Result::fail ("Invalid matching equaliser");
        return Result::ok();
    }
    // A response the external convolver would refuse is refused here, before the entry changes:
    // the entry then keeps naming the response that plays.
    if (name == TracerKeys::NeuralTracerAmpExternalCabIR1 || name == TracerKeys::NeuralTracerAmpExternalCabIR2)
    {
        // Only a local file that is there is judged: a missing file or a network name stays named
        // (the selector says it is missing) and is never reached for.
        if (! ExternalIRProcessor::namesLocalResponseFile (value.isString() ? value.getString() : String()))
            return Result::ok();
        const int cabinet = name == TracerKeys::NeuralTracerAmpExternalCabIR1 ? 0 : 1;
        // Asking the left section is enough, since both sections are given the same path.
        return cabinetSectionLeft.getExternalIRProcessor (cabinet).validateMetadata (irPathMetadataName (0), value);
    }
    if (! (name == TracerKeys::AudioReference || name == TracerKeys::AudioDirect))
        return Result::ok();

    const std::string path = value.isString() ? value.getString().toStdString() : std::string();
    std::error_code error;
    // The form with an error code is used so that a path the file system cannot examine gives
    // false here, and so a failed result, instead of an exception.
    if (path.empty() || ! std::filesystem::is_regular_file (std::filesystem::path (path), error))
        return Result::fail ("Error loading the file");
    AudioFile header;
    if (header.load (path.c_str(), 0, true) < 0)
        return Result::fail ("Error loading the file");
    return Result::ok();
}

// Makes sure that no block is using the recordings. Silent is set first, so a block starting later
// leaves early; taking the lock then waits for one already running. The lock is let go on return,
// so it is the Silent state that protects the caller's work, and the caller must set Active again.
// Calling it from inside a block, which holds the same lock, would hang.
void CorvaneTracer::silenceAndWait()
{
    if (getProcessingState() != Silent)
        setProcessingState (Silent, true);
    std::lock_guard<std::mutex> barrier (blockMutex);
}

// Called by playLooped, so a region moved during the live stream waits in its cell until a loop
// plays. Both recordings get the same fractions and, being equally long, keep the same region.
void CorvaneTracer::applyPendingRegion()
{
    if (regionStart.changed.exchange (false, std::memory_order_acquire))
    {
        const float fraction = regionStart.value.load (std::memory_order_relaxed);
        directPlayer.setStartFraction (fraction);
        referencePlayer.setStartFraction (fraction);
    }
    if (regionEnd.changed.exchange (false, std::memory_order_acquire))
    {
        const float fraction = regionEnd.value.load (std::memory_order_relaxed);
        directPlayer.setEndFraction (fraction);
        referencePlayer.setEndFraction (fraction);
    }
}

// The single list of the chain's stages, in the order the live stream runs them. Sample rate,
// block size, resets and the lists for rest all come from it, so a stage left out would miss them.
// The two recordings are not in it and are handled separately by the callers.
template <typename Self, typename Work>
void CorvaneTracer::forEachMemberOf (Self& self, Work&& work)
{
    work (self.octaverLeft);
    work (self.octaverRight);
    work (self.volumePedalLeft);
    work (self.volumePedalRight);
    work (self.wahLeft);
    work (self.wahRight);
    work (self.compressorLeft);
    work (self.compressorRight);
    for (auto& player : self.stompPlayers)
        work (*player);
    work (self.ampOversampler);
    work (self.ampPlayer);
    work (self.cabinetSectionLeft);
    work (self.cabinetSectionRight);
    work (self.postEqLeft);
    work (self.postEqRight);
    work (self.matchingEqLeft);
    work (self.matchingEqRight);
    work (self.cabinetLeft);
    work (self.cabinetRight);
}

template <typename Work>
void CorvaneTracer::forEachMember (Work&& work)
{
    forEachMemberOf (*this, work);
}

// After this the process methods no longer call applyPendingSelections, so the owner must do so
// itself between blocks and collect the players' sets with takeTracePlayerSets; otherwise requests
// stay waiting.
void CorvaneTracer::ownerTakesTracePlayerSets() noexcept
{
    ownerAppliesSelections = true;
    ampPlayer.ownerTakesPendingSet();
    for (auto& player : stompPlayers)
        player->ownerTakesPendingSet();
}

bool CorvaneTracer::takeTracePlayerSets() noexcept
{
    bool taken = ampPlayer.takePendingSet();
    // The call stands before the or: with taken first, one success would skip the remaining
    // players and leave their sets waiting.
    for (auto& player : stompPlayers)
        taken = player->takePendingSet() || taken;
    return taken;
}

bool CorvaneTracer::hasChangesWaiting() const
{
    // Every request raises anyPending with its own flag.
    return anyPending.load (std::memory_order_acquire);
}

// True when the built-in cabinets of both sections and the circuit's own two each have both their
// cores, the active one and its twin, ready for a crossfade. One that is not ready makes the whole
// answer false; external responses are not asked.
bool CorvaneTracer::areCabinetResponsesPrepared()
{
    const auto prepared = [] (auto& cabinet)
    { return cabinet.getActiveCore().isReadyForCrossfade() && cabinet.getTwinCore().isReadyForCrossfade(); };
    for (auto* section : { &cabinetSectionLeft, &cabinetSectionRight })
        for (int slot = 0; slot < CorvaneIRPostProcessorV2<float>::numSlots; ++slot)
            if (! prepared (section->getCabinet (slot)))
                return false;
    return prepared (cabinetLeft.getAzimut()) && prepared (cabinetRight.getAzimut());
}

bool CorvaneTracer::membersRest (bool still) const
{
    // Only the live input runs through the members; a looped recording plays whatever the input.
    if (getOutputMode() != TracerOutputMode::Stream)
        return false;
    // The members of the last live block are asked, so after a mono stream a right-hand stage that
    // is still ringing does not keep the chain awake.
    const auto& members = streamMembers[lastStreamWasStereo ? 1 : 0];
    return std::all_of (members.begin(), members.end(),
                        [still] (const AudioProcessor* member)
                        { return still ? member->staysAtRestOnSilence() : member->restsOnSilence(); });
}

void CorvaneTracer::onSampleRateChanged (float rate)
{
    // The amplifier settles on silence at the new rate: with the settings waiting, not the ones
    // they replace (the preparing thread runs the blocks here).
    applyPendingSelections();
    // The amplifier's inner rate stays near the same height: 48000 Hz times 4 and 96000 Hz times 2
    // both give 192000 Hz. The factor is set before the members, the oversampler among them, learn
    // the new rate.
    ampOversampler.setFactor (oversamplingFactorFor (rate));
    forEachMember ([rate] (AudioComponent& member) { member.setSampleRate (rate); });
    // Unchanged rates leave the recordings alone.
    directPlayer.setSampleRate (rate);
    referencePlayer.setSampleRate (rate);
}

void CorvaneTracer::onBlockSizeChanged (int size)
{
    forEachMember ([size] (AudioComponent& member) { member.setBlockSize (size); });
    directPlayer.setBlockSize (size);
    referencePlayer.setBlockSize (size);
    // The buffer grows and does not shrink, so a smaller block size keeps what is there: 512
    // samples need 1024 floats. The test for a positive size comes first, as a negative one would
    // turn into a huge unsigned number.
    if (size > 0 && floatScratch.size() < static_cast<size_t> (2 * size))
        floatScratch.assign (static_cast<size_t> (2 * size), 0.0f);
}

void CorvaneTracer::onReset()
{
    // The chain starts again from silence on the settings waiting for its next block (the thread
    // that runs the blocks): there is nothing for them to glide or fade from.
    applyPendingSelections();
    forEachMember ([] (AudioComponent& member) { member.reset(); });
    directPlayer.reset();
    referencePlayer.reset();
}

// At rest the live input runs through every member: each moves on as the silence would have moved it.
void CorvaneTracer::onSilenceSkipped (int numSamples)
{
    // Skips nothing while another thread holds the lock. In the loop modes the members are not fed
    // by the live input, so there is no silence to move them through.
    std::unique_lock<std::mutex> block (blockMutex, std::try_to_lock);
    if (! block.owns_lock() || getOutputMode() != TracerOutputMode::Stream)
        return;
    for (AudioProcessor* member : streamMembers[lastStreamWasStereo ? 1 : 0])
        member->skipSilence (numSamples);
}

// The right side's members run only in the stereo stream; the mono one leaves them as they are.
bool CorvaneTracer::ranInLastStream (const AudioProcessor& member) const
{
    // Compared by address. The stomp players, the oversampler and the amp player serve both sides,
    // so they are absent here and count as run in a mono stream too.
    const AudioProcessor* const rightOnly[] = { &octaverRight,    &volumePedalRight,    &wahRight,
                                                &compressorRight, &cabinetSectionRight, &postEqRight,
                                                &matchingEqRight, &cabinetRight };
    return lastStreamWasStereo
           || std::find (std::begin (rightOnly), std::end (rightOnly), &member) == std::end (rightOnly);
}

// A block whose input or output was not finite or beyond the bound: every stage of the live chain
// (pedals, players, the amplifier's oversampler with its converters and cores, cabinets and
// equalisers) may hold it, so all start again from silence; the recordings keep their place.
// Audio thread, inside the block.
void CorvaneTracer::clearChainAfterAbsurdSignal()
{
    forEachMember ([] (AudioComponent& member) { member.reset(); });
}

// Plays one recording and moves the other on unheard. The reference gets just its gain; the direct
// one runs through the left pedals, the circuit amplifier, the equalisers and the circuit cabinet,
// without the stomp players, the amp player or the cabinet sections.
void CorvaneTracer::playLooped (double* out, int n)
{
    const bool reference = getOutputMode() == TracerOutputMode::LoopReference;
    AudioPlayerMono<double>& heard = reference ? referencePlayer : directPlayer;
    AudioPlayerMono<double>& silent = reference ? directPlayer : referencePlayer;
    heard.readBlock (out, n);
    // Moved on by the same number of samples, so switching between the recordings continues at the
    // same place in the music.
    silent.advance (n);
    // Comes after the reading, so a moved region is heard from the next block on.
    applyPendingRegion();

    if (reference)
    {
        const double gain = referenceGain.load (std::memory_order_relaxed);
        for (int i = 0; i < n; ++i)
            out[i] *= gain;
        return;
    }

    const double inputGain = directInputGain.load (std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        out[i] *= inputGain;
    octaverLeft.processDoubleLayout0 (out, out, n);
    volumePedalLeft.processDoubleLayout0 (out, out, n);
    wahLeft.processDoubleLayout0 (out, out, n);
    compressorLeft.processDoubleLayout0 (out, out, n);
    ampOversampler.processDoubleLayout0 (out, out, n);
    postEqLeft.processDoubleLayout0 (out, out, n);
    runSinglePrecisionStage (matchingEqLeft, out, n, floatScratch);
    runSinglePrecisionStage (cabinetLeft, out, n, floatScratch);
    // Applied after the whole chain, so it changes the loudness alone, whereas the input gain
    // above also changes how hard the amplifier is driven.
    const double outputGain = directOutputGain.load (std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        out[i] *= outputGain;
}

// The first stage reads the input and the rest work in place on the output. Both amplifiers stand
// in line, as do both kinds of cabinet; applyPlayerAmpType and updateCabinetStates decide which of
// them take part.
void CorvaneTracer::runStreamMono (const double* in, double* out, int n)
{
    octaverLeft.processDoubleLayout0 (in, out, n);
    volumePedalLeft.processDoubleLayout0 (out, out, n);
    wahLeft.processDoubleLayout0 (out, out, n);
    compressorLeft.processDoubleLayout0 (out, out, n);
    for (auto& player : stompPlayers)
        player->processDoubleLayout0 (out, out, n);
    ampOversampler.processDoubleLayout0 (out, out, n);
    ampPlayer.processDoubleLayout0 (out, out, n);
    runSinglePrecisionStage (cabinetSectionLeft, out, n, floatScratch);
    postEqLeft.processDoubleLayout0 (out, out, n);
    runSinglePrecisionStage (matchingEqLeft, out, n, floatScratch);
    runSinglePrecisionStage (cabinetLeft, out, n, floatScratch);
}

// Pedals, cabinets and equalisers exist once per side, while the players and the oversampler take
// both sides in one call. The left output is written before the right input is read, so those two
// buffers must not overlap.
void CorvaneTracer::runStreamStereo (const double* inLeft, const double* inRight, double* left, double* right, int n)
{
    octaverLeft.processDoubleLayout0 (inLeft, left, n);
    octaverRight.processDoubleLayout0 (inRight, right, n);
    volumePedalLeft.processDoubleLayout0 (left, left, n);
    volumePedalRight.processDoubleLayout0 (right, right, n);
    wahLeft.processDoubleLayout0 (left, left, n);
    wahRight.processDoubleLayout0 (right, right, n);
    compressorLeft.processDoubleLayout0 (left, left, n);
    compressorRight.processDoubleLayout0 (right, right, n);
    for (auto& player : stompPlayers)
        player->processDoubleLayout3 (left, right, left, right, n);
    ampOversampler.processDoubleLayout3 (left, right, left, right, n);
    ampPlayer.processDoubleLayout3 (left, right, left, right, n);
    // The four kinds of single-precision call share one scratch buffer, which works because they
    // run one after another.
    runSinglePrecisionStage (cabinetSectionLeft, left, n, floatScratch);
    runSinglePrecisionStage (cabinetSectionRight, right, n, floatScratch);
    postEqLeft.processDoubleLayout0 (left, left, n);
    postEqRight.processDoubleLayout0 (right, right, n);
    runSinglePrecisionStage (matchingEqLeft, left, n, floatScratch);
    runSinglePrecisionStage (matchingEqRight, right, n, floatScratch);
    runSinglePrecisionStage (cabinetLeft, left, n, floatScratch);
    runSinglePrecisionStage (cabinetRight, right, n, floatScratch);
}

void CorvaneTracer::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    std::unique_lock<std::mutex> block (blockMutex, std::try_to_lock);
    // The state is read with the lock held. Since silenceAndWait sets Silent before it waits for
    // the lock, a block that gets in afterwards sees it and stays off the recordings. A lock held
    // elsewhere costs one silent block, not a wait.
    if (! block.owns_lock() || getProcessingState() == Silent)
    {
        std::fill (output, output + numSamples, 0.0);
        return;
    }
    // Done before the mode is looked at, so the whole block, live or looped, runs on one set of
    // choices.
    if (! ownerAppliesSelections)
        applyPendingSelections();
    if (getOutputMode() != TracerOutputMode::Stream)
    {
        playLooped (output, numSamples);
        return;
    }
    // Checked before any stage sees the samples. The chain starts again all the same, and the
    // block is given as silence.
    if (hasSampleOutOfBounds (input, numSamples))
    {
        std::fill (output, output + numSamples, 0.0);
        clearChainAfterAbsurdSignal();
        return;
    }
    // Noted before the run, so that membersRest and onSilenceSkipped afterwards speak of the
    // members this block used.
    lastStreamWasStereo = false;
    runStreamMono (input, output, numSamples);
    // A stage can also run away on ordinary input. The offending samples are silenced in the
    // output, and the reset keeps the stages from carrying the bad state into the next block.
    if (silenceSamplesOutOfBounds (output, numSamples))
        clearChainAfterAbsurdSignal();
}

void CorvaneTracer::processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                          int numSamples)
{
    std::unique_lock<std::mutex> block (blockMutex, std::try_to_lock);
    if (! block.owns_lock() || getProcessingState() == Silent)
    {
        std::fill (left, left + numSamples, 0.0);
        std::fill (right, right + numSamples, 0.0);
        return;
    }
    if (! ownerAppliesSelections)
        applyPendingSelections();
    if (getOutputMode() == TracerOutputMode::Stream)
    {
        if (hasSampleOutOfBounds (inLeft, numSamples) || hasSampleOutOfBounds (inRight, numSamples))
        {
            std::fill (left, left + numSamples, 0.0);
            std::fill (right, right + numSamples, 0.0);
            clearChainAfterAbsurdSignal();
            return;
        }
        lastStreamWasStereo = true;
        runStreamStereo (inLeft, inRight, left, right, numSamples);
        // The left result is kept first and the right call stands first in the condition, so both
        // channels are checked and silenced; with the left result first, the or would skip the
        // right channel whenever the left had failed.
        const bool leftOutside = silenceSamplesOutOfBounds (left, numSamples);
        if (silenceSamplesOutOfBounds (right, numSamples) || leftOutside)
            clearChainAfterAbsurdSignal();
        return;
    }
    // The recordings are mono, so the loop is worked out once on the left and copied; the
    // right-hand stages do not run.
    playLooped (left, numSamples);
    std::copy (left, left + numSamples, right);
}

} // namespace Norvex
