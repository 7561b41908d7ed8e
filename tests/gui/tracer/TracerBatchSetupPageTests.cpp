/*
 * Drives the batch setup page of the tracer wizard through its buttons, list rows and modal
 * questions, and compares what the page shows with the session's `recordings`, the list that
 * fixture, page and tests share. Recordings get into that list in two ways: real WAV files go
 * through the page's add job, or ready-made entries are pushed before the page is shown. Button
 * clicks are only posted, so a test has to run messages before it looks at the outcome, and
 * whatever is to answer or watch a modal window has to exist by then. The last test needs no page
 * and draws the job's progress bar straight into an image.
 */
#include "TracerBatchFixture.h"

#include "gui/tracer/AddFilesToBatchTracingJob.h"

#include <map>
#include <thread>

// This file's names stay its own when the program's files compile in batches.
namespace tracer_batch_setup_page_tests
{

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::MessageThreadWatch;
using corvane::test::pumpMessages;
using corvane::test::TracerBatchSession;
using Norvex::juce_ext::fromJuce;
using Norvex::juce_ext::toJuce;
using Page = NeuralTracerPageBatchSetupComponent;
using Row = NeuralTracerPageBatchSetupComponent::AudioFileListItem;

// Red marks a recording whose check failed, yellow a valid one with a level status of 1 or 2, and
// the accent a valid one with level status 0.
const juce::Colour red (0xffff0000);
const juce::Colour yellow (0xffffff00);
const juce::Colour setupAccent (0xff43fe65);

// Has the form in which the fixture's `choose` callback logs a call: title, pattern and flags
// joined by "|". The flags are combined into one integer first and so appear as a single decimal
// number; a chooser opened with one flag more or less gives a different string.
const juce::String chooserCall =
    "Select your processed Tracer WAV audio files, or folders containing these files...|*.wav|"
    + juce::String (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::canSelectDirectories
                    | juce::FileBrowserComponent::canSelectMultipleItems);

// The colour most of an icon's opaque pixels have, drawn at 32 x 32; transparent black without an image.
juce::Colour iconColour (const juce::DrawableButton& button)
{
    const auto* image = button.getNormalImage();
    if (image == nullptr)
        return {};
    // The canvas starts out cleared, so pixels the icon does not touch keep alpha 0 and drop out
    // of the count.
    juce::Image canvas (juce::Image::ARGB, 32, 32, true);
    {
        // The inner block ends the drawing context before the pixels are read back.
        juce::Graphics g (canvas);
        image->drawWithin (g, { 0.0f, 0.0f, 32.0f, 32.0f }, juce::RectanglePlacement::centred, 1.0f);
    }
    // Only fully opaque pixels are counted, which leaves out the blended ones along smoothed
    // edges; these would otherwise add many colours of a few pixels each.
    std::map<juce::uint32, int> counts;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (const auto pixel = canvas.getPixelAt (x, y); pixel.getAlpha() == 255)
                ++counts[pixel.getARGB()];
    juce::uint32 most = 0;
    int best = 0;
    // The map runs in ascending ARGB order and the comparison is strict, so on a tie the lower
    // value wins. Without an opaque pixel the loop does not run and the result is 0, the same
    // transparent black as for a missing image.
    for (const auto& [argb, count] : counts)
        if (count > best)
        {
            best = count;
            most = argb;
        }
    return juce::Colour (most);
}

// Records every message the foremost modal window shows while it lives.
class ModalMessageProbe : private juce::Timer
{
public:
    // The windows are polled every 2 ms from the message thread's timer, so the probe collects
    // something only while messages are being run.
    ModalMessageProbe() { startTimer (2); }
    // Stopping here keeps a callback from reaching the two arrays once they are being destroyed.
    ~ModalMessageProbe() override { stopTimer(); }
    juce::StringArray titles;
    juce::StringArray messages;

private:
    void timerCallback() override
    {
        if (auto* alert = AlertAnswerer::findAlert())
        {
            // The same window is met on many polls; adding a text only once leaves each distinct
            // title and message in the order first seen. The two arrays can therefore differ in
            // length, and equal indices need not belong together.
            titles.addIfNotAlreadyThere (alert->getName());
            messages.addIfNotAlreadyThere (AlertAnswerer::messageOf (*alert));
        }
    }
};

// Adds to the batch session what these tests share: access to the built rows, the session's list
// as file names, hand-made entries, and one call for a whole "Add Files" round.
class TracerBatchSetupPage : public TracerBatchSession
{
protected:
    // Gives null for a row the list box has not built, such as one scrolled out of view, so
    // callers check before using it. The pointer is best fetched anew after the list changes,
    // because the list box may rebuild or reuse its row components.
    Row* row (Page& page, int index) { return dynamic_cast<Row*> (page.fileListBox.getComponentForRowNumber (index)); }

