/*
 * Paints pill-shaped buttons, search fields and combo boxes, along with tree markers, from simple
 * geometry scaled to the component's size. The constructors here store fixed colours in the style,
 * and the drawing methods read them back with findColour, mostly through the component, so a
 * colour set on the component itself wins. Text properties on the component choose variants such
 * as the open search field or the kind of arrows. The getters share one style among its holders
 * through a weak cache, so a holder must keep its pointer while a component uses the style:
 * components do not own their look-and-feel.
 */
#include "gui/lookandfeel/DiscoverLookAndFeels.h"

#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/SharedLookAndFeel.h"

namespace
{
// Slightly less than half the height, so the ends keep a short straight piece: a height of 40
// gives a radius of 18 and leaves 4 pixels straight.
float pillCorner (float height)
{
    return 0.45f * height;
}

// The property is on when present and equal to the text "true" by the variant's own comparison.
bool isPropertyOn (const juce::Component& component, const juce::Identifier& name)
{
    const auto& properties = component.getProperties();
    // A missing name counts as off. Text is compared with case, so "True" is off as well.
    return properties.contains (name) && properties[name] == juce::var ("true");
}

juce::Font interRegular (float height)
{
    // A font made from a typeface starts at the default height, so the wanted height is set
    // afterwards.
    juce::Font font (CorvaneFonts::getInterRegularTypeface());
    font.setHeight (height);
    return font;
}

// Leaves the graphics set to the given colour; the quick search field relies on this when it
// squares its lower half.
void fillPill (juce::Graphics& g, int width, int height, juce::Colour colour)
{
    g.setColour (colour);
    const auto h = static_cast<float> (height);
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), h, pillCorner (h));
}
} // namespace

TavrelDiscoverBrowserButtonLookAndFeel::TavrelDiscoverBrowserButtonLookAndFeel()
{
    // On and off colours are equal in both pairs, so toggling a button does not change its look.
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1a1a1a));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1a1a1a));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));
}

void TavrelDiscoverBrowserButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                   const juce::Colour&,
                                                                   bool shouldDrawButtonAsHighlighted,
                                                                   bool shouldDrawButtonAsDown)
{
    // The style's own colour: neither the button's colours nor its state other than these two count.
    auto colour = findColour (juce::TextButton::buttonColourId);
    // The two steps stack, brightening first. With the colour channel 26 (0x1a), hovering gives
    // 30, and a button that is both highlighted and down goes on from 30 to 28.
    if (shouldDrawButtonAsHighlighted)
        colour = colour.brighter (0.02f);
    if (shouldDrawButtonAsDown)
        colour = colour.darker (0.02f).darker (0.02f);
    fillPill (g, button.getWidth(), button.getHeight(), colour);
}

juce::Font TavrelDiscoverBrowserButtonLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // A missing property reads as an empty variant. That, an integer or a text is not a double, so
    // the factor stays 1. A button 30 high gets font height 18, or 9 with a proportion of 0.5.
    const auto& proportion = button.getProperties()["TextButtonFontProportion"];
    const auto factor = proportion.isDouble() ? static_cast<double> (proportion) : 1.0;
    return juce::Font (static_cast<float> (buttonHeight * 0.6 * factor));
}

std::shared_ptr<TavrelDiscoverBrowserButtonLookAndFeel> getTavrelDiscoverBrowserButtonLookAndFeel()
{
    // The statics outlive the calls, but the weak pointer does not keep the style alive. The lock
    // belongs to this cache alone and must guard every access to it.
    static juce::SpinLock lock;
    static std::weak_ptr<TavrelDiscoverBrowserButtonLookAndFeel> cache;
    return obtainSharedLookAndFeel (cache, lock);
}

void GlobalSearchComponentTextEditorLookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g,
                                                                           const juce::Rectangle<float>& area,
                                                                           juce::Colour, bool isOpen, bool isMouseOver)
{
    // Both triangles lie in a unit square and are scaled below: the open one points down, the
    // closed one points right. The background colour passed in is not used.
    juce::Path triangle;
    if (isOpen)
        triangle.addTriangle (0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f);
    else
        triangle.addTriangle (0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f);

    // Under the mouse an opaque arrow colour takes alpha 0xb2, its hue kept; the transparent colour
    // of a style whose scheme has not been applied yet stays invisible.
    g.setColour (isMouseOver ? arrowColour.withMultipliedAlpha (0xb2 / 255.0f) : arrowColour);

    // The margins come off both sides: an area of 20 x 16 shrinks to 16 x 12, and the marker gets
    // a centred square of side 12. Proportions are kept, so the open triangle becomes 12 x 6 and
    // the closed one 6 x 12.
    const auto reduced = area.reduced (area.getWidth() / 10.0f, area.getHeight() / 8.0f);
    const auto side = juce::jmin (reduced.getWidth(), reduced.getHeight());
    const auto square = juce::Rectangle<float> (side, side).withCentre (reduced.getCentre());
    // Without a positive side there is nothing to scale to; the identity then leaves a triangle of
    // at most one unit at the origin.
    const auto transform = side > 0.0f ? triangle.getTransformToScaleToFit (square, true, juce::Justification::centred)
                                       : juce::AffineTransform();
    g.fillPath (triangle, transform);
}

void GlobalSearchComponentTextEditorLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                                           juce::TextEditor& editor)
{
    const auto background = editor.findColour (juce::TextEditor::backgroundColourId);
    fillPill (g, width, height, background);
    if (! isPropertyOn (editor, "MenuIsOpen"))
        return;

    // The rectangle reuses the colour set by fillPill and covers both lower corners, whose radius
    // of 0.45 x height stays within the lower half. Subtracting the rounded-down half keeps odd
    // heights complete: 41 splits into 20 and 21.
    const auto half = static_cast<int> (0.5 * height);
    g.fillRect (0, half, width, height - half);
    g.setColour (separatorColour);
    const auto left = 0.05f * static_cast<float> (width);
    const auto right = 0.95f * static_cast<float> (width);
    // A field of 200 x 40 gets its line on row 36 from 10 to 190. A field without width gets none.
    if (left < right)
        g.drawHorizontalLine (static_cast<int> (0.9 * height), left, right);
}

TavrelSortLookAndFeel::TavrelSortLookAndFeel()
{
    // The arrow colour is not set here, so drawComboBox takes it from the base style unless the
    // box has its own. The focused outline equals the normal one, and drawComboBox reads just the
    // normal one.
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff4c4c4c));
    setColour (juce::ComboBox::buttonColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::focusedOutlineColourId, juce::Colour (0xff4c4c4c));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff1a1a1a));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff373737));
}

void TavrelSortLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                               bool isActive, bool isHighlighted, bool, bool hasSubMenu,
                                               const juce::String& text, const juce::String& shortcutKeyText,
                                               const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The ticked state is replaced by false and everything else is passed on, so the base style
    // draws the chosen item like the others.
    juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, false, hasSubMenu, text,
                                             shortcutKeyText, icon, textColour);
}

juce::Font TavrelSortLookAndFeel::getPopupMenuFont()
{
    // The same size as the text of a box 36 pixels high, see getComboBoxFont; the list does not
    // grow with its box.
    return interRegular (13.504f);
}

void TavrelSortLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                          juce::ComboBox& box)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    const auto cy = h / 2.0f;
    // The arrow measures below are in units of a box 65 high, so they shrink and grow with the
    // height: at height 32.5 each is halved.
    const auto s = h / 65.0f;
    const auto radius = pillCorner (h);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, radius);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // Half a pixel of inset keeps the 1-pixel line inside the box; the lower limit of 0 keeps a
    // tiny box from getting a negative size.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), radius, 1.0f);

    const auto arrows = box.findColour (juce::ComboBox::arrowColourId);
    g.setColour (box.isEnabled() ? arrows : arrows.withMultipliedAlpha (0.5f));
    const juce::PathStrokeType stroke (2.0f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path first, second;
    if (isPropertyOn (box, "DrawChoiceArrows"))
    {
        // In a box of 200 x 65 the chevrons run from x 167 to 179, the first pointing up above the
        // middle, the second pointing down below it. The limit of 0 keeps them from starting left
        // of a narrow box.
        const auto x0 = juce::jmax (w - 33.0f * s, 0.0f);
        first.startNewSubPath (x0, cy - 3.5f * s);
        first.lineTo (x0 + 6.0f * s, cy - 9.5f * s);
        first.lineTo (x0 + 12.0f * s, cy - 3.5f * s);
        second.startNewSubPath (x0, cy + 3.5f * s);
        second.lineTo (x0 + 6.0f * s, cy + 9.5f * s);
        second.lineTo (x0 + 12.0f * s, cy + 3.5f * s);
    }
    else if (isPropertyOn (box, "DrawSortArrows"))
    {
        // In a box of 200 x 65 the up arrow spans x 160 to 171 with its shaft at 165.5, the down
        // arrow 172 to 183 with its shaft at 177.5.
        const auto xs = juce::jmax (w - 40.0f * s, 0.0f);
        const auto xu = xs + 5.5f * s;
        const auto xd = xu + 12.0f * s;
        first.startNewSubPath (xu, cy + 6.5f * s);
        first.lineTo (xu, cy - 9.5f * s);
        first.lineTo (xu + 5.5f * s, cy - 3.5f * s);
        // The shaft and the right half of the head are one line; the left half needs its own
        // sub-path, starting again at the tip.
        first.startNewSubPath (xu, cy - 9.5f * s);
        first.lineTo (xu - 5.5f * s, cy - 3.5f * s);
        second.startNewSubPath (xd, cy - 6.5f * s);
        second.lineTo (xd, cy + 9.5f * s);
        second.lineTo (xd + 5.5f * s, cy + 3.5f * s);
        second.startNewSubPath (xd, cy + 9.5f * s);
        second.lineTo (xd - 5.5f * s, cy + 3.5f * s);
    }
    else
    {
        // Without either property the box keeps its background and outline but gets no arrows.
        return;
    }
    g.strokePath (first, stroke);
    g.strokePath (second, stroke);
}

juce::Font TavrelSortLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Proportional to the box: 13.504 at a height of 36, twice that at 72.
    return interRegular (static_cast<float> (box.getHeight()) * 13.504f / 36.0f);
}

void TavrelSortLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setJustificationType (juce::Justification::centred);
    // The label also covers the arrow end, which centres the text on the box and not on the space
    // left of the arrows.
    label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

std::shared_ptr<TavrelSortLookAndFeel> getTavrelSortLookAndFeel()
{
    static juce::SpinLock lock;
    static std::weak_ptr<TavrelSortLookAndFeel> cache;
    return obtainSharedLookAndFeel (cache, lock);
}

TavrelTextEditorLookAndFeel::TavrelTextEditorLookAndFeel()
{
    // Alpha 0xbf makes the text about 75% white. The outline and shadow colours have alpha 0, so
    // drawing with them leaves no mark.
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff202020));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xbfffffff));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xbfffffff));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xbfffffff));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
}

void TavrelTextEditorLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                            juce::TextEditor& editor)
{
    // The colour is looked up through the editor, so one set on the editor replaces the style's.
    fillPill (g, width, height, editor.findColour (juce::TextEditor::backgroundColourId));
}

std::shared_ptr<TavrelTextEditorLookAndFeel> getTavrelTextEditorLookAndFeel()
{
    static juce::SpinLock lock;
    static std::weak_ptr<TavrelTextEditorLookAndFeel> cache;
    return obtainSharedLookAndFeel (cache, lock);
}
