/*
 * Tests the wizard's setup page, where a processed recording is imported, checked and shown. The
 * fixture swaps the page's file chooser and file reveal for recorders, so an import takes whatever
 * the test put into the chosen list and an empty list stands for a dismissed chooser. Recordings
 * are written to a temporary folder beside the reference tone they are checked against. Clicks are
 * posted, so tests pump messages or wait for an alert before they look at the results.
 */
#include "TracerWizardFixture.h"

#include "gui/tracer/NeuralTracerPageSetupComponent.h"
#include "support/TracerFixtures.h"

// This file's names stay its own when the program's files compile in batches.
namespace tracer_setup_page_tests
{

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::pumpMessages;
using corvane::test::TracerWizard;
using Page = NeuralTracerPageSetupComponent;

using corvane::test::TracerFixtures;

// Records every modal alert window that shows while it lives (the check's spinner window among them).
class ModalWindowProbe : private juce::Timer
{
public:
    // Polls every 2 ms, which works only while messages are being dispatched. It has to be created
    // before the click whose windows it should see, and titles outlast the windows themselves.
    ModalWindowProbe() { startTimer (2); }
    ~ModalWindowProbe() override { stopTimer(); }
    juce::StringArray titles;

private:
    void timerCallback() override
    {
        if (auto* alert = AlertAnswerer::findAlert())
            if (! titles.contains (alert->getName()))
                titles.add (alert->getName());
    }
};

class TracerSetupPage : public TracerWizard
{
protected:
    Page& showSetupPage()
    {
        host->showPage (2);
        auto* page = dynamic_cast<Page*> (host->getCurrentPage());
        EXPECT_NE (page, nullptr);
        // The lambdas read the fixture's lists when called, so a test may set the chosen file
        // after the page is shown. Each call is kept as title, pattern and flags joined by "|".
        page->fileActions.choose = [this] (const juce::String& title, const juce::String& pattern, int flags)
        {
            chooserCalls.add (title + "|" + pattern + "|" + juce::String (flags));
            return chosen;
        };
        page->fileActions.reveal = [this] (const juce::File& file) { revealed.add (file); };
        return *page;
    }

    juce::File recordingFile (const char* name) { return folder.getFile().getChildFile (name); }

    // Makes the tone of the given length the session's reference and writes the recording beside it.
    juce::File writeTake (const char* name, double toneSeconds, const std::vector<float>& take)
    {
        // The tone has the same name each time, so a later call overwrites the earlier one and
        // changes the reference. The take is not chosen here; the test does that.
        const auto tone = recordingFile ("tone.wav");
        TracerFixtures::write (tone.getFullPathName().toStdString(), TracerFixtures::tracerTone (toneSeconds));
        tracing.referenceFilePath = Norvex::juce_ext::fromJuce (tone.getFullPathName());
        const auto file = recordingFile (name);
        TracerFixtures::write (file.getFullPathName().toStdString(), take);
        return file;
    }

    // Supplies only a unique path. SetUp makes a directory there, so TearDown has to remove it
    // together with its contents.
    juce::TemporaryFile folder;
    juce::Array<juce::File> chosen;
    juce::StringArray chooserCalls;
    juce::Array<juce::File> revealed;

    void SetUp() override
    {
        TracerWizard::SetUp();
        folder.getFile().createDirectory();
    }
    void TearDown() override
    {
        // The wizard is taken down first, so the files disappear only after the page that uses
        // them.
        TracerWizard::TearDown();
        folder.getFile().deleteRecursively();
    }
};
} // namespace

TEST_F (TracerSetupPage, AFreshSessionShowsNoFileAndCannotProceed)
{
    auto& page = showSetupPage();
    EXPECT_EQ (page.importedFileLabel.getText(), "Imported file: None");
    EXPECT_TRUE (page.validationLabel.getText().isEmpty());
    EXPECT_EQ (page.validationLabel.findColour (juce::Label::textColourId), juce::Colour (0xffff0000));
    EXPECT_FALSE (page.statusIcon.isVisible());
    EXPECT_FALSE (page.canProceed());
    page.locateButton.triggerClick();
    pumpMessages();
    EXPECT_EQ (revealed, juce::Array<juce::File> { corvane::test::toJuceFile (getTracerToneFile()) });
}

