/*
 * Drives a complete audio application the way a host does and checks the result in two places, the
 * JUCE host parameters and the program stored behind them. Values enter through parameter calls,
 * gestures and restored states; small helpers turn a saved state into a string that keeps its
 * closing zero byte, so states can be compared byte for byte and handed to another instance. Undo
 * history, bank and program placement, metadata and MIDI bindings are checked on the same objects.
 * Helper threads are joined before their results are read, and the undo tests that restore on such
 * a thread also call dispatchPostedActions before they look at the history.
 */
#include "TestApplication.h"

#include "framework/core/JSON.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>

using namespace Norvex;
using namespace Norvex::juce_ext;
using corvane::test::TestApplication;

namespace
{
// Built from pointer and size, not as a C string, so the zero byte that ends a saved state stays
// in the text and takes part in comparisons.
std::string stateText (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

juce::MemoryBlock stateOf (AudioApplication& app)
{
    juce::MemoryBlock block;
    app.getStateInformation (block);
    return block;
}

// Passes exactly the bytes given and adds no zero byte. A state written by hand has to come
// through stateFor, while text from stateText already carries its own.
void restore (AudioApplication& app, const std::string& bytes)
{
    app.setStateInformation (bytes.data(), static_cast<int> (bytes.size()));
}

// The state a host would hand back: a program object followed by one zero byte.
std::string stateFor (const std::string& json)
{
    return json + std::string (1, '\0');
}

// Going through c_str() ends the text at its first zero byte, so a saved state parses with or
// without its terminator. A parse error marks the test as failed but does not stop it; the caller
// then works on whatever the variant holds.
Variant parsed (const std::string& text)
{
    Variant value;
    EXPECT_TRUE (JSON::parse (String (text.c_str()), value).wasOk()) << text;
    return value;
}

// Reads the program's own copy of the value, not the host parameter's. Tests check the two
// separately, because a change can reach one without the other.
float storedValue (TestApplication& app, int index)
{
    return app.getCurrentProgramObject()->getParameter (index).value;
}

std::string currentProgramName (TestApplication& app)
{
    return app.getCurrentProgramObject()->getName().toStdString();
}

std::string currentBankName (TestApplication& app)
{
    return app.getCurrentBank()->getName().toStdString();
}

// An adapter whose parameters a test registers itself (and whose buses it chooses).
class BareApplication : public AudioApplication
{
public:
    using Buses = BusesProperties;
    // The descriptor is passed to the base as an argument because a virtual call made while the
    // base constructor runs could not reach the override below. No parameters are registered here:
    // a test has to call registerParameters before it indexes getParameters().
    explicit BareApplication (const BusesProperties& buses = BusesProperties()
                                                                 .withInput ("Input", juce::AudioChannelSet::stereo(),
                                                                             true)
                                                                 .withOutput ("Output", juce::AudioChannelSet::stereo(),
                                                                              true))
        : AudioApplication (&corvane::test::testDescriptor(), buses)
    {
    }
    const AudioApplicationDescriptor* getApplicationDescriptor() const override
    {
        return &corvane::test::testDescriptor();
    }
    // Leaves the samples alone and counts the call, so whatever differs in the buffer after
    // processBlock was done by processBlock itself.
    void process (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { ++blocks; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int blocks = 0;
};

// Fails in both directions without touching the output block, which lets the state tests follow
// the error paths of saving and loading.
class FailingEncryptor : public AudioApplicationStateEncryptor
{
public:
    Result encrypt (const HeapBlock<unsigned char>&, HeapBlock<unsigned char>&) override { return Result::fail ("KO"); }
    Result decrypt (const HeapBlock<unsigned char>&, HeapBlock<unsigned char>&) override { return Result::fail ("KO"); }
};

} // namespace

//==============================================================================
TEST (AudioApplicationHost, AnswersTheHostAsOneDefaultProgram)
{
    TestApplication app;
    EXPECT_EQ (app.getName(), "Tolvaris Corvane");
    EXPECT_EQ (app.getNumPrograms(), 1);
    EXPECT_EQ (app.getCurrentProgram(), 0);
    // Index 3 lies beyond the single program and still answers "Default". The setters that follow
    // are accepted without effect: neither the selection of program 2 nor the new name changes
    // what the host reads.
    EXPECT_EQ (app.getProgramName (3), "Default");
    app.setCurrentProgram (2);
    app.changeProgramName (0, "Other");
    EXPECT_EQ (app.getProgramName (0), "Default");
    EXPECT_TRUE (app.acceptsMidi());
    EXPECT_FALSE (app.producesMidi());
    EXPECT_EQ (app.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (app.handleEvent ({ "Reload" }).wasOk());
    // The event's name is joined to the message without a blank between them, and the comparison
    // is exact.
    EXPECT_EQ (app.handleEvent ({ "Reload" }).getMessage().toStdString(), "Unsupported eventReload");
}

// Two output channels with one input channel leave channel 1 with no input behind it. Its 0.75 has
// to become 0.0 while channel 0 keeps its 0.25, so leftovers in the host's buffer are never
// played.
TEST (AudioApplicationHost, ProcessBlockClearsOutputsWithoutInput)
{
    BareApplication app (BareApplication::Buses()
                             .withInput ("Input", juce::AudioChannelSet::mono(), true)
                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true));
    // Both channels start with non-zero and different values; a buffer of zeros could not tell a
    // cleared channel from an untouched one.
    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, 0.25f);
        buffer.setSample (1, i, 0.75f);
    }
    juce::MidiBuffer midi;
    app.processBlock (buffer, midi);
    EXPECT_EQ (app.blocks, 1);
    for (int i = 0; i < 64; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), 0.25f);
        ASSERT_EQ (buffer.getSample (1, i), 0.0f);
    }
}

//==============================================================================
TEST (AudioApplicationParameters, OneHostParameterPerProgramParameter)
{
    TestApplication app;
    const auto& parameters = app.getParameters();
    ASSERT_EQ (parameters.size(), 5);
    const char* names[] = { "Input Level", "Drive", "Mode", "Mix", "Delay Time" };
    for (int i = 0; i < 5; ++i)
    {
        // The names double as parameter IDs, and hosts tie saved automation to the ID, so renaming
        // a program parameter also breaks that link. The entry at index 3, "Mix", differs on
        // purpose from the rest: version hint 2 instead of 1, and a meta parameter.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), names[i]);
        EXPECT_EQ (ranged->getName (100), names[i]);
        EXPECT_EQ (ranged->getVersionHint(), i == 3 ? 2 : 1);
        EXPECT_EQ (ranged->isMetaParameter(), i == 3) << names[i];
    }
    EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (parameters[2]), nullptr);
    EXPECT_EQ (parameters[2]->getLabel(), "ch");
    EXPECT_EQ (parameters[0]->getLabel(), "");
}

// A saved value is normalised, and for a choice it is spread over the label indices: with three
// labels 1.0 gives 1.0 * 2 = index 2, and 0.5 gives 0.5 * 2 = index 1.
TEST (AudioApplicationParameters, DefaultsComeFromTheSavedValues)
{
    TestApplication app;
    const auto& parameters = app.getParameters();
    EXPECT_NEAR (parameters[0]->getDefaultValue(), 0.5f, 1e-6f);
    EXPECT_NEAR (parameters[1]->getDefaultValue(), 0.25f, 1e-6f);
    // A choice of three labels with the saved value 1.0 starts at its last label.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (parameters[2])->getIndex(), 2);

    // With the saved value 0.5 the same choice starts at the middle label.
    BareApplication bare;
    Program program = corvane::test::makeTestTemplate();
    // The saved value has to be changed before registerParameters, since registration is the point
    // where the host parameter takes its starting value from the program.
    program.setParameterSavedValue (2, 0.5f);
    bare.registerParameters (program);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (bare.getParameters()[2])->getIndex(), 1);
}

