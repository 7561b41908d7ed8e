#pragma once

#include <juce_core/juce_core.h>

// How the installed cabinets' names are sorted into the cabinet menus (pure functions on the names).

// The guitar and the bass cabinets among the names, each once, in natural order ignoring case.
juce::StringArray filterGuitarCabinetIRNames (const juce::StringArray& names);
juce::StringArray filterBassCabinetIRNames (const juce::StringArray& names);

// Whether the name's first word, or its middle part (after the first word, before the last '-'),
// trimmed, equals the text exactly.
bool irNameFirstWordEquals (const juce::String& name, const juce::String& text);
bool irNameMiddlePartEquals (const juce::String& name, const juce::String& text);
