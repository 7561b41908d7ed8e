/*
 * Connects a JUCE audio processor to a set of program banks, so that host automation, saved
 * states, metadata edits and undo steps all act on the bank's current program. Code that alters
 * the current program or the banks opens a ScopedProgramChange; when the outermost one closes,
 * audioProgram is brought up to date and values set by other threads in the meantime are stored.
 * Threads other than the message thread never wait for such a change: they defer values per
 * parameter and post notes for the message thread. Restoring a state parses it, places the program
 * in a bank and then applies it to the host parameters. The undo handler replays its steps through
 * the same setters, and the thread id in keepingHistoryThread stops such replays from clearing or
 * extending the history.
 */
#include "framework/juce_ext/AudioApplication.h"

#include "framework/core/JSON.h"
#include "framework/core/Log.h"
#include "framework/juce_ext/AudioApplicationQueues.h"
#include "framework/juce_ext/JuceText.h"
#include "framework/program/ParameterCurves.h"
#include "framework/program/ParameterTaper.h"
#include "framework/program/ProgramBankStorage.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Norvex::juce_ext
{

namespace
{
// The session key is part of the saved state's JSON, so changing it would make existing states
// load without their session metadata. The two action kinds tag undo steps and are compared in
// UndoRedoHandler::perform().
const char* const sessionMetadataKey = "Session Metadata";
const char* const parameterActionKind = "Parameter";
const char* const metadataActionKind = "Metadata";

void logStateProblem (const String& reason)
{
    writeLogLine (String ("Plug-in state not restored: ") + reason);
}

// The JSON text of a fresh "Default" program of bank "Default" made from the template: what a
// state holds when the encoder fails, and what an undecodable state is replaced by.
String defaultProgramText (const Program& templateProgram, int version)
{
    Variant json;
    Program (AudioApplication::defaultName, templateProgram, AudioApplication::defaultName, version).toVariant (json);
    return JSON::write (json);
}

// A stored value as the host parameters take it: values come from files and host state, so they
// are kept inside the normalised range.
float normalisedForHost (float stored)
{
    // The finiteness test comes first because std::clamp would hand a NaN straight through. 1.7
    // becomes 1, -0.2 becomes 0, and NaN or either infinity becomes 0.
    return std::isfinite (stored) ? std::clamp (stored, 0.0f, 1.0f) : 0.0f;
}

// Whether a program of a bank already holds what a restored program brings: what the state carries
// apart from name, bank, version and read-only flag (model, favourite and copyable flags, every
// parameter and metadata entry written to JSON), parameters as the host takes them.
bool holdsSameContents (const Program& placed, const Program& restored)
{
    if (placed.getModel() != restored.getModel() || placed.isFavourited() != restored.isFavourited()
        || placed.isCopyable() != restored.isCopyable() || placed.getNumParameters() != restored.getNumParameters())
        return false;

    // Parameters are compared by position, so the same set in another order counts as different. A
    // transient parameter still has to match by name, but its value is ignored.
    for (int i = 0; i < restored.getNumParameters(); ++i)
    {
        const auto& mine = placed.getParameter (i);
        const auto& theirs = restored.getParameter (i);
        if (! mine.name.equals (theirs.name))
            return false;
        if ((theirs.description.flags & ParametricComponent::Transient) == 0
            && normalisedForHost (mine.value) != normalisedForHost (theirs.value))
            return false;
    }

    const auto writtenEntries = [] (const Program& program)
    {
        int count = 0;
        for (const auto& entry : program.getMetadataMap())
            if ((entry.value.flags & ParametricComponent::Transient) == 0)
                ++count;
        return count;
    };
    // The loop below walks the restored entries only, so an extra entry in the placed program
    // would go unnoticed without this comparison of counts.
    if (writtenEntries (placed) != writtenEntries (restored))
        return false;
    for (const auto& entry : restored.getMetadataMap())
    {
        if ((entry.value.flags & ParametricComponent::Transient) != 0)
            continue;
        if (! placed.hasMetadata (entry.key))
            return false;
        const auto& mine = placed.getMetadataEntry (entry.key);
        // Compared as the state writes them (a null value equals no other variant).
        if ((mine.flags & ParametricComponent::Transient) != 0
            || JSON::write (mine.value) != JSON::write (entry.value.value))
            return false;
    }
    return true;
}

// Plain value of a normalised value through the parameter's curve.
float plainValue (const ParameterRange& range, float normalised)
{
    return range.minimum
           + (range.maximum - range.minimum)
                 * mapParameterCurve (range.curve, normalised, range.curveShape, range.curvePoint);
}

// "<number> <unit>": the number with exactly `decimals` digits (truncated toward zero when
// decimals is 0 or less), shortened so that the whole text fits maximumLength.
juce::String defaultValueText (float value, int maximumLength, int decimals, const juce::String& unit)
{
    char buffer[64];
    std::to_chars_result written {};
    if (decimals <= 0)
        written = std::to_chars (buffer, buffer + sizeof (buffer),
                                 static_cast<long long> (std::trunc (static_cast<double> (value))));
    else
        written =
            std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, std::min (decimals, 30));
    juce::String number (buffer, static_cast<size_t> (written.ptr - buffer));
    // The buffer can be too small: at 30 decimals a value of 1e38 needs about 70 characters. The
    // text taken from the buffer is then replaced by JUCE's own formatting.
    if (written.ec != std::errc())
        number = juce::String (value);

    const juce::String text = number + " " + unit;
    if (maximumLength > 0 && text.length() > maximumLength)
    {
        // Digits are cut off, not rounded, and the unit is kept. "1234.56 Hz" with a maximum
        // length of 7 keeps 7 - 2 - 1 = 4 characters of the number and gives "1234 Hz".
        const int keep = maximumLength - unit.length() - 1;
        return (keep > 0 ? number.substring (0, keep) : juce::String()) + " " + unit;
    }
    return text;
}
} // namespace

// Values that host automation or MIDI set on the audio thread while a program change held off
// its reads: kept per parameter with the program generation they belong to, and stored into the
// program when the change ends (or by the next audio read), unless the program changed meanwhile.
struct AudioApplication::ParameterValueHandOver
{
    explicit ParameterValueHandOver (int count)
        : size (count), slots (new std::atomic<uint64_t>[static_cast<size_t> (count)])
    {
        for (int i = 0; i < size; ++i)
            slots[i].store (0);
    }

    // Audio thread.
    NORVEX_AUDIO_THREAD void defer (int index, float value) noexcept
    {
        if (index < 0 || index >= size)
            return;
        // The tag is the 31-bit generation with the top bit set, and it fills the upper half of
        // the slot above the float's bits: generation 3 with value 1.0 is stored as
        // 0x800000033F800000. The top bit keeps a deferred 0.0 in generation 0 distinct from an
        // empty slot, which is 0. Tag and value share one atomic word, so a reader never pairs a
        // value with the wrong generation.
        const uint64_t tag = 0x80000000u | (generation.load() & 0x7fffffffu);
        slots[index].store ((tag << 32) | std::bit_cast<uint32_t> (value));
        // Raised after the slot is written, so a drain that sees the flag also finds the value.
        anyPending.store (true);
    }