TEST (AudioApplicationParameters, ValueTexts)
{
    TestApplication app;
    const auto& parameters = app.getParameters();
    // Normalises -3.5 dB on a range from -18 to 18 dB: 14.5 / 36 is about 0.403.
    const float minus3_5 = (-3.5f + 18.0f) / 36.0f;
    struct Case
    {
        int index;
        float normalised;
        int maximumLength;
        const char* text;
    };
    // A maximum length of 0 sets no limit. "-3.50 dB" has 8 characters and fits exactly into 8.
    // With 5, the blank and the unit take 3 and leave 2 for the number, giving "-3 dB"; with 3
    // nothing is left for it. In the row for 0.79, the value 7.9 is cut to 7 and not rounded to 8.
    const Case cases[] = {
        { 0, minus3_5, 100, "-3.50 dB" }, { 0, minus3_5, 0, "-3.50 dB" },
        { 0, minus3_5, 8, "-3.50 dB" },   { 0, minus3_5, 5, "-3 dB" }, // the number gives way to the unit
        { 0, minus3_5, 3, " dB" },                                     // only the blank and the unit remain
        { 0, 1.0f, 100, "18.00 dB" },     { 1, 0.79f, 100, "7 " }, // no decimals: truncated; empty unit keeps its blank
        { 1, 0.0f, 100, "0 " },           { 3, 0.5f, 100, "50 percent" }, // the parameter's own text function
        { 4, 0.0f, 100, "1.0 ms" },       { 2, 0.5f, 100, "Crunch" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parameters[c.index]->getText (c.normalised, c.maximumLength), c.text)
            << c.index << " " << c.maximumLength;
    // Whole numbers with a unit: 7.9 dB on a 0 to 10 dB range reads "7 dB".
    BareApplication bare;
    Program program ("Default", 1, String());
    // The range runs from 0 to 10, so the normalised 0.79 below stands for 7.9, and with no
    // decimals the text shows 7. A limit of 3 leaves room for the blank and "dB" alone, as in the
    // table above.
    ParametricComponent::ParameterInfo gain (nullptr, 0.0f, 10.0f);
    gain.decimals = 0;
    gain.unit = "dB";
    program.replaceParameter (0, "Gain", gain, "Gain", false, 0.5f, 1);
    bare.registerParameters (program);
    EXPECT_EQ (bare.getParameters()[0]->getText (0.79f, 100), "7 dB");
    EXPECT_EQ (bare.getParameters()[0]->getText (0.79f, 3), " dB");
}

// One host change has to do three things: store the value in the current program, mark that
// program as modified, and call the application's hook exactly once with index and value. A second
// hook entry would mean that the change had come back around.
TEST (AudioApplicationParameters, HostChangesReachTheProgramAndTheApplication)
{
    TestApplication app;
    app.getParameters()[1]->setValueNotifyingHost (0.75f);
    EXPECT_EQ (storedValue (app, 1), 0.75f);
    EXPECT_TRUE (app.getCurrentProgramObject()->isModified());
    ASSERT_EQ (app.parameterChanges.size(), 1u);
    EXPECT_EQ (app.parameterChanges[0], std::make_pair (1, 0.75f));
}

// Writes straight into the program, which leaves the host parameters behind, and then lets
// applyCurrentProgram carry the values across. Applying reports each of the five parameters once
// to the application and empties the undo history.
TEST (AudioApplicationParameters, ApplyingAProgramSetsHostParametersSilently)
{
    TestApplication app;
    app.addBank ("Live", { "Lead" }, true);
    {
        AudioApplication::ScopedProgramChange change (app);
        app.getCurrentProgramObject()->setParameterValue (0, 0.9f);
        app.getCurrentProgramObject()->setParameterValue (4, 5.0f); // out of range: kept inside
        app.getCurrentProgramObject()->commitChanges();
    }
    // An empty gesture is still recorded, which puts one action into the history. Without it, the
    // later check for 0 actions would pass even if applying a program cleared nothing.
    app.getParameters()[1]->beginChangeGesture();
    app.getParameters()[1]->endChangeGesture();
    ASSERT_EQ (app.getUndoHandler().getNumActions(), 1);

    // Emptied here so that the count of 5 below covers the apply alone, one entry for each
    // parameter.
    app.parameterChanges.clear();
    app.applyCurrentProgram();
    EXPECT_NEAR (app.getParameters()[0]->getValue(), 0.9f, 1e-6f);
    EXPECT_NEAR (app.getParameters()[4]->getValue(), 1.0f, 1e-6f);
    // The 5.0 written above is outside the normalised range. Applying corrects it in the program
    // as well as in the host parameter, so the two agree on 1.0 afterwards.
    EXPECT_EQ (storedValue (app, 4), 1.0f);
    EXPECT_EQ (app.parameterChanges.size(), 5u);
    EXPECT_EQ (app.getUndoHandler().getNumActions(), 0);
    // An empty history has position -1, as no action exists that the position could point to.
    EXPECT_EQ (app.getUndoHandler().getPosition(), -1);
    // setValue does not call back into setParameterFromHost: no gesture, no second store.
    EXPECT_EQ (storedValue (app, 0), 0.9f);
}

//==============================================================================
TEST (AudioApplicationUndo, AHostGestureIsOneUndoableAction)
{
    TestApplication app;
    auto* drive = app.getParameters()[1];
    // The old value is taken when the gesture begins and the new one when it ends. The step
    // therefore goes from the default 0.25 to 0.6, and the 0.4 in between leaves no trace in the
    // history.
    drive->beginChangeGesture();
    drive->setValueNotifyingHost (0.4f);
    drive->setValueNotifyingHost (0.6f);
    drive->endChangeGesture();

    auto& undo = app.getUndoHandler();
    ASSERT_EQ (undo.getNumActions(), 1);
    const auto& action = undo.getAction (0);
    EXPECT_EQ (action.kind.getString().toStdString(), "Parameter");
    EXPECT_EQ (action.target.getInt(), 1);
    EXPECT_NEAR (action.oldValue.getDouble(), 0.25, 1e-6);
    EXPECT_NEAR (action.newValue.getDouble(), 0.6, 1e-6);

    ASSERT_TRUE (undo.undo());
    EXPECT_NEAR (drive->getValue(), 0.25f, 1e-6f);
    EXPECT_NEAR (storedValue (app, 1), 0.25f, 1e-6f);
    EXPECT_EQ (undo.getNumActions(), 1); // performing records nothing
    // Redo puts 0.6 back and reaches the end of the history, which is why the next redo returns
    // false.
    ASSERT_TRUE (undo.redo());
    EXPECT_NEAR (storedValue (app, 1), 0.6f, 1e-6f);
    EXPECT_FALSE (undo.redo());
}

// Begin and end calls from a host need not come in clean pairs. An unchanged gesture still counts
// as a step with equal old and new values, a repeated begin starts over from the current value,
// and an end without a begin is ignored.
TEST (AudioApplicationUndo, GesturesWithoutChangeAndRestartedGestures)
{
    TestApplication app;
    auto* level = app.getParameters()[0];
    level->beginChangeGesture();
    level->endChangeGesture();
    ASSERT_EQ (app.getUndoHandler().getNumActions(), 1);
    EXPECT_EQ (app.getUndoHandler().getAction (0).oldValue.getDouble(),
               app.getUndoHandler().getAction (0).newValue.getDouble());

    // The level starts this gesture at 0.5 and is at 0.7 when the second begin arrives. The one
    // action recorded runs from 0.7 to 0.8, so undoing it would not go back to 0.5.
    level->beginChangeGesture();
    level->setValueNotifyingHost (0.7f);
    level->beginChangeGesture(); // a second start replaces the pending action
    level->setValueNotifyingHost (0.8f);
    level->endChangeGesture();
    ASSERT_EQ (app.getUndoHandler().getNumActions(), 2);
    EXPECT_NEAR (app.getUndoHandler().getAction (1).oldValue.getDouble(), 0.7, 1e-6);

    level->endChangeGesture(); // no pending action: nothing recorded
    EXPECT_EQ (app.getUndoHandler().getNumActions(), 2);
}

// A host's restore over edits is one step: Undo brings back the edited sound exactly, with the edits
// before it still to undo, and Redo the restored one, whichever thread restores.
TEST (AudioApplicationUndo, AHostRestoreOverEditsIsOneStepBackAndForth)
{
    // The song comes from a separate instance, so restoring it changes parameter values and the
    // comment together. Its text is made once and used for both cases.
    TestApplication source;
    source.getParameters()[1]->setValueNotifyingHost (0.9f);
    source.getParameters()[4]->setValueNotifyingHost (0.1234567f);
    source.setProgramMetadata ("Comment", Variant ("song"));
    const std::string song = stateText (stateOf (source));

    const struct
    {
        const char* what;
        bool onAHostThread;
    } cases[] = { { "on the message thread", false }, { "on a host thread", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestApplication app;
        auto* drive = app.getParameters()[1];
        const float unedited = drive->getValue();
        // A value a saved state's text would round.
        drive->beginChangeGesture();
        drive->setValueNotifyingHost (0.31415927f);
        drive->endChangeGesture();
        ASSERT_TRUE (app.setProgramMetadata ("Comment", Variant ("take 2")).wasOk());
        std::vector<float> edited;
        // Keeps the host parameters' floats as they are. The comparisons after undo use exact
        // equality, which values read back from the saved text could not meet for 0.31415927.
        for (auto* parameter : app.getParameters())
            edited.push_back (parameter->getValue());
        const std::string editedState = stateText (stateOf (app));

        if (c.onAHostThread)
        {
            // The restore runs on another thread and is joined first; dispatchPostedActions then
            // carries out what it posted on this thread. Reading the history before that call
            // could miss the restore's step.
            std::thread host ([&] { restore (app, song); });
            host.join();
            app.dispatchPostedActions();
        }
        else
        {
            restore (app, song);
        }
        const std::string restoredState = stateText (stateOf (app));
        std::vector<float> restored;
        for (auto* parameter : app.getParameters())
            restored.push_back (parameter->getValue());
        EXPECT_EQ (storedValue (app, 1), 0.9f);
        auto& history = app.getUndoHandler();
        // The three steps are the drive gesture, the comment and the restore, in that order, so
        // the restore sits at index 2 under the kind "Sound".
        ASSERT_EQ (history.getNumActions(), 3);
        EXPECT_EQ (history.getAction (2).kind.getString().toStdString(), "Sound");

        ASSERT_TRUE (history.undo());
        for (int i = 0; i < static_cast<int> (edited.size()); ++i)
        {
            EXPECT_EQ (app.getParameters()[i]->getValue(), edited[static_cast<size_t> (i)]) << i;
            EXPECT_EQ (storedValue (app, i), edited[static_cast<size_t> (i)]) << i;
        }
        EXPECT_EQ (app.getProgramMetadata ("Comment").getString().toStdString(), "take 2");
        EXPECT_EQ (stateText (stateOf (app)), editedState);
        EXPECT_EQ (history.getNumActions(), 3); // performing records nothing and keeps the history
        // These two take back the comment and then the drive gesture, both made before the
        // restore. They succeed only if undoing the restore left the older steps in place.
        ASSERT_TRUE (history.undo());
        ASSERT_TRUE (history.undo());
        EXPECT_EQ (drive->getValue(), unedited);
        EXPECT_FALSE (history.canUndo());

        // Three redos replay the gesture, the comment and the restore, and the state must then
        // match the restored one byte for byte.
        for (int step = 0; step < 3; ++step)
            ASSERT_TRUE (history.redo());
        EXPECT_EQ (stateText (stateOf (app)), restoredState);
        for (int i = 0; i < static_cast<int> (restored.size()); ++i)
            EXPECT_EQ (storedValue (app, i), restored[static_cast<size_t> (i)]) << i;
        EXPECT_EQ (app.getProgramMetadata ("Comment").getString().toStdString(), "song");
        EXPECT_FALSE (history.canRedo());
    }
}

// Without edits to undo a restore starts the history over, as any program change does; a restore of
// what plays adds no step; and the host's program change (it sees one program) leaves all as it is.
TEST (AudioApplicationUndo, RestoresOverNoEditsAndHostProgramChangesAddNoStep)
{
    // The song differs from a fresh instance in Drive alone, which is enough to show that a
    // restore took place.
    TestApplication source;
    source.getParameters()[1]->setValueNotifyingHost (0.9f);
    const std::string song = stateText (stateOf (source));
    for (const bool onAHostThread : { false, true })
    {
        SCOPED_TRACE (onAHostThread);
        TestApplication app;
        auto* level = app.getParameters()[0];
        // An edit undone leaves nothing to undo, only a redo, which the restore drops.
        level->beginChangeGesture();
        level->setValueNotifyingHost (0.7f);
        level->endChangeGesture();
        ASSERT_TRUE (app.getUndoHandler().undo());
        if (onAHostThread)
        {
            std::thread host ([&] { restore (app, song); });
            host.join();
            app.dispatchPostedActions();
        }
        else
        {
            restore (app, song);
        }
        // With nothing to undo, the restore replaces the history instead of adding to it. The
        // count of 0 shows that the undone level edit, which could still have been redone, is gone
        // too.
        EXPECT_EQ (app.getUndoHandler().getNumActions(), 0);
        EXPECT_EQ (storedValue (app, 1), 0.9f);

        level->beginChangeGesture();
        level->setValueNotifyingHost (0.2f);
        level->endChangeGesture();
        const std::string edited = stateText (stateOf (app));
        // The state restored here was saved a moment ago from the same instance. It equals what
        // plays, so the history keeps the one level gesture and gains no "Sound" step.
        restore (app, edited);
        app.setCurrentProgram (0);
        EXPECT_EQ (app.getUndoHandler().getNumActions(), 1);
        EXPECT_EQ (stateText (stateOf (app)), edited);
    }
}

// Each kept restore holds two sounds, so only the newest ones stay: past the limit the oldest goes with
// the edits before it, and undo stops at the oldest kept sound.
TEST (AudioApplicationUndo, KeepsOnlyTheNewestRestoresOverEdits)
{
    // Three restores more than the history keeps, taken from the handler's own constant so that
    // the test follows the limit if it changes.
    const int restores = AudioApplication::UndoRedoHandler::maximumSoundSteps + 3;
    std::vector<std::string> songs;
    for (int i = 0; i < restores; ++i)
    {
        TestApplication source;
        // Every song gets its own Drive value, 0.05 for the first, 0.10 for the second and so on.
        // The value found after undoing everything then tells which song was reached.
        source.getParameters()[1]->setValueNotifyingHost (0.05f * static_cast<float> (i + 1));
        songs.push_back (stateText (stateOf (source)));
    }
    TestApplication app;
    auto* level = app.getParameters()[0];
    for (int i = 0; i < restores; ++i)
    {
        // Each restore needs an edit before it: over an empty history it would start afresh and
        // leave no "Sound" step to count.
        level->beginChangeGesture();
        level->setValueNotifyingHost (0.01f * static_cast<float> (i + 1));
        level->endChangeGesture();
        restore (app, songs[static_cast<size_t> (i)]);
    }
    auto& history = app.getUndoHandler();
    int soundSteps = 0;
    for (int i = 0; i < history.getNumActions(); ++i)
        soundSteps += history.getAction (i).kind.getString() == "Sound" ? 1 : 0;
    EXPECT_EQ (soundSteps, AudioApplication::UndoRedoHandler::maximumSoundSteps);
    // The oldest action left is the level edit made before the oldest kept restore. It survives
    // the trimming because undoing that restore has to lead back to the edited sound.
    EXPECT_EQ (history.getAction (0).kind.getString().toStdString(), "Parameter");

    // Counting the undos shows that the trimmed history can still be walked from end to end, with
    // no step that refuses because something it relied on was dropped.
    int undone = 0;
    while (history.undo())
        ++undone;
    EXPECT_EQ (undone, history.getNumActions());
    // Back to the sound before the oldest kept restore's edit: the song restored before it.
    const int firstKept = restores - AudioApplication::UndoRedoHandler::maximumSoundSteps;
    // With three restores past the limit firstKept is 3. The sound reached is the song at index 2,
    // whose Drive was set to 0.05 * 3 = 0.15.
    EXPECT_NEAR (storedValue (app, 1), 0.05f * static_cast<float> (firstKept), 1e-6f);
}

//==============================================================================
TEST (AudioApplicationMetadata, ProgramMetadataIsValidatedAndUndoable)
{
    TestApplication app;
    // Compares addresses: a missing entry is answered with a reference to the shared nullVariant
    // and not with a new empty value.
    EXPECT_EQ (&app.getProgramMetadata ("Missing"), &nullVariant);

    ASSERT_TRUE (app.setProgramMetadata ("Comment", Variant ("warm")).wasOk());
    EXPECT_EQ (app.getProgramMetadata ("Comment").getString().toStdString(), "warm");
    ASSERT_EQ (app.programMetadataChanges.size(), 1u);
    EXPECT_EQ (app.programMetadataChanges[0], "Comment=\"warm\"");
    ASSERT_EQ (app.getUndoHandler().getNumActions(), 1);

    // The application can turn a change down. The refusal's message reaches the caller, and the
    // old value, the list of reported changes and the history stay as they were.
    app.refuseMetadata = true;
    const Result refused = app.setProgramMetadata ("Comment", Variant ("cold"));
    EXPECT_EQ (refused.getMessage().toStdString(), "Refused");
    EXPECT_EQ (app.getProgramMetadata ("Comment").getString().toStdString(), "warm");
    EXPECT_EQ (app.programMetadataChanges.size(), 1u);
    EXPECT_EQ (app.getUndoHandler().getNumActions(), 1);
    app.refuseMetadata = false;

    ASSERT_TRUE (app.getUndoHandler().undo());
    // No comment existed before the first change, so undoing it leads back to a value that reads
    // as an empty string. The action itself stays in the history for the redo.
    EXPECT_EQ (app.getProgramMetadata ("Comment").getString().toStdString(), "");
    EXPECT_EQ (app.getUndoHandler().getNumActions(), 1);
    ASSERT_TRUE (app.getUndoHandler().redo());
    EXPECT_EQ (app.getProgramMetadata ("Comment").getString().toStdString(), "warm");
}

// Session and transient values live beside the program: setting them adds no undo step. The
// variants ending in Direct store the value as well, but without telling the application, so the
// list of session changes stays at one entry.
TEST (AudioApplicationMetadata, SessionAndTransientStores)
{
    TestApplication app;
    EXPECT_EQ (&app.getSessionMetadata ("InputLevel"), &nullVariant);
    ASSERT_TRUE (app.setSessionMetadata ("InputLevel", Variant (0.5)).wasOk());
    EXPECT_EQ (app.getSessionMetadata ("InputLevel").getDouble(), 0.5);
    EXPECT_EQ (app.sessionMetadataChanges,
               std::vector<std::string> { "InputLevel=" + JSON::write (Variant (0.5)).toStdString() });
    app.setSessionMetadataDirect ("Routing", Variant (2));
    EXPECT_EQ (app.getSessionMetadata ("Routing").getInt(), 2);
    EXPECT_EQ (app.sessionMetadataChanges.size(), 1u);

    ASSERT_TRUE (app.setTransientMetadata ("View", Variant ("Tuner")).wasOk());
    EXPECT_EQ (app.getTransientMetadata ("View").getString().toStdString(), "Tuner");
    app.setTransientMetadataDirect ("View", Variant ("Amp"));
    EXPECT_EQ (app.getTransientMetadata ("View").getString().toStdString(), "Amp");
    EXPECT_EQ (app.getUndoHandler().getNumActions(), 0);
}

//==============================================================================
TEST (AudioApplicationSelection, ProgramsAndBanks)
{
    TestApplication app;
    app.addBank ("Live", { "Clean", "Lead" }, true); // programs: Clean, Default, Lead (in added order)
    app.selectProgramByName ("LEAD", false);
    EXPECT_EQ (currentProgramName (app), "Lead");
    // Remembers how many selections were reported so far; the checks below look at the difference
    // and do not depend on how many the setup caused.
    const int selections = app.programSelections;

    // Puts one action into the history, so the two selections that follow can be told apart: the
    // unforced one keeps it, the forced one clears it.
    app.getParameters()[0]->beginChangeGesture();
    app.getParameters()[0]->endChangeGesture();
    const int lead = app.getCurrentBank()->getCurrentProgramIndex();
    app.selectProgram (lead, false); // same program, not forced: nothing happens
    EXPECT_EQ (app.getUndoHandler().getNumActions(), 1);
    EXPECT_EQ (app.programSelections, selections);
    app.selectProgram (lead, true); // forced: applied again, history cleared
    EXPECT_EQ (app.getUndoHandler().getNumActions(), 0);
    EXPECT_EQ (app.programSelections, selections + 1);

    // The bank holds three programs, so 3 is the first index past the end. Such an index, like an
    // empty or unknown name, is ignored even when the selection is forced.
    for (int outside : { -1, 3, 99 })
        app.selectProgram (outside, true);
    app.selectProgramByName ("", true);
    app.selectProgramByName ("Nothing", true);
    EXPECT_EQ (currentProgramName (app), "Lead");

    app.selectBankByName ("default", true);
    EXPECT_EQ (currentBankName (app), "Default");
    app.selectBank (5, true);
    app.selectBankByName ("Nowhere", true);
    app.selectBankByName ("", true);
    EXPECT_EQ (currentBankName (app), "Default");
    // A bank remembers its current program: coming back to "Live" lands on "Lead" again, although
    // no program is named here.
    app.selectBank (1, false);
    EXPECT_EQ (currentBankName (app), "Live");
    EXPECT_EQ (currentProgramName (app), "Lead");
}

//==============================================================================
TEST (AudioApplicationState, SavesOneLineOfProgramJsonAndAZeroByte)
{
    TestApplication app;
    app.getParameters()[1]->setValueNotifyingHost (0.75f);
    const std::string bytes = stateText (stateOf (app));
    ASSERT_FALSE (bytes.empty());
    EXPECT_EQ (bytes.back(), '\0');
    // The first zero byte has to be the last byte of all. A zero inside the text would end it
    // early for a reader that treats it as a C string.
    EXPECT_EQ (bytes.find ('\0'), bytes.size() - 1);
    EXPECT_EQ (bytes.find ('\n'), std::string::npos);
    const Variant json = parsed (bytes.substr (0, bytes.size() - 1));
    EXPECT_EQ (json.getProperty ("Name").getString().toStdString(), "Default");
    EXPECT_FALSE (json.hasProperty ("Session Metadata"));

    app.setSessionMetadata ("InputLevel", Variant (0.25));
    // The parser is given the text up to the zero byte. Session metadata is expected as the last
    // member of the object, after the program's own members, and is left out entirely while there
    // is none.
    const Variant withSession = parsed (stateText (stateOf (app)).c_str());
    const auto& members = *withSession.getMembers();
    EXPECT_EQ (members[members.size() - 1].name.toStdString(), "Session Metadata");
    EXPECT_EQ (members[members.size() - 1].value.getProperty ("InputLevel").getDouble(), 0.25);
}

// Values such as 0.125 and 0.75 have an exact binary form and a short decimal one, so the stored
// results can be compared for equality after their trip through text.
TEST (AudioApplicationState, RoundTripIntoAFreshInstance)
{
    TestApplication source;
    source.getParameters()[0]->setValueNotifyingHost (0.125f);
    source.getParameters()[2]->setValueNotifyingHost (1.0f);
    source.setProgramMetadata ("Comment", Variant ("stage"));
    source.setSessionMetadata ("InputLevel", Variant (0.75));
    const std::string bytes = stateText (stateOf (source));

    TestApplication target;
    restore (target, bytes);
    // The stored program "Default" of bank "Default" becomes the user's first preset.
    EXPECT_EQ (currentProgramName (target), "User Preset 1");
    EXPECT_EQ (storedValue (target, 0), 0.125f);
    EXPECT_NEAR (target.getParameters()[0]->getValue(), 0.125f, 1e-6f);
    EXPECT_EQ (storedValue (target, 2), 1.0f);
    EXPECT_EQ (target.getProgramMetadata ("Comment").getString().toStdString(), "stage");
    EXPECT_EQ (target.getSessionMetadata ("InputLevel").getDouble(), 0.75);
    // The target had no edits of its own, so the restore leaves no step that would lead back to
    // the untouched default program.
    EXPECT_EQ (target.getUndoHandler().getNumActions(), 0);

    // Saved again and restored again, the state stays the same.
    const std::string again = stateText (stateOf (target));
    // The second trip starts from "User Preset 1" and no longer from "Default". The name must not
    // be changed again, or the two texts would differ.
    TestApplication third;
    restore (third, again);
    EXPECT_EQ (stateText (stateOf (third)), again);
}

// Values no float can hold are clamped to the normalised range when the state is read, so the host
// parameters take the range's ends and the state saves again as readable JSON.
TEST (AudioApplicationState, ValuesBeyondTheFloatRangeAreClamped)
{
    TestApplication app;
    // The largest float is about 3.4e38, so 1e39 and -1e300 both lie outside what it can hold.
    // Their signs decide the end they are clamped to, 1 and 0.
    restore (app, stateFor (R"({ "Name" : "Default", "Parameters" : [ { "Input Level" : 1e39 }, )"
                            R"({ "Drive" : -1e300 }, { "Mix" : 0.25 } ] })"));
    EXPECT_EQ (storedValue (app, 0), 1.0f);
    EXPECT_EQ (storedValue (app, 1), 0.0f);
    EXPECT_EQ (app.getParameters()[0]->getValue(), 1.0f);
    EXPECT_EQ (app.getParameters()[1]->getValue(), 0.0f);

    const std::string again = stateText (stateOf (app));
    EXPECT_EQ (again.find ("inf"), std::string::npos) << again;
    TestApplication fresh;
    restore (fresh, again);
    EXPECT_EQ (storedValue (fresh, 0), 1.0f);
    EXPECT_EQ (storedValue (fresh, 1), 0.0f);
}

// Each block sets up different banks and restores one small state, to show how the stored bank and
// program names pick a place: the current bank, a matching program, or a new entry in the user's
// bank.
TEST (AudioApplicationState, PlacesRestoredProgramsAmongTheBanks)
{
    const auto programJson = [] (const char* name, const char* bank, double drive)
    {
        // std::to_string writes six decimals, so 0.875 becomes 0.875000, which still reads back
        // exactly. The state names Drive alone and leaves the other parameters out.
        return stateFor (std::string (R"({"Model":"","Name":")") + name + R"(","Attributes":{"Bank":")" + bank
                         + R"("},"Parameters":[{"Drive":)" + std::to_string (drive) + "}]}");
    };

    { // Unknown bank: into the current bank, " 2" appended while the name is taken.
        TestApplication app;
        app.addBank ("Live", { "Lead", "Lead 2" }, true);
        restore (app, programJson ("Lead", "Elsewhere", 0.5));
        EXPECT_EQ (currentBankName (app), "Live");
        // The suffix is added to the whole name each time: "Lead" is taken, then "Lead 2" is
        // taken, and "Lead 2 2" is free.
        EXPECT_EQ (currentProgramName (app), "Lead 2 2");
        EXPECT_TRUE (app.getCurrentProgramObject()->isUnsaved());
    }
    { // "Default" of "Default" with "User Presets 1" holding "User Preset 1": that program takes the values.
        TestApplication app;
        app.addBank ("User Presets 1", { "User Preset 1" }, false);
        restore (app, programJson ("Default", "Default", 0.875));
        EXPECT_EQ (currentBankName (app), "User Presets 1");
        EXPECT_EQ (currentProgramName (app), "User Preset 1");
        EXPECT_EQ (storedValue (app, 1), 0.875f);
        // Two programs, "User Preset 1" and the "Default" that addBank's bank also holds: the
        // restore took over an existing program and added none.
        EXPECT_EQ (app.getCurrentBank()->getNumPrograms(), 2);
    }
    { // The bank exists without the program: added there.
        TestApplication app;
        app.addBank ("User Presets 1", { "Clean" }, false);
        restore (app, programJson ("Default", "Default", 0.5));
        EXPECT_EQ (currentBankName (app), "User Presets 1");
        EXPECT_EQ (currentProgramName (app), "User Preset 1");
        // Three this time: "Clean", "Default" and the "User Preset 1" that the restore had to add.
        EXPECT_EQ (app.getCurrentBank()->getNumPrograms(), 3);
    }
    { // The comparison with "Default" is exact: "default" keeps its name, then matches the
        // bank "Default" and its program "Default" ignoring case, which take the values.
        TestApplication app;
        restore (app, programJson ("default", "default", 0.5));
        EXPECT_EQ (currentBankName (app), "Default");
        EXPECT_EQ (currentProgramName (app), "Default");
        EXPECT_EQ (storedValue (app, 1), 0.5f);
        EXPECT_EQ (app.getCurrentBank()->getNumPrograms(), 1);
    }
}

