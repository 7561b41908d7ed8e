/*
 * Drives the page that runs a batch of tracings, and checks what it shows and stores against the
 * shared `tracing` object. The lighter tests write state, index and progress into that object by
 * hand and call `refresh()`, so no thread or training is needed. The heavier ones click the start
 * button, let the batch thread train on short recordings, and then look at the trace folder, the
 * error report and the number of trainings started. A fixed clock makes the batch's folder name
 * predictable, which is why that folder has to be removed after each test.
 */
#include "TracerBatchFixture.h"

#include "common/TraceVocabulary.h"
#include "gui/tracer/NeuralTracerPageWelcomeComponent.h"
#include "services/traces/NeuralTraceManager.h"
#include "support/HoldGate.h"
#include "support/TraceRegistrationWait.h"

#include <atomic>
#include <memory>

// This file's names stay its own when the program's files compile in batches.
namespace tracer_batch_tracing_page_tests
{

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::pumpMessages;
using corvane::test::TracerBatchSession;
using Norvex::juce_ext::fromJuce;
using Norvex::juce_ext::toJuce;
using Page = NeuralTracerPageBatchTracingComponent;

const juce::Colour red (0xffff0000);

// The clock of every batch started here: 09:07:05 on 1 December 2025, local time.
const juce::Time batchStart (2025, 11, 1, 9, 7, 5, 0, true);
// This is `batchStart` written as year, month, day, then time. `juce::Time` counts months from 0,
// so its 11 appears here as 12. The two constants must change together, or the folder checks look
// in the wrong place.
const juce::String batchFolder ("Batch 25-12-01_09-07-05");

// Adds to the session fixture a fixed clock, a way to fill the recording list without the setup
// page, and a reader for the traces a batch has stored.
class TracerBatchTracingPage : public TracerBatchSession
{
protected:
    void SetUp() override
    {
        TracerBatchSession::SetUp();
        // Must be set before a batch starts, since the folder takes its name from this clock.
        tracing.setClock ([] { return batchStart; });
        ASSERT_TRUE (corvane::test::waitForTraceFolders (plugin.traces));
    }

    void TearDown() override
    {
        TracerBatchSession::TearDown();
        // With the clock fixed, every test's batch wants the same folder name. A folder left
        // behind would make the next batch stop with the "already exists" error, so it goes once
        // the session has been torn down.
        tracesFolder().getChildFile (batchFolder).deleteRecursively();
    }

    static juce::File tracesFolder() { return juce::File (toJuce (getTracerTracesFolder().getFullPathName())); }

    // Appends entries straight to the shared list and marks them valid without looking at the
    // files. Tests that only check the display therefore need no audio on disk, while tests that
    // really train must also call `writeRecording` with the same names.
    void listRecordings (std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            TracingRecordingEntry entry;
            entry.path = fromJuce (file (name).getFullPathName());
            entry.isValid = true;
            entry.traceType = "Amp + Cab";
            tracing.recordings.push_back (entry);
        }
        // The start button stays disabled without this flag, even when every entry is valid in
        // itself.
        tracing.recordingsValid = true;
    }

    // The names and trace types of the traces stored in the folder (but its default trace), sorted by name.
    std::vector<std::pair<std::string, std::string>> tracesIn (const juce::String& folderName)
    {
        std::vector<std::pair<std::string, std::string>> found;
        const auto bankFolder = tracesFolder().getChildFile (folderName);
        for (const auto& traceFile : bankFolder.findChildFiles (juce::File::findFiles, false, "*.tolvaristrc"))
        {
            juce::MemoryBlock bytes;
            // A trace that can't be loaded or parsed is left out instead of failing here, so it
            // shows up in the caller's comparison as a missing name.
            if (! traceFile.loadFileAsData (bytes))
                continue;
            const auto name = traceFile.getFileNameWithoutExtension();
            if (name == "Default")
                continue;
            // The view points into `bytes` without copying, so the block has to stay alive and
            // unchanged during this call.
            const auto program = plugin.traces.readTraceFile (
                std::string_view (static_cast<const char*> (bytes.getData()), bytes.getSize()), name.toStdString());
            if (! program.has_value())
                continue;
            const auto type = NeuralTraceManager::getEmbeddedTraceMetadata (*program, TraceMetadata::TraceType);
            // A trace whose type is missing or not a string is still listed, with an empty type,
            // so that the comparison shows which trace lacks it.
            found.emplace_back (name.toStdString(), type.isString() ? type.getString().toStdString() : "");
        }
        // The order in which a folder search returns files isn't guaranteed, so sorting is what
        // lets callers compare with a fixed list.
        std::sort (found.begin(), found.end());
        return found;
    }
};
} // namespace

