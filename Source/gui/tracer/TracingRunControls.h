#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class NeuralTraceTracingManager;

// What the two tracing pages (one trace, a batch) share: the compute back-end box with its information
// button, the action button whose caption says what a click does, and the busy and finished icons.
// Message thread only.
namespace TracingRunControls
{
// The action button's caption while a cancel is under way (a click then does nothing).
extern const juce::String cancellingCaption;

// The back-end box ("CPU", "GPU"; 270 x 25) writing the session's back-end when the user picks one, and
// its information button (20 x 20) that opens the hint beside itself.
void setUpBackendChoice (juce::ComboBox& box, juce::DrawableButton& info, NeuralTraceTracingManager& tracing,
                         juce::Component& page, const char* hint);
// Selects the session's back-end in the box, without notification.
void showBackend (juce::ComboBox& box, const NeuralTraceTracingManager& tracing);

// The action button (270 x 36, bold, no caption until the page's first refresh) calling onClick, and the
// busy and finished icons (16 x 16, hidden) in the wizard's colours.
void setUpRunButtonAndIcons (juce::TextButton& button, juce::ProgressBar& busy, juce::DrawableButton& finished,
                             std::function<void()> onClick);

// The action button's click, by its caption: "Start Tracing" starts once the tracer tone is found,
// "Restart Tracing" once the user has confirmed, "Cancel Tracing" cancels; other captions do nothing.
// False when the page went while a question was open.
bool clickRunButton (juce::Component& page, const juce::String& caption, const std::function<void()>& start,
                     const std::function<void()>& cancel);

// The cancel question, with the page's flag raised while it is open (the host then leaves its modal state
// alone). True on "OK" while the page still exists.
bool askToCancel (juce::Component& page, bool& showingAlert);
} // namespace TracingRunControls
