#include "online/account/AccountReplies.h"

#include <cstdlib>

// Any reply body of the account service reads without crashing; only an object is ever read.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    std::optional<juce::String> text;
    if (juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), static_cast<int> (size)))
        text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (size));

    juce::var reply;
    const auto parsed = AccountReplies::parseObject (text, reply);
    if (parsed.wasOk() != (reply.getDynamicObject() != nullptr))
        std::abort();
    AuthenticateResponse response;
    AccountReplies::readAuthenticate (reply, response);
    VerifyResponse verifyResponse;
    AccountReplies::readVerify (reply, verifyResponse);
    return 0;
}