    // Called with the program's reads held off (inside a change, or inside a read); whether it stored
    // a value.
    NORVEX_AUDIO_THREAD bool drainInto (Program* program) noexcept
    {
        // The flag is cleared before the slots are read. A value deferred during the walk raises
        // it again, so if the walk has already passed its slot the next drain picks it up.
        if (! anyPending.exchange (false))
            return false;
        bool stored = false;
        const uint32_t current = generation.load() & 0x7fffffffu;
        for (int i = 0; i < size; ++i)
        {
            // Exchanging with 0 takes the entry out, so it is stored at most once. Entries tagged
            // with another generation are dropped here for good: they were meant for a program
            // that has since been replaced or re-applied.
            const uint64_t entry = slots[i].exchange (0);
            if (entry == 0 || ((entry >> 32) & 0x7fffffffu) != current)
                continue;
            if (program != nullptr && i < program->getNumParameters())
            {
                program->setParameterValue (i, std::bit_cast<float> (static_cast<uint32_t> (entry)));
                stored = true;
            }
        }
        return stored;
    }

    // A new program, or the program re-applied: values deferred before belong to the old one.
    void nextGeneration() noexcept { generation.fetch_add (1); }

    const int size;
    // One slot per parameter, holding the newest deferred value only; 0 means empty. The array is
    // never resized, which lets the audio thread index it without a lock.
    std::unique_ptr<std::atomic<uint64_t>[]> slots;
    std::atomic<bool> anyPending { false };
    std::atomic<uint32_t> generation { 0 };
};

//==============================================================================
AudioApplication::ScopedProgramChange::ScopedProgramChange (AudioApplication& application) : owner (application)
{
    // Scopes may nest, as selectProgram() and applyCurrentProgram() do. changesOpened counts each
    // opening, nested ones included, so that an enclosing ScopedProgramRead can tell that a change
    // happened inside it.
    owner.handOver.beginChange();
    owner.changesOpened.fetch_add (1, std::memory_order_relaxed);
}

AudioApplication::ScopedProgramChange::~ScopedProgramChange()
{
    // Only the outermost scope does the closing work, and it does so before endChange(), while
    // audio reads are still held off. Ending the change first would let the audio thread in before
    // audioProgram points at the new program.
    if (owner.handOver.getChangeDepth() == 1)
        owner.finishProgramChange();
    owner.handOver.endChange();
}

AudioApplication::ScopedProgramRead::ScopedProgramRead (AudioApplication& application)
    : owner (application), changesOpenedBefore (application.changesOpened.load (std::memory_order_relaxed))
{
    owner.handOver.beginChange();
}

AudioApplication::ScopedProgramRead::~ScopedProgramRead()
{
    // Holds off audio reads just as a change does, but counts as a change only if a
    // ScopedProgramChange was opened since the constructor ran, or if finishProgramRead() itself
    // finds something new. A pure read therefore leaves changeCount alone.
    if (owner.handOver.getChangeDepth() == 1)
        owner.finishProgramRead (owner.changesOpened.load (std::memory_order_relaxed) != changesOpenedBefore);
    owner.handOver.endChange();
}

void AudioApplication::finishProgramChange()
{
    finishProgramRead (true);
}

// Runs with audio reads held off. `changed` may be raised on the way by a different current
// program or by a drained value, and changeCount then goes up once, however many changes were
// nested inside.
void AudioApplication::finishProgramRead (bool changed)
{
    Program* const current = getCurrentProgramObject();
    // The audio thread writes the current program's values: it owns its parameters before the
    // audio thread sees it, so that no copy of shared ones is ever taken there.
    if (current != nullptr)
    {
        current->ownParameters();
        current->ownMetadata();
    }
    // The generation has to advance before the drain below. Values deferred while the old program
    // was current then carry an old tag and are discarded instead of being written into the new
    // program.
    if (current != audioProgram)
    {
        audioProgram = current;
        changed = true;
        if (parameterHandOver != nullptr)
            parameterHandOver->nextGeneration();
    }
    if (parameterHandOver != nullptr && parameterHandOver->drainInto (audioProgram))
        changed = true;
    if (changed)
        changeCount.fetch_add (1, std::memory_order_relaxed);
}

//==============================================================================
AudioApplication::AudioApplication (const AudioApplicationDescriptor* applicationDescriptor,
                                    const BusesProperties& buses)
    : juce::AudioProcessor (buses), descriptor (applicationDescriptor), banks (applicationDescriptor),
      undoHandler (*this), stateEncryptor (std::make_unique<DummyAudioApplicationStateEncryptor>()),
      postedActions (std::make_unique<PostedActionQueue> ([this] (const PostedActionQueue& queue)
                                                          { return deliverPostedActions (queue); })),
      deferredMidi (std::make_unique<DeferredMidiQueue>())
{
    // Nothing is known of the host's position until its play head is first read.
    hostPosition.bpm = 0.0;
    hostPosition.timeSigNumerator = 0;
    hostPosition.timeSigDenominator = 0;
    hostPosition.frameRate = juce::AudioPlayHead::FrameRate();
    // The thread is noted here only if the constructor runs on it. Otherwise noteMessageThread()
    // has to be called from the message thread before isMessageThread() can recognise it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        noteMessageThread();
}

AudioApplication::~AudioApplication()
{
    // Posted actions refer to this object: stop their delivery before anything else goes.
    postedActions.reset();
    stateEncryptor.reset();
    transientMetadata.clear();
    sessionMetadata.clear();
    midiLearnHandler.reset();
}

//==============================================================================
// The application's own name, from its descriptor (for the plug-in, the build's product name).
const juce::String AudioApplication::getName() const
{
    return toJuce (descriptor->getName());
}

void AudioApplication::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    onSetSampleRate (static_cast<float> (sampleRate));
    onSetBlockSize (maximumBlockSize);
}

void AudioApplication::releaseResources()
{
    onReleaseResources();
}

void AudioApplication::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    // Output channels without a matching input may hold leftover samples. With 2 inputs and 4
    // outputs, channels 2 and 3 are silenced, as far as the buffer has them; a buffer already
    // marked as cleared needs no work.
    if (! buffer.hasBeenCleared())
        for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
            if (channel < buffer.getNumChannels())
                buffer.clear (channel, 0, buffer.getNumSamples());
    replayDeferredMidi();
    process (buffer, midi);
}

double AudioApplication::getTailLengthSeconds() const
{
    return 0.0;
}
bool AudioApplication::acceptsMidi() const
{
    return true;
}
bool AudioApplication::producesMidi() const
{
    return false;
}
// The host is shown a single program whose selection and renaming do nothing. The programs in the
// banks are chosen through selectProgram() and selectBank() instead.
int AudioApplication::getNumPrograms()
{
    return 1;
}
int AudioApplication::getCurrentProgram()
{
    return 0;
}
void AudioApplication::setCurrentProgram (int) {}
const juce::String AudioApplication::getProgramName (int)
{
    return defaultName;
}
void AudioApplication::changeProgramName (int, const juce::String&) {}

//==============================================================================
int AudioApplication::getCurrentBankIndex() const
{
    return banks.getDefaultBankIndex();
}

// Null when the default index lies outside the bank list, for instance before a bank exists.
// Callers have to allow for that, and getCurrentProgramObject() passes the null on.
ProgramBank* AudioApplication::getCurrentBank()
{
    const int index = banks.getDefaultBankIndex();
    return index >= 0 && index < banks.getNumBanks() ? &banks.getBank (index) : nullptr;
}

