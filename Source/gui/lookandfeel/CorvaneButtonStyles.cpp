/*
 * Paints text buttons and combo boxes in the application's styles. CorvaneSchemeFollowingStyle
 * listens to the shared CorvaneLookAndFeel and calls applyColourScheme() when that reports a
 * change; the constructors of the finished styles call it once for their first colours. The button
 * styles choose a fill and a font and leave shape and text placement to common helpers. The combo
 * box style borrows its drawing and most colours from the shared look.
 */
#include "gui/lookandfeel/CorvaneButtonStyles.h"

#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"

namespace
{
// A one pixel line is centred on its path, so the half pixel inset makes it cover whole pixels. A
// 100 by 30 button gives 0.5, 0.5, 99, 29, and the outline reaches exactly to its edges. An empty
// component gives size 0, not -1.
juce::Rectangle<float> insetHalf (const juce::Component& component)
{
    return { 0.5f, 0.5f, static_cast<float> (juce::jmax (component.getWidth() - 1, 0)),
             static_cast<float> (juce::jmax (component.getHeight() - 1, 0)) };
}

// Fills and outlines the button's shape; connected sides (left and right only) get square corners.
void drawButtonShape (juce::Graphics& g, juce::Button& button, juce::Colour fill, float radius)
{
    const auto bounds = insetHalf (button);
    const auto outline = button.findColour (juce::ComboBox::outlineColourId);
    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    if (! left && ! right)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (bounds, radius);
        g.setColour (outline);
        g.drawRoundedRectangle (bounds, radius, 1.0f);
        return;
    }
    // The four flags are top left, top right, bottom left and bottom right, so a neighbour on the
    // left squares both left corners and the buttons meet without a notch.
    juce::Path path;
    path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), radius, radius,
                              ! left, ! right, ! left, ! right);
    g.setColour (fill);
    g.fillPath (path);
    g.setColour (outline);
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

// Centred text between indents that follow the font height, never squeezed.
void drawIndentedText (juce::Graphics& g, juce::TextButton& button, const juce::Font& font, int maximumLines)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    g.setFont (font);
    // For a 100 by 40 button and a font height of 16, 0.6 of the height rounds to 10 and a quarter
    // of the shorter side is also 10, leaving 80 for the text. The vertical indent is the smaller
    // of 4 and 12, leaving 32.
    const int indent = juce::jmin (juce::roundToInt (font.getHeight() * 0.6f), juce::jmin (w, h) / 4);
    const int verticalIndent = juce::jmin (4, juce::roundToInt (static_cast<float> (h) * 0.3f));
    const int textWidth = w - 2 * indent;
    // The indent is at most a quarter of the width, so this is met only by a button without width.
    if (textWidth <= 0)
        return;
    g.drawFittedText (button.getButtonText(), indent, verticalIndent, textWidth, h - 2 * verticalIndent,
                      juce::Justification::centred, maximumLines, 1.0f);
}

float enabledAlpha (const juce::Component& component)
{
    return component.isEnabled() ? 1.0f : 0.5f;
}

juce::Colour toggleTextColour (juce::TextButton& button)
{
    return button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                      : juce::TextButton::textColourOffId);
}
} // namespace

CorvaneSchemeFollowingStyle::CorvaneSchemeFollowingStyle()
{
    // Only registers: a virtual call made here would not reach the derived class, so derived
    // constructors set the first colours themselves.
    CorvaneLookAndFeel::getInstance().addChangeListener (this);
}

CorvaneSchemeFollowingStyle::~CorvaneSchemeFollowingStyle()
{
    // Asks without creating: when styles are destroyed after the message manager has gone, no new
    // one is made and the removal is skipped.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        // Listener lists belong to the message thread; the lock lets the style be destroyed on
        // another one.
        const juce::MessageManagerLock lock;
        CorvaneLookAndFeel::getInstance().removeChangeListener (this);
    }
}

void CorvaneSchemeFollowingStyle::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &CorvaneLookAndFeel::getInstance())
        applyColourScheme();
}

CorvaneBoldTextButtonLookAndFeel::CorvaneBoldTextButtonLookAndFeel()
{
    applyColourScheme();
}

void CorvaneBoldTextButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                             const juce::Colour&, bool highlighted, bool down)
{
    const auto base = button.findColour (juce::TextButton::buttonColourId);
    juce::Colour fill;
    // Pressed and toggled are tested before highlighted, so hovering does not alter their fill.
    // Only a press adds contrast, as an amount of 0 leaves the colour unchanged. A button that is
    // merely hovered gets a transparent fill, so its outline stays and the background shows
    // through.
    if (down || button.getToggleState())
        fill = base.overlaidWith (button.findColour (juce::TextButton::buttonOnColourId)
                                      .withMultipliedAlpha (enabledAlpha (button))
                                      .contrasting (down ? 0.2f : 0.0f));
    else
        fill = highlighted ? juce::Colours::transparentBlack : base;
    // Half the shorter side gives fully round ends: a 100 by 31 button gets a radius of 15.
    drawButtonShape (g, button, fill, static_cast<float> (juce::jmin (button.getWidth() / 2, button.getHeight() / 2)));
}

void CorvaneBoldTextButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted,
                                                       bool down)
{
    if (highlighted && ! down)
        g.setColour (button.findColour (juce::TextButton::buttonColourId));
    else
        g.setColour (toggleTextColour (button).withMultipliedAlpha (enabledAlpha (button)));
    drawIndentedText (g, button, CorvaneFonts::interBold (0.4f * static_cast<float> (button.getHeight())), 2);
}

// A button's findColour() falls back to these where it has no colour of its own. The values are
// fixed, so a scheme change sets the same ones again.
void CorvaneBoldTextButtonLookAndFeel::applyColourScheme()
{
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffffff));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffffffff));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff959595));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
}

void CorvaneAltTextButtonStyleBase::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                          const juce::Colour& backgroundColour, bool highlighted,
                                                          bool down)
{
    // Keyboard focus, also that of a child component, shows as stronger saturation, and a disabled
    // button is drawn at half opacity.
    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                    .withMultipliedAlpha (enabledAlpha (button));
    // A press outweighs hovering, with 0.2 against 0.05. The toggle state plays no part in the
    // fill; it shows in the text colour.
    if (down || highlighted)
        base = base.contrasting (down ? 0.2f : 0.05f);
    drawButtonShape (g, button, base, 4.0f);
}

void CorvaneAltTextButtonStyleBase::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (toggleTextColour (button).withMultipliedAlpha (enabledAlpha (button)));
    // Font and line limit come from the derived style, which lets the variants share this drawing
    // code.
    drawIndentedText (g, button, getTextFont (button.getHeight()), getMaximumLines());
}

void CorvaneAltTextButtonStyleBase::applyColourScheme()
{
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff000000));
}

CorvaneAltTextButtonLookAndFeel::CorvaneAltTextButtonLookAndFeel()
{
    applyColourScheme();
}

juce::Font CorvaneAltTextButtonLookAndFeel::getTextFont (int buttonHeight) const
{
    // The floor of 14 applies below a height of 35: a height of 30 would give 12 and gets 14,
    // while 50 gives 20.
    return CorvaneFonts::interRegular (juce::jmax (0.4f * static_cast<float> (buttonHeight), 14.0f));
}

CorvaneBoldAltTextButtonLookAndFeel::CorvaneBoldAltTextButtonLookAndFeel()
{
    applyColourScheme();
}

juce::Font CorvaneBoldAltTextButtonLookAndFeel::getTextFont (int buttonHeight) const
{
    return CorvaneFonts::interBold (juce::jmax (0.4f * static_cast<float> (buttonHeight), 14.0f));
}

CorvaneAltLargeTextButtonLookAndFeel::CorvaneAltLargeTextButtonLookAndFeel()
{
    applyColourScheme();
}

juce::Font CorvaneAltLargeTextButtonLookAndFeel::getTextFont (int buttonHeight) const
{
    // Has no lower limit, unlike the other two fonts: a height of 40 gives 30, and a height of 12
    // gives 9.
    return CorvaneFonts::interRegular (0.75f * static_cast<float> (buttonHeight));
}

CorvaneBoldComboBoxLookAndFeel::CorvaneBoldComboBoxLookAndFeel()
{
    applyColourScheme();
}

void CorvaneBoldComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                                   int buttonX, int buttonY, int buttonW, int buttonH,
                                                   juce::ComboBox& box)
{
    // Forwarded so that the box looks like the others; this style differs in the label font and
    // the highlighted menu text.
    CorvaneLookAndFeel::getInstance().drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH,
                                                    box);
}

void CorvaneBoldComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Grows with the box up to 16: a height of 20 gives 12, while 30 would give 18 and is held at
    // 16.
    placeComboBoxText (box, label,
                       CorvaneFonts::interBold (juce::jmin (0.6f * static_cast<float> (box.getHeight()), 16.0f)));
}

void CorvaneBoldComboBoxLookAndFeel::applyColourScheme()
{
    const auto& main = CorvaneLookAndFeel::getInstance();
    // These are copied as values, so they go stale when the shared scheme changes and this method
    // has to run again.
    const int copied[] = { juce::ComboBox::backgroundColourId,  juce::ComboBox::outlineColourId,
                           juce::ComboBox::textColourId,        juce::ComboBox::arrowColourId,
                           juce::PopupMenu::backgroundColourId, juce::PopupMenu::highlightedBackgroundColourId,
                           juce::PopupMenu::textColourId };
    for (const int id : copied)
        setColour (id, main.findColour (id));
    // Takes the shared look's normal menu text colour, so text keeps its colour when its item is
    // highlighted.
    setColour (juce::PopupMenu::highlightedTextColourId, main.findColour (juce::PopupMenu::textColourId));
}