    // Reads the session and not the rows, so it shows the stored order, and names keep their
    // extension: "A.wav" here is "A" in the row's label.
    std::vector<std::string> listedNames()
    {
        std::vector<std::string> names;
        for (const auto& entry : tracing.recordings)
            names.push_back (juce::File (toJuce (entry.path)).getFileName().toStdString());
        return names;
    }

    // An entry as the check would have left it.
    static TracingRecordingEntry entry (const juce::String& path, bool valid, const juce::String& result,
                                        int levelStatus = 0, const juce::String& type = "Amp + Cab")
    {
        TracingRecordingEntry made;
        made.path = fromJuce (path);
        made.isValid = valid;
        made.checkMessage = fromJuce (result);
        made.levelStatus = levelStatus;
        made.traceType = fromJuce (type);
        return made;
    }

    // Clicks "Add Files" and waits for the job to end (and for a warning it shows, answered with "OK").
    juce::String addFiles (Page& page, juce::Array<juce::File> files)
    {
        // The fixture's chooser returns `chosen` when the click is handled, so it has to be set
        // before messages run.
        chosen = std::move (files);
        AlertAnswerer warning ("OK");
        // `triggerClick` only posts the click; the chooser and the job start once `pumpMessages`
        // handles it, with the answerer already in place.
        page.addFilesButton.triggerClick();
        pumpMessages();
        warning.wait (300);
        // An empty string means that no warning was answered. Otherwise title and message are
        // joined, as in "Warning: One or more of the selected files...".
        return warning.answered ? warning.title + ": " + warning.message : juce::String();
    }
};
} // namespace

TEST_F (TracerBatchSetupPage, AnEmptyListOffersOnlyAddingFiles)
{
    auto& page = showSetupPage();
    tick();
    EXPECT_EQ (page.getNumRows(), 0);
    EXPECT_TRUE (page.addFilesButton.isEnabled());
    EXPECT_FALSE (page.removeAllFilesButton.isEnabled());
    EXPECT_FALSE (page.setAllTraceTypesButton.isEnabled());
    // `canProceed` is the page's own answer, while the forward button shows what the host makes of
    // it; both are checked because they are separate states.
    EXPECT_FALSE (page.canProceed());
    EXPECT_FALSE (host->forwardButton.isEnabled());
    EXPECT_EQ (page.titleLabel.getText(), "Setup");
    EXPECT_EQ (page.descriptionLabel.getText(), "Use the controls below to add and configure your processed Tracer "
                                                "audio files for the Batch Tracing session.");
}

