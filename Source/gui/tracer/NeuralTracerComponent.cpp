/*
 * Hosts the tracer wizard: a list of pages with one visible, a step line drawn above them and
 * navigation buttons below. The display mode and the session kind decide which pages are built,
 * and setDisplayMode replaces the whole list. The buttons move the page index or, at certain
 * indices, save, finish or start a match job, while refresh reads the session state and brings
 * buttons, modality and pages into line with it. Match jobs and questions let messages run, during
 * which the component can be deleted, so code that follows them checks a SafePointer first.
 */
#include "gui/tracer/NeuralTracerComponent.h"
#include "gui/SettingsSaveReport.h"

#include "common/HeaderConstants.h"
#include "common/PluginProperties.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/EditorHost.h"
#include "gui/host/EditorState.h"
#include "gui/host/HostAdapter.h"
#include "gui/host/RigMonitor.h"
#include "gui/host/TraceLibrary.h"
#include "gui/host/TracingSession.h"
#include "gui/lookandfeel/CorvaneButtonStyles.h"
#include "gui/lookandfeel/CorvaneThemeStyles.h"
#include "gui/tracer/NeuralTracerPageBatchSetupComponent.h"
#include "gui/tracer/NeuralTracerPageBatchTracingComponent.h"
#include "gui/tracer/NeuralTracerPageSaveComponent.h"
#include "gui/tracer/NeuralTracerPageSettingsComponent.h"
#include "gui/tracer/NeuralTracerPageSetupComponent.h"
#include "gui/tracer/NeuralTracerPageTracingComponent.h"
#include "gui/tracer/NeuralTracerPageTypeComponent.h"
#include "gui/tracer/NeuralTracerPageWelcomeComponent.h"
#include "gui/tracer/TracerPageStyle.h"
#include "presets/core/PluginGlobalSettings.h"
#include "presets/core/SettingsSections.h"
#include "zezida_voradi/player/NeuralTracePlayer.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

namespace
{
using Norvex::juce_ext::toJuce;

// These are positions in the list that buildPages fills for a new session, so they must change
// together with the order there. Single: welcome 0, type 1, setup 2, tracing 3, settings 4, save
// 5. Batch: welcome 0, setup 1, tracing 2.
constexpr int singleSaveIndex = 5;
constexpr int singleTracingIndex = 3;
constexpr int batchTracingIndex = 2;

bool isExistingFile (const Norvex::File& file)
{
    return juce::File (toJuce (file.getFullPathName())).existsAsFile();
}

// Gives null when the section is absent or is not an integer setting, so callers test the pointer
// before use. A value other than 0 means the tracer closes without asking.
GlobalIntegerSettings* closeAlertBypassSetting()
{
    auto* section = PluginGlobalSettings::getInstance().getSubSettings (PluginGlobalSettings::tracerCloseAlertBypass);
    return dynamic_cast<GlobalIntegerSettings*> (section);
}
} // namespace

NeuralTracerComponent::MatchJob::MatchJob (EditorHost& owner, const juce::String& title)
    // No cancel: the matcher has no stop point. The time-out is never used: the job ends by itself.
    : juce::ThreadWithProgressWindow (title, true, false, -1), processor (owner),
      whiteNoisePath (getWhiteNoiseFile().getFullPathName()), tonePath (getTracerToneFile().getFullPathName())
{
    // The paths are copied here, on the creating thread, so that run does not read the session.
    // Only the first recording is matched; with an empty list recordingPath keeps its initial
    // value.
    const auto& recordings = owner.library().getTracingSession()->recordings();
    if (! recordings.empty())
        recordingPath = recordings.front().path;
    // A negative progress draws the bar as a running spinner.
    setProgress (-1.0);
}

// Runs on the job's thread. The owner reads the result only after runThread has returned, so it
// needs no lock.
void NeuralTracerComponent::MatchJob::run()
{
    result = processor.getRigMonitor().matchPreviewTrace (whiteNoisePath, recordingPath, tonePath);
}