// Runs one page through a table of states and checks every control after each refresh. Because the
// same page is reused, a control that a state switches on must also be switched off again by a
// later one.
TEST_F (TracerBatchTracingPage, EachBatchStateSetsTheButtonTheStatusAndTheExtras)
{
    listRecordings ({ "One.wav", "Two.wav" });
    auto& page = showTracingPage();
    tracing.folderName = fromJuce (batchFolder);
    const juce::String complete = "Tracing is complete.\n\nTraces have been saved into the following folder: \""
                                  + batchFolder
                                  + "\".\n\nPlease select 'Finish' and then use the Trace Editor to apply the "
                                    "required settings and information for each Trace.";
    // One row holds the inputs (`state`, `recordingsValid`) and what the page must show for them.
    // `failures` covers both the error label and its link, and `busy` also decides whether the
    // backend controls are locked.
    struct Case
    {
        int state;
        bool recordingsValid;
        const char* caption;
        bool startEnabled;
        juce::String status;
        bool busy, finished, failures;
    };
    // The states are given as plain numbers, so renumbering them breaks this table. The last two
    // rows differ only in `recordingsValid`: an invalid list disables a restart but leaves the
    // finished batch's message and error link in place.
    const Case cases[] = {
        { 0, false, "Start Tracing", false, "", false, false, false },
        { 0, true, "Start Tracing", true, "", false, false, false },
        { 1, true, "Cancel Tracing", true, "Tracing file 2 / 2: \"Two\"", true, false, false },
        { 2, true, "Cancel In Progress...", false, "Cancel in progress...", true, false, false },
        { 3, true, "Restart Tracing", true, complete, false, true, false },
        { 4, true, "Restart Tracing", true, complete, false, true, true },
        { 4, false, "Restart Tracing", false, complete, false, true, true },
    };
    // The index counts from 0 and the status from 1, so index 1 of two recordings reads "2 / 2"
    // and names "Two", without its extension.
    tracing.currentIndex.store (1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.state) + (c.recordingsValid ? " valid" : ""));
        tracing.state.store (c.state);
        tracing.recordingsValid = c.recordingsValid;
        page.refresh();
        EXPECT_EQ (page.startButton.getButtonText(), c.caption);
        EXPECT_EQ (page.startButton.isEnabled(), c.startEnabled);
        EXPECT_EQ (page.statusLabel.getText(), c.status);
        // The status text stays white even after failures; only the separate error label and link
        // turn red.
        EXPECT_EQ (page.statusLabel.findColour (juce::Label::textColourId), juce::Colours::white);
        EXPECT_EQ (page.busyIndicator.isVisible(), c.busy);
        EXPECT_EQ (page.backendComboBox.isEnabled(), ! c.busy);
        EXPECT_EQ (page.backendInfoButton.isEnabled(), ! c.busy);
        EXPECT_EQ (page.finishedIcon.isVisible(), c.finished);
        EXPECT_EQ (page.errorReportLabel.isVisible(), c.failures);
        EXPECT_EQ (page.errorReportLink.isVisible(), c.failures);
        EXPECT_TRUE (page.fileProgressBar.isVisible() && page.batchProgressBar.isVisible());
    }
    EXPECT_EQ (page.errorReportLabel.getText(),
               "Error: One or more files failed to Trace - see the Tracing error report file ");
    EXPECT_EQ (page.errorReportLabel.findColour (juce::Label::textColourId), red);
    EXPECT_EQ (page.errorReportLink.getButtonText(), "here");
    EXPECT_EQ (page.errorReportLink.findColour (juce::HyperlinkButton::textColourId), red);

    // `triggerClick` delivers the click through the message queue, so messages must be pumped
    // before its effect can be checked. No batch ran here: the revealed path comes from the
    // `folderName` set above, not from a report found on disk.
    page.errorReportLink.triggerClick();
    pumpMessages (5);
    EXPECT_EQ (revealed, juce::Array<juce::File> {
                             tracesFolder().getChildFile (batchFolder).getChildFile ("_Tracing Error Report.txt") });
}

