/*
 * Tests how an audio application turns MIDI messages into parameter values, preset steps, taps and
 * learned bindings. A fixture owns the application and keeps a plain pointer to its learn handler;
 * tests add bindings, route messages and then compare the recorded parameter changes and special
 * actions. Parameter bindings act while a message is routed, whereas preset steps, selections,
 * taps and learn completions are posted and run when the posted actions are dispatched. Binding
 * sets are edited while a program change is held, and messages that arrive while another thread
 * holds one wait for the next audio block. Later fixtures add banks with known program orders, so
 * that expected indices can be read off directly.
 */
#include "TestApplication.h"

#include "framework/core/File.h"
#include "framework/program/MidiLearnHandler.h"
#include "support/MessageLoopWait.h"
#include "support/MidiBindingSetup.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Norvex;
using corvane::test::runMessageLoopUntil;
using corvane::test::TempHome;
using corvane::test::TestApplication;

namespace
{
// These special targets go in the same target field as parameter indices. When one is hit it shows
// up in `specialActions`, while a parameter index shows up in `parameterChanges`.
constexpr int presetNext = MidiBinding::presetNext;
constexpr int presetPrevious = MidiBinding::presetPrevious;
constexpr int presetUserSelected = MidiBinding::presetUserSelected;
constexpr int tunerShowHide = MidiBinding::tunerShowHide;
constexpr int tapTempo = MidiBinding::tapTempo;

// The channel comes last here, unlike in JUCE's factory, so that tests can leave it out. JUCE
// counts channels from 1 to 16.
juce::MidiMessage cc (int number, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent (channel, number, value);
}
juce::MidiMessage pc (int number, int channel = 1)
{
    return juce::MidiMessage::programChange (channel, number);
}

// Builds the data a `presetUserSelected` binding needs: an object with both names stored as text.
// Tests of malformed data build their own Variant instead.
Variant selection (const char* bank, const char* preset)
{
    Variant data = Variant::makeObject();
    data.setProperty ("Bank", Variant (bank));
    data.setProperty ("Preset", Variant (preset));
    return data;
}

// The test application with a hook that runs after each parameter change reaches the program.
class HookedApplication : public TestApplication
{
public:
    void onParameterChanged (int index, float value) override
    {
        // The base class goes first, so the change is already recorded when the hook runs. The
        // hook runs inside the routing of the message, which lets a test edit the bindings between
        // two targets of one set.
        TestApplication::onParameterChanged (index, value);
        if (afterParameterChange)
            afterParameterChange (index);
    }

    // Empty unless a test sets it, and checked before the call because calling an empty
    // std::function throws.
    std::function<void (int)> afterParameterChange;
};

class AudioApplicationMidiTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The bindings file lies in the temporary home, so a test works with a file of its own.
        auto owned = std::make_unique<MidiLearnHandler> (
            app.templateProgram, File (String ((home.path().string() + "/bindings.cvmb").c_str())), "MIDI Bindings");
        // The raw pointer has to be taken before the move, since `owned` is empty afterwards. The
        // application owns the handler from then on.
        handler = owned.get();
        app.setMidiLearnHandler (std::move (owned));
        // Tests compare the whole list, so it must hold nothing left from the setup.
        app.parameterChanges.clear();
    }

    // `target` is either a parameter index or one of the special targets. `min` may be larger than
    // `max`, which reverses a controller; for a tap binding the two are bounds in milliseconds.
    void bind (bool global, bool isPC, int number, int target, float min = 0.0f, float max = 1.0f, bool tap = false,
               const Variant& data = Variant())
    {
        // Routing reads the binding sets, so they are edited under a program change: messages from
        // another thread are then deferred instead of meeting a half-edited set. The scope ends
        // with this helper, before the test routes anything.
        TestApplication::ScopedProgramChange change (app);
        ASSERT_TRUE (corvane::test::addBinding (*handler, global, isPC, number, target, min, max, tap, data));
    }

    // Routes the messages and then runs what they posted, as the adapter's timer would.
    void send (const std::vector<juce::MidiMessage>& messages)
    {
        // All messages are routed before a single dispatch. With several messages, parameter
        // values are therefore set first and the posted actions run afterwards, in the order they
        // were posted.
        for (const auto& message : messages)
            app.routeMidiMessage (message);
        app.dispatchPostedActions();
    }

    // Reads the value held by the current program, which is not the same place as the host
    // parameter's `getValue`.
    float storedValue (int index) { return app.getCurrentProgramObject()->getParameter (index).value; }

    std::string currentProgramName() { return app.getCurrentProgramObject()->getName().toStdString(); }

    // Runs `whileHeld` on this (the message) thread while another thread holds a program change.
    void withProgramChangeHeldElsewhere (const std::function<void()>& whileHeld)
    {
        // `entered` tells this thread that the change is held, and `release` tells the holder to
        // let go. Without the first, `whileHeld` could run before the change is taken and its
        // messages would act at once.
        std::promise<void> entered;
        std::promise<void> release;
        auto released = release.get_future();
        std::thread holder (
            [&]
            {
                // The change lasts until the lambda returns, so the program is free again once the
                // thread has been joined.
                TestApplication::ScopedProgramChange change (app);
                entered.set_value();
                // Bounded, should the test never get to let it go.
                released.wait_for (std::chrono::seconds (60));
            });
        if (entered.get_future().wait_for (std::chrono::seconds (60)) == std::future_status::ready)
            whileHeld();
        else
            ADD_FAILURE() << "the holding thread never took the program change";
        // Set on both paths, also when the wait above timed out, so the join below does not have
        // to sit out the holder's own 60 seconds. The join must come before this function returns,
        // because the thread uses its locals by reference.
        release.set_value();
        holder.join();
    }

    void runBlock()
    {
        // Two channels of 16 samples with an empty MIDI buffer: the block brings no messages of
        // its own, so whatever it triggers was deferred earlier.
        juce::AudioBuffer<float> buffer (2, 16);
        buffer.clear();
        juce::MidiBuffer midi;
        app.processBlock (buffer, midi);
    }

    // Declared before `app` and therefore destroyed after it, so the directory with the bindings
    // file outlives the application and its handler.
    TempHome home;
    HookedApplication app;
    // Not owned; valid as long as `app` keeps the handler it was given in `SetUp`.
    MidiLearnHandler* handler = nullptr;
};

