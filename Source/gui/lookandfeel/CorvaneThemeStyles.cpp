/*
 * Draws a toggle button as a square tick box with text beside it, and picks accent colours and
 * images by the shared colour scheme. drawToggleButton() paints the box through drawTickBox() and
 * then the text, and changeToggleButtonWidthToFitText() sizes the button with margins to match.
 * The theme functions read the scheme at the time of the call, with 0 as dark and other values as
 * light. A colour or image fetched earlier does not follow a scheme switch, so callers must ask
 * again.
 */
#include "gui/lookandfeel/CorvaneThemeStyles.h"

#include "common/images/CorvaneResourceLoader.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"

void CorvaneAltToggleButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                          bool highlighted, bool down)
{
    const auto h = static_cast<float> (button.getHeight());
    drawTickBox (g, button, 4.0f, (h - h) * 0.5f, h, h, button.getToggleState(), button.isEnabled(), highlighted, down);
    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (g.getCurrentFont().withHeight (h));
    // setOpacity() acts on the colour already set, so it must come after setColour(). Only the
    // text dims, because drawTickBox() ignores the enabled flag.
    if (! button.isEnabled())
        g.setOpacity (0.5f);
    // The box ends at height + 4, which leaves a gap of 6. At height 20 and width 100 the text
    // starts at 30 and gets 68 pixels.
    const int textX = button.getHeight() + 10;
    g.drawFittedText (button.getButtonText(), textX, 0, juce::jmax (0, button.getWidth() - textX - 2),
                      button.getHeight(), juce::Justification::centredLeft, 1, 0.0f);
}

void CorvaneAltToggleButtonLookAndFeel::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const int h = button.getHeight();
    const juce::Font font (static_cast<float> (h));
    const int textWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (button.getButtonText())));
    // The 14 covers the text offset of 10, the right margin of 2 and 2 spare pixels, so it must
    // change together with drawToggleButton().
    button.setSize (textWidth + h + 14, h);
}

void CorvaneAltToggleButtonLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y,
                                                     float w, float h, bool ticked, bool, bool, bool)
{
    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (x, y, w, h, 4.0f, 1.0f);
    if (! ticked)
        return;
    g.setColour (component.findColour (juce::ToggleButton::tickColourId));
    const auto tick = getTickShape (0.75f);
    // The tick is stretched to the middle 70 percent of the box: a 20 pixel box gives it 14 by 14,
    // inset by 3.
    g.fillPath (tick, tick.getTransformToScaleToFit (x + 0.15f * w, y + 0.15f * h, juce::jmax (0.0f, 0.7f * w),
                                                     juce::jmax (0.0f, 0.7f * h), false));
}

const juce::Colour& getThemeAccentColour (bool forceDarkVariant)
{
    if (forceDarkVariant || CorvaneLookAndFeel::getSharedColourScheme() == 0)
    {
        static const juce::Colour dark (0xff43fe65);
        return dark;
    }
    static const juce::Colour light (0xff8216b1);
    return light;
}

namespace
{
// Both names are plain strings, so swapping them would compile and silently invert the theme.
juce::Image themeImage (const char* dark, const char* light)
{
    return CorvaneResourceLoader::getImage (CorvaneLookAndFeel::getSharedColourScheme() == 0 ? dark : light);
}
} // namespace

juce::Image getKnobFooterImage()
{
    return themeImage ("KnobFooterDarkMode.png", "KnobFooterLightMode.png");
}

juce::Image getKnobTransposeImage()
{
    return themeImage ("KnobTransposeDarkMode.png", "KnobTransposeLightMode.png");
}

juce::Image getButtonAmpCabViewSelectorImage()
{
    return themeImage ("ButtonAmpCabViewSelectorDarkMode.png", "ButtonAmpCabViewSelectorLightMode.png");
}

juce::Image getButtonEqViewSelectorImage()
{
    return themeImage ("ButtonEqViewSelectorDarkMode.png", "ButtonEqViewSelectorLightMode.png");
}

juce::Image getButtonFxViewSelectorImage()
{
    return themeImage ("ButtonFxViewSelectorDarkMode.png", "ButtonFxViewSelectorLightMode.png");
}

juce::Image getButtonStompsViewSelectorImage()
{
    return themeImage ("ButtonStompsViewSelectorDarkMode.png", "ButtonStompsViewSelectorLightMode.png");
}

juce::Image getButtonTunerImage()
{
    return themeImage ("ButtonTunerDarkMode.png", "ButtonTunerLightMode.png");
}

juce::Image getButtonMidiImage()
{
    return themeImage ("ButtonMidiDarkMode.png", "ButtonMidiLightMode.png");
}

juce::Image getButtonThreeWayToggleImage()
{
    return themeImage ("ButtonThreeWayToggleDarkMode.png", "ButtonThreeWayToggleLightMode.png");
}
