/*
 * Starts, watches and cancels a batch that runs on the tracing manager's thread. The start button
 * doubles as the cancel button, and its caption, the status text and the bars are all derived from
 * the manager's state in refresh, so the page holds no run state of its own. Cancelling changes
 * that state atomically and asks the training to stop, and later refreshes show the outcome. The
 * model is read only when no batch is under way.
 */
#include "gui/tracer/NeuralTracerPageBatchTracingComponent.h"

#include "common/PluginProperties.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/host/TracingSession.h"
#include "gui/tracer/NeuralTracerPageTracingComponent.h"
#include "gui/tracer/TracerPageStyle.h"
#include "gui/tracer/TracingRunControls.h"

namespace
{
using Norvex::juce_ext::toJuce;
using namespace TracerPageStyle;

// The design layout's columns: the middle, the back-end's information button right of its box and the
// finished icon left of the status text.
constexpr int finishedIconX = 474;
} // namespace

NeuralTracerPageBatchTracingComponent::NeuralTracerPageBatchTracingComponent (EditorHost& owner, DisplayMode mode)
    : NeuralTracerPageBase (owner, mode)
{
    TracingRunControls::addHeadings (*this, titleLabel, configureLabel);
    TracingRunControls::setUpBackendChoice (backendComboBox, backendInfoButton, tracingManager, *this,
                                            NeuralTracerPageTracingComponent::backendHint);
    TracingRunControls::addRunSection (*this, runLabel, startButton, statusLabel, { 550, 100 }, busyIndicator,
                                       finishedIcon, [this] { startButtonClicked(); });
    TracingRunControls::addProgressBar (*this, fileProgressBar);
    TracingRunControls::addProgressBar (*this, batchProgressBar);

    styleLabel (errorReportLabel, "Error: One or more files failed to Trace - see the Tracing error report file ", 550,
                50, false, 14.0f, juce::Justification::centredTop);
    errorReportLabel.setColour (juce::Label::textColourId, errorText);
    // Added hidden, like the link below; refresh shows both when the batch has finished with
    // errors.
    addChildComponent (errorReportLabel);
    errorReportLink.setButtonText ("here");
    errorReportLink.setSize (50, 20);
    errorReportLink.setColour (juce::HyperlinkButton::textColourId, errorText);
    // The link has no URL, so its click is handled here. The path is worked out at the click and
    // follows the session's folder name at that moment.
    errorReportLink.onClick = [this] { fileActions.reveal (errorReportFile()); };
    addChildComponent (errorReportLink);

    enableResizing (NeuralTracerComponentCommons::pageDesignWidth, NeuralTracerComponentCommons::pageDesignHeight);
    setOpaque (true);
}

NeuralTracerPageBatchTracingComponent::~NeuralTracerPageBatchTracingComponent()
{
    startButton.setLookAndFeel (nullptr);
}

void NeuralTracerPageBatchTracingComponent::paint (juce::Graphics& g)
{
    paintPanels (g, *this, { { 0.0f, 0.075f }, { 0.1f, 0.16f }, { 0.285f, 0.715f } });
}

void NeuralTracerPageBatchTracingComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    helper->setScaledCentre (&titleLabel, middleX, 17);
    helper->setScaledCentre (&configureLabel, middleX, 70);
    helper->setScaledCentre (&backendComboBox, middleX, 104);
    helper->setScaledCentre (&backendInfoButton, infoX, 104);
    helper->setScaledCentre (&runLabel, middleX, 165);
    helper->setScaledCentre (&startButton, middleX, 220);
    helper->setScaledCentre (&statusLabel, middleX, 396);
    helper->setScaledCentre (&busyIndicator, middleX, 328);
    helper->setScaledCentre (&fileProgressBar, middleX, 265);
    helper->setScaledCentre (&batchProgressBar, middleX, 295);
    helper->setScaledCentre (&finishedIcon, finishedIconX, 354);
    helper->setScaledCentre (&errorReportLabel, middleX, 485);
    // The link lies on top of the label's box, 473 to 493 within 460 to 510. It gets the clicks
    // because it was added after the label.
    helper->setScaledCentre (&errorReportLink, middleX, 483);
}

// The index counts from 0 and the text from 1: index 1 of 5 recordings reads "Tracing file 2 / 5".
// The bounds check matters because the index comes from the batch and need not match an entry of
// the list.
juce::String NeuralTracerPageBatchTracingComponent::progressStatus (int index) const
{
    const auto& recordings = tracingManager.recordings();
    const bool listed = index >= 0 && static_cast<size_t> (index) < recordings.size();
    const juce::String name = listed ? recordingName (toJuce (recordings[static_cast<size_t> (index)].path)) : "";
    return "Tracing file " + juce::String (index + 1) + " / " + juce::String (recordings.size()) + ": \"" + name + "\"";
}

