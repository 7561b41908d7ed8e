#pragma once

#include "framework/core/AudioThread.h"
#include "framework/core/HashMap.h"
#include "framework/core/Result.h"
#include "framework/core/String.h"
#include "framework/core/Variant.h"
#include "framework/juce_ext/AudioApplicationStateEncryptor.h"
#include "framework/juce_ext/AudioThreadHandOver.h"
#include "framework/juce_ext/MidiLearnListener.h"
#include "framework/program/AbstractUndoRedoHandler.h"
#include "framework/program/ApplicationDescriptor.h"
#include "framework/program/MidiBinding.h"
#include "framework/program/MidiBindingChangeBroadcaster.h"
#include "framework/program/MidiLearnHandler.h"
#include "framework/program/Program.h"
#include "framework/program/ProgramBankAggregator.h"
#include "framework/program/TapTempo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace Norvex
{

class ProgramFileDecoder;

// Host parameter classes of parameters described as meta parameters: the JUCE base in every
// respect except that the host is told they change other parameters.
template <typename Base>
class ParametricComponent::MetaParameter : public Base
{
public:
    using Base::Base;
    bool isMetaParameter() const override { return true; }
};

} // namespace Norvex

namespace Norvex::juce_ext
{

// The queues between the audio thread and the message thread (AudioApplicationQueues.h).
struct PostedActionQueue;
struct DeferredMidiQueue;
struct ParameterNoteOverflow;

// An event handed to the application (no sender in this system; only its name is read).
struct ApplicationEvent
{
    String name;
};

// Turns a framework application into a JUCE plug-in processor: it owns the program banks and
// the current program, shows the program's parameters to the host, saves and restores the
// plug-in state, keeps session and transient metadata, owns the undo history, the MIDI learn
// handler and the state encoder, and routes incoming MIDI to the bindings.
//
// Threads. Program, bank, metadata and binding changes run on the message thread (state calls
// on the host's thread). The audio thread reads the current program and the binding maps only
// through short reads of the hand-over (see AudioThreadHandOver): every change of banks,
// programs, the current selection or the binding maps runs inside a ScopedProgramChange, and
// code of other subsystems that changes them through getProgramBanks() or the handler must do
// the same. Work that the audio thread hands to the message thread (special MIDI actions, taps,
// learn completion) travels through a preallocated lock-free queue.
//
// A host parameter changed on another thread than the message thread (a MIDI binding, host
// automation delivered on the audio thread) is applied there at once: the JUCE parameter's value,
// the program's value and onParameterChanged. What belongs to the message thread travels through
// the same queue and is done there in arrival order: telling the host and the parameter listeners of
// a binding's change, the gestures posted with postParameterGesture and the undo record of gestures
// begun elsewhere. A full queue keeps the latest note and gesture of each parameter instead, so the
// last value is never lost. The undo history is the message thread's alone. No path taken on the
// audio thread calls the message manager, a JUCE listener lock or the allocator.
//
// Lock order. The adapter's own lock is the hand-over's (ScopedProgramChange); JUCE's callback lock
// and its parameter and processor listener locks come before it: the adapter may take it inside a
// JUCE listener callback, and never calls into JUCE's listener or callback locks (suspendProcessing,
// setValueNotifyingHost, gestures, updateHostDisplay) while holding it.
class AudioApplication : public juce::AudioProcessor,
                         public juce::AudioProcessorParameter::Listener,
                         public MidiLearnListener,
                         public MidiBindingChangeListener
{
public:
    // Undo history of the adapter: parameter gestures, metadata edits and whole sounds that a host's
    // restore replaced (see setStateInformation).
    class UndoRedoHandler : public AbstractUndoRedoHandler
    {
    public:
        // The kind of a whole-sound step: no target, the replaced and the restored sound as the objects a
        // state holds (see captureSound).
        static constexpr const char* soundActionKind = "Sound";
        // How many whole-sound steps the history keeps (the oldest goes first).
        static constexpr int maximumSoundSteps = 10;

        explicit UndoRedoHandler (AudioApplication& owner);
        ~UndoRedoHandler() override;

        // Nothing is recorded by the program change of a change kept in undo: the change is one step.
        void addAction (const Action& action) override;
        bool undo() override;
        bool redo() override;
        void clear() override;
        void performUndo (const Action& action) override;
        void performRedo (const Action& action) override;
        // Whether an edit can be undone, as the message thread last left the history (any thread).
        bool holdsUndoableEdits() const noexcept { return undoable.load (std::memory_order_relaxed); }

        void beginParameterAction (int index);
        void endParameterAction (int index);

    private:
        void perform (const Action& action, const Variant& value);

        void keepNewestSoundSteps (const Variant& soundKind);
        void noteUndoable() noexcept { undoable.store (canUndo(), std::memory_order_relaxed); }

        AudioApplication* application;
        HashMap<int, Action> pendingParameterActions;
        std::atomic<bool> undoable { false };
    };

    // Holds off the audio thread's reads while banks, programs, the current selection or the
    // MIDI binding maps change. Nests; never use on the audio thread.
    class ScopedProgramChange
    {
    public:
        explicit ScopedProgramChange (AudioApplication& application);
        ~ScopedProgramChange();
        ScopedProgramChange (const ScopedProgramChange&) = delete;
        ScopedProgramChange& operator= (const ScopedProgramChange&) = delete;

    private:
        AudioApplication& owner;
    };

    // Holds off the audio thread's reads, as a change does, to read the current program with the values
    // the audio thread deferred stored into it; a read changes nothing, so it counts as a change (see
    // getChangeCount) only when it stored such values or a change opened inside it. Nests with changes;
    // never use on the audio thread.
    class ScopedProgramRead
    {
    public:
        explicit ScopedProgramRead (AudioApplication& application);
        ~ScopedProgramRead();
        ScopedProgramRead (const ScopedProgramRead&) = delete;
        ScopedProgramRead& operator= (const ScopedProgramRead&) = delete;

    private:
        AudioApplication& owner;
        const uint64_t changesOpenedBefore;
    };

    // The name of the seed bank and program.
    static constexpr const char* defaultName = "Default";

    AudioApplication (const AudioApplicationDescriptor* descriptor, const BusesProperties& buses);
    ~AudioApplication() override;

    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    NORVEX_AUDIO_THREAD void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destination) override;
    // The host's restore of a state (its state thread; never the audio thread). When the sound it replaces
    // is worth keeping (keepsReplacedSound), the restore becomes one undo step: Undo brings the replaced
    // sound back as a state would, Redo the restored one, and the edits recorded before stay behind it.
    // Otherwise the history starts over, as after any program change. The step is the message thread's
    // to record: from another thread it is posted there. Subclasses extend restoreState instead.
    void setStateInformation (const void* data, int sizeInBytes) final;