namespace
{
// Counts across all banks, so a program added to a bank other than the current one is noticed too.
int totalPrograms (TestApplication& app)
{
    int count = 0;
    for (int i = 0; i < app.getProgramBanks().getNumBanks(); ++i)
        count += app.getProgramBanks().getBank (i).getNumPrograms();
    return count;
}
} // namespace

// Hosts may hand the same state back many times. The first restore places one program; from then
// on the same program must be found again, or the bank would grow by one with each of the 50
// rounds.
TEST (AudioApplicationState, RepeatedRestoresOfOneStateAdoptItOnce)
{
    TestApplication source;
    source.getParameters()[1]->setValueNotifyingHost (0.75f);
    source.setProgramMetadata ("Comment", Variant ("stage"));
    source.setSessionMetadata ("InputLevel", Variant (0.5));
    const std::string bytes = stateText (stateOf (source));

    TestApplication app;
    const int programsBefore = totalPrograms (app);
    std::string second;
    for (int round = 1; round <= 50; ++round)
    {
        SCOPED_TRACE (round);
        restore (app, bytes);
        EXPECT_EQ (totalPrograms (app), programsBefore + 1);
        EXPECT_EQ (currentBankName (app), "Default");
        EXPECT_EQ (currentProgramName (app), "User Preset 1");
        EXPECT_EQ (storedValue (app, 1), 0.75f);
        EXPECT_EQ (app.getProgramMetadata ("Comment").getString().toStdString(), "stage");
        const std::string saved = stateText (stateOf (app));
        // The text saved after round 2 serves as the reference for rounds 3 to 50. Round 1, where
        // the program is added, is checked for its placement and values only.
        if (round == 2)
        {
            second = saved;
        }
        else if (round > 2)
        {
            EXPECT_EQ (saved, second);
        }
    }

    // What the instance saves is a fixed point: restoring it again and again (as validators do)
    // changes nothing, and a fresh instance reaches the same program.
    for (int round = 0; round < 10; ++round)
    {
        restore (app, second);
        EXPECT_EQ (stateText (stateOf (app)), second);
    }
    EXPECT_EQ (totalPrograms (app), programsBefore + 1);

    // An instance that never saw the original state reaches the same name and the same text, so
    // the result does not depend on what was restored earlier.
    TestApplication fresh;
    restore (fresh, second);
    EXPECT_EQ (currentProgramName (fresh), "User Preset 1");
    EXPECT_EQ (stateText (stateOf (fresh)), second);
}

