/*
 * Lets the user pick a training mode and back-end, start or cancel the run, and follow its
 * progress. Choices go straight into the tracing session, and refresh reads the run's state back
 * from it, so the buttons' actions and the display meet only there. The start button serves for
 * both starting and cancelling: refresh sets its caption from the run's flags, and a click passes
 * that caption on to decide what to do. The mode description is rebuilt on a new choice, on
 * becoming visible and on layout.
 */
#include "gui/tracer/NeuralTracerPageTracingComponent.h"

#include "framework/juce_ext/JuceText.h"
#include "gui/host/TracingSession.h"
#include "gui/tracer/TracerPageStyle.h"
#include "gui/tracer/TracingRunControls.h"
#include "zezida_voradi/training/TrainingWrapper.h"

namespace
{
using namespace TracerPageStyle;

// Shown in place of the run's own text, and only when that text equals
// TrainingWrapper::numericalErrorText.
const juce::String tracingErrorText {
    "A Tracing error has occurred - please try again or check the processed audio file"
};

// One index runs through the names, icons, captions and columns, and is also the value stored as
// the session's stoppingMode. Reordering one array means reordering all of them, and changes what
// a stored mode selects.
constexpr int modeCount = 2;
const char* const modeButtonNames[modeCount] = { "buttonsTracingModeDefault", "buttonsTracingModeAdvanced" };
const char* const modeIcons[modeCount] = { "IconTraceModeDefault.svg", "IconTraceModeAdvanced.svg" };
const char* const modeCaptions[modeCount] = { "Default", "Advanced" };

// The design layout's columns: the middle, the two modes either side of it, the back-end's information
// button right of the box, and the busy and finished icons left of the status text.
const int modeX[modeCount] = { 489, 599 };
constexpr int statusIconX = 474;

// The run's state as the page shows it.
TracingRunControls::RunFlags runFlags (TracingSession& tracing)
{
    // Kind 0 takes its flags from the training run, with success passed on as finished. Kind 1
    // derives them from the session's atomic state, and any other kind shows an idle page.
    if (tracing.sessionKind() == 0)
    {
        const auto run = tracing.getTrainingRun();
        return { run.running, run.cancelling, run.succeeded };
    }
    if (tracing.sessionKind() == 1)
        return TracingRunControls::flagsOfState (tracing.state().load());
    return {};
}
} // namespace

const char* const NeuralTracerPageTracingComponent::backendHint =
    "In most cases, utilizing your computer's GPU will typically lead to faster Training times.\nHowever, if your "
    // The wording names a weak GPU as the user would; the literal is split to keep one word off a single line.
    "computer has a low-s"
    "pec GPU, then using your computer's CPU may be faster.\n\nPlease be aware: this choice does not impact the "
    "Trace quality.";