TEST_F (TracerBatchTracingPage, TheStatusNamesTheFileAndTheBarsShowTheBatchsFigures)
{
    listRecordings ({ "A.wav", "B.wav", "Amp.wav", "C.wav", "D.wav" });
    auto& page = showTracingPage();
    tracing.state.store (TracingState::Running);
    tracing.currentIndex.store (2);
    // Two different figures, so that bars wired to the wrong source would be noticed.
    tracing.progress.store (0.3);
    tracing.batchProgress.store (0.46);
    page.refresh();
    EXPECT_EQ (page.statusLabel.getText(), "Tracing file 3 / 5: \"Amp\"");
    EXPECT_EQ (page.getShownFileProgress(), 0.3);
    EXPECT_EQ (page.getShownBatchProgress(), 0.46);
    // Index 7 lies past the five entries: the number is still counted up to 8, but the name stays
    // empty instead of being read from outside the list.
    EXPECT_EQ (page.progressStatus (7), "Tracing file 8 / 5: \"\"") << "no name outside the list";
    EXPECT_EQ (page.fileProgressBar.getBounds().getCentre(), juce::Point<int> (544, 265));
    EXPECT_EQ (page.batchProgressBar.getBounds(), juce::Rectangle<int> (269, 285, 550, 20));
    // The running state was set by hand with no batch thread behind it, so nothing else would
    // bring it back to idle.
    tracing.state.store (TracingState::Idle);
}

// Sets the running state by hand and answers the cancel question in three ways: declined, accepted
// after the batch has already ended, and accepted while it is still running.
TEST_F (TracerBatchTracingPage, ACancelOnlyEverStopsARunningBatch)
{
    listRecordings ({ "One.wav" });
    auto& page = showTracingPage();
    auto& run = *tracing.trainingWrapper.run;
    tracing.state.store (TracingState::Running);
    page.refresh();
    ASSERT_EQ (page.startButton.getButtonText(), "Cancel Tracing");

    // Declined: the batch goes on.
    {
        // The answerer is created before the click so that it is already waiting when the alert
        // opens.
        AlertAnswerer answer ("Cancel");
        page.startButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        EXPECT_EQ (answer.title, "Warning");
        EXPECT_EQ (answer.message, "This will reset the current Tracing session. Do you wish to continue?");
    }
    EXPECT_FALSE (page.isShowingAlert());
    EXPECT_EQ (tracing.state.load(), TracingState::Running);

    // The batch ended while the question was open: its end stays.
    for (const int ended : { TracingState::Finished, TracingState::FinishedWithErrors, TracingState::Idle })
    {
        SCOPED_TRACE (ended);
        tracing.state.store (TracingState::Running);
        page.refresh();
        // The callback changes the state while the alert is still open, then OK is pressed. The
        // page must look at the state again after the answer: storing a cancel request regardless
        // would overwrite the end state, and with no thread left the request would never be
        // completed.
        AlertAnswerer answer ("OK", [&] (juce::AlertWindow&) { tracing.state.store (ended); });
        page.startButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        EXPECT_EQ (tracing.state.load(), ended);
    }

    // Between two recordings: only the state changes, the run record is left alone.
    tracing.state.store (TracingState::Running);
    page.refresh();
    bool sawAlertFlag = false;
    {
        // The flag is read from inside the open alert, because by the time `wait` returns the
        // question is closed and the flag is down again.
        AlertAnswerer answer ("OK", [&] (juce::AlertWindow&) { sawAlertFlag = page.isShowingAlert(); });
        page.startButton.triggerClick();
        ASSERT_TRUE (answer.wait());
    }
    EXPECT_TRUE (sawAlertFlag);
    EXPECT_FALSE (page.isShowingAlert());
    EXPECT_EQ (tracing.state.load(), TracingState::CancelRequested);
    EXPECT_FALSE (run.cancelling.load());
    // The test makes no `refresh()` call after the answer, so the page has to update its button by
    // itself.
    EXPECT_EQ (page.startButton.getButtonText(), "Cancel In Progress...");
    EXPECT_FALSE (page.startButton.isEnabled());
    tracing.state.store (TracingState::Idle);
}

