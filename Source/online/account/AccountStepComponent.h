#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The common base of the account dialog's pages.
class AccountStepComponent : public juce::Component
{
public:
    using juce::Component::Component;
};