//==============================================================================
struct ControlChangeCase
{
    // `expected` is min + (max - min) * value / 127, and the same formula holds when `min` is the
    // larger one.
    float min;
    float max;
    int value;
    int channel;
    float expected;
};

class ControlChangeMappingTests : public AudioApplicationMidiTests,
                                  public ::testing::WithParamInterface<ControlChangeCase>
{
};

TEST_P (ControlChangeMappingTests, MapsTheValueOntoTheBindingRange)
{
    const ControlChangeCase& c = GetParam();
    // A global controller binding of number 7 to parameter 0. The binding names no channel, so the
    // channel of the case may be any.
    bind (true, false, 7, 0, c.min, c.max);
    send ({ cc (7, c.value, c.channel) });

    // The size is asserted before the list is indexed. One message must give exactly one change,
    // and the same value must then be found in the record, the stored program and the host
    // parameter.
    ASSERT_EQ (app.parameterChanges.size(), 1u);
    EXPECT_EQ (app.parameterChanges[0].first, 0);
    EXPECT_FLOAT_EQ (app.parameterChanges[0].second, c.expected);
    EXPECT_FLOAT_EQ (storedValue (0), c.expected);
    // The host parameter is compared with a wider tolerance than the stored value, leaving room
    // for rounding on the way there.
    EXPECT_NEAR (app.getParameters()[0]->getValue(), c.expected, 1.0e-5f);
}

// Value 64 on 0.2 to 0.8 gives 0.2 + 0.6 * 64 / 127, about 0.502. `127 / 2` is an integer division
// giving 63, so the reversed range yields 1 - 63 / 127, about 0.504.
INSTANTIATE_TEST_SUITE_P (Ranges, ControlChangeMappingTests,
                          ::testing::Values (ControlChangeCase { 0.2f, 0.8f, 0, 1, 0.2f },
                                             ControlChangeCase { 0.2f, 0.8f, 127, 1, 0.8f },
                                             ControlChangeCase { 0.2f, 0.8f, 64, 1, 0.2f + 0.6f * 64.0f / 127.0f },
                                             ControlChangeCase { 1.0f, 0.0f, 0, 1, 1.0f },
                                             ControlChangeCase { 1.0f, 0.0f, 127, 1, 0.0f },
                                             ControlChangeCase { 1.0f, 0.0f, 127 / 2, 1, 1.0f - 63.0f / 127.0f },
                                             // The channel does not matter.
                                             ControlChangeCase { 0.0f, 1.0f, 127, 16, 1.0f }));

TEST_F (AudioApplicationMidiTests, ProgramChangeTogglesBetweenTheBindingValues)
{
    bind (true, true, 3, 1, 0.0f, 1.0f);
    // Starts the toggle from its upper value, so the first program change must go down to 0.
    // Setting the host parameter is recorded as a change too, hence the clear that follows.
    app.getParameters()[1]->setValueNotifyingHost (1.0f);
    app.parameterChanges.clear();

    std::vector<float> values;
    for (int i = 0; i < 3; ++i)
    {
        send ({ pc (3) });
        // Checked on every pass: a program change sets the value once, with no second change for a
        // release.
        ASSERT_EQ (app.parameterChanges.size(), static_cast<size_t> (i + 1));
        values.push_back (storedValue (1));
    }
    EXPECT_EQ (values, (std::vector<float> { 0.0f, 1.0f, 0.0f }));
}

TEST_F (AudioApplicationMidiTests, ProgramChangeToggleIgnoresTheOrderOfMinAndMax)
{
    // Stored 0.25 is below the larger value 0.8: the larger value comes first, then the smaller.
    bind (false, true, 9, 1, 0.8f, 0.2f);
    send ({ pc (9) });
    EXPECT_FLOAT_EQ (storedValue (1), 0.8f);
    // The stored value is now 0.8, no longer below the larger one, so the smaller value follows.
    send ({ pc (9) });
    EXPECT_FLOAT_EQ (storedValue (1), 0.2f);
}

TEST_F (AudioApplicationMidiTests, PresetBindingsHideGlobalBindingsOfTheSameNumberOnly)
{
    // Numbers 7 and 8 are bound globally, and the preset binds 7 to another parameter. Number 7
    // must then reach parameter 4 alone, while 8 still reaches parameter 1.
    bind (true, false, 7, 0);
    bind (true, false, 8, 1);
    bind (false, false, 7, 4);

    send ({ cc (7, 127), cc (8, 127) });
    EXPECT_EQ (app.parameterChanges, (std::vector<std::pair<int, float>> { { 4, 1.0f }, { 1, 1.0f } }));

    // With its preset binding removed (the set stays, empty) the number's global binding acts again.
    {
        TestApplication::ScopedProgramChange change (app);
        // The removed binding is returned; its target of 4 shows that the right one was found.
        EXPECT_EQ (handler->removePresetBinding (4, false, 7).target, 4);
    }
    app.parameterChanges.clear();
    // Value 0 tells this change from the earlier ones at 1.0, and its index 0 shows that the
    // global binding acted.
    send ({ cc (7, 0) });
    EXPECT_EQ (app.parameterChanges, (std::vector<std::pair<int, float>> { { 0, 0.0f } }));
}

TEST_F (AudioApplicationMidiTests, OneNumberDrivesEveryTargetOfItsSetInOrder)
{
    // The targets are bound as 3 and then 0, so the expected order is that of binding and not of
    // parameter index. The second range is reversed, so value 127 gives 1.0 for one target and 0.0
    // for the other.
    bind (true, false, 7, 3, 0.0f, 1.0f);
    bind (true, false, 7, 0, 1.0f, 0.0f);
    send ({ cc (7, 127) });
    EXPECT_EQ (app.parameterChanges, (std::vector<std::pair<int, float>> { { 3, 1.0f }, { 0, 0.0f } }));
}

