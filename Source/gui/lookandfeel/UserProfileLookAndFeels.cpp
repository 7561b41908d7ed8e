/*
 * Draws the buttons and text fields of the profile views from the colours set in the constructors
 * and the state of the component being painted. JUCE calls the drawing methods with the colour it
 * has picked for the button's toggle state, and they adjust its strength and fill a rounded shape.
 * Two properties on the button itself tune the inner pill and the font, so one style object can
 * serve buttons that look different. Views obtain the styles through the two functions returning
 * shared pointers.
 */
#include "gui/lookandfeel/UserProfileLookAndFeels.h"

#include "gui/controls/AutoScalingHelper.h"
#include "gui/controls/FocusedCaret.h"
#include "gui/lookandfeel/SharedLookAndFeel.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"

namespace
{
// The radius stays a little under half the height, so the ends are almost semicircles: a 40-high
// button gets 18, not 20.
float cornerOf (float height)
{
    return 0.45f * height;
}
} // namespace

TavrelUserProfileLookAndFeel::TavrelUserProfileLookAndFeel()
{
    // White at alpha 11 of 255; drawButtonBackground multiplies it, so hovering gives 22 and
    // pressing about 38.
    setColour (juce::TextButton::buttonColourId, juce::Colour (0x0bffffff));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    // Copied once here, so a later change to the shared style's thumb colour does not reach this
    // style.
    setColour (juce::ScrollBar::thumbColourId,
               TavrelLookAndFeel::getInstance().findColour (juce::ScrollBar::thumbColourId));
}

void TavrelUserProfileLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                         const juce::Colour& backgroundColour, bool highlighted,
                                                         bool down)
{
    auto colour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                      .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    // A press takes precedence over hovering; the two factors are not combined. JUCE caps the
    // resulting alpha at 255.
    if (highlighted || down)
        colour = colour.withMultipliedAlpha (down ? 3.5f : 2.0f);

    const auto width = static_cast<float> (button.getWidth());
    const auto height = static_cast<float> (button.getHeight());
    g.setColour (colour);
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, cornerOf (height));

    const auto& properties = button.getProperties();
    const auto* fill = properties.getVarPointer ("FillTextBackgroundColour");
    // The inner pill needs a property stored as a 64-bit integer; a plain int fails isInt64 and
    // draws no pill.
    if (fill == nullptr || ! fill->isInt64())
        return;
    const auto* proportion = properties.getVarPointer ("TextButtonFontProportion");
    // An int also fails isDouble, which leaves the proportion at 1. A 40-high button then has p =
    // 0.8: a pill 32 high, 4 from the top, with radius 14.4.
    const float p =
        0.8f * ((proportion != nullptr && proportion->isDouble()) ? static_cast<float> (*proportion) : 1.0f);
    const auto rgb = static_cast<juce::uint32> (static_cast<juce::int64> (*fill));
    // The low 32 bits are an ARGB colour whose own alpha is replaced: about 80% at rest and 45%
    // when hovered or pressed.
    g.setColour (juce::Colour (rgb).withAlpha (static_cast<juce::uint8> ((highlighted || down) ? 0x73 : 0xcc)));
    g.fillRoundedRectangle ((width - 0.9f * width) * 0.5f, (height - p * height) * 0.5f, 0.9f * width, p * height,
                            cornerOf (height) * p);
}

juce::Font TavrelUserProfileLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // The same property scales the inner pill, so text and pill shrink together: at 40 high, a
    // proportion of 0.5 gives 12-high text in a 16-high pill.
    const auto* proportion = button.getProperties().getVarPointer ("TextButtonFontProportion");
    const float p = (proportion != nullptr && proportion->isDouble()) ? static_cast<float> (*proportion) : 1.0f;
    return juce::Font (static_cast<float> (buttonHeight) * 0.6f * p);
}

void TavrelUserProfileLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                             juce::TextEditor& editor)
{
    const auto s = static_cast<float> (AutoScalingHelper::findScaleAbove (editor));
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId, false));
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), 9.0f * s);
}

void TavrelUserProfileLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    if (! editor.isEnabled())
        return;
    const auto s = static_cast<float> (AutoScalingHelper::findScaleAbove (editor));
    // A read-only field can hold the focus, for example to copy text, but keeps the normal outline
    // because it takes no typing.
    const bool focused = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (
        editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    // The stroke is centred on its path, so at scale 1 it covers 0.25 to 0.75 from the edge and is
    // not clipped by the component.
    const auto inset = 0.5f * s;
    const juce::Rectangle<float> bounds (inset, inset,
                                         juce::jmax (0.0f, static_cast<float> (editor.getWidth()) - 2.0f * inset),
                                         juce::jmax (0.0f, static_cast<float> (editor.getHeight()) - 2.0f * inset));
    g.drawRoundedRectangle (bounds, 9.0f * s, 0.5f * s);
}

TavrelUserProfileFollowBtnLookAndFeel::TavrelUserProfileFollowBtnLookAndFeel()
{
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffffff));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff222222));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xff272727));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
}

void TavrelUserProfileFollowBtnLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                  const juce::Colour& backgroundColour,
                                                                  bool highlighted, bool)
{
    const juce::Graphics::ScopedSaveState state (g);
    // Disabled wins over hovering. The pressed flag is unused, so a press adds no change of its
    // own.
    const float factor = ! button.isEnabled() ? 0.5f : (highlighted ? 0.85f : 1.0f);
    const auto height = static_cast<float> (button.getHeight());
    g.setColour (backgroundColour.withMultipliedAlpha (factor));
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (button.getWidth()), height, cornerOf (height));
}

std::shared_ptr<TavrelUserProfileLookAndFeel> getTavrelUserProfileLookAndFeel()
{
    static juce::SpinLock lock;
    // The weak pointer does not keep the style alive, and setLookAndFeel takes no ownership
    // either, so a view must hold the returned pointer for as long as its components use the
    // style.
    static std::weak_ptr<TavrelUserProfileLookAndFeel> cache;
    return obtainSharedLookAndFeel (cache, lock);
}

std::shared_ptr<TavrelUserProfileFollowBtnLookAndFeel> getTavrelUserProfileFollowBtnLookAndFeel()
{
    static juce::SpinLock lock;
    static std::weak_ptr<TavrelUserProfileFollowBtnLookAndFeel> cache;
    return obtainSharedLookAndFeel (cache, lock);
}

juce::CaretComponent* TavrelUserProfileLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // The caller takes ownership of the caret, as JUCE expects of this method.
    return new FocusedCaret (keyFocusOwner);
}
