#pragma once

#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/AudioThreadGuard.h"
#include "support/BoundedWait.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace corvane::test
{
inline double stressSeconds()
{
    const char* text = std::getenv ("CORVANE_STRESS_SECONDS");
    return text != nullptr ? std::atof (text) : 0.0;
}

// Runs `operation` (given its count) `count` times, or for at least CORVANE_STRESS_SECONDS when set.
template <typename Operation>
long repeat (long count, Operation&& operation)
{
    const double seconds = stressSeconds();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    long done = 0;
    while (done < count || std::chrono::steady_clock::now() < end)
        operation (done++);
    return done;
}

// The host's audio thread: its wrapper holds the callback lock for each block and keeps a suspended
// processor silent. In real time a block starts no earlier than the host's clock asks for it;
// otherwise blocks follow each other as fast as the processor plays them.
class HostAudioThread
{
public:
    HostAudioThread (CorvaneProfilerAudioProcessor& p, bool inRealTime, int samplesPerBlock = 128,
                     double sampleRate = 48000.0)
        : processor (p), realTime (inRealTime), blockSize (samplesPerBlock), rate (sampleRate)
    {
        thread = std::thread ([this] { run(); });
    }
    ~HostAudioThread() { stop(); }

    HostAudioThread (const HostAudioThread&) = delete;
    HostAudioThread& operator= (const HostAudioThread&) = delete;

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }
    long blocksPlayed() const { return played.load(); }
    bool waitForBlocks (long count)
    {
        const long target = played.load() + count;
        return waitUntil ([&] { return played.load() >= target; });
    }
    // Whether every sample played so far was finite.
    bool playedOnlyFiniteSamples() const { return ! nonFinite.load(); }
    // What the blocks played so far did on the audio thread, in all (see AudioThreadGuard).
    long allocationsInBlocks() const { return allocations.load(); }
    long blockingCallsInBlocks() const { return blockingCalls.load(); }
    // Runs `change` with the audio stopped between two blocks, as a host stops its device.
    template <typename Change>
    void whileStopped (Change&& change)
    {
        const std::lock_guard<std::mutex> stopped (device);
        change();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        long sample = 0;
        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
            std::chrono::duration<double> (blockSize / rate));
        auto due = std::chrono::steady_clock::now();
        while (running)
        {
            if (realTime)
            {
                due += period;
                std::this_thread::sleep_until (due);
            }
            for (int i = 0; i < blockSize; ++i, ++sample)
            {
                const auto tone = static_cast<float> (0.2 * std::sin (0.03 * static_cast<double> (sample)));
                buffer.setSample (0, i, tone);
                buffer.setSample (1, i, tone);
            }
            {
                const std::lock_guard<std::mutex> playing (device);
                const juce::ScopedLock lock (processor.getCallbackLock());
                if (processor.isSuspended())
                    buffer.clear();
                else
                    note (AudioThreadGuard::countOnThisThread ([&] { processor.processBlock (buffer, midi); }));
            }
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        nonFinite = true;
            ++played;
            // Between two blocks a host preparing gets the device.
            std::this_thread::yield();
        }
    }

    void note (const AudioThreadGuard::Counts& counts)
    {
        allocations += counts.allocations;
        blockingCalls += counts.blockingCalls;
    }

    CorvaneProfilerAudioProcessor& processor;
    const bool realTime;
    const int blockSize;
    const double rate;
    // The host's device: held for each block, and while the host prepares.
    std::mutex device;
    std::atomic<bool> running { true };
    std::atomic<bool> nonFinite { false };
    std::atomic<long> allocations { 0 };
    std::atomic<long> blockingCalls { 0 };
    std::atomic<long> played { 0 };
    std::thread thread;
};

// A host that prepares and releases the processor on a thread of its own with the audio stopped (its
// device held between two blocks), as hosts do when the device or the project changes: at two rates and two
// block sizes in turn, with 16 blocks played between two preparations.
class HostPreparingThread
{
public:
    HostPreparingThread (CorvaneProfilerAudioProcessor& p, HostAudioThread& playing) : processor (p), audio (playing)
    {
        thread = std::thread ([this] { run(); });
    }
    ~HostPreparingThread() { stop(); }

    HostPreparingThread (const HostPreparingThread&) = delete;
    HostPreparingThread& operator= (const HostPreparingThread&) = delete;

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }
    long preparations() const { return prepared.load(); }

private:
    void run()
    {
        while (running)
        {
            const long round = prepared.load();
            audio.whileStopped (
                [&]
                {
                    processor.releaseResources();
                    processor.prepareToPlay (round % 2 == 0 ? 44100.0 : 48000.0, round % 4 < 2 ? 256 : 128);
                });
            ++prepared;
            // The host plays a while before it prepares again.
            if (! audio.waitForBlocks (blocksBetweenPreparations))
                return;
        }
    }

    static constexpr long blocksBetweenPreparations = 16;
    CorvaneProfilerAudioProcessor& processor;
    HostAudioThread& audio;
    std::atomic<bool> running { true };
    std::atomic<long> prepared { 0 };
    std::thread thread;
};

} // namespace corvane::test
