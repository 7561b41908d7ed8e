#pragma once

#include "online/client/TavrelRecords.h"

#include <juce_core/juce_core.h>

// The readers of the sign-up flows' answers, kept apart from the windows so they can be checked
// on their own.

// The user record of "/v1/user_info" after its request: the request's error, "Invalid response"
// when the answer is not a JSON object, else the record parser's error (empty on success).
juce::String readUserRecordAnswer (const juce::String& requestError, const juce::var& response,
                                   TavrelClient::TavrelUserInfo& user);

// The answer to enabling the creator programme: the setup link (its "url", empty when absent) or
// the error to show ("Invalid response" when the answer is not a JSON object).
struct MonetizationAnswer
{
    juce::String error;
    juce::String setupLink;
};
MonetizationAnswer readMonetizationAnswer (const juce::String& requestError, const juce::var& response);
