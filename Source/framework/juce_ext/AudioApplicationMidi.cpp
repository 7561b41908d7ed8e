// The MIDI side of the host adapter: learn requests, routing of incoming CC and PC messages to
// their bindings, the adapter's default special actions, tap tempo, and the two queues between
// the audio thread and the message thread.

#include "framework/juce_ext/AudioApplication.h"
#include "framework/juce_ext/AudioApplicationQueues.h"
#include "framework/program/MidiBindingLookup.h"
#include "framework/program/ProgramBankStorage.h"

#include <algorithm>
#include <utility>

namespace Norvex::juce_ext
{

namespace
{
// Member names of the data object of a "Preset - User selected" binding. Built once, on the
// message thread (the queue's constructor touches them first), so the audio thread only ever
// reads them.
struct SelectionNames
{
    String bank { "Bank" };
    String preset { "Preset" };
};

NORVEX_AUDIO_THREAD const SelectionNames& selectionNames()
{
    static const SelectionNames names;
    return names;
}

bool isNamedDefault (const String& name)
{
    return String::compareIgnoreCase ("Default", name) == 0;
}

// The plain fields of a binding, between a binding and a posted action (either way), without
// the binding's data: copying data could allocate.
template <typename From, typename To>
NORVEX_AUDIO_THREAD void copyPlainFields (const From& from, To& to)
{
    to.scope = from.scope;
    to.target = from.target;
    to.kind = from.kind;
    to.number = from.number;
    to.min = from.min;
    to.max = from.max;
    to.tap = from.tap;
}

} // namespace

//==============================================================================
PostedActionQueue::PostedActionQueue (Delivery ownersDelivery) : delivery (std::move (ownersDelivery))
{
    selectionNames();
    for (size_t i = 0; i < slots.size(); ++i)
        slots[i].sequence.store (i, std::memory_order_relaxed);
    startTimer (timerIntervalMs);
}

PostedActionQueue::~PostedActionQueue()
{
    stopTimer();
}

bool PostedActionQueue::push (const Action& action) noexcept
{
    if (closed.load())
        return false;

    uint64_t ticket = nextPost.load (std::memory_order_relaxed);
    for (;;)
    {
        Slot& slot = slots[static_cast<size_t> (ticket % capacity)];
        const uint64_t sequence = slot.sequence.load (std::memory_order_acquire);
        const auto lead = static_cast<int64_t> (sequence - ticket);
        if (lead == 0)
        {
            if (nextPost.compare_exchange_weak (ticket, ticket + 1, std::memory_order_relaxed))
            {
                // The slot's texts were moved out by pop, so this assignment releases nothing.
                slot.action = action;
                slot.sequence.store (ticket + 1, std::memory_order_release);
                return true;
            }
        }
        else if (lead < 0)
        {
            return false; // full: the consumer has yet to take the slot's last action
        }
        else
        {
            ticket = nextPost.load (std::memory_order_relaxed);
        }
    }
}

bool PostedActionQueue::hasWaiting() const noexcept
{
    const Slot& slot = slots[static_cast<size_t> (nextTake % capacity)];
    return slot.sequence.load (std::memory_order_acquire) == nextTake + 1;
}

bool PostedActionQueue::pop (Action& out)
{
    Slot& slot = slots[static_cast<size_t> (nextTake % capacity)];
    if (slot.sequence.load (std::memory_order_acquire) != nextTake + 1)
        return false;

    // Moving leaves the slot without texts: the audio thread never drops the last reference.
    out = std::move (slot.action);
    slot.sequence.store (nextTake + capacity, std::memory_order_release);
    ++nextTake;
    return true;
}

void PostedActionQueue::close()
{
    closed.store (true);
    stopTimer();
    Action dropped;
    while (pop (dropped))
    {
    }
}

void PostedActionQueue::timerCallback()
{
    poll();
}

void PostedActionQueue::poll()
{
    pace.notePoll (delivery (*this));
    const int interval = getPollIntervalMs();
    if (! closed.load() && isTimerRunning() && getTimerInterval() != interval)
        startTimer (interval);
}

int PostedActionQueue::getPollIntervalMs() const noexcept
{
    return pace.isIdle() && framePolled ? framePolledIdleTimerIntervalMs : pace.getIntervalMs();
}

void PostedActionQueue::setFramePolled (bool polled)
{
    framePolled = polled;
    const int interval = getPollIntervalMs();
    if (! closed.load() && isTimerRunning() && getTimerInterval() != interval)
        startTimer (interval);
}

void PostedActionQueue::pollOnFrame()
{
    if (framePolled && pace.isIdle() && ! closed.load())
        poll();
}

//==============================================================================
bool DeferredMidiQueue::push (const juce::MidiMessage& message) noexcept
{
    const int size = message.getRawDataSize();
    if (count >= capacity || size < 1 || size > 3)
        return false;

    Entry& entry = entries[static_cast<size_t> ((head + count) % capacity)];
    const juce::uint8* data = message.getRawData();
    for (int i = 0; i < size; ++i)
        entry.bytes[i] = data[i];
    entry.size = size;
    ++count;
    return true;
}

bool DeferredMidiQueue::pop (uint8_t (&bytes)[3], int& size) noexcept
{
    if (count == 0)
        return false;

    const Entry& entry = entries[static_cast<size_t> (head)];
    for (int i = 0; i < 3; ++i)
        bytes[i] = entry.bytes[i];
    size = entry.size;
    head = (head + 1) % capacity;
    --count;
    return true;
}

//==============================================================================
void AudioApplication::midiLearnRequested (const MidiLearnRequest& request)
{
    armMidiLearn (request, MidiBinding());
}

void AudioApplication::armMidiLearn (const MidiLearnRequest& request, const MidiBinding& replaced)
{
    if (midiLearnHandler == nullptr
        || (request.scope != MidiBinding::presetScope && request.scope != MidiBinding::globalScope))
        return;

    // The audio thread reads `learning`; the learn binding's data allocates when copied.
    ScopedProgramChange change (*this);
    MidiLearnHandler& handler = *midiLearnHandler;

    handler.learnBinding.scope = request.scope;
    handler.learnBinding.target = request.target;
    handler.learnBinding.kind = MidiBinding::noMessage;
    handler.learnBinding.number = -1;
    handler.learnBinding.min = request.min;
    handler.learnBinding.max = request.max;
    handler.learnBinding.data = request.data;
    handler.learnBinding.tap = request.target == MidiBinding::tapTempo || request.tap;

    handler.replacedBinding.target = replaced.target;
    handler.replacedBinding.kind = replaced.kind;
    handler.replacedBinding.number = replaced.number;

    handler.learning = true;
    ++learnRound;
}

//==============================================================================
void AudioApplication::routeMidiMessage (const juce::MidiMessage& message)
{
    // Only CC and PC messages touch bindings or the learn; the rest (notes, clock, ...) never
    // need a read, so they never fill the queue of deferred messages either.
    if (! message.isController() && ! message.isProgramChange())
    {
        handleMidiMessage (message);
        return;
    }

    {
        AudioThreadHandOver::ScopedRead read (handOver);
        if (! read)
        {
            deferredMidi->push (message);
            return;
        }

        const MidiLearnHandler* handler = midiLearnHandler.get();
        if (handler != nullptr && handler->learning && learnRoundTaken != learnRound)
        {
            // Completing the learn allocates and may write the global bindings file, so it runs
            // on the message thread; the message itself is not passed on. The learn is taken
            // here, so the messages after it go to their bindings until the completion runs.
            PostedActionQueue::Action action;
            action.type = PostedActionQueue::Action::Type::learnCompletion;
            action.kind = message.isController() ? MidiBinding::controlChange : MidiBinding::programChange;
            action.number = message.getRawData()[1];
            action.learnRound = learnRound;
            if (postedActions->push (action))
                learnRoundTaken = learnRound;
            return;
        }
    }

    handleMidiMessage (message);
}

void AudioApplication::replayDeferredMidi()
{
    DeferredMidiQueue& queue = *deferredMidi;
    while (! queue.isEmpty())
    {
        uint8_t bytes[3] {};
        int size = 0;
        queue.pop (bytes, size);

        const int countBefore = queue.count;
        routeMidiMessage (juce::MidiMessage (bytes, size));
        if (queue.count > countBefore)
        {
            // Reads are still held off and the message went to the back: move it to the front
            // again so that the replay keeps arrival order, and try again with the next block.
            const auto last = static_cast<size_t> ((queue.head + queue.count - 1) % DeferredMidiQueue::capacity);
            const DeferredMidiQueue::Entry entry = queue.entries[last];
            queue.head = (queue.head + DeferredMidiQueue::capacity - 1) % DeferredMidiQueue::capacity;
            queue.entries[static_cast<size_t> (queue.head)] = entry;
            return;
        }
    }
}

//==============================================================================
void AudioApplication::handleMidiMessage (const juce::MidiMessage& message)
{
    const bool isControlChange = message.isController();
    if (! isControlChange && ! message.isProgramChange())
        return;

    const juce::uint8* data = message.getRawData();
    const unsigned char number = data[1];
    const int controllerValue = isControlChange ? data[2] : 0;
    const auto& hostParameters = getParameters();

    // One short read per binding: the set is looked up afresh each time, and host parameters are
    // set outside the read because JUCE's parameter listeners take locks.
    for (int i = 0;; ++i)
    {
        int target = -1;
        float value = 0.0f;
        {
            AudioThreadHandOver::ScopedRead read (handOver);
            if (! read)
            {
                // Only a message none of whose bindings ran yet can be replayed from its start;
                // when a change cuts in later, the bindings still to come are dropped.
                if (i == 0)
                    deferredMidi->push (message);
                return;
            }

            const MidiLearnHandler* handler = midiLearnHandler.get();
            if (handler == nullptr)
                return;

            const MidiLearnHandler::BindingSet* set = MidiBindingLookup::bindingsOf (*handler, isControlChange, number);
            if (set == nullptr || i >= set->size())
                return;
            const MidiBinding& binding = (*set)[i];
            // A program change toggles from the stored value as it is now (values deferred during the
            // last program change included).
            if (! isControlChange)
                storeDeferredParameterValues();
            const MidiBindingAction action = MidiBindingLookup::actionOf (binding, isControlChange, controllerValue,
                                                                          hostParameters.size(), audioProgram);
            if (action.kind == MidiBindingAction::Kind::special)
                onMidiMessageSpecialBinding (binding);
            if (action.kind == MidiBindingAction::Kind::tap)
                onMidiMessageTap (binding);
            if (action.kind != MidiBindingAction::Kind::parameter)
                continue;
            target = action.target;
            value = action.value;
        }
        setParameterFromAudioThread (target, value);
    }
}

void AudioApplication::completeMidiLearn (int kind, unsigned char number)
{
    if (midiLearnHandler != nullptr)
        midiLearnHandler->completeLearn (kind, number);
}

void AudioApplication::onMidiMessageSpecialBinding (const MidiBinding& binding)
{
    postSpecialAction (binding);
}

void AudioApplication::onMidiMessageTap (const MidiBinding& binding)
{
    postTap (binding);
}

void AudioApplication::postSpecialAction (const MidiBinding& binding)
{
    PostedActionQueue::Action action;
    action.type = PostedActionQueue::Action::Type::specialAction;
    copyPlainFields (binding, action);

    // Only a preset selection needs the data, and only its two texts: copying a String shares
    // its buffer, so nothing is allocated here.
    if (binding.data.isObject())
    {
        const SelectionNames& names = selectionNames();
        const Variant& bank = binding.data.getProperty (names.bank);
        const Variant& preset = binding.data.getProperty (names.preset);
        if (bank.isString() && preset.isString())
        {
            action.hasSelection = true;
            action.bank = bank.getString();
            action.preset = preset.getString();
        }
    }

    postedActions->push (action);
}

void AudioApplication::postTap (const MidiBinding& binding)
{
    PostedActionQueue::Action action;
    action.type = PostedActionQueue::Action::Type::tap;
    copyPlainFields (binding, action);
    action.timeMs = juce::Time::currentTimeMillis();
    postedActions->push (action);
}

//==============================================================================
void AudioApplication::stopPostedActions()
{
    postedActions->close();
}

int AudioApplication::getPostedActionPollIntervalMs() const
{
    return postedActions->getPollIntervalMs();
}

void AudioApplication::setPostedActionsPolledOnFrames (bool polled)
{
    postedActions->setFramePolled (polled);
}

void AudioApplication::pollPostedActionsOnFrame()
{
    postedActions->pollOnFrame();
}

bool AudioApplication::passOnAudioThreadNotes()
{
    return false;
}

bool AudioApplication::deliverPostedActions (const PostedActionQueue& queue)
{
    noteMessageThread();
    const bool waiting = queue.hasWaiting() || hasOverflowingParameterNotes();
    dispatchPostedActions();
    const bool passedOn = passesOnAudioThreadNotes.load (std::memory_order_acquire) && passOnAudioThreadNotes();
    return waiting || passedOn;
}

void AudioApplication::dispatchPostedActions()
{
    noteMessageThread();
    PostedActionQueue::Action action;
    // At most a queue's worth at a time, so that a sender outpacing the message thread never keeps
    // it here; the rest waits for the next poll.
    for (int taken = 0; taken < PostedActionQueue::capacity && postedActions->pop (action); ++taken)
    {
        switch (action.type)
        {
            case PostedActionQueue::Action::Type::specialAction:
            {
                MidiBinding binding;
                copyPlainFields (action, binding);
                if (action.hasSelection)
                {
                    binding.data = Variant::makeObject();
                    binding.data.setProperty (selectionNames().bank, Variant (action.bank));
                    binding.data.setProperty (selectionNames().preset, Variant (action.preset));
                }
                runSpecialAction (binding);
                break;
            }

            case PostedActionQueue::Action::Type::tap:
                performTap (action.timeMs, action.min, action.max, action.target);
                break;

            case PostedActionQueue::Action::Type::learnCompletion:
                // A learn armed again (or ended) since the message was taken is not completed
                // with it.
                if (midiLearnHandler != nullptr && midiLearnHandler->learning && action.learnRound == learnRound
                    && action.number >= 0 && action.number <= 127)
                {
                    ScopedProgramChange change (*this);
                    ++learnRound;
                    completeMidiLearn (action.kind, static_cast<unsigned char> (action.number));
                }
                break;

            case PostedActionQueue::Action::Type::parameterNote:
            {
                // A note of the same parameter kept aside when the queue was full came first.
                ParameterNoteOverflow::Note earlier;
                if (noteOverflow != nullptr && noteOverflow->takeNoteBefore (action.target, action.sequence, earlier))
                    tellHostOfNote (action.target, earlier.value, earlier.generation);
                tellHostOfNote (action.target, action.value, action.generation);
                break;
            }

            case PostedActionQueue::Action::Type::parameterGesture:
                runPostedParameterGesture (action.target, action.value);
                break;

            case PostedActionQueue::Action::Type::gestureRecord:
                recordParameterGesture (action.target, action.starting);
                break;

            case PostedActionQueue::Action::Type::historyClear: undoHandler.clear(); break;

            case PostedActionQueue::Action::Type::soundStep:
                undoHandler.addAction (AbstractUndoRedoHandler::Action (
                    Variant (UndoRedoHandler::soundActionKind), Variant(), action.replacedSound, action.restoredSound));
                break;
        }

        action.bank = String();
        action.preset = String();
        action.replacedSound = Variant();
        action.restoredSound = Variant();
    }
    // A clear or a sound step that found the queue full: the history starts over.
    if (historyClearWaiting.exchange (false))
        undoHandler.clear();

    // What the full queue kept aside, once the queue is empty: the notes that came before the next
    // one to be posted (a note kept aside while this runs waits for the next poll).
    const uint32_t next = noteSequence.load() & 0x7fffffffu;
    if (noteOverflow != nullptr && ! postedActions->hasWaiting())
        noteOverflow->drainBefore (
            next,
            [this] (int index, const ParameterNoteOverflow::Note& note)
            { tellHostOfNote (index, note.value, note.generation); },
            [this] (int index, float value) { runPostedParameterGesture (index, value); });
}

void AudioApplication::runSpecialAction (const MidiBinding& binding)
{
    const bool next = binding.target == MidiBinding::presetNext;
    if (next || binding.target == MidiBinding::presetPrevious)
    {
        ScopedProgramChange change (*this);
        ProgramBank* bank = getCurrentBank();
        if (bank == nullptr)
            return;
        const int count = bank->getNumPrograms();
        if (count < 2)
            return;

        // Step with wraparound, skipping programs named "Default", each program visited once.
        const int current = bank->getCurrentProgramIndex();
        int index = current;
        for (int steps = 0; steps < count; ++steps)
        {
            if (next)
                index = index >= count - 1 ? 0 : index + 1;
            else
                index = index <= 0 ? count - 1 : index - 1;
            if (index == current || ! isNamedDefault (bank->getProgram (index).getName()))
                break;
        }
        if (index == current || isNamedDefault (bank->getProgram (index).getName()))
            return;

        // Stepping through presets drops what was not saved, as choosing a preset in a list would.
        if (Program* program = getCurrentProgramObject())
            program->revertChanges (true);
        selectProgram (index, false);
        return;
    }

    if (binding.target == MidiBinding::presetUserSelected)
    {
        if (! binding.data.isObject())
            return;
        const Variant& bankValue = binding.data.getProperty (selectionNames().bank);
        const Variant& presetValue = binding.data.getProperty (selectionNames().preset);
        if (! bankValue.isString() || ! presetValue.isString())
            return;

        const String& bankName =
            isNamedDefault (bankValue.getString()) ? userBankNameForDefault : bankValue.getString();
        const String& presetName =
            isNamedDefault (presetValue.getString()) ? userPresetNameForDefault : presetValue.getString();

        ScopedProgramChange change (*this);
        ProgramBankAggregator& allBanks = getProgramBanks();
        const int bankIndex = allBanks.indexOfBank (bankName);
        if (bankIndex < 0)
            return;
        const int programIndex = allBanks.getBank (bankIndex).indexOfProgram (presetName);
        if (programIndex < 0)
            return;

        if (Program* program = getCurrentProgramObject())
            program->revertChanges (true);
        allBanks.setDefaultBankIndex (bankIndex); // the current bank; no program applied yet
        selectProgram (programIndex, true);
    }

    // "Tuner - Show/Hide" and "Tap Tempo" belong to the plug-in's own override.
}

void AudioApplication::performTap (int64_t timeMs, float min, float max, int target)
{
    if (tapTempo == nullptr)
        tapTempo = std::make_unique<TapTempo>();

    double average = 0.0;
    if (! tapTempo->tap (timeMs, average))
        return;

    // For a tap binding, min and max are interval bounds in milliseconds.
    const double lower = min;
    const double upper = max;
    double value;
    if (average > upper)
        value = 1.0;
    else if (average < lower)
        value = 0.0;
    else if (upper == lower)
        value = 0.0; // the average sits exactly on an empty range: its lower end, not 0 / 0
    else
        value = (average - lower) / (upper - lower);

    const auto& hostParameters = getParameters();
    if (target >= 0 && target < hostParameters.size())
        hostParameters[target]->setValueNotifyingHost (static_cast<float> (value));
}

} // namespace Norvex::juce_ext