TEST_F (AudioApplicationMidiTests, TheSetIsReadAfreshBeforeEachBinding)
{
    bind (false, false, 7, 0);
    bind (false, false, 7, 1);
    bind (false, false, 7, 4);
    // Setting the first target removes the second binding: the loop must see the shorter set.
    app.afterParameterChange = [this] (int index)
    {
        // The hook also runs for target 4, when the binding is already gone, so the removal is
        // limited to the first target.
        if (index != 0)
            return;
        TestApplication::ScopedProgramChange change (app);
        // The set shrinks from targets 0, 1, 4 to 0, 4 while the message is being handled. A loop
        // over a copy would still set parameter 1, and one using the old length would run past the
        // end.
        handler->removePresetBinding (1, false, 7);
    };

    send ({ cc (7, 127) });
    EXPECT_EQ (app.parameterChanges, (std::vector<std::pair<int, float>> { { 0, 1.0f }, { 4, 1.0f } }));
}

TEST_F (AudioApplicationMidiTests, OtherMessagesUnboundNumbersAndUnknownTargetsChangeNothing)
{
    bind (true, false, 7, 0);
    bind (true, false, 9, 5); // no host parameter 5
    bind (true, true, 11, 77);
    // Several of these carry the number 7 that is bound as a controller, so matching on the number
    // without the message type would show up here. The last two reach bindings whose targets are
    // neither host parameters nor special targets.
    send ({ juce::MidiMessage::noteOn (1, 7, static_cast<juce::uint8> (100)), juce::MidiMessage::noteOff (1, 7),
            juce::MidiMessage::pitchWheel (1, 8000), juce::MidiMessage::channelPressureChange (1, 7),
            juce::MidiMessage::aftertouchChange (1, 7, 90), cc (8, 127), pc (7), cc (9, 127), pc (11) });
    EXPECT_TRUE (app.parameterChanges.empty());
    EXPECT_TRUE (app.specialActions.empty());
}

TEST (AudioApplicationMidiWithoutHandlerTests, NothingHappensWithoutALearnHandler)
{
    // Uses the application directly instead of the fixture, whose `SetUp` would install a handler.
    TestApplication app;
    app.parameterChanges.clear();
    app.routeMidiMessage (cc (7, 127));
    app.routeMidiMessage (pc (7));
    app.handleMidiMessage (cc (7, 127));
    app.dispatchPostedActions();
    EXPECT_TRUE (app.parameterChanges.empty());
    EXPECT_TRUE (app.specialActions.empty());

    MidiLearnRequest request;
    request.target = 1;
    // With no handler to arm, the request must have no effect and must not create one.
    app.midiLearnRequested (request);
    EXPECT_EQ (app.getMidiLearnHandler(), nullptr);
}

//==============================================================================
// Bank "Live": the program "Default" every bank starts with, Alpha, a second program named
// default in other letter cases, Bravo and Charlie; stepping skips both default programs.
class PresetStepTests : public AudioApplicationMidiTests
{
protected:
    void SetUp() override
    {
        // The base setup comes first because `bind` below needs the handler.
        AudioApplicationMidiTests::SetUp();
        // The bank puts its own "Default" at index 0, so these names take indices 1 to 4. "Middle"
        // only holds the place of index 2 until it is renamed.
        app.addBank ("Live", { "Alpha", "Middle", "Bravo", "Charlie" }, true);
        {
            // Names are unique ignoring case within a bank, so the second default program is a rename.
            TestApplication::ScopedProgramChange change (app);
            app.getCurrentBank()->getProgram (2).setName ("dEfAuLt");
        }
        std::vector<std::string> names;
        for (int i = 0; i < app.getCurrentBank()->getNumPrograms(); ++i)
            names.push_back (app.getCurrentBank()->getProgram (i).getName().toStdString());
        // Later tests use bare indices, so the order is pinned here: 1 is Alpha, 3 is Bravo and 4
        // is Charlie.
        ASSERT_EQ (names, (std::vector<std::string> { "Default", "Alpha", "dEfAuLt", "Bravo", "Charlie" }));
        // Controller 20 steps forward and controller 21 steps back in all tests of this fixture.
        bind (true, false, 20, presetNext);
        bind (true, false, 21, presetPrevious);
    }
};

TEST_F (PresetStepTests, StepsWithWraparoundAndSkipsDefaultIgnoringCase)
{
    struct Case
    {
        int start;
        int controller;
        int expected;
    };
    // The step walks by index and passes over default names. From 4, next wraps to 0, skips it and
    // stops at 1; from 0, previous wraps straight to 4.
    const Case cases[] = {
        { 4, 20, 1 },                             // next after the last is the first, "Default" skipped
        { 1, 20, 3 },                             // "dEfAuLt" is skipped
        { 3, 20, 4 }, { 0, 20, 1 }, { 1, 21, 4 }, // previous before the first is the last, "Default" skipped
        { 3, 21, 1 },                             // "dEfAuLt" is skipped
        { 0, 21, 4 },
    };
    for (const Case& c : cases)
    {
        app.selectProgram (c.start, true);
        // The list grows over the whole test, so it is emptied to show only the action of this
        // case.
        app.specialActions.clear();
        send ({ cc (c.controller, 127) });
        EXPECT_EQ (app.getCurrentBank()->getCurrentProgramIndex(), c.expected) << c.start << " " << c.controller;
        EXPECT_EQ (app.specialActions, (std::vector<int> { c.controller == 20 ? presetNext : presetPrevious }));
    }
}

TEST_F (PresetStepTests, StepsRunOnlyWhenThePostedActionsAreDispatched)
{
    app.selectProgram (1, true);
    // A controller value of 1 is enough to post a step. Two are queued, and the dispatch runs
    // both: from index 1 to 3, then to 4.
    app.routeMidiMessage (cc (20, 1));
    app.routeMidiMessage (cc (20, 1));
    EXPECT_EQ (currentProgramName(), "Alpha");
    app.dispatchPostedActions();
    EXPECT_EQ (currentProgramName(), "Charlie");
}

