#pragma once

#include <juce_core/juce_core.h>

// The 21 tempo divisions as the delay and tremolo knobs label them, "1/32 T" to "2 D" in index
// order: the same names the parameter texts and the effects use. One list, built on first use.
const juce::StringArray& getTempoDivisionNames();
