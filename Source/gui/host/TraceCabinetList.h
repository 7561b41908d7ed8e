#pragma once

#include <juce_core/juce_core.h>

// The cabinets a traced amplifier can play through, as the cabinet combo boxes list them. Message
// thread.
class TraceCabinetList
{
public:
    virtual ~TraceCabinetList() = default;

    // The installed cabinets' names, in the order they were found.
    virtual juce::StringArray getCabinetNames() const = 0;
};
