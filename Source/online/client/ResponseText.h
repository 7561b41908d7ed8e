#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>

// How much of a service answer the client reads, and how it reads an answer's bytes as text: shared by
// the request core and the requests made from a juce::URL.
namespace TavrelClient
{
// Bodies longer than this are not read as JSON.
constexpr int64_t maxResponseBodyBytes = 32 * 1024 * 1024;

// Bytes as text when they are valid UTF-8; nothing otherwise (JUCE's strings must not hold
// malformed sequences).
std::optional<juce::String> textFromUtf8 (const void* data, size_t length);
} // namespace TavrelClient
