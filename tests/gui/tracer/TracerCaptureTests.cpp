/*
 * Drives the tracer wizard in the real plug-in window: one test walks a capture from the welcome
 * page to a stored trace that plays, and two more close the window while the wizard shows or a
 * training run is under way. The fixture's render() sends a fixed sine through the processor, so
 * the sound before and after a step can be compared as sample vectors. Clicks are posted to the
 * message loop, so messages must be pumped before an effect is checked. The recordings, the
 * training run and the traced program sit in the processor's tracingManager, which outlives the
 * window.
 */
#include "ShortTraining.h"
#include "TracerEditorWindowFixture.h"

#include "common/ProcessorStateKeys.h"
#include "framework/core/Base64.h"
#include "gui/tracer/NeuralTracerPageSaveComponent.h"
#include "gui/tracer/NeuralTracerPageSettingsComponent.h"
#include "gui/tracer/NeuralTracerPageSetupComponent.h"
#include "gui/tracer/NeuralTracerPageTracingComponent.h"
#include "gui/tracer/NeuralTracerPageTypeComponent.h"
#include "gui/tracer/NeuralTracerPageWelcomeComponent.h"
#include "support/TempHome.h"
#include "support/TraceRegistrationWait.h"
#include "support/TracerFixtures.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

// This file's names stay its own when the program's files compile in batches.
namespace tracer_capture_tests
{

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::pumpMessages;
using corvane::test::TracerFixtures;
using Reference = NeuralTracerComponent::TraceReference;
using namespace NeuralTracerComponentCommons;

// With 512-sample blocks a second holds 93.75 blocks, which render() cuts down to 93.
constexpr double renderRate = 48000.0;
constexpr int renderBlock = 512;

// The test signal files where the product looks for them, replaced for one test and put back after it.
class InstalledSignal
{
public:
    // The old bytes are read in the initialiser list, before the body overwrites the file, so the
    // destructor has the earlier content to put back. An object of this class has to stay in scope
    // for as long as the replaced signal is needed.
    InstalledSignal (const Norvex::File& place, const std::vector<float>& samples)
        : file (corvane::test::toJuceFile (place)), saved (corvane::test::readFileBytes (path()))
    {
        TracerFixtures::write (path(), samples);
    }
    ~InstalledSignal() { corvane::test::writeFileBytes (path(), saved); }

private:
    std::string path() const { return file.getFullPathName().toStdString(); }
    // Must stay declared before saved: members are initialised in this order, and the initialiser
    // of saved calls path(), which reads file.
    juce::File file;
    std::string saved;
};

// Runs the message loop until the condition holds or a minute has passed, ticking the editor's wizard.
template <typename Condition>
bool waitUntil (NeuralTracerComponent& wizard, Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (! condition() && std::chrono::steady_clock::now() < deadline)
    {
        // Messages are pumped first, so clicks and updates already queued are handled before the
        // tick looks at the wizard.
        pumpMessages (10);
        wizard.relayTick (false);
    }
    // Asked once more after the loop, so a condition that came true in the last round before the
    // deadline still counts.
    return condition();
}

// The plug-in window of a prepared processor whose trace folders are registered.
class TracerCapture : public corvane::test::TracerEditorWindow
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on folders
        // that are still being registered. TearDown runs all the same.
        ASSERT_TRUE (corvane::test::waitForTraceRegistration (processor));
        processor.getServices().traceManager.setRegistrationState (NeuralTraceManager::registered);
        processor.prepareToPlay (renderRate, renderBlock);
    }
    void TearDown() override
    {
        // This override replaces the base class's TearDown, so it has to close the window itself.
        // The window goes first, then the run is cancelled, because a run goes on without a window
        // and a failed test may leave one under way.
        window.reset();
        processor.getServices().tracingManager.trainingWrapper.run->cancel();
        pumpMessages();
    }

    // A 375 Hz sine (128 samples a period, so every block sees the same input) through the processor,
    // both channels of every block kept.
    std::vector<float> render (double seconds)
    {
        // Blocks are laid end to end as 512 left samples, then 512 right ones. One second gives 93
        // * 1024 = 95232 values and half a second 46 * 1024 = 47104, so two results can be
        // compared sample by sample if they were rendered for the same time.
        std::vector<float> out;
        const int blocks = static_cast<int> (seconds * renderRate / renderBlock);
        juce::AudioBuffer<float> buffer (2, renderBlock);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            // The buffer is filled anew for each block because processBlock works in place and
            // leaves its output there. A block holds exactly 512 / 128 = 4 periods, so starting
            // again at i = 0 continues the sine without a jump.
            for (int i = 0; i < renderBlock; ++i)
            {
                const auto x = static_cast<float> (0.3 * std::sin (juce::MathConstants<double>::twoPi * i / 128.0));
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            processor.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                out.insert (out.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + renderBlock);
        }
        return out;
    }

    static double rms (const std::vector<float>& samples)
    {
        // Summed in double, since adding tens of thousands of small float squares in float would
        // lose precision. Empty input gives 0 instead of a division by zero.
        double sum = 0.0;
        for (const float s : samples)
            sum += static_cast<double> (s) * s;
        return samples.empty() ? 0.0 : std::sqrt (sum / static_cast<double> (samples.size()));
    }
    static double rmsDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        // Sized by a and filled with zeros: if b is shorter, the samples past its end count as
        // equal and pull the result down. Compare renders of equal length.
        std::vector<float> difference (a.size());
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            difference[i] = a[i] - b[i];
        return rms (difference);
    }
    static bool allFinite (const std::vector<float>& samples)
    {
        // Also true for an empty vector, so it takes a level check beside it to show that
        // something was rendered.
        return std::all_of (samples.begin(), samples.end(), [] (float s) { return std::isfinite (s); });
    }

    // The name of the trace a slot holds ("" for none).
    std::string tracedName (const Norvex::String& slotKey)
    {
        // Metadata that is not a string is decoded as an empty string, and a result that is not an
        // object ends as "", so a slot without a readable trace shows up as a failed name
        // comparison.
        const auto& text = processor.getProgramMetadata (slotKey);
        const Norvex::Variant object =
            processor.decodeProgramText (text.isString() ? text.getString() : Norvex::String());
        return object.isObject() ? object.getProperty ("Name").getString().toStdString() : std::string();
    }

    // Runs the single session's training at 16 kHz on the smallest network for two epochs on the CPU.
    void shortenTraining()
    {
        // These settings belong to the processor's tracing manager and not to a page, so they can
        // be made before a window exists. Both callers make them before the start button is
        // clicked.
        auto& tracing = processor.getServices().tracingManager;
        tracing.trainingSampleRate = 16000;
        tracing.configurationIndex = 0;
        tracing.trainingBackend = GlobalTrainingWrapper::CPU;
        tracing.trainingWrapper.cpuThreads = 1;
        corvane::test::trainForEpochs (tracing, 2);
    }

    // Supplies just an unused path. A test has to call createDirectory on it before writing its
    // wave files inside.
    juce::TemporaryFile folder;
};