NeuralTracerComponent::NeuralTracerComponent (EditorHost& owner)
    : AudioApplicationEditor (applicationOf (owner), "NeuralTracerComponent"), closeTracerButton ("Close Tracer"),
      processor (owner), traceManager (owner.library().getTraceManager()),
      tracingManager (*owner.library().getTracingSession())
{
    previewTraceButton.setButtonText ("Preview Trace");
    // Read before setDisplayMode below, which keeps this index for a new session and clamps it to
    // the pages that were built.
    currentPageIndex = static_cast<int> (owner.getEditorState().values[EditorState::tracerPageIndexValue]);

    for (auto* button : { &backButton, &forwardButton, &startAgainButton })
    {
        addAndMakeVisible (button);
        button->setSize (90, 36);
        button->setLookAndFeel (&CorvaneBoldTextButtonLookAndFeel::getInstance());
    }
    backButton.setButtonText ("Back");
    backButton.onClick = [this] { goBack(); };
    forwardButton.onClick = [this] { goForward(); };
    startAgainButton.onClick = [this] { startAgain(); };

    previewTraceButton.setSize (150, 15);
    previewTraceButton.setLookAndFeel (&CorvaneAltToggleButtonLookAndFeel::getInstance());
    addAndMakeVisible (previewTraceButton);
    previewTraceButton.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    previewTraceButton.setColour (juce::ToggleButton::tickColourId, juce::Colours::white);
    previewTraceButton.onClick = [this] { togglePreview(); };

    addAndMakeVisible (closeTracerButton);
    closeTracerButton.setSize (24, 24);
    closeTracerButton.onClick = [this] { closeTracer(); };

    setOpaque (true);
    enableResizing (designWidth, designHeight);
    // Comes last: it builds and places the pages, and layoutComponents places nothing while there
    // is no resize helper.
    setDisplayMode (displayMode);
}

NeuralTracerComponent::~NeuralTracerComponent()
{
    // The mode, page and visibility are recorded first, because resetTracer further down switches
    // to a new session and goes to page 0. Only a new session is remembered as open or with its
    // page; the other modes store closed and page 0.
    const bool newSession = displayMode == NeuralTracerComponentCommons::newTracingSession;
    auto& remembered = processor.getEditorState().values;
    remembered[EditorState::tracerViewOpenValue] = juce::var (newSession && isVisible());
    remembered[EditorState::tracerPageIndexValue] = juce::var (newSession ? currentPageIndex : 0);
    if (displayMode != NeuralTracerComponentCommons::newTracingSession)
    {
        resetTracer();
        // Follows resetTracer, which sets the preview from the session's flag and could otherwise
        // leave it on.
        processor.getRigMonitor().setTracePreviewOn (false);
    }
    if (isCurrentlyModal (false))
        exitModalState (0);
    // The window goes before the toggle button, since it holds that button as a custom component
    // without owning it.
    closeAlertWindow.reset();
    dontShowAgainButton.reset();
    for (auto* button : { &backButton, &forwardButton, &startAgainButton })
        button->setLookAndFeel (nullptr);
    previewTraceButton.setLookAndFeel (nullptr);
    pages.clear (true);
}

// Kind 1 is a batch; every other value is handled as a single trace.
bool NeuralTracerComponent::isBatchSession() const
{
    return tracingManager.sessionKind() == 1;
}

// Meaningful for a new session only, as the other modes build no tracing page.
int NeuralTracerComponent::tracingPageIndex() const
{
    return isBatchSession() ? batchTracingIndex : singleTracingIndex;
}

// The two save modes get an empty list; paint returns before it would need their names.
juce::StringArray NeuralTracerComponent::getStepNames() const
{
    switch (displayMode)
    {
        case NeuralTracerComponentCommons::newTracingSession:
            return isBatchSession() ? batchTraceStepTitles : newTraceStepTitles;
        case NeuralTracerComponentCommons::traceEditor: return traceEditorStepTitles;
        default: return {};
    }
}