// A/B compare, undo and recalling a preset after a tweak: the host changes a parameter, then
// restores a state. The program placed by the first restore is selected again and takes the
// restored values; nothing is added and the name never grows.
TEST (AudioApplicationState, RestoresAfterATweakSelectTheProgramPlacedBefore)
{
    // This state carries the name "Default" from another instance. The two taken from app below
    // carry the name given on placement, so the loop mixes states from before and after the
    // renaming.
    TestApplication source;
    source.getParameters()[1]->setValueNotifyingHost (0.75f);
    const std::string fromElsewhere = stateText (stateOf (source));

    TestApplication app;
    const int programsBefore = totalPrograms (app);
    restore (app, fromElsewhere);
    const std::string own = stateText (stateOf (app));

    app.getParameters()[2]->setValueNotifyingHost (0.125f);
    const std::string ownTweaked = stateText (stateOf (app));
    ASSERT_NE (ownTweaked, own);

    // Pointers are kept so that the checks can tell the states apart by address. Round 1 restores
    // own, round 2 ownTweaked, round 3 fromElsewhere, and so on in turn.
    const std::string* const states[] = { &fromElsewhere, &own, &ownTweaked };
    for (int round = 1; round <= 60; ++round)
    {
        SCOPED_TRACE (round);
        // Drive is set to 0.25 or 0.5 before each restore, never to the 0.75 that all three states
        // hold, so finding 0.75 afterwards proves that the restore took effect.
        app.getParameters()[1]->setValueNotifyingHost (round % 2 == 0 ? 0.25f : 0.5f);
        app.getParameters()[3]->setValueNotifyingHost (round / 60.0f);
        const std::string& state = *states[round % 3];
        restore (app, state);
        EXPECT_EQ (totalPrograms (app), programsBefore + 1);
        EXPECT_EQ (currentBankName (app), "Default");
        EXPECT_EQ (currentProgramName (app), "User Preset 1");
        EXPECT_EQ (storedValue (app, 1), 0.75f);
        EXPECT_EQ (storedValue (app, 2), &state == &ownTweaked ? 0.125f : storedValue (source, 2));
        // A state of this instance saves again as itself. The one from elsewhere saves as own,
        // because its program goes by the name it was given here.
        if (&state != &fromElsewhere)
            EXPECT_EQ (stateText (stateOf (app)), state);
        else
            EXPECT_EQ (stateText (stateOf (app)), own);
    }
}

