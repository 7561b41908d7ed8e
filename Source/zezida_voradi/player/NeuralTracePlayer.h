#pragma once

#include "dsp/cabinets/CorvaneIRConvolver.h"
#include "dsp/cabinets/CorvaneIRPostProcessor.h"
#include "framework/core/ConcurrentObject.h"
#include "framework/dsp/QuietCount.h"
#include "framework/dsp/VicanekFilter.h"
#include "framework/processor/ProgrammableProcessor.h"
#include "framework/program/ParameterBinder.h"
#include "zezida_voradi/player/AudioPlayerMono.h"
#include "zezida_voradi/player/MagnitudeAverager.h"
#include "zezida_voradi/player/NeuralTraceModelSlot.h"
#include "zezida_voradi/player/TraceTonestacks.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Norvex
{
class CorvanePowerampFilterOnlyModel;

/**
    Plays one neural trace, mono or stereo, at any host rate: the trace network (the model slot),
    then for an amplifier trace a modelled tone stack, a power-amplifier filter, a speaker cabinet
    and a compensation response, or for a pedal trace a three-band equaliser with a fixed make-up
    gain. The trace arrives as text in "NamModelData"; everything else is parameters and metadata.

    Knob, tone-stack and equaliser changes are published atomically and taken over by the audio
    thread at the start of its next block, so a running block never sees a half-written filter. The
    audio thread never waits: while a matching holds blockMutex, the block is silence.

    Threads, one owner at a time. The program's values (parameters) are written by the thread that
    runs the blocks. Its metadata is written by the configuring thread (the message thread, the
    tracing session's worker, a matching) under the configuration lock, and the host prepares
    (setSampleRate, setBlockSize) under the same lock on a thread of its own, so the metadata, the
    model being built and the convolvers being prepared have one owner at a time. The audio thread
    never takes that lock and reads no metadata: what a metadata change prepares for it (the model
    set-up, the compensation responses, the tone-chain flags, the tone-stack selection, the input
    level) is handed over as one set, which the thread that runs the blocks takes whole at a block
    start (takePendingSet), never while a change is being made. A player on its own takes its set at
    the start of its own block; a player in a rig is taken for by the rig, inside the window in which
    it applies the values handed over, so a load made in one change set reaches the audio thread in
    one block with its values. Lock order: blockMutex (a matching), this lock, then the model slot's
    and the convolvers' own locks.
*/
class NeuralTracePlayer : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum Parameters
    {
        StatusParameter = 0,
        GainParameter,
        VolumeParameter,
        TonestackBassParameter,
        TonestackMiddleParameter,
        TonestackTrebleParameter,
        PowerampResonanceParameter,
        PowerampPresenceParameter,
        PowerampLevelParameter,
        CabMicXPositionParameter,
        CabMicYPositionParameter,
        CabMicZPositionParameter,
        CabMicAngleParameter,
        CabResonanceParameter,
        CabHPFFrequencyParameter,
        CabLPFFrequencyParameter,
        NamPlayerGateThresholdParameter,
        NumParameters
    };

    // The pedal trace's make-up gain after the equaliser.
    static constexpr double stompMakeUpGain = 5.0;

    explicit NeuralTracePlayer (const String& name);
    ~NeuralTracePlayer() override;

    void applyParameter (int index, float value) override;
    Result validateMetadata (const String& name, const Variant& value) override;
    void metadataChanged (const String& name, const Variant& value) override;
    // Never on the audio thread: under the configuration lock.
    Result setMetadata (const String& name, const Variant& value) override;
    // A copy of a metadata entry (null when there is none), taken under the configuration lock, so a
    // reader on another thread never meets a change half made. Never on the audio thread.
    Variant copyMetadata (const String& name) const;
    void setSampleRate (float rate) override;
    void setBlockSize (int size) override;

    /**
        Computes the compensation response ("CompensationSpectrum") that makes this player, at its
        current settings, sound like the captured rig: the inverse of the tone section measured with
        white noise, and for traces with a cabinet the ratio of the processed recording's spectrum
        (stored under "ProcessedTracerAudioFileSpectrum", refreshed from processedFile when given) to
        the trace and cabinet's response to the test signal. Runs on a worker thread for seconds; the
        player is silent meanwhile and active afterwards. "OK" or the reason it stopped early, with
        the compensation unchanged.
    */
    Result match (const String& noiseFile, const String& processedFile, const String& testSignalFile);

    // Takes the pending set (as takePendingSet, without asking for blockMutex) and brings the filters up
    // to the published knob, tone-stack and equaliser settings. Only while no audio runs, or while
    // blockMutex is held (a matching).
    void applyPendingSettings();

    // Before any audio, once: the owner (a rig) takes this player's pending set at its block start;
    // the player's own processing entries no longer take it.
    void ownerTakesPendingSet() noexcept;
    // The thread that runs the blocks, at a block start: takes everything that metadata changes
    // prepared, all of it or nothing. Nothing is taken while a metadata change is being made or while
    // a matching holds blockMutex (they wait for a later block). True when anything was taken. Never
    // allocates, locks or waits.
    bool takePendingSet() noexcept;
    bool hasPendingSet() const noexcept;

    // Takes over the playing state after a model or "Status" change: active with a model and "Status"
    // on, else bypassed. Models arrive on whichever thread loads them, so they only ask; every
    // processing entry works the state out from the latest "Status" and model at the start of its
    // block, on the audio thread, and a muted start already running then still ends in the active
    // state. Call it directly only while no audio runs.
    void applyPendingProcessingState();
    // A playing state to be worked out again and not yet taken over: even a bypassed player takes it at
    // its next block.
    bool hasChangesWaiting() const override
    {
        return stateReviewRequested.load (std::memory_order_acquire) || (! pendingSetTakenByOwner && hasPendingSet());
    }

    // Audio thread. At rest once its input has been silent and its output within the inaudible level
    // for longer than the trace's receptive field (so the network gives the constant that silence
    // holds it at) and a little more, with the trace's fades ended and its gate as it was, no knob,
    // equaliser or tone-stack change waiting or gliding, and the cabinet and compensation stages at
    // rest by their own rules. What is left is frozen while skipped.
    bool isAtRest() const override { return restsOnSilence (false); }
    bool isStillAtRest() const override { return restsOnSilence (true); }
    // Of the silence a rested player is skipped for.
    static constexpr double restHoldSeconds = 0.25;

    void process (const float* const* inputs, float* const* outputs, int numInputs, int numOutputs,
                  int numSamples) override;
    void processFloatLayout0 (const float* input, float* output, int numSamples) override;
    void processFloatLayout1 (const float* input, float* left, float* right, int numSamples) override;
    void processFloatLayout2 (const float* input, float* left, float* right, int numSamples) override;
    void processFloatLayout3 (const float* inLeft, const float* inRight, float* left, float* right,
                              int numSamples) override;
    void processFloatLayout4 (const float* inLeft, const float* inRight, float* left, float* right,
                              int numSamples) override;
    void process (const double* const* inputs, double* const* outputs, int numInputs, int numOutputs,
                  int numSamples) override;
    void processDoubleLayout0 (const double* input, double* output, int numSamples) override;
    void processDoubleLayout1 (const double* input, double* left, double* right, int numSamples) override;
    void processDoubleLayout2 (const double* input, double* left, double* right, int numSamples) override;
    void processDoubleLayout3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;
    void processDoubleLayout4 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

    // The volume curve: 0 → 0, 0.5 → 0.2, 1 → 1.
    static double volumeGain (double normalisedVolume);

    NeuralTraceModelSlot& getModelSlot() { return *modelSlot; }
    const NeuralTraceModelSlot& getModelSlot() const { return *modelSlot; }
    TraceTonestacks& getTonestacks (int side) { return side == 0 ? *toneStacksLeft : *toneStacksRight; }
    CorvaneIRPostProcessor<float>& getCabinet (int side) { return side == 0 ? cabinetLeft : cabinetRight; }
    CorvaneIRConvolver<float>& getCompensation (int side) { return side == 0 ? compensationLeft : compensationRight; }
    CorvanePowerampFilterOnlyModel& getPowerAmp (int side) { return side == 0 ? *powerAmpLeft : *powerAmpRight; }
    ParameterBinder& getBinder (int index) { return binders[static_cast<size_t> (index)]; }
    const VicanekFilter<double>& getEqualiserFilter (int index) const { return equaliser[static_cast<size_t> (index)]; }

    // Configuring side: the tone-stack entry and flags as the last metadata change left them (the tone-
    // stack entry once taken over).
    int getToneStackIndex() const { return toneStackIndex.load (std::memory_order_acquire); }
    bool getToneStackHandlesVolume() const { return toneStackHandlesVolume.load (std::memory_order_acquire); }
    double getEffectiveInputGain() const { return effectiveInputGain.load (std::memory_order_relaxed); }
    bool isOutputMuted() const { return outputMuted.load(); }
    bool isToneChainEnabled() const { return toneChainEnabled.load(); }
    bool isStompEqualiserMode() const { return stompEqualiserMode.load(); }
    bool isPowerAmpEnabled() const { return powerAmpEnabled.load(); }
    bool isCabinetEnabled() const { return cabinetEnabled.load(); }
    // The thread that runs the blocks: whether the set it plays from plays the trace raw.
    bool isPlayingRawTrace() const noexcept { return playing.previewRawTrace; }

    // The matching feeds recordings through these; only it uses them.
    AudioPlayerMono<double> recordedAudioPlayers[2];
    SpectrumAccumulator<double> spectrumAccumulators[2] { { 2048, 10 }, { 2048, 10 } };

    // Held for every block; the audio thread only tries it and plays silence while someone else holds it.
    std::mutex blockMutex;

protected:
    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;
    void onSilenceSkipped (int numSamples) override;

private:
    enum EqualiserFilter
    {
        BassLeft = 0,
        BassRight,
        MiddleLeft,
        MiddleRight,
        TrebleLeft,
        TrebleRight
    };

    // What metadata decides for the tone chain: written by the configuring side, taken whole by the
    // thread that runs the blocks.
    struct ToneChainSet
    {
        bool stompEqualiserMode = false;
        bool powerAmpEnabled = true;
        bool cabinetEnabled = true;
        bool toneChainEnabled = true;
        bool outputMuted = false;
        bool previewRawTrace = false;
        double inputLevelScalingFactor = 1.0;
    };

    // Counts a metadata change in progress (configuring side), once the audio thread has ended a take
    // that began before it; the set is taken only while none is open.
    class ConfigurationWindow
    {
    public:
        explicit ConfigurationWindow (NeuralTracePlayer& p);
        ~ConfigurationWindow();
        ConfigurationWindow (const ConfigurationWindow&) = delete;
        ConfigurationWindow& operator= (const ConfigurationWindow&) = delete;

    private:
        NeuralTracePlayer& player;
    };

    void updateProcessingState();
    // The thread that runs the blocks: the model's input gain from the "Gain" value and the input level
    // of the set taken.
    void updateInputGain();
    // Configuring side: hands the flags as they now stand to the thread that runs the blocks.
    void publishToneChainSet();
    // The playing side holds the player alone (the audio thread inside blockMutex, a matching, or no
    // audio): takes the set unless a change is open.
    bool takeSetWhenNoChangeOpen() noexcept;
    void takeTonestackSelection() noexcept;
    void applyPendingKnobSettings();
    void applyCompensation (const String& text);
    void updateToneChainFlags();
    void setCabinetParameter (int azimutIndex, float value);
    bool restsOnSilence (bool still) const;
    void playMono (const double* input, double* output, int numSamples);
    void playStereo (const double* inLeft, const double* inRight, double* left, double* right, int numSamples);
    // The chain after the model for one side, in place.
    void processToneChain (int side, double* samples, int n);
    void applyTonestackSelection (const TonestackSelection& selection);

    std::unique_ptr<NeuralTraceModelSlot> modelSlot;
    std::unique_ptr<TraceTonestacks> toneStacksLeft, toneStacksRight;
    std::array<VicanekFilter<double>, 6> equaliser;
    std::unique_ptr<CorvanePowerampFilterOnlyModel> powerAmpLeft, powerAmpRight;
    CorvaneIRPostProcessor<float> cabinetLeft, cabinetRight;
    CorvaneIRConvolver<float> compensationLeft { true }, compensationRight { true };

    // The model's input gain, worked out from the input level of the set playing (the thread that runs
    // the blocks), and the input level as metadata last set it (configuring side).
    std::atomic<double> effectiveInputGain { 1.0 };
    std::atomic<double> inputLevelScalingFactor { 1.0 };
    std::atomic<int> toneStackIndex { 0 };
    std::atomic<bool> toneStackHandlesVolume { true };
    std::atomic<double> volume { 0.5 };
    std::atomic<bool> powerAmpEnabled { true };
    std::atomic<bool> cabinetEnabled { true };
    std::atomic<bool> stompEqualiserMode { false };
    std::atomic<bool> toneChainEnabled { true };
    std::atomic<bool> outputMuted { false };
    std::atomic<bool> previewRawTrace { false };
    // "Status" as the thread that runs the block last applied it, and whether the playing state is to
    // be worked out again (a "Status" or model change) at the next take-over.
    std::atomic<bool> statusOn { false };
    std::atomic<bool> stateReviewRequested { false };

    // 22 tone-stack binders, the FMV variant binder, an empty one, the Baxandall model binder and the
    // power-amplifier binder.
    std::array<ParameterBinder, 26> binders;

    // Published on the configuring side, taken over by the audio thread at block start.
    std::array<std::atomic<float>, TraceTonestacks::knobCount> knobValues;
    std::atomic<uint32_t> pendingKnobs { 0 };
    std::array<std::atomic<float>, 3> powerAmpValues;
    std::atomic<uint32_t> pendingPowerAmp { 0 };
    std::array<std::atomic<float>, 3> equaliserGains;
    std::atomic<bool> pendingEqualiser { false };
    std::atomic<int32_t> pendingComponents { TonestackSelection::none };
    std::atomic<int> toneStackIndexPending { 0 };
    std::atomic<bool> volumeHandledPending { true };
    std::atomic<bool> pendingSelection { false };

    // The tone chain's flags: published by the configuring side, and the set the blocks play from (the
    // thread that runs the blocks only).
    ConcurrentObject<ToneChainSet> toneChainSets;
    ToneChainSet playing;
    bool pendingSetTakenByOwner = false;
    // Metadata changes in progress, and whether a take is running (see ConfigurationWindow).
    std::atomic<int> openConfigurations { 0 };
    std::atomic<bool> takingSet { false };

    std::vector<float> floatScratch;
    // The thread that runs the blocks: the quiet it has played, and whether its last block was stereo.
    QuietCount quiet;
    bool lastRunStereo = false;
    // See the thread paragraph above; recursive because a change may set further metadata.
    mutable std::recursive_mutex configurationLock;
};

} // namespace Norvex
