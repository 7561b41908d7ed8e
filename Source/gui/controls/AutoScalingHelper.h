#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Lets a component lay itself and its children out in unscaled design units: it keeps its design size
// and the factor by which design units are multiplied. Mixed into components as AutoScalingMixin<T>.
class AutoScalingHelper
{
public:
    virtual ~AutoScalingHelper() = default;

    virtual juce::Component& getComponent() = 0;
    // Keeps the position.
    virtual void setSize (int width, int height) = 0;
    // Keeps the size.
    virtual void setTopLeftPosition (int x, int y) = 0;

    // Gives the component its design size times the scale, truncated; the position is kept.
    void setSizeFromBase() { setSize (static_cast<int> (baseWidth * scale), static_cast<int> (baseHeight * scale)); }

    // Places a child given in design units at this helper's scale. A child that scales itself takes
    // the design size and the scale, then sizes and places itself; another child gets the scaled
    // bounds. Conversions truncate.
    void setScaledBounds (juce::Component& child, int x, int y, int width, int height) const;

    // The scale of the nearest ancestor of the component (its parent first) that is a scaling
    // helper; 1 when there is none.
    static double findScaleAbove (const juce::Component& component);

    int baseWidth = 0;
    int baseHeight = 0;
    double scale = 1.0;
};

template <typename ComponentType>
class AutoScalingMixin : public ComponentType, public AutoScalingHelper
{
public:
    using ComponentType::ComponentType;
    using ComponentType::setTopLeftPosition;

    juce::Component& getComponent() override { return *this; }
    void setSize (int width, int height) override { ComponentType::setSize (width, height); }
    void setTopLeftPosition (int x, int y) override { ComponentType::setTopLeftPosition (x, y); }
};
