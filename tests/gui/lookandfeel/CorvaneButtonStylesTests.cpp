/*
 * Checks the button and combo box styles by the pixels they paint, the fonts and glyphs they use
 * and the colours they hold after a scheme change. Shapes are read from snapshots over a coloured
 * backdrop, where a see-through part shows the backdrop's colour. Text is drawn into a recording
 * context, which keeps font heights and glyph positions. The styles are mostly shared instances,
 * so the scheme test ends in the dark scheme again.
 */
#include "gui/lookandfeel/CorvaneButtonStyles.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "support/gui/ComponentProbes.h"
#include "support/gui/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::Backdrop;
using corvane::test::RecordingGraphicsContext;
const auto stylePixel = corvane::test::snapshotPixel;

// Calls the style's text drawing directly, so the look-and-feel set on the button plays no part.
// The result is the last font height set, or 0 if none was. The image is at least 1 by 1 because a
// button without a size would give an invalid one.
float textFontHeight (juce::LookAndFeel& style, juce::TextButton& button)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, button.getWidth()), juce::jmax (1, button.getHeight()), true);
    RecordingGraphicsContext context (image);
    juce::Graphics g (context);
    style.drawButtonText (g, button, false, false);
    return context.fontHeights.empty() ? 0.0f : context.fontHeights.back();
}
} // namespace

// Takes one button through normal, hovered, toggled and connected in turn. State carries over from
// step to step, so the order of the calls matters.
TEST (BoldTextButtonStyle, PillThatTurnsIntoAnOutline)
{
    auto& style = CorvaneBoldTextButtonLookAndFeel::getInstance();
    juce::TextButton button;
    button.setLookAndFeel (&style);
    button.setBounds (0, 0, 100, 31);
    // A strong colour behind the button tells a cleared fill or a cut corner from a painted one.
    Backdrop parent (button, juce::Colours::darkgreen);

    EXPECT_EQ (stylePixel (parent, 50, 15), juce::Colours::white);
    EXPECT_EQ (stylePixel (parent, 1, 1), juce::Colours::darkgreen); // corner radius 15
    // The top row of pixels belongs to the grey outline, not to the white fill.
    EXPECT_EQ (stylePixel (parent, 50, 0), juce::Colour (0xff959595));

    // Hovering removes the fill, so the backdrop shows at the centre.
    button.setState (juce::Button::buttonOver);
    EXPECT_EQ (stylePixel (parent, 50, 15), juce::Colours::darkgreen);

    // Toggled on and hovered: the on colour, hover ignored.
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::red);
    // The button is still hovered from the step above, which is what makes this a test of
    // precedence.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (stylePixel (parent, 50, 15), juce::Colours::red);

    // Connected on the left: square left corners.
    button.setToggleState (false, juce::dontSendNotification);
    // Both toggle and hover are undone, or the corners would be tested on a different fill.
    button.setState (juce::Button::buttonNormal);
    button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    EXPECT_EQ (stylePixel (parent, 1, 1), juce::Colours::white);
    // The right side is not connected and keeps its round corner.
    EXPECT_EQ (stylePixel (parent, 98, 1), juce::Colours::darkgreen);
    // The measurement below hands the style over itself, so it still applies: 0.4 of 31 is 12.4.
    button.setLookAndFeel (nullptr);

    // Text: bold at 0.4 of the height; on hover in the button colour.
    EXPECT_FLOAT_EQ (textFontHeight (style, button), 12.4f);
}

// At 25 high, 0.4 of the height would be 10, but the two normal styles give 14. At 50 high the
// result is 20, which is 0.4 again, so small buttons keep a lower limit. The large style gives
// 18.75, or 0.75 of 25.
TEST (AltTextButtonStyles, FontHeightsAndLines)
{
    juce::TextButton button ("Text");
    button.setBounds (0, 0, 200, 25);
    EXPECT_FLOAT_EQ (textFontHeight (CorvaneAltTextButtonLookAndFeel::getInstance(), button), 14.0f);
    EXPECT_FLOAT_EQ (textFontHeight (CorvaneBoldAltTextButtonLookAndFeel::getInstance(), button), 14.0f);
    EXPECT_FLOAT_EQ (textFontHeight (CorvaneAltLargeTextButtonLookAndFeel::getInstance(), button), 18.75f);
    button.setSize (200, 50);
    EXPECT_FLOAT_EQ (textFontHeight (CorvaneAltTextButtonLookAndFeel::getInstance(), button), 20.0f);

    // The large style keeps a long text on one line (glyphs all on one baseline).
    button.setButtonText ("a text far too long for a single line of this button");
    // The image below is made to the same 120 by 25. The drawing is called directly here because
    // the helper returns nothing but a font height.
    button.setSize (120, 25);
    juce::Image image (juce::Image::ARGB, 120, 25, true);
    RecordingGraphicsContext context (image);
    juce::Graphics g (context);
    CorvaneAltLargeTextButtonLookAndFeel::getInstance().drawButtonText (g, button, false, false);
    // Without glyphs the loop would pass without checking anything.
    ASSERT_FALSE (context.glyphOrigins.empty());
    for (const auto& origin : context.glyphOrigins)
        EXPECT_FLOAT_EQ (origin.y, context.glyphOrigins.front().y);
}

// The bold combo style is a separate object that exists before the scheme changes, so it shows
// what a change does to colours set by hand.
TEST (ButtonStyles, SchemeChangesKeepTextStylesAndResetComboStyles)
{
    auto& main = CorvaneLookAndFeel::getInstance();
    auto& bold = CorvaneBoldTextButtonLookAndFeel::getInstance();
    auto& alt = CorvaneAltTextButtonLookAndFeel::getInstance();
    auto combo = std::make_unique<CorvaneBoldComboBoxLookAndFeel>();
    // Orange marks two colours: the popup background, which a scheme change overwrites, and the
    // focused outline, which it leaves alone.
    combo->setColour (juce::PopupMenu::backgroundColourId, juce::Colours::orange);
    combo->setColour (juce::ComboBox::focusedOutlineColourId, juce::Colours::orange);

    main.setColourScheme (1);
    // The styles hear of the change through the message loop, so it must run before their colours
    // are read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (bold.findColour (juce::TextButton::buttonColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (bold.findColour (juce::ComboBox::outlineColourId), juce::Colour (0xff959595));
    EXPECT_EQ (alt.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff000000));
    EXPECT_EQ (combo->findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xffdddcdc));
    EXPECT_EQ (combo->findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xff000000));
    EXPECT_EQ (combo->findColour (juce::ComboBox::focusedOutlineColourId), juce::Colours::orange);

    // Going back checks the other direction, and leaves the shared main style dark for the tests
    // that follow.
    main.setColourScheme (0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (combo->findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff2f2f2f));
    EXPECT_EQ (combo->findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xffffffff));

    // A combo style places the text over the whole box, bold and centred.
    juce::ComboBox box;
    // In a box of 120 by 40 the label is inset by one pixel on each side, giving 118 by 38. The
    // font is 0.4 of the height, 16.
    box.setBounds (0, 0, 120, 40);
    juce::Label label;
    combo->positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 118, 38));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 16.0f);
    EXPECT_EQ (label.getFont().getTypefaceStyle(), "Bold");
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centred));
}
