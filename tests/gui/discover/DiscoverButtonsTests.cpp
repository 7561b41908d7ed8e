/*
 * Paints film strip buttons into transparent images and reads single pixels to tell which frame,
 * disc or highlight was drawn. The strips are two frames in different flat colours, so one pixel
 * is enough to name the frame. Highlight and press are passed to paintButton as arguments, so
 * painting needs no mouse; real clicks through a window's peer are used just for the hit area.
 */
#include "gui/discover/DiscoverButtons.h"
#include "support/gui/PeerMouse.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::PeerMouseWindow;

const juce::Colour offFrame (0xffff0000);
const juce::Colour onFrame (0xff0000ff);

// Two frames of side x side, each one colour inside `inset` pixels of its edge and transparent
// around it.
std::unique_ptr<CachedResampledImage> makeStrip (int side = 8, int inset = 0)
{
    juce::Image strip (juce::Image::ARGB, side, side * 2, true);
    strip.clear ({ inset, inset, side - 2 * inset, side - 2 * inset }, offFrame);
    // The second frame starts one side lower: with side 24 and inset 8, the coloured squares are 8
    // x 8 at y 8 and y 32.
    strip.clear ({ inset, side + inset, side - 2 * inset, side - 2 * inset }, onFrame);
    return CachedResampledImage::create (strip);
}

// What paintButton draws on a transparent ground.
juce::Image paint (juce::Button& button, bool highlighted, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    if (auto* strip = dynamic_cast<FilmStripQXButton*> (&button))
        strip->paintButton (g, highlighted, down);
    return image;
}

// JUCE stores ARGB pixels premultiplied by alpha, and going back to the plain colour rounds; 2 of
// 255 per channel absorbs this.
void expectNear (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << actual.toDisplayString (true);
}
} // namespace

// The rule behind the table: the state is the press if followsPress is set and the toggle
// otherwise, and the second frame is drawn when that state differs from invert. With all four
// true, the press counts as on, invert turns it round and the first frame appears.
TEST (FilmStripQXButton, FrameFollowsToggleOrPressAndInvert)
{
    auto strip = makeStrip();
    struct Case
    {
        bool invert, followsPress, toggle, down;
        juce::Colour expected;
    };
    const Case cases[] = {
        { false, false, false, false, offFrame }, { false, false, true, false, onFrame },
        { true, false, false, false, onFrame },   { true, false, true, false, offFrame },
        { false, false, false, true, offFrame }, // the press does not count without followsPress
        { false, true, true, false, offFrame },   { false, true, false, true, onFrame },
        { true, true, false, false, onFrame },    { true, true, true, true, offFrame },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (static_cast<int> (c.invert)) + juce::String (static_cast<int> (c.followsPress))
                      + juce::String (static_cast<int> (c.toggle)) + juce::String (static_cast<int> (c.down)));
        FilmStripQXButton button (*strip, c.invert, "strip");
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 8, 8));
        button.followsPress = c.followsPress;
        // The button is painted with highlighted true below, and the highlight would tint the
        // pixels being compared.
        button.hoverHighlight = false;
        button.setToggleState (c.toggle, juce::dontSendNotification);
        const auto image = paint (button, true, c.down);
        EXPECT_EQ (image.getPixelAt (0, 0), c.expected);
        EXPECT_EQ (image.getPixelAt (7, 7), c.expected);
    }
}

TEST (FilmStripQXButton, DisabledButtonsAndButtonsInDisabledParentsFade)
{
    auto strip = makeStrip();
    juce::Component parent;
    FilmStripQXButton button (*strip, false, "strip");
    parent.addAndMakeVisible (button);
    EXPECT_EQ (paint (button, false, false).getPixelAt (4, 4), offFrame);

    button.setEnabled (false);
    expectNear (paint (button, false, false).getPixelAt (4, 4), offFrame.withAlpha (0.4f));
    // The button itself is enabled again here, so the fade must come from the parent: JUCE counts
    // a component as enabled only while its parents are too.
    button.setEnabled (true);
    parent.setEnabled (false);
    expectNear (paint (button, false, false).getPixelAt (4, 4), offFrame.withAlpha (0.4f));
}

