#pragma once

#include "framework/core/ConcurrentObject.h"
#include "framework/core/Result.h"
#include "framework/core/Variant.h"
#include "zezida_voradi/network/WaveNetModel.h"
#include "zezida_voradi/player/LanczosAudioResampler.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Norvex
{

/**
    The network of one neural trace, once per stereo side, run at the rate it was trained at. When
    the host runs at another rate each side converts to the model's rate, runs the model, converts
    back and evens out the irregular count of returned samples through a short queue that starts
    10 samples ahead of its reader: n samples in always give n out.

    Threads. The running set-up (both sides' models, null when there is no trace, the conversion and
    the model rate) is one record, handed over as a cabinet's impulse response is: the configuring
    side (loads, rate and block size changes, one caller at a time under the configure lock) fills a
    spare record, releasing what that record held, and publishes it; the playing side takes the latest
    at the start of its block by pointer (takeLatest), never locks, never waits and never frees. Three
    records take turns, so a record the playing side uses or may still take is never written. A slot
    on its own takes at processLeft; a slot whose owner takes for it (ownerTakesLatest) plays the record
    it last took until the owner takes again. The playing side is one thread at a time: the audio
    thread, or a worker while the owner keeps the audio thread off the slot (the tone matching).
    Models are shared between records while a change keeps them, so they play on without a break.
*/
class NeuralTraceModelSlot
{
public:
    // Documents above this size are refused before parsing.
    static constexpr size_t maximumDocumentBytes = size_t (64) << 20;
    // Highest trace rate accepted from a document.
    static constexpr double maximumModelSampleRate = 768000.0;
    // Samples the queue starts ahead of its reader, and its length beyond one block.
    static constexpr int queueLead = 10;
    static constexpr int queueSpare = 30;

    enum class LoadOutcome
    {
        ignored, // not text
        cleared, // empty text: no trace
        loaded,
        failed // reported on standard output; the previous trace plays on
    };

    NeuralTraceModelSlot();
    ~NeuralTraceModelSlot();

    NeuralTraceModelSlot (const NeuralTraceModelSlot&) = delete;
    NeuralTraceModelSlot& operator= (const NeuralTraceModelSlot&) = delete;

    // Configuring side. Each rebuilds the converters and queues.
    void setHostSampleRate (double rate);
    void setBlockSize (int size);
    void prepare();

    // The "NamModelData" value: trace model JSON text, or empty to drop the trace.
    LoadOutcome load (const Variant& value);
    // Whether load would take this model text, and the reason when it would not (empty text: ok).
    // Any configuring thread; builds the model aside and keeps the last one built, which the next
    // load of the same text takes instead of building it again.
    static Result check (const String& modelText);

    // The set-up last configured (configuring side): whether it has a trace, and its rate.
    bool hasModel() const { return modelPresent.load (std::memory_order_acquire); }
    double getHostSampleRate() const { return hostSampleRate; }
    double getModelSampleRate() const { return modelSampleRate; }
    int getBlockSize() const { return blockSize; }

    // Before any audio: the owner calls takeLatest at its block start; processLeft no longer takes.
    void ownerTakesLatest() noexcept { takenByOwner = true; }
    // Playing side: switches to the latest published set-up, if any; true when it did. Allocates,
    // locks and frees nothing.
    bool takeLatest() noexcept;
    bool hasPendingSetUp() const noexcept { return running.hasPending(); }
    // Whether the set-up taken last has a trace (any thread).
    bool isPlayingModel() const noexcept { return playingModel.load (std::memory_order_acquire); }
    // The playing side: the rate of the set-up it plays.
    double getPlayingModelSampleRate() const noexcept { return running.getReadRecord().modelSampleRate; }

    // The model stage of one channel, on the set-up taken; mono uses the left one only. A slot on
    // its own takes the latest set-up first. Allocates nothing, never locks.
    void processLeft (const double* in, double* out, int n);
    void processRight (const double* in, double* out, int n);

    // Playing side. Whether silence in would leave the set-up playing as it is, but for the positions
    // skipSilence moves on: no set-up or clearing waiting, each model's gain fades ended on the
    // settings and its gate as the last block had it (the left side, and the right one too when
    // stereo).
    bool isSettledOnSilence (bool stereo) const noexcept;
    // Host samples of silence after which the models of the set-up playing give a constant (their
    // receptive field, converted to the host rate, and the converters' reach); 0 without a model.
    int64_t silenceSamplesToSettle() const noexcept;
    // In place of n samples of silence while settled: the converters and queues move on as the
    // silence would have moved them (pushing zeros, reading what silence leaves); the models keep
    // their state, the one the silence holds them at. Allocates nothing.
    void skipSilence (int n, bool stereo) noexcept;

    // From any thread, without waiting: each channel forgets what it played (the model's histories,
    // the converters' input, the queue) at the start of its next block, on the audio thread.
    void requestClear() { clearPending.store (leftChannel | rightChannel, std::memory_order_release); }

    // Settings every model call receives; written by the player from any thread.
    std::atomic<bool> gateEnabled { true };
    std::atomic<float> inputGain { 1.0f };
    std::atomic<float> outputGain { 1.0f };
    std::atomic<float> gateThresholdDb { -92.0f };

    // The running set-up, for inspection while no audio runs.
    struct Channel
    {
        std::unique_ptr<LanczosAudioResampler> input;  // host -> model rate; null when the rates agree
        std::unique_ptr<LanczosAudioResampler> output; // model -> host rate
        std::vector<double> queue;
        int queueWrite = 0;
        int queueRead = 0;
        int queueFill = 0;
        bool gateWasOn = true; // the gate switch of the last block (playing side)
    };

    struct Conversion
    {
        Channel left, right;
        std::vector<double> hostScratch;
        std::vector<double> modelScratch;
        int blockSize = 0;
    };

    // The conversion of the set-up last published (configuring side, while no audio runs).
    const Conversion& getConversion() const { return *lastPublished->conversion; }

    // Length of the model-rate scratch for a block: 1.2 blocks at the model rate, and at least one
    // block plus 32 so that short blocks never leave ready samples behind.
    static int modelScratchLength (int blockSize, double hostRate, double modelRate);

private:
    // One running set-up: what a block plays from.
    struct SetUp
    {
        std::shared_ptr<WaveNetModel> left, right;
        std::unique_ptr<Conversion> conversion;
        double modelSampleRate = 48000.0;
    };

    std::unique_ptr<Conversion> buildConversion (double modelRate) const;
    int modelCapacity (const Conversion& c) const;
    // Configuring side, under the configure lock: fills the spare record from the configured models and
    // the given conversion and publishes it (what the spare held is released here).
    void publishSetUp (std::unique_ptr<Conversion> replacement);
    void processChannel (SetUp& setUp, Channel& channel, WaveNetModel* model, const double* in, double* out, int n);
    void runStage (SetUp& setUp, Channel& channel, WaveNetModel* model, const double* in, double* out, int n);
    void skipChannel (Conversion& conversion, Channel& channel, int n) noexcept;
    // Clears the channel's state when a clearing is pending for it (playing side).
    void clearIfAsked (int side, Channel& channel, WaveNetModel* model);

    static constexpr int leftChannel = 1, rightChannel = 2;
    std::atomic<int> clearPending { 0 };

    ConcurrentObject<SetUp> running;
    bool takenByOwner = false;
    std::atomic<bool> playingModel { false };

    // Configuring side (under the configure lock): the models of the last load, the text they came
    // from (to shape fresh ones for longer blocks) and the record published last.
    std::shared_ptr<WaveNetModel> modelLeft, modelRight;
    String modelText;
    const SetUp* lastPublished = nullptr;
    std::atomic<bool> modelPresent { false };

    // Configuration (rates, block size, loads) runs one caller at a time; never taken by audio.
    std::mutex configureMutex;
    double hostSampleRate = 48000.0;
    int blockSize = 512;
    double modelSampleRate = 48000.0;
};

} // namespace Norvex
