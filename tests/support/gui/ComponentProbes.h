#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::test
{
// A parent of one colour around a single child, so that a snapshot shows what the child leaves
// uncovered.
struct Backdrop : juce::Component
{
    Backdrop (juce::Component& child, juce::Colour colour) : fill (colour)
    {
        addAndMakeVisible (child);
        setBounds (child.getBounds());
    }
    void paint (juce::Graphics& g) override { g.fillAll (fill); }
    juce::Colour fill;
};

// One pixel of a snapshot of the whole component.
inline juce::Colour snapshotPixel (juce::Component& component, int x, int y)
{
    return component.createComponentSnapshot (component.getLocalBounds()).getPixelAt (x, y);
}
} // namespace corvane::test