// Takes three recordings from the setup page through a real batch, then tries a restart and
// finishes the session. One recording has its type changed and one loses its file, so success and
// failure are covered in a single run.
TEST_F (TracerBatchTracingPage, ABatchTracesIntoItsDatedFolderAndReportsItsFailure)
{
    shortenTraining (2);
    const auto first = writeRecording ("Clean.wav");
    const auto second = writeRecording ("Fuzz.wav");
    const auto third = writeRecording ("Gone.wav");
    auto& setup = showSetupPage();
    chosen = { first, second, third };
    setup.addFilesButton.triggerClick();
    pumpMessages();
    ASSERT_EQ (tracing.recordings.size(), 3u);
    auto* fuzzRow = dynamic_cast<NeuralTracerPageBatchSetupComponent::AudioFileListItem*> (
        setup.fileListBox.getComponentForRowNumber (1));
    ASSERT_NE (fuzzRow, nullptr);
    // The synchronous notification makes the row's change handler run before the next line. The
    // choice is checked at the end, where the stored "Fuzz" trace must carry the type "Stomp"
    // while "Clean" keeps "Amp + Cab".
    fuzzRow->traceTypeComboBox.setSelectedId (5, juce::sendNotificationSync);
    // Deleted only after the setup page has accepted it, so the list still counts as valid and the
    // failure arises within the batch.
    ASSERT_TRUE (third.deleteFile());
    tick();
    ASSERT_TRUE (host->forwardButton.isEnabled());
    host->forwardButton.triggerClick();
    pumpMessages();
    ASSERT_EQ (host->getCurrentPageIndex(), 2);
    auto& page = *dynamic_cast<Page*> (host->getCurrentPage());
    // Records the file instead of showing it. The hook is set here because this page was reached
    // through the host's forward button and not through `showTracingPage`.
    page.fileActions.reveal = [this] (const juce::File& shown) { revealed.add (shown); };
    tick();
    ASSERT_EQ (page.startButton.getButtonText(), "Start Tracing");
    EXPECT_FALSE (page.canProceed());

    page.startButton.triggerClick();
    pumpMessages();
    // A short batch may already be over at this point, so either a live thread or a state other
    // than idle proves that it started.
    ASSERT_TRUE (tracing.isThreadRunning() || tracing.state.load() != TracingState::Idle);
    double lastBatch = 0.0;
    bool neverFell = true;
    bool sawProgressStatus = false;
    ASSERT_TRUE (tickUntil (
        [&]
        {
            // Compares with the previous sample before replacing it. Once a drop has been seen the
            // flag stays false, so a later rise can't hide it.
            neverFell = neverFell && page.getShownBatchProgress() >= lastBatch;
            lastBatch = page.getShownBatchProgress();
            sawProgressStatus = sawProgressStatus || page.statusLabel.getText().startsWith ("Tracing file ");
            return ! tracing.isThreadRunning();
        }));
    // The thread may have ended after the page's last update, so one more tick lets the page show
    // the final state.
    tick();
    EXPECT_TRUE (neverFell);
    EXPECT_TRUE (sawProgressStatus);
    // Three recordings but two trainings: the missing file fails before its training begins.
    EXPECT_EQ (trainingsStarted.load(), 2);
    EXPECT_EQ (tracing.state.load(), TracingState::FinishedWithErrors);
    EXPECT_EQ (toJuce (tracing.folderName), batchFolder);
    EXPECT_EQ (tracesIn (batchFolder),
               (std::vector<std::pair<std::string, std::string>> { { "Clean", "Amp + Cab" }, { "Fuzz", "Stomp" } }));
    EXPECT_EQ (page.startButton.getButtonText(), "Restart Tracing");
    EXPECT_TRUE (page.statusLabel.getText().contains ("\"" + batchFolder + "\""));
    EXPECT_TRUE (page.errorReportLabel.isVisible());
    EXPECT_TRUE (page.errorReportLink.isVisible());
    EXPECT_TRUE (page.finishedIcon.isVisible());
    EXPECT_EQ (page.getShownBatchProgress(), tracing.batchProgress.load());
    EXPECT_DOUBLE_EQ (page.getShownBatchProgress(), 2.0 / 3.0) << "the last recording never started";
    const auto report = tracesFolder().getChildFile (batchFolder).getChildFile ("_Tracing Error Report.txt");
    // The whole file is compared, so the report must hold exactly one line, with the full path and
    // a Windows line ending, and nothing about the two recordings that succeeded.
    EXPECT_EQ (report.loadFileAsString(), third.getFullPathName() + ": Please load a processed audio file\r\n");
    page.errorReportLink.triggerClick();
    pumpMessages (5);
    EXPECT_EQ (revealed, juce::Array<juce::File> { report });
    // One failure among three doesn't block the way forward, since two traces were stored.
    EXPECT_TRUE (page.canProceed());
    EXPECT_TRUE (host->forwardButton.isEnabled());

    // A restart in the same second finds its folder taken.
    {
        AlertAnswerer confirm ("OK");
        page.startButton.triggerClick();
        ASSERT_TRUE (confirm.wait());
        EXPECT_EQ (confirm.message, "This will reset the current Trace. Do you wish to continue?");
        // Two alerts follow each other: the question first, then the error once OK has been given.
        // The second answerer is therefore created only after the first has done its work.
        AlertAnswerer error ("OK");
        ASSERT_TRUE (error.wait());
        EXPECT_EQ (error.title, "Error");
        EXPECT_EQ (error.message, "A folder named '" + batchFolder
                                      + "' already exists, please remove it and try again or choose another name.");
    }
    // The refused restart must leave the earlier result alone: no new training, and the same end
    // state as before.
    EXPECT_EQ (trainingsStarted.load(), 2);
    EXPECT_EQ (tracing.state.load(), TracingState::FinishedWithErrors);

    // "Finish" ends the session: a fresh welcome page.
    host->forwardButton.triggerClick();
    pumpMessages();
    EXPECT_EQ (host->getCurrentPageIndex(), 0);
    EXPECT_NE (dynamic_cast<NeuralTracerPageWelcomeComponent*> (host->getCurrentPage()), nullptr);
    EXPECT_EQ (host->getNumPages(), 6) << "a single session's pages again";
    EXPECT_TRUE (tracing.recordings.empty());
    EXPECT_EQ (tracing.state.load(), TracingState::Idle);
}