// The first restore of an old session keeps the placement rules; restoring it again finds the
// program it placed instead of adding another.
TEST (AudioApplicationState, OldSessionsArePlacedOnceWhateverTheBanksHold)
{
    const auto noBanks = [] (TestApplication&) {};
    const struct
    {
        const char* what;
        std::function<void (TestApplication&)> prepare;
        const char* storedName;
        const char* storedBank;
        float drive;
        const char* bank;
        const char* program;
        int addedPrograms;
    } cases[] = {
        { "fresh instance", noBanks, "Default", "Default", 0.875f, "Default", "User Preset 1", 1 },
        { "with the user bank", [] (TestApplication& app) { app.addBank ("User Presets 1", { "Clean" }, false); },
          "Default", "Default", 0.875f, "User Presets 1", "User Preset 1", 1 },
        { "with the user preset in the user bank",
          [] (TestApplication& app) { app.addBank ("User Presets 1", { "User Preset 1" }, false); }, "Default",
          "Default", 0.875f, "User Presets 1", "User Preset 1", 0 },
        { "with a saved program of that name holding other values",
          [] (TestApplication& app) { app.addBank ("Default", { "User Preset 1" }, true); }, "Default", "Default",
          0.875f, "Default", "User Preset 1 2", 1 },
        { "with a saved program of that name holding the same values",
          [] (TestApplication& app)
          {
              app.addBank ("Default", { "User Preset 1" }, true);
              TestApplication::ScopedProgramChange change (app);
              // Index 1 is the added "User Preset 1", behind the bank's "Default". Giving it the
              // Drive value of the state makes the two equal, so the restore reuses it; the case
              // before, with other values, has to add "User Preset 1 2".
              app.getCurrentBank()->getProgram (1).setParameterValue (1, 0.875f);
          },
          "Default", "Default", 0.875f, "Default", "User Preset 1", 0 },
        { "from an unknown bank", noBanks, "Lead", "Elsewhere", 0.5f, "Default", "Lead", 1 },
        { "with a value outside the range", noBanks, "Default", "Default", 1.5f, "Default", "User Preset 1", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestApplication app;
        c.prepare (app);
        // Counted after prepare has run, so the banks a case sets up are not mistaken for programs
        // added by the restore.
        const int programsBefore = totalPrograms (app);
        const std::string state =
            stateFor (std::string (R"({"Model":"","Name":")") + c.storedName + R"(","Attributes":{"Bank":")"
                      + c.storedBank + R"("},"Parameters":[{"Drive":)" + std::to_string (c.drive) + "}]}");
        for (int round = 1; round <= 5; ++round)
        {
            SCOPED_TRACE (round);
            // The expected program and count are the same in all five rounds. For the drive of 1.5
            // this means that the state must be recognised although the program placed by round 1
            // holds the clamped 1.0.
            restore (app, state);
            EXPECT_EQ (currentBankName (app), c.bank);
            EXPECT_EQ (currentProgramName (app), c.program);
            EXPECT_EQ (storedValue (app, 1), std::min (c.drive, 1.0f));
            EXPECT_EQ (totalPrograms (app), programsBefore + c.addedPrograms);
        }
    }
}

