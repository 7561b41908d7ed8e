#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

// The quick search as its result rows see it: the look and sizes a row is drawn with, the query it
// marks, and the two things a row asks of it (to close, and to show all of a section's rows). The
// search component implements it. Message thread only.
class SearchTreeOwner
{
public:
    // The colours a row keeps from the moment it is made.
    struct RowColours
    {
        juce::Colour accent;
        juce::Colour selection;
        juce::Colour text;
        juce::Colour secondaryText;
    };

    virtual ~SearchTreeOwner() = default;

    virtual RowColours getRowColours() const = 0;
    virtual double getRowScale() const = 0;
    // A result row's height and the tree's left inset, in design units.
    virtual int getRowHeight() const = 0;
    virtual int getTreeLeftInset() const = 0;
    virtual const std::string& getQuery() const = 0;

    // Closes the popup and clears the search.
    virtual void resetSearch() = 0;
    // Shows every row below the item with that identifier path.
    virtual void expandItem (const juce::String& identifierPath) = 0;
    // The component that shows the rows, for a check that it is still there.
    virtual juce::Component& getSearchComponent() = 0;
};