TEST_F (TracerBatchTracingPage, ACancelDuringTheFirstTrainingAbandonsTheBatch)
{
    // A much longer training than in the other tests, so that it is still going when the cancel
    // arrives.
    shortenTraining (1000);
    writeRecording ("One.wav");
    writeRecording ("Two.wav");
    listRecordings ({ "One.wav", "Two.wav" });
    auto& page = showTracingPage();
    tick();
    page.startButton.triggerClick();
    // Progress above zero shows that the first training is really under way, so the cancel has to
    // interrupt it and not merely prevent it.
    ASSERT_TRUE (tickUntil ([&] { return tracing.trainingWrapper.run->progress.load() > 0.0; }));
    tick();
    ASSERT_EQ (page.startButton.getButtonText(), "Cancel Tracing");
    {
        AlertAnswerer answer ("OK");
        page.startButton.triggerClick();
        ASSERT_TRUE (answer.wait());
    }
    ASSERT_TRUE (tickUntil ([&] { return ! tracing.isThreadRunning(); }));
    tick();
    // A cancelled batch goes back to idle instead of counting as finished, and a cancel isn't a
    // failure, so no error report is written.
    EXPECT_EQ (tracing.state.load(), TracingState::Idle);
    EXPECT_EQ (trainingsStarted.load(), 1);
    EXPECT_FALSE (tracesFolder().getChildFile (batchFolder).getChildFile ("_Tracing Error Report.txt").exists());
    EXPECT_TRUE (tracesIn (batchFolder).empty());
    EXPECT_EQ (page.startButton.getButtonText(), "Start Tracing");
    EXPECT_FALSE (page.canProceed()) << "no training finished and no model was stored";
}

