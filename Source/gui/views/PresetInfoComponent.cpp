#include "gui/views/PresetInfoComponent.h"

const juce::String nextProfileMessage { "NextProfile" };
const juce::String previousProfileMessage { "PreviousProfile" };
const juce::String nextNeuralAmpTraceMessage { "NextNeuralAmpTrace" };
const juce::String previousNeuralAmpTraceMessage { "PreviousNeuralAmpTrace" };
const juce::String notAvailableText { "NA" };
const juce::String noneText { "None" };
