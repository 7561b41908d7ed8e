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
} // namespace ProductKeys
