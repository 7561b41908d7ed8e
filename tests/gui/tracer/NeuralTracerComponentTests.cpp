/*
 * Runs the tracing wizard as a user would: it clicks its buttons, answers its alert boxes and
 * checks pages, navigation, session data and drawing. The host view takes its pages from the
 * display mode and the session kind, while the tracing manager and the plugin hold the state that
 * outlives it. Values written straight into the manager reach the buttons on the next tick(), and
 * clicks take effect once messages are pumped. An AlertAnswerer has to exist before the action
 * that opens its box. Colour scheme, settings and signal files are shared beyond a single test, so
 * tests that change them put them back.
 */
#include "TracerWizardFixture.h"

#include "common/HeaderConstants.h"
#include "gui/browsers/BrowserTable.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/tracer/NeuralTracerPageTracingComponent.h"
#include "gui/tracer/NeuralTracerPageWelcomeComponent.h"
#include "presets/core/PluginGlobalSettings.h"
#include "presets/core/SettingsSections.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <algorithm>
#include <cmath>

// This file's names stay its own when the program's files compile in batches.
namespace neural_tracer_component_tests
{

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::pumpMessages;
using corvane::test::TracerWizard;
using Mode = NeuralTracerComponentCommons::DisplayMode;

// Expected for steps already reached and for options switched on. Pixels are compared exactly, so
// each probe has to land on a solid area, away from smoothed edges.
const juce::Colour accent (0xff43fe65);

// Returns the live entry of the global settings, not a copy: a change outlasts the test unless it
// is undone.
GlobalIntegerSettings& closeBypass()
{
    return *dynamic_cast<GlobalIntegerSettings*> (
        PluginGlobalSettings::getInstance().getSubSettings (PluginGlobalSettings::tracerCloseAlertBypass));
}

// A processed recording in the session: a file of the given name in a fresh temporary folder.
struct Recording
{
    // Picks an unused name ending in .wav and deletes the file when this object goes. It creates
    // nothing by itself, so a test has to write audio there if the path is to lead to a file.
    juce::TemporaryFile file { ".wav" };
    juce::File path() const { return file.getFile(); }
};

// Puts the entry straight into the session without looking at the file. Only the path is kept, so
// the Recording must live as long as the session is expected to read it.
void addRecording (NeuralTraceTracingManager& tracing, const juce::File& file)
{
    TracingRecordingEntry entry;
    entry.path = Norvex::juce_ext::fromJuce (file.getFullPathName());
    entry.traceType = "Amp + Cab";
    tracing.recordings.push_back (entry);
}
} // namespace

TEST_F (TracerWizard, StepGraphicMarksTheStepsUpToTheCurrentPageInBothSchemes)
{
    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    // The look and feel is a shared instance, so the scheme found here is restored at the end of
    // the test.
    const int scheme = lookAndFeel.getColourScheme();
    for (const int s : { 0, 1 })
    {
        SCOPED_TRACE (s);
        lookAndFeel.setColourScheme (s);
        host->showPage (2);
        const auto image = host->createComponentSnapshot (host->getLocalBounds());
        for (int i = 0; i < 6; ++i)
        {
            SCOPED_TRACE (i);
            // The six dots are 108.9 apart, from 272.25 to 816.75, which centres the row on 544.5,
            // the middle of the 1089 wide view. With page 2 showing, dots 0 to 2 are in the accent
            // colour and 3 to 5 are white.
            const double x = 272.25 + 108.9 * i;
            const auto centre = image.getPixelAt (juce::roundToInt (x), 32);
            EXPECT_EQ (centre, i <= 2 ? accent : juce::Colours::white);
            // The dot is 15.925 across: 7 pixels from its centre is still inside, 10 is the line or the
            // background beside it.
            EXPECT_EQ (image.getPixelAt (juce::roundToInt (x), 32 - 7), centre);
            EXPECT_EQ (image.getPixelAt (juce::roundToInt (x), 32 - 10), juce::Colours::black);
        }
    }
    for (const Mode mode :
         { NeuralTracerComponentCommons::saveOneTrace, NeuralTracerComponentCommons::saveSelectedTraces })
    {
        // The two save modes have a single page and draw no steps, so the places where the dots
        // would be stay black.
        host->setDisplayMode (mode);
        const auto image = host->createComponentSnapshot (host->getLocalBounds());
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (image.getPixelAt (juce::roundToInt (272.25 + 108.9 * i), 32), juce::Colours::black);
        // These modes make the view modal; that state has to end before the next mode is entered.
        host->exitModalState (0);
    }
    lookAndFeel.setColourScheme (scheme);
}