Program* AudioApplication::getCurrentProgramObject()
{
    ProgramBank* const bank = getCurrentBank();
    return bank != nullptr ? bank->getCurrentProgram() : nullptr;
}

void AudioApplication::selectProgram (int index, bool force)
{
    ScopedProgramChange change (*this);
    ProgramBank* const bank = getCurrentBank();
    if (bank == nullptr || index < 0 || index >= bank->getNumPrograms())
        return;
    // Selecting the program that is already current does nothing unless `force` is set; forcing
    // applies its stored values to the host parameters once more.
    if (! force && index == bank->getCurrentProgramIndex())
        return;
    // The index moves first because applyCurrentProgram() works on whatever is current. The hook
    // comes last, so it finds the host parameters already holding the new program's values.
    bank->setCurrentProgramIndex (index);
    applyCurrentProgram();
    onProgramSelected();
}

void AudioApplication::selectProgramByName (const String& name, bool force)
{
    if (name.isEmpty())
        return;
    ProgramBank* const bank = getCurrentBank();
    if (bank == nullptr)
        return;
    const int index = bank->indexOfProgram (name);
    if (index >= 0)
        selectProgram (index, force);
}

void AudioApplication::selectBank (int index, bool apply)
{
    ScopedProgramChange change (*this);
    if (index == banks.getDefaultBankIndex() || index < 0 || index >= banks.getNumBanks())
        return;
    banks.setDefaultBankIndex (index);
    // With `apply` false the host parameters keep their old values and only the hook is told. The
    // audio thread still moves to the new bank's program, because closing the change scope updates
    // audioProgram.
    if (apply)
        applyCurrentProgram();
    onProgramSelected();
}

void AudioApplication::selectBankByName (const String& name, bool apply)
{
    if (name.isEmpty())
        return;
    const int index = banks.indexOfBank (name);
    if (index >= 0)
        selectBank (index, apply);
}

//==============================================================================
const Variant& AudioApplication::getProgramMetadata (const String& key)
{
    Program* const program = getCurrentProgramObject();
    if (program == nullptr || ! program->hasMetadata (key))
        return nullVariant;
    return program->getMetadataEntry (key).value;
}

Result AudioApplication::setProgramMetadata (const String& key, const Variant& value)
{
    // A copy, not a reference: getProgramMetadata() refers to the entry inside the program, which
    // the next call overwrites. Without the copy the undo step would lose the old value.
    const Variant old (getProgramMetadata (key));
    Result result = setProgramMetadataWithoutUndo (key, value);
    if (result.wasOk())
        recordProgramMetadataUndo (key, old, value);
    return result;
}

// Validates, stores, then tells the hook, so a rejected value changes nothing. Undo and redo come
// through here as well, because setProgramMetadata() would record a new step for each one
// replayed.
Result AudioApplication::setProgramMetadataWithoutUndo (const String& key, const Variant& value)
{
    Result result = validateProgramMetadata (key, value);
    if (result.failed())
        return result;
    storeProgramMetadata (key, value);
    onProgramMetadataChanged (key, value);
    return result;
}

void AudioApplication::storeProgramMetadata (const String& key, const Variant& value)
{
    ScopedProgramChange change (*this);
    if (Program* const program = getCurrentProgramObject())
        program->setMetadata (key, value);
}

void AudioApplication::recordProgramMetadataUndo (const String& key, const Variant& oldValue, const Variant& newValue)
{
    undoHandler.addAction (
        AbstractUndoRedoHandler::Action (Variant (metadataActionKind), Variant (key), oldValue, newValue));
}

const Variant& AudioApplication::getSessionMetadata (const String& key)
{
    return sessionMetadata.contains (key) ? sessionMetadata.get (key) : nullVariant;
}

Result AudioApplication::setSessionMetadata (const String& key, const Variant& value)
{
    Result result = validateSessionMetadata (key, value);
    if (result.failed())
        return result;
    storeSessionMetadata (key, value);
    onSessionMetadataChanged (key, value);
    return result;
}

void AudioApplication::storeSessionMetadata (const String& key, const Variant& value)
{
    // Serialised with the host's state calls, which may come on another thread.
    ScopedProgramChange change (*this);
    sessionMetadata.set (key, value);
}

const Variant& AudioApplication::getTransientMetadata (const String& key)
{
    return transientMetadata.contains (key) ? transientMetadata.get (key) : nullVariant;
}

Result AudioApplication::setTransientMetadata (const String& key, const Variant& value)
{
    Result result = validateTransientMetadata (key, value);
    if (result.failed())
        return result;
    {
        // The inner block ends the change before the hook runs, so the hook is not called with
        // audio reads held off unless the caller holds a scope of its own.
        ScopedProgramChange change (*this);
        transientMetadata.set (key, value);
    }
    onTransientMetadataChanged (key, value);
    return result;
}

// Unlike setSessionMetadata(), this neither validates, opens a change scope nor calls the hook.
// Keeping other threads away from the map is up to the caller.
void AudioApplication::setSessionMetadataDirect (const String& key, const Variant& value)
{
    sessionMetadata.set (key, value);
}
void AudioApplication::setTransientMetadataDirect (const String& key, const Variant& value)
{
    transientMetadata.set (key, value);
}

//==============================================================================
ProgramBankAggregator& AudioApplication::getProgramBanks()
{
    return banks;
}
Result AudioApplication::updateProgram (Program& program)
{
    return onUpdateProgram (program);
}
Result AudioApplication::updateBank (ProgramBank& bank)
{
    return onUpdateBank (bank);
}
ProgramReadHandler* AudioApplication::getProgramReadHandler()
{
    return nullptr;
}
void AudioApplication::resetAudio()
{
    onResetAudio();
}

void AudioApplication::updateAllBanks()
{
    ScopedProgramChange change (*this);
    for (int i = 0; i < banks.getNumBanks(); ++i)
        updateBank (banks.getBank (i));
}

void AudioApplication::setMidiLearnHandler (std::unique_ptr<MidiLearnHandler> handler)
{
    // A null handler is ignored, so a handler once set can be replaced but not removed through
    // this call.
    if (handler == nullptr)
        return;
    ScopedProgramChange change (*this);
    midiLearnHandler = std::move (handler);
    midiLearnHandler->addListener (this);
}

void AudioApplication::presetBindingChanged (MidiBindingChangeBroadcaster* source, const MidiBinding&, int)
{
    // The null test is needed: without a learn handler a null source would compare equal to it,
    // and the call below would go through a null pointer. Changes from any other broadcaster are
    // ignored.
    if (source == nullptr || source != midiLearnHandler.get())
        return;
    ScopedProgramChange change (*this);
    if (Program* const program = getCurrentProgramObject())
        midiLearnHandler->storePresetBindings (*program);
}

void AudioApplication::globalBindingChanged (MidiBindingChangeBroadcaster*, const MidiBinding&, int) {}

