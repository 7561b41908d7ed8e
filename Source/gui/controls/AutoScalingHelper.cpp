/*
 * Turns design units into pixels for children and finds the scale that applies to a component from
 * its ancestors.
 */
#include "gui/controls/AutoScalingHelper.h"

void AutoScalingHelper::setScaledBounds (juce::Component& child, int x, int y, int width, int height) const
{
    const double s = scale;
    if (auto* scaling = dynamic_cast<AutoScalingHelper*> (&child))
    {
        // Stored before setSize, whose resized callback may already read them.
        scaling->baseWidth = width;
        scaling->baseHeight = height;
        scaling->scale = s;
        // The cast cuts the fraction off: a width of 33 at scale 1.5 gives 49.
        scaling->setSize (static_cast<int> (width * s), static_cast<int> (height * s));
        scaling->setTopLeftPosition (static_cast<int> (x * s), static_cast<int> (y * s));
        return;
    }
    child.setBounds (static_cast<int> (x * s), static_cast<int> (y * s), static_cast<int> (width * s),
                     static_cast<int> (height * s));
}

double AutoScalingHelper::findScaleAbove (const juce::Component& component)
{
    // Starts at the parent, so a scaling component's own scale is not returned for itself.
    for (auto* ancestor = component.getParentComponent(); ancestor != nullptr;
         ancestor = ancestor->getParentComponent())
        if (auto* scaling = dynamic_cast<const AutoScalingHelper*> (ancestor))
            return scaling->scale;
    return 1.0;
}