void NeuralTracerComponent::buildPages()
{
    using namespace NeuralTracerComponentCommons;
    // Each page that can start a match gets its own copy of this callback. It captures only the
    // component, so it stays usable after buildPages has returned, unlike the two local helpers
    // below, which capture by reference.
    auto matchJob = [this] (const juce::String& title) { runMatchJob (title); };
    auto addType = [&] (DisplayMode mode)
    {
        auto* page = new NeuralTracerPageTypeComponent (processor, mode);
        page->runMatchJob = matchJob;
        pages.add (page);
    };
    auto addSettings = [&] (DisplayMode mode)
    {
        auto* page = new NeuralTracerPageSettingsComponent (processor, mode);
        page->runMatchJob = matchJob;
        pages.add (page);
    };

    // The order of the additions is the order of the steps, and other methods compare the page
    // index with fixed numbers. The trace editor has type 0, settings 1 and save 2, which is why
    // refresh and goForward test for 2 there.
    switch (displayMode)
    {
        case newTracingSession:
            pages.add (new NeuralTracerPageWelcomeComponent (processor));
            if (isBatchSession())
            {
                pages.add (new NeuralTracerPageBatchSetupComponent (processor, displayMode));
                pages.add (new NeuralTracerPageBatchTracingComponent (processor, displayMode));
                break;
            }
            addType (displayMode);
            pages.add (new NeuralTracerPageSetupComponent (processor, displayMode));
            pages.add (new NeuralTracerPageTracingComponent (processor, displayMode));
            addSettings (displayMode);
            pages.add (new NeuralTracerPageSaveComponent (processor, displayMode));
            break;
        case traceEditor:
            addType (displayMode);
            addSettings (displayMode);
            pages.add (new NeuralTracerPageSaveComponent (processor, displayMode));
            break;
        default: pages.add (new NeuralTracerPageSaveComponent (processor, displayMode)); break;
    }
}

// Deletes all pages and builds those of the given mode, so page pointers taken before the call are
// no longer valid. It also serves to rebuild in the same mode after the session kind has changed.
void NeuralTracerComponent::setDisplayMode (DisplayMode mode)
{
    displayMode = mode;
    // The last page first, as they were built.
    for (int i = pages.size(); --i >= 0;)
        pages.remove (i, true);
    pages.clear (true);
    buildPages();
    numSteps = pages.size();
    // A new session keeps its page across rebuilds; the other modes start on their first page.
    if (mode != NeuralTracerComponentCommons::newTracingSession)
        currentPageIndex = 0;

    for (auto* page : pages)
    {
        // Added hidden; showPage below then makes just the current one visible.
        addChildComponent (page);
        page->addActionListener (this);
    }
    layoutComponents();
    showPage (currentPageIndex);

    // Editing and saving hold the rest of the window from the start, whereas a new session becomes
    // modal only while training runs, through refresh.
    if (mode != NeuralTracerComponentCommons::newTracingSession)
        enterModalIfNotForemost();
}

void NeuralTracerComponent::showPage (int index)
{
    // Out-of-range indices are clamped, so Back on the first page and Next on the last stay where
    // they are. A saved index of 5 becomes 2 when a batch session has three pages; with no pages
    // the index is 0.
    currentPageIndex = juce::jlimit (0, juce::jmax (0, numSteps - 1), index);
    for (auto* page : pages)
        if (page != getCurrentPage())
            page->setVisible (false);
    if (auto* page = getCurrentPage())
        page->setVisible (true);
    repaint();
}

void NeuralTracerComponent::enterModalIfNotForemost()
{
    // Already modal under a question of its own or of the window's: it stays so, below the question.
    if (! isCurrentlyModal (false))
        enterModalState (true, nullptr, false);
}