// An editor tells a busy instance from a quiet one by this count: a host value (on any thread) and a
// finished program change each raise it; reading the state or polling an empty queue does not.
TEST_F (PresetStepTests, HostValuesAndProgramChangesRaiseTheChangeCount)
{
    app.selectProgram (1, true);
    // Taken after the selection, which raises the count itself.
    const uint64_t start = app.getChangeCount();
    app.dispatchPostedActions();
    EXPECT_EQ (currentProgramName(), "Alpha");
    EXPECT_EQ (app.getChangeCount(), start) << "reading and an empty poll are no change";

    // From a thread of the host's own, as automation comes: no program change runs there.
    std::thread host ([this] { app.getParameters()[1]->setValueNotifyingHost (0.9f); });
    // Joined before the count is read, so the host's value has certainly been delivered.
    host.join();
    const uint64_t afterValue = app.getChangeCount();
    EXPECT_GT (afterValue, start) << "a host value";

    app.selectProgram (3, true);
    EXPECT_GT (app.getChangeCount(), afterValue) << "a program change";
}

// A read of the program holds off the audio thread as a change does, but changes nothing: the count
// rises only when the read stored a value the audio thread deferred meanwhile, or when a change opened
// inside it.
TEST_F (PresetStepTests, AReadRaisesTheChangeCountOnlyWhenItStoresADeferredValueOrHoldsAChange)
{
    app.selectProgram (1, true);
    const uint64_t start = app.getChangeCount();
    {
        const TestApplication::ScopedProgramRead read (app);
    }
    EXPECT_EQ (app.getChangeCount(), start) << "a read alone";

    {
        const TestApplication::ScopedProgramRead read (app);
        // From a thread of the host's own while the read holds off the program: the value waits.
        std::thread host ([this] { app.getParameters()[1]->setValueNotifyingHost (0.9f); });
        // Joined inside the scope, so the value arrives while the read is still held and has to be
        // deferred.
        host.join();
        EXPECT_NE (app.getCurrentProgramObject()->getParameter (1).value, 0.9f);
    }
    EXPECT_FLOAT_EQ (app.getCurrentProgramObject()->getParameter (1).value, 0.9f) << "stored at the read's end";
    const uint64_t afterDeferred = app.getChangeCount();
    EXPECT_GT (afterDeferred, start) << "a read that stored a deferred value";

    {
        // The change is declared last and so ends first, while the read is still held.
        const TestApplication::ScopedProgramRead read (app);
        const TestApplication::ScopedProgramChange change (app);
    }
    EXPECT_GT (app.getChangeCount(), afterDeferred) << "a change inside a read";
}

// Nothing dispatches by hand here: the queue's own timer, which polls every 10 ms while actions come
// and every 100 ms after a quiet second, still runs a step posted while it polls slowly.
TEST_F (PresetStepTests, AQuietQueuePollsSlowlyAndItsTimerStillRunsAPostedStep)
{
    // Bounded generously: on a loaded machine the message loop may fall far behind.
    const auto runUntil = [] (const std::function<bool()>& condition)
    { return runMessageLoopUntil (condition, std::chrono::seconds (30), 10); };
    app.selectProgram (1, true);
    // Waits for the slow rate first; otherwise the step could be posted while the timer is still
    // polling quickly, and the slow case would not be tested.
    ASSERT_TRUE (runUntil ([this] { return app.getPostedActionPollIntervalMs() == 100; }));

    app.routeMidiMessage (cc (20, 1));
    ASSERT_TRUE (runUntil ([this] { return currentProgramName() == "Bravo"; }));
    EXPECT_EQ (app.getPostedActionPollIntervalMs(), 10) << "a delivered action brings the short interval back";
}

// An editor's window polls the quiet queue on each of its frames: the queue's own quiet polls then
// only stand in for frames that stop, and a frame runs a step posted meanwhile at once.
TEST_F (PresetStepTests, WhileFramesPollAQuietQueueItsTimerStandsInOnceASecondAndAFrameRunsAPostedStep)
{
    const auto runUntil = [] (const std::function<bool()>& condition)
    { return runMessageLoopUntil (condition, std::chrono::seconds (30), 10); };
    app.selectProgram (1, true);
    app.setPostedActionsPolledOnFrames (true);
    // With frames polling, the quiet interval grows from 100 ms to 1000 ms.
    ASSERT_TRUE (runUntil ([this] { return app.getPostedActionPollIntervalMs() == 1000; }));

    // The first step goes from Alpha to Bravo in the frame's own poll, and delivering it puts the
    // queue back on its short interval.
    app.routeMidiMessage (cc (20, 1));
    app.pollPostedActionsOnFrame();
    EXPECT_EQ (currentProgramName(), "Bravo") << "the frame's poll ran the step";
    EXPECT_EQ (app.getPostedActionPollIntervalMs(), 10) << "while actions come, the queue's own timer polls";

    app.routeMidiMessage (cc (20, 1));
    // The same call does nothing now, because the interval is short again. The second step, to
    // Charlie, is left to the timer and needs the message loop to run.
    app.pollPostedActionsOnFrame();
    EXPECT_EQ (currentProgramName(), "Bravo") << "a frame leaves a busy queue to its timer";
    ASSERT_TRUE (runUntil ([this] { return currentProgramName() == "Charlie"; }));

    // Without frames the timer is on its own again and must settle at 100 ms instead of staying at
    // 1000 ms.
    app.setPostedActionsPolledOnFrames (false);
    ASSERT_TRUE (runUntil ([this] { return app.getPostedActionPollIntervalMs() == 100; }));
}

TEST_F (PresetStepTests, SteppingDropsUnsavedEditsOfTheProgramLeft)
{
    app.selectProgram (1, true);
    // Kept so that the program can still be examined after the step has moved on to another one.
    Program* alpha = app.getCurrentProgramObject();
    app.getParameters()[1]->setValueNotifyingHost (0.9f);
    ASSERT_TRUE (alpha->isModified());

    send ({ cc (20, 127) });
    EXPECT_EQ (currentProgramName(), "Bravo");
    EXPECT_FALSE (alpha->isModified());
    // 0.25 is the value stored before the edit, so leaving the program must restore the value as
    // well as clear the modified flag.
    EXPECT_FLOAT_EQ (alpha->getParameter (1).value, 0.25f);
}

