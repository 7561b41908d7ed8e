#pragma once

#include <juce_core/juce_core.h>

// The tracing pages' action button captions. The caption is also the button's record of what a click
// does: the tracing run controls set it from the run's state and compare a click's caption with these.
const juce::String startTracingCaption { "Start Tracing" };
const juce::String cancelTracingCaption { "Cancel Tracing" };
const juce::String restartTracingCaption { "Restart Tracing" };
