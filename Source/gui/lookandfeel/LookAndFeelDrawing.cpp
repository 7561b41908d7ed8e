/*
 * Draws the parts that several look-and-feels have in common: alert frames, labels, sliders,
 * buttons, text outlines, tooltips, title-bar shapes and table headers. The functions keep no
 * state; they take most colours from the component through findColour and the differing ones as
 * arguments. Larger steps build on smaller ones: drawLinearSlider picks between the base drawing
 * and drawRoundTrackSlider, drawAlertFrameAndIcon asks alertIconArea for the icon's place, and
 * drawButtonShape takes its partly square outline from connectedShape. They do not save or restore
 * the graphics, so the colour, font or clip they set stays in force for the caller.
 */
#include "gui/lookandfeel/LookAndFeelDrawing.h"

#include "gui/fonts/CorvaneFonts.h"

namespace LookAndFeelDrawing
{
juce::Rectangle<float> insetHalf (int width, int height)
{
    // A size of 100 x 20 gives 99 x 19 starting at 0.5, so a 1-pixel stroke fills exactly the
    // outermost pixels. An empty component yields 0, not -1.
    return { 0.5f, 0.5f, static_cast<float> (juce::jmax (width - 1, 0)),
             static_cast<float> (juce::jmax (height - 1, 0)) };
}

juce::Path connectedShape (juce::Rectangle<float> bounds, float radius, bool left, bool right)
{
    juce::Path path;
    // The flags name the curved corners in the order top left, top right, bottom left, bottom
    // right, hence the alternating, negated sides.
    path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), radius, radius,
                              ! left, ! right, ! left, ! right);
    return path;
}

juce::Path chevron (float x1, float y1, float x2, float y2, float x3, float y3)
{
    juce::Path path;
    path.startNewSubPath (x1, y1);
    path.lineTo (x2, y2);
    path.lineTo (x3, y3);
    // The path is not closed, so stroking it draws no line from the third point back to the first.
    return path;
}

juce::Rectangle<int> alertIconArea (const juce::AlertWindow& alert)
{
    if (alert.getAlertType() == juce::MessageBoxIconType::NoIcon)
        return {};
    // Level with the message's first line, inside the icon column, never past the bottom edge.
    constexpr int left = 16;
    constexpr int top = 30;
    // The column leaves 81 - 32 = 49 pixels, and 10 pixels stay free at the bottom. An alert 100
    // high gets the full 49, one 70 high gets 30, and one of 40 or less gets an empty area, which
    // means no icon.
    const int size = juce::jmin (alertIconColumn - 2 * left, alert.getHeight() - top - 10);
    return size > 0 ? juce::Rectangle<int> (left, top, size, size) : juce::Rectangle<int>();
}

