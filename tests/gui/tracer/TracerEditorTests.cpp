/*
 * Checks how the editor and its tracer wizard work together: which modes open it, what it covers,
 * when the preview is on, and what outlives the window. Whether the wizard was open, and on which
 * page, is kept outside the window, so a test closes the window with window.reset() and calls
 * open() again to see it restored.
 */
#include "TracerEditorWindowFixture.h"

// This file's names stay its own when the program's files compile in batches.
namespace tracer_editor_tests
{

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::pumpMessages;
using Mode = NeuralTracerComponentCommons::DisplayMode;
using Reference = NeuralTracerComponent::TraceReference;

// Adds nothing to the fixture and just gives these tests a suite name of their own.
class TracerInEditor : public corvane::test::TracerEditorWindow
{
};
} // namespace

TEST_F (TracerInEditor, TheEditorOpensTheWizardInEachModeOverItsViews)
{
    auto& editor = open();
    EXPECT_FALSE (editor.neuralTracer.isVisible());
    struct Case
    {
        Mode mode;
        // Set on the tracing manager before the wizard opens, whereas the two fields below are
        // what the test expects afterwards.
        bool wizardFlag;
        bool previewActive;
        int pages;
    };
    const Case cases[] = {
        { NeuralTracerComponentCommons::newTracingSession, true, true, 6 },
        { NeuralTracerComponentCommons::traceEditor, true, true, 3 },
        { NeuralTracerComponentCommons::saveOneTrace, true, false, 1 },
        { NeuralTracerComponentCommons::saveSelectedTraces, false, false, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.mode));
        // The favourites are opened and the preview is turned off first, so the checks below see
        // changes made by showNeuralTracer and not leftovers of the case before.
        editor.showFavouritesBrowser (true);
        processor.getRig().setTracerOpen (false);
        processor.getServices().tracingManager.wizardFlag = c.wizardFlag;
        const juce::Array<Reference> references { Reference (1, 2), Reference (0, 4) };
        editor.showNeuralTracer (c.mode, references);
        auto& wizard = editor.neuralTracer;
        EXPECT_TRUE (wizard.isVisible());
        EXPECT_FALSE (editor.favouritesBrowser.isVisible());
        EXPECT_EQ (wizard.getDisplayMode(), c.mode);
        EXPECT_EQ (wizard.getTraceReferences(), references);
        EXPECT_EQ (wizard.getNumPages(), c.pages);
        EXPECT_EQ (processor.getRig().blocks().tracerOpen, c.previewActive);
        EXPECT_TRUE (wizard.getCurrentPage()->isShowing());
        // A new session leaves the rest of the editor usable, while the other three modes block
        // it.
        EXPECT_EQ (wizard.isCurrentlyModal (true), c.mode != NeuralTracerComponentCommons::newTracingSession);
        // Scaled with the window: the wizard fills the main area.
        EXPECT_EQ (wizard.getWidth(), juce::roundToInt (1089.0 * editor.getWidth() / 1308.0));
        // Modal state has to end here, or the next case would start with the wizard still modal.
        if (wizard.isCurrentlyModal (false))
            wizard.exitModalState (0);
        // A hidden wizard previews nothing.
        wizard.setVisible (false);
        editor.refresh();
        EXPECT_FALSE (processor.getRig().blocks().tracerOpen);
    }
}

TEST_F (TracerInEditor, AReopenedWindowShowsTheSessionOnItsPage)
{
    auto& editor = open();
    editor.showNeuralTracer (NeuralTracerComponentCommons::newTracingSession, { Reference (-1, -1) });
    editor.neuralTracer.showPage (3);
    // The wizard is still visible when the window closes, so it must be remembered as open.
    // Further down it is hidden before closing, and the next window must then come up without it.
    window.reset();
    EXPECT_TRUE (corvane::test::rememberedTracerOpen (processor));
    auto& reopened = open();
    EXPECT_TRUE (reopened.neuralTracer.isVisible());
    EXPECT_EQ (reopened.neuralTracer.getCurrentPageIndex(), 3);
    reopened.neuralTracer.setVisible (false);
    window.reset();
    EXPECT_FALSE (corvane::test::rememberedTracerOpen (processor));
    EXPECT_FALSE (open().neuralTracer.isVisible());
}

TEST_F (TracerInEditor, ClosingTheWindowDuringTheStartAgainQuestionTouchesNothingAfterwards)
{
    auto& editor = open();
    editor.showNeuralTracer (NeuralTracerComponentCommons::newTracingSession, { Reference (-1, -1) });
    editor.neuralTracer.showPage (2);
    editor.neuralTracer.relayTick (false);
    // A value that serves as a marker: if the answer still reset the session after the window had
    // gone, the last check would find it changed.
    processor.getServices().tracingManager.trainingSampleRate = 16000;
    // The callback destroys the editor while the question is being answered, so whatever the alert
    // does next runs without its window. The pump after wait() delivers what is still queued.
    AlertAnswerer answer ("OK", [this] (juce::AlertWindow&) { window.reset(); });
    editor.neuralTracer.startAgainButton.triggerClick();
    ASSERT_TRUE (answer.wait());
    pumpMessages();
    EXPECT_EQ (window, nullptr);
    EXPECT_EQ (processor.getServices().tracingManager.trainingSampleRate, 16000);
}

} // namespace tracer_editor_tests