// Without a play head, or when it reports no position, the previous reading is returned unchanged.
// The result refers to a member that the next successful call overwrites, so a caller that needs
// to compare two readings has to copy the first.
const juce::AudioPlayHead::CurrentPositionInfo& AudioApplication::getPlayHeadPosition()
{
    juce::AudioPlayHead* const playHead = getPlayHead();
    if (playHead == nullptr)
        return hostPosition;
    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return hostPosition;

    // A reported position starts from the defaults (120 BPM, 4/4): a field the host leaves out
    // never keeps an older reading.
    hostPosition.resetToDefault();
    hostPosition.bpm = position->getBpm().orFallback (hostPosition.bpm);
    if (const auto signature = position->getTimeSignature())
    {
        hostPosition.timeSigNumerator = signature->numerator;
        hostPosition.timeSigDenominator = signature->denominator;
    }
    hostPosition.timeInSamples = position->getTimeInSamples().orFallback (hostPosition.timeInSamples);
    hostPosition.timeInSeconds = position->getTimeInSeconds().orFallback (hostPosition.timeInSeconds);
    hostPosition.editOriginTime = position->getEditOriginTime().orFallback (hostPosition.editOriginTime);
    hostPosition.ppqPosition = position->getPpqPosition().orFallback (hostPosition.ppqPosition);
    hostPosition.ppqPositionOfLastBarStart =
        position->getPpqPositionOfLastBarStart().orFallback (hostPosition.ppqPositionOfLastBarStart);
    hostPosition.frameRate = position->getFrameRate().orFallback (hostPosition.frameRate);
    hostPosition.isPlaying = position->getIsPlaying();
    hostPosition.isRecording = position->getIsRecording();
    hostPosition.isLooping = position->getIsLooping();
    if (const auto loop = position->getLoopPoints())
    {
        hostPosition.ppqLoopStart = loop->ppqStart;
        hostPosition.ppqLoopEnd = loop->ppqEnd;
    }
    return hostPosition;
}

//==============================================================================
// Hooks: the framework's defaults.
void AudioApplication::onParameterChanged (int, float) {}
Result AudioApplication::validateProgramMetadata (const String&, const Variant&)
{
    return Result::ok();
}
Result AudioApplication::validateSessionMetadata (const String&, const Variant&)
{
    return Result::ok();
}
Result AudioApplication::validateTransientMetadata (const String&, const Variant&)
{
    return Result::ok();
}
void AudioApplication::onProgramMetadataChanged (const String&, const Variant&) {}
void AudioApplication::onSessionMetadataChanged (const String&, const Variant&) {}
void AudioApplication::onTransientMetadataChanged (const String&, const Variant&) {}
void AudioApplication::onBeforeGetState (juce::MemoryBlock&) {}
void AudioApplication::onProgramSelected() {}
void AudioApplication::onResetAudio() {}
void AudioApplication::onSetSampleRate (float) {}
void AudioApplication::onSetBlockSize (int) {}
void AudioApplication::onReleaseResources() {}
Result AudioApplication::onUpdateProgram (Program&)
{
    return Result::ok();
}
Result AudioApplication::onUpdateBank (ProgramBank&)
{
    return Result::ok();
}

Result AudioApplication::handleEvent (const ApplicationEvent& event)
{
    return Result::fail (String ("Unsupported event").concatenate (event.name));
}

void AudioApplication::setStateEncryptor (std::unique_ptr<AudioApplicationStateEncryptor> encryptor)
{
    // Null is ignored so that stateEncryptor stays set; saving and restoring a state use it
    // without a test.
    if (encryptor != nullptr)
        stateEncryptor = std::move (encryptor);
}

//==============================================================================
void AudioApplication::applyCurrentProgram()
{
    // Pushes the current program's values to the host parameters and the hooks. Advancing the
    // generation first discards values deferred before this point, which would otherwise overwrite
    // the freshly applied ones when the scope closes.
    ScopedProgramChange change (*this);
    if (parameterHandOver != nullptr)
        parameterHandOver->nextGeneration();

    Program* const program = getCurrentProgramObject();
    if (program != nullptr)
    {
        const auto& hostParameters = getParameters();
        // Program and host lists share indices but may differ in length; parameters beyond the
        // shorter one are left alone.
        const int count = std::min (program->getNumParameters(), hostParameters.size());
        for (int i = 0; i < count; ++i)
        {
            const float stored = program->getParameter (i).value;
            const float value = normalisedForHost (stored);
            // An out-of-range or non-finite value is corrected in the program too, so that program
            // and host parameter agree. A stored 1.2 becomes 1.0 in both.
            if (value != stored)
                program->setParameterValue (i, value);
            // setValue() does not call the parameter's listeners, so parameterValueChanged() is
            // not triggered for this value; the hook is called directly instead.
            hostParameters[i]->setValue (value);
            onParameterChanged (i, value);
        }

        // Entries that fail validation stay in the program but are not announced.
        for (const auto& entry : program->getMetadataMap())
            if (validateProgramMetadata (entry.key, entry.value.value).wasOk())
                onProgramMetadataChanged (entry.key, entry.value.value);

        if (midiLearnHandler != nullptr && program->hasMetadata (midiLearnHandler->getMetadataKey()))
        {
            const Variant& bindings = program->getMetadataEntry (midiLearnHandler->getMetadataKey()).value;
            // A null entry means that the program has no bindings of its own, so both lists are
            // emptied. If the program has no such entry at all, the bindings in force stay as they
            // are.
            if (bindings.isNull())
            {
                midiLearnHandler->getBindings (false, false).clear();
                midiLearnHandler->getBindings (false, true).clear();
            }
            else
            {
                midiLearnHandler->bindingsFromVariant (bindings, true);
            }
        }
    }
    clearUndoHistory();
}

void AudioApplication::clearUndoHistory()
{
    // The calling thread is replaying an undo step or making a change that is kept in the history.
    // Clearing here would discard the very list in use.
    if (keepingHistoryThread.load() == juce::Thread::getCurrentThreadId())
        return;
    if (isMessageThread())
    {
        undoHandler.clear();
        return;
    }
    // The history is touched on the message thread only, so other threads post the request. If the
    // queue is full, the request survives as a flag.
    PostedActionQueue::Action action;
    action.type = PostedActionQueue::Action::Type::historyClear;
    if (! postedActions->push (action))
        historyClearWaiting.store (true);
}

// For programs that arrive from the host. One stamped with bank "Default" moves to the user bank
// name, and one named "Default" gets the user preset name unless it is read-only. The renaming
// comes before placeProgram(), which looks banks and programs up by these names.
void AudioApplication::adoptProgram (Program& program)
{
    ScopedProgramChange change (*this);
    if (program.getBank() == defaultName)
        program.setBank (userBankNameForDefault);
    if (program.getName() == defaultName && ! program.isReadOnly())
        program.setName (userPresetNameForDefault);
    placeProgram (program);
}

