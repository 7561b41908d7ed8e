/*
 * Lets the user choose between a single trace and a batch, with the tracing manager's sessionKind
 * as the one place where the choice is kept: 1 is batch, and other values are shown as single.
 * Index 0 or 1 means the same mode in the button names, images, captions and both arrays. When the
 * page is shown, the buttons and texts are set from sessionKind without notification. A click
 * writes sessionKind first, then redraws the description from it, and announces the change last.
 */
#include "gui/tracer/NeuralTracerPageWelcomeComponent.h"
#include "gui/tracer/TracerPageStyle.h"

#include "common/HeaderConstants.h"
#include "common/images/CorvaneResourceLoader.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/TracingSession.h"

namespace
{
struct LabelRow
{
    const char* text;
    int width;
    int height;
    bool bold;
    // Divided by the row's height in setUpLabel, so it is not applied as a fixed pixel size.
    float fontHeight; // at the design height
    juce::Justification justification;
};

void setUpLabel (AutoResizableLabel& label, const LabelRow& row)
{
    label.setText (juce::String::fromUTF8 (row.text), juce::dontSendNotification);
    label.setSize (row.width, row.height);
    const juce::Font font (row.bold ? CorvaneFonts::getInterBoldTypeface() : CorvaneFonts::getInterRegularTypeface());
    // The font is given as a share of the label's height so that it grows and shrinks with the
    // label. The title's 24 in a height of 30 gives 0.8, so a label scaled to 60 high draws at 48.
    label.setFontHeightProportion (font, row.fontHeight / static_cast<float> (row.height));
    label.setJustificationType (row.justification);
    // A scale of 1 keeps the label from squeezing its text horizontally when space is short.
    label.setMinimumHorizontalScale (1.0f);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
}

constexpr int welcomeButtonSize = 65;
// These three lists are indexed by mode, 0 for single and 1 for batch, and must stay in the same
// order.
const char* const buttonNames[] = { "buttonsTraceQuantityModeSingle", "buttonsTraceQuantityModeBatch" };
const char* const buttonImages[] = { "IconTraceModeDefault.svg", "IconTraceModeAdvanced.svg" };
const char* const runCaptionTexts[] = { "Single", "Batch" };
} // namespace

const juce::String NeuralTracerPageWelcomeComponent::singleDescription {
    "Create a single Trace.\n\nIf this is your first time using the Corvane Tracer, we recommend choosing this "
    "Tracing Mode to learn how to create a Trace."
};
const juce::String NeuralTracerPageWelcomeComponent::batchDescription {
    "Create multiple Traces.\n\nIf you have pre-prepared multiple audio files for Tracing, this Tracing Mode "
    "provides a more streamlined process for generating a batch of Traces."
};

NeuralTracerPageWelcomeComponent::NeuralTracerPageWelcomeComponent (EditorHost& owner)
    : NeuralTracerPageBase (owner, NeuralTracerComponentCommons::newTracingSession)
{
    const auto centred = juce::Justification::centred;
    setUpLabel (titleLabel, { "Welcome", 400, 30, true, 24.0f, centred });
    setUpLabel (greetingLabel, { "Welcome to the Corvane Tracer.\nThis setup will walk you through each step of the "
                                 "Tracing process.",
                                 400, 60, false, 14.0f, centred });
    setUpLabel (promptLabel, { "Select the Tracing Mode:", 400, 30, true, 18.0f, centred });
    for (auto* label : { &titleLabel, &greetingLabel, &promptLabel })
        addAndMakeVisible (label);

    for (int i = 0; i < 2; ++i)
    {
        auto* button = modeButtons.add (new juce::DrawableButton (buttonNames[i], juce::DrawableButton::ImageFitted));
        // If the image cannot be loaded the button is still created, only without icons, so the
        // array keeps its two entries and the index still equals the mode.
        if (auto normal = CorvaneResourceLoader::getDrawable (buttonImages[i]))
        {
            // Copied before any recolouring: replaceColour changes the drawable in place, and a
            // copy taken after the next line would have no black left to turn into the accent
            // colour.
            auto on = normal->createCopy();
            normal->replaceColour (juce::Colours::black, juce::Colours::white);
            on->replaceColour (juce::Colours::black, TracerPageStyle::accent);
            // The fifth image is the one for the switched-on state. DrawableButton keeps its own
            // copies, so both local drawables may be destroyed at the end of this block.
            button->setImages (normal.get(), nullptr, nullptr, nullptr, on.get());
        }
        addAndMakeVisibleAndListen (button, -1);
        button->setSize (welcomeButtonSize, welcomeButtonSize);
        button->setClickingTogglesState (true);
        // The group lets only one of the two modes be lit at a time; switching one on switches the
        // other off.
        button->setRadioGroupId (2);
        button->setEdgeIndent (0);
        button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    }
    for (int i = 0; i < 2; ++i)
    {
        auto* caption = modeCaptions.add (new AutoResizableLabel());
        setUpLabel (*caption, { runCaptionTexts[i], 200, 25, true, 15.0f, centred });
        addAndMakeVisible (caption);
    }

    // Starts empty, because the text depends on the mode and is set when the page becomes visible.
    setUpLabel (descriptionLabel, { "", 580, 120, false, 14.0f, juce::Justification::centredTop });
    setUpLabel (noteLabel, { "Please note: Tracing cannot capture time-based or phase-based effects such as gates, "
                             "reverbs, delays, compressors, pitch-shifters, choruses, phasers, tremolos etc...",
                             600, 60, true, 14.0f, centred });
    addAndMakeVisible (descriptionLabel);
    addAndMakeVisible (noteLabel);

    // An opaque component must cover its whole area itself, which paint does by filling the
    // background first.
    setOpaque (true);
    enableResizing (NeuralTracerComponentCommons::pageDesignWidth, NeuralTracerComponentCommons::pageDesignHeight);
}

