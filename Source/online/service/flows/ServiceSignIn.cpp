#include "ServiceSignIn.h"

#include "online/client/BoundedJson.h"

namespace
{
// A 201 answer: the token after exactly "Bearer ", the user name from the body's "username".
ServiceSignInOutcome readSignedIn (const juce::String& authorization, const juce::String& body)
{
    ServiceSignInOutcome outcome;
    const juce::String prefix ("Bearer ");
    if (! authorization.startsWith (prefix))
    {
        outcome.error = "Couldn't parse authorization header.";
        return outcome;
    }
    outcome.kind = ServiceSignInOutcome::Kind::signedIn;
    outcome.token = authorization.substring (prefix.length());
    juce::var parsed;
    if (TavrelClient::readJsonAnswer (body, parsed))
        outcome.userName = TavrelClient::textOrNumberMember (parsed, "username");
    return outcome;
}
} // namespace

ServiceSignInOutcome readServiceSignInAnswer (int status, const juce::String& authorization, const juce::String& body)
{
    ServiceSignInOutcome outcome;
    if (status == 201)
        return readSignedIn (authorization, body);
    if (status == 404)
        outcome.kind = ServiceSignInOutcome::Kind::unknownUser;
    else
        outcome.error = status == 401 ? "Login failed" : "Unexpected error occurred.";
    return outcome;
}

ServiceSignInOutcome readRegistrationAnswer (int status, const juce::String& authorization, const juce::String& body)
{
    if (status == 201)
        return readSignedIn (authorization, body);
    ServiceSignInOutcome outcome;
    if (status == 500)
    {
        outcome.error = "Unexpected server error. Please try again later.";
        return outcome;
    }
    outcome.error = "Unexpected response from server";
    juce::var parsed;
    // Only a text "detail" is shown; any other value leaves the general message.
    if (TavrelClient::readJsonAnswer (body, parsed))
        if (const auto detail = TavrelClient::textMember (parsed, "detail"); detail.isNotEmpty())
            outcome.error = detail;
    return outcome;
}

juce::String serviceConnectionError (const juce::String& serviceName)
{
    return "An error has occurred while trying to connect to the " + serviceName
           + " server.\nPlease check your internet connection and try again.";
}