TEST_F (TracerSetupPage, ImportedRecordingsShowTheirCheck)
{
    const auto amp = TracerFixtures::knownAmp (TracerFixtures::tracerTone());
    // Valid means the user may go on, not that the level is ideal: the quiet and the clipped take
    // both pass with advice. Only the take of a different length is refused, and its icon position
    // is 0 because no icon is shown.
    struct Case
    {
        const char* name;
        double toneSeconds;
        std::vector<float> take;
        bool valid;
        const char* result;
        int iconX;
    };
    const Case cases[] = {
        { "good.wav", 12.0, amp, true, "Tracing levels are good!\n\nImported audio file has ", 467 },
        { "quiet.wav", 12.0, TracerFixtures::scaled (amp, 0.05f), true,
          "We recommended to INCREASE the level of your signal chain by ", 264 },
        { "clipped.wav", 12.0, TracerFixtures::scaled (amp, 4.0f), true,
          "Imported audio file has clipping.\n\nWe recommend to REDUCE the level of your signal chain by 5dB and "
          "reprocess your audio.",
          444 },
        { "long.wav", 60.0, TracerFixtures::knownAmp (TracerFixtures::tracerTone (66.1)), false,
          "Error: Files have significantly different lengths: 60.000000s and 66.100000s", 0 },
    };
    auto& page = showSetupPage();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = writeTake (c.name, c.toneSeconds, c.take);
        chosen = { file };
        ModalWindowProbe probe;
        page.importButton.triggerClick();
        pumpMessages();
        EXPECT_TRUE (probe.titles.contains ("Checking File...")) << "the check runs behind its spinner window";
        // The list stays at one entry across all four cases, so an import replaces the former
        // recording, and a refused file is held and named on the page as well.
        ASSERT_EQ (tracing.recordings.size(), 1u) << "an import replaces the recording";
        EXPECT_EQ (page.importedFileLabel.getText(), "Imported file: " + file.getFullPathName());
        EXPECT_EQ (page.canProceed(), c.valid);
        EXPECT_TRUE (page.validationLabel.getText().startsWith (c.result)) << page.validationLabel.getText();
        EXPECT_EQ (page.validationLabel.findColour (juce::Label::textColourId),
                   c.valid ? juce::Colours::white : juce::Colour (0xffff0000));
        EXPECT_EQ (page.statusIcon.isVisible(), c.valid);
        if (c.valid)
        {
            // The icon's x changes with the result while its y stays at 473.
            EXPECT_EQ (page.statusIcon.getBounds().getCentre(), juce::Point<int> (c.iconX, 473));
        }
        // The forward button is brought up to date by the host's tick, not by the import itself.
        tick();
        EXPECT_EQ (host->forwardButton.isEnabled(), c.valid);
    }
    // One chooser per case, none of them preceded by a question, since there is no trained model
    // to lose.
    EXPECT_EQ (chooserCalls.size(), 4);
    EXPECT_EQ (chooserCalls[0],
               "Open the processed Tracer WAV audio file...|*.wav|"
                   + juce::String (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles));
}

TEST_F (TracerSetupPage, TheRecordingStaysShownAcrossVisitsUntilItsFileGoes)
{
    auto& page = showSetupPage();
    const auto file = writeTake ("take.wav", 12.0, TracerFixtures::knownAmp (TracerFixtures::tracerTone()));
    chosen = { file };
    page.importButton.triggerClick();
    pumpMessages();
    const auto result = page.validationLabel.getText();
    ASSERT_TRUE (result.startsWith ("Tracing levels are good!"));

    host->showPage (1);
    host->showPage (2);
    EXPECT_EQ (page.importedFileLabel.getText(), "Imported file: " + file.getFullPathName());
    EXPECT_EQ (page.validationLabel.getText(), result);

    // Takes away the file but not the session's recording. The label then falls back to "None",
    // while the check's text is shown from what was stored and is not worked out again.
    ASSERT_TRUE (file.deleteFile());
    host->showPage (1);
    host->showPage (2);
    EXPECT_EQ (page.importedFileLabel.getText(), "Imported file: None");
    EXPECT_EQ (page.validationLabel.getText(), result) << "the stored check is shown as it was";
}

TEST_F (TracerSetupPage, AnImportOverATrainedModelAsksFirst)
{
    auto& page = showSetupPage();
    const auto file = writeTake ("take.wav", 12.0, TracerFixtures::knownAmp (TracerFixtures::tracerTone()));
    // Any model data that is not null makes the page ask before importing.
    tracing.modelData = nlohmann::json { { "layers", 1 } };

    // Cancelled: nothing is asked for.
    {
        AlertAnswerer answer ("Cancel");
        page.importButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        EXPECT_EQ (answer.title, "Warning");
        EXPECT_EQ (answer.message,
                   "Importing a new file will reset the current Tracing progress. Do you wish to continue?");
    }
    EXPECT_TRUE (chooserCalls.isEmpty());
    // Confirmed but the chooser dismissed: the model stays.
    {
        // The chosen list is still empty, so the chooser returns nothing. Agreeing to the warning
        // must not discard the model by itself; that waits for a file.
        AlertAnswerer answer ("OK");
        page.importButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        pumpMessages();
    }
    EXPECT_EQ (chooserCalls.size(), 1);
    EXPECT_EQ (tracing.modelData, (nlohmann::json { { "layers", 1 } }));
    // Confirmed and chosen: the model goes, the recording is the only one.
    chosen = { file };
    {
        AlertAnswerer answer ("OK");
        page.importButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        pumpMessages();
    }
    // The model is reset once a new recording has really been taken in, as it was trained on the
    // old one.
    EXPECT_TRUE (tracing.modelData.is_null());
    ASSERT_EQ (tracing.recordings.size(), 1u);
    EXPECT_EQ (tracing.recordings[0].traceType, Norvex::String ("Amp + Cab"));
}

TEST_F (TracerSetupPage, AMissingToneIsReportedWithoutAChooser)
{
    auto& page = showSetupPage();
    const auto tone = corvane::test::toJuceFile (getTracerToneFile());
    const auto moved = tone.getSiblingFile ("TracerTone.moved");
    // Renames the shared tone file for the duration of the test, so the steps up to the move back
    // must not be able to leave early.
    ASSERT_TRUE (tone.moveFileTo (moved));
    AlertAnswerer answer ("OK");
    page.importButton.triggerClick();
    const bool answered = answer.wait();
    page.locateButton.triggerClick();
    pumpMessages();
    // Comes before the check of the answer on purpose: a failed ASSERT returns at once and would
    // leave the tone missing for the tests that follow.
    ASSERT_TRUE (moved.moveFileTo (tone));
    EXPECT_EQ (revealed, juce::Array<juce::File> { tone }) << "the file browser still opens near it";
    ASSERT_TRUE (answered);
    EXPECT_EQ (answer.title, "Error");
    EXPECT_EQ (answer.message, "TracerTone.wav does not exist. Please reinstall Corvane.");
    EXPECT_TRUE (chooserCalls.isEmpty());
}

} // namespace tracer_setup_page_tests