// A state that cannot be read must change nothing at all. The instance holds Drive at 0.3 and the
// good state 0.9, so even a partly applied state would show in the value or in the saved text.
TEST (AudioApplicationState, DamagedStatesLeaveTheProgramAsItWas)
{
    TestApplication source;
    source.getParameters()[1]->setValueNotifyingHost (0.9f);
    source.setSessionMetadata ("InputLevel", Variant (0.75));
    const std::string good = stateText (stateOf (source));

    TestApplication app;
    app.getParameters()[1]->setValueNotifyingHost (0.3f);
    const std::string before = stateText (stateOf (app));

    std::vector<std::string> damaged;
    // Cuts the good state short at lengths 1, 8, 15 and so on, as a truncated session file would.
    // Length 0 is tried separately at the end.
    for (size_t cut = 1; cut < good.size(); cut += 7)
        damaged.push_back (good.substr (0, cut));
    damaged.push_back (good.substr (0, good.size() - 1));       // '}' last, no zero byte
    // The lengths are given explicitly because a string built from the literal alone would stop
    // before its zero byte: 12 characters and the zero make 13.
    damaged.push_back (std::string ("{\"Name\":\"x\"}\0", 13)); // no parameters
    damaged.push_back (std::string ("{\xff\xfe}\0", 5));        // not UTF-8
    damaged.push_back (std::string ("[1,2,3]\0", 8));
    damaged.push_back (std::string (1, '\0'));
    // A fixed seed makes the generator produce the same bytes in each run, so a failure can be
    // repeated. The lengths run from 1 to 400.
    std::mt19937 random (7);
    for (int i = 0; i < 50; ++i)
    {
        std::string bytes (static_cast<size_t> (random() % 400 + 1), ' ');
        for (auto& b : bytes)
            b = static_cast<char> (random());
        damaged.push_back (bytes);
    }

    for (const auto& bytes : damaged)
    {
        restore (app, bytes);
        ASSERT_EQ (storedValue (app, 1), 0.3f) << bytes.size();
    }
    // Nothing was loaded; the session metadata of the good state was never seen.
    EXPECT_EQ (stateText (stateOf (app)), before);
    // Sizes that hold no data: a null pointer, then a negative and a zero length in front of a
    // perfectly good state. They must be turned away before any byte is read.
    app.setStateInformation (nullptr, 10);
    app.setStateInformation (good.data(), -5);
    app.setStateInformation (good.data(), 0);
    EXPECT_EQ (stateText (stateOf (app)), before);

    // The good state still loads afterwards.
    restore (app, good);
    EXPECT_EQ (storedValue (app, 1), 0.9f);
}