    // The adapter's own operations, each with the thread that calls it. "State thread" is the
    // thread on which the host saves and restores the plug-in state.

    // Any thread.
    virtual const AudioApplicationDescriptor* getApplicationDescriptor() const = 0;
    // Message thread.
    virtual void selectProgram (int index, bool force);
    // Message thread.
    virtual void selectProgramByName (const String& name, bool force);
    // Message thread.
    virtual void selectBank (int index, bool apply);
    // Message thread.
    virtual void selectBankByName (const String& name, bool apply);
    // Message thread.
    virtual const Variant& getProgramMetadata (const String& key);
    // Message thread.
    virtual Result setProgramMetadata (const String& key, const Variant& value);
    // Message thread.
    virtual const Variant& getSessionMetadata (const String& key);
    // Message thread, or the state thread while a state is restored.
    virtual Result setSessionMetadata (const String& key, const Variant& value);
    // Message thread.
    virtual const Variant& getTransientMetadata (const String& key);
    // Message thread.
    virtual Result setTransientMetadata (const String& key, const Variant& value);
    // Message thread (changes inside a ScopedProgramChange).
    virtual ProgramBankAggregator& getProgramBanks();
    // Message thread, or the state thread while a state is restored.
    virtual Result updateProgram (Program& program);
    // Message thread.
    virtual Result updateBank (ProgramBank& bank);
    // Message thread (bank loading), or the state thread while a state is restored.
    virtual ProgramReadHandler* getProgramReadHandler();
    // Message thread.
    virtual void resetAudio();
    // Message thread, once, while the subclass is constructed.
    virtual void registerParameters (const Program& program);
    // Message thread.
    virtual void loadBankFiles (const File& folder, const String& extension, const String& defaultBankName,
                                const Program& templateProgram);
    // Message thread. The decoder turns each file's bytes into its JSON text (it deciphers the
    // files of enciphered folders); the other form reads plain files.
    virtual void loadBankFolders (const File& root, const String& extension, const String& defaultBankName,
                                  const Program& templateProgram, const ProgramFileDecoder& decoder);
    void loadBankFolders (const File& root, const String& extension, const String& defaultBankName,
                          const Program& templateProgram);
    // Message thread.
    virtual bool convertBankFiles (const File& folder, const String& bankExtension, const File& targetRoot,
                                   const String& programExtension, const Program& templateProgram);
    // Message thread, while the subclass is constructed.
    virtual void setSessionMetadataDirect (const String& key, const Variant& value);
    // Message thread, while the subclass is constructed.
    virtual void setTransientMetadataDirect (const String& key, const Variant& value);
    // Message thread; the adapter takes ownership (a null handler changes nothing).
    virtual void setMidiLearnHandler (std::unique_ptr<MidiLearnHandler> handler);
    // The thread that changed the host parameter: audio thread (automation, MIDI bindings) or
    // message thread (editor controls, undo, posted taps and actions).
    NORVEX_AUDIO_THREAD virtual void setParameterFromHost (int index, float value);
    // Message thread; from another thread the record is posted to the message thread.
    virtual void recordParameterGesture (int index, bool starting);
    // Any thread, without locking or allocating: whether the calling thread is the message thread. It
    // is known from the construction (when made there) and from every poll of the posted actions;
    // before either, no thread is taken for it.
    NORVEX_AUDIO_THREAD bool isMessageThread() const noexcept;
    // Any thread but the message thread, never waiting: the message thread sets the host parameter in
    // one gesture (an undo step) after the notes posted before, through runPostedParameterGesture.
    NORVEX_AUDIO_THREAD void postParameterGesture (int index, float value) noexcept;
    // Message thread: a posted gesture. By default the parameter is set in one host gesture.
    virtual void runPostedParameterGesture (int index, float value);
    // Whether the calling thread is inside a program change (any thread; never locks). Code that would
    // call into JUCE's callback or listener locks checks it first: see the lock order above.
    bool isInsideProgramChange() const noexcept { return handOver.isHeldByCallingThread(); }
    // Inside a program change, in place of setValueNotifyingHost (which takes JUCE's listener locks):
    // the value is applied at once and the host and the listeners hear of it on the message thread
    // once the change is over. Message thread or the state thread.
    void setParameterInsideProgramChange (int index, float value);
    // Message thread.
    virtual Result setProgramMetadataWithoutUndo (const String& key, const Variant& value);
    // The write of `setProgramMetadataWithoutUndo` without its hooks, and the undo step
    // `setProgramMetadata` adds for a write: for a subclass that validates and applies an entry itself
    // (a pack preset's load), so that the adapter never calls it back. Message thread.
    void storeProgramMetadata (const String& key, const Variant& value);
    void recordProgramMetadataUndo (const String& key, const Variant& oldValue, const Variant& newValue);
    // The write of `setSessionMetadata` without its hooks, for the same callers. Message thread.
    void storeSessionMetadata (const String& key, const Variant& value);
    // Message thread.
    virtual void updateAllBanks();
    // Empties the undo history, as every program change does, but not while a change kept in undo (a host's
    // restore over an edited sound, or the undo or redo of one) applies on the calling thread. Message
    // thread; from another thread (not the audio thread) the message thread empties it on its next poll.
    void clearUndoHistory();
    // Runs `change` on the calling thread with the undo history kept through it: for a change that
    // leaves what plays as it was (the current program applied again where it moved to).
    void keepingUndoHistory (const std::function<void()>& change);
    // Message thread, or the state thread while a state is restored or saved.
    virtual void applyCurrentProgram();
    // State thread, while a state is restored: a program or bank named "Default" takes the user
    // bank's names, then placeProgram puts it in the banks.
    virtual void adoptProgram (Program& program);
    // Audio thread, inside the block.
    NORVEX_AUDIO_THREAD virtual const juce::AudioPlayHead::CurrentPositionInfo& getPlayHeadPosition();
    // As setParameterFromHost; or the message or state thread when a program is applied.
    NORVEX_AUDIO_THREAD virtual void onParameterChanged (int index, float value);
    // Message thread, or the state thread when a program is applied.
    virtual Result validateProgramMetadata (const String& key, const Variant& value);
    // Message thread, or the state thread while a state is restored.
    virtual Result validateSessionMetadata (const String& key, const Variant& value);
    // Message thread.
    virtual Result validateTransientMetadata (const String& key, const Variant& value);
    // Message thread, or the state thread when a program is applied.
    virtual void onProgramMetadataChanged (const String& key, const Variant& value);
    // Message thread, or the state thread while a state is restored.
    virtual void onSessionMetadataChanged (const String& key, const Variant& value);
    // Message thread.
    virtual void onTransientMetadataChanged (const String& key, const Variant& value);
    // State thread, while a state is saved.
    virtual void onBeforeGetState (juce::MemoryBlock& destination);
    // Message thread.
    virtual void onProgramSelected();
    // Message thread.
    virtual void onResetAudio();
    // The host's thread that prepares playback, while no block runs.
    virtual void onSetSampleRate (float sampleRate);
    // The host's thread that prepares playback, while no block runs.
    virtual void onSetBlockSize (int maximumBlockSize);
    // The host's thread that stops playback, while no block runs.
    virtual void onReleaseResources();
    // Audio thread.
    NORVEX_AUDIO_THREAD virtual void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
    // Message thread (the controls' learn menus).
    void midiLearnRequested (const MidiLearnRequest& request) override;
    // Message thread (the MIDI settings tables): arms a learn for the request that, once completed,
    // also drops `replaced` (its target, kind and number, in the request's scope). The learn
    // requests of the controls replace nothing.
    void armMidiLearn (const MidiLearnRequest& request, const MidiBinding& replaced);
    // Audio thread.
    NORVEX_AUDIO_THREAD virtual void handleMidiMessage (const juce::MidiMessage& message);
    // Message thread, inside a program change: turns the armed learn into a binding of the first
    // CC (kind 0) or PC (kind 1) message the audio thread took for it. By default the handler's
    // completeLearn; a plug-in with its own rules for replacing bindings overrides it.
    virtual void completeMidiLearn (int kind, unsigned char number);
    // Audio thread: posts the action to the message thread.
    NORVEX_AUDIO_THREAD virtual void onMidiMessageSpecialBinding (const MidiBinding& binding);
    // Audio thread: posts the tap to the message thread.
    NORVEX_AUDIO_THREAD virtual void onMidiMessageTap (const MidiBinding& binding);
    // The thread that changed the handler's bindings: message thread.
    void presetBindingChanged (MidiBindingChangeBroadcaster* source, const MidiBinding& binding, int change) override;
    // The thread that changed the handler's bindings: message thread.
    void globalBindingChanged (MidiBindingChangeBroadcaster* source, const MidiBinding& binding, int change) override;
    // Message thread, or the state thread while a state is restored.
    virtual Result onUpdateProgram (Program& program);
    // Message thread.
    virtual Result onUpdateBank (ProgramBank& bank);
    // Message thread.
    virtual Result handleEvent (const ApplicationEvent& event);