juce::String NeuralTracerPageBatchTracingComponent::completionStatus() const
{
    return "Tracing is complete.\n\nTraces have been saved into the following folder: \""
           + toJuce (tracingManager.folderName())
           + "\".\n\nPlease select 'Finish' and then use the Trace Editor to apply the required settings and "
             "information for each Trace.";
}

// Builds the path only: it neither creates the file nor checks that it exists.
juce::File NeuralTracerPageBatchTracingComponent::errorReportFile() const
{
    return juce::File (toJuce (getTracerTracesFolder().getFullPathName()))
        .getChildFile (toJuce (tracingManager.folderName()))
        .getChildFile (tracingErrorReportFileName);
}

void NeuralTracerPageBatchTracingComponent::refresh()
{
    // Loaded once, so that the buttons, texts and icons of one refresh agree even if the batch
    // thread changes the state meanwhile.
    const int state = tracingManager.state().load();
    const auto flags = TracingRunControls::flagsOfState (state);
    // The button stays enabled during a run because it then cancels. It is disabled once a cancel
    // has been requested, so the request cannot be repeated.
    startButton.setEnabled (tracingManager.recordingsValid() && ! flags.cancelling);
    backendComboBox.setEnabled (! flags.running);
    backendInfoButton.setEnabled (! flags.running);
    statusLabel.setColour (juce::Label::textColourId, juce::Colours::white);

    // Stays empty when none of the cases apply, which clears the text of an earlier run.
    // Cancelling is tested first and wins over the file being traced.
    juce::String status;
    if (flags.cancelling)
        status = TracingRunControls::cancellingStatus;
    else if (flags.running)
        status = progressStatus (tracingManager.currentIndex().load());
    else if (flags.finished)
        status = completionStatus();
    startButton.setButtonText (TracingRunControls::runCaption (flags));
    statusLabel.setText (status, juce::dontSendNotification);
    finishedIcon.setVisible (flags.finished);
    const bool failures = state == TracingState::FinishedWithErrors;
    errorReportLabel.setVisible (failures);
    errorReportLink.setVisible (failures);
    busyIndicator.setVisible (flags.running);

    // The bars repaint themselves on their own timers; the page only hands them the batch's latest figures.
    shownFileProgress = tracingManager.progress().load();
    shownBatchProgress = tracingManager.batchProgress().load();
}

void NeuralTracerPageBatchTracingComponent::onVisibilityChanged()
{
    // The back-end is read when the page appears and not on refresh, so ticks do not disturb the
    // box while the user is choosing.
    if (isVisible())
        TracingRunControls::showBackend (backendComboBox, tracingManager);
}

// Both tests are needed: the thread can still be winding down after the state has left Running,
// and it can be running while a cancel is pending.
bool NeuralTracerPageBatchTracingComponent::batchUnderWay() const
{
    return TracingRunControls::flagsOfState (tracingManager.state().load()).running
           || tracingManager.isBatchThreadRunning();
}

bool NeuralTracerPageBatchTracingComponent::canProceed()
{
    // The batch thread writes the model while it runs; it is read only once the thread has ended.
    if (batchUnderWay())
        return false;
    return tracingManager.getTrainingRun().succeeded || hasTrainedModel (tracingManager.modelData());
}

// Hands over the button's present caption together with both actions, one of which fits it. A true
// result refreshes the page at once instead of waiting for the next tick.
void NeuralTracerPageBatchTracingComponent::startButtonClicked()
{
    if (TracingRunControls::clickRunButton (
            *this, startButton.getButtonText(), [this] { startBatch(); }, [this] { cancelBatch(); }))
        refresh();
}

void NeuralTracerPageBatchTracingComponent::startBatch()
{
    // An empty string means the batch has started; otherwise the text is shown to the user and the
    // page stays as it was.
    const Norvex::String error = tracingManager.startBatchTracing (findPluginWindow (*this));
    if (! error.isEmpty())
        showError (*this, toJuce (error));
}

void NeuralTracerPageBatchTracingComponent::cancelBatch()
{
    // The flag is lent to the question so that isShowingAlert can report it as open; a refusal
    // leaves the batch running.
    if (! TracingRunControls::askToCancel (*this, showingAlert))
        return;
    // Only a running batch is asked to stop: a batch that ended while the question was open keeps its end.
    int32_t running = TracingState::Running;
    // Test and change are one atomic step. With a separate load and store, the batch could finish
    // between the two and its final state would be overwritten by the request. The state is
    // changed before the stop is asked for, so the request is already there when the training
    // ends.
    if (tracingManager.state().compare_exchange_strong (running, TracingState::CancelRequested))
        tracingManager.requestTrainingStop(); // nothing to stop between two recordings
}