TEST_F (TracerWizard, ModeKindAndPageDecideThePagesAndTheNavigation)
{
    // One row per combination: the first three fields are the input, the rest is what the wizard
    // must show for it.
    struct Case
    {
        Mode mode;
        int kind;
        int page;
        int pages;
        juce::StringArray steps;
        const char* forward;
        bool backVisible;
        bool backEnabled;
        bool closeVisible;
        bool previewVisible;
        const char* startAgain;
    };
    using namespace NeuralTracerComponentCommons;
    // The last page of a list renames the forward button: Proceed becomes Save in a single session
    // and Finish in a batch, and Next becomes Save in the editor. Page 9 of 6 checks the clamp,
    // jmin (9, 5) = 5, and must look just like page 5. The last row has kind 1 but still one page,
    // since the kind matters only to a new session.
    const Case cases[] = {
        { newTracingSession, 0, 0, 6, newTraceStepTitles, "Proceed", true, false, true, true, "Start Again" },
        { newTracingSession, 0, 2, 6, newTraceStepTitles, "Proceed", true, true, true, true, "Start Again" },
        { newTracingSession, 0, 5, 6, newTraceStepTitles, "Save", true, true, true, true, "Start Again" },
        { newTracingSession, 0, 9, 6, newTraceStepTitles, "Save", true, true, true, true, "Start Again" },
        { newTracingSession, 1, 1, 3, batchTraceStepTitles, "Proceed", true, true, true, true, "Start Again" },
        { newTracingSession, 1, 2, 3, batchTraceStepTitles, "Finish", true, true, true, true, "Start Again" },
        { traceEditor, 0, 0, 3, traceEditorStepTitles, "Next", true, false, false, true, "Cancel" },
        { traceEditor, 0, 2, 3, traceEditorStepTitles, "Save", true, true, false, true, "Cancel" },
        { saveOneTrace, 0, 0, 1, {}, "Save", false, true, false, false, "Cancel" },
        { saveSelectedTraces, 1, 0, 1, {}, "Save", false, true, false, false, "Cancel" },
    };
    // A session whose recording passed and whose model is trained: every page lets the wizard go on.
    tracing.recordingsValid = true;
    tracing.modelData = nlohmann::json { { "layers", 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (static_cast<int> (c.mode)) + " " + juce::String (c.kind) + " "
                      + juce::String (c.page));
        // Set before the display mode, because setDisplayMode builds the page list from it.
        tracing.sessionKind = c.kind;
        host->setDisplayMode (c.mode);
        host->showPage (c.page);
        // The enabled states are brought up to date on the tick, not by showPage.
        tick();
        EXPECT_EQ (host->getNumPages(), c.pages);
        EXPECT_EQ (host->getNumSteps(), c.pages);
        EXPECT_EQ (host->getCurrentPageIndex(), juce::jmin (c.page, c.pages - 1));
        EXPECT_EQ (host->getStepNames(), c.steps);
        EXPECT_EQ (host->forwardButton.getButtonText(), c.forward);
        EXPECT_TRUE (host->forwardButton.isEnabled());
        EXPECT_EQ (host->backButton.isVisible(), c.backVisible);
        // While the button is hidden its enabled state carries no meaning, so the table's value is
        // not checked.
        if (c.backVisible)
        {
            EXPECT_EQ (host->backButton.isEnabled(), c.backEnabled);
        }
        EXPECT_EQ (host->closeTracerButton.isVisible(), c.closeVisible);
        EXPECT_EQ (host->previewTraceButton.isVisible(), c.previewVisible);
        EXPECT_EQ (host->startAgainButton.getButtonText(), c.startAgain);
        // Every mode except a new tracing session blocks the rest of the interface until it is
        // finished or cancelled.
        EXPECT_EQ (host->isCurrentlyModal (true), c.mode != newTracingSession);
        for (int i = 0; i < host->getNumPages(); ++i)
            EXPECT_EQ (host->getPage (i)->isVisible(), i == host->getCurrentPageIndex());
        // Passing false also finds the view when it is not the front modal component. Leaving it
        // modal would carry over into the next row.
        if (host->isCurrentlyModal (false))
            host->exitModalState (0);
    }
    // The attribute name is the column title without its spaces and slash.
    EXPECT_EQ (BrowserTable::getAttributeName ("Artist / User"), "ArtistUser");
}

