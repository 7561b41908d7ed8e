#pragma once

#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/BoundedWait.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace corvane::test
{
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
                const juce::ScopedLock lock (processor.getCallbackLock());
                if (processor.isSuspended())
                    buffer.clear();
                else
                    processor.processBlock (buffer, midi);
            }
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        nonFinite = true;
            ++played;
        }
    }

    CorvaneProfilerAudioProcessor& processor;
    const bool realTime;
    const int blockSize;
    const double rate;
    std::atomic<bool> running { true };
    std::atomic<bool> nonFinite { false };
    std::atomic<long> played { 0 };
    std::thread thread;
};
} // namespace corvane::test
