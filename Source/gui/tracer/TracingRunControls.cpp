/*
 * Sets up and drives the controls that the tracing pages share. The session state becomes flags,
 * and the flags become the action button's caption. A click travels the other way: the caption
 * alone selects start, restart or cancel. The confirmations run modally, so the page may be
 * destroyed while one is open; the functions that ask therefore watch it through a SafePointer and
 * check that before touching it again.
 */
#include "gui/tracer/TracingRunControls.h"

#include "gui/host/TracingSession.h"
#include "gui/lookandfeel/CorvaneButtonStyles.h"
#include "gui/tracer/CallOutBoxLabelComponent.h"
#include "gui/tracer/TracerPageStyle.h"
#include "gui/tracer/TracingCaptions.h"

namespace TracingRunControls
{
using namespace TracerPageStyle;

// The extern declarations in the header give these constants external linkage; a namespace-scope
// const would otherwise be private to this source file.
const juce::String cancellingCaption { "Cancel In Progress..." };
const juce::String cancellingStatus { "Cancel in progress..." };

RunFlags flagsOfState (int state)
{
    // CancelRequested gives running and cancelling together, { true, true, false }. A state not
    // named here clears all three flags, which leads to the start caption.
    return { state == TracingState::Running || state == TracingState::CancelRequested,
             state == TracingState::CancelRequested,
             state == TracingState::Finished || state == TracingState::FinishedWithErrors };
}

juce::String runCaption (const RunFlags& flags)
{
    // Tested before running, because a run being cancelled has both flags set and would otherwise
    // still offer to cancel.
    if (flags.cancelling)
        return cancellingCaption;
    if (flags.running)
        return cancelTracingCaption;
    if (flags.finished)
        return restartTracingCaption;
    return startTracingCaption;
}

void addHeadings (juce::Component& page, AutoResizableLabel& title, AutoResizableLabel& configure)
{
    const auto centred = juce::Justification::centred;
    styleLabel (title, "Tracing", 400, 30, true, 24.0f, centred);
    page.addAndMakeVisible (title);
    styleLabel (configure, "1. Configure the Tracer:", 400, 30, true, 18.0f, centred);
    page.addAndMakeVisible (configure);
}

void setUpBackendChoice (juce::ComboBox& box, juce::DrawableButton& info, TracingSession& tracing,
                         juce::Component& page, const char* hint)
{
    // The lambda keeps references to the page and button and the bare hint pointer, so the hint's
    // text must stay valid as long as the button can be clicked.
    info.onClick = [&page, &info, hint] { CallOutBoxLabelComponent::launch (hint, 0.15, page, info, 0.6f, 0.2f); };
    info.setSize (20, 20);
    info.setEdgeIndent (0);
    setInfoIcon (info, "IconInfo.svg");

    box.addItem ("CPU", 1);
    box.addItem ("GPU", 2);
    box.setSize (270, 25);
    box.onChange = [&box, &tracing]
    {
        // The session stores the zero-based index, not the item ID: CPU is 0 and GPU is 1. With
        // nothing selected the index is -1, which is not passed on.
        const int index = box.getSelectedItemIndex();
        if (index >= 0)
            tracing.setTrainingBackend (index);
    };
    styleComboBox (box, field);
    page.addAndMakeVisible (box);
    page.addAndMakeVisible (info);
}

void showBackend (juce::ComboBox& box, const TracingSession& tracing)
{
    // A notification here would run onChange and write the value just read back into the session.
    box.setSelectedItemIndex (tracing.getTrainingBackend(), juce::dontSendNotification);
}

void addRunSection (juce::Component& page, AutoResizableLabel& caption, juce::TextButton& button,
                    AutoResizableLabel& status, juce::Point<int> statusSize, juce::ProgressBar& busy,
                    juce::DrawableButton& finished, std::function<void()> onClick)
{
    styleLabel (caption, "2. Run the Tracer:", 400, 30, true, 18.0f, juce::Justification::centred);
    page.addAndMakeVisible (caption);

    button.setButtonText ({});
    button.setSize (270, 36);
    button.onClick = std::move (onClick);
    // The button stores only a pointer to this shared look-and-feel, so the instance must outlive
    // that use.
    button.setLookAndFeel (&CorvaneBoldTextButtonLookAndFeel::getInstance());
    page.addAndMakeVisible (button);

    styleLabel (status, {}, statusSize.x, statusSize.y, false, 14.0f, juce::Justification::centredTop);
    status.setColour (juce::Label::textColourId, juce::Colours::white);
    page.addAndMakeVisible (status);

    busy.setSize (16, 16);
    busy.setColour (juce::ProgressBar::backgroundColourId, field);
    busy.setColour (juce::ProgressBar::foregroundColourId, accent);

    finished.setEdgeIndent (0);
    finished.setSize (16, 16);
    // setImages copies the drawable, so the tick may go out of scope here. If the icon is not
    // found, the button simply has no image.
    if (auto tick = tintedDrawable ("checked.svg", accent))
        finished.setImages (tick.get());
    page.addChildComponent (busy);
    page.addChildComponent (finished);
}

void addProgressBar (juce::Component& page, juce::ProgressBar& bar)
{
    page.addAndMakeVisible (bar);
    bar.setSize (550, 20);
    bar.setColour (juce::ProgressBar::backgroundColourId, field);
    bar.setColour (juce::ProgressBar::foregroundColourId, accent);
}

bool clickRunButton (juce::Component& page, const juce::String& caption, const std::function<void()>& start,
                     const std::function<void()>& cancel)
{
    juce::Component::SafePointer<juce::Component> alive (&page);
    if (caption == startTracingCaption)
    {
        // A missing tone skips the start but the function still returns true: the result tells
        // whether the page survived, not whether a run began.
        if (checkTracerTone (page))
            start();
    }
    else if (caption == restartTracingCaption)
    {
        // The order of the operands matters: alive is read after the question closes, so start
        // does not run for a page that went meanwhile.
        if (confirm (page, "This will reset the current Trace. Do you wish to continue?") && alive != nullptr)
            start();
    }
    else if (caption == cancelTracingCaption)
    {
        cancel();
    }
    // Read after the callbacks, so it also reports a page destroyed inside start or cancel.
    return alive != nullptr;
}

bool askToCancel (juce::Component& page, bool& showingAlert)
{
    juce::Component::SafePointer<juce::Component> alive (&page);
    showingAlert = true;
    const bool confirmed = confirm (page, "This will reset the current Tracing session. Do you wish to continue?");
    // showingAlert refers to the page's own flag, so it must not be written once the page is gone.
    // A false result therefore covers both a declined question and a lost page.
    if (alive == nullptr)
        return false;
    showingAlert = false;
    return confirmed;
}
} // namespace TracingRunControls