juce::Rectangle<int> drawAlertFrameAndIcon (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                            juce::Colour iconColour)
{
    const int w = alert.getWidth();
    const int h = alert.getHeight();
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // The line is 2 wide and centred on the edge, so half of it falls inside the alert, just where
    // the inner area starts.
    g.drawRoundedRectangle (juce::Rectangle<int> (0, 0, w, h).toFloat(), 8.0f, 2.0f);

    const juce::Rectangle<int> inner (1, 1, juce::jmax (w - 2, 0), juce::jmax (h - 2, 0));
    // Set after the outline, which it would otherwise cut off, and not undone, so the background,
    // the icon and the caller's later drawing cannot paint over the frame.
    g.reduceClipRegion (inner);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (inner.toFloat(), 8.0f);

    const auto area = alertIconArea (alert).toFloat();
    if (area.isEmpty())
        return inner;

    juce::Path icon;
    juce::String character;
    if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
    {
        juce::Path triangle;
        triangle.addTriangle (area.getX() + area.getWidth() * 0.5f, area.getY(), area.getRight(), area.getBottom(),
                              area.getX(), area.getBottom());
        icon = triangle.createPathWithRoundedCorners (3.0f);
        character = "!";
    }
    else
    {
        icon.addEllipse (area);
        // An alert without an icon has already returned through its empty area, so what remains
        // here is the information type or the question mark.
        character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? "i" : "?";
    }
    // The glyph sits low in the triangle, where it is wide enough.
    const auto glyphArea = alert.getAlertType() == juce::MessageBoxIconType::WarningIcon
                               ? area.withTrimmedTop (area.getHeight() * 0.3f).reduced (area.getWidth() * 0.2f, 0.0f)
                               : area.reduced (area.getWidth() * 0.15f);
    juce::GlyphArrangement glyphs;
    // Both glyph areas come out equally high: an icon of 49 gives 34.3 in the triangle (70% of the
    // height) and in the circle (15% off each side), so the font height is about 27.4 for either.
    glyphs.addFittedText (CorvaneFonts::interBold (glyphArea.getHeight() * 0.8f), character, glyphArea.getX(),
                          glyphArea.getY(), glyphArea.getWidth(), glyphArea.getHeight(), juce::Justification::centred,
                          1);
    glyphs.createPath (icon);
    // The glyph's outline was appended to the same path as the shape. Under the even-odd rule a
    // point inside both counts twice and stays unfilled, which lets the background show through as
    // the character.
    icon.setUsingNonZeroWinding (false);
    g.setColour (iconColour);
    g.fillPath (icon);
    return inner;
}

void drawRoundedLabel (juce::LookAndFeel& lookAndFeel, juce::Graphics& g, juce::Label& label, const juce::Font& font,
                       float alphaFactor)
{
    const int w = label.getWidth();
    const int h = label.getHeight();
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (juce::Rectangle<int> (0, 0, w, h).toFloat(), 4.0f);

    // During editing the label's editor shows the text, so painting it here as well would double
    // it.
    if (! label.isBeingEdited())
    {
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alphaFactor));
        g.setFont (font);
        const auto textArea = lookAndFeel.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // As many lines as fit whole: an area 40 high with a font of 15 allows 2. An area lower
        // than one line still allows 1.
        g.drawFittedText (
            label.getText(), textArea, label.getJustificationType(),
            juce::jmax (1, static_cast<int> (static_cast<float> (textArea.getHeight()) / font.getHeight())),
            label.getMinimumHorizontalScale());
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alphaFactor));
    }
    else if (label.isEnabled())
        g.setColour (label.findColour (juce::Label::outlineColourId));

    // Drawn in whichever colour was set last. For a label that is edited while disabled this is
    // still the background colour.
    g.drawRoundedRectangle (insetHalf (w, h), 4.0f, 1.0f);
}

int roundTrackThumbDiameter (const juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();
    const bool horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
                            || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
    // The side across the track counts: the height for horizontal styles, the width for others. A
    // slider 10 thick gets 8 (8.5 cut down), and from 15 upwards the limit of 12 applies.
    const int side = horizontal ? slider.getHeight() : slider.getWidth();
    return juce::jmin (12, static_cast<int> (0.85f * static_cast<float> (side)));
}

void drawRoundTrackSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           juce::Slider& slider, float thumbDiameter, juce::Colour ringColour)
{
    const bool horizontal = slider.isHorizontal();
    const auto fx = static_cast<float> (x);
    const auto fy = static_cast<float> (y);
    const auto fw = static_cast<float> (width);
    const auto fh = static_cast<float> (height);
    // The track starts at the low end, which is the left edge, or the bottom edge when vertical;
    // the value part therefore grows to the right or upwards.
    const juce::Point<float> start =
        horizontal ? juce::Point<float> (fx, fy + fh / 2.0f) : juce::Point<float> (fx + fw / 2.0f, fy + fh);
    const juce::Point<float> end =
        horizontal ? juce::Point<float> (fx + fw, fy + fh / 2.0f) : juce::Point<float> (fx + fw / 2.0f, fy);
    // A quarter of the thickness, at most 6: a slider 16 thick gets a track of 4, and from 24 on
    // it stays 6. The rounded caps reach half a track beyond both ends.
    const float track = horizontal ? juce::jmin (6.0f, 0.25f * fh) : juce::jmin (6.0f, 0.25f * fw);
    const juce::PathStrokeType stroke (track, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path background;
    background.startNewSubPath (start);
    background.lineTo (end);
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (background, stroke);

    // The slider position is already a pixel coordinate along the track, not a proportion, so it
    // is used as it comes.
    const juce::Point<float> value =
        horizontal ? juce::Point<float> (sliderPos, fy + fh / 2.0f) : juce::Point<float> (fx + fw / 2.0f, sliderPos);
    juce::Path valueTrack;
    valueTrack.startNewSubPath (start);
    valueTrack.lineTo (value);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.strokePath (valueTrack, stroke);

    // Drawn last, so that the thumb covers the end of the value part.
    const auto thumb = juce::Rectangle<float> (thumbDiameter, thumbDiameter).withCentre (value);
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillEllipse (thumb);
    g.setColour (ringColour);
    // The ring is centred on the thumb's edge: with a diameter of 12 it is 1.2 wide and adds 0.6
    // on the outside.
    g.drawEllipse (thumb, 0.1f * thumbDiameter);
}

void drawButtonShape (juce::Graphics& g, juce::Button& button, juce::Rectangle<float> bounds, float radius,
                      juce::Colour fill)
{
    const auto outline = button.findColour (juce::ComboBox::outlineColourId);
    // A connected button needs a path because its corners differ. In both branches the outline is
    // centred on the bounds, so these should be inset by half a pixel, as insetHalf does, to keep
    // the line whole.
    if (button.isConnectedOnLeft() || button.isConnectedOnRight())
    {
        const auto path = connectedShape (bounds, radius, button.isConnectedOnLeft(), button.isConnectedOnRight());
        g.setColour (fill);
        g.fillPath (path);
        g.setColour (outline);
        g.strokePath (path, juce::PathStrokeType (1.0f));
        return;
    }
    g.setColour (fill);
    g.fillRoundedRectangle (bounds, radius);
    g.setColour (outline);
    g.drawRoundedRectangle (bounds, radius, 1.0f);
}

void drawTextEditorOutline (juce::Graphics& g, juce::TextEditor& editor, juce::Rectangle<float> bounds)
{
    // Just the direct parent is checked, so an editor nested deeper inside an alert still gets its
    // outline.
    if (dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr || ! editor.isEnabled())
        return;
    // Focus on a child of the editor counts too. A read-only editor keeps the normal outline even
    // with the focus.
    const bool focused = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (
        editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRoundedRectangle (bounds, 4.0f, 1.0f);
}

void drawLinearSlider (juce::LookAndFeel_V4& lookAndFeel, juce::Graphics& g, int x, int y, int width, int height,
                       float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                       juce::Slider& slider, juce::Colour ringColour)
{
    if (slider.isBar() || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical
        || style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::ThreeValueVertical)
    {
        // The qualified name bypasses virtual dispatch. A look-and-feel whose own drawLinearSlider
        // calls this function would otherwise recurse without end.
        lookAndFeel.juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos,
                                                            maxSliderPos, style, slider);
        return;
    }
    // The value returned by getSliderThumbRadius is used as the thumb's diameter, so a
    // look-and-feel that uses this drawing has to return a diameter there.
    drawRoundTrackSlider (g, x, y, width, height, sliderPos, slider,
                          static_cast<float> (lookAndFeel.getSliderThumbRadius (slider)), ringColour);
}

void drawTooltipText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                      int width, int height)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centred);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.append (text, font, colour);
    juce::TextLayout layout;
    // Lines break at 400 whatever the given width is; width and height just place the finished
    // lines. A caller has to size the tooltip with the same limit for the text to fit.
    layout.createLayoutWithBalancedLineLengths (attributed, 400.0f);
    layout.draw (g, juce::Rectangle<int> (0, 0, width, height).toFloat());
}

