#pragma once

#include "common/core/ControlMap.h"
#include "dsp/amps/core/CorvaneEq.h"
#include "dsp/cabinets/CorvaneIRConvolver.h"
#include "dsp/cabinets/CorvaneIRPostProcessor.h"
#include "dsp/cabinets/CorvaneIRPostProcessorV2.h"
#include "dsp/effects/pitch/Droptaver.h"
#include "dsp/pedals/DunlopCryBabyGCB95.h"
#include "dsp/pedals/NorvexVolumePedal.h"
#include "dsp/pedals/SimpleCompressor.h"
#include "framework/dsp/PolyphaseIIROversamplerWrapper.h"
#include "framework/processor/ProgrammableProcessor.h"
#include "framework/program/ParameterBinder.h"
#include "zezida_voradi/player/AudioPlayerMono.h"
#include "zezida_voradi/player/NeuralTracePlayer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Norvex
{
class CorvaneCore;

// What the tracer's block plays: the live input through the chain, the reference recording, or the
// direct recording through the circuit chain.
enum class TracerOutputMode : int32_t
{
    Stream = 0,
    LoopReference = 1,
    LoopDirect = 2
};

/**
    The guitar chain from the input to the cabinet: octaver, volume pedal, wah and compressor per
    channel, three neural stomp traces, the amplifier (two oversampled circuit cores, or a neural
    amplifier trace with its two-cabinet section), the post equaliser, the matching equaliser and the
    circuit amplifier's cabinet; plus a direct and a reference recording it can loop instead of the
    live input. Every control is one of its 151 parameter ids.

    Threads. Its parameters are set by the thread that runs its blocks, and each reaches its members
    at once: the rig that owns it hands every change from another thread over to that thread (see
    rig/AudioRig.h), so no member is changed in the middle of a block. Metadata comes from the
    configuring thread (never the audio thread): the model selections and the amplifier and cabinet
    switching it asks for are flags that the audio thread applies at the start of its next block.
    The audio thread never waits: while another thread holds the block lock (a recording being
    replaced), the block is silence.
*/
class CorvaneTracer : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    static constexpr int numSlots = ControlMap::chainCount;
    static constexpr int numStompPlayers = 3;
    static constexpr int maximumOversampling = 8;

    // Each cabinet's own controls, in the order of their ids.
    using enum BlockParameters::ChainCabinet::CabinetControl;
    using CabinetControl = BlockParameters::ChainCabinet::CabinetControl;

    // The ids the chain handles by name (common/core/ControlMap.h holds them all).
    enum Id
    {
        StompsStatusId = ControlMap::chainId ("Stomps Status"),
        PreEqStatusId = ControlMap::chainId ("PreEq Status"),
        AmplifierStatusId = ControlMap::chainId ("Amplifier Status"),
        CabinetStatusId = ControlMap::chainId ("Cabinet Status"),
        PostEqStatusId = ControlMap::chainId ("PostEq Status"),
        OctaverStatusId = ControlMap::chainId ("Octaver Status"),
        AmpStatusId = ControlMap::chainId ("AmpStatus"),
        CabMicXId = ControlMap::chainId ("Cab Mic X Position"),
        CabMicYId = ControlMap::chainId ("Cab Mic Y Position"),
        CabMicZId = ControlMap::chainId ("Cab Mic Z Position"),
        CabMicAngleId = ControlMap::chainId ("Cab Mic Angle"),
        CabResonanceId = ControlMap::chainId ("Cab Resonance"),
        CabHpfId = ControlMap::chainId ("Cab HPF"),
        CabLpfId = ControlMap::chainId ("Cab LPF"),
        CabLevelId = ControlMap::chainId ("CabLevel"),
        CabPhaseId = ControlMap::chainId ("CabPhase"),
        CabStatusId = ControlMap::chainId ("CabStatus"),
        Cab2MicXId = ControlMap::chainId ("Cab2MicXPosition"),
        Cab2MicYId = ControlMap::chainId ("Cab2MicYPosition"),
        Cab2StatusId = ControlMap::chainId ("Cab2Status"),
        CabsBalanceId = ControlMap::chainId ("CabsBalance"),
        RegionStartId = ControlMap::chainId ("Matching Region Start"),
        RegionEndId = ControlMap::chainId ("Matching Region End"),
        ReferenceLevelId = ControlMap::chainId ("Reference Level"),
        DirectInputLevelId = ControlMap::chainId ("Direct Input Level"),
        DirectOutputLevelId = ControlMap::chainId ("Direct Output Level"),
        NoiseGateThresholdId = ControlMap::chainId ("NoiseGateThreshold")
    };

    CorvaneTracer();
    ~CorvaneTracer() override;

    void applyParameter (int id, float value) override;
    Result validateMetadata (const String& name, const Variant& value) override;
    void metadataChanged (const String& name, const Variant& value) override;

    // Applies the model selections and the amplifier and cabinet switching that metadata asked for.
    // The audio thread runs it at the start of every block (the owner's, once it takes the sets); call
    // it directly only while no block runs, or on the thread that runs the blocks.
    void applyPendingSelections();

    // Before any audio, once: the owner takes the trace players' pending sets (takeTracePlayerSets) and
    // applies the selections (applyPendingSelections) at its block start, inside the window in which it
    // applies its changes; neither is taken at the chain's own blocks any more.
    void ownerTakesTracePlayerSets() noexcept;
    // The thread that runs the blocks: every trace player (the amplifier's, then the stomps') takes its
    // pending set. True when any took something. Never allocates, locks or waits.
    bool takeTracePlayerSets() noexcept;

    // The trace player's tone-stack name for one of the tracer's ("VoxAC30" for anything unknown).
    static const String& toPlayerTonestackModel (const String& tracerName);

    // Writes the FMV voicing of a circuit model number (0 to 7) into a core's FMV tone stack and
    // selects it.
    static void selectFmvTonestack (CorvaneCore& core, int modelNumber);

    // An external response file for one cabinet slot of a section.
    static void setExternalCabinetIR (CorvaneIRPostProcessorV2<float>& section, int cabinet, const String& path);

    // Whether every microphone-grid cabinet plays the response its microphone asks for: both cores of
    // each, with nothing left to prepare on another thread (audio thread; never waits).
    bool areCabinetResponsesPrepared();

    // Before a recording is replaced: the tracer falls silent and any block in progress finishes.
    void silenceAndWait();

    // The pending region fractions, applied to both recordings (audio thread, looped blocks).
    void applyPendingRegion();

    // The oversampling factor for a host rate: the power of two at or above 4 × 44100 / rate, at most 8.
    static int oversamplingFactorFor (float rate);

    // The live signal is late by the oversampler's half-band filters (their group delay at low
    // frequencies); the recordings played instead of it are not.
    float getActiveLatency() const override;

    TracerOutputMode getOutputMode() const { return outputMode.load (std::memory_order_acquire); }
    void setOutputMode (TracerOutputMode mode) { outputMode.store (mode, std::memory_order_release); }

    double getReferenceGain() const { return referenceGain.load(); }
    double getDirectInputGain() const { return directInputGain.load(); }
    double getDirectOutputGain() const { return directOutputGain.load(); }

    // Members, for the owner's metadata handling and for inspection.
    Droptaver octaverLeft { "Droptaver" }, octaverRight { "Droptaver" };
    NorvexVolumePedal volumePedalLeft { "Volume Left" }, volumePedalRight { "Volume Right" };
    DunlopCryBabyGCB95 wahLeft { "Wah Cry Baby Left" }, wahRight { "Wah Cry Baby Right" };
    SimpleCompressor compressorLeft { "Compressor Left" }, compressorRight { "Compressor Right" };
    std::array<std::unique_ptr<NeuralTracePlayer>, numStompPlayers> stompPlayers;
    PolyphaseIIROversamplerWrapper<double, InstructionSet::TwoLaneVector> ampOversampler;
    NeuralTracePlayer ampPlayer { "Neural Tracer Amp Player" };
    CorvaneIRPostProcessorV2<float> cabinetSectionLeft, cabinetSectionRight;
    CorvaneEq postEqLeft { "Corvane Eq" }, postEqRight { "Corvane Eq" };
    CorvaneIRConvolver<float> matchingEqLeft { false }, matchingEqRight { false };
    CorvaneIRPostProcessor<float> cabinetLeft, cabinetRight;
    AudioPlayerMono<double> directPlayer, referencePlayer;

    CorvaneCore& getCore (int index) const;

    // The chain is at rest when it plays the live input and every member is (audio thread).
    bool isAtRest() const override { return membersRest (false); }
    bool isStillAtRest() const override { return membersRest (true); }
    bool hasChangesWaiting() const override;

    ParameterBinder octaverBinder, volumePedalBinder, wahBinder, compressorBinder;
    std::array<ParameterBinder, numStompPlayers> stompBinders;
    ParameterBinder coreBinder, ampPlayerBinder, postEqBinder;

    // Held by the audio thread for a whole block; others take it only as a barrier.
    std::mutex blockMutex;

protected:
    void onSampleRateChanged (float rate) override;
    void onBlockSizeChanged (int size) override;
    void onReset() override;
    void onSilenceSkipped (int numSamples) override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    // A fraction handed from the parameter side to the audio thread: the newest value and a flag.
    struct RegionCell
    {
        std::atomic<float> value { 0.0f };
        std::atomic<bool> changed { false };
    };

    // Circuit cores or neural amplifier, from "PlayerAmpType" and "AmpStatus".
    void applyPlayerAmpType();
    // Which cabinet stages run, from the cabinet switches, the amplifier and the trace type.
    void updateCabinetStates();
    void applyCoreSelections();
    void loadRecording (bool direct, const String& path);
    void applyMatchingEq (const String& text);
    void requestChange (std::atomic<bool>& flag);
    void declareParameters();
    void declareMetadata();
    void fillBinders();
    // The binder of a chain block that takes its own parameters; null for the others.
    ParameterBinder* binderOf (ControlMap::ChainBlock block);
    static size_t stompSlotOf (ControlMap::ChainBlock block);
    void dispatchParameter (int id, float value);
    void applyChainControl (int id, float value);
    void setStompsState (float value);
    // Posts the microphone position of cabinet slot 0 or 1 from the newest X and Y values.
    void postMicPositions (int slot);
    void setCabinetControl (int id, float value);
    template <typename Processor>
    void forwardToPair (ParameterBinder& binder, Processor& left, Processor& right, int id, float value);
    void clearChainAfterAbsurdSignal();
    void playLooped (double* out, int n);
    void runStreamMono (const double* in, double* out, int n);
    void runStreamStereo (const double* inLeft, const double* inRight, double* left, double* right, int n);
    template <typename Work>
    void forEachMember (Work&& work);
    template <typename Self, typename Work>
    static void forEachMemberOf (Self& self, Work&& work);
    bool membersRest (bool still) const;
    bool ranInLastStream (const AudioProcessor& member) const;

    std::atomic<TracerOutputMode> outputMode { TracerOutputMode::Stream };
    std::atomic<bool> neuralAmplifierSelected { false };
    std::atomic<bool> traceNeedsCabinet { false }; // the amp trace type is "Amp" or "StompAmp"

    // Model numbers of the circuit tone stacks that are not FMV voicings.
    static constexpr int peaveyModelNumber = 5;
    static constexpr int baxandallModelNumber = 8;

    // Selections and switching waiting for the audio thread.
    std::atomic<int> pendingPreamp { -1 };
    std::atomic<int> pendingTonestackModel { -1 };
    std::atomic<int> pendingTubeStage { -1 };
    std::atomic<bool> pendingDefaultPoweramp { false };
    std::atomic<bool> pendingSelections { false };
    std::atomic<bool> pendingAmpType { false };
    std::atomic<bool> pendingCabinetStates { false };
    RegionCell regionStart, regionEnd;
    std::atomic<double> referenceGain { 1.0 };
    std::atomic<double> directInputGain { 1.0 };
    std::atomic<double> directOutputGain { 1.0 };

    // Raised with every selection or switching flag above, lowered by the audio thread that applies them.
    std::atomic<bool> anyPending { false };
    // Whether the owner applies the selections in its change window (set once, before any audio).
    bool ownerAppliesSelections = false;
    // A cabinet's microphone moved on X or Y since its position was last posted (first, second).
    std::array<std::atomic<bool>, 2> micPositionPending {};

    std::vector<float> floatScratch;
    // Whether the last block ran the live input through both sides' members or the left ones alone
    // (audio thread): skipped silence moves on the members that block ran.
    bool lastStreamWasStereo = false;
    // The members the mono stream, then the stereo one, runs (built with the chain).
    std::array<std::vector<AudioProcessor*>, 2> streamMembers;
};

} // namespace Norvex
