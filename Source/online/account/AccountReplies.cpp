#include "online/account/AccountReplies.h"

#include "online/client/BoundedJson.h"

namespace AccountReplies
{
juce::Result parseObject (const std::optional<juce::String>& text, juce::var& reply)
{
    reply = juce::var();
    if (! text || ! TavrelClient::readJsonAnswer (*text, reply) || reply.getDynamicObject() == nullptr)
    {
        reply = juce::var();
        return juce::Result::fail (unexpectedResponseMessage);
    }
    return juce::Result::ok();
}

void readAuthenticate (const juce::var& reply, AuthenticateResponse& response)
{
    // A missing member reads as void: an empty text, 0 or false.
    response.errorCode = TavrelClient::textOrNumberMember (reply, "errorCode");
    response.errorMessage = TavrelClient::textMember (reply, "errorMessage");
    response.internalErrorCode = static_cast<int> (reply["internalErrorCode"]);
    response.signature = TavrelClient::textMember (reply, "signature");
    response.sessionToken = TavrelClient::textMember (reply, "sessionToken");
    response.accessToken = TavrelClient::textMember (reply, "accessToken");
    response.verifiedMachine = static_cast<bool> (reply["verifiedMachine"]);
}
void readVerify (const juce::var& reply, VerifyResponse& response)
{
    response.errorCode = TavrelClient::textOrNumberMember (reply, "errorCode");
    response.errorMessage = TavrelClient::textMember (reply, "errorMessage");
    response.internalErrorCode = static_cast<int> (reply["internalErrorCode"]);
    response.signature = TavrelClient::textMember (reply, "signature");
}
} // namespace AccountReplies