// While states are refused, the parameter stays at its default of 0.25. The same bytes load once
// they are accepted again, which shows that the flag and not the state was the reason.
TEST (AudioApplicationState, IgnoredWhileHostStateIsRefused)
{
    TestApplication source;
    source.getParameters()[1]->setValueNotifyingHost (0.9f);
    const std::string good = stateText (stateOf (source));
    TestApplication app;
    app.setAcceptsHostState (false);
    restore (app, good);
    EXPECT_EQ (storedValue (app, 1), 0.25f);
    app.setAcceptsHostState (true);
    restore (app, good);
    EXPECT_EQ (storedValue (app, 1), 0.9f);
}

// Saving has no way to report an error to the host, so a failing encoder still has to leave a
// readable state behind. It holds a plain "Default" program without session metadata, while the
// edited program stays current.
TEST (AudioApplicationState, FailingEncoderStoresAPlainDefaultProgram)
{
    TestApplication app;
    app.addBank ("Live", { "Lead" }, true);
    app.selectProgramByName ("Lead", true);
    app.getParameters()[1]->setValueNotifyingHost (0.9f);
    app.setSessionMetadata ("InputLevel", Variant (0.5));
    app.setStateEncryptor (std::make_unique<FailingEncryptor>());

    juce::MemoryBlock block;
    // Old content in the host's block must be replaced. If the state were added behind it, the
    // text would begin with "stale" and fail to parse.
    block.append ("stale", 5);
    app.getStateInformation (block);
    const std::string bytes = stateText (block);
    ASSERT_EQ (bytes.back(), '\0');
    const Variant json = parsed (bytes.substr (0, bytes.size() - 1));
    EXPECT_EQ (json.getProperty ("Name").getString().toStdString(), "Default");
    EXPECT_EQ (json.getProperty ("Attributes").getProperty ("Bank").getString().toStdString(), "Default");
    EXPECT_FALSE (json.hasProperty ("Session Metadata"));
    // The current program is applied again and keeps its edits.
    EXPECT_EQ (currentProgramName (app), "Lead");
    EXPECT_EQ (storedValue (app, 1), 0.9f);
}

// When decoding itself fails, the banks are replaced by a single default one, so "Live" is gone
// and Drive is back at 0.25. That differs from the damaged states above, which leave everything as
// it was.
TEST (AudioApplicationState, UndecodableStateStartsFromAFreshDefaultBank)
{
    TestApplication app;
    app.addBank ("Live", { "Lead" }, true);
    app.setStateEncryptor (std::make_unique<FailingEncryptor>());
    restore (app, "not a plain state");
    ASSERT_EQ (app.getProgramBanks().getNumBanks(), 1);
    EXPECT_EQ (currentBankName (app), "Default");
    EXPECT_EQ (currentProgramName (app), "User Preset 1");
    EXPECT_EQ (storedValue (app, 1), 0.25f);
}

