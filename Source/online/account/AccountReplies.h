#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// An authenticate reply; members the reply lacks keep their defaults.
struct AuthenticateResponse
{
    int statusCode = 0;
    juce::String errorCode;
    juce::String errorMessage;
    int internalErrorCode = 0;
    juce::String signature;
    juce::String sessionToken;
    juce::String accessToken;
    bool verifiedMachine = false;
};

// A verify reply; members the reply lacks read as empty or 0.
struct VerifyResponse
{
    juce::String errorCode;
    juce::String errorMessage;
    int internalErrorCode = 0;
    juce::String signature;
};

// Reading the account service's JSON replies.
namespace AccountReplies
{
constexpr const char* unexpectedResponseMessage = "Unexpected response from server";

// The reply text (absent when the body was too long or not UTF-8) as a JSON object; fails with
// "Unexpected response from server" for anything else, leaving `reply` void.
juce::Result parseObject (const std::optional<juce::String>& text, juce::var& reply);

// Copies the members an authenticate reply carries; a number in "errorCode" becomes its text.
void readAuthenticate (const juce::var& reply, AuthenticateResponse& response);
void readVerify (const juce::var& reply, VerifyResponse& response);
} // namespace AccountReplies
