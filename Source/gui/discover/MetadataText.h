#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

// Clean-ups of the texts the Discover views show or store: an item's metadata text (one "Key: value"
// line per entry) and a folder name typed by the user.

// Removes every line whose value is empty (a line holding ": " right before its newline). An empty
// text stays empty; otherwise the text ends with a newline afterwards, so a last "Key: " without a
// newline goes too.
void removeEmptyValueLines (std::string& text);

// Removes one final newline and returns the number of lines left: 0 for an empty text or a lone
// newline, 0 for a single character, else the newlines left plus one.
int32_t trimTrailingNewline (std::string& text);

// A folder name made of the user's text: characters that file names may not hold removed, control
// characters read as spaces, cut to 128 characters, white space trimmed and leading dots and dashes
// removed (it never starts with "." or "-" nor holds "/" or "\\"). Characters that are only odd to a
// shell ("$", quotes, brackets) stay: no shell ever reads the name. Empty when nothing usable is left.
juce::String cleanFolderName (const juce::String& typed);
