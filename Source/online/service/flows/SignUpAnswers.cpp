#include "SignUpAnswers.h"

#include "online/client/BoundedJson.h"

namespace
{
const char* const invalidResponse = "Invalid response";
}

juce::String readUserRecordAnswer (const juce::String& requestError, const juce::var& response,
                                   TavrelClient::TavrelUserInfo& user)
{
    if (requestError.isNotEmpty())
        return requestError;
    const auto* object = response.getDynamicObject();
    if (object == nullptr)
        return invalidResponse;
    juce::String error;
    TavrelClient::parseUserInfo (error, *object, user);
    return error;
}

MonetizationAnswer readMonetizationAnswer (const juce::String& requestError, const juce::var& response)
{
    if (requestError.isNotEmpty())
        return { requestError, {} };
    const auto* object = response.getDynamicObject();
    if (object == nullptr)
        return { invalidResponse, {} };
    return { {}, TavrelClient::textOf (object->getProperty ("url")) };
}