NeuralTracerPageTracingComponent::NeuralTracerPageTracingComponent (EditorHost& owner, DisplayMode mode)
    : NeuralTracerPageBase (owner, mode)
{
    TracingRunControls::addHeadings (*this, titleLabel, configureLabel);

    for (int i = 0; i < modeCount; ++i)
        setToggleIcon (
            *modeButtons.add (new juce::DrawableButton (modeButtonNames[i], juce::DrawableButton::ImageFitted)),
            modeIcons[i]);
    for (auto* button : modeButtons)
    {
        // Registers the page as listener, which is how mode clicks reach buttonClicked.
        addAndMakeVisibleAndListen (button, -1);
        button->setSize (65, 65);
        button->setClickingTogglesState (true);
        // The shared group keeps at most one mode on: switching one on switches the other off.
        button->setRadioGroupId (1);
        button->setEdgeIndent (0);
        // Hides the button's own background for the on state, leaving the icon and the coloured
        // caption to mark the choice.
        button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    }
    for (const auto* caption : modeCaptions)
    {
        auto* label = modeLabels.add (new AutoResizableLabel());
        addAndMakeVisible (label);
        styleLabel (*label, caption, 200, 25, true, 15.0f, juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
    }

    addAndMakeVisible (modeDescription);
    styleDescription (modeDescription, 580, 120);
    modeDescription.setText ({}, false);

    TracingRunControls::setUpBackendChoice (backendComboBox, backendInfoButton, tracingManager, *this, backendHint);
    TracingRunControls::addRunSection (*this, runLabel, startButton, statusLabel, { 500, 50 }, busyIndicator,
                                       finishedIcon, [this] { startButtonClicked(); });
    TracingRunControls::addProgressBar (*this, progressBar);

    setOpaque (true);
    enableResizing (NeuralTracerComponentCommons::pageDesignWidth, NeuralTracerComponentCommons::pageDesignHeight);
}

NeuralTracerPageTracingComponent::~NeuralTracerPageTracingComponent()
{
    // Detached here, while the button still exists, because members are destroyed only after this
    // body.
    startButton.setLookAndFeel (nullptr);
    // removeLast deletes the component, which takes itself out of its parent while the page is
    // still whole.
    while (! modeLabels.isEmpty())
        modeLabels.removeLast();
    while (! modeButtons.isEmpty())
        modeButtons.removeLast();
}

void NeuralTracerPageTracingComponent::paint (juce::Graphics& g)
{
    // Top and height as fractions of the page: 0.1 + 0.525 ends at 0.625, 0.025 before the last
    // panel, which runs from 0.65 to 1.
    paintPanels (g, *this, { { 0.0f, 0.075f }, { 0.1f, 0.525f }, { 0.65f, 0.35f } });
}

void NeuralTracerPageTracingComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    helper->setScaledCentre (&titleLabel, middleX, 17);
    helper->setScaledCentre (&configureLabel, middleX, 70);
    for (int i = 0; i < modeCount; ++i)
    {
        helper->setScaledCentre (modeButtons[i], modeX[i], 135);
        helper->setScaledCentre (modeLabels[i], modeX[i], 180);
    }
    helper->setScaledCentre (&modeDescription, middleX, 255);
    // The description's text height is worked out from the page height, so its text has to be
    // built again after a resize.
    updateTrainingModeDescription();
    helper->setScaledCentre (&backendComboBox, middleX, 280);
    helper->setScaledCentre (&backendInfoButton, infoX, 280);
    helper->setScaledCentre (&runLabel, middleX, 355);
    helper->setScaledCentre (&startButton, middleX, 410);
    helper->setScaledCentre (&statusLabel, middleX, 510);
    // Shares its place with the finished icon below; refresh never shows both at once.
    helper->setScaledCentre (&busyIndicator, statusIconX, 493);
    helper->setScaledCentre (&progressBar, middleX, 455);
    helper->setScaledCentre (&finishedIcon, statusIconX, 493);
}

// Derives the whole display from the session on each call, so it can be called at any time and in
// any state of the run.
void NeuralTracerPageTracingComponent::refresh()
{
    const auto flags = runFlags (tracingManager);
    // Fetched for every session kind: the flags may come from elsewhere, but the back-end note,
    // error text and progress are taken from here.
    const auto run = tracingManager.getTrainingRun();
    // Stays enabled during a run because the same button cancels it. It is off without a valid
    // recording, and while a cancel is pending so that it cannot be pressed twice.
    startButton.setEnabled (tracingManager.recordingsValid() && ! flags.cancelling);
    // Mode and back-end are locked during a run, so what is shown stays the choice made before it.
    for (juce::Component* control :
         { static_cast<juce::Component*> (modeButtons[0]), static_cast<juce::Component*> (modeButtons[1]),
           static_cast<juce::Component*> (&backendComboBox), static_cast<juce::Component*> (&backendInfoButton) })
        control->setEnabled (! flags.running);
    // The captions are never disabled themselves, so they are dimmed by hand together with the
    // icons.
    const float modeAlpha = modeButtons[0]->isEnabled() ? 1.0f : 0.2f;
    for (int i = 0; i < modeCount; ++i)
    {
        modeButtons[i]->setAlpha (modeAlpha);
        modeLabels[i]->setAlpha (modeAlpha);
    }

    // The first matching case wins. Cancelling is tested before running because a run that is
    // stopping may still count as running. An error text other than the numerical one leaves the
    // status empty.
    juce::String status;
    juce::Colour statusColour = juce::Colours::white;
    if (flags.cancelling)
        status = TracingRunControls::cancellingStatus;
    else if (flags.running)
    {
        status = "Tracing in progress...";
        // The run's own notice of a substitution (no GPU: the CPU trains), under the state.
        if (const std::string& note = run.backendNote; ! note.empty())
            status << "\n" << juce::String::fromUTF8 (note.c_str());
    }
    else if (flags.finished)
        status = "Tracing is complete";
    else if (run.errorText == TrainingWrapper::numericalErrorText)
    {
        status = tracingErrorText;
        statusColour = errorText;
    }
    // The caption is more than display: startButtonClicked hands it to clickRunButton, so it must
    // match the current flags.
    startButton.setButtonText (TracingRunControls::runCaption (flags));
    statusLabel.setText (status, juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, statusColour);
    // A finished flag alone is not enough, as it may stand beside a running or cancelling one.
    finishedIcon.setVisible (flags.finished && ! flags.running && ! flags.cancelling);
    busyIndicator.setVisible (flags.running);

    // The bar repaints itself on its own timer; the page only hands it the run's latest figure.
    shownProgress = run.progress;
}

