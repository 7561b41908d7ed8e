#pragma once

#include "gui/panels/PanelCaptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// A main panel's background picture, stretched over the panel and kept resampled at the size it was
// last drawn at (device pixels): resampling a full picture on every paint costs milliseconds at the
// larger window sizes. One picture is kept; another picture, source area or size replaces it.
// Message thread only.
class PanelBackground
{
public:
    // Draws the named picture of the resource archive over the bounds: the whole picture, or its
    // middle half (full width, from a quarter of its height down to three quarters) for the compact
    // layouts. Nothing is drawn without the picture. The picture's names and captions are drawn over it
    // as text (PanelCaptions).
    void draw (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& pictureName, bool middleHalf);
    // The captions the last draw drew, in the panel's pixels.
    const std::vector<PanelCaptions::Caption>& drawnCaptions() const noexcept { return captions; }

private:
    juce::Image scaled;
    int pictureHeight = 0;
    juce::String name;
    bool middle = false;
    std::vector<PanelCaptions::Caption> captions;
};