//==============================================================================
TEST (AudioApplicationMidiHandler, HandlerOwnershipAndPresetBindingsInThePrograms)
{
    // The bindings file is placed in a temporary folder, so the test does not depend on files in
    // the user's own home.
    corvane::test::TempHome home;
    TestApplication app;
    app.setMidiLearnHandler (nullptr);
    EXPECT_EQ (app.getMidiLearnHandler(), nullptr);

    // A handler handed over replaces (and deletes) the one the adapter held.
    struct CountedHandler : MidiLearnHandler
    {
        // Takes the counter by reference and counts itself in and out, which makes the moment of
        // deletion visible from outside.
        CountedHandler (const ParametricComponent& program, const File& file, int& liveCount)
            : MidiLearnHandler (program, file, "MIDI Bindings"), live (liveCount)
        {
            ++live;
        }
        ~CountedHandler() override { --live; }
        int& live;
    };
    const File bindingsFile (String ((home.path() / "bindings.cvmb").string().c_str()));
    int liveHandlers = 0;
    app.setMidiLearnHandler (std::make_unique<CountedHandler> (app.templateProgram, bindingsFile, liveHandlers));
    auto owned = std::make_unique<CountedHandler> (app.templateProgram, bindingsFile, liveHandlers);
    auto* handler = owned.get();
    app.setMidiLearnHandler (std::move (owned));
    // Both handlers were alive before the hand-over. A count of 1 means that the first was deleted
    // when the second took its place; the pointer check that follows shows which one is left.
    EXPECT_EQ (liveHandlers, 1);
    ASSERT_EQ (app.getMidiLearnHandler(), handler);

    {
        AudioApplication::ScopedProgramChange change (app);
        ASSERT_TRUE (
            handler->bindingsFromVariant (parsed (R"({ "CC" : [ { "7" : "Drive", "Min" : 0.25, "Max" : 1 } ] })"), true)
                .wasOk());
    }
    MidiBinding added;
    added.target = 1;
    // Announcing a change is what makes the application write the bindings into the program's
    // metadata, under the name "MIDI Bindings" that the handler was constructed with.
    handler->sendBindingChange (added, MidiBindingChangeListener::bindingAdded);
    const Variant& stored = app.getProgramMetadata ("MIDI Bindings");
    ASSERT_TRUE (stored.isObject());
    EXPECT_EQ (JSON::write (stored.getProperty ("CC")).toStdString().find ("Drive") != std::string::npos, true);

    // A program whose bindings entry is null clears the preset maps when applied.
    app.addBank ("Live", { "Lead" }, true);
    app.selectProgramByName ("Lead", true);
    // "Lead" has no bindings of its own, so applying it has to empty the map. Otherwise the Drive
    // binding of the previous program would go on working in this one.
    EXPECT_TRUE (handler->getBindings (false, false).isEmpty());
}

//==============================================================================
// The audio thread never waits: a value it sets while a program change holds its reads off is
// stored when the change ends, unless the change brought another program.
TEST (AudioApplicationHandOver, AudioThreadValuesDuringAProgramChange)
{
    TestApplication app;
    app.addBank ("Live", { "Lead" }, false);
    {
        AudioApplication::ScopedProgramChange change (app);
        // The change is still open on this thread while the other one sets a value. If that call
        // waited for the change to end, the join below would never return.
        std::thread audio ([&] { app.getParameters()[1]->setValueNotifyingHost (0.625f); });
        audio.join(); // returned without waiting for the change
        EXPECT_EQ (storedValue (app, 1), 0.25f);
    }
    // Leaving the scope ends the change, and the value set meanwhile is stored now, since the
    // program is still the same one.
    EXPECT_EQ (storedValue (app, 1), 0.625f);

    {
        AudioApplication::ScopedProgramChange change (app);
        std::thread audio ([&] { app.getParameters()[0]->setValueNotifyingHost (0.875f); });
        audio.join();
        app.selectBankByName ("Live", true);
    }
    EXPECT_EQ (currentBankName (app), "Live");
    // The 0.875 was meant for the program that was current when it was set. Storing it in the
    // newly selected one would alter a sound it never belonged to, so the default 0.5 stands.
    EXPECT_EQ (storedValue (app, 0), 0.5f);

    // Without a change in progress the audio thread writes straight into the program.
    std::thread audio ([&] { app.getParameters()[0]->setValueNotifyingHost (0.375f); });
    audio.join();
    EXPECT_EQ (storedValue (app, 0), 0.375f);
}

// One thread writes values without a pause while this one changes programs, restores states and
// adds banks. Most of what it guards against would show as a crash, a hang or a report from a
// thread checker, not as a failed comparison.
TEST (AudioApplicationHandOver, AudioThreadKeepsRunningThroughProgramChangesAndStateLoads)
{
    TestApplication app;
    app.recordHooks = false; // the hooks run on both threads here
    app.addBank ("Live", { "Clean", "Lead", "Rhythm" }, true);
    const std::string state = stateText (stateOf (app));

    std::atomic<bool> stop { false };
    std::atomic<int> writes { 0 };
    std::thread audio (
        [&]
        {
            float value = 0.0f;
            while (! stop.load())
            {
                // The running count also picks the parameter, so the writes go round all five
                // while the value climbs from 0 towards 1 in steps of 0.01 and then starts again.
                app.getParameters()[writes % 5]->setValueNotifyingHost (value);
                value = value > 0.99f ? 0.0f : value + 0.01f;
                ++writes;
            }
        });
    // Waits until the writer is well under way; otherwise the loop below could be over before the
    // other thread had set its first value.
    while (writes.load() < 100)
        std::this_thread::yield();
    for (int i = 0; i < 300; ++i)
    {
        // Runs through indices 0 to 3, the four programs the bank starts with. An index past the
        // end would be ignored, so the loop does not depend on what the later addBank calls leave
        // there.
        app.selectProgram (i % 4, false);
        if (i % 10 == 0)
            restore (app, state);
        if (i % 25 == 0)
            app.addBank ("Live", { "Clean", "Lead" }, true);
    }
    const int writesDuringChanges = writes.load();
    // The writer uses app and the two atomics by reference, so it has to be stopped and joined
    // before they go out of scope.
    stop = true;
    audio.join();
    EXPECT_GE (writesDuringChanges, 100);
    EXPECT_NE (app.getCurrentProgramObject(), nullptr);
}

//==============================================================================
TEST (AudioApplicationHost, PlayHeadPositionFollowsTheHost)
{
    struct FixedPlayHead : juce::AudioPlayHead
    {
        // Answers with the same position at each call. The values are non-zero and differ from one
        // another, so two fields mixed up on the way would be noticed.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (123.0);
            info.setTimeSignature (TimeSignature { 7, 8 });
            info.setTimeInSamples (48000);
            info.setPpqPosition (4.5);
            info.setIsPlaying (true);
            return info;
        }
    };

    TestApplication app;
    // Read before a play head is set, while the position still has its initial zeros.
    const auto& unset = app.getPlayHeadPosition(); // no play head: the zeroed position
    EXPECT_EQ (unset.bpm, 0.0);
    EXPECT_EQ (unset.timeInSamples, 0);
    EXPECT_FALSE (unset.isPlaying);

    FixedPlayHead playHead;
    app.setPlayHead (&playHead);
    const auto& position = app.getPlayHeadPosition();
    EXPECT_EQ (position.bpm, 123.0);
    EXPECT_EQ (position.timeSigNumerator, 7);
    EXPECT_EQ (position.timeSigDenominator, 8);
    EXPECT_EQ (position.timeInSamples, 48000);
    EXPECT_EQ (position.ppqPosition, 4.5);
    EXPECT_TRUE (position.isPlaying);

    // Without a play head there is nothing new to read, and the last position stays in place of
    // the zeros. This also takes away the pointer to playHead, which is destroyed before app
    // because it was declared after it.
    app.setPlayHead (nullptr);
    EXPECT_EQ (app.getPlayHeadPosition().bpm, 123.0); // kept from the last reading
}
