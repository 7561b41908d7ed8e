#pragma once

#include "framework/core/AudioThread.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace Norvex::juce_ext
{

// Keeps the audio thread's short reads of shared state (the current program, the MIDI binding
// maps) apart from changes made on other threads, without the audio thread ever waiting.
//
// A change (any thread but the audio thread) raises a flag and waits until no read is in
// progress; changes from several threads are serialised by a mutex and may nest on one thread.
// A read (the audio thread) enters only while no change is in progress; when it cannot enter it
// returns at once and the caller defers or drops its work. Reads must be short and must not
// take locks or enter a change.
class AudioThreadHandOver
{
public:
    AudioThreadHandOver() = default;
    AudioThreadHandOver (const AudioThreadHandOver&) = delete;
    AudioThreadHandOver& operator= (const AudioThreadHandOver&) = delete;

    // Writer side. beginChange waits for reads in progress to end.
    void beginChange();
    void endChange();
    // Nesting depth of the change held by the calling thread (0 when it holds none).
    int getChangeDepth() const noexcept { return depth; }
    // Whether the calling thread holds a change (any thread; never locks).
    bool isHeldByCallingThread() const noexcept { return holder.load() == std::this_thread::get_id(); }

    // Reader side, never blocking: false when a change is in progress.
    NORVEX_AUDIO_THREAD bool tryBeginRead() noexcept;
    NORVEX_AUDIO_THREAD void endRead() noexcept;

    class ScopedChange
    {
    public:
        explicit ScopedChange (AudioThreadHandOver& h) : handOver (h) { handOver.beginChange(); }
        ~ScopedChange() { handOver.endChange(); }
        ScopedChange (const ScopedChange&) = delete;
        ScopedChange& operator= (const ScopedChange&) = delete;

    private:
        AudioThreadHandOver& handOver;
    };

    class ScopedRead
    {
    public:
        NORVEX_AUDIO_THREAD explicit ScopedRead (AudioThreadHandOver& h) noexcept
            : handOver (h), entered (h.tryBeginRead())
        {
        }
        NORVEX_AUDIO_THREAD ~ScopedRead()
        {
            if (entered)
                handOver.endRead();
        }
        ScopedRead (const ScopedRead&) = delete;
        ScopedRead& operator= (const ScopedRead&) = delete;
        explicit operator bool() const noexcept { return entered; }

    private:
        AudioThreadHandOver& handOver;
        const bool entered;
    };

private:
    std::recursive_mutex writers;
    int depth = 0; // guarded by writers
    std::atomic<int> readers { 0 };
    std::atomic<bool> changing { false };
    std::atomic<std::thread::id> holder {}; // the thread holding the change, while one is held
};

} // namespace Norvex::juce_ext
