/*
 * Checks the wizard's tracing page against the session behind it: what the page shows for a given
 * state, what a click changes, and what a real training run leaves behind. The state tests write
 * the run's flags by hand and call refresh(), while the run tests press the start button and let
 * tickUntil() pump messages and tick the host until a condition holds. Two engine wrappers go in
 * through onTrainerPrepared, one to park the trainer in its second epoch and one to count live
 * engines. They report through shared, atomic state, because the trainer works on its own thread
 * and is gone before the last checks read the results. A gate that should stop a run has to be
 * closed before the start button is clicked.
 */
#include "ShortTraining.h"
#include "TracerWizardFixture.h"

#include "gui/tracer/CallOutBoxLabelComponent.h"
#include "gui/tracer/NeuralTracerPageTracingComponent.h"
#include "support/ForwardingCompute.h"
#include "support/HoldGate.h"
#include "support/TracerFixtures.h"
#include "support/gui/HeadlessPeer.h"
#include "tensor/ggml-backend.h"
#include "tensor/ggml-wgpu.h"
#include "zezida_voradi/player/TraceMetadataNames.h"
#include "zezida_voradi/training/TrainingCompute.h"

#include <atomic>
#include <chrono>
#include <memory>

// This file's names stay its own when the program's files compile in batches.
namespace tracer_tracing_page_tests
{

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::HoldGate;
using corvane::test::MessageThreadWatch;
using corvane::test::pumpMessages;
using corvane::test::TracerFixtures;
using corvane::test::TracerWizard;
using Page = NeuralTracerPageTracingComponent;

// Where the trainer's thread stands at the hold, shared by the test and the engine.
struct EpochHold
{
    // True from the moment the trainer reaches the gate until the gate lets it go. The tests poll
    // it to learn that the second epoch is in flight.
    std::atomic<bool> held { false };
    // Keeps what pass() returned, which tells a gate opened by the test from one that gave up at
    // its time limit. It stays false until the hold is over.
    std::atomic<bool> passedOpenGate { false };
};

// The trainer's own engine, held at the end of its second epoch (before the parameters are read back)
// while the test's gate is closed, so that the run is known to be in the middle of an epoch. Runs on the
// trainer's thread.
class HeldCompute : public corvane::test::ForwardingCompute
{
public:
    // Takes over the real engine and forwards to it. The hold is shared rather than owned, since
    // the tests still read it after the trainer has destroyed this wrapper.
    HeldCompute (std::unique_ptr<TrainingCompute> engine, HoldGate::Passage gatePassage,
                 std::shared_ptr<EpochHold> sharedHold)
        : ForwardingCompute (std::move (engine)), passage (std::move (gatePassage)), hold (std::move (sharedHold))
    {
    }

