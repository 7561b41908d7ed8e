/*
 * Checks the modal windows the editor puts up while packs or traces load and while a MIDI learn is
 * armed: when they appear, how they look, how they end, and what happens if the editor closes
 * under them. Calls such as showFavouritesBrowser and timerCallback block in a nested message loop
 * while such a window is up. The tests therefore schedule a timer before the call; it fires inside
 * the wait, inspects the window and changes the state that lets the wait end. Set after the call,
 * it would come too late to end the wait.
 */
#include "EditorFixture.h"

#include "framework/juce_ext/MidiLearnListener.h"
#include "gui/editor/LoadingWait.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "support/TeardownWatch.h"

#include <atomic>
#include <cmath>
#include <functional>

namespace
{
// Index 0 is the frontmost modal component. Null means that nothing is modal or that the frontmost
// component is no alert window.
juce::AlertWindow* foremostAlert()
{
    return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
}

// What a wait window looked like while it was up.
struct SeenWindow
{
    juce::String title;
    // Stays -1 if no alert was up, so a count of 0 proves a window without buttons.
    int buttons = -1;
    bool modalAfterEscape = false;
    juce::Colour background;
    juce::Colour ring;
};

// Has a side effect: it presses Escape on the foremost alert to learn whether the key dismisses
// it. With no alert up, the result keeps its defaults and an empty title.
SeenWindow look()
{
    SeenWindow seen;
    if (auto* alert = foremostAlert())
    {
        seen.title = alert->getName();
        seen.buttons = alert->getNumButtons();
        static_cast<juce::Component*> (alert)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        seen.modalAfterEscape = alert->isCurrentlyModal (false);
        seen.background = alert->findColour (juce::AlertWindow::backgroundColourId);
        for (auto* child : alert->getChildren())
            if (auto* bar = dynamic_cast<juce::ProgressBar*> (child))
                seen.ring = bar->findColour (juce::ProgressBar::foregroundColourId);
    }
    return seen;
}

using EditorWaits = EditorWindow;

TEST (AlertLookAndFeel, DrawsEveryProgressBarAsARingInItsMiddle)
{
    AlertLookAndFeel lookAndFeel;
    // The bar keeps a reference to this value, so it is declared first; a negative value means
    // progress of unknown extent.
    double progress = -1.0;
    juce::ProgressBar bar (progress);
    bar.setLookAndFeel (&lookAndFeel);
    bar.setSize (200, 40);
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawProgressBar (g, bar, 200, 40, progress, {});
    }
    // Freshly built, the style has the dark scheme's accent.
    EXPECT_EQ (bar.findColour (juce::ProgressBar::foregroundColourId), juce::Colour (0xff43fe65));
    bar.setLookAndFeel (nullptr);
    // The ring (radius 18 around the middle) is drawn; the bar's ends and the ring's inside are not.
    const auto alphaAt = [&image] (int x, int y) { return image.getPixelAt (x, y).getAlpha(); };
    int ringPixels = 0;
    // 36 points, 10 degrees apart: 0 degrees gives pixel (118, 20) and 90 degrees gives (100, 38),
    // still inside the 40-pixel height. A gap at a sampled point lowers the count below 36.
    for (int a = 0; a < 360; a += 10)
    {
        const auto angle = juce::degreesToRadians (static_cast<float> (a));
        ringPixels += alphaAt (100 + juce::roundToInt (18.0f * std::cos (angle)),
                               20 + juce::roundToInt (18.0f * std::sin (angle)))
                              > 0
                          ? 1
                          : 0;
    }
    EXPECT_EQ (ringPixels, 36);
    EXPECT_EQ (alphaAt (100, 20), 0);
    EXPECT_EQ (alphaAt (10, 20), 0);
    EXPECT_EQ (alphaAt (190, 20), 0);
}

TEST_F (EditorWaits, NoWindowShowsForRegisteredTraces)
{
    auto& editor = open();
    bool sawWindow = false;
    // Fires only if the message loop runs during the call below, as it does in a wait; a call that
    // returns directly leaves the flag false.
    juce::Timer::callAfterDelay (1, [&sawWindow] { sawWindow = foremostAlert() != nullptr; });
    editor.showNeuralTraceBrowser (true, 0, true);
    EXPECT_TRUE (editor.traceBrowser.isVisible());
    EXPECT_FALSE (sawWindow);
}