// Look the page up again after each step forward: the reference belongs to the page that was
// current at the time of the call.
template <typename PageType>
PageType& currentPage (NeuralTracerComponent& wizard)
{
    auto* page = dynamic_cast<PageType*> (wizard.getCurrentPage());
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions return without a value and so
    // do not compile in a function that returns one.
    EXPECT_NE (page, nullptr);
    return *page;
}
} // namespace

TEST_F (TracerCapture, ASingleCaptureRunsThroughTheWizardIntoTheAmplifierSlot)
{
    const auto started = std::chrono::steady_clock::now();
    const auto tone = TracerFixtures::tracerTone();
    // Both replacements are locals of the test, so the signal files stay in place through import
    // and training and are put back when the body ends, also when an ASSERT leaves it early.
    InstalledSignal installedTone (getTracerToneFile(), tone);
    InstalledSignal installedNoise (getWhiteNoiseFile(), TracerFixtures::whiteNoise (2.0));
    folder.getFile().createDirectory();
    const auto take = folder.getFile().getChildFile ("take.wav");
    // The take is the installed tone itself sent through knownAmp, so recording and reference
    // belong together and the level check on the setup page can pass.
    TracerFixtures::write (take.getFullPathName().toStdString(), TracerFixtures::knownAmp (tone));
    shortenTraining();

    // Rendered before the wizard opens, while no captured trace is in the amplifier slot. The last
    // part of the test compares the finished trace with it.
    const auto circuit = render (1.0);
    auto& editor = open();
    editor.showNeuralTracer (newTracingSession, { Reference (-1, -1) });
    auto& wizard = editor.neuralTracer;
    wizard.relayTick (false);

    // Welcome: one recording.
    currentPage<NeuralTracerPageWelcomeComponent> (wizard).modeButtons[0]->triggerClick();
    // triggerClick posts the click instead of running it at once. Without pumping here the forward
    // click would be sent before the mode button's own click had been handled.
    pumpMessages();
    wizard.forwardButton.triggerClick();
    pumpMessages();
    // Type: "Amp + Cab".
    currentPage<NeuralTracerPageTypeComponent> (wizard).traceTypeButtons[1]->triggerClick();
    pumpMessages();
    // The wizard is ticked by hand before its forward button is read, so the check does not depend
    // on when a timer happens to fire.
    wizard.relayTick (false);
    ASSERT_TRUE (wizard.forwardButton.isEnabled());
    wizard.forwardButton.triggerClick();
    pumpMessages();
    // Setup: the take imported and checked.
    auto& setup = currentPage<NeuralTracerPageSetupComponent> (wizard);
    // Stands in for the file chooser, so no dialog opens and the import goes on at once with this
    // one file. The lambda holds its own copy of take.
    setup.fileActions.choose = [take] (const juce::String&, const juce::String&, int)
    { return juce::Array<juce::File> { take }; };
    setup.importButton.triggerClick();
    pumpMessages();
    EXPECT_TRUE (setup.validationLabel.getText().startsWith ("Tracing levels are good!"))
        << setup.validationLabel.getText();
    wizard.relayTick (false);
    ASSERT_TRUE (wizard.forwardButton.isEnabled());
    wizard.forwardButton.triggerClick();
    pumpMessages();
    // Tracing: a short run to its end.
    auto& tracingPage = currentPage<NeuralTracerPageTracingComponent> (wizard);
    wizard.relayTick (false);
    tracingPage.startButton.triggerClick();
    // The button's text marks the end of the run as the page shows it. If it does not change
    // within a minute the test stops here, before the model is read.
    ASSERT_TRUE (waitUntil (wizard, [&] { return tracingPage.startButton.getButtonText() == "Restart Tracing"; }));
    // Kept to be compared later with the model read back from the stored trace file.
    const nlohmann::json trained = processor.getServices().tracingManager.trainingWrapper.run->modelJson();
    wizard.relayTick (false);
    {
        // Here an alert is the failure: wait() has to run out its 300 ms without one, and if one
        // does come its message is printed. The block ends this answerer before the save step sets
        // up its own.
        AlertAnswerer error ("OK");
        wizard.forwardButton.triggerClick();
        pumpMessages();
        EXPECT_FALSE (error.wait (300)) << error.message;
    }
    const auto& compensation = *Norvex::TracePlayerKeys::all[3];
    // Checked once the tracing page has been left: the traced program must by then hold a text
    // under this key that is not empty.
    ASSERT_TRUE (processor.getServices().tracingManager.tracingProgram.hasMetadata (compensation));
    EXPECT_FALSE (processor.getServices()
                      .tracingManager.tracingProgram.getMetadataEntry (compensation)
                      .value.getString()
                      .isEmpty());

    // Settings: the gain reaches the preview player, which the preview switch puts in the chain.
    auto& settings = currentPage<NeuralTracerPageSettingsComponent> (wizard);
    const int gainIndex = processor.getRig().getBinders().previewPlayerBinder.getBoundIndex (0, -1);
    // -1 is passed as the fallback, so this stops the test before an unbound gain could be used as
    // a parameter index.
    ASSERT_GE (gainIndex, 0);
    // The synchronous notification runs the knob's listeners before setValue returns, so the
    // player's parameter can be read on the next line without pumping messages.
    settings.gainKnob.setValue (0.8, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getRig().blocks().previewTracePlayer.getParameterValue (gainIndex), 0.8f);
    wizard.relayTick (false);
    ASSERT_TRUE (wizard.previewTraceButton.getToggleState());
    // The preview is on when the page opens. Both renders last half a second, so they have the
    // same length and their difference is due to the switch.
    const auto previewOn = render (0.5);
    wizard.previewTraceButton.triggerClick();
    pumpMessages();
    ASSERT_FALSE (processor.getRig().blocks().tracerOpen);
    const auto previewOff = render (0.5);
    EXPECT_GT (rmsDifference (previewOn, previewOff), 1.0e-3) << "the preview switch changes what is heard";
    // Switched back on, so the wizard goes to the save page in the state it had before the
    // comparison.
    wizard.previewTraceButton.triggerClick();
    pumpMessages();
    ASSERT_TRUE (processor.getRig().blocks().tracerOpen);
    wizard.forwardButton.triggerClick();
    pumpMessages();

    // Save: a new folder, guitar, mid gain.
    auto& save = currentPage<NeuralTracerPageSaveComponent> (wizard);
    using Save = NeuralTracerPageSaveComponent;
    // setText with false sends no change message, so onFocusLost is called by hand to hand the
    // text over, as leaving the field would.
    save.textFields[Save::nameField]->setText ("E2E Trace", false);
    save.textFields[Save::nameField]->onFocusLost();
    // The test has not touched the folder box: a new folder has to be the choice already, or the
    // folder name typed next would not be the one in use.
    ASSERT_EQ (save.comboBoxes[Save::folderBox]->getSelectedId(), Save::createNewFolderId);
    save.textFields[Save::newFolderField]->setText ("E2E", false);
    save.textFields[Save::newFolderField]->onFocusLost();
    save.comboBoxes[Save::instrumentBox]->setText ("Guitar", juce::sendNotificationSync);
    save.comboBoxes[Save::gainTypeBox]->setText ("Mid Gain", juce::sendNotificationSync);
    {
        // An amplifier trace over a pack preset asks first; the user goes on.
        AlertAnswerer loading ("OK");
        // The question may or may not come. If it appears within a second it is answered with OK
        // and its title checked; if not, the test goes on, and the file checks below decide
        // whether the save worked.
        wizard.forwardButton.triggerClick();
        if (loading.wait (1000))
        {
            EXPECT_EQ (loading.title, "Loading Amp Trace");
        }
    }
    pumpMessages();

    EXPECT_FALSE (wizard.isVisible());
    const auto file = corvane::test::toJuceFile (getTracerTracesFolder())
                          .getChildFile ("E2E")
                          .getChildFile ("E2E Trace." + NeuralTraceManager::traceFileExtensionText);
    ASSERT_TRUE (file.existsAsFile());
    // Read back from the bytes on disk and not from the session, so the checks that follow cover
    // what was really written.
    const auto stored = processor.getServices().traceManager.readTraceProgram (
        corvane::test::readFileBytes (file.getFullPathName().toStdString()));
    ASSERT_TRUE (stored.has_value());
    EXPECT_EQ (stored->getMetadataEntry ("TraceInstrumentType").value.getString().toStdString(), "Guitar");
    EXPECT_EQ (stored->getMetadataEntry ("TraceGainType").value.getString().toStdString(), "Mid Gain");
    // The stored trace holds a second program nested under the amplifier key. Its parameter 0 must
    // carry the 0.8 set with the gain knob on the settings page.
    const Norvex::Program playable (stored->getMetadataEntry (NeuralTraceManager::tracerAmpTraceKey).value);
    EXPECT_FLOAT_EQ (playable.getParameter (0).value, 0.8f);
    const auto encoded = playable.getMetadataEntry ("TraceData").value.getString().toStdString();
    // TraceData is the model's JSON text in Base64. Comparing parsed JSON compares values, so
    // spacing and key order in the text do not matter.
    const auto decoded = Norvex::base64Decode (encoded);
    ASSERT_TRUE (decoded.has_value());
    EXPECT_EQ (nlohmann::json::parse (decoded->begin(), decoded->end()), trained);

    const int bank = processor.getServices().traceManager.getBanks().indexOfBank ("E2E");
    ASSERT_GE (bank, 0);
    EXPECT_GE (processor.getServices().traceManager.getBanks().getBank (bank).indexOfProgram ("E2E Trace"), 0);
    {
        // A second processor registers the trace folders by itself, so finding the trace there
        // shows that it comes from disk and not from the first one's memory.
        CorvaneProfilerAudioProcessor second;
        ASSERT_TRUE (corvane::test::waitForTraceRegistration (second));
        const int found = second.getServices().traceManager.getBanks().indexOfBank ("E2E");
        ASSERT_GE (found, 0);
        EXPECT_GE (second.getServices().traceManager.getBanks().getBank (found).indexOfProgram ("E2E Trace"), 0);
    }

    EXPECT_EQ (tracedName (tracerAmpTraceKey), "E2E Trace");
    const auto played = render (1.0);
    // Three checks together: no NaN or infinity, not silence, and not the sound rendered at the
    // start. The last one needs the same one-second length as circuit.
    EXPECT_TRUE (allFinite (played));
    EXPECT_GT (rms (played), 1.0e-4);
    EXPECT_GT (rmsDifference (played, circuit), 1.0e-3) << "the trace, not the circuit amplifier, plays";

    // After a finished save, a new session has to start at the welcome page with no recordings
    // left from the last one.
    editor.showNeuralTracer (newTracingSession, { Reference (-1, -1) });
    EXPECT_EQ (wizard.getCurrentPageIndex(), 0);
    EXPECT_NE (dynamic_cast<NeuralTracerPageWelcomeComponent*> (wizard.getCurrentPage()), nullptr);
    EXPECT_TRUE (processor.getServices().tracingManager.recordings.empty());
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    std::cout << "[ capture  ] whole capture through the wizard: " << seconds << " s" << std::endl;
}

