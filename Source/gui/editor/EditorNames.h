#pragma once

#include <juce_core/juce_core.h>

// Cleans a name typed for a folder, preset or trace: characters that file names cannot hold go,
// blanks around it go, and so do leading dots (with blanks between them), so the name never reads
// as a hidden file. Dots at the end stay. A name of only dots and blanks becomes empty.
juce::String removeLeadingDotsAndSpaces (const juce::String& text);