TEST_F (TracerBatchSetupPage, AFoldersWavFilesAreAddedInPathOrderAndChecked)
{
    const auto takes = folder.getFile().getChildFile ("takes");
    // The files are written in the order b, A, so a list in order of creation would fail the check
    // below. The text file beside them must not show up in the list.
    writeRecording ("takes/b.wav");
    writeRecording ("takes/A.wav");
    takes.getChildFile ("notes.txt").replaceWithText ("not audio");
    auto& page = showSetupPage();

    // The probe has to be alive before the files are added, since the job's window is gone again
    // when `addFiles` returns.
    ModalMessageProbe probe;
    EXPECT_EQ (addFiles (page, { takes }), "");
    EXPECT_EQ (chooserCalls, juce::StringArray { chooserCall });
    EXPECT_TRUE (probe.titles.contains ("Adding Files...")) << "the files are added behind the job's window";
    EXPECT_EQ (listedNames(), (std::vector<std::string> { "A.wav", "b.wav" }));
    for (const auto& added : tracing.recordings)
    {
        EXPECT_TRUE (added.isValid);
        EXPECT_EQ (toJuce (added.traceType), "Amp + Cab");
        EXPECT_TRUE (toJuce (added.checkMessage).startsWith ("Tracing levels are good!"));
    }
    EXPECT_TRUE (page.canProceed());
    tick();
    EXPECT_TRUE (page.removeAllFilesButton.isEnabled());
    EXPECT_TRUE (page.setAllTraceTypesButton.isEnabled());
    EXPECT_TRUE (host->forwardButton.isEnabled());
    ASSERT_NE (row (page, 1), nullptr);
    EXPECT_EQ (row (page, 0)->fileNameLabel.getText(), "A");
    EXPECT_EQ (row (page, 1)->fileNameLabel.getText(), "b");
}

