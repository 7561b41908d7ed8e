#pragma once

#include <juce_core/juce_core.h>

#include <utility>

// The user search answer: a JSON array of objects, each giving a user's "name" and "id". JUCE's core
// alone, so the fuzz target reads answers the way the popup does.
namespace UserSearchReply
{
using User = std::pair<juce::String, juce::String>;

struct Result
{
    // Empty on success.
    juce::String error;
    // The users in the answer's order; empty whenever the error is set.
    juce::Array<User> users;
};

inline constexpr const char* invalidResponseText = "Invalid response";

// The users of an answer that arrived with the request's error text: that error when it is set,
// else "Invalid response" for anything but an array of objects. A missing key reads as empty text.
Result read (const juce::String& requestError, const juce::var& answer);
} // namespace UserSearchReply
