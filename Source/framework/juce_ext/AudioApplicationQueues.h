#pragma once

// Private to the host adapter: the preallocated queues between the audio thread and the
// message thread. Included by the adapter's own sources only; the queues know nothing of the adapter,
// which hands the posted actions' queue what it does on each poll.

#include "framework/core/AudioThread.h"
#include "framework/core/String.h"
#include "framework/core/Variant.h"
#include "framework/juce_ext/PollPace.h"
#include "framework/program/MidiBinding.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>

namespace Norvex::juce_ext
{

// Actions the audio thread posts to the message thread. Slots are preallocated; the audio thread
// copies plain fields and shared texts into a free slot (no allocation), the message thread runs
// the action and clears the slot's texts, so the last reference to a text is never released on
// the audio thread. Any thread may post (the audio thread, or a host's thread that is not the
// message thread): a slot is claimed with one compare-and-swap and published by its sequence number,
// so no poster waits or locks. One consumer, the message thread, takes them in the order they came.
struct PostedActionQueue : private juce::Timer
{
    struct Action
    {
        enum class Type : uint8_t
        {
            specialAction,
            tap,
            learnCompletion,
            // A host parameter changed and applied on another thread: the host and the listeners
            // are told on the message thread.
            parameterNote,
            // A host parameter to set in one gesture on the message thread (an undo step).
            parameterGesture,
            // The host began or ended a gesture away from the message thread: the undo record.
            gestureRecord,
            // A host's restore on another thread: the history starts over, or takes the restore as one
            // step (the two sounds).
            historyClear,
            soundStep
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
        // Parameter notes and gestures: the value, its place among the notes, the program
        // generation it belongs to; gesture records: whether the gesture starts.
        float value = 0.0f;
        uint32_t sequence = 0;
        uint32_t generation = 0;
        bool starting = false;
        // Sound steps: the replaced and the restored sound.
        Variant replacedSound;
        Variant restoredSound;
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

    // What the owner does on each poll, on the message thread: takes the waiting actions (whether
    // some wait, the queue tells it) and passes on its other hand-overs; true when anything waited or
    // was passed on, which sets the pace.
    using Delivery = std::function<bool (const PostedActionQueue& queue)>;

    explicit PostedActionQueue (Delivery ownersDelivery);
    ~PostedActionQueue() override;

    // Any thread; never waits. False (action dropped) when the queue is full or closed.
    NORVEX_AUDIO_THREAD bool push (const Action& action) noexcept;
    // Message thread: whether an action waits.
    bool hasWaiting() const noexcept;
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

    // A slot is free for the poster whose ticket equals its sequence, and holds an action for the
    // consumer when its sequence is the consumer's ticket plus one.
    struct Slot
    {
        std::atomic<uint64_t> sequence { 0 };
        Action action;
    };

    Delivery delivery;
    std::atomic<uint64_t> nextPost { 0 };
    uint64_t nextTake = 0; // message thread
    std::atomic<bool> closed { false };
    bool framePolled = false;
    std::array<Slot, capacity> slots;
    PollPace pace { timerIntervalMs, idleTimerIntervalMs, emptyPollsBeforeIdle };
};

// The notes and gestures of parameters that found the posted actions full: per parameter the latest
// note (its value, place among the notes and program generation) and whether a gesture waits, so the
// last value of a parameter always reaches the message thread. Any thread writes; the message
// thread takes them.
struct ParameterNoteOverflow
{
    explicit ParameterNoteOverflow (int count)
        : size (count), notes (new std::atomic<uint64_t>[static_cast<size_t> (count)]),
          generations (new std::atomic<uint32_t>[static_cast<size_t> (count)]),
          gestures (new std::atomic<uint64_t>[static_cast<size_t> (count)])
    {
        for (int i = 0; i < size; ++i)
        {
            notes[i].store (0);
            generations[i].store (0);
            gestures[i].store (0);
        }
    }

    struct Note
    {
        float value = 0.0f;
        uint32_t sequence = 0;
        uint32_t generation = 0;
    };

    // Any thread.
    NORVEX_AUDIO_THREAD void keepNote (int index, const Note& note) noexcept
    {
        if (index < 0 || index >= size)
            return;
        generations[index].store (note.generation);
        notes[index].store ((static_cast<uint64_t> (note.sequence | noteFlag) << 32)
                            | std::bit_cast<uint32_t> (note.value));
        anyNote.store (true);
    }
    // Any thread: the gesture's value in the low word, exactly; the high word marks it waiting.
    NORVEX_AUDIO_THREAD void keepGesture (int index, float value) noexcept
    {
        if (index < 0 || index >= size)
            return;
        gestures[index].store ((static_cast<uint64_t> (waitingFlag) << 32) | std::bit_cast<uint32_t> (value));
        anyGesture.store (true);
    }

    // Message thread: the parameter's note when one waits that came before `sequence`; it no longer
    // waits.
    bool takeNoteBefore (int index, uint32_t sequence, Note& out) noexcept
    {
        if (index < 0 || index >= size)
            return false;
        uint64_t entry = notes[index].load();
        if (entry == 0)
            return false;
        const uint32_t kept = static_cast<uint32_t> (entry >> 32) & ~noteFlag;
        // Places among the notes wrap around: compared by their difference.
        if (static_cast<int32_t> ((kept - sequence) << 1) >= 0)
            return false;
        if (! notes[index].compare_exchange_strong (entry, 0))
            return false;
        out.value = std::bit_cast<float> (static_cast<uint32_t> (entry));
        out.sequence = kept;
        out.generation = generations[index].load();
        return true;
    }

    // Message thread: calls note (index, Note) for every waiting note that came before `sequence`,
    // then gesture (index, value) for every waiting gesture, in parameter order.
    template <typename OnNote, typename OnGesture>
    void drainBefore (uint32_t sequence, OnNote&& note, OnGesture&& gesture)
    {
        if (anyNote.exchange (false))
        {
            bool left = false;
            for (int i = 0; i < size; ++i)
            {
                if (Note kept; takeNoteBefore (i, sequence, kept))
                    note (i, kept);
                else if (notes[i].load() != 0)
                    left = true;
            }
            if (left)
                anyNote.store (true);
        }
        if (anyGesture.exchange (false))
            for (int i = 0; i < size; ++i)
                if (const uint64_t entry = gestures[i].exchange (0); entry != 0)
                    gesture (i, std::bit_cast<float> (static_cast<uint32_t> (entry)));
    }

    static constexpr uint32_t noteFlag = 0x80000000u;
    static constexpr uint32_t waitingFlag = 1u;
    const int size;
    std::unique_ptr<std::atomic<uint64_t>[]> notes;
    std::unique_ptr<std::atomic<uint32_t>[]> generations;
    std::unique_ptr<std::atomic<uint64_t>[]> gestures;
    std::atomic<bool> anyNote { false };
    std::atomic<bool> anyGesture { false };
};

// MIDI messages that arrived while a program change held off the audio thread's reads; they
// are replayed, in order, by the next read that gets in. Audio thread only.
struct DeferredMidiQueue
{
    static constexpr int capacity = 256;

    NORVEX_AUDIO_THREAD bool push (const juce::MidiMessage& message) noexcept; // false when full (message dropped)
    NORVEX_AUDIO_THREAD bool isEmpty() const noexcept { return count == 0; }
    // Removes and returns the oldest message's bytes.
    NORVEX_AUDIO_THREAD bool pop (uint8_t (&bytes)[3], int& size) noexcept;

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