// Ends in one of three ways: values copied into a program found by bank and name, a new program
// added to the bank found by name, or a place in the current bank when the bank is unknown. The
// argument is altered on the way: it can lose its read-only flag, be marked unsaved and be
// renamed.
void AudioApplication::placeProgram (Program& program)
{
    const int bankIndex = program.getBank().isEmpty() ? -1 : banks.indexOfBank (program.getBank());
    if (bankIndex >= 0)
    {
        banks.setDefaultBankIndex (bankIndex);
        ProgramBank& bank = banks.getBank (bankIndex);
        const int programIndex = program.getName().isEmpty() ? -1 : bank.indexOfProgram (program.getName());
        if (programIndex >= 0)
        {
            bank.setCurrentProgramIndex (programIndex);
            bank.getProgram (programIndex).copyValuesFrom (program);
            return;
        }
        program.setReadOnly (false);
        program.setUnsaved (true);
        bank.addOrReplaceProgram (program, true);
        return;
    }

    ProgramBank* const bank = getCurrentBank();
    if (bank == nullptr)
        return;
    program.setReadOnly (false);
    program.setUnsaved (true);

    // Hosts restore states into one instance again and again (undo, A/B compare, recalling a preset
    // after a tweak, validators), and a program stamped "Default" never finds its bank again once
    // renamed. A program of the bank the restored program goes to, named like it or like it with
    // " 2" appended one or more times (the names this placement gives), is therefore selected
    // instead of a new one being added when
    //   - it is still marked unsaved: this instance placed it from a host state earlier and it has
    //     not been saved since (programs read from files never carry the mark). Whatever was
    //     tweaked since, it takes the restored program's values, as a program found by name in
    //     its bank does; or
    //   - it already holds the same contents (holdsSameContents).
    // Anything else is placed as before: " 2" appended while the name is taken, then added.
    for (int index = bank->indexOfProgram (program.getName()); index >= 0;
         index = bank->indexOfProgram (program.getName()))
    {
        Program& existing = bank->getProgram (index);
        const bool placedEarlier = existing.isUnsaved();
        if (placedEarlier || holdsSameContents (existing, program))
        {
            bank->setCurrentProgramIndex (index);
            // The other case needs no copy because the contents already match. Leaving that
            // program untouched also keeps it from being altered by a restore that brings nothing
            // new.
            if (placedEarlier)
                existing.copyValuesFrom (program);
            return;
        }
        // Each pass makes the name longer, so "Lead" tries "Lead 2", then "Lead 2 2". The loop
        // ends at the first name the bank does not hold.
        program.setName (program.getName().concatenate (" 2"));
    }
    bank->addOrReplaceProgram (program, true);
}

//==============================================================================
Variant AudioApplication::writeStateObject()
{
    // Callers hold a ScopedProgramChange while this reads the program and the session map. Without
    // a current program the result is null, which they detect with isObject(). Session metadata is
    // nested under its own key inside the program's object and left out when empty.
    Variant root = Variant::makeObject();
    Program* const program = getCurrentProgramObject();
    if (program == nullptr)
        return Variant();
    program->toVariant (root);
    if (! sessionMetadata.isEmpty())
    {
        Variant session = Variant::makeObject();
        for (const auto& entry : sessionMetadata)
            session.setProperty (entry.key, entry.value);
        root.setProperty (sessionMetadataKey, session);
    }
    return root;
}

void AudioApplication::getStateInformation (juce::MemoryBlock& destination)
{
    // The hook runs before the scope opens and before anything is read, so changes it makes to the
    // program or the metadata are included in the saved state.
    onBeforeGetState (destination);

    ScopedProgramChange change (*this);
    const Variant root = writeStateObject();
    if (! root.isObject())
        return;

    const String text = JSON::write (root);
    const auto size = static_cast<int64_t> (text.getSizeInBytes());
    HeapBlock<unsigned char> input;
    // One byte more than the text, for the zero terminator that restoreState() expects at the end.
    // The capacity test after it catches a failed allocation; nothing is appended in that case.
    input.allocate (size + 1);
    if (input.getCapacity() != size + 1)
        return;
    std::memcpy (input.getData(), text.toUTF8(), static_cast<size_t> (size));
    input.getData()[size] = 0;

    HeapBlock<unsigned char> output;
    if (stateEncryptor->encrypt (input, output).wasOk())
    {
        // Appending keeps whatever onBeforeGetState() put into the block, while the fallback below
        // replaces the whole content.
        destination.append (output.getData(), static_cast<size_t> (output.getCapacity()));
        return;
    }

    // The encoder failed: store a plain "Default" program instead, so the session stays loadable.
    const String fallbackText =
        defaultProgramText (getCurrentBank()->getTemplateProgram(), descriptor->getVersionNumber());
    // Stored as plain text. The + 1 takes in the terminator, because restoreState() accepts
    // unencoded JSON only if it ends in a closing brace followed by a zero byte.
    destination.replaceAll (fallbackText.toUTF8(), fallbackText.getSizeInBytes() + 1);
    applyCurrentProgram();
}

namespace
{
// Marks the calling thread as applying a change kept in undo for the scope's life (when `keeps`).
class ScopedHistoryKept
{
public:
    // Remembers the id that was set before and puts it back at the end, so scopes can nest. A
    // thread id is used instead of a flag, so edits and clears coming from other threads are
    // compared against it and go through as usual. With `keeps` false nothing is stored, and an
    // enclosing scope stays in force.
    ScopedHistoryKept (std::atomic<juce::Thread::ThreadID>& keepingThread, bool keeps)
        : thread (keepingThread), previous (keepingThread.load()), active (keeps)
    {
        if (active)
            thread.store (juce::Thread::getCurrentThreadId());
    }
    ~ScopedHistoryKept()
    {
        if (active)
            thread.store (previous);
    }
    ScopedHistoryKept (const ScopedHistoryKept&) = delete;
    ScopedHistoryKept& operator= (const ScopedHistoryKept&) = delete;

private:
    std::atomic<juce::Thread::ThreadID>& thread;
    const juce::Thread::ThreadID previous;
    const bool active;
};

// Whether two captured sounds are the same, value for value (two nulls, or two empty texts, are the same
// here, unlike for the framework's equality).
bool sameSound (const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.isString() && b.isString())
        return a.getString().equals (b.getString()) || (a.getString().isEmpty() && b.getString().isEmpty());
    if (a.isObject() && b.isObject())
    {
        const auto& mine = *a.getMembers();
        const auto& theirs = *b.getMembers();
        if (mine.size() != theirs.size())
            return false;
        // Members are compared in order, so two objects with the same members in a different
        // sequence count as different sounds.
        for (int i = 0; i < mine.size(); ++i)
            if (! mine[i].name.equals (theirs[i].name) || ! sameSound (mine[i].value, theirs[i].value))
                return false;
        return true;
    }
    if (a.isArray() && b.isArray())
    {
        const auto& mine = *a.getElements();
        const auto& theirs = *b.getElements();
        if (mine.size() != theirs.size())
            return false;
        for (int i = 0; i < mine.size(); ++i)
            if (! sameSound (mine[i], theirs[i]))
                return false;
        return true;
    }
    // Numbers, booleans and values of differing types fall through to the framework's equality.
    return a == b;
}
} // namespace

void AudioApplication::setStateInformation (const void* data, int sizeInBytes)
{
    if (! acceptsHostState)
        return;
    // What played before, when it is worth a step back to.
    const bool keep = keepsReplacedSound();
    // Has to be captured before the restore, which may overwrite the values of the very program
    // that is playing.
    const Variant replaced = keep ? captureSound() : Variant();
    {
        // While this lives, applyCurrentProgram() inside the restore does not clear the history.
        // The block must end before recordSoundStep() is called: addAction() ignores steps from a
        // thread that is still marked, so the new step would be lost.
        const ScopedHistoryKept kept (keepingHistoryThread, keep);
        restoreState (data, sizeInBytes);
    }
    // Here the restore was free to clear the history itself, so there is nothing to go back to.
    if (! keep)
        return;
    const Variant restored = captureSound();
    // A restore that changed nothing (a host restoring what plays) is no step.
    if (replaced.isObject() && restored.isObject() && ! sameSound (replaced, restored))
        recordSoundStep (replaced, restored);
}