void NeuralTracerPageTracingComponent::onVisibilityChanged()
{
    if (! isVisible())
        return;
    TracingRunControls::showBackend (backendComboBox, tracingManager);
    // OwnedArray returns null for an index out of range, so an unknown stored mode changes no
    // button. No notification is sent, so buttonClicked does not run, and the caption and
    // description are updated explicitly below.
    if (auto* button = modeButtons[tracingManager.stoppingMode()])
        button->setToggleState (true, juce::dontSendNotification);
    highlightModeCaption (tracingManager.stoppingMode());
    updateTrainingModeDescription();
}

// Whitens all captions before colouring one, so the earlier choice needs no remembering. An index
// out of range leaves them all white.
void NeuralTracerPageTracingComponent::highlightModeCaption (int index)
{
    for (auto* caption : modeLabels)
        caption->setColour (juce::Label::textColourId, juce::Colours::white);
    if (auto* caption = modeLabels[index])
        caption->setColour (juce::Label::textColourId, accent);
}

void NeuralTracerPageTracingComponent::buttonClicked (juce::Button* button)
{
    const int index = modeButtons.indexOf (dynamic_cast<juce::DrawableButton*> (button));
    // A radio group also reports a click for the button it switches off. Going from Default to
    // Advanced, index 0 arrives switched off and is ignored, while index 1 arrives switched on and
    // is stored. Buttons outside the mode pair give -1.
    if (index < 0 || ! button->getToggleState())
        return;
    // stoppingMode returns a reference, so this writes into the session itself.
    tracingManager.stoppingMode() = index;
    highlightModeCaption (index);
    updateTrainingModeDescription();
}

bool NeuralTracerPageTracingComponent::canProceed()
{
    // A trained model already in the session is enough, so the user can go on without a new run.
    return tracingManager.getTrainingRun().succeeded || hasTrainedModel (tracingManager.modelData());
}

void NeuralTracerPageTracingComponent::updateTrainingModeDescription()
{
    // Scales the text with the page: at a height of 517 it is about 14.5.
    const float height = 0.028f * static_cast<float> (getHeight());
    const auto white = juce::Colours::white;
    // appendRuns adds to what is there, so the old text must go first. With neither mode on, the
    // description stays empty.
    modeDescription.setText ({}, false);
    if (modeButtons[0]->getToggleState())
        appendRuns (modeDescription,
                    { { false, white, "The " },
                      { true, white, "Default" },
                      { false, white, " Training Mode is suitable for Tracing " },
                      { true, white, "Clean, Low & Mid Gain" },
                      { false, white, " tones." } },
                    height);
    else if (modeButtons[1]->getToggleState())
        appendRuns (modeDescription,
                    { { false, white, "The " },
                      { true, white, "Advanced" },
                      { false, white, " Training Mode is suitable for Tracing " },
                      { true, white, "High Gain and Fuzz" },
                      { false, white, " tones.\n\n This mode has a " },
                      { true, white, "longer" },
                      { false, white, " Training time." } },
                    height);
}

void NeuralTracerPageTracingComponent::startButtonClicked()
{
    // Only one of the two callbacks fits the caption at a time. The page is refreshed at once when
    // the call returns true.
    if (TracingRunControls::clickRunButton (
            *this, startButton.getButtonText(), [this] { startTracing(); }, [this] { cancelTracing(); }))
        refresh();
}

void NeuralTracerPageTracingComponent::startTracing()
{
    // An empty string means the run has started; otherwise it holds the message to show. The new
    // state reaches the page through refresh.
    const Norvex::String error = tracingManager.startLocalTracing (0);
    if (! error.isEmpty())
        showError (*this, Norvex::juce_ext::toJuce (error));
}

// Changes nothing on the page itself; refresh shows the cancelling status once the run's flags
// report it.
void NeuralTracerPageTracingComponent::cancelTracing()
{
    // The run may have ended while the question was open; a stop then finds nothing to do.
    if (TracingRunControls::askToCancel (*this, showingAlert) && tracingManager.getTrainingRun().running)
        tracingManager.requestTrainingStop();
}
