#pragma once

#include <juce_core/juce_core.h>

// A name typed by the user as it becomes a folder or file name: white space around it and trailing
// dots go (removeTrailingDotsAndSpaces), and leading dots too (cleanItemName), since the folder reader
// skips folders and files whose names start with a dot.
juce::String removeTrailingDotsAndSpaces (const juce::String& text);
juce::String cleanItemName (const juce::String& text);