// Lets the window's own close button work while the tracer is modal. Any other target is refused,
// and so is everything when the top-level component is not a DocumentWindow.
bool NeuralTracerComponent::canModalEventBeSentToComponent (const juce::Component* target)
{
    auto* window = dynamic_cast<juce::DocumentWindow*> (getTopLevelComponent());
    return window != nullptr && target != nullptr && target == window->getCloseButton();
}

void NeuralTracerComponent::actionListenerCallback (const juce::String& message)
{
    // The page list depends on the session kind, so the same mode is built again. The page index
    // survives this, within the new page count.
    if (message == ActionMessageQuantityModeChanged)
        setDisplayMode (displayMode);
}

void NeuralTracerComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    if (displayMode == NeuralTracerComponentCommons::saveOneTrace
        || displayMode == NeuralTracerComponentCommons::saveSelectedTraces)
        return;
    const auto names = getStepNames();
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    g.setFont (juce::Font (CorvaneFonts::getInterRegularTypeface()).withHeight (0.02125f * h));
    const int n = numSteps;
    const float x0 = 0.25f * w;
    const float y = 0.05f * h;
    // The steps spread over the middle half of the width: at 1000 wide, three steps sit at x =
    // 250, 500 and 750, and six are 100 apart. A single step has no spacing, which avoids dividing
    // by zero.
    const float spacing = n > 1 ? (0.75f * w - 0.25f * w) / static_cast<float> (n - 1) : 0.0f;
    const float thickness = 0.005f * h;
    const float diameter = 0.025f * h;
    for (int i = 0; i < n; ++i)
    {
        const float x = x0 + static_cast<float> (i) * spacing;
        // A line takes the accent colour once the step at its left end is passed, a dot as soon as
        // its step is reached. On page 2 the first two lines and the first three dots are
        // accented.
        g.setColour (i < currentPageIndex ? TracerPageStyle::accent : juce::Colours::white);
        if (i < n - 1)
            g.drawLine (x, y, x + spacing, y, thickness);
        const auto dotColour = i <= currentPageIndex ? TracerPageStyle::accent : juce::Colours::white;
        g.setColour (dotColour);
        g.fillEllipse (x - 0.5f * diameter, y - 0.5f * diameter, diameter, diameter);
        // The text box ends at 0.034 of the height, just above the top of the dots at 0.0375. A
        // step without a name draws an empty string.
        g.drawFittedText (i < names.size() ? names[i] : juce::String(), static_cast<int> (x - 0.05f * w), 0,
                          static_cast<int> (0.1f * w), static_cast<int> (0.034f * h), juce::Justification::centred, 1,
                          1.0f);
    }
}

// Positions are in design units and the helper scales them to the real size. The navigation
// buttons are 90 wide with centres 100 apart, which leaves a gap of 10 between them.
void NeuralTracerComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    helper->setScaledBounds (&closeTracerButton, designWidth - 25, 0);
    for (auto* page : pages)
        helper->setScaledBounds (page, 0, pageTop);
    const int centre = designWidth / 2;
    const int y = designHeight - 30;
    helper->setScaledCentre (&startAgainButton, centre - 100, y);
    helper->setScaledCentre (&backButton, centre, y);
    helper->setScaledCentre (&forwardButton, centre + 100, y);
    helper->setScaledCentre (&previewTraceButton, designWidth - 50, y);
}

// Reports training only while the tracing page of a new session is the current one; on other pages
// and in other modes it is false whatever the session does.
bool NeuralTracerComponent::isBusy() const
{
    if (displayMode != NeuralTracerComponentCommons::newTracingSession || currentPageIndex != tracingPageIndex())
        return false;
    if (isBatchSession())
    {
        // Loaded once, so that both comparisons see the same value even if it changes in between.
        // A requested cancel still counts as busy until the state moves on.
        const int state = tracingManager.state().load();
        return state == TracingState::Running || state == TracingState::CancelRequested;
    }
    return tracingManager.getTrainingRun().running;
}

