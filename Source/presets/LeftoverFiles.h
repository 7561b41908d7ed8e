#pragma once

#include <juce_core/juce_core.h>

// Removes from `folder` the files or folders (`whatToFind`, a juce::File::TypesOfFileToFind) whose
// names match `pattern` and that are at least a minute old: what killed processes left behind. A
// younger one may belong to work another process is doing; a symbolic link is never followed or
// removed. A folder goes with all it holds.
void removeLeftovers (const juce::File& folder, const juce::String& pattern, int whatToFind);
