#pragma once

#include <juce_core/juce_core.h>

// What the preset details panel shares with the browsers: the messages its "<" and ">" buttons
// broadcast (the pack browser steps on the first pair, the trace browser on the second; texts are
// compared whole and with case), and the placeholders of its detail labels.
extern const juce::String nextProfileMessage;
extern const juce::String previousProfileMessage;
extern const juce::String nextNeuralAmpTraceMessage;
extern const juce::String previousNeuralAmpTraceMessage;
// A detail that cannot be found; a value equal to it, whatever its case, counts as no value.
extern const juce::String notAvailableText;
// Shown for a detail without a value.
extern const juce::String noneText;