TEST_F (TracerWizard, BackAndForwardStayInsideThePageList)
{
    // Back on the first page must have no effect, neither a negative index nor a jump to the end.
    host->backButton.triggerClick();
    pumpMessages();
    EXPECT_EQ (host->getCurrentPageIndex(), 0);
    for (int expected : { 1, 2 })
    {
        host->forwardButton.triggerClick();
        pumpMessages();
        EXPECT_EQ (host->getCurrentPageIndex(), expected);
    }
    // The batch kind is set on purpose: the editor has its own three pages whatever the session
    // kind is.
    tracing.sessionKind = 1;
    host->setDisplayMode (NeuralTracerComponentCommons::traceEditor);
    // triggerClick only queues the click, so all four are waiting when the messages are pumped.
    // The first two lead from page 0 to page 2; the other two press Save there and open one alert
    // each, hence the two counted below.
    for (int i = 0; i < 4; ++i)
        host->forwardButton.triggerClick();
    pumpMessages();
    EXPECT_EQ (host->getCurrentPageIndex(), 2);
    // "Save" on the last page asks for the instrument type the session lacks, and stays.
    int alerts = 0;
    // Looks for an open box again after each one is closed, and pumps in between so that the
    // closed one is really gone. Otherwise the same box could be counted twice.
    for (auto* alert = AlertAnswerer::findAlert(); alert != nullptr; alert = AlertAnswerer::findAlert())
    {
        EXPECT_EQ (AlertAnswerer::messageOf (*alert), "Please select a Trace instrument type");
        alert->exitModalState (0);
        pumpMessages();
        ++alerts;
    }
    EXPECT_EQ (alerts, 2);
    host->exitModalState (0);
}

TEST_F (TracerWizard, ANewHostReopensTheRememberedPageAndDestructionRemembersIt)
{
    host->showPage (4);
    // The destructor stores the open state and the page in the plugin, and the next host's
    // constructor reads them back.
    host.reset();
    EXPECT_TRUE (corvane::test::rememberedTracerOpen (plugin));
    EXPECT_EQ (corvane::test::rememberedTracerPage (plugin), 4);

    host = std::make_unique<NeuralTracerComponent> (plugin);
    EXPECT_EQ (host->getCurrentPageIndex(), 4);
    // A view that is hidden when it is destroyed counts as closed.
    host->setVisible (false);
    host.reset();
    EXPECT_FALSE (corvane::test::rememberedTracerOpen (plugin));

    // A batch session has three pages: the index is clamped.
    tracing.sessionKind = 1;
    host = std::make_unique<NeuralTracerComponent> (plugin);
    EXPECT_EQ (host->getCurrentPageIndex(), 2);

    // Another mode remembers no page, and closes the session it edited.
    host->setDisplayMode (NeuralTracerComponentCommons::traceEditor);
    host->showPage (1);
    // Both flags are set to the opposite of what the destructor should leave, so a value that was
    // merely left alone fails the checks.
    tracing.wizardFlag = false;
    plugin.tracePreviewOn = true;
    host.reset();
    EXPECT_FALSE (corvane::test::rememberedTracerOpen (plugin));
    // Page 1 of the editor must not be taken for a page of the next tracing session.
    EXPECT_EQ (corvane::test::rememberedTracerPage (plugin), 0);
    EXPECT_EQ (tracing.sessionKind, 0);
    EXPECT_FALSE (plugin.tracePreviewOn);
    EXPECT_TRUE (tracing.wizardFlag);
}