TEST (FilmStripQXButton, HoverHighlightShapesAndStrength)
{
    // Without an image the button is 0 x 0 and draws only its highlight.
    auto empty = CachedResampledImage::create (juce::Image());
    FilmStripQXButton button (*empty, false, "none");
    EXPECT_EQ (button.getWidth(), 0);
    EXPECT_EQ (button.getHeight(), 0);
    EXPECT_EQ (button.getFrameWidth(), 0);
    EXPECT_EQ (button.getFrameHeight(), 0);
    button.setSize (24, 24);

    // 0x3d is about 24 % white, 0x66 is 40 %.
    const auto hover = juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x3d));
    const auto pressed = juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x66));
    EXPECT_EQ (paint (button, false, false).getPixelAt (12, 12).getAlpha(), 0);
    expectNear (paint (button, true, false).getPixelAt (12, 12), hover);
    expectNear (paint (button, true, true).getPixelAt (12, 12), pressed);
    // The ellipse is inset by 2; the rounded rectangle covers the edges.
    EXPECT_EQ (paint (button, true, false).getPixelAt (1, 12).getAlpha(), 0);
    button.highlightShape = FilmStripQXButton::roundedRectangleHighlight;
    expectNear (paint (button, true, false).getPixelAt (0, 12), hover);
    // The rounding leaves the corner empty, which tells this shape from a plain rectangle.
    EXPECT_EQ (paint (button, true, false).getPixelAt (0, 0).getAlpha(), 0);

    button.hoverHighlight = false;
    EXPECT_EQ (paint (button, true, true).getPixelAt (12, 12).getAlpha(), 0);
}

TEST (FilmStripQXButton, HitAreaLimitsClicks)
{
    auto strip = makeStrip (24);
    FilmStripQXButton button (*strip, false, "strip");
    EXPECT_TRUE (button.hitTest (1, 1));
    button.hitArea = { 6, 6, 12, 12 };
    EXPECT_FALSE (button.hitTest (1, 1));
    EXPECT_TRUE (button.hitTest (10, 10));
    // An empty rectangle, here one of height 0, sets no limit, so the whole button takes clicks
    // again.
    button.hitArea = { 6, 6, 12, 0 };
    EXPECT_TRUE (button.hitTest (1, 1));
    // With no area set, the refusal at (10, 10) can come from the intercept flag alone, so hitTest
    // has to keep honouring that flag.
    button.setInterceptsMouseClicks (false, false);
    EXPECT_FALSE (button.hitTest (10, 10));

    // A click outside the area does not toggle; one inside does.
    PeerMouseWindow window ({ 100, 100, 40, 40 });
    FilmStripQXButton clicked (*strip, false, "clicked");
    clicked.setClickingTogglesState (true);
    clicked.hitArea = { 6, 6, 12, 12 };
    window.addAndMakeVisible (clicked);
    // The button sits at the window's origin, so these are button coordinates too: (2, 2) lies
    // outside the area from 6 to 18, (12, 12) inside.
    window.click ({ 2.0f, 2.0f });
    EXPECT_FALSE (clicked.getToggleState());
    window.click ({ 12.0f, 12.0f });
    EXPECT_TRUE (clicked.getToggleState());
}

// Green needs greenWhenOn, the toggle and an enabled widget together; if one of them is false the
// disc is grey.
TEST (ExchangeWidget, DiscUnderTheStripGreenOnlyWhenEnabledOnAndAsked)
{
    // Frames of 24 x 24 with their colour only in the middle, so the disc shows around it.
    auto strip = makeStrip (24, 8);
    const juce::Colour grey (0xff333333), green (0xff00e000);
    struct Case
    {
        bool greenWhenOn, toggle, enabled;
        juce::Colour disc;
    };
    const Case cases[] = {
        { false, false, true, grey },
        { false, true, true, grey },
        { true, false, true, grey },
        { true, true, true, green },
        { true, true, false, grey.withAlpha (0.4f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (static_cast<int> (c.greenWhenOn)) + juce::String (static_cast<int> (c.toggle))
                      + juce::String (static_cast<int> (c.enabled)));
        ExchangeWidget widget (*strip, false, "action");
        widget.greenWhenOn = c.greenWhenOn;
        widget.setToggleState (c.toggle, juce::dontSendNotification);
        widget.setEnabled (c.enabled);
        const auto image = paint (widget, false, false);
        // The strip's coloured middle covers 8 to 15, so (4, 12) meets the bare disc and (12, 12)
        // the strip on top of it.
        expectNear (image.getPixelAt (4, 12), c.disc);
        // Disc and strip have to fade as one: faded separately, they would add up to an alpha of
        // 0.64 in the middle, 1 - 0.6 * 0.6, and not the 0.4 expected here.
        expectNear (image.getPixelAt (12, 12),
                    (c.toggle ? onFrame : offFrame).withMultipliedAlpha (c.enabled ? 1.0f : 0.4f));
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    }

    // The highlight is always the inset ellipse.
    ExchangeWidget widget (*strip, false, "action");
    widget.highlightShape = FilmStripQXButton::roundedRectangleHighlight;
    EXPECT_EQ (paint (widget, true, false).getPixelAt (0, 0).getAlpha(), 0);
    // (1, 12) lies in the ellipse's margin of 2 pixels and must not change on hover; (4, 12) is
    // inside it and must.
    EXPECT_EQ (paint (widget, true, false).getPixelAt (1, 12), paint (widget, false, false).getPixelAt (1, 12));
    EXPECT_NE (paint (widget, true, false).getPixelAt (4, 12), paint (widget, false, false).getPixelAt (4, 12));
}