    // juce::AudioProcessorParameter::Listener: the host side of setParameterFromHost and
    // recordParameterGesture.
    NORVEX_AUDIO_THREAD void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    // Message thread: runs a posted special action (next, previous or user-selected preset;
    // the plug-in adds its own targets in an override).
    virtual void runSpecialAction (const MidiBinding& binding);
    // Message thread: one tap of a tap binding at timeMs (wall clock, milliseconds).
    void performTap (int64_t timeMs, float min, float max, int target);
    // Message thread: runs every action the audio thread has posted so far, in arrival order
    // (the adapter's timer calls it; tests may call it directly).
    void dispatchPostedActions();
    // The interval until that timer's next poll (milliseconds): short while actions come, longer
    // once a second passed without any, and longer still while a window's frames poll them.
    // Message thread.
    int getPostedActionPollIntervalMs() const;
    // Message thread. An open editor's window polls the quiet posted actions on each of its frames,
    // which wake the message thread anyway, so the timer's own quiet polls (which wake it ten times
    // a second) slow to one a second: attach once frames come, detach before they stop.
    void setPostedActionsPolledOnFrames (bool polled);
    // Message thread, on each frame of the editor's window while attached.
    void pollPostedActionsOnFrame();
    // Message thread, on every poll of the posted actions: passes on what else the audio thread
    // left for the message thread (nothing here). Returns whether there was anything, which keeps
    // the polls at their short interval.
    virtual bool passOnAudioThreadNotes();