TEST_F (TracerCapture, ClosingTheWindowWhileTheWizardShowsLeavesTheSessionSound)
{
    struct Case
    {
        const char* name;
        DisplayMode mode;
        bool alert;
    };
    const Case cases[] = {
        { "new session", newTracingSession, false }, { "trace editor", traceEditor, false },
        { "one trace", saveOneTrace, false },        { "several traces", saveSelectedTraces, false },
        { "error box open", saveOneTrace, true },
    };
    // The cases share one processor, so session data left by one is still there for the next. The
    // window is new each time.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& editor = open();
        editor.showNeuralTracer (c.mode, { Reference (-1, -1) });
        // Page indices start at 0, so this is the last page, and page 0 in a mode that has a
        // single page.
        editor.neuralTracer.showPage (editor.neuralTracer.getNumPages() - 1);
        if (c.alert)
        {
            // Changes the traced program so that the forward click is refused with an alert, which
            // must still be open when the window goes.
            processor.getServices().tracingManager.tracingProgram.setMetadata ("InstrumentType", Norvex::Variant (""));
            editor.neuralTracer.forwardButton.triggerClick();
            pumpMessages();
            ASSERT_NE (AlertAnswerer::findAlert(), nullptr);
        }
        // The order is the point of the test: the window is destroyed first, then an alert still
        // open is dismissed with 0, and the last pump delivers its result when the editor no
        // longer exists.
        window.reset();
        pumpMessages();
        if (auto* alert = AlertAnswerer::findAlert())
            alert->exitModalState (0);
        pumpMessages();
    }
}

