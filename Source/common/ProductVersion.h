#pragma once

#include <juce_core/juce_core.h>

// The product's version and the month of its build: the one place of both. The top-level
// CMakeLists.txt reads `number` from here as the project version, which the plug-in's descriptor and
// the hosts see; the exchange service and the update check are told the release text.
namespace ProductVersion
{
inline constexpr const char* number = "2.7.4";
inline constexpr const char* buildMonth = "2025.12";

// "2.7.4 2025.12": the version, one space, the build month.
inline juce::String releaseText()
{
    return juce::String (number) + " " + buildMonth;
}
} // namespace ProductVersion