TEST_F (PresetStepTests, NothingHappensWhenNoOtherProgramCanBeReached)
{
    // A bank of one program; a bank whose only other program is a default one.
    struct Case
    {
        const char* bank;
        std::vector<const char*> programs;
        int current;
    };
    // "Single" holds just its "Default" at index 0. In "Pair", Alpha is at index 1, and a step in
    // either direction meets only the default program before coming back to Alpha.
    const Case cases[] = { { "Single", {}, 0 }, { "Pair", { "Alpha" }, 1 } };
    for (const Case& c : cases)
    {
        app.addBank (c.bank, c.programs, true);
        app.selectProgram (c.current, true);
        // The edit serves as a marker: selecting the same program again would drop it and clear
        // the modified flag.
        app.getParameters()[1]->setValueNotifyingHost (0.9f);
        // Counted after the setup's own selections, so any difference comes from the two steps.
        const int selections = app.programSelections;

        send ({ cc (20, 127), cc (21, 127) });
        EXPECT_EQ (app.getCurrentBank()->getCurrentProgramIndex(), c.current) << c.bank;
        EXPECT_EQ (app.programSelections, selections) << c.bank;
        EXPECT_TRUE (app.getCurrentProgramObject()->isModified()) << "nothing reverted in " << c.bank;
    }
}

//==============================================================================
class UserSelectedTests : public AudioApplicationMidiTests
{
protected:
    void SetUp() override
    {
        AudioApplicationMidiTests::SetUp();
        // "Warm" comes before "User Preset 1" in the bank, so a test that lands on the latter
        // shows that it is not simply the first program after "Default".
        app.addBank ("User Presets 1", { "Warm", "User Preset 1" }, false);
        app.addBank ("Live", { "Alpha", "Bravo" }, false);
        defaultBank = app.getProgramBanks().indexOfBank ("Default");
        // Tests start outside the added banks, so a selection that takes effect also changes the
        // bank.
        app.selectBank (defaultBank, true);
    }

    void sendSelection (const Variant& data)
    {
        {
            TestApplication::ScopedProgramChange change (app);
            // Leaves one binding on number 30; otherwise the selections of earlier calls would run
            // again with the new one. The inner scope ends the change before `bind` opens its own.
            handler->getBindings (true, true).clear();
        }
        bind (true, true, 30, presetUserSelected, 0.0f, 1.0f, false, data);
        send ({ pc (30) });
    }

    std::string currentBankName() { return app.getCurrentBank()->getName().toStdString(); }

    int defaultBank = -1;
};

TEST_F (UserSelectedTests, DefaultNamesStandForTheFirstUserPreset)
{
    // A bank called "Default" does exist and is the current one, yet the pair leads to the user
    // bank. The spelling "dEFAULT" shows that case is ignored here too.
    sendSelection (selection ("Default", "dEFAULT"));
    EXPECT_EQ (currentBankName(), "User Presets 1");
    EXPECT_EQ (currentProgramName(), "User Preset 1");
    EXPECT_EQ (app.specialActions, (std::vector<int> { presetUserSelected }));
}

TEST_F (UserSelectedTests, SelectsBankAndProgramByNameIgnoringCase)
{
    sendSelection (selection ("LIVE", "bravo"));
    EXPECT_EQ (currentBankName(), "Live");
    EXPECT_EQ (currentProgramName(), "Bravo");

    // The same selection again is forced: the program is applied once more.
    const int selections = app.programSelections;
    // Case differs from the first call, but bank and program are the same. The count must still
    // rise by one, so a selection of the current program is not skipped.
    sendSelection (selection ("live", "Bravo"));
    EXPECT_EQ (app.programSelections, selections + 1);
}

TEST_F (UserSelectedTests, DropsUnsavedEditsOfTheProgramLeft)
{
    // Points to the program in the starting bank, which is checked after the selection has moved
    // to another bank.
    Program* before = app.getCurrentProgramObject();
    app.getParameters()[1]->setValueNotifyingHost (0.9f);
    sendSelection (selection ("Live", "Alpha"));
    EXPECT_EQ (currentProgramName(), "Alpha");
    EXPECT_FALSE (before->isModified());
}

TEST_F (UserSelectedTests, IncompleteOrUnknownSelectionsChangeNothing)
{
    Variant bankNotText = Variant::makeObject();
    bankNotText.setProperty ("Bank", Variant (3));
    bankNotText.setProperty ("Preset", Variant ("Alpha"));
    Variant presetMissing = Variant::makeObject();
    presetMissing.setProperty ("Bank", Variant ("Live"));
    Variant array = Variant::makeArray();
    array.getElements()->add (Variant ("Live"));

    // Each entry fails at a different point: data that is no object, a name that is missing or not
    // text, and names that match nothing. In the last case the bank exists, but it must not be
    // selected when its preset is not found.
    const std::vector<std::pair<const char*, Variant>> cases = {
        { "null data", Variant() },
        { "text data", Variant ("Live") },
        { "array data", array },
        { "bank not a text", bankNotText },
        { "preset missing", presetMissing },
        { "unknown bank", selection ("Studio", "Alpha") },
        { "unknown preset", selection ("Live", "Zulu") },
    };
    for (const auto& [name, data] : cases)
    {
        const int selections = app.programSelections;
        sendSelection (data);
        EXPECT_EQ (app.getCurrentBankIndex(), defaultBank) << name;
        // The bank index alone would miss a renewed selection of the same program; the count
        // catches it.
        EXPECT_EQ (app.programSelections, selections) << name;
    }
}

TEST_F (AudioApplicationMidiTests, TunerAndTapTempoTargetsDoNothingInTheAdapter)
{
    bind (true, false, 40, tunerShowHide);
    // The tap flag is set on purpose: the special target takes precedence over it, so no tap
    // history is created.
    bind (true, false, 40, tapTempo, 0.0f, 1.0f, true);
    const int selections = app.programSelections;
    send ({ cc (40, 127) });
    EXPECT_EQ (app.specialActions, (std::vector<int> { tunerShowHide, tapTempo }));
    EXPECT_EQ (app.programSelections, selections);
    EXPECT_TRUE (app.parameterChanges.empty());
    EXPECT_EQ (app.getTapTempo(), nullptr) << "a special tap target is a special action, not a tap";
}

