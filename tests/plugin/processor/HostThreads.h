#pragma once

#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/AudioThreadGuard.h"
#include "support/BoundedWait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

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

// How many times the counted stress runs multiply their counts: CORVANE_STRESS_SCALE (1 when unset; the
// thread sanitizer's and the long runs set more).
inline long stressScale()
{
    const char* text = std::getenv ("CORVANE_STRESS_SCALE");
    const long scale = text != nullptr ? std::atol (text) : 1;
    return std::max (1L, scale);
}

// The audio thread's blocks and the other threads' operations in fixed numbers, interleaved whatever the
// machine's speed: the k-th of a stream's `count` operations starts once the audio thread has played
// (k + 1) * blocks / (count + 1) blocks, and the audio thread plays a block only once every stream has
// done the operations due a step before it (all of them before its last block). So each operation runs
// while the audio thread plays up to a step of blocks, and neither side can finish while the other idles.
// Every wait has a bound; a wait that runs out fails the run (see failed).
class InterleavedCounts
{
public:
    explicit InterleavedCounts (long blocksToPlay) : blocks (blocksToPlay) {}

    // A stream of `count` operations, before any thread starts; its index.
    int addStream (long count)
    {
        streams.push_back ({ std::max (1L, count), 0 });
        return static_cast<int> (streams.size()) - 1;
    }
    long totalBlocks() const { return blocks; }
    long blocksPlayed() const
    {
        const std::lock_guard<std::mutex> held (lock);
        return played;
    }
    long operationsDone (int stream) const
    {
        const std::lock_guard<std::mutex> held (lock);
        return streams[static_cast<size_t> (stream)].done;
    }
    bool failed() const { return timedOut.load(); }

    // The operating thread: runs operation (k) for each of the stream's operations in turn. False when a
    // wait ran out.
    bool runStream (int stream, const std::function<void (long)>& operation)
    {
        const long count = streams[static_cast<size_t> (stream)].count;
        for (long k = 0; k < count; ++k)
        {
            if (! waitFor ([&] { return played >= dueBlock (count, k); }))
                return false;
            operation (k);
            {
                const std::lock_guard<std::mutex> held (lock);
                ++streams[static_cast<size_t> (stream)].done;
            }
            changed.notify_all();
        }
        return true;
    }

    // The audio thread, before each block: false when every block is played or a wait ran out.
    bool awaitNextBlock()
    {
        return waitFor (
                   [&]
                   {
                       if (played >= blocks)
                           return true;
                       for (const auto& stream : streams)
                           if (stream.done < requiredBefore (stream.count, played))
                               return false;
                       return true;
                   })
               && blocksPlayed() < blocks;
    }
    void blockPlayed()
    {
        {
            const std::lock_guard<std::mutex> held (lock);
            ++played;
        }
        changed.notify_all();
    }
    // The end: every block played and every operation done (bounded).
    bool waitForEnd()
    {
        return waitFor (
            [&]
            {
                return played >= blocks
                       && std::all_of (streams.begin(), streams.end(),
                                       [] (const Stream& s) { return s.done >= s.count; });
            });
    }

private:
    struct Stream
    {
        long count;
        long done;
    };
    long dueBlock (long count, long k) const { return (k + 1) * blocks / (count + 1); }
    // How many of the stream's operations are done before the audio thread plays block `block`: those
    // due a step or more before it, and all of them before the last block.
    long requiredBefore (long count, long block) const
    {
        if (block >= blocks - 1)
            return count;
        long required = 0;
        while (required < count && dueBlock (count, required + 1) <= block)
            ++required;
        return required;
    }
    template <typename Condition>
    bool waitFor (Condition&& condition)
    {
        std::unique_lock<std::mutex> held (lock);
        if (changed.wait_for (held, std::chrono::minutes (2), condition))
            return true;
        timedOut = true;
        return false;
    }

    const long blocks;
    std::vector<Stream> streams;
    long played = 0;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::atomic<bool> timedOut { false };
};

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
    // Plays exactly the pace's number of blocks, back to back, each when the pace lets it.
    HostAudioThread (CorvaneProfilerAudioProcessor& p, InterleavedCounts& counts, int samplesPerBlock = 128)
        : processor (p), realTime (false), blockSize (samplesPerBlock), rate (48000.0), pace (&counts)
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
            if (pace != nullptr && ! pace->awaitNextBlock())
                break;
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
            if (pace != nullptr)
                pace->blockPlayed();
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
    InterleavedCounts* const pace = nullptr;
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
    // Prepares the stream's number of times, each when the pace lets it.
    HostPreparingThread (CorvaneProfilerAudioProcessor& p, HostAudioThread& playing, InterleavedCounts& counts,
                         int stream)
        : processor (p), audio (playing)
    {
        thread = std::thread ([this, &counts, stream] { counts.runStream (stream, [this] (long) { prepareOnce(); }); });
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
            prepareOnce();
            // The host plays a while before it prepares again.
            if (! audio.waitForBlocks (blocksBetweenPreparations))
                return;
        }
    }
    void prepareOnce()
    {
        const long round = prepared.load();
        audio.whileStopped (
            [&]
            {
                processor.releaseResources();
                processor.prepareToPlay (round % 2 == 0 ? 44100.0 : 48000.0, round % 4 < 2 ? 256 : 128);
            });
        ++prepared;
    }

    static constexpr long blocksBetweenPreparations = 16;
    CorvaneProfilerAudioProcessor& processor;
    HostAudioThread& audio;
    std::atomic<bool> running { true };
    std::atomic<long> prepared { 0 };
    std::thread thread;
};

} // namespace corvane::test
