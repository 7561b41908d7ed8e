/*
 * Checks how a scaling parent places its children and how a component finds the scale that applies
 * to it. One test scales design-unit bounds onto a plain and a scaling child. The other moves a
 * leaf between nested parents and reads the scale at each stage.
 */
#include "gui/controls/AutoScalingHelper.h"

#include <gtest/gtest.h>

TEST (AutoScalingHelper, PlacesChildrenInDesignUnits)
{
    AutoScalingMixin<juce::Component> view;
    view.scale = 1.5;

    juce::Component plain;
    // Each product ends in a half and is cut down, not rounded: 3, 5, 101 and 21 times 1.5 give
    // 4.5, 7.5, 151.5 and 31.5.
    view.setScaledBounds (plain, 3, 5, 101, 21);
    EXPECT_EQ (plain.getBounds(), juce::Rectangle<int> (4, 7, 151, 31));

    AutoScalingMixin<juce::Component> scaling;
    scaling.setTopLeftPosition (juce::Point<int> (1, 1));
    view.setScaledBounds (scaling, 3, 5, 101, 21);
    EXPECT_EQ (scaling.getBounds(), juce::Rectangle<int> (4, 7, 151, 31));
    EXPECT_EQ (scaling.baseWidth, 101);
    EXPECT_EQ (scaling.baseHeight, 21);
    EXPECT_DOUBLE_EQ (scaling.scale, 1.5);
    EXPECT_EQ (&scaling.getComponent(), &scaling);
}

TEST (AutoScalingHelper, FindsTheNearestScaleAboveAComponent)
{
    AutoScalingMixin<juce::Component> outer, inner;
    outer.scale = 2.0;
    inner.scale = 1.25;
    juce::Component leaf;
    EXPECT_DOUBLE_EQ (AutoScalingHelper::findScaleAbove (leaf), 1.0);
    outer.addChildComponent (leaf);
    EXPECT_DOUBLE_EQ (AutoScalingHelper::findScaleAbove (leaf), 2.0);
    outer.addChildComponent (inner);
    // Adding the leaf here also takes it away from outer, since a JUCE component has one parent.
    inner.addChildComponent (leaf);
    EXPECT_DOUBLE_EQ (AutoScalingHelper::findScaleAbove (leaf), 1.25);
    // The component's own scale does not count.
    EXPECT_DOUBLE_EQ (AutoScalingHelper::findScaleAbove (inner), 2.0);
}