//==============================================================================
TEST_F (AudioApplicationMidiTests, ThirdTapOfEvenTapsSetsTheScaledInterval)
{
    // The taps are 500 ms apart on bounds of 0 to 1000, which gives 0.5. One tap has no interval
    // and two taps set nothing yet, so the value comes with the third.
    const int64_t start = 1'700'000'000'000;
    app.performTap (start, 0.0f, 1000.0f, 4);
    app.performTap (start + 500, 0.0f, 1000.0f, 4);
    EXPECT_TRUE (app.parameterChanges.empty());
    app.performTap (start + 1000, 0.0f, 1000.0f, 4);
    EXPECT_EQ (app.parameterChanges, (std::vector<std::pair<int, float>> { { 4, 0.5f } }));
    ASSERT_NE (app.getTapTempo(), nullptr);
    EXPECT_DOUBLE_EQ (app.getTapTempo()->getLastIntervalMs(), 500.0);

    // A tap 4000 ms later sets nothing.
    app.performTap (start + 5000, 0.0f, 1000.0f, 4);
    EXPECT_EQ (app.parameterChanges.size(), 1u);
}

TEST_F (AudioApplicationMidiTests, TapIntervalsOutsideTheBindingBoundsGiveTheEnds)
{
    struct Case
    {
        float min;
        float max;
        int64_t interval;
        float expected;
    };
    // The expected value is (interval - min) / (max - min), held to 0 to 1: 150 on 100 to 300
    // gives 50 / 200 = 0.25, and 400 gives 1. Equal bounds leave a zero divisor, and the result
    // must be 0.
    const Case cases[] = {
        { 100.0f, 300.0f, 400, 1.0f }, { 100.0f, 300.0f, 50, 0.0f },  { 100.0f, 300.0f, 150, 0.25f },
        { 100.0f, 300.0f, 300, 1.0f }, { 100.0f, 300.0f, 100, 0.0f }, { 250.0f, 250.0f, 250, 0.0f },
    };
    int64_t t = 1'700'000'000'000;
    for (const Case& c : cases)
    {
        t += 10000; // a long pause starts a new measurement
        app.parameterChanges.clear();
        // The time is advanced before each call, so the three taps are `interval` apart. Only the
        // third may add a change, which is why the list is expected to hold a single entry.
        for (int i = 0; i < 3; ++i)
            app.performTap (t += c.interval, c.min, c.max, 0);
        EXPECT_EQ (app.parameterChanges, (std::vector<std::pair<int, float>> { { 0, c.expected } })) << c.interval;
    }
}

TEST_F (AudioApplicationMidiTests, TapsWithoutAHostParameterStillEnterTheHistory)
{
    app.performTap (1'700'000'000'000, 0.0f, 1000.0f, 99);
    app.performTap (1'700'000'000'500, 0.0f, 1000.0f, -1);
    app.performTap (1'700'000'001'000, 0.0f, 1000.0f, 99);
    EXPECT_TRUE (app.parameterChanges.empty());
    ASSERT_NE (app.getTapTempo(), nullptr);
    // Index 0 is the latest tap. An interval of 500 ms shows that the middle tap, with target -1,
    // was counted too.
    EXPECT_EQ (app.getTapTempo()->getTime (0), 1'700'000'001'000);
    EXPECT_DOUBLE_EQ (app.getTapTempo()->getLastIntervalMs(), 500.0);
}

TEST_F (AudioApplicationMidiTests, TapBindingsPostTheWallClockTime)
{
    bind (true, false, 50, 4, 0.0f, 1000.0f, true);
    const int64_t before = juce::Time::currentTimeMillis();
    app.routeMidiMessage (cc (50, 127));
    // Read after routing but before the dispatch. The tap's time must not be later than this, so
    // it has to be taken when the message arrives and not when the action runs.
    const int64_t after = juce::Time::currentTimeMillis();
    EXPECT_EQ (app.getTapTempo(), nullptr) << "the tap waits for the message thread";

    app.dispatchPostedActions();
    ASSERT_NE (app.getTapTempo(), nullptr);
    EXPECT_GE (app.getTapTempo()->getTime (0), before);
    EXPECT_LE (app.getTapTempo()->getTime (0), after);
    EXPECT_TRUE (app.parameterChanges.empty()) << "one tap after a long pause gives no value";
}

//==============================================================================
TEST_F (AudioApplicationMidiTests, LearnRequestArmsTheHandler)
{
    // Filled with leftovers from an earlier learn, so that the request can be seen to reset all
    // three fields.
    handler->replacedBinding.target = 3;
    handler->replacedBinding.kind = MidiBinding::controlChange;
    handler->replacedBinding.number = 12;

    MidiLearnRequest request;
    request.scope = 1;
    request.target = tapTempo;
    request.min = 100.0f;
    request.max = 900.0f;
    request.data = Variant ("x");
    // Deliberately false, since the target alone has to turn the flag on.
    request.tap = false;
    app.midiLearnRequested (request);

    EXPECT_TRUE (handler->learning);
    const MidiBinding& learn = handler->learnBinding;
    EXPECT_EQ (learn.scope, 1);
    EXPECT_EQ (learn.target, tapTempo);
    // The kind and number stay unset while armed; they are filled in from the message that is
    // taken.
    EXPECT_EQ (learn.kind, MidiBinding::noMessage);
    EXPECT_EQ (learn.number, -1);
    EXPECT_FLOAT_EQ (learn.min, 100.0f);
    EXPECT_FLOAT_EQ (learn.max, 900.0f);
    EXPECT_EQ (learn.data, Variant ("x"));
    EXPECT_TRUE (learn.tap) << "the tap tempo target always learns a tap binding";
    EXPECT_EQ (handler->replacedBinding.target, -1);
    EXPECT_EQ (handler->replacedBinding.kind, MidiBinding::noMessage);
    EXPECT_EQ (handler->replacedBinding.number, -1);
}