    // Counts the changes of the state an editor shows: host parameter values (set on any thread) and
    // the ends of program changes (program loads, metadata). An editor compares it between its ticks
    // to tell a quiet instance from a busy one. Any thread.
    uint64_t getChangeCount() const noexcept { return changeCount.load (std::memory_order_relaxed); }

    // The current bank and program (null when there is none) and the current bank index.
    int getCurrentBankIndex() const;
    ProgramBank* getCurrentBank();
    Program* getCurrentProgramObject();
    AbstractUndoRedoHandler& getUndoHandler() { return undoHandler; }
    MidiLearnHandler* getMidiLearnHandler() { return midiLearnHandler.get(); }
    const TapTempo* getTapTempo() const { return tapTempo.get(); }

protected:
    // Puts a restored program in the banks under the names it carries: the program of that name in
    // its bank is selected and takes its values, or it is added there, or to the current bank.
    // State thread, inside a ScopedProgramChange.
    void placeProgram (Program& program);

    // Part of the plug-in's block processing: a CC or PC message completes an armed learn (on
    // the message thread), every other message goes to handleMidiMessage. Audio thread.
    NORVEX_AUDIO_THREAD void routeMidiMessage (const juce::MidiMessage& message);

    // Message thread, first in a plug-in's destructor: the actions the audio thread posted and
    // has yet to post are dropped, so none runs a plug-in operation while its members go.
    void stopPostedActions();

