#pragma once

#include "gui/browsers/BrowserFilterListComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::test
{
// Keeps every call of a filter list's listener as one line of text, in order.
struct RecordingFilterListener : BrowserFilterListComponent::Listener
{
    void filterSelectionChanged (int categoryId, const juce::StringArray& selected) override
    {
        calls.add ("selection " + juce::String (categoryId) + ": " + selected.joinIntoString ("|"));
    }
    void filterListActivated (int categoryId) override { calls.add ("activated " + juce::String (categoryId)); }

    juce::StringArray calls;
};
} // namespace corvane::test