// Covers the gap after one training has ended and before the next begins. That moment is too short
// to hit by timing, so the batch thread is held there with a gate.
TEST_F (TracerBatchTracingPage, ACancelBetweenRecordingsStartsNoFurtherTraining)
{
    shortenTraining (2);
    writeRecording ("One.wav");
    writeRecording ("Two.wav");
    listRecordings ({ "One.wav", "Two.wav" });
    // The batch thread stops when it stores the first trained model, until the test lets it go on
    // (at the latest when the test ends: the gate opens as it goes, and the thread keeps only copies).
    corvane::test::HoldGate gate;
    gate.close();
    // Shared between the test and the callback, so it stays valid for whichever of them lasts
    // longer.
    const auto held = std::make_shared<std::atomic<bool>> (false);
    // The callback already installed is kept, so that the replacement can pass every change on to
    // it and it can be put back at the end.
    auto report = tracing.onMetadataChanged;
    tracing.onMetadataChanged =
        [held, passage = gate.passage(), report] (const Norvex::String& key, const Norvex::Variant& value)
    {
        // The order of the conditions matters: `exchange` comes last, so other keys and null
        // values don't use up the single hold. The flag is raised just before the thread waits,
        // which tells the test that the model has arrived; later models pass straight through.
        if (juce::String (TraceMetadata::TraceData) == toJuce (key) && ! value.isNull() && ! held->exchange (true))
            passage.pass();
        if (report)
            report (key, value);
    };
    auto& page = showTracingPage();
    tick();
    page.startButton.triggerClick();
    ASSERT_TRUE (tickUntil ([&] { return held->load(); }));
    tick();
    ASSERT_EQ (page.startButton.getButtonText(), "Cancel Tracing");
    {
        AlertAnswerer answer ("OK");
        page.startButton.triggerClick();
        ASSERT_TRUE (answer.wait());
    }
    EXPECT_EQ (tracing.state.load(), TracingState::CancelRequested);
    // The request has to be in place before the gate opens, or the thread could go on to the
    // second recording. The gate must also open before the wait below, which would otherwise never
    // see the thread end.
    gate.open();
    ASSERT_TRUE (tickUntil ([&] { return ! tracing.isThreadRunning(); }));
    // Put back only once the thread has stopped, because replacing a `std::function` while another
    // thread may be calling it is a data race.
    tracing.onMetadataChanged = report;
    EXPECT_EQ (trainingsStarted.load(), 1);
    // One training ran to its end, yet the cancelled batch still returns to idle and not to a
    // finished state.
    EXPECT_EQ (tracing.state.load(), TracingState::Idle);
    EXPECT_FALSE (tracesFolder().getChildFile (batchFolder).getChildFile ("_Tracing Error Report.txt").exists());
}

} // namespace tracer_batch_tracing_page_tests