TEST_F (TracerBatchSetupPage, PathsAlreadyListedAreSkippedWithOneWarning)
{
    const juce::String warning =
        "Warning: One or more of the selected files already exist in the list and therefore have not been added.";
    const auto takes = folder.getFile().getChildFile ("takes");
    const auto first = writeRecording ("takes/take.wav");
    // Relies on a file system that tells letter case apart; elsewhere both names would mean one
    // file and the folder would hold a single recording.
    const auto upper = writeRecording ("takes/TAKE.wav");
    const auto empty = folder.getFile().getChildFile ("empty");
    ASSERT_TRUE (empty.createDirectory());
    empty.getChildFile ("readme.txt").replaceWithText ("no audio here");
    auto& page = showSetupPage();

    struct Case
    {
        const char* name;
        juce::Array<juce::File> chosen;
        const char* message;
        std::vector<std::string> listed;
    };
    // The cases build on each other, as the list is not cleared in between. The first meets
    // take.wav twice, directly and in its folder, and leaves two entries with one warning. The
    // second then finds take.wav already listed, and the third adds nothing and gives no warning.
    // Their order matters.
    const Case cases[] = {
        { "a file directly and through its folder", { first, takes }, "warning", { "take.wav", "TAKE.wav" } },
        { "a file listed already", { first }, "warning", { "take.wav", "TAKE.wav" } },
        { "a folder without recordings", { empty }, "", { "take.wav", "TAKE.wav" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The word "warning" in a case stands for the full text above; an empty message means that
        // no warning may appear.
        EXPECT_EQ (addFiles (page, c.chosen), juce::String (c.message) == "warning" ? warning : juce::String());
        EXPECT_EQ (listedNames(), c.listed);
    }
    EXPECT_EQ (toJuce (tracing.recordings[1].path), upper.getFullPathName())
        << "a path differing in letter case only is another file";
}

TEST_F (TracerBatchSetupPage, RowsShowTheirRecordingsCheck)
{
    struct Case
    {
        TracingRecordingEntry entry;
        const char* name;
        const char* status;
        juce::Colour statusColour;
        juce::Colour icon;
    };
    // No such files exist on disk; the rows are filled from the entries alone. The cases cover
    // these rules: only the last extension is dropped ("take1.final.wav" gives "take1.final"), a
    // name that is nothing but an extension stays whole (".wav"), each line break becomes a space
    // (two in a row give two spaces), and a failed check gets the prefix "Error: ", except when
    // its message is empty.
    const Case cases[] = {
        { entry ("/takes/take1.final.wav", true,
                 "Tracing levels are good!\n\nImported audio file has 8.1dB of headroom."),
          "take1.final", "Tracing levels are good!  Imported audio file has 8.1dB of headroom.", juce::Colours::white,
          setupAccent },
        { entry ("/takes/.wav", true, "We recommended to INCREASE the level", 1), ".wav",
          "We recommended to INCREASE the level", juce::Colours::white, yellow },
        { entry ("/takes/loud.wav", true, "Imported audio file has clipping.\n\nWe recommend", 2), "loud",
          "Imported audio file has clipping.  We recommend", juce::Colours::white, yellow },
        { entry ("/takes/long.wav", false, "Files have significantly different lengths: 12.000000s and 20.000000s"),
          "long", "Error: Files have significantly different lengths: 12.000000s and 20.000000s", red, red },
        { entry ("/takes/unchecked.wav", false, ""), "unchecked", "", red, red },
    };
    for (const auto& c : cases)
        tracing.recordings.push_back (c.entry);
    auto& page = showSetupPage();
    // Makes the list box take in the entries and build their rows before they are looked up.
    page.fileListBox.updateContent();
    for (int i = 0; i < static_cast<int> (std::size (cases)); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.name);
        auto* shown = row (page, i);
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (shown->fileNameLabel.getText(), c.name);
        EXPECT_EQ (shown->statusLabel.getText(), c.status);
        EXPECT_EQ (shown->statusLabel.findColour (juce::Label::textColourId), c.statusColour);
        EXPECT_EQ (iconColour (shown->statusIcon), c.icon);
        EXPECT_EQ (shown->traceTypeComboBox.getText(), "Amp + Cab");
        // The remove icon stays white whatever the check said, unlike the status icon.
        EXPECT_EQ (iconColour (shown->removeButton), juce::Colours::white);
    }
    EXPECT_FALSE (page.canProceed());

    // A row past the list's end shows nothing but the default type.
    Row beyond (static_cast<int> (std::size (cases)), *plugin.getTracingSession(), page);
    // The row was built for index 5 while the list holds five entries, 0 to 4.
    EXPECT_EQ (beyond.fileNameLabel.getText(), "");
    EXPECT_EQ (beyond.statusLabel.getText(), "");
    EXPECT_EQ (beyond.statusIcon.getNormalImage(), nullptr);
    EXPECT_EQ (beyond.traceTypeComboBox.getSelectedId(), 1);
}

TEST_F (TracerBatchSetupPage, RowsAndButtonsScaleWithThePage)
{
    tracing.recordings.push_back (entry ("/takes/a.wav", true, "good"));
    auto& page = showSetupPage();
    // The figures below hold for this page width; at another one the layout is scaled and they
    // would all differ.
    ASSERT_EQ (page.getWidth(), 1089);
    auto* shown = row (page, 0);
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getBounds(), juce::Rectangle<int> (0, 0, 550, 60));
    EXPECT_EQ (shown->fileNameLabel.getBounds(), juce::Rectangle<int> (27, 0, 385, 30));
    EXPECT_EQ (shown->statusLabel.getBounds(), juce::Rectangle<int> (27, 27, 385, 30));
    EXPECT_EQ (shown->traceTypeComboBox.getBounds().getCentre(), juce::Point<int> (467, 30));
    EXPECT_EQ (shown->traceTypeComboBox.getBounds().getWidth(), 99);
    EXPECT_EQ (shown->traceTypeComboBox.getBounds().getHeight(), 21);
    EXPECT_EQ (shown->removeButton.getBounds().getCentre(), juce::Point<int> (534, 30));
    EXPECT_EQ (shown->removeButton.getBounds().getWidth(), 18);
    EXPECT_EQ (shown->removeButton.getBounds().getHeight(), 18);
    EXPECT_EQ (shown->statusIcon.getBounds().getCentre(), juce::Point<int> (15, 30));
    EXPECT_EQ (shown->statusIcon.getBounds().getWidth(), 12);
    EXPECT_EQ (shown->statusIcon.getBounds().getHeight(), 12);
    EXPECT_EQ (shown->traceTypeComboBox.findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xff272727));
    EXPECT_EQ (page.addFilesButton.getBounds().getCentre(), juce::Point<int> (355, 145));
    EXPECT_EQ (page.setAllTraceTypesButton.getBounds().getCentre(), juce::Point<int> (733, 145));
    // The list is centred: 550 of 1089 pixels leave 269 on the left and 270 on the right.
    EXPECT_EQ (page.fileListBox.getBounds(), juce::Rectangle<int> (269, 180, 550, 320));

    // Twice the size in both directions gives a scale of 2, so the row height goes from 60 to 120.
    // The row is looked up again afterwards, because the one held in `shown` may have been
    // replaced by the resize.
    page.setSize (2 * 1089, 2 * 517);
    EXPECT_EQ (page.fileListBox.getRowHeight(), 120);
    ASSERT_NE (row (page, 0), nullptr);
    EXPECT_EQ (row (page, 0)->getHeight(), 120);
    for (auto* button : { &page.addFilesButton, &page.removeAllFilesButton, &page.setAllTraceTypesButton })
    {
        EXPECT_EQ (button->getWidth(), 342);
        EXPECT_EQ (button->getHeight(), 72);
    }
}

