#include "SignUpAnswers.h"

#include "online/client/BoundedJson.h"
#include "online/client/TavrelClient.h"

juce::String readUserRecordAnswer (const juce::String& requestError, const juce::var& response,
                                   TavrelClient::TavrelUserInfo& user)
{
    if (requestError.isNotEmpty())
        return requestError;
    const auto* object = response.getDynamicObject();
    if (object == nullptr)
        return TavrelClient::invalidResponse;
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
        return { TavrelClient::invalidResponse, {} };
    return { {}, TavrelClient::textOf (object->getProperty ("url")) };
}