TEST_F (EditorWaits, RegisteringTracesHoldBehindADarkButtonlessWindow)
{
    auto& editor = open();
    processor.getServices().traceManager.setRegistrationState (NeuralTraceManager::registering);
    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    // The other scheme is set so that the dark colours expected below prove the window does not
    // follow it.
    lookAndFeel.setColourScheme (1);

    SeenWindow seen;
    juce::uint32 finishedAt = 0;
    juce::Timer::callAfterDelay (300,
                                 [&]
                                 {
                                     // The look comes first: once the state is registered, the
                                     // wait may take the window down.
                                     seen = look();
                                     finishedAt = juce::Time::getMillisecondCounter();
                                     processor.getServices().traceManager.setRegistrationState (
                                         NeuralTraceManager::registered);
                                 });
    editor.showFavouritesBrowser (true);
    const auto returnedAt = juce::Time::getMillisecondCounter();
    lookAndFeel.setColourScheme (0);

    EXPECT_EQ (seen.title, "Loading Traces...");
    EXPECT_EQ (seen.buttons, 0);
    EXPECT_TRUE (seen.modalAfterEscape);
    EXPECT_EQ (seen.background, juce::Colour (0xff161616));
    EXPECT_EQ (seen.ring, juce::Colour (0xff43fe65));
    EXPECT_TRUE (editor.favouritesBrowser.isVisible());
    EXPECT_EQ (foremostAlert(), nullptr);
    // Zero means the timer did not run, and the unsigned difference below would then mean nothing.
    ASSERT_NE (finishedAt, 0u);
    // Polled every 50 ms and checked every 100 ms; the bound only catches a wait that hangs on.
    EXPECT_LT (returnedAt - finishedAt, 2000u);
}

TEST_F (EditorWaits, AStateThatIsNotInProgressOnlyFlashesTheWindow)
{
    struct Case
    {
        const char* title;
        int32_t state;
    };
    for (const auto& c :
         { Case { "Loading Traces...", 0 }, Case { "Loading Packs...", 0 }, Case { "Loading Packs...", 2 } })
    {
        SCOPED_TRACE (c.title);
        juce::String seenTitle;
        juce::Timer::callAfterDelay (1, [&seenTitle] { seenTitle = look().title; });
        // Neither 0 nor 2 counts as in progress, so the wait ends by itself; the 1 ms timer fires
        // in its message loop.
        LoadingWaitJob::waitWhileInProgress (c.title, [state = c.state] { return state; });
        EXPECT_EQ (seenTitle, c.title);
        EXPECT_EQ (foremostAlert(), nullptr);
    }
}

TEST (LoadingWait, AWindowClosedWhileItsLoadNeverEndsStopsItsThreadAndKillsNothing)
{
    corvane::test::ThreadKillLog log;
    // The state stays in progress for good, so the destructor has to end the thread. startThread
    // is called directly because waitWhileInProgress would not return here.
    auto job = std::make_unique<LoadingWaitJob> ("Loading Packs...", [] { return LoadingWaitJob::inProgress; });
    job->startThread();
    ASSERT_TRUE (job->isThreadRunning());
    EXPECT_TRUE (corvane::test::returnsWithin ([&] { job.reset(); }, corvane::test::teardownBound));
    EXPECT_FALSE (log.sawKill());
}

TEST_F (EditorWaits, OnlyTraceItemsOrAnOpenDiscoverWaitForTraces)
{
    auto& editor = open();
    processor.getServices().traceManager.setRegistrationState (NeuralTraceManager::registering);
    int waits = 0;
    const auto prepare = [&] (int kind)
    {
        // If prepareForItemKind waits, this fires inside it, counts the alert and ends the wait.
        // Otherwise it fires in the 300 ms loop below, finds no alert and adds nothing. Either way
        // it has run before prepare returns, so it cannot reach into the next call.
        juce::Timer::callAfterDelay (150,
                                     [&]
                                     {
                                         waits += foremostAlert() != nullptr ? 1 : 0;
                                         processor.getServices().traceManager.setRegistrationState (
                                             NeuralTraceManager::registered);
                                     });
        editor.prepareForItemKind (kind);
        // Let the timer run even when nothing waited.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        processor.getServices().traceManager.setRegistrationState (NeuralTraceManager::registering);
    };
    prepare (0);
    EXPECT_EQ (waits, 0);
    prepare (1);
    EXPECT_EQ (waits, 1);
    // waits is a running total: kind 0 adds nothing, kind 1 makes it 1, and kind 0 with the
    // discover window open makes it 2.
    editor.discoverWindow.setVisible (true);
    prepare (0);
    EXPECT_EQ (waits, 2);
    processor.getServices().traceManager.setRegistrationState (NeuralTraceManager::registered);
}

TEST_F (EditorWaits, AWindowClosedDuringAWaitIsLeftAtOnce)
{
    auto& editor = open();
    processor.getServices().traceManager.setRegistrationState (NeuralTraceManager::registering);
    juce::Timer::callAfterDelay (200,
                                 [this]
                                 {
                                     // Closed before the state changes, so the wait is still in
                                     // progress when the editor goes.
                                     close();
                                     processor.getServices().traceManager.setRegistrationState (
                                         NeuralTraceManager::registered);
                                 });
    editor.showNeuralTracer (0, { NeuralTracerComponent::TraceReference (-1, -1) });
    // The editor reference is dangling by now, so only members of the fixture are checked.
    EXPECT_EQ (window, nullptr);
    EXPECT_FALSE (processor.editorOpened);
}