TEST_F (TracerBatchSetupPage, RemovingTheFailedRecordingLetsTheWizardGoOn)
{
    const auto good = writeRecording ("good.wav");
    // The reference tone lasts 12 seconds, so a recording of 20 seconds fails the length check
    // while the other two pass.
    const auto longer = writeRecording ("long.wav", 20.0);
    const auto other = writeRecording ("other.wav");
    auto& page = showSetupPage();
    addFiles (page, { good, longer, other });
    ASSERT_EQ (tracing.recordings.size(), 3u);
    ASSERT_NE (row (page, 1), nullptr);
    EXPECT_TRUE (row (page, 1)->statusLabel.getText().startsWith ("Error: Files have significantly different"));
    EXPECT_FALSE (page.canProceed());

    // Declined: nothing changes.
    {
        AlertAnswerer answer ("Cancel");
        row (page, 1)->removeButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        EXPECT_EQ (answer.title, "Warning");
        EXPECT_EQ (answer.message, "Are you sure you want to remove this file?");
        pumpMessages();
    }
    EXPECT_EQ (tracing.recordings.size(), 3u);

    // Confirmed while the rows were rebuilt behind the question: the recording still goes, once.
    {
        // The callback refreshes the list while the question is still open, so the row that asked
        // may no longer be the component for that recording when the answer arrives.
        AlertAnswerer answer ("OK", [&] (juce::AlertWindow&) { page.fileListBox.updateContent(); });
        row (page, 1)->removeButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        pumpMessages();
    }
    EXPECT_EQ (listedNames(), (std::vector<std::string> { "good.wav", "other.wav" }));
    EXPECT_TRUE (page.canProceed());
    // With index 1 removed from three entries, other.wav moves up from index 2 to 1, and the row
    // there has to show the new name.
    ASSERT_NE (row (page, 1), nullptr);
    EXPECT_EQ (row (page, 1)->fileNameLabel.getText(), "other");
    EXPECT_EQ (page.getNumRows(), 2);
    // The list box may or may not keep a component for index 2. Both are accepted, but one that
    // exists must be blank.
    if (auto* past = row (page, 2))
    {
        EXPECT_EQ (past->fileNameLabel.getText(), "") << "a row past the end shows nothing";
    }
}

