#pragma once

#include <juce_core/juce_core.h>

namespace corvane::test
{
// Built in a unit of its own from the shared constants.
juce::String favouritesMessageFromOtherUnit();
const void* favouritesMessageAddressInOtherUnit();
} // namespace corvane::test
