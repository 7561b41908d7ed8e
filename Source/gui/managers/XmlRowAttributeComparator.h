#pragma once

#include <juce_core/juce_core.h>

// The row order of every table kept as a "data" element with one attribute per column: natural,
// case-insensitive comparison of a primary attribute, then of a secondary one, times a direction
// (+1 ascending, -1 descending). For juce::XmlElement::sortChildElements.
struct XmlRowAttributeComparator
{
    juce::String primaryAttribute;
    juce::String secondaryAttribute;
    int direction = 1;

    int compareElements (const juce::XmlElement* first, const juce::XmlElement* second) const
    {
        const int primary = first->getStringAttribute (primaryAttribute)
                                .compareNatural (second->getStringAttribute (primaryAttribute), false);
        if (primary != 0)
            return primary * direction;
        return first->getStringAttribute (secondaryAttribute)
                   .compareNatural (second->getStringAttribute (secondaryAttribute), false)
               * direction;
    }
};