bool AudioApplication::keepsReplacedSound()
{
    // A step is worth keeping only if there are edits to undo. Otherwise the restore simply starts
    // a new history, and two captures are saved.
    return undoHandler.holdsUndoableEdits();
}

Variant AudioApplication::captureSound()
{
    // What a saved state would hold, values exactly as they are (no text in between).
    juce::MemoryBlock unused;
    // Called in the same place as in getStateInformation(), before the scope opens, so the capture
    // includes what the hook writes. Bytes that the hook puts into the block are dropped.
    onBeforeGetState (unused);
    ScopedProgramChange change (*this);
    return writeStateObject();
}

void AudioApplication::recordSoundStep (const Variant& replaced, const Variant& restored)
{
    // Only the message thread edits the undo list. Other threads post both captures with the
    // action, so the step can be recorded later without looking at the program again.
    if (isMessageThread())
    {
        undoHandler.addAction (AbstractUndoRedoHandler::Action (Variant (UndoRedoHandler::soundActionKind), Variant(),
                                                                replaced, restored));
        return;
    }
    PostedActionQueue::Action action;
    action.type = PostedActionQueue::Action::Type::soundStep;
    action.replacedSound = replaced;
    action.restoredSound = restored;
    // Without room for the step the restore is not kept: the history starts over, as it would have.
    if (! postedActions->push (action))
        historyClearWaiting.store (true);
}

void AudioApplication::restoreSoundStep (const Variant& sound)
{
    if (! sound.isObject())
        return;
    // Undo and redo arrive here from perform(). Without the mark, applying the program would clear
    // the list that is being stepped through.
    const ScopedHistoryKept kept (keepingHistoryThread, true);
    restoreSound (sound);
}

// Applies to the calling thread and only while `change` runs. Besides preventing a clear, it also
// keeps edits made inside from being recorded, because addAction() returns early for the marked
// thread.
void AudioApplication::keepingUndoHistory (const std::function<void()>& change)
{
    const ScopedHistoryKept kept (keepingHistoryThread, true);
    change();
}

void AudioApplication::restoreSound (const Variant& sound)
{
    ScopedProgramChange change (*this);
    readStateObject (sound, true);
}

// Accepts plain JSON text as well as encoded data. Each failure is logged and ends the restore
// before a program is placed, so the one that was playing stays current. The exception is data the
// decoder rejects: there the banks themselves are reset.
void AudioApplication::restoreState (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
    {
        logStateProblem ("no data");
        return;
    }

    ScopedProgramChange change (*this);
    if (getCurrentBank() == nullptr)
    {
        logStateProblem ("no bank to place the program in");
        return;
    }

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto size = static_cast<int64_t> (sizeInBytes);
    String text;

    // Three bytes is the shortest plain form: an opening brace, a closing brace and the
    // terminator. Anything that does not have this shape goes through the decoder.
    const bool plain = size >= 3 && bytes[0] == '{' && bytes[size - 1] == 0 && bytes[size - 2] == '}'
                       && isValidUtf8 (bytes, size, true);
    if (plain)
    {
        text = String (reinterpret_cast<const char*> (bytes), static_cast<size_t> (size - 1));
    }
    else
    {
        HeapBlock<unsigned char> input;
        input.allocate (size);
        if (input.getCapacity() != size)
        {
            logStateProblem ("out of memory");
            return;
        }
        std::memcpy (input.getData(), bytes, static_cast<size_t> (size));
        HeapBlock<unsigned char> output;
        if (stateEncryptor->decrypt (input, output).wasOk())
        {
            const auto* decoded = output.getData();
            const int64_t decodedSize = output.getCapacity();
            if (decodedSize > 0 && isValidUtf8 (decoded, decodedSize, false))
            {
                // The text ends at the terminator (the last byte) or at an earlier zero byte.
                const auto* end =
                    static_cast<const unsigned char*> (std::memchr (decoded, 0, static_cast<size_t> (decodedSize - 1)));
                // Decoded bytes "{}", 0, "ab", 0 have a size of 6; the search covers the first 5,
                // finds the zero at offset 2, and the text is "{}". A single byte leaves nothing
                // to search and gives an empty text, which is reported below.
                const int64_t length = end != nullptr ? end - decoded : decodedSize - 1;
                text = String (reinterpret_cast<const char*> (decoded), static_cast<size_t> (length));
            }
        }
        else
        {
            // Undecodable state: start over from a single "Default" bank and program.
            const Program templateCopy (getCurrentBank()->getTemplateProgram());
            // The template has to be copied first because it belongs to a bank that is removed
            // here. audioProgram may still refer to an old program at this point; the open change
            // scope holds audio reads off until it has been updated.
            banks.removeAllBanks();
            banks.addOrReplaceBank (ProgramBank (defaultName, templateCopy, descriptor), true);
            text = defaultProgramText (templateCopy, descriptor->getVersionNumber());
        }
    }

    // Reached when the decoder succeeded but its output was empty or not valid UTF-8.
    if (text.isEmpty())
    {
        logStateProblem ("the state is not valid text");
        return;
    }

    Variant parsed;
    const Result parseResult = JSON::parse (text, parsed);
    if (parseResult.failed())
    {
        logStateProblem (String ("the state is not valid JSON: ") + parseResult.getMessage());
        return;
    }
    readStateObject (parsed, false);
}

void AudioApplication::readStateObject (const Variant& parsed, bool asCaptured)
{
    if (getCurrentBank() == nullptr)
        return;
    const Variant& session = parsed.getProperty (sessionMetadataKey);
    // Each entry goes through validation, and rejected ones are skipped without stopping the
    // restore. This happens before the program is read, so the entries stay even if the program
    // turns out to be unreadable.
    if (session.isObject())
        for (const auto& member : *session.getMembers())
            setSessionMetadata (member.name, member.value);

    // The program is read and updated as a local copy of the template. It reaches a bank only
    // after both steps have succeeded, so a failure leaves the banks as they were.
    Program program (getCurrentBank()->getTemplateProgram());
    const Result readResult = program.fromVariant (parsed, getProgramReadHandler());
    if (readResult.failed())
    {
        logStateProblem (String ("the program cannot be read: ") + readResult.getMessage());
        return;
    }
    const Result updateResult = updateProgram (program);
    if (updateResult.failed())
    {
        logStateProblem (String ("the program cannot be updated: ") + updateResult.getMessage());
        return;
    }
    // A sound this instance captured goes back to the program it came from, under the names it had.
    if (asCaptured)
        placeProgram (program);
    else
        adoptProgram (program);
    // Comes after placement because it acts on the current program, which placing has just
    // selected.
    applyCurrentProgram();
}