NeuralTracerPageWelcomeComponent::~NeuralTracerPageWelcomeComponent()
{
    modeCaptions.clear (true);
    modeButtons.clear (true);
}

void NeuralTracerPageWelcomeComponent::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // Fills the parts the panels leave free: the side margins, the gap between the panels and the
    // rounded corners.
    g.fillAll (juce::Colours::black);
    g.setColour (TracerPageStyle::panel);
    // Both panels span the middle 60 percent of the width. On a 1000 by 500 page they run from x
    // 200 to 800, the first from y 0 to 87.5 and the second from 100 to the bottom, leaving a gap
    // of 12.5.
    g.fillRoundedRectangle (0.2f * w, 0.0f, 0.6f * w, 0.175f * h, 10.0f);
    g.fillRoundedRectangle (0.2f * w, 0.2f * h, 0.6f * w, 0.8f * h, 10.0f);
}

void NeuralTracerPageWelcomeComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    // There is no scale to place the controls by without a helper, so nothing is moved.
    if (helper == nullptr)
        return;
    // The centres: half the design width, and 55 units either side of it for the two modes.
    const int centre = NeuralTracerComponentCommons::pageDesignWidth / 2;
    helper->setScaledCentre (&titleLabel, centre, 17);
    helper->setScaledCentre (&greetingLabel, centre, 55);
    helper->setScaledCentre (&promptLabel, centre, 125);
    for (int i = 0; i < 2; ++i)
    {
        // The centres end up 110 design units apart, which leaves 45 between two buttons that are
        // 65 wide.
        const int x = i == 0 ? centre - 55 : centre + 55;
        helper->setScaledCentre (modeButtons[i], x, 200);
        helper->setScaledCentre (modeCaptions[i], x, 245);
    }
    helper->setScaledCentre (&descriptionLabel, centre, 330);
    helper->setScaledCentre (&noteLabel, centre, 470);
}

void NeuralTracerPageWelcomeComponent::showSelectedMode (int mode)
{
    // All captions are reset first, so the method need not know which mode was highlighted before.
    // The mode must be 0 or 1, because the caption is used without a null check.
    for (auto* caption : modeCaptions)
        caption->setColour (juce::Label::textColourId, juce::Colours::white);
    modeCaptions[mode]->setColour (juce::Label::textColourId, TracerPageStyle::accent);
}

void NeuralTracerPageWelcomeComponent::onVisibilityChanged()
{
    if (! isVisible())
        return;
    // Cleared and set without notification: a notified change would reach buttonClicked and
    // announce a mode change merely because the page was shown.
    for (auto* button : modeButtons)
        button->setToggleState (false, juce::dontSendNotification);
    // Reduces the stored value to a valid index: 1 gives batch, anything else single.
    const int mode = tracingManager.sessionKind() == 1 ? 1 : 0;
    modeButtons[mode]->setToggleState (true, juce::dontSendNotification);
    showSelectedMode (mode);
    updateModeDescription();
}

void NeuralTracerPageWelcomeComponent::buttonClicked (juce::Button* button)
{
    for (int i = 0; i < modeButtons.size(); ++i)
    {
        // The radio group also reports a click for the button it switches off. That one is dark by
        // then and is passed over, so only the newly chosen mode is handled.
        if (button != modeButtons[i] || ! button->getToggleState())
            continue;
        showSelectedMode (i);
        // sessionKind returns a reference, so this assignment changes the tracing manager itself.
        // It has to come before updateModeDescription, which reads the value back.
        tracingManager.sessionKind() = modeButtons[1]->getToggleState() ? 1 : 0;
        updateModeDescription();
        // Sent after the new mode is stored, so a listener that rebuilds its pages finds the
        // current value.
        sendActionMessage (ActionMessageQuantityModeChanged);
    }
}

void NeuralTracerPageWelcomeComponent::updateModeDescription()
{
    // Takes the mode from the tracing manager and not from the buttons, so it gives the right text
    // even when the buttons have not been set yet.
    descriptionLabel.setText (tracingManager.sessionKind() == 1 ? batchDescription : singleDescription,
                              juce::dontSendNotification);
}
