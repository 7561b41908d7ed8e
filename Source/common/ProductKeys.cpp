#include "common/ProductKeys.h"

#include <juce_cryptography/juce_cryptography.h>

#ifndef CORVANE_CREDENTIAL_KEY_SALT
#define CORVANE_CREDENTIAL_KEY_SALT ""
#endif

namespace ProductKeys
{
juce::MemoryBlock credentialFileKey (const juce::String& path)
{
    const auto keyed = juce::String::fromUTF8 (CORVANE_CREDENTIAL_KEY_SALT) + path;
    const auto hex = juce::MD5 (keyed.toUTF8()).toHexString();
    return juce::MemoryBlock (hex.toRawUTF8(), 16);
}
} // namespace ProductKeys