//==============================================================================
void AudioApplication::registerParameters (const Program& program)
{
    // Creates one host parameter for each program parameter, in the same order. The shared index
    // is what connects the two lists everywhere else, so skipping or reordering an entry here
    // would send values to the wrong parameter.
    const Program* const currentProgram = getCurrentProgramObject();
    for (int i = 0; i < program.getNumParameters(); ++i)
    {
        const auto& parameter = program.getParameter (i);
        const auto& description = parameter.description;
        const auto& range = description.range;
        const juce::ParameterID identifier (toJuce (parameter.name), description.versionHint);
        const juce::String hostName = toJuce (description.hostName);

        // Before any bank exists the default is the plain value of the saved value; with a
        // current program, its stored value stands in.
        const float normalised = currentProgram != nullptr && i < currentProgram->getNumParameters()
                                     ? currentProgram->getParameter (i).value
                                     : parameter.savedValue;
        const float defaultValue = plainValue (range, normalised);

        juce::RangedAudioParameter* hostParameter = nullptr;
        if (description.kind < 2)
        {
            // Copied into locals so that the lambdas capture plain values. They live as long as
            // the host parameter, while `range` refers into the program passed in.
            const float minimum = range.minimum, maximum = range.maximum, shape = range.curveShape,
                        point = range.curvePoint;
            const int curve = range.curve;
            // The first function turns a normalised value into a plain one through the curve; the
            // second goes back by scaling to 0..1 and applying the taper. In a range of 20 to 120,
            // a plain value of 70 reaches the taper as 0.5.
            juce::NormalisableRange<float> hostRange (
                minimum, maximum,
                [=] (float, float, float x)
                { return minimum + (maximum - minimum) * mapParameterCurve (curve, x, shape, point); },
                [=] (float, float, float v)
                { return applyParameterTaper (curve, (v - minimum) / (maximum - minimum), shape, point); });

            const auto valueToText = description.valueToText;
            const int decimals = description.decimals;
            const juce::String unit = toJuce (description.unit);
            // The label stays empty because the value text already ends in the unit; hosts that
            // show both would print it twice.
            auto attributes = juce::AudioParameterFloatAttributes().withLabel ({}).withStringFromValueFunction (
                [valueToText, decimals, unit] (float value, int maximumLength)
                {
                    if (valueToText)
                        return toJuce (valueToText (value, maximumLength));
                    return defaultValueText (value, maximumLength, decimals, unit);
                });

            if (description.isMetaParameter)
                hostParameter = new ParametricComponent::MetaParameter<juce::AudioParameterFloat> (
                    identifier, hostName, hostRange, defaultValue, attributes);
            else
                hostParameter =
                    new juce::AudioParameterFloat (identifier, hostName, hostRange, defaultValue, attributes);
        }
        else
        {
            juce::StringArray choices;
            for (int c = 0; c < description.choiceLabels.size(); ++c)
                choices.add (toJuce (description.choiceLabels[c]));
            // A parameter without labels gets its own name as the only choice, which keeps the
            // count at 1 or more and the upper clamp bound below from going negative.
            if (choices.isEmpty())
                choices.add (hostName);
            const int count = choices.size();
            // Splits 0..1 into equal parts, one per choice. With 4 choices 0.5 gives index 2,
            // while 1.0 gives 4 and is clamped to 3.
            int defaultIndex = static_cast<int> (defaultValue * static_cast<float> (count));
            defaultIndex = std::clamp (defaultIndex, 0, count - 1);
            auto attributes = juce::AudioParameterChoiceAttributes().withLabel (toJuce (description.unit));

            if (description.isMetaParameter)
                hostParameter = new ParametricComponent::MetaParameter<juce::AudioParameterChoice> (
                    identifier, hostName, choices, defaultIndex, attributes);
            else
                hostParameter =
                    new juce::AudioParameterChoice (identifier, hostName, choices, defaultIndex, attributes);
        }

        // This object hears of later host changes through parameterValueChanged() and
        // parameterGestureChanged(). addParameter() then hands ownership of the raw pointer to the
        // processor.
        hostParameter->addListener (this);
        addParameter (hostParameter);
    }

    ScopedProgramChange change (*this);
    // Created after the loop so that both tables have room for each registered parameter.
    // Replacing the table also drops values that were still deferred in an earlier one.
    parameterHandOver = std::make_unique<ParameterValueHandOver> (getParameters().size());
    noteOverflow = std::make_unique<ParameterNoteOverflow> (getParameters().size());
}

void AudioApplication::noteMessageThread() noexcept
{
    messageThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
}

bool AudioApplication::isMessageThread() const noexcept
{
    const juce::Thread::ThreadID known = messageThread.load (std::memory_order_relaxed);
    // As long as no thread has been noted this is false everywhere, and callers take the route for
    // other threads, which defers or posts instead of opening a change.
    return known != nullptr && known == juce::Thread::getCurrentThreadId();
}

uint32_t AudioApplication::currentGeneration() const noexcept
{
    // Masked to 31 bits like the tags in the deferred slots, so that the generation carried by a
    // note can be compared directly.
    return parameterHandOver != nullptr ? parameterHandOver->generation.load() & 0x7fffffffu : 0;
}

void AudioApplication::setParameterFromHost (int index, float value)
{
    // The message thread may hold off audio reads while it writes. Any other thread must not, so
    // it stores through the hand-over. The hook is called in both cases, even if the program
    // receives the value only later.
    if (isMessageThread())
    {
        ScopedProgramChange change (*this);
        if (Program* const program = getCurrentProgramObject();
            program != nullptr && index >= 0 && index < program->getNumParameters())
            program->setParameterValue (index, value);
    }
    else
    {
        storeParameterFromAudioThread (index, value);
    }
    onParameterChanged (index, value);
}

void AudioApplication::storeParameterFromAudioThread (int index, float value)
{
    AudioThreadHandOver::ScopedRead read (handOver);
    // A program change is in progress, so the program must not be touched. The value waits in its
    // slot until the change closes or until the next read that gets through.
    if (! read)
    {
        if (parameterHandOver != nullptr)
            parameterHandOver->defer (index, value);
        return;
    }
    // Earlier deferred values go in before the new one. If the order were reversed, an older value
    // for the same parameter would overwrite the newer one.
    storeDeferredParameterValues();
    if (audioProgram != nullptr && index >= 0 && index < audioProgram->getNumParameters())
        audioProgram->setParameterValue (index, value);
}

void AudioApplication::storeDeferredParameterValues() noexcept
{
    if (parameterHandOver != nullptr)
        parameterHandOver->drainInto (audioProgram);
}

void AudioApplication::setParameterFromAudioThread (int index, float value)
{
    juce::AudioProcessorParameter* const parameter = getParameters()[index];
    // On the message thread the listeners may be called directly. One of them is this object, so
    // parameterValueChanged() stores the value and runs the hook, and the rest of this method
    // would only repeat that.
    if (isMessageThread())
    {
        parameter->setValueNotifyingHost (value);
        return;
    }
    // What setValueNotifyingHost would do here, less the listeners: those are told on the message
    // thread (JUCE's listener lists lock).
    parameter->setValue (value);
    changeCount.fetch_add (1, std::memory_order_relaxed);
    storeParameterFromAudioThread (index, value);
    onParameterChanged (index, value);
    postParameterNote (index, value);
}

void AudioApplication::setParameterInsideProgramChange (int index, float value)
{
    const auto& hostParameters = getParameters();
    if (index < 0 || index >= hostParameters.size())
        return;
    // Sets the value without calling listeners while the program is being changed. The host is
    // told afterwards by the posted note, which tellHostOfNote() drops if another program has been
    // applied by then.
    hostParameters[index]->setValue (value);
    changeCount.fetch_add (1, std::memory_order_relaxed);
    setParameterFromHost (index, value);
    postParameterNote (index, value);
}