TEST_F (TracerWizard, TheWelcomePageSwitchesBetweenSingleAndBatch)
{
    auto* welcome = dynamic_cast<NeuralTracerPageWelcomeComponent*> (host->getPage (0));
    ASSERT_NE (welcome, nullptr);
    EXPECT_TRUE (welcome->modeButtons[0]->getToggleState());
    EXPECT_EQ (welcome->descriptionLabel.getText(), NeuralTracerPageWelcomeComponent::singleDescription);
    // A SafePointer turns null when its component is deleted. The first and the last page together
    // show that the list was rebuilt, not just shortened.
    juce::Component::SafePointer<juce::Component> oldPages[] = { host->getPage (0), host->getPage (5) };

    welcome->modeButtons[1]->triggerClick();
    // The clicked button belongs to a page that the switch deletes, so the messages are pumped for
    // longer here to let the rebuild finish.
    pumpMessages (60);
    EXPECT_EQ (tracing.sessionKind, 1);
    for (auto& page : oldPages)
        EXPECT_EQ (page.getComponent(), nullptr);
    EXPECT_EQ (host->getNumPages(), 3);
    EXPECT_EQ (host->getCurrentPageIndex(), 0);
    EXPECT_EQ (host->getStepNames(), batchTraceStepTitles);
    // The old pointer now refers to a deleted page and has to be fetched again.
    welcome = dynamic_cast<NeuralTracerPageWelcomeComponent*> (host->getPage (0));
    ASSERT_NE (welcome, nullptr);
    EXPECT_TRUE (welcome->isVisible());
    EXPECT_TRUE (welcome->modeButtons[1]->getToggleState());
    EXPECT_FALSE (welcome->modeButtons[0]->getToggleState());
    EXPECT_EQ (welcome->modeCaptions[1]->findColour (juce::Label::textColourId), accent);
    EXPECT_EQ (welcome->modeCaptions[0]->findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (welcome->descriptionLabel.getText(), NeuralTracerPageWelcomeComponent::batchDescription);

    // The button already on stays on and announces again: the pages are rebuilt once more.
    juce::Component::SafePointer<juce::Component> batchWelcome (welcome);
    welcome->modeButtons[1]->triggerClick();
    pumpMessages (60);
    EXPECT_EQ (batchWelcome.getComponent(), nullptr);
    EXPECT_EQ (tracing.sessionKind, 1);

    // Any other stored value shows the single mode; showing the page again reads the manager.
    tracing.sessionKind = 7;
    welcome = dynamic_cast<NeuralTracerPageWelcomeComponent*> (host->getPage (0));
    // Writing sessionKind directly notifies nobody. Hiding and showing makes the page read it
    // again, and 7, being neither known kind, falls back to single.
    welcome->setVisible (false);
    welcome->setVisible (true);
    EXPECT_TRUE (welcome->modeButtons[0]->getToggleState());
    EXPECT_FALSE (welcome->modeButtons[1]->getToggleState());
    EXPECT_EQ (welcome->descriptionLabel.getText(), NeuralTracerPageWelcomeComponent::singleDescription);
}

TEST_F (TracerWizard, WelcomePagePlacesItsControlsOnTheDesignCentres)
{
    auto* welcome = dynamic_cast<NeuralTracerPageWelcomeComponent*> (host->getPage (0));
    ASSERT_NE (welcome, nullptr);
    EXPECT_EQ (welcome->getBounds(), juce::Rectangle<int> (0, 60, 1089, 517));
    // The two buttons stand 55 to either side of x = 544, the same centre that the title,
    // description and note use.
    EXPECT_EQ (welcome->modeButtons[0]->getBounds().getCentre(), juce::Point<int> (489, 200));
    EXPECT_EQ (welcome->modeButtons[1]->getBounds().getCentre(), juce::Point<int> (599, 200));
    EXPECT_EQ (welcome->modeButtons[0]->getName(), "buttonsTraceQuantityModeSingle");
    EXPECT_EQ (welcome->titleLabel.getBounds(), juce::Rectangle<int> (344, 2, 400, 30));
    EXPECT_FLOAT_EQ (welcome->titleLabel.getFont().getHeight(), 24.0f);
    EXPECT_EQ (welcome->descriptionLabel.getBounds().getCentre(), juce::Point<int> (544, 330));
    EXPECT_EQ (welcome->noteLabel.getBounds().getCentre(), juce::Point<int> (544, 470));
    // The mode icons come from the archive, recoloured white (off) and in the accent (on).
    const auto image = welcome->createComponentSnapshot (welcome->modeButtons[0]->getBounds());
    // The snapshot covers only the button, so the probe is counted from the button's own corner.
    EXPECT_EQ (image.getPixelAt (32, 32), accent);
    const auto batchImage = welcome->createComponentSnapshot (welcome->modeButtons[1]->getBounds());
    EXPECT_EQ (batchImage.getPixelAt (32, 16), juce::Colours::white);
}

TEST_F (TracerWizard, ARunningTrainingDisablesTheNavigationAndHoldsTheWindow)
{
    // A trained model: only the running training holds the wizard on its tracing page.
    tracing.modelData = nlohmann::json { { "layers", 1 } };
    // Page 3 is the tracing page of a single session; in the three-page batch list it is page 2.
    host->showPage (3);
    tracing.trainingWrapper.run->running = true;
    tick();
    EXPECT_FALSE (host->backButton.isEnabled());
    EXPECT_FALSE (host->forwardButton.isEnabled());
    EXPECT_FALSE (host->startAgainButton.isEnabled());
    EXPECT_FALSE (host->closeTracerButton.isEnabled());
    // Being modal keeps the user from reaching anything else while the training runs, and it must
    // end as soon as the training does.
    EXPECT_TRUE (host->isCurrentlyModal (true));

    tracing.trainingWrapper.run->running = false;
    tick();
    EXPECT_TRUE (host->backButton.isEnabled());
    EXPECT_TRUE (host->forwardButton.isEnabled());
    EXPECT_FALSE (host->isCurrentlyModal (false));

    // A batch running on its tracing page does the same.
    tracing.sessionKind = 1;
    // Setting the same mode again rebuilds the pages for the new session kind; changing
    // sessionKind alone would leave the six single pages in place.
    host->setDisplayMode (NeuralTracerComponentCommons::newTracingSession);
    host->showPage (2);
    // States 1 and 2 both hold the wizard, and 3 releases it.
    for (const int state : { 1, 2 })
    {
        tracing.state = state;
        tick();
        EXPECT_FALSE (host->forwardButton.isEnabled());
        EXPECT_TRUE (host->isCurrentlyModal (true));
    }
    tracing.state = 3;
    tick();
    EXPECT_TRUE (host->forwardButton.isEnabled());
    EXPECT_FALSE (host->isCurrentlyModal (false));
}

TEST_F (TracerWizard, LeavingTheTracingPageKeepsTheModelAndMatchesOnlyWithoutCompensation)
{
    Recording deleted;
    addRecording (tracing, deleted.path());
    // The session keeps an entry whose file is gone, so a match that is started must fail and open
    // its error box. That box is how the test tells that matching was tried.
    deleted.path().deleteFile();
    // The model of the finished run, which the session takes over only when it has none of its
    // own.
    tracing.trainingWrapper.run->setModelJson (nlohmann::json { { "layers", 3 } });

    struct Case
    {
        nlohmann::json model;
        const char* compensation;
        nlohmann::json expected;
        bool matches;
    };
    // Null, an empty object and an empty array all count as no model and are replaced by the run's
    // three layers. In the last row the session already has a model with its compensation, so the
    // model stays and nothing is matched.
    const Case cases[] = {
        { nlohmann::json(), "", nlohmann::json { { "layers", 3 } }, true },
        { nlohmann::json::object(), "", nlohmann::json { { "layers", 3 } }, true },
        // Storing the run's model drops the compensation found for the earlier model: matched again.
        { nlohmann::json::array(), "x", nlohmann::json { { "layers", 3 } }, true },
        { nlohmann::json { { "kept", 1 } }, "x", nlohmann::json { { "kept", 1 } }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.model.dump());
        tracing.modelData = c.model;
        tracing.tracingProgram.setMetadata (Norvex::TracePlayerKeys::CompensationSpectrum,
                                            Norvex::Variant (Norvex::String (c.compensation)));
        host->showPage (3);
        AlertAnswerer answer ("OK");
        host->forwardButton.triggerClick();
        // A long limit where the box must come, since matching takes time, and a short one where
        // it must not, because that wait always runs to its end.
        EXPECT_EQ (answer.wait (c.matches ? 20000 : 300), c.matches);
        if (c.matches)
        {
            EXPECT_EQ (answer.title, "Error");
            EXPECT_EQ (answer.message, "Can't load audio file for matching");
        }
        EXPECT_EQ (tracing.modelData, c.expected);
        // The wizard moves on to the next page whether or not the match succeeded.
        EXPECT_EQ (host->getCurrentPageIndex(), 4);
    }
}

TEST_F (TracerWizard, ASuccessfulMatchCopiesBothEntriesIntoTheTracedProgram)
{
    Recording recording;
    // Matching needs real audio to read, so the file is written before its entry is added.
    corvane::test::writeTracerSignal (recording.path(), false, 2.0);
    addRecording (tracing, recording.path());
    // The whole recording is the cabinet region.
    ASSERT_TRUE (plugin.previewPlayer.setMetadata ("CabMatchingAudioFileEndTime", Norvex::Variant (1.0)).wasOk());
    // Serves as a detector here: wait() returning false means that no error box came up.
    AlertAnswerer error ("OK");
    host->runMatchJob ("Matching - please wait...");
    EXPECT_FALSE (error.wait (300)) << error.message;
    // The recording is matched against the noise and the test signal.
    ASSERT_EQ (plugin.matchRequests.size(), 1u);
    // The recording has to be the second file of the request; a swapped order would match in the
    // wrong direction.
    EXPECT_EQ (Norvex::juce_ext::toJuce (plugin.matchRequests[0][1]), recording.path().getFullPathName());
    for (const auto* keyName :
         { &Norvex::TracePlayerKeys::CompensationSpectrum, &Norvex::TracePlayerKeys::ProcessedTracerAudioFileSpectrum })
    {
        const auto& key = *keyName;
        SCOPED_TRACE (key.toStdString());
        ASSERT_TRUE (tracing.tracingProgram.hasMetadata (key));
        const auto& stored = tracing.tracingProgram.getMetadataEntry (key).value;
        EXPECT_FALSE (stored.getString().isEmpty());
        // The traced program must hold the same value as the preview player, where the match put
        // it first.
        EXPECT_EQ (stored, plugin.previewPlayer.getMetadata (key));
        // The session hands the copied entry on to the tracer chain (its last report of the entry).
        const auto reported = std::find_if (plugin.sessionEntries.rbegin(), plugin.sessionEntries.rend(),
                                            [&key] (const auto& e) { return e.first == key; });
        // An assertion, since the iterator is dereferenced on the next line.
        ASSERT_NE (reported, plugin.sessionEntries.rend());
        EXPECT_EQ (reported->second, stored);
    }
}

TEST_F (TracerWizard, MissingSignalFilesAreReportedEachTimeTheViewShows)
{
    const auto noise = corvane::test::toJuceFile (getWhiteNoiseFile());
    const auto moved = noise.getSiblingFile ("WhiteNoise.moved");
    // This is the file the program itself uses, so it is renamed within its folder and moved back
    // below for the tests that follow.
    ASSERT_TRUE (noise.moveFileTo (moved));
    for (int i = 0; i < 2; ++i)
    {
        // setVisible does nothing when the state is unchanged, so the view has to be hidden first
        // for the check to run again.
        host->setVisible (false);
        AlertAnswerer answer ("OK");
        host->setVisible (true);
        ASSERT_TRUE (answer.wait());
        EXPECT_EQ (answer.title, "Error");
        EXPECT_EQ (answer.message,
                   "One or more audio files required for Tracing do not exist. Please reinstall Corvane.");
        EXPECT_TRUE (host->isVisible());
    }
    ASSERT_TRUE (moved.moveFileTo (noise));
    host->setVisible (false);
    AlertAnswerer none ("OK");
    host->setVisible (true);
    // With the file back in place the same hide and show must stay silent, so the earlier alerts
    // came from the missing file alone.
    EXPECT_FALSE (none.wait (200));
}

TEST_F (TracerWizard, TheCloseCrossAsksOnlyWhileARecordingIsLoaded)
{
    auto& bypass = closeBypass();
    // The stored choice would suppress the question, so the test begins with asking switched on.
    bypass.value = 0;
    // No recording: closes at once.
    host->closeTracerButton.triggerClick();
    pumpMessages();
    EXPECT_FALSE (host->isVisible());

    Recording recording;
    corvane::test::writeTracerSignal (recording.path(), false, 0.1);
    addRecording (tracing, recording.path());

    // "Cancel" keeps the view and the setting, even with the box ticked.
    host->setVisible (true);
    {
        // The second argument is run on the open box before the button is pressed, as if the user
        // had ticked the option first.
        AlertAnswerer answer ("Cancel", [this] (juce::AlertWindow&)
                              { host->dontShowAgainButton->setToggleState (true, juce::dontSendNotification); });
        host->closeTracerButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        EXPECT_EQ (answer.title, "Closing Tracer View");
        EXPECT_EQ (answer.message, "To continue with the current Tracing session, please re-open the Tracer view.");
        pumpMessages();
        EXPECT_TRUE (host->isVisible());
        // The tick counts only together with OK; Cancel must not store it.
        EXPECT_EQ (bypass.value, 0);
        EXPECT_FALSE (host->closeAlertWindow->isVisible());
    }
    // "OK" without the tick closes but asks again next time.
    {
        AlertAnswerer answer ("OK");
        host->closeTracerButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        pumpMessages();
        EXPECT_FALSE (host->isVisible());
        EXPECT_EQ (bypass.value, 0);
    }
    // "OK" with the tick closes and stores the choice in the settings file.
    host->setVisible (true);
    {
        AlertAnswerer answer ("OK", [this] (juce::AlertWindow&)
                              { host->dontShowAgainButton->setToggleState (true, juce::dontSendNotification); });
        host->closeTracerButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        pumpMessages();
        EXPECT_FALSE (host->isVisible());
    }
    EXPECT_EQ (bypass.value, 1);
    // Read from the file on disk, because bypass.value alone would only prove the change in
    // memory.
    const auto stored =
        juce::JSON::parse (corvane::test::toJuceFile (PluginGlobalSettings::getInstance().getSettingsFile()));
    EXPECT_EQ (static_cast<int> (stored["Tracer Close Alert Bypass"]), 1);
    // Closing only hides the view; the session and its recording have to survive for reopening.
    EXPECT_EQ (tracing.recordings.size(), 1u);

    // From now on the cross closes without asking.
    host->setVisible (true);
    AlertAnswerer none ("OK");
    host->closeTracerButton.triggerClick();
    pumpMessages();
    EXPECT_FALSE (host->isVisible());
    EXPECT_FALSE (none.wait (200));
    // Restored in memory and then written out, so that neither the running program nor the
    // settings file keeps the choice.
    bypass.value = 0;
    PluginGlobalSettings::getInstance().saveSubSettings (bypass);
}

TEST_F (TracerWizard, StartAgainResetsOnlyWhenConfirmedAndCancelLeavesAnEditHidden)
{
    host->showPage (2);
    tick();
    // Used as a marker: a reset sets the rate back to 48000, so 16000 afterwards means the session
    // was left alone.
    tracing.trainingSampleRate = 16000;
    {
        AlertAnswerer answer ("Cancel");
        host->startAgainButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        EXPECT_EQ (answer.title, "Warning");
        EXPECT_EQ (answer.message, "The current Trace is not saved and will be discarded, do you wish to continue?");
        pumpMessages();
        EXPECT_EQ (tracing.trainingSampleRate, 16000);
        EXPECT_EQ (host->getCurrentPageIndex(), 2);
    }
    {
        AlertAnswerer answer ("OK");
        host->startAgainButton.triggerClick();
        ASSERT_TRUE (answer.wait());
        pumpMessages();
        EXPECT_EQ (tracing.trainingSampleRate, 48000);
        EXPECT_EQ (host->getCurrentPageIndex(), 0);
        EXPECT_TRUE (host->isVisible());
    }
    // In these modes the same button reads Cancel and acts without asking: it ends the modal
    // state, hides the view, returns to a new tracing session and resets the manager.
    for (const Mode mode : { NeuralTracerComponentCommons::traceEditor, NeuralTracerComponentCommons::saveOneTrace,
                             NeuralTracerComponentCommons::saveSelectedTraces })
    {
        SCOPED_TRACE (static_cast<int> (mode));
        // The previous round left the view hidden, so it has to be shown again.
        host->setVisible (true);
        host->setDisplayMode (mode);
        // One reference is enough to make the list non-empty, so that the emptiness checked below
        // shows it was cleared.
        host->setTraceReferences ({ NeuralTracerComponent::TraceReference (0, 1) });
        tick();
        tracing.trainingSampleRate = 16000;
        EXPECT_TRUE (host->isCurrentlyModal (true));
        host->startAgainButton.triggerClick();
        pumpMessages();
        EXPECT_FALSE (host->isCurrentlyModal (false));
        EXPECT_FALSE (host->isVisible());
        EXPECT_EQ (host->getDisplayMode(), NeuralTracerComponentCommons::newTracingSession);
        EXPECT_TRUE (host->getTraceReferences().isEmpty());
        EXPECT_EQ (tracing.trainingSampleRate, 48000);
    }
}

TEST_F (TracerWizard, PreviewSwitchDrivesThePreviewFlags)
{
    tick();
    // The switch takes its state from the manager's flag on the tick, which is why a tick comes
    // first.
    EXPECT_TRUE (host->previewTraceButton.getToggleState());
    host->previewTraceButton.triggerClick();
    pumpMessages();
    // One click has to change both flags together, the manager's and the plugin's.
    EXPECT_FALSE (tracing.wizardFlag);
    EXPECT_FALSE (plugin.tracePreviewOn);
    host->previewTraceButton.triggerClick();
    pumpMessages();
    EXPECT_TRUE (tracing.wizardFlag);
    EXPECT_TRUE (plugin.tracePreviewOn);
    // Changed behind the switch's back: the next tick must bring the button into line without a
    // click.
    tracing.wizardFlag = false;
    tick();
    EXPECT_FALSE (host->previewTraceButton.getToggleState());
}

} // namespace neural_tracer_component_tests
