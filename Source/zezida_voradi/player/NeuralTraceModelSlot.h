#pragma once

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

    Everything that allocates (parsing, models, converters, queues) is built on the configuring thread
    without the lock, swapped in under it and released after it. The audio thread only tries the
    lock: while a swap holds it, that channel's block is silence, so audio never waits.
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
    // Any thread; builds the model aside and keeps nothing.
    static Result check (const String& modelText);

    bool hasModel() const { return modelPresent.load (std::memory_order_acquire); }
    double getHostSampleRate() const { return hostSampleRate; }
    double getModelSampleRate() const { return modelSampleRate; }
    int getBlockSize() const { return blockSize; }

    // The model stage of one channel; mono uses the left one only. Allocates nothing.
    void processLeft (const double* in, double* out, int n);
    void processRight (const double* in, double* out, int n);

    // From any thread, without waiting: each channel forgets what it played (the model's histories,
    // the converters' input, the queue) at the start of its next block, on the audio thread.
    void requestClear() { clearPending.store (leftChannel | rightChannel, std::memory_order_release); }

    // Settings every model call receives; written by the player from any thread.
    std::atomic<bool> gateEnabled { true };
    std::atomic<float> inputGain { 1.0f };
    std::atomic<float> outputGain { 1.0f };
    std::atomic<float> gateThresholdDb { -92.0f };

    // Held by the audio thread for each channel stage; the matching holds it while it feeds recordings.
    std::recursive_mutex mutex;

    // The running set-up, for inspection (take the mutex, or call while no audio runs).
    struct Channel
    {
        std::unique_ptr<LanczosAudioResampler> input;  // host -> model rate; null when the rates agree
        std::unique_ptr<LanczosAudioResampler> output; // model -> host rate
        std::vector<double> queue;
        int queueWrite = 0;
        int queueRead = 0;
        int queueFill = 0;
    };

    struct Conversion
    {
        Channel left, right;
        std::vector<double> hostScratch;
        std::vector<double> modelScratch;
        int blockSize = 0;
    };

    const Conversion& getConversion() const { return *conversion; }

    // Length of the model-rate scratch for a block: 1.2 blocks at the model rate, and at least one
    // block plus 32 so that short blocks never leave ready samples behind.
    static int modelScratchLength (int blockSize, double hostRate, double modelRate);

private:
    std::unique_ptr<Conversion> buildConversion (double modelRate) const;
    int modelCapacity (const Conversion& c) const;
    void processChannel (Channel& channel, WaveNetModel* model, const double* in, double* out, int n);
    void runStage (Channel& channel, WaveNetModel* model, const double* in, double* out, int n);
    // Clears the channel's state when a clearing is pending for it (audio thread, under the mutex).
    void clearIfAsked (int side, Channel& channel, WaveNetModel* model);

    static constexpr int leftChannel = 1, rightChannel = 2;
    std::atomic<int> clearPending { 0 };

    std::unique_ptr<WaveNetModel> modelLeft, modelRight;
    std::unique_ptr<Conversion> conversion;
    std::atomic<bool> modelPresent { false };

    // Configuration (rates, block size, loads) runs one caller at a time; never taken by audio.
    std::mutex configureMutex;
    double hostSampleRate = 48000.0;
    int blockSize = 512;
    double modelSampleRate = 48000.0;
};

} // namespace Norvex