bool NeuralTracerComponent::tracingPageShowsAlert() const
{
    // The page at this index is of one of two types depending on the session kind, so both casts
    // are tried. A null page fails both and gives false.
    auto* page = pages[tracingPageIndex()];
    if (auto* single = dynamic_cast<NeuralTracerPageTracingComponent*> (page))
        return single->isShowingAlert();
    if (auto* batch = dynamic_cast<NeuralTracerPageBatchTracingComponent*> (page))
        return batch->isShowingAlert();
    return false;
}

// Derives everything from the current mode, page and session state rather than from what changed,
// so it can be called repeatedly. It must run again after such a change for the buttons to follow.
void NeuralTracerComponent::refresh()
{
    using namespace NeuralTracerComponentCommons;
    closeTracerButton.setVisible (displayMode == newTracingSession);
    if (displayMode == saveOneTrace || displayMode == NeuralTracerComponentCommons::saveSelectedTraces)
    {
        backButton.setVisible (false);
        forwardButton.setEnabled (true);
        forwardButton.setButtonText ("Save");
        startAgainButton.setEnabled (true);
        previewTraceButton.setVisible (false);
    }
    else if (displayMode == traceEditor)
    {
        backButton.setVisible (true);
        backButton.setEnabled (currentPageIndex != 0);
        forwardButton.setEnabled (true);
        forwardButton.setButtonText (currentPageIndex == 2 ? "Save" : "Next");
        startAgainButton.setEnabled (true);
        previewTraceButton.setVisible (true);
    }
    else
    {
        const bool busy = isBusy();
        backButton.setVisible (true);
        backButton.setEnabled (currentPageIndex != 0 && ! busy);
        startAgainButton.setEnabled (currentPageIndex != 0 && ! busy);
        if (isBatchSession())
            forwardButton.setButtonText (currentPageIndex == 2 ? "Finish" : "Proceed");
        else
            forwardButton.setButtonText (currentPageIndex == singleSaveIndex ? "Save" : "Proceed");
        auto* page = getCurrentPage();
        // The page itself decides whether its step is complete; running training overrides that
        // answer.
        forwardButton.setEnabled (page != nullptr && page->canProceed() && ! busy);
        closeTracerButton.setEnabled (! busy);
        previewTraceButton.setVisible (true);

        // The rest of the window waits while training runs, unless a cancel question is open.
        if (tracingPageIndex() < pages.size() && ! tracingPageShowsAlert())
        {
            // Modality follows the busy state in both directions. It is given up only when this
            // component is the foremost modal one, so a dialog on top of it is not disturbed.
            if (busy)
                enterModalIfNotForemost();
            else if (isCurrentlyModal (true))
                exitModalState (0);
        }
    }
    startAgainButton.setButtonText (displayMode == newTracingSession ? "Start Again" : "Cancel");
    // Sent without notification, as the session's flag is the source here and togglePreview must
    // not run in response.
    previewTraceButton.setToggleState (tracingManager.wizardFlag(), juce::dontSendNotification);

    // Hidden pages get the tick as well, not just the visible one.
    for (auto* page : pages)
        page->relayTick (false);
}

// Each time the view is shown, both the tracer tone and the white noise file must exist; one
// missing file is enough for the message. The box is asynchronous, so showing the view is not held
// up.
void NeuralTracerComponent::onVisibilityChanged()
{
    if (! isVisible())
        return;
    if (isExistingFile (getTracerToneFile()) && isExistingFile (getWhiteNoiseFile()))
        return;
    juce::AlertWindow::showMessageBoxAsync (
        juce::MessageBoxIconType::InfoIcon, "Error",
        "One or more audio files required for Tracing do not exist. Please reinstall Corvane.", "OK",
        findPluginWindow (*this));
}

void NeuralTracerComponent::goBack()
{
    showPage (currentPageIndex - 1);
}

