#pragma once

#include <juce_core/juce_core.h>

// The service's answer to its sign-in ("/v1/login"): the status, the value of the "authorization"
// response header (found ignoring case by the caller) and the body.
struct ServiceSignInOutcome
{
    enum class Kind
    {
        signedIn,
        unknownUser, // 404: the service has no user for this account yet
        failed
    };

    Kind kind = Kind::failed;
    juce::String token;
    juce::String userName;
    juce::String error;
};

ServiceSignInOutcome readServiceSignInAnswer (int status, const juce::String& authorization, const juce::String& body);

// The service's answer to a username registration ("/v1/register"): signed in on a 201 with a usable
// "authorization" header; otherwise the error to show ("Unexpected server error. Please try again
// later." for 500, else the answer's "detail" or "Unexpected response from server").
ServiceSignInOutcome readRegistrationAnswer (int status, const juce::String& authorization, const juce::String& body);

// The text shown when the service cannot be reached.
juce::String serviceConnectionError (const juce::String& serviceName);