TEST_F (AudioApplicationMidiTests, LearnRequestKeepsTheTapFlagOfOtherTargetsAndRefusesOtherScopes)
{
    struct Case
    {
        int scope;
        int target;
        bool tap;
        bool arms;
        bool learnedTap;
    };
    // Scopes 0 and 1 arm the handler, while 2 and -1 are refused. The tap flag is passed on as
    // requested for parameter 2 and for `presetNext`.
    const Case cases[] = { { 0, 2, false, true, false },
                           { 0, 2, true, true, true },
                           { 1, presetNext, false, true, false },
                           { 2, 2, false, false, false },
                           { -1, 2, false, false, false } };
    for (const Case& c : cases)
    {
        // An accepted request leaves the handler armed, so both fields are reset to keep one case
        // from showing through in the next.
        handler->learning = false;
        handler->learnBinding = MidiBinding();
        MidiLearnRequest request;
        request.scope = c.scope;
        request.target = c.target;
        request.tap = c.tap;
        app.midiLearnRequested (request);
        EXPECT_EQ (handler->learning, c.arms) << c.scope << " " << c.target;
        if (c.arms)
            EXPECT_EQ (handler->learnBinding.tap, c.learnedTap) << c.scope << " " << c.target;
        else
            EXPECT_EQ (handler->learnBinding.target, -1);
    }
}

TEST_F (AudioApplicationMidiTests, ArmedLearnTakesTheNextControlOrProgramChange)
{
    struct Case
    {
        juce::MidiMessage message;
        int kind;
        int number;
    };
    // The messages come on channels 3 and 9, which play no part in what is learned.
    const Case cases[] = { { cc (42, 100, 3), MidiBinding::controlChange, 42 },
                           { pc (17, 9), MidiBinding::programChange, 17 } };
    for (const Case& c : cases)
    {
        MidiLearnRequest request;
        request.scope = 0;
        request.target = 1;
        request.min = 0.1f;
        request.max = 0.6f;
        app.midiLearnRequested (request);

        // Anything else passes through, and the learn stays armed.
        app.routeMidiMessage (juce::MidiMessage::noteOn (1, 42, static_cast<juce::uint8> (90)));
        app.routeMidiMessage (c.message);
        EXPECT_TRUE (handler->learning) << "completed on the message thread";
        EXPECT_EQ (handler->findBinding (false, c.kind, 1, static_cast<unsigned char> (c.number)), nullptr);

        app.dispatchPostedActions();
        EXPECT_FALSE (handler->learning);
        // The request had scope 0, so the binding is looked up among the preset's own, which is
        // what `false` selects.
        const MidiBinding* learned = handler->findBinding (false, c.kind, 1, static_cast<unsigned char> (c.number));
        ASSERT_NE (learned, nullptr) << c.kind;
        EXPECT_FLOAT_EQ (learned->min, 0.1f);
        EXPECT_FLOAT_EQ (learned->max, 0.6f);
        EXPECT_TRUE (app.parameterChanges.empty()) << "the learned message is not passed on";
    }

    // The next message drives the new binding.
    app.routeMidiMessage (cc (42, 127));
    // Controller 42 still drives parameter 1 although program change 17 was learned for it
    // afterwards. Value 127 gives the learned maximum of 0.6.
    ASSERT_EQ (app.parameterChanges.size(), 1u);
    EXPECT_EQ (app.parameterChanges[0].first, 1);
    EXPECT_FLOAT_EQ (app.parameterChanges[0].second, 0.6f);
}

// The first CC or PC takes the learn; the messages after it, in the same block or before the
// completion runs, go to their bindings instead of being lost.
TEST_F (AudioApplicationMidiTests, MessagesAfterTheOneTakenForALearnReachTheirBindings)
{
    bind (false, false, 11, 0);
    bind (true, true, 12, 1, 0.2f, 0.7f);
    MidiLearnRequest request;
    request.scope = 0;
    request.target = 2;
    app.midiLearnRequested (request);

    // Controller 10 is taken for the learn. Number 11 then sets parameter 0 to 1.0, and program
    // change 12 lifts parameter 1 from its stored 0.25 to 0.7. Number 13 has no binding and must
    // not be learned either.
    app.routeMidiMessage (cc (10, 1));
    app.routeMidiMessage (cc (11, 127));
    app.routeMidiMessage (pc (12));
    app.routeMidiMessage (cc (13, 1));
    EXPECT_EQ (app.parameterChanges, (std::vector<std::pair<int, float>> { { 0, 1.0f }, { 1, 0.7f } }));

    app.dispatchPostedActions();
    EXPECT_FALSE (handler->learning);
    EXPECT_NE (handler->findBinding (false, MidiBinding::controlChange, 2, 10), nullptr);
    EXPECT_EQ (handler->findBinding (false, MidiBinding::controlChange, 2, 11), nullptr);
    EXPECT_EQ (handler->findBinding (false, MidiBinding::programChange, 2, 12), nullptr);
    EXPECT_EQ (handler->findBinding (false, MidiBinding::controlChange, 2, 13), nullptr);
}

// A learn armed again before the taken message's completion runs waits for a message of its own,
// and a learn armed on the handler directly after a completed one is taken as well.
TEST_F (AudioApplicationMidiTests, EachArmingTakesItsOwnMessage)
{
    MidiLearnRequest first;
    first.scope = 0;
    first.target = 2;
    app.midiLearnRequested (first);
    app.routeMidiMessage (cc (20, 1));

    MidiLearnRequest second;
    second.scope = 0;
    second.target = 3;
    // Controller 20 has been taken, but its completion is still queued. That completion must not
    // fill in the new request, so target 3 stays without a binding and the handler stays armed.
    app.midiLearnRequested (second);
    app.dispatchPostedActions();
    EXPECT_TRUE (handler->learning) << "the message was taken for the first arming";
    EXPECT_EQ (handler->findBinding (false, MidiBinding::controlChange, 3, 20), nullptr);

    send ({ cc (21, 1) });
    EXPECT_FALSE (handler->learning);
    EXPECT_NE (handler->findBinding (false, MidiBinding::controlChange, 3, 21), nullptr);

    {
        TestApplication::ScopedProgramChange change (app);
        // Arms the handler by writing its fields directly, without `midiLearnRequested`, so
        // routing has to notice an arming it was not told about.
        handler->learnBinding.target = 4;
        handler->learnBinding.scope = 0;
        handler->learning = true;
    }
    send ({ cc (22, 1) });
    EXPECT_FALSE (handler->learning);
    EXPECT_NE (handler->findBinding (false, MidiBinding::controlChange, 4, 22), nullptr);
}

