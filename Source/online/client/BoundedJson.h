#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <string>

namespace TavrelClient
{
// Arrays and objects nested deeper than this are refused.
constexpr size_t maxJsonDepth = 256;

// The largest answer read as JSON.
constexpr size_t maxJsonAnswerBytes = 32 * 1024 * 1024;

// What the values read from a text may cost in memory: this many times the text's length, and at
// least jsonMemoryFloorBytes (small answers of many tiny values cost more per byte than large ones).
constexpr size_t jsonMemoryFactor = 4;
constexpr size_t jsonMemoryFloorBytes = 16 * 1024 * 1024;

// Reads a JSON text into the values the callers use (objects as juce::DynamicObject, arrays,
// strings, numbers as int, int64 or double, booleans; null as void) without recursion, so that no
// answer can exhaust the stack. Nothing when the text is longer than `maxBytes` (refused before it
// is read), holds a NUL byte, is not one JSON value with nothing but white space after it, nests
// deeper than `maxDepth`, or would build values costing more than the memory bound above (a long
// list of empty lists or objects).
std::optional<juce::var> parseBoundedJson (const std::string& text, size_t maxBytes = maxJsonAnswerBytes,
                                           size_t maxDepth = maxJsonDepth);

// An answer's text read with the bounds above: true and the value in `result`, or false and a void
// `result`. Every answer that arrives over the network is read this way.
bool readJsonAnswer (const juce::String& text, juce::var& result);
bool readJsonAnswer (const std::string& bytes, juce::var& result);

// The member `name` of an answer's object when it is a text; empty otherwise. A message shown to
// the user comes from here: an object or a list would read as "Object 0x..." or as JSON.
juce::String textMember (const juce::var& object, const char* name);

// A value of an answer as the text a record keeps: a text as it is, a number as its decimal text,
// anything else (object, list, null, boolean) empty. Names, addresses and identifiers the product
// shows or stores are read this way.
juce::String textOf (const juce::var& value);
inline juce::String textOrNumberMember (const juce::var& object, const char* name)
{
    return textOf (object[name]);
}
} // namespace TavrelClient
