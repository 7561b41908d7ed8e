#include "common/ProductKeys.h"

#include <juce_cryptography/juce_cryptography.h>

#ifndef CORVANE_CREDENTIAL_KEY_SALT
#define CORVANE_CREDENTIAL_KEY_SALT ""
#endif

#ifndef CORVANE_DATABASE_KEY
#define CORVANE_DATABASE_KEY "a3c9e1f07b52d84e6f19c3a7052bd8e4f6a1c9073e5b2d8f4a6c1e9b7d305f28"
#endif

#ifndef CORVANE_TRACE_KEY
#define CORVANE_TRACE_KEY "q7Rv2mKx9TzB4nWc"
#endif

#ifndef CORVANE_ACCOUNT_SERVICE_CONSTANT
#define CORVANE_ACCOUNT_SERVICE_CONSTANT "q7Vx2LmR9cTf4KwZ"
#endif

#ifndef CORVANE_ACCOUNT_REQUEST_TAG
#define CORVANE_ACCOUNT_REQUEST_TAG "cvrq"
#endif

#ifndef CORVANE_ACCOUNT_REQUEST_SUFFIX
#define CORVANE_ACCOUNT_REQUEST_SUFFIX "Rq8sH2pLx"
#endif

#ifndef CORVANE_ACCOUNT_REPLY_SUFFIX
#define CORVANE_ACCOUNT_REPLY_SUFFIX "Rp3nW7dKv"
#endif

#ifndef CORVANE_ACCOUNT_KEY_SEED
#define CORVANE_ACCOUNT_KEY_SEED "k4Tz9QeB1yMh6UaD"
#endif

namespace ProductKeys
{
juce::MemoryBlock credentialFileKey (const juce::String& path)
{
    const auto keyed = juce::String::fromUTF8 (CORVANE_CREDENTIAL_KEY_SALT) + path;
    const auto hex = juce::MD5 (keyed.toUTF8()).toHexString();
    return juce::MemoryBlock (hex.toRawUTF8(), 16);
}

std::string databaseKey()
{
    return CORVANE_DATABASE_KEY;
}

std::string traceFileKey()
{
    static_assert (sizeof (CORVANE_TRACE_KEY) == 17, "the trace key is 16 characters");
    return CORVANE_TRACE_KEY;
}

juce::String accountServiceConstant()
{
    return juce::String::fromUTF8 (CORVANE_ACCOUNT_SERVICE_CONSTANT);
}

juce::String accountRequestTag()
{
    return juce::String::fromUTF8 (CORVANE_ACCOUNT_REQUEST_TAG);
}

juce::String accountRequestSuffix()
{
    return juce::String::fromUTF8 (CORVANE_ACCOUNT_REQUEST_SUFFIX);
}

juce::String accountReplySuffix()
{
    return juce::String::fromUTF8 (CORVANE_ACCOUNT_REPLY_SUFFIX);
}

juce::String accountKeySeed()
{
    return juce::String::fromUTF8 (CORVANE_ACCOUNT_KEY_SEED);
}
} // namespace ProductKeys