bool makeTitleBarButtonShapes (int buttonType, juce::String& name, juce::Path& normal, juce::Path& toggled)
{
    constexpr float thickness = 0.15f;
    // For an unknown type the normal shape ends up empty, while the name and the toggled shape
    // keep what they held.
    normal.clear();
    switch (buttonType)
    {
        case juce::DocumentWindow::minimiseButton:
            name = "minimise";
            normal.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);
            toggled = normal;
            return true;
        case juce::DocumentWindow::maximiseButton:
        {
            name = "maximise";
            normal.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, thickness);
            normal.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, thickness);
            // An open corner behind a full square, in coordinates up to 145 instead of the unit
            // square; this works because the shapes are scaled to fit. Stroking turns the lines
            // into an area that can be filled like the others, and replaces what the toggled path
            // held.
            juce::Path fullScreen;
            fullScreen.startNewSubPath (45.0f, 100.0f);
            fullScreen.lineTo (0.0f, 100.0f);
            fullScreen.lineTo (0.0f, 0.0f);
            fullScreen.lineTo (100.0f, 0.0f);
            fullScreen.lineTo (100.0f, 45.0f);
            fullScreen.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
            juce::PathStrokeType (30.0f).createStrokedPath (toggled, fullScreen);
            return true;
        }
        case juce::DocumentWindow::closeButton:
            name = "close";
            normal.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, thickness);
            normal.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, thickness);
            toggled = normal;
            return true;
        default: return false;
    }
}

juce::Colour titleBarButtonBackground (const juce::Component& button)
{
    // The window's look-and-feel decides, not the button's own. A button outside a window, or in
    // one whose style is not derived from LookAndFeel_V4, gets the grey below.
    if (auto* window = button.findParentComponentOfClass<juce::ResizableWindow>())
        if (auto* v4 = dynamic_cast<juce::LookAndFeel_V4*> (&window->getLookAndFeel()))
            return v4->getCurrentColourScheme().getUIColour (
                juce::LookAndFeel_V4::ColourScheme::UIColour::widgetBackground);
    return juce::Colour (0xff808080);
}

void drawHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName, int width,
                       int height, bool isMouseOver, bool isMouseDown, int columnFlags, juce::Colour triangleColour)
{
    const auto highlight = header.findColour (juce::TableHeaderComponent::highlightColourId);
    // Pressed wins over hovered, which is usually true at the same time and uses 62.5% of the same
    // colour's alpha.
    if (isMouseDown)
        g.fillAll (highlight);
    else if (isMouseOver)
        g.fillAll (highlight.withMultipliedAlpha (0.625f));

    juce::Rectangle<int> area (4, 0, juce::jmax (width - 8, 0), juce::jmax (height, 0));
    // Forwards wins if both flags are set.
    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    if (forwards || (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0)
    {
        juce::Path triangle;
        // The tip lies above the base for forwards and below it for backwards. The negative
        // coordinate does no harm, as the transform fits the triangle's bounds to the target.
        triangle.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        g.setColour (triangleColour);
        // Taking the strip off the right also narrows the area for the name, so the two cannot
        // overlap. With a column of 100 x 20 the strip is 10 wide, the triangle fits into 6 x 16
        // of it, and the name keeps 82 of the 92 pixels.
        g.fillPath (triangle,
                    triangle.getTransformToScaleToFit (area.removeFromRight (height / 2).reduced (2).toFloat(), true));
    }

    g.setColour (header.findColour (juce::TableHeaderComponent::textColourId));
    g.setFont (CorvaneFonts::interBold (0.75f * static_cast<float> (height)));
    // One line at a minimum scale of 1 means that a name that is too long is shortened with an
    // ellipsis and not squeezed.
    g.drawFittedText (columnName, area, juce::Justification::centredLeft, 1, 1.0f);
}
} // namespace LookAndFeelDrawing