TEST_F (TracerCapture, ClosingTheWindowDuringARunLetsTheRunGoOn)
{
    const auto tone = TracerFixtures::tracerTone();
    folder.getFile().createDirectory();
    const auto toneFile = folder.getFile().getChildFile ("tone.wav");
    const auto take = folder.getFile().getChildFile ("take.wav");
    TracerFixtures::write (toneFile.getFullPathName().toStdString(), tone);
    TracerFixtures::write (take.getFullPathName().toStdString(), TracerFixtures::knownAmp (tone));
    auto& tracing = processor.getServices().tracingManager;
    // The reference is given as a file of its own, so this test does not replace the installed
    // tone.
    tracing.referenceFilePath = Norvex::juce_ext::fromJuce (toneFile.getFullPathName());
    TracingRecordingEntry entry;
    entry.path = Norvex::juce_ext::fromJuce (take.getFullPathName());
    tracing.recordings = { entry };
    // Has to follow the assignment of the recordings, as recordingsValid is read right after it.
    tracing.validateRecordings();
    ASSERT_TRUE (tracing.recordingsValid);
    shortenTraining();

    auto& editor = open();
    editor.showNeuralTracer (newTracingSession, { Reference (-1, -1) });
    // Goes straight to the tracing page at index 3. The recordings it needs were set on the
    // tracing manager above and not through the pages before it.
    editor.neuralTracer.showPage (3);
    auto& page = currentPage<NeuralTracerPageTracingComponent> (editor.neuralTracer);
    editor.neuralTracer.relayTick (false);
    page.startButton.triggerClick();
    pumpMessages (5);
    // Pumped for just a moment, then checked: if the run had not begun or had already ended,
    // closing the window would prove nothing.
    ASSERT_TRUE (tracing.trainingWrapper.run->running.load());
    window.reset();
    pumpMessages();
    // The run ends by itself, with its model, while no window shows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (tracing.trainingWrapper.run->running.load() && std::chrono::steady_clock::now() < deadline)
        pumpMessages (10);
    // Tells a run that was still going at the deadline from one that ended without success, which
    // the next check covers.
    EXPECT_FALSE (tracing.trainingWrapper.run->running.load());
    EXPECT_TRUE (tracing.trainingWrapper.run->succeeded.load());
    auto& reopened = open();
    EXPECT_TRUE (reopened.neuralTracer.isVisible());
    EXPECT_EQ (reopened.neuralTracer.getCurrentPageIndex(), 3);
}

} // namespace tracer_capture_tests