    // Posts a special action to the message thread (what onMidiMessageSpecialBinding does by
    // default). Audio thread; a full queue or a missing message manager drops the action.
    NORVEX_AUDIO_THREAD void postSpecialAction (const MidiBinding& binding);

    // The restore of a state that setStateInformation runs, on its thread; the plug-in extends it.
    virtual void restoreState (const void* data, int sizeInBytes);
    // The undo or redo of a restore kept in undo (message thread): the sound captured before or after it
    // comes back as a restore would bring it, to the program it came from; the plug-in extends it as
    // restoreState.
    virtual void restoreSound (const Variant& sound);
    // The sound as a saved state would hold it, values exact, for an undo step (the state thread, or the
    // message thread); the plug-in adds what it measures edits against.
    virtual Variant captureSound();
    // Whether the sound a host's restore would replace is kept in undo: by default when the history holds
    // edits that can be undone. The state thread, before the restore.
    virtual bool keepsReplacedSound();

    void setStateEncryptor (std::unique_ptr<AudioApplicationStateEncryptor> encryptor);
    void setAcceptsHostState (bool shouldAccept) { acceptsHostState = shouldAccept; }
    // The last step of a subclass's constructor when it overrides passOnAudioThreadNotes: the polls
    // call it from then on. A processor built on a worker thread is polled by the message thread, which
    // must not call into members that are still being made.
    void startPassingOnAudioThreadNotes() noexcept { passesOnAudioThreadNotes.store (true, std::memory_order_release); }

    AudioThreadHandOver handOver;

private:
    friend class ScopedProgramChange;
    friend class ScopedProgramRead;
    friend class UndoRedoHandler;
    struct ParameterValueHandOver;