// The special cases come first, and each returns; whatever is left simply moves one page on.
// Finishing a batch hides the view and then clears the session, so the next opening starts at the
// first page.
void NeuralTracerComponent::goForward()
{
    using namespace NeuralTracerComponentCommons;
    const bool single = ! isBatchSession();
    if (displayMode == newTracingSession && single && currentPageIndex == singleSaveIndex)
    {
        saveNewTrace();
        return;
    }
    if (displayMode == newTracingSession && single && currentPageIndex == singleTracingIndex)
    {
        leaveTracingPage();
        return;
    }
    if (displayMode == newTracingSession && ! single && currentPageIndex == batchTracingIndex)
    {
        setVisible (false);
        resetTracer();
        return;
    }
    if ((displayMode == traceEditor && currentPageIndex == 2) || displayMode == saveOneTrace)
    {
        saveEditedTrace();
        return;
    }
    if (displayMode == NeuralTracerComponentCommons::saveSelectedTraces)
    {
        saveSelectedTraces();
        return;
    }
    showPage (currentPageIndex + 1);
}

// Prepares the session for the settings page: it makes sure there is model data, then runs a match
// if the program has no compensation spectrum yet.
void NeuralTracerComponent::leaveTracingPage()
{
    if (! TracerPageStyle::hasTrainedModel (tracingManager.modelData()))
        tracingManager.setModelData (tracingManager.getTrainedModel());
    const auto& program = tracingManager.tracingProgram();
    const auto& compensation = Norvex::TracePlayerKeys::CompensationSpectrum;
    // An entry that exists but holds an empty string counts as missing. Going back and forward
    // again therefore repeats the match only when no spectrum was stored.
    const bool hasCompensation =
        program.hasMetadata (compensation) && ! program.getMetadataEntry (compensation).value.getString().isEmpty();
    juce::Component::SafePointer<NeuralTracerComponent> self (this);
    if (! hasCompensation)
        runMatchJob ("Configuring Settings - please wait...");
    // The step is taken even when the match failed; runMatchJob has then already queued its error
    // message.
    if (self != nullptr)
        showPage (currentPageIndex + 1);
}

void NeuralTracerComponent::startAgain()
{
    // In the other modes this button is "Cancel" and acts without a question. resetTracer switches
    // the mode to a new session, so the mode has to be tested before that call.
    if (displayMode != NeuralTracerComponentCommons::newTracingSession)
    {
        resetTracer();
        if (isCurrentlyModal (true))
            exitModalState (0);
        setVisible (false);
        return;
    }
    juce::Component::SafePointer<NeuralTracerComponent> self (this);
    // Without a callback this call blocks in a modal loop until it is answered, and the component
    // may be gone by then.
    const bool confirmed = juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::NoIcon, "Warning",
        "The current Trace is not saved and will be discarded, do you wish to continue?", "OK", "Cancel",
        findPluginWindow (*this), nullptr);
    if (confirmed && self != nullptr)
        resetTracer();
}

// The choice is stored in the session first, and the monitor is then set from it, so refresh shows
// the same state.
void NeuralTracerComponent::togglePreview()
{
    tracingManager.wizardFlag() = previewTraceButton.getToggleState();
    processor.getRigMonitor().setTracePreviewOn (tracingManager.wizardFlag());
}

