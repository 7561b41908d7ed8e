#pragma once

#include "gui/controls/ValueLabels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TracingSession;

// What the two tracing pages (one trace, a batch) share: the compute back-end box with its information
// button, the action button whose caption says what a click does, and the busy and finished icons.
// Message thread only.
namespace TracingRunControls
{
// The action button's caption while a cancel is under way (a click then does nothing), and the status
// text then.
extern const juce::String cancellingCaption;
extern const juce::String cancellingStatus;

// A run's state as the pages show it.
struct RunFlags
{
    bool running = false;
    bool cancelling = false;
    bool finished = false;
};
// The flags of a batch-style tracing state (TracingState): a requested cancel still runs, and a batch
// that finished with errors has finished.
RunFlags flagsOfState (int state);
// The action button's caption for the flags: cancelling, cancel, restart once finished, else start.
juce::String runCaption (const RunFlags& flags);

// The page's title ("Tracing") and its first step's caption, added visible to the page.
void addHeadings (juce::Component& page, AutoResizableLabel& title, AutoResizableLabel& configure);

// The back-end box ("CPU", "GPU"; 270 x 25) writing the session's back-end when the user picks one, and
// its information button (20 x 20) that opens the hint beside itself; both added visible to the page.
void setUpBackendChoice (juce::ComboBox& box, juce::DrawableButton& info, TracingSession& tracing,
                         juce::Component& page, const char* hint);
// Selects the session's back-end in the box, without notification.
void showBackend (juce::ComboBox& box, const TracingSession& tracing);

// The second step, added to the page: its caption, the action button (270 x 36, bold, no caption until the
// page's first refresh) calling onClick, the status text (white, of the given design size) and, hidden,
// the busy and finished icons (16 x 16) in the wizard's colours.
void addRunSection (juce::Component& page, AutoResizableLabel& caption, juce::TextButton& button,
                    AutoResizableLabel& status, juce::Point<int> statusSize, juce::ProgressBar& busy,
                    juce::DrawableButton& finished, std::function<void()> onClick);

// A progress bar (550 x 20) in the wizard's colours, added visible to the page.
void addProgressBar (juce::Component& page, juce::ProgressBar& bar);

// The action button's click, by its caption: "Start Tracing" starts once the tracer tone is found,
// "Restart Tracing" once the user has confirmed, "Cancel Tracing" cancels; other captions do nothing.
// False when the page went while a question was open.
bool clickRunButton (juce::Component& page, const juce::String& caption, const std::function<void()>& start,
                     const std::function<void()>& cancel);

// The cancel question, with the page's flag raised while it is open (the host then leaves its modal state
// alone). True on "OK" while the page still exists.
bool askToCancel (juce::Component& page, bool& showingAlert);
} // namespace TracingRunControls