TEST_F (TracerBatchSetupPage, RemovingAllFilesDropsTheModelToo)
{
    const auto take = writeRecording ("take.wav");
    auto& page = showSetupPage();
    // A model that is not null is what makes the page ask before adding; a small object is enough
    // for that.
    tracing.modelData = nlohmann::json { { "layers", 1 } };
    // Over a trained model, adding asks first; declined, nothing is chosen.
    {
        AlertAnswerer answer ("Cancel");
        page.addFilesButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        EXPECT_EQ (answer.message,
                   "Adding a new file will reset the current Tracing progress. Do you wish to continue?");
    }
    // The question comes before the chooser, so after "Cancel" the chooser must not have been
    // opened.
    EXPECT_TRUE (chooserCalls.isEmpty());
    {
        AlertAnswerer answer ("OK");
        chosen = { take };
        page.addFilesButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        pumpMessages();
    }
    ASSERT_EQ (tracing.recordings.size(), 1u);
    EXPECT_TRUE (tracing.modelData.is_null()) << "adding drops the model";

    // Adding has just dropped the model, so it is set again; otherwise the null check after the
    // removal would hold without the removal doing anything.
    tracing.modelData = nlohmann::json { { "layers", 1 } };
    {
        AlertAnswerer answer ("Cancel");
        page.removeAllFilesButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        EXPECT_EQ (answer.message, "Are you sure you want to remove all files?");
    }
    EXPECT_EQ (tracing.recordings.size(), 1u);
    {
        AlertAnswerer answer ("OK");
        page.removeAllFilesButton.triggerClick();
        ASSERT_TRUE (answer.wait());
    }
    EXPECT_TRUE (tracing.recordings.empty());
    EXPECT_TRUE (tracing.modelData.is_null());
    EXPECT_FALSE (page.canProceed());
    EXPECT_FALSE (page.removeAllFilesButton.isEnabled());
    EXPECT_EQ (page.getNumRows(), 0);
    if (auto* past = row (page, 0))
    {
        EXPECT_EQ (past->fileNameLabel.getText(), "");
    }

    // No model left: the next "Add Files" goes straight to the chooser.
    EXPECT_EQ (addFiles (page, { take }), "");
    // Two calls: the confirmed adding and this one. The declined attempt did not get as far as the
    // chooser.
    EXPECT_EQ (chooserCalls.size(), 2);
    EXPECT_EQ (tracing.recordings.size(), 1u);
}