    // Counts its own calls as epochs: the first goes straight through, the second stops at the
    // gate, and later ones go straight through again because the counter has moved past 2.
    void readBackParameters() override
    {
        if (++epochs == 2)
        {
            hold->held = true;
            // The result is stored before held falls, so a reader that has seen held rise and fall
            // finds the result of this pass in place.
            hold->passedOpenGate = passage.pass();
            hold->held = false;
        }
        // Forwarded after the hold, so during the wait the inner engine has not yet been asked for
        // this epoch's parameters.
        inner->readBackParameters();
    }

private:
    HoldGate::Passage passage;
    std::shared_ptr<EpochHold> hold;
    // A plain int is enough, since the trainer's thread is the one that counts; the tests look at
    // the shared hold instead.
    int epochs = 0;
};

// The engines of runs not destroyed yet, counted by a wrapper the trainer holds in place of its own.
class CountedCompute : public corvane::test::ForwardingCompute
{
public:
    CountedCompute (std::unique_ptr<TrainingCompute> engine, std::shared_ptr<std::atomic<int>> liveEngines)
        : ForwardingCompute (std::move (engine)), live (std::move (liveEngines))
    {
        ++*live;
    }
    // A derived destructor's body runs before the base is destroyed, so the count drops just
    // before the wrapped engine itself goes.
    ~CountedCompute() override { --*live; }

private:
    // Shared with the test, so the count can still be read once the engine is gone.
    std::shared_ptr<std::atomic<int>> live;
};

// The threads of this process now.
int processThreadCount()
{
    // Linux lists one directory per thread here, the calling thread included, so a process with a
    // single thread gives 1.
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

// The resident memory of this process now, in kilobytes.
juce::int64 residentKilobytes()
{
    // A line such as "VmRSS:   20480 kB" is cut after the colon and trimmed to "20480 kB"; the
    // number parser then stops at the space and gives 20480.
    for (const auto& line : juce::StringArray::fromLines (juce::File ("/proc/self/status").loadFileAsString()))
        if (line.startsWith ("VmRSS:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    // No such line was found. The memory test asserts a figure above zero, so this value fails
    // there instead of passing as a very small process.
    return -1;
}

const juce::Colour red (0xffff0000);
// The text colour expected on the label of the selected mode; the other mode's label is white.
const juce::Colour accent (0xff43fe65);

// Adds a scratch folder, access to the tracing page and a bounded wait to the wizard fixture.
// Setting up goes base first and folder second. Tearing down cancels the run, then ends the
// session, and removes the folder last, when the session that was given its files is gone.
class TracerTracingPage : public TracerWizard
{
protected:
    void SetUp() override
    {
        TracerWizard::SetUp();
        // juce::TemporaryFile picks an unused name but creates nothing, so the folder has to be
        // made here.
        folder.getFile().createDirectory();
    }
    void TearDown() override
    {
        // Whatever a test left running stops before the session goes.
        tracing.trainingWrapper.run->cancel();
        TracerWizard::TearDown();
        // TemporaryFile's own clean-up does not empty a directory, so the contents are removed
        // explicitly.
        folder.getFile().deleteRecursively();
    }

    Page& showTracingPage()
    {
        host->showPage (3);
        auto* page = dynamic_cast<Page*> (host->getCurrentPage());
        // A gtest ASSERT returns without a value and so cannot be used in a function that returns
        // a reference; hence EXPECT.
        EXPECT_NE (page, nullptr);
        return *page;
    }

    // The session's reference becomes the seeded tone and its one recording the known amplifier's answer,
    // checked; runs train at 16 kHz on the smallest network for the given number of epochs, on the
    // CPU.
    void prepareSession (int epochs)
    {
        corvane::test::prepareShortTraining (tracing, folder.getFile(), epochs);
        ASSERT_TRUE (tracing.recordingsValid);
    }

    // Ticks the host every 10 ms until the condition holds or a minute has passed.
    template <typename Condition>
    bool tickUntil (Condition condition)
    {
        // The steady clock keeps the limit at a minute even if the system time is changed during
        // the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        while (! condition() && std::chrono::steady_clock::now() < deadline)
        {
            pumpMessages (10);
            tick();
        }
        // The condition is evaluated once more after the loop, so one that comes true on the last
        // tick still counts. Conditions passed in must therefore bear being called again after
        // they have held.
        return condition();
    }

    juce::TemporaryFile folder;
};
} // namespace

TEST_F (TracerTracingPage, EachRunStateSetsTheButtonTheStatusAndTheIcons)
{
    auto& page = showTracingPage();
    auto& run = *tracing.trainingWrapper.run;
    // One row of session state and the page expected for it. Kind 0 takes its state from the run's
    // own flags, kind 1 from batchState (1 running, 2 cancelling, 4 finished with failures), and
    // another kind shows the idle page whatever the flags say.
    struct Case
    {
        const char* name;
        int sessionKind;
        int batchState;
        bool running, cancelling, finished;
        const char* message;
        bool recordingsValid;
        const char* caption;
        bool startEnabled;
        const char* status;
        juce::Colour statusColour;
        bool finishedIcon;
    };
    const auto white = juce::Colours::white;
    // The two idle rows differ in recordingsValid alone, which decides whether the start button is
    // enabled. The "running" row carries a message that must not replace the progress text,
    // whereas the same field on the stopped "numerical error" row turns the status into the red
    // error text. The last row sets both running and finished, yet expects idle because its kind
    // is 2.
    const Case cases[] = {
        { "idle", 0, 0, false, false, false, "", false, "Start Tracing", false, "", white, false },
        { "idle, valid", 0, 0, false, false, false, "", true, "Start Tracing", true, "", white, false },
        { "running", 0, 0, true, false, false, "Local Tracing in progress...", true, "Cancel Tracing", true,
          "Tracing in progress...", white, false },
        { "cancelling", 0, 0, true, true, false, "", true, "Cancel In Progress...", false, "Cancel in progress...",
          white, false },
        { "finished", 0, 0, false, false, true, "", true, "Restart Tracing", true, "Tracing is complete", white, true },
        { "numerical error", 0, 0, false, false, false, "Numerical error occurred during tracing", true,
          "Start Tracing", true, "A Tracing error has occurred - please try again or check the processed audio file",
          red, false },
        { "batch running", 1, 1, false, false, false, "", true, "Cancel Tracing", true, "Tracing in progress...", white,
          false },
        { "batch cancelling", 1, 2, false, false, false, "", true, "Cancel In Progress...", false,
          "Cancel in progress...", white, false },
        { "batch finished with failures", 1, 4, false, false, false, "", true, "Restart Tracing", true,
          "Tracing is complete", white, true },
        { "unknown kind", 2, 1, true, false, true, "", true, "Start Tracing", true, "", white, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every field is written for every row, so no row depends on what the one before it left
        // behind.
        tracing.sessionKind = c.sessionKind;
        tracing.state.store (c.batchState);
        run.running.store (c.running);
        run.cancelling.store (c.cancelling);
        run.succeeded.store (c.finished);
        run.setErrorText (c.message);
        tracing.recordingsValid = c.recordingsValid;
        page.refresh();

        // Cancelling counts as running: batch state 2 keeps the controls locked just as 1 does,
        // and the "cancelling" row of kind 0 has its running flag set. State 4 and kind 2 leave
        // them usable.
        const bool running =
            c.sessionKind == 0 ? c.running : c.sessionKind == 1 && (c.batchState == 1 || c.batchState == 2);
        EXPECT_EQ (page.startButton.getButtonText(), c.caption);
        EXPECT_EQ (page.startButton.isEnabled(), c.startEnabled);
        EXPECT_EQ (page.statusLabel.getText(), c.status);
        EXPECT_EQ (page.statusLabel.findColour (juce::Label::textColourId), c.statusColour);
        EXPECT_EQ (page.finishedIcon.isVisible(), c.finishedIcon);
        EXPECT_EQ (page.busyIndicator.isVisible(), running);
        // The mode and back end cannot be changed during a run. The casts give the braced list one
        // element type.
        for (juce::Component* control :
             { static_cast<juce::Component*> (page.modeButtons[0]), static_cast<juce::Component*> (page.modeButtons[1]),
               static_cast<juce::Component*> (&page.backendComboBox),
               static_cast<juce::Component*> (&page.backendInfoButton) })
            EXPECT_EQ (control->isEnabled(), ! running);
        for (juce::Component* faded : { static_cast<juce::Component*> (page.modeButtons[1]),
                                        static_cast<juce::Component*> (page.modeLabels[0]) })
            EXPECT_FLOAT_EQ (faded->getAlpha(), running ? 0.2f : 1.0f);
    }
}

TEST_F (TracerTracingPage, ARunWithoutTheAskedForGpuSaysSoUnderItsStateWhileItRuns)
{
    auto& page = showTracingPage();
    auto& run = *tracing.trainingWrapper.run;
    tracing.sessionKind = 0;
    tracing.recordingsValid = true;
    run.setBackendNote ("No GPU was found: training on the CPU");
    struct Case
    {
        bool running, cancelling, finished;
        const char* status;
    };
    // The note follows the status after a line break in the first row. Once the run is cancelling,
    // finished or idle, the same stored note must not appear.
    const Case cases[] = { { true, false, false, "Tracing in progress...\nNo GPU was found: training on the CPU" },
                           { true, true, false, "Cancel in progress..." },
                           { false, false, true, "Tracing is complete" },
                           { false, false, false, "" } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.status);
        run.running.store (c.running);
        run.cancelling.store (c.cancelling);
        run.succeeded.store (c.finished);
        page.refresh();
        EXPECT_EQ (page.statusLabel.getText(), c.status);
    }
    run.setBackendNote ({});
}

TEST_F (TracerTracingPage, AnUnchangedStateRepaintsNothing)
{
    // The page gets a window of its own with a headless peer, which records the repaint requests
    // that the test inspects.
    corvane::test::HeadlessWindow window ({ 0, 0, 1089, 517 });
    Page page (plugin, NeuralTracerComponentCommons::newTracingSession);
    window.addAndMakeVisible (page);
    page.setBounds (window.getLocalBounds());
    auto& run = *tracing.trainingWrapper.run;
    for (const bool running : { false, true })
    {
        SCOPED_TRACE (running ? "running" : "idle");
        run.running.store (running);
        run.progress.store (0.25);
        // The first refresh takes in the new state and may repaint. Its repaints are dropped, so
        // whatever is recorded afterwards comes from the second refresh, which had nothing new to
        // show.
        page.refresh();
        window.peer().repaints.clear();
        page.refresh();
        EXPECT_TRUE (window.peer().repaints.empty());
        EXPECT_EQ (page.getShownProgress(), 0.25) << "the bar's figure is the page's copy of the record's";
    }
    run.running.store (false);
}

TEST_F (TracerTracingPage, ShowingThePageSelectsTheSessionsModeAndBackEnd)
{
    // A page that has been built but not shown has no mode, back end or caption yet; those arrive
    // when the host shows it. Index -1 is a combo box with nothing selected.
    Page fresh (plugin, NeuralTracerComponentCommons::newTracingSession);
    EXPECT_FALSE (fresh.modeButtons[0]->getToggleState() || fresh.modeButtons[1]->getToggleState());
    EXPECT_TRUE (fresh.modeDescription.isEmpty());
    EXPECT_EQ (fresh.backendComboBox.getSelectedItemIndex(), -1);
    EXPECT_TRUE (fresh.startButton.getButtonText().isEmpty());

    struct Case
    {
        int mode;
        int backend;
        int selectedMode;
        int selectedItem;
    };
    // Back end 5 matches no item, so the box shows no selection while the session keeps its 5.
    for (const auto& c : { Case { 0, 1, 0, 1 }, Case { 1, 0, 1, 0 }, Case { 1, 5, 1, -1 } })
    {
        SCOPED_TRACE (juce::String (c.mode) + " " + juce::String (c.backend));
        tracing.stoppingMode = c.mode;
        tracing.trainingBackend = static_cast<GlobalTrainingWrapper::TrainingBackend> (c.backend);
        // Leaving for another page first makes the next call a real showing of the tracing page,
        // with this case's values already in the session.
        host->showPage (2);
        auto& page = showTracingPage();
        EXPECT_TRUE (page.modeButtons[c.selectedMode]->getToggleState());
        EXPECT_FALSE (page.modeButtons[1 - c.selectedMode]->getToggleState());
        EXPECT_EQ (page.modeLabels[c.selectedMode]->findColour (juce::Label::textColourId), accent);
        EXPECT_EQ (page.modeLabels[1 - c.selectedMode]->findColour (juce::Label::textColourId), juce::Colours::white);
        EXPECT_EQ (page.backendComboBox.getSelectedItemIndex(), c.selectedItem);
        EXPECT_EQ (tracing.trainingBackend, c.backend) << "showing writes nothing";
    }

    auto& page = showTracingPage();
    // The synchronous notification runs the page's handler before the call returns, so the session
    // can be checked on the next line. The last case left the box empty, which makes item 0 a
    // change too; a combo box does not notify when the selection stays the same.
    page.backendComboBox.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (tracing.trainingBackend, GlobalTrainingWrapper::CPU);
    page.backendComboBox.setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (tracing.trainingBackend, GlobalTrainingWrapper::GPU);
}

TEST_F (TracerTracingPage, TheModeDescriptionIsExactAndFollowsTheClickedMode)
{
    tracing.stoppingMode = 1;
    auto& page = showTracingPage();
    const juce::String texts[] = {
        "The Default Training Mode is suitable for Tracing Clean, Low & Mid Gain tones.",
        "The Advanced Training Mode is suitable for Tracing High Gain and Fuzz tones.\n\n This mode has a longer "
        "Training time.",
    };
    EXPECT_EQ (page.modeDescription.getText(), texts[1]);
    // The session starts in mode 1, so the first click switches, the second lands on the mode
    // already selected, and the third switches back.
    for (const int clicked : { 0, 0, 1 })
    {
        SCOPED_TRACE (clicked);
        page.modeButtons[clicked]->triggerClick();
        // triggerClick() posts the click as a message, so it takes effect once the message loop
        // has run.
        pumpMessages (5);
        EXPECT_EQ (tracing.stoppingMode, clicked);
        EXPECT_TRUE (page.modeButtons[clicked]->getToggleState()) << "a click on the selected mode keeps it on";
        EXPECT_EQ (page.modeDescription.getText(), texts[clicked]);
        EXPECT_EQ (page.modeLabels[clicked]->findColour (juce::Label::textColourId), accent);
    }
    // The text height is 0.028 of the page height: 517 gives 14.476. After the resize, 517 / 2 is
    // 258 in integer arithmetic, which gives 7.224.
    EXPECT_NEAR (page.modeDescription.getFont().getHeight(), 14.476f, 1.0e-4f);
    page.setSize (1089 / 2, 517 / 2);
    EXPECT_NEAR (page.modeDescription.getFont().getHeight(), 0.028f * 258.0f, 1.0e-4f);
}

TEST_F (TracerTracingPage, TheBackEndHintOpensBesideItsButton)
{
    auto& page = showTracingPage();
    page.backendInfoButton.triggerClick();
    pumpMessages();
    // The call-out is a child of the page and the label component a child of the call-out, so the
    // search goes two levels down and both loops stop at the first match.
    CallOutBoxLabelComponent* content = nullptr;
    for (int i = 0; i < page.getNumChildComponents() && content == nullptr; ++i)
        if (auto* box = dynamic_cast<juce::CallOutBox*> (page.getChildComponent (i)))
            for (int j = 0; j < box->getNumChildComponents() && content == nullptr; ++j)
                content = dynamic_cast<CallOutBoxLabelComponent*> (box->getChildComponent (j));
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getWidth(), 653);
    EXPECT_EQ (content->getHeight(), 103);
    // The whole text is compared with the page's constant, and the next two checks pin that
    // constant's beginning and end to literal wording.
    EXPECT_EQ (content->getLabel().getText(), Page::backendHint);
    EXPECT_TRUE (content->getLabel().getText().startsWith (
        "In most cases, utilizing your computer's GPU will typically lead to faster Training times.\nHowever, if "));
    EXPECT_TRUE (content->getLabel().getText().endsWith (
        " GPU, then using your computer's CPU may be faster.\n\nPlease be aware: this choice does not impact the "
        "Trace quality."));
}

TEST_F (TracerTracingPage, OnlyAFinishedRunOrAPresentModelLetsTheWizardGoOn)
{
    auto& page = showTracingPage();
    // Without a finished run, a model counts as present when nlohmann::json does not call it
    // empty. Null, {} and [] are empty, but 0, false and "text" are values and let the wizard go
    // on. A finished run is enough by itself, as the row with {} and true shows.
    const struct
    {
        nlohmann::json model;
        bool finished;
        bool canProceed;
    } cases[] = {
        { nlohmann::json(), false, false },        { nlohmann::json::object(), false, false },
        { nlohmann::json::array(), false, false }, { nlohmann::json::object(), true, true },
        { nlohmann::json ("text"), false, true },  { nlohmann::json (0), false, true },
        { nlohmann::json (false), false, true },   { nlohmann::json { { "layers", 1 } }, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.model.dump());
        tracing.modelData = c.model;
        tracing.trainingWrapper.run->succeeded.store (c.finished);
        EXPECT_EQ (page.canProceed(), c.canProceed);
    }
}

TEST_F (TracerTracingPage, StartsThatCannotRunTellWhy)
{
    auto& page = showTracingPage();
    // A recording that passed but whose file is gone.
    TracingRecordingEntry entry;
    // The path points into the scratch folder at a file that was not created. Setting
    // recordingsValid by hand enables the button all the same, so the click gets as far as the
    // check for the file.
    entry.path = Norvex::juce_ext::fromJuce (folder.getFile().getChildFile ("gone.wav").getFullPathName());
    tracing.recordings = { entry };
    tracing.recordingsValid = true;
    page.refresh();
    ASSERT_TRUE (page.startButton.isEnabled());
    {
        // The answerer exists before the click, ready for the alert that the click opens. Its
        // block ends it before the next one is made.
        AlertAnswerer answer ("OK");
        page.startButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        EXPECT_EQ (answer.title, "Error");
        EXPECT_EQ (answer.message, "Please load a processed audio file");
    }
    // The test signal missing: the start stops before the manager is asked.
    const auto tone = corvane::test::toJuceFile (getTracerToneFile());
    const auto moved = tone.getSiblingFile ("TracerTone.moved");
    ASSERT_TRUE (tone.moveFileTo (moved));
    int starts = 0;
    // Stands in for the real starter and counts its calls. A count still at zero shows that the
    // missing tone was noticed earlier.
    tracing.setTrainingStarter (
        [&starts] (const NeuralTraceTracingManager::TrainingRequest&)
        {
            ++starts;
            return juce::String();
        });
    AlertAnswerer answer ("OK");
    page.startButton.triggerClick();
    const bool answered = answer.wait();
    // The tone file goes back before the answer is asserted, because a failed ASSERT leaves the
    // test at once and would leave the file under its other name.
    ASSERT_TRUE (moved.moveFileTo (tone));
    ASSERT_TRUE (answered);
    EXPECT_EQ (answer.message, "TracerTone.wav does not exist. Please reinstall Corvane.");
    EXPECT_EQ (starts, 0);
    EXPECT_EQ (page.startButton.getButtonText(), "Start Tracing");
}

TEST_F (TracerTracingPage, ARealRunProgressesToTheEndAndTheWizardMovesOnWithItsModel)
{
    prepareSession (2);
    auto& page = showTracingPage();
    tick();
    ASSERT_EQ (page.startButton.getButtonText(), "Start Tracing");
    ASSERT_TRUE (page.startButton.isEnabled());
    page.startButton.triggerClick();
    pumpMessages (5);
    EXPECT_EQ (page.startButton.getButtonText(), "Cancel Tracing");
    EXPECT_EQ (page.statusLabel.getText(), "Tracing in progress...");
    EXPECT_FALSE (host->forwardButton.isEnabled());

    double last = 0.0;
    bool neverFell = true;
    // Samples the shown progress on each evaluation and notes whether it ever fell. The wait ends
    // when the running flag is down and the trainer has been released as well. The extra
    // evaluation after the loop is harmless, since it compares the figure with one just read.
    const bool ended = tickUntil (
        [&]
        {
            neverFell = neverFell && page.getShownProgress() >= last;
            last = page.getShownProgress();
            return ! tracing.trainingWrapper.run->running.load() && tracing.trainingWrapper.run->trainer == nullptr;
        });
    ASSERT_TRUE (ended);
    // One more tick lets the page take in the finished state before its texts are checked.
    tick();
    EXPECT_TRUE (neverFell);
    EXPECT_EQ (page.getShownProgress(), 1.0);
    EXPECT_EQ (page.statusLabel.getText(), "Tracing is complete");
    EXPECT_EQ (page.startButton.getButtonText(), "Restart Tracing");
    EXPECT_TRUE (page.finishedIcon.isVisible());
    EXPECT_TRUE (page.canProceed());
    EXPECT_TRUE (host->forwardButton.isEnabled());
    EXPECT_EQ (tracing.trainingWrapper.run->modelJson().at ("epochs"), 2);

    // Declining a restart keeps the finished run.
    {
        AlertAnswerer answer ("Cancel");
        page.startButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        EXPECT_EQ (answer.message, "This will reset the current Trace. Do you wish to continue?");
    }
    EXPECT_EQ (page.startButton.getButtonText(), "Restart Tracing");

    // Going on stores the model and matches the recording within the session's cabinet window.
    AlertAnswerer error ("OK");
    host->forwardButton.triggerClick();
    pumpMessages();
    // Here no alert is the good result, so wait() is expected to run out. If one does appear, its
    // message is printed with the failure.
    EXPECT_FALSE (error.wait (300)) << error.message;
    EXPECT_EQ (host->getCurrentPageIndex(), 4);
    EXPECT_EQ (tracing.modelData.at ("epochs"), 2);
    const auto& compensation = *Norvex::TracePlayerKeys::all[3];
    // An ASSERT, because the entry is read on the next line and has to exist by then.
    ASSERT_TRUE (tracing.tracingProgram.hasMetadata (compensation));
    EXPECT_FALSE (tracing.tracingProgram.getMetadataEntry (compensation).value.getString().isEmpty());
}

TEST_F (TracerTracingPage, ACancelStopsALongRunWithoutHoldingTheMessageThread)
{
    // So many epochs that the run does not reach its end by itself before the cancel.
    prepareSession (1000);
    // The second epoch waits for the test before it ends: the stop always has an epoch in flight to
    // finish, for as long as the test wants.
    HoldGate gate;
    gate.close();
    const auto hold = std::make_shared<EpochHold>();
    // Moves the trainer's engine into the wrapper and puts the wrapper in its place. The passage
    // and the hold are captured by value, so the callback keeps its own copies of both.
    tracing.trainingWrapper.onTrainerPrepared = [passage = gate.passage(), hold] (TrainingWrapper& trainer)
    { trainer.compute = std::make_unique<HeldCompute> (std::move (trainer.compute), passage, hold); };
    auto& page = showTracingPage();
    tick();
    page.startButton.triggerClick();
    pumpMessages (5);
    ASSERT_EQ (page.startButton.getButtonText(), "Cancel Tracing");
    // From here the first epoch is complete and the second cannot end, which is why progress must
    // already be above zero.
    ASSERT_TRUE (tickUntil ([&] { return hold->held.load(); }));
    EXPECT_GT (tracing.trainingWrapper.run->progress.load(), 0.0);

    // Declined: the run goes on.
    {
        AlertAnswerer answer ("Cancel");
        page.startButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        EXPECT_EQ (answer.title, "Warning");
        EXPECT_EQ (answer.message, "This will reset the current Tracing session. Do you wish to continue?");
    }
    EXPECT_FALSE (page.isShowingAlert());
    EXPECT_EQ (page.startButton.getButtonText(), "Cancel Tracing");
    EXPECT_TRUE (tracing.trainingWrapper.run->running.load());

    bool sawAlertFlag = false;
    {
        // The callback runs while the alert is open, the one moment at which the page's flag can
        // be seen raised; it is checked again after the answer, when it must be down.
        AlertAnswerer answer ("OK", [&] (juce::AlertWindow&) { sawAlertFlag = page.isShowingAlert(); });
        page.startButton.triggerClick();
        ASSERT_TRUE (answer.wait());
    }
    EXPECT_TRUE (sawAlertFlag) << "the host leaves its modal state alone while the question is open";
    EXPECT_FALSE (page.isShowingAlert());

    // The trainer is still held in its epoch: the message thread answered the cancel without waiting
    // for it, shows the stop under way and goes on running its timers.
    ASSERT_TRUE (hold->held.load());
    EXPECT_TRUE (tracing.trainingWrapper.run->running.load());
    EXPECT_EQ (page.startButton.getButtonText(), "Cancel In Progress...");
    EXPECT_FALSE (page.startButton.isEnabled());
    EXPECT_EQ (page.statusLabel.getText(), "Cancel in progress...");
    {
        // Five calls of the watch must arrive while the trainer is parked. The check of held that
        // follows shows that it was still parked when they had.
        MessageThreadWatch watch;
        EXPECT_TRUE (tickUntil ([&] { return watch.calls >= 5; })) << "no wait for the trainer on the message thread";
    }
    EXPECT_TRUE (hold->held.load());

    gate.open();
    ASSERT_TRUE (tickUntil ([&] { return tracing.trainingWrapper.run->trainer == nullptr; }));
    EXPECT_TRUE (hold->passedOpenGate.load()) << "the epoch ended when the test let it, not on the gate's time limit";
    tick();
    EXPECT_EQ (page.startButton.getButtonText(), "Start Tracing");
    EXPECT_TRUE (page.startButton.isEnabled());
    EXPECT_EQ (page.statusLabel.getText(), "");
    EXPECT_FALSE (tracing.trainingWrapper.run->succeeded.load());
    EXPECT_FALSE (page.canProceed());
    // The question promised a reset: the bar starts again from nothing.
    EXPECT_EQ (tracing.trainingWrapper.run->progress.load(), 0.0);
    EXPECT_EQ (page.getShownProgress(), 0.0);
}

// Three runs, two that finish (on the CPU, then asking for the GPU) and one cancelled in an epoch: after
// each, the run's engine (its network, graphs and buffers) and its data are gone with its trainer, and
// the process has no more threads than before the first, the look for a GPU included (the graphics
// driver's threads end with the display it was looked for on); after the three, the process's
// resident memory is within 10 MB of the idle page's. The process's first look for a GPU loads the
// graphics libraries for good (a software renderer's compiler cannot be unloaded), so the idle memory
// is counted after one.
TEST_F (TracerTracingPage, NoThreadOrEngineOutlivesAFinishedOrCancelledRun)
{
    // Handles messages left from the set-up before the idle threads are counted, since that count
    // is the ceiling for the rest of the test.
    pumpMessages();
    const int idleThreads = processThreadCount();
    // The probe may find no GPU and return null, in which case there is nothing to free.
    if (auto* probe = ggml_backend_wgpu_init())
        ggml_backend_free (probe);
    EXPECT_LE (processThreadCount(), idleThreads) << "the look for a GPU keeps no thread";
    prepareSession (2);
    EXPECT_LE (processThreadCount(), idleThreads) << "the recording's check keeps no thread";
    const auto live = std::make_shared<std::atomic<int>> (0);
    auto& page = showTracingPage();
    pumpMessages();
    // Taken with the session prepared and the page shown, so neither is charged to the runs.
    const auto idleMemory = residentKilobytes();
    ASSERT_GT (idleMemory, 0);
    // A run has settled when its flag is down, its trainer released, its engine gone and the
    // thread count back at or below the idle one. These need not happen at the same moment, so the
    // test polls for all four together.
    const auto settled = [&]
    {
        return ! tracing.trainingWrapper.run->running.load() && tracing.trainingWrapper.run->trainer == nullptr
               && live->load() == 0 && processThreadCount() <= idleThreads;
    };
    struct Run
    {
        GlobalTrainingWrapper::TrainingBackend backend;
        bool cancelled;
    };
    for (const Run run : { Run { GlobalTrainingWrapper::CPU, false }, Run { GlobalTrainingWrapper::GPU, false },
                           Run { GlobalTrainingWrapper::CPU, true } })
    {
        SCOPED_TRACE (run.cancelled ? "cancelled" : run.backend == GlobalTrainingWrapper::CPU ? "CPU" : "GPU");
        tracing.trainingBackend = run.backend;
        // A cancelled run is long and held in its second epoch until the cancel has been confirmed.
        corvane::test::trainForEpochs (tracing, run.cancelled ? 1000 : 2);
        // A fresh gate for each run. It is closed just for the cancelled one, so the other two
        // pass their second epoch without being stopped by the test.
        HoldGate gate;
        if (run.cancelled)
            gate.close();
        const auto hold = std::make_shared<EpochHold>();
        tracing.trainingWrapper.onTrainerPrepared = [live, passage = gate.passage(), hold] (TrainingWrapper& trainer)
        {
            // The wrappers nest: the holding one owns the counting one, which owns the engine.
            // Destroying the trainer's compute therefore takes down the whole chain and brings the
            // count back to zero.
            auto counted = std::make_unique<CountedCompute> (std::move (trainer.compute), live);
            trainer.compute = std::make_unique<HeldCompute> (std::move (counted), passage, hold);
        };
        tick();
        // After a finished run the button asks before it resets the trace, so that start needs an
        // answer; otherwise the click starts the run directly.
        if (page.startButton.getButtonText() == "Restart Tracing")
        {
            AlertAnswerer answer ("OK");
            page.startButton.triggerClick();
            ASSERT_TRUE (answer.wait());
        }
        else
            page.startButton.triggerClick();
        pumpMessages (5);
        // A run of two epochs may be over already, so having succeeded is accepted as well as
        // running.
        ASSERT_TRUE (tracing.trainingWrapper.run->running.load() || tracing.trainingWrapper.run->succeeded.load());
        // One engine means that the new run's is counted and that none is left from the run
        // before.
        EXPECT_EQ (live->load(), 1);
        if (run.cancelled)
        {
            ASSERT_TRUE (tickUntil ([&] { return hold->held.load(); }));
            AlertAnswerer answer ("OK");
            page.startButton.triggerClick();
            ASSERT_TRUE (answer.wait());
            // Opened after the cancel has been confirmed, so the trainer leaves its hold with the
            // stop already requested.
            gate.open();
        }
        EXPECT_TRUE (tickUntil (settled)) << processThreadCount() << " threads, " << idleThreads << " when idle; "
                                          << live->load() << " engines alive";
        EXPECT_EQ (tracing.trainingWrapper.run->succeeded.load(), ! run.cancelled);
    }
    // Both figures are in kilobytes, so the allowance is 10240: an idle 200000 permits up to
    // 210240. Using less than when idle passes too.
    EXPECT_LE (residentKilobytes(), idleMemory + 10 * 1024) << idleMemory << " kB when idle";
}

} // namespace tracer_tracing_page_tests
