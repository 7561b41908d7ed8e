#pragma once

#include "framework/core/String.h"
#include "framework/core/Variant.h"

#include <juce_core/juce_core.h>

namespace Norvex
{
class Program;
}

// The metadata entries of trace programs as the wizard reads and writes them.
namespace TraceProgramEntries
{
// The entry's text; a missing entry, or one that is no text, reads as the empty text.
juce::String textOf (const Norvex::Program& program, const juce::String& key);
// Sets the entry, adding it to a program that lacks it.
void setValue (Norvex::Program& program, const Norvex::String& key, const Norvex::Variant& value);
void setText (Norvex::Program& program, const juce::String& key, const juce::String& text);
} // namespace TraceProgramEntries