    // Called at the end of the outermost program change, still holding it.
    void finishProgramChange();
    // Called at the end of an outermost read, still holding it: a change only if `changed` or the read
    // stored deferred values.
    void finishProgramRead (bool changed);
    // Audio-thread parts of setParameterFromHost and handleMidiMessage.
    NORVEX_AUDIO_THREAD void storeParameterFromAudioThread (int index, float value);
    // A binding's value, applied on the calling thread; the host hears of it on the message thread.
    NORVEX_AUDIO_THREAD void setParameterFromAudioThread (int index, float value);
    NORVEX_AUDIO_THREAD void postParameterNote (int index, float value) noexcept;
    // Message thread: the host and the listeners hear of a note, unless a program was applied since.
    void tellHostOfNote (int index, float value, uint32_t generation);
    NORVEX_AUDIO_THREAD uint32_t currentGeneration() const noexcept;
    // Message thread.
    void noteMessageThread() noexcept;
    bool hasOverflowingParameterNotes() const noexcept;
    // Message thread, on each poll of the posted actions: runs them and passes on the subclass's notes;
    // true when anything waited or was passed on.
    bool deliverPostedActions (const PostedActionQueue& queue);
    // Inside a read: stores the values deferred during the last change into audioProgram.
    NORVEX_AUDIO_THREAD void storeDeferredParameterValues() noexcept;
    NORVEX_AUDIO_THREAD void replayDeferredMidi();
    NORVEX_AUDIO_THREAD void postTap (const MidiBinding& binding);
    // The current program's members and "Session Metadata": what a state holds before it becomes text.
    // Inside a program change.
    Variant writeStateObject();
    // Steps of a restore from the state's object: session metadata, the program read, brought up to date,
    // placed (adopted as a host's program, or as captured: back under the names it had) and applied.
    void readStateObject (const Variant& state, bool asCaptured);
    // A host's restore kept in undo: the step holds both sounds and is added on the message thread. Any
    // thread but the audio thread.
    void recordSoundStep (const Variant& replaced, const Variant& restored);
    // Message thread: a step's sound put back without a new step, keeping the history.
    void restoreSoundStep (const Variant& sound);

    const AudioApplicationDescriptor* descriptor;
    juce::AudioPlayHead::CurrentPositionInfo hostPosition {};
    ProgramBankAggregator banks;
    UndoRedoHandler undoHandler;
    std::unique_ptr<MidiLearnHandler> midiLearnHandler;
    // One learn takes one message. Each arming (and each completion) starts a new round; the audio
    // thread marks the round it took a message for, so the later CC and PC messages of an armed
    // learn reach their bindings, and a completion posted for an earlier round is dropped. Both
    // change only inside program changes or hand-over reads.
    uint32_t learnRound = 1;
    uint32_t learnRoundTaken = 0;
    HashMap<String, Variant> sessionMetadata;
    HashMap<String, Variant> transientMetadata;
    bool acceptsHostState = true;
    std::unique_ptr<AudioApplicationStateEncryptor> stateEncryptor;

    std::unique_ptr<TapTempo> tapTempo;
    // The program the audio thread writes host changes into: set at the end of each program
    // change, read only inside hand-over reads.
    Program* audioProgram = nullptr;
    std::unique_ptr<ParameterValueHandOver> parameterHandOver;
    std::unique_ptr<ParameterNoteOverflow> noteOverflow;
    std::atomic<uint32_t> noteSequence { 0 };
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };
    // While the message thread tells the listeners of a note, the adapter's own listener is quiet.
    bool tellingHostOfNote = false;
    std::unique_ptr<PostedActionQueue> postedActions;
    std::atomic<bool> passesOnAudioThreadNotes { false };
    std::atomic<uint64_t> changeCount { 0 };
    // Program changes opened on the message side, so that a read around one counts it.
    std::atomic<uint64_t> changesOpened { 0 };
    std::unique_ptr<DeferredMidiQueue> deferredMidi;
    // The thread on which a change kept in undo applies (none while none does): its program change leaves
    // the history as it is.
    std::atomic<juce::Thread::ThreadID> keepingHistoryThread { nullptr };
    // Set by another thread whose clear, or sound step, found the posted actions full: the message thread
    // empties the history on its next poll.
    std::atomic<bool> historyClearWaiting { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioApplication)
};

} // namespace Norvex::juce_ext
