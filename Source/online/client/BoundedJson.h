#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <string>

namespace TavrelClient
{
// Arrays and objects nested deeper than this are refused.
constexpr size_t maxJsonDepth = 256;

// Reads a JSON text into the values the callers use (objects as juce::DynamicObject, arrays,
// strings, numbers as int, int64 or double, booleans; null as void) without recursion, so that no
// answer can exhaust the stack. Nothing when the text is not JSON, is longer than `maxBytes`, or
// nests deeper than `maxDepth`.
std::optional<juce::var> parseBoundedJson (const std::string& text, size_t maxBytes, size_t maxDepth = maxJsonDepth);

// An answer's text read with the bounds above (at most 32 MB): true and the value in `result`, or
// false and a void `result`. Every answer that arrives over the network is read this way.
bool readJsonAnswer (const juce::String& text, juce::var& result);

// The member `name` of an answer's object when it is a text; empty otherwise. A message shown to
// the user comes from here: an object or a list would read as "Object 0x..." or as JSON.
juce::String textMember (const juce::var& object, const char* name);
} // namespace TavrelClient
