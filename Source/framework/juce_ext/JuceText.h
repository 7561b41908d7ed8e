#pragma once

#include "framework/core/String.h"

#include <juce_core/juce_core.h>

namespace Norvex::juce_ext
{

// The framework's texts and JUCE's carry the same UTF-8 bytes; a null text becomes an empty one.
inline juce::String toJuce (const String& text)
{
    return juce::String::fromUTF8 (text.toUTF8(), static_cast<int> (text.getSizeInBytes()));
}

inline String fromJuce (const juce::String& text)
{
    return String (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

} // namespace Norvex::juce_ext