TEST_F (TracerBatchSetupPage, TraceTypesAreSetPerRowOrForAll)
{
    for (const char* name : { "/a.wav", "/b.wav", "/c.wav" })
        tracing.recordings.push_back (entry (name, true, "good"));
    auto& page = showSetupPage();
    page.fileListBox.updateContent();
    ASSERT_NE (row (page, 2), nullptr);
    EXPECT_EQ (row (page, 2)->traceTypeComboBox.getNumItems(), 5);
    // The synchronous notification runs the box's change handler inside this call, so the session
    // can be checked on the next line. Id 3 is "Amp".
    row (page, 2)->traceTypeComboBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (toJuce (tracing.recordings[2].traceType), "Amp");

    juce::PopupMenu shownMenu;
    juce::PopupMenu::Options shownOptions;
    std::function<void (int)> choose;
    // Stands in for the real popup: it keeps the menu, its options and the completion callback,
    // and the test then plays the user by calling `choose` with an item id.
    page.showMenu =
        [&] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> done)
    {
        shownMenu = menu;
        shownOptions = options;
        choose = std::move (done);
    };
    page.setAllTraceTypesButton.triggerClick();
    pumpMessages (5);
    ASSERT_TRUE (choose != nullptr);
    juce::StringArray items;
    // Each item becomes "id text", with " (off)" added if it is disabled or ticked. One comparison
    // thus covers ids, texts, order, and that all five can be chosen and none is ticked.
    for (juce::PopupMenu::MenuItemIterator it (shownMenu); it.next();)
        items.add (juce::String (it.getItem().itemID) + " " + it.getItem().text
                   + (it.getItem().isEnabled && ! it.getItem().isTicked ? "" : " (off)"));
    EXPECT_EQ (items,
               (juce::StringArray { "1 Amp + Cab", "2 Stomp + Amp + Cab", "3 Amp", "4 Stomp + Amp", "5 Stomp" }));
    EXPECT_EQ (shownOptions.getTargetComponent(), &page.setAllTraceTypesButton);
    EXPECT_EQ (shownOptions.getStandardItemHeight(), 22);

    // JUCE reports a menu closed without a choice as 0, which must not be taken for an item id.
    choose (0);
    EXPECT_EQ (toJuce (tracing.recordings[0].traceType), "Amp + Cab") << "a dismissed menu changes nothing";
    // Id 5 is "Stomp". It also has to replace the "Amp" set on the third row alone, so a type set
    // per row does not survive a choice for all.
    choose (5);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (toJuce (tracing.recordings[static_cast<size_t> (i)].traceType), "Stomp");
        ASSERT_NE (row (page, i), nullptr);
        EXPECT_EQ (row (page, i)->traceTypeComboBox.getText(), "Stomp");
    }

    // A recording added afterwards starts with the default type.
    tracing.recordings.clear();
    const auto take = writeRecording ("take.wav");
    addFiles (page, { take });
    ASSERT_EQ (tracing.recordings.size(), 1u);
    EXPECT_EQ (toJuce (tracing.recordings[0].traceType), "Amp + Cab");
    EXPECT_EQ (row (page, 0)->traceTypeComboBox.getText(), "Amp + Cab");
}

