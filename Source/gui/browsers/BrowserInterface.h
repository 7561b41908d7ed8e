#pragma once

#include <juce_core/juce_core.h>

// What a table that shows favourite hearts asks of its owner. The owner decides what the key (row,
// first, second) names; the manager views and the user-preset browser use (ignored, folder, program).
class BrowserInterface
{
public:
    virtual ~BrowserInterface() = default;

    // Marks or unmarks the item and stores that; with notify, tells the rest of the editor through a
    // broadcast message.
    virtual void setFavourite (int row, const juce::String& first, const juce::String& second, bool favourite,
                               bool notify) = 0;
    virtual bool isFavourite (int row, const juce::String& first, const juce::String& second) = 0;
};
