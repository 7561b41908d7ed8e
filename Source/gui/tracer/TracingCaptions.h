#pragma once

#include <juce_core/juce_core.h>

// The tracing pages' action button captions. The caption is also the button's record of what a click
// does: the refresh sets it from the run's state and the click handler compares it with these. Each
// page's unit has its own copy (a const at namespace scope has internal linkage); both read the same
// texts.
const juce::String startTracingCaption { "Start Tracing" };
const juce::String cancelTracingCaption { "Cancel Tracing" };
const juce::String restartTracingCaption { "Restart Tracing" };
