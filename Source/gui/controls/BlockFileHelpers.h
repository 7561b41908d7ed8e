#pragma once

#include "framework/core/HeapBlock.h"

#include <juce_core/juce_core.h>

// Moves bytes between files, texts and the framework's byte block; the bytes carry no format of
// their own.

// Replaces the file's whole content with the block. The bytes go to a temporary sibling, are forced
// to disk and renamed over the file, so a failure leaves the old content. An existing file keeps its
// permission bits; a new one is readable by its owner only. A missing folder fails (with the
// system's error text) and is not created; a failed write fails with "Error writing file: " and the
// full path.
juce::Result writeBlockToFile (const juce::File& file,
                               const Norvex::HeapBlock<unsigned char, Norvex::StandardAllocator>& block);

// The block holds the file's bytes afterwards; a missing file, or one over 2^31 - 1 bytes, gives an
// empty block. Bytes that cannot be read keep what the block held (zeros where it grew).
void readFileToBlock (const juce::File& file, Norvex::HeapBlock<unsigned char, Norvex::StandardAllocator>& block);

// The block holds the text's UTF-8 bytes afterwards, without a terminating zero.
void copyStringToBlock (const juce::String& text, Norvex::HeapBlock<unsigned char, Norvex::StandardAllocator>& block);
