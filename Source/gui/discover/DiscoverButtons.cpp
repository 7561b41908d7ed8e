/*
 * Paints icon buttons as stacked layers: an optional transparency layer for the disabled look,
 * then for ExchangeWidget a coloured disc, then the strip frame and its hover highlight. Both
 * paintButton overrides end in drawFrameAndHighlight, which reads the toggle or press state again
 * on every paint. The frame size is fixed at construction, while the drawing stretches that frame
 * to the button's current size.
 */
#include "gui/discover/DiscoverButtons.h"

namespace
{
constexpr float disabledOpacity = 0.4f;

// Draws at the disabled opacity while the component or a parent is disabled.
class DisabledFade
{
public:
    DisabledFade (juce::Graphics& graphics, const juce::Component& component)
        : g (graphics), faded (! component.isEnabled())
    {
        // The test is made once and kept in faded, so that the begin and end of the layer stay
        // paired.
        if (faded)
            g.beginTransparencyLayer (disabledOpacity);
    }
    ~DisabledFade()
    {
        if (faded)
            g.endTransparencyLayer();
    }
    DisabledFade (const DisabledFade&) = delete;
    DisabledFade& operator= (const DisabledFade&) = delete;

private:
    juce::Graphics& g;
    const bool faded;
};
} // namespace

// Halving the height is an integer division: a strip 20 wide and 41 high gives frames of 20 x 20
// and leaves the last row out.
FilmStripQXButton::FilmStripQXButton (CachedResampledImage& stripToUse, bool invertFrames, const juce::String& name)
    : juce::ToggleButton (name), strip (stripToUse),
      frameWidth (stripToUse.getSourceImage().isValid() ? stripToUse.getSourceImage().getWidth() : 0),
      frameHeight (stripToUse.getSourceImage().isValid() ? stripToUse.getSourceImage().getHeight() / 2 : 0),
      invert (invertFrames)
{
    setSize (frameWidth, frameHeight);
}

void FilmStripQXButton::drawFrameAndHighlight (juce::Graphics& g, bool highlighted, bool down, int shape)
{
    if (strip.getSourceImage().isValid() && frameWidth > 0 && frameHeight > 0)
    {
        // The != acts as an exclusive or: with invert set and the toggle off the result is true,
        // so the lower frame, starting at y = frameHeight, is drawn.
        const bool frame = invert != (followsPress ? down : getToggleState());
        strip.drawFrameAt (g, { 0, frame ? frameHeight : 0, frameWidth, frameHeight }, getWidth(), getHeight());
    }

    if (! hoverHighlight || ! highlighted)
        return;
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (down ? 0x66 : 0x3d)));
    const int w = getWidth();
    const int h = getHeight();
    // The corner radius is a sixth of the shorter side in whole pixels: 32 x 20 gives min (5, 3) =
    // 3.
    if (shape == roundedRectangleHighlight)
        g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h),
                                static_cast<float> (juce::jmin (w / 6, h / 6)));
    else
        g.fillEllipse (2.0f, 2.0f, static_cast<float> (juce::jmax (0, w - 4)),
                       static_cast<float> (juce::jmax (0, h - 4)));
}

void FilmStripQXButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Must stay a named local declared before the drawing, since its destructor closes the layer
    // after the last draw call.
    const DisabledFade fade (g, *this);
    drawFrameAndHighlight (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, highlightShape);
}

bool FilmStripQXButton::hitTest (int x, int y)
{
    if (! juce::ToggleButton::hitTest (x, y))
        return false;
    if (hitArea.getWidth() > 0 && hitArea.getHeight() > 0)
        return hitArea.contains (x, y);
    return true;
}

void FilmStripQXButton::mouseExit (const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseExit (event);
    // Repaints whatever the base class decided, so a highlight left by the last paint goes.
    repaint();
}

void ExchangeWidget::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const DisabledFade fade (g, *this);
    // A disabled button keeps the dark disc even when it is toggled on.
    const bool green = isEnabled() && getToggleState() && greenWhenOn;
    g.setColour (juce::Colour (green ? 0xff00e000 : 0xff333333));
    // The disc is inset by 0.8 on each side: a width of 24 gives 22.4. The lower bound of 0 keeps
    // tiny buttons from asking for a negative size.
    g.fillEllipse (0.8f, 0.8f, juce::jmax (0.0f, static_cast<float> (getWidth()) - 1.6f),
                   juce::jmax (0.0f, static_cast<float> (getHeight()) - 1.6f));
    drawFrameAndHighlight (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, ellipseHighlight);
}