// Notes the titles of the wait windows as they come up, and lets the trace registration finish once
// its window has been seen.
class WaitWindowWatcher : public juce::Timer
{
public:
    explicit WaitWindowWatcher (NeuralTraceManager& manager) : traces (manager) { startTimer (10); }

    void timerCallback() override
    {
        auto* alert = foremostAlert();
        // A window stays up for many 10 ms ticks, so a title equal to the last one noted is
        // skipped. Two windows of the same title in a row would count as one.
        if (alert == nullptr || (! titles.isEmpty() && titles[titles.size() - 1] == alert->getName()))
            return;
        titles.add (alert->getName());
        if (alert->getName() == "Loading Traces...")
            traces.setRegistrationState (NeuralTraceManager::registered);
    }

    NeuralTraceManager& traces;
    juce::StringArray titles;
};

TEST_F (EditorWaits, AClickIntoTheQuickSearchWaitsForPacksThenTraces)
{
    auto& editor = open();
    processor.getServices().traceManager.setRegistrationState (NeuralTraceManager::registering);
    auto& field = *editor.quickSearch->textField;

    WaitWindowWatcher watcher (processor.getServices().traceManager);
    // Focus by the Tab key runs no wait.
    field.focusGained (juce::Component::focusChangedByTabKey);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    EXPECT_TRUE (watcher.titles.isEmpty());
    EXPECT_EQ (processor.getServices().traceManager.getRegistrationState(), NeuralTraceManager::registering);

    field.focusGained (juce::Component::focusChangedByMouseClick);
    watcher.stopTimer();
    juce::StringArray expected;
    // The packs are waited for unless they are all loaded.
    if (processor.getServices().packs->getLoadAllState() != CorvaneProfilesManager::loadAllFinished)
        expected.add ("Loading Packs...");
    expected.add ("Loading Traces...");
    EXPECT_EQ (watcher.titles, expected);
    EXPECT_EQ (processor.getServices().traceManager.getRegistrationState(), NeuralTraceManager::registered);
}

// A learn armed as a control's learn menu arms it.
void armLearn (CorvaneProfilerAudioProcessor& processor)
{
    MidiLearnRequest request;
    request.scope = 1;
    request.target = 7;
    processor.midiLearnRequested (request);
}

bool learning (CorvaneProfilerAudioProcessor& processor)
{
    return processor.getMidiLearnHandler()->learning;
}

TEST_F (EditorWaits, TheLearnPromptEndsWithTheLearn)
{
    struct Case
    {
        const char* name;
        // Runs while the prompt is up.
        std::function<void (EditorWaits&)> whileUp;
        // A completed learn refreshes the MIDI settings table once; an escaped one leaves it
        // alone.
        bool tablesRefreshed;
    };
    const Case cases[] = {
        { "a control moved", [] (EditorWaits& t) { t.processor.completeMidiLearn (0, 21); }, true },
        { "escape",
          [] (EditorWaits&)
          {
              if (auto* alert = foremostAlert())
                  static_cast<juce::Component*> (alert)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
          },
          false },
    };
    auto& editor = open();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        armLearn (processor);
        const int before = editor.midiSettingsView.specialTable.rowRefreshes;
        juce::String prompt;
        // Fires inside timerCallback, which picks up the armed learn and blocks in the prompt
        // until whileUp ends it.
        juce::Timer::callAfterDelay (150,
                                     [&]
                                     {
                                         prompt = foremostAlert() != nullptr ? foremostAlert()->getName() : "";
                                         c.whileUp (*this);
                                     });
        editor.timerCallback();
        EXPECT_EQ (prompt, "MIDI Learn");
        // The alert object outlives its prompt and is only hidden, so its visibility is what tells
        // that the prompt ended.
        ASSERT_NE (editor.midiLearnAlert, nullptr);
        EXPECT_FALSE (editor.midiLearnAlert->isVisible());
        EXPECT_FALSE (learning (processor));
        EXPECT_EQ (editor.midiSettingsView.specialTable.rowRefreshes - before, c.tablesRefreshed ? 1 : 0);
    }
}

TEST_F (EditorWaits, ClosingTheWindowDuringALearnEndsTheLearn)
{
    auto& editor = open();
    armLearn (processor);
    // Destroys the editor while its own timerCallback is still held in the prompt, so the callback
    // must not touch the editor afterwards.
    juce::Timer::callAfterDelay (150, [this] { close(); });
    editor.timerCallback();
    EXPECT_EQ (window, nullptr);
    EXPECT_FALSE (learning (processor));
    // A modal component left behind would keep blocking input to other windows.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
} // namespace
