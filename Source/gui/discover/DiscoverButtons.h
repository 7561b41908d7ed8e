#pragma once

#include "common/images/CachedResampledImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

// An on/off icon of the online views drawn from a two-frame strip (frame 0 on top, frame 1
// below), resampled for the display. The frame follows the toggle state, or the press state with
// followsPress; invert swaps the frames. Under the mouse a translucent white ellipse or rounded
// rectangle lights the icon. The strip is not owned and must outlive the button.
class FilmStripQXButton : public juce::ToggleButton
{
public:
    // Sized to one frame; 0 x 0 when the strip has no image.
    FilmStripQXButton (CachedResampledImage& strip, bool invert, const juce::String& name);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    // The usual rule, then, when hitArea has positive sides, only points inside it.
    bool hitTest (int x, int y) override;
    void mouseExit (const juce::MouseEvent&) override;

    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }

    enum HighlightShape
    {
        ellipseHighlight = 0,
        roundedRectangleHighlight = 1
    };

    bool followsPress = false;
    bool hoverHighlight = true;
    juce::Rectangle<int> hitArea;
    int highlightShape = ellipseHighlight;

protected:
    // Steps 2 and 3 of the drawing: the frame, then the hover highlight in the given shape.
    void drawFrameAndHighlight (juce::Graphics&, bool highlighted, bool down, int shape);

private:
    CachedResampledImage& strip;
    const int frameWidth;
    const int frameHeight;
    const bool invert;
};

// The round action icon of the item and feature cards: the strip over a dark disc, which turns
// green while the icon is enabled and on when greenWhenOn is set.
class ExchangeWidget : public FilmStripQXButton
{
public:
    using FilmStripQXButton::FilmStripQXButton;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    bool greenWhenOn = false;
};