TEST_F (TracerBatchSetupPage, ACancelledJobKeepsTheFilesCheckedSoFar)
{
    juce::Array<juce::File> takes;
    for (const char* name : { "1.wav", "2.wav", "3.wav", "4.wav", "5.wav" })
        takes.add (writeRecording (name));
    auto& page = showSetupPage();

    // The job waits before its third file until the window's "Cancel" has asked it to stop.
    std::atomic<bool> reachedThird { false };
    // The hook runs on the job's thread, which is why the flag it sets for the message thread is
    // atomic. Indices start at 0, so 2 is the third file. It returns once the thread is asked to
    // exit; the 20 second limit keeps a cancel that does not arrive from hanging the test.
    page.beforeAddingFile = [&reachedThird] (int index)
    {
        if (index != 2)
            return;
        reachedThird = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (! juce::Thread::currentThreadShouldExit() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
    };
    // Created by the poll below and not up front: an answerer present from the start could press
    // "Cancel" before two files were checked, and the resulting list would depend on timing.
    std::unique_ptr<AlertAnswerer> cancel;
    juce::String shownMessage;
    bool rowsDuringJob = true;
    struct Canceller : juce::Timer
    {
        std::function<void()> poll;
        void timerCallback() override { poll(); }
    } canceller;
    // Acts once, when the job is held at the third file and the window shows the text for the
    // second. The third file's text is not up yet at that point, because the hook comes before it.
    // The window is looked up on each poll, as it may not exist yet.
    canceller.poll = [&]
    {
        auto* window = AlertAnswerer::findAlert();
        if (! reachedThird || window == nullptr || cancel != nullptr
            || AlertAnswerer::messageOf (*window) != "Checking file 2 / 5: 2.wav")
            return;
        shownMessage = AlertAnswerer::messageOf (*window);
        // Sampled while two files are already checked but the job still runs. The starting value
        // of true cannot hide a poll that found nothing, since the test then stops at the null
        // check on `cancel`.
        rowsDuringJob = page.getNumRows() == 0 && ! page.removeAllFilesButton.isEnabled();
        cancel = std::make_unique<AlertAnswerer> ("Cancel");
    };
    canceller.startTimer (5);
    // Started right before the click, so the gaps it measures between message thread calls cover
    // the job.
    MessageThreadWatch watch;
    chosen = takes;
    page.addFilesButton.triggerClick();
    pumpMessages();
    canceller.stopTimer();

    ASSERT_NE (cancel, nullptr);
    EXPECT_TRUE (cancel->answered);
    EXPECT_EQ (shownMessage, "Checking file 2 / 5: 2.wav");
    EXPECT_TRUE (rowsDuringJob) << "during the job the page answers from the count taken before it";
    // Two of five files were done when the job stopped, and they stay. The third was held back
    // before its check and is not listed.
    EXPECT_EQ (listedNames(), (std::vector<std::string> { "1.wav", "2.wav" }));
    EXPECT_TRUE (tracing.recordings[1].isValid);
    EXPECT_GT (watch.calls, 5) << "the message thread's timers run during the job";
    EXPECT_LT (watch.longestGapMs, 250.0);
    tick();
    EXPECT_EQ (page.getNumRows(), 2);
    EXPECT_TRUE (page.removeAllFilesButton.isEnabled());
    ASSERT_NE (row (page, 1), nullptr);
    EXPECT_EQ (row (page, 1)->fileNameLabel.getText(), "2");
}

TEST_F (TracerBatchSetupPage, TheListScrollsToItsEndAfterAdding)
{
    // Twelve rows of 60 pixels make 720, more than the list's height of 320, so there is something
    // to scroll.
    for (int i = 0; i < 12; ++i)
        tracing.recordings.push_back (entry ("/takes/" + juce::String (i) + ".wav", true, "good"));
    auto& page = showSetupPage();
    page.fileListBox.updateContent();
    EXPECT_EQ (page.fileListBox.getViewport()->getViewPositionY(), 0);
    const auto take = writeRecording ("last.wav");
    addFiles (page, { take });
    ASSERT_EQ (tracing.recordings.size(), 13u);
    // The end of the list means the last row touches the lower edge: 13 rows of 60 are 780 pixels,
    // less the visible 320 gives 460.
    EXPECT_EQ (page.fileListBox.getViewport()->getViewPositionY(), 13 * 60 - 320);
    EXPECT_NE (row (page, 12), nullptr) << "the new recording's row is built";
}

TEST (TracerAddFilesJobStyle, TheIndeterminateBarIsACircleInItsMiddle)
{
    AddFilesToBatchTracingJob::AlertLookAndFeel style;
    // A negative value is how a JUCE progress bar is told that progress is unknown. The bar keeps
    // a reference to this variable, so it is declared first and outlives the bar.
    double progress = -1.0;
    juce::ProgressBar bar (progress);
    // Two strong colours on a transparent canvas make any painted background or bar show up as
    // pixels with alpha above 0.
    bar.setColour (juce::ProgressBar::backgroundColourId, juce::Colours::red);
    bar.setColour (juce::ProgressBar::foregroundColourId, juce::Colours::blue);
    bar.setSize (200, 20);
    juce::Image canvas (juce::Image::ARGB, 200, 20, true);
    {
        juce::Graphics g (canvas);
        // The style is called directly with the bar's size, so nothing has to be on screen or
        // animated.
        style.drawProgressBar (g, bar, 200, 20, -1.0, {});
    }
    int inside = 0;
    int outside = 0;
    // The middle is the 20 columns from 90 to 109, as wide as the bar is high. Here faint edge
    // pixels count too, so even a smoothed edge reaching column 89 or 110 would fail the check on
    // `outside`.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.getPixelAt (x, y).getAlpha() != 0)
                ++(x >= 90 && x < 110 ? inside : outside);
    EXPECT_GT (inside, 40) << "a ring of the bar's height in its middle";
    EXPECT_EQ (outside, 0) << "nothing across the rest of the bar";
}

} // namespace tracer_batch_setup_page_tests