//==============================================================================
TEST_F (AudioApplicationMidiTests, MessagesDuringAProgramChangeAreReplayedInOrderByTheNextBlock)
{
    bind (true, false, 7, 0);
    bind (true, false, 8, presetNext);
    app.addBank ("Live", { "Alpha", "Bravo" }, true);
    app.selectProgram (1, true);
    app.parameterChanges.clear();

    withProgramChangeHeldElsewhere (
        [this]
        {
            app.routeMidiMessage (cc (7, 0));
            // Uses the other entry point on purpose: both must defer, and into the same order.
            app.handleMidiMessage (cc (7, 127));
            app.routeMidiMessage (juce::MidiMessage::midiClock()); // needs no read: not kept
            app.routeMidiMessage (cc (8, 127));
            // A block while the change still holds tries the first message again and keeps it first.
            runBlock();
            app.dispatchPostedActions();
            // Neither list may change while the change is held, even though both a block and a
            // dispatch ran in the meantime.
            EXPECT_TRUE (app.parameterChanges.empty());
            EXPECT_TRUE (app.specialActions.empty());
        });
    EXPECT_TRUE (app.parameterChanges.empty()) << "nothing is replayed before the next block";

    // Values 0 and 127 replay as 0.0 and then 1.0, which shows the order. The deferred step is
    // only posted by this block and still needs the dispatch below, which moves from index 1 to 2.
    runBlock();
    EXPECT_EQ (app.parameterChanges, (std::vector<std::pair<int, float>> { { 0, 0.0f }, { 0, 1.0f } }));
    app.dispatchPostedActions();
    EXPECT_EQ (app.specialActions, (std::vector<int> { presetNext }));
    EXPECT_EQ (currentProgramName(), "Bravo");
}

TEST_F (AudioApplicationMidiTests, ALearnCompletesFromAMessageReplayedAfterAProgramChange)
{
    MidiLearnRequest request;
    request.scope = 0;
    request.target = 3;
    app.midiLearnRequested (request);

    withProgramChangeHeldElsewhere ([this] { app.routeMidiMessage (cc (66, 5)); });
    app.dispatchPostedActions();
    // The deferred message has not been taken yet, so there is no completion for the dispatch to
    // run and the learn stays armed.
    EXPECT_TRUE (handler->learning);

    runBlock();
    app.dispatchPostedActions();
    EXPECT_FALSE (handler->learning);
    EXPECT_NE (handler->findBinding (false, MidiBinding::controlChange, 3, 66), nullptr);
}

TEST_F (AudioApplicationMidiTests, BlocksWithoutDeferredMessagesReplayNothing)
{
    // The binding is there so that a replayed message would become visible as a change.
    bind (true, false, 7, 0);
    runBlock();
    runBlock();
    EXPECT_TRUE (app.parameterChanges.empty());
}

TEST_F (AudioApplicationMidiTests, AFullQueueDropsFurtherActionsAndRecoversAfterDispatch)
{
    bind (true, false, 40, tunerShowHide);
    // 400 actions exceed the capacity, so at least 144 of them are dropped during routing. One
    // dispatch then empties the queue.
    for (int i = 0; i < 400; ++i)
        app.routeMidiMessage (cc (40, 127));
    app.dispatchPostedActions();
    // The queue holds 256 slots (the FIFO keeps one of them free).
    EXPECT_GE (app.specialActions.size(), 255u);
    EXPECT_LE (app.specialActions.size(), 256u);

    app.specialActions.clear();
    // A full queue must not stay blocked: after the dispatch one message again gives one action.
    send ({ cc (40, 127) });
    EXPECT_EQ (app.specialActions.size(), 1u);
}

TEST_F (AudioApplicationMidiTests, SelectionTextsOutliveTheBindingThatPostedThem)
{
    app.addBank ("Live", { "Alpha", "Bravo" }, false);
    bind (true, false, 60, presetUserSelected, 0.0f, 1.0f, false, selection ("Live", "Bravo"));
    app.routeMidiMessage (cc (60, 127));

    // The binding and its data go before the action runs.
    {
        TestApplication::ScopedProgramChange change (app);
        // Destroys the binding together with its data object while the action is still queued. The
        // action must hold its own copy of both names, as there is nothing left to read them from.
        handler->getBindings (true, false).clear();
    }
    app.dispatchPostedActions();
    EXPECT_EQ (app.getCurrentBank()->getName().toStdString(), "Live");
    EXPECT_EQ (currentProgramName(), "Bravo");
}
} // namespace

// A plug-in going away first stops the posted actions: the pending ones and any posted later are
// dropped, bindings of parameters still act.
TEST_F (AudioApplicationMidiTests, StoppedPostedActionsAreDroppedForGood)
{
    // One binding needs the queue and the other does not, so the test can tell stopped actions
    // from stopped routing.
    bind (true, false, 8, presetNext);
    bind (true, false, 9, 0);
    app.addBank ("Live", { "Alpha", "Bravo" }, true);
    app.selectProgram (1, true);
    ASSERT_EQ (currentProgramName(), "Alpha");
    app.parameterChanges.clear();

    // This step is already queued when the actions are stopped, while the one sent afterwards
    // comes too late. Had either run, the program would be Bravo.
    app.routeMidiMessage (cc (8, 127));
    app.stopPostedActions();
    send ({ cc (8, 127), cc (9, 127) });
    EXPECT_EQ (currentProgramName(), "Alpha") << "no preset step ran";
    EXPECT_EQ (app.parameterChanges, (std::vector<std::pair<int, float>> { { 0, 1.0f } }));
}