void AudioApplication::postParameterNote (int index, float value) noexcept
{
    PostedActionQueue::Action action;
    action.type = PostedActionQueue::Action::Type::parameterNote;
    action.target = index;
    action.value = value;
    // The sequence number records the order in which notes were made, and the generation ties each
    // one to the program it was made for.
    action.sequence = noteSequence.fetch_add (1) & 0x7fffffffu;
    action.generation = currentGeneration();
    // When the queue is full, the note is kept under its parameter's index along with its sequence
    // and generation. Before parameters are registered there is no such table, and the note is
    // dropped.
    if (! postedActions->push (action) && noteOverflow != nullptr)
        noteOverflow->keepNote (index, { value, action.sequence, action.generation });
}

void AudioApplication::postParameterGesture (int index, float value) noexcept
{
    PostedActionQueue::Action action;
    action.type = PostedActionQueue::Action::Type::parameterGesture;
    action.target = index;
    action.value = value;
    if (! postedActions->push (action) && noteOverflow != nullptr)
        noteOverflow->keepGesture (index, value);
}

void AudioApplication::runPostedParameterGesture (int index, float value)
{
    const auto& hostParameters = getParameters();
    if (index < 0 || index >= hostParameters.size())
        return;
    juce::AudioProcessorParameter* const parameter = hostParameters[index];
    // The begin and end calls also reach parameterGestureChanged(), so the change becomes a single
    // undo step: the old value is taken at the start and the new one at the end.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (value);
    parameter->endChangeGesture();
}

void AudioApplication::tellHostOfNote (int index, float value, uint32_t generation)
{
    // A program applied since set every parameter to its own value.
    const auto& hostParameters = getParameters();
    if (generation != currentGeneration() || index < 0 || index >= hostParameters.size())
        return;
    // While the flag is set, parameterValueChanged() ignores the callback on this thread. The
    // value was stored when the note was made, and storing it again could overwrite a newer one.
    tellingHostOfNote = true;
    hostParameters[index]->sendValueChangedMessageToListeners (value);
    tellingHostOfNote = false;
}

bool AudioApplication::hasOverflowingParameterNotes() const noexcept
{
    return noteOverflow != nullptr && (noteOverflow->anyNote.load() || noteOverflow->anyGesture.load());
}

void AudioApplication::recordParameterGesture (int index, bool starting)
{
    // Pending gestures belong to the message thread, so start and end are posted from elsewhere
    // and recorded when they are delivered.
    if (! isMessageThread())
    {
        PostedActionQueue::Action action;
        action.type = PostedActionQueue::Action::Type::gestureRecord;
        action.target = index;
        action.starting = starting;
        postedActions->push (action);
        return;
    }
    if (starting)
        undoHandler.beginParameterAction (index);
    else
        undoHandler.endParameterAction (index);
}

// Called for each registered parameter, on whichever thread changed it. The thread is tested along
// with the flag, so automation arriving on another thread while a note is being passed on is still
// stored.
void AudioApplication::parameterValueChanged (int parameterIndex, float newValue)
{
    // The message thread telling the listeners of a change applied on another thread already.
    if (isMessageThread() && tellingHostOfNote)
        return;
    changeCount.fetch_add (1, std::memory_order_relaxed);
    setParameterFromHost (parameterIndex, newValue);
}
void AudioApplication::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    recordParameterGesture (parameterIndex, gestureIsStarting);
}

//==============================================================================
AudioApplication::UndoRedoHandler::UndoRedoHandler (AudioApplication& owner) : application (&owner) {}

AudioApplication::UndoRedoHandler::~UndoRedoHandler()
{
    pendingParameterActions.clear();
    clear();
}

void AudioApplication::UndoRedoHandler::addAction (const Action& action)
{
    // A restore or replay running on this thread would otherwise record the changes it makes as
    // new steps.
    if (application->keepingHistoryThread.load() == juce::Thread::getCurrentThreadId())
        return;
    AbstractUndoRedoHandler::addAction (action);
    const Variant soundKind (soundActionKind);
    if (action.kind == soundKind)
        keepNewestSoundSteps (soundKind);
    noteUndoable();
}

void AudioApplication::UndoRedoHandler::keepNewestSoundSteps (const Variant& soundKind)
{
    // Each whole-sound step holds two states; past the limit the oldest one goes, with every action
    // before it (they apply to the sound it replaced). One walk from the newest node: walking by index
    // would start at the newest node for every action.
    int soundSteps = 0;
    int oldest = -1;
    int index = actions.size() - 1;
    for (const auto* node = actions.lastNode(); node != nullptr; node = node->previous, --index)
        if (node->value.kind == soundKind)
        {
            ++soundSteps;
            oldest = index;
        }
    // The walk leaves `oldest` at the lowest index of a sound step. With a limit of 3 and sound
    // steps at 1, 4, 6 and 9, the actions at 0 and 1 are dropped and three sound steps remain.
    if (soundSteps > maximumSoundSteps)
        dropOldest (oldest + 1);
}

bool AudioApplication::UndoRedoHandler::undo()
{
    const bool undone = AbstractUndoRedoHandler::undo();
    noteUndoable();
    return undone;
}

bool AudioApplication::UndoRedoHandler::redo()
{
    const bool redone = AbstractUndoRedoHandler::redo();
    noteUndoable();
    return redone;
}

void AudioApplication::UndoRedoHandler::clear()
{
    AbstractUndoRedoHandler::clear();
    noteUndoable();
}

void AudioApplication::UndoRedoHandler::performUndo (const Action& action)
{
    perform (action, action.oldValue);
}
void AudioApplication::UndoRedoHandler::performRedo (const Action& action)
{
    perform (action, action.newValue);
}

// Shared by undo and redo, which differ only in the value they pass. A kind that is not text or is
// not known has no effect.
void AudioApplication::UndoRedoHandler::perform (const Action& action, const Variant& value)
{
    if (! action.kind.isString())
        return;
    const String& kind = action.kind.getString();
    if (kind == parameterActionKind)
    {
        const auto& hostParameters = application->getParameters();
        const int index = action.target.getInt();
        // Notifying the host also calls this application's listener, which writes the value into
        // the program. No new step results, because parameter steps are recorded only around a
        // gesture.
        if (action.target.isNumber() && index >= 0 && index < hostParameters.size())
            hostParameters[index]->setValueNotifyingHost (static_cast<float> (value.getDouble()));
    }
    else if (kind == metadataActionKind)
    {
        application->setProgramMetadataWithoutUndo (action.target.getString(), value);
    }
    else if (kind == soundActionKind)
    {
        application->restoreSoundStep (value);
    }
}

void AudioApplication::UndoRedoHandler::beginParameterAction (int index)
{
    const auto& hostParameters = application->getParameters();
    if (index < 0 || index >= hostParameters.size())
        return;
    const double value = hostParameters[index]->getValue();
    // Old and new value start out equal; endParameterAction() fills in the new one. Entries are
    // kept by index, so gestures on several parameters can overlap, and a second start for the
    // same one replaces its entry.
    pendingParameterActions.set (
        index, Action (Variant (parameterActionKind), Variant (index), Variant (value), Variant (value)));
}

void AudioApplication::UndoRedoHandler::endParameterAction (int index)
{
    // An end without a recorded start is ignored. An entry exists only if beginParameterAction()
    // accepted the index, so the lookup below needs no range check.
    if (! pendingParameterActions.contains (index))
        return;
    // Copied out because the entry is removed from the table before the action is added.
    Action action (pendingParameterActions.get (index));
    action.newValue = Variant (static_cast<double> (application->getParameters()[index]->getValue()));
    pendingParameterActions.remove (index);
    addAction (action);
}

} // namespace Norvex::juce_ext