// Hides the view and leaves the session as it is. The question appears only when the bypass is off
// and the first recording still exists on disk; otherwise the view closes at once.
void NeuralTracerComponent::closeTracer()
{
    auto* bypass = closeAlertBypassSetting();
    if (bypass != nullptr && bypass->value != 0)
    {
        setVisible (false);
        return;
    }
    const auto& recordings = tracingManager.recordings();
    if (recordings.empty() || ! juce::File (toJuce (recordings.front().path)).existsAsFile())
    {
        setVisible (false);
        return;
    }

    closeAlertWindow = std::make_unique<juce::AlertWindow> (
        "Closing Tracer View", "To continue with the current Tracing session, please re-open the Tracer view.",
        juce::MessageBoxIconType::NoIcon, this);
    closeAlertWindow->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    closeAlertWindow->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    closeAlertWindow->setEscapeKeyCancels (true);
    // addCustomComponent does not take ownership, so the button is kept in a member. A window from
    // an earlier question was already replaced above, before its button is replaced here.
    dontShowAgainButton = std::make_unique<juce::ToggleButton> ("Don't show again");
    dontShowAgainButton->setSize (200, 15);
    dontShowAgainButton->setLookAndFeel (&CorvaneAltToggleButtonLookAndFeel::getInstance());
    closeAlertWindow->addCustomComponent (dontShowAgainButton.get());
    if (auto* editor = findPluginWindow (*this))
        closeAlertWindow->centreAroundComponent (editor, closeAlertWindow->getWidth(), closeAlertWindow->getHeight());
    juce::Component::SafePointer<NeuralTracerComponent> self (this);
    // Returns at once, and the answer arrives in the callback, by which time the component may
    // have been deleted. The last argument is false because closeAlertWindow owns the window.
    closeAlertWindow->enterModalState (true,
                                       juce::ModalCallbackFunction::create (
                                           [self] (int result)
                                           {
                                               if (self != nullptr)
                                                   self->answerCloseQuestion (result);
                                           }),
                                       false);
}

void NeuralTracerComponent::answerCloseQuestion (int result)
{
    // Result 1 is "OK"; "Cancel" and Escape give 0 and leave the view open. The "Don't show again"
    // tick is therefore stored only together with "OK".
    if (result == 1)
    {
        setVisible (false);
        if (dontShowAgainButton != nullptr && dontShowAgainButton->getToggleState())
            if (auto* bypass = closeAlertBypassSetting())
            {
                bypass->value = 1;
                SettingsSaveReport::reportIfFailed (PluginGlobalSettings::getInstance().saveSubSettings (*bypass));
            }
    }
    // The window is dismissed and hidden but not deleted; the next question or the destructor
    // frees it.
    if (closeAlertWindow != nullptr)
    {
        closeAlertWindow->exitModalState (0);
        closeAlertWindow->setVisible (false);
    }
}

void NeuralTracerComponent::resetTracer()
{
    // The session is cleared first, because the pages built below depend on its kind. Page 0 is
    // chosen before the rebuild, since a new session would otherwise keep its old index.
    tracingManager.reset();
    showPage (0);
    setDisplayMode (NeuralTracerComponentCommons::newTracingSession);
    for (auto* page : pages)
        page->resetPage();
    // Taken from the session after its reset, so monitor and flag agree again.
    processor.getRigMonitor().setTracePreviewOn (tracingManager.wizardFlag());
    traceReferences.clear();
    traceReferences.minimiseStorageOverheads();
    traceIdentities.clear();
}

// Blocks in the job's modal loop until the match ends, then copies its two results into the
// tracing program. On failure the program is left unchanged and the error is shown.
void NeuralTracerComponent::runMatchJob (const juce::String& title)
{
    juce::Component::SafePointer<NeuralTracerComponent> self (this);
    auto job = std::make_unique<MatchJob> (processor, title);
    job->runThread();
    if (self == nullptr)
        return;
    // Copied out because the job, which owns the result, is destroyed next; its window is thereby
    // gone before any error box opens.
    const auto result = job->result;
    job.reset();
    if (result.wasOk())
    {
        auto& program = tracingManager.tracingProgram();
        for (const auto* key : { &Norvex::TracePlayerKeys::CompensationSpectrum,
                                 &Norvex::TracePlayerKeys::ProcessedTracerAudioFileSpectrum })
        {
            const Norvex::String& name = *key;
            const auto value = processor.getRigMonitor().getPreviewTracePlayer().copyMetadata (name);
            // A first match creates the entry and a later one overwrites its value, so repeated
            // matches do not add a name twice.
            if (! program.hasMetadata (name))
                program.addMetadata (name, Norvex::Variant());
            program.setMetadata (name, value);
            tracingManager.reportMetadata (name, value);
        }
        return;
    }
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, "Error", toJuce (result.getMessage()),
                                            "OK", findPluginWindow (*this));
}
