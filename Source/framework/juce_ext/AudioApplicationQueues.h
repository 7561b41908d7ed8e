#pragma once

// Private to the host adapter: the preallocated queues between the audio thread and the
// message thread. Included by the adapter's own sources only.

#include "framework/juce_ext/AudioApplication.h"
#include "framework/juce_ext/PollPace.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Norvex::juce_ext
{

// Actions the audio thread posts to the message thread. Slots are preallocated; the audio thread
// copies plain fields and shared texts into a free slot (no allocation), the message thread runs
// the action and clears the slot's texts, so the last reference to a text is never released on
// the audio thread. One producer (the audio thread: hosts never run one instance's block
// processing on two threads at once) and one consumer (the message thread).
struct AudioApplication::PostedActionQueue : private juce::Timer
{
    struct Action
    {
        enum class Type : uint8_t
        {
            specialAction,
            tap,
            learnCompletion
        };

        Type type = Type::specialAction;
        // The binding's plain fields (special actions and taps).
        int32_t scope = 0;
        int32_t target = -1;
        int32_t kind = MidiBinding::noMessage;
        int32_t number = -1;
        float min = 0.0f;
        float max = 1.0f;
        bool tap = false;
        // The "Bank" and "Preset" texts of a binding's data object, when it has both as texts.
        bool hasSelection = false;
        String bank;
        String preset;
        // Tap time in milliseconds (taps).
        int64_t timeMs = 0;
        // The learn round the message was taken for (learn completions).
        uint32_t learnRound = 0;
    };

    static constexpr int capacity = 256;
    // Polled every 10 ms while actions (or the owner's other hand-overs) come; after a second
    // without any, every 100 ms, so that an idle instance wakes the message thread 10 times a
    // second rather than 100. The first action after a quiet spell runs within 100 ms.
    static constexpr int timerIntervalMs = 10;
    static constexpr int idleTimerIntervalMs = 100;
    static constexpr int emptyPollsBeforeIdle = 100;
    // While an open window's frames poll the quiet queue (each frame is a poll), the timer's own
    // quiet polls only stand in for frames that stop coming: one a second.
    static constexpr int framePolledIdleTimerIntervalMs = 1000;

    explicit PostedActionQueue (AudioApplication& owner);
    ~PostedActionQueue() override;

    // Audio thread. False (action dropped) when the queue is full or no message manager runs.
    bool push (const Action& action) noexcept;
    // Message thread. Takes the oldest action into `out`; false when the queue is empty.
    bool pop (Action& out);
    // Message thread. Stops the delivery for good: pending actions are dropped, later pushes fail.
    void close();
    // Message thread. Delivers what waits, lets the owner pass on its other hand-overs and sets
    // the polling pace (the timer's tick).
    void poll();
    // The interval until the next poll (milliseconds).
    int getPollIntervalMs() const noexcept;
    // Message thread. A window's frames start or stop polling the queue while it is quiet.
    void setFramePolled (bool polled);
    // Message thread, on a window's frame: polls the queue if it is quiet (while actions come, the
    // timer polls it every timerIntervalMs).
    void pollOnFrame();

private:
    void timerCallback() override;

    AudioApplication& application;
    juce::AbstractFifo fifo { capacity };
    std::atomic<bool> closed { false };
    bool framePolled = false;
    std::array<Action, capacity> slots;
    PollPace pace { timerIntervalMs, idleTimerIntervalMs, emptyPollsBeforeIdle };
};

// MIDI messages that arrived while a program change held off the audio thread's reads; they
// are replayed, in order, by the next read that gets in. Audio thread only.
struct AudioApplication::DeferredMidiQueue
{
    static constexpr int capacity = 256;

    bool push (const juce::MidiMessage& message) noexcept; // false when full (message dropped)
    bool isEmpty() const noexcept { return count == 0; }
    // Removes and returns the oldest message's bytes.
    bool pop (uint8_t (&bytes)[3], int& size) noexcept;

    struct Entry
    {
        uint8_t bytes[3] {};
        int size = 0;
    };
    std::array<Entry, capacity> entries;
    int head = 0;
    int count = 0;
};

} // namespace Norvex::juce_ext
