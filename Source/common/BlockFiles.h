#pragma once

#include "framework/core/HeapBlock.h"

#include <juce_core/juce_core.h>

// Moves bytes between files, strings and the framework's byte block. The block's size is its
// capacity; the functions size it themselves.

// Replaces the file's whole content with the block. The bytes go to a temporary sibling created
// readable by the owner only (0600), forced to disk and then renamed over the file, so a crash or a
// failed write leaves either the old or the new content and no other account can read it (a
// replaced file becomes owner-only too: the callers keep sign-in details). A missing folder fails
// with the system's error text and creates nothing; a failed write fails with "Error writing file: "
// and the full path.
juce::Result writeBlockToFile (const juce::File& file, const Norvex::HeapBlock<unsigned char>& block);

// The file's bytes; a missing or unreadable file gives an empty block.
void readFileToBlock (const juce::File& file, Norvex::HeapBlock<unsigned char>& block);

// The string's UTF-8 bytes, without a terminating zero.
void copyStringToBlock (const juce::String& text, Norvex::HeapBlock<unsigned char>& block);
