/*
 * Paints dialogs, alerts and their controls in one dark style, with a colour table filled once in
 * the constructor and Inter fonts chosen per control. JUCE calls the overrides while it lays out
 * and paints components; they read colours from the component or from this object, and leave much
 * of the shared geometry to LookAndFeelDrawing. Text buttons also follow the darkTextButtons flag
 * and two optional component properties, and the background and text methods must agree on what
 * each state looks like. Alert windows are built by the base class, resized here and then bound to
 * this object. Title-bar buttons and carets are created here as separate components.
 */
#include "gui/lookandfeel/DialogLookAndFeel.h"

#include "gui/controls/FocusedCaret.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/CorvaneThemeStyles.h"
#include "gui/lookandfeel/LookAndFeelDrawing.h"

using LookAndFeelDrawing::insetHalf;

namespace
{
// The lighter and darker greys of the constructor's table derive from this one, and it is also the
// text colour of light buttons. The text button methods use it directly too, so setColour() cannot
// override those uses.
const juce::Colour surface (0xff272727);
const juce::Colour white (0xffffffff);
const juce::Colour outlineGrey (0xff959595);

float halfAlphaWhenDisabled (const juce::Component& component)
{
    return component.isEnabled() ? 1.0f : 0.5f;
}

// The property's value when it holds a double; other types count as absent.
std::optional<double> doubleProperty (const juce::Component& component, const juce::Identifier& name)
{
    // The type check is strict: a property stored as the integer 1 is ignored, while 1.0 is used.
    const auto* value = component.getProperties().getVarPointer (name);
    if (value == nullptr || ! value->isDouble())
        return std::nullopt;
    return static_cast<double> (*value);
}

// True when the text holds the word, delimited by its ends or by characters that are neither
// letters nor digits, ignoring case.
bool containsWholeWord (const juce::String& text, const juce::String& word)
{
    // After a rejected hit the search resumes one character further on. In "Boldish Bold" the hit
    // at 0 fails because an "i" follows it, and the hit at 8 succeeds because it ends the text.
    // "SemiBold" has no match, as a letter comes before the word.
    for (int start = text.indexOfIgnoreCase (word); start >= 0; start = text.indexOfIgnoreCase (start + 1, word))
    {
        const int end = start + word.length();
        const bool openBefore = start == 0 || ! juce::CharacterFunctions::isLetterOrDigit (text[start - 1]);
        const bool openAfter = end == text.length() || ! juce::CharacterFunctions::isLetterOrDigit (text[end]);
        if (openBefore && openAfter)
            return true;
    }
    return false;
}
} // namespace

DialogLookAndFeelImpl::DialogLookAndFeelImpl()
{
    setDefaultSansSerifTypeface (CorvaneFonts::getInterRegularTypeface());
    // This changes only the scheme entry and does not rebuild the colour ids derived from it, so
    // it affects just the code that reads the widget background from the scheme.
    getCurrentColourScheme().setUIColour (juce::LookAndFeel_V4::ColourScheme::UIColour::widgetBackground,
                                          juce::Colour (0xff000000));

    // The cast selects the overload of withAlpha() that takes 0 to 255; a plain int would be
    // ambiguous with the float one that takes 0 to 1. 0xbf is about 75 percent white, which turns
    // the dark grey into a light grey of about 203 per channel. The popup highlight below darkens
    // that to about 116.
    const auto comboButton = surface.brighter (0.04f).overlaidWith (white.withAlpha (static_cast<juce::uint8> (0xbf)));
    const std::pair<int, juce::Colour> colours[] = {
        { juce::ResizableWindow::backgroundColourId, surface },
        { juce::AlertWindow::backgroundColourId, surface },
        { juce::AlertWindow::textColourId, white },
        { juce::AlertWindow::outlineColourId, surface.darker (0.2f) },
        { juce::Label::backgroundColourId, juce::Colour (0x00000000) },
        { juce::Label::textColourId, white },
        { juce::ListBox::backgroundColourId, surface.brighter (0.04f) },
        { juce::ListBox::textColourId, white },
        { juce::ComboBox::backgroundColourId, surface.brighter (0.04f) },
        { juce::ComboBox::buttonColourId, comboButton },
        { juce::ComboBox::outlineColourId, outlineGrey },
        { juce::ComboBox::textColourId, white },
        { juce::ComboBox::arrowColourId, juce::Colour (0x80ffffff) },
        { juce::PopupMenu::backgroundColourId, surface.brighter (0.05f) },
        { juce::PopupMenu::highlightedBackgroundColourId, comboButton.darker (0.75f) },
        { juce::PopupMenu::textColourId, white },
        { juce::PopupMenu::headerTextColourId, juce::Colour (0x80ffffff) },
        { juce::CaretComponent::caretColourId, white },
        { juce::TextButton::buttonColourId, white },
        { juce::TextButton::buttonOnColourId, white },
        { juce::TextButton::textColourOffId, surface },
        { juce::TextButton::textColourOnId, surface },
        { juce::ToggleButton::textColourId, white },
        { juce::ToggleButton::tickColourId, white },
        { juce::ToggleButton::tickDisabledColourId, juce::Colour (0x80ffffff) },
        { juce::Slider::backgroundColourId, outlineGrey },
        { juce::Slider::thumbColourId, white },
        { juce::Slider::trackColourId, outlineGrey },
        { juce::Slider::textBoxTextColourId, white },
        { juce::Slider::textBoxBackgroundColourId, surface },
        { juce::Slider::textBoxHighlightColourId, white },
        { juce::Slider::textBoxOutlineColourId, outlineGrey },
        { juce::TooltipWindow::backgroundColourId, surface.darker (0.1f) },
        { juce::TooltipWindow::textColourId, white },
        { juce::TooltipWindow::outlineColourId, surface.darker (0.2f) },
        { juce::TextEditor::backgroundColourId, surface.darker (0.04f) },
        { juce::TextEditor::textColourId, white },
        { juce::TextEditor::highlightColourId, outlineGrey },
        { juce::TextEditor::highlightedTextColourId, white },
        { juce::TextEditor::focusedOutlineColourId, white },
        { juce::ScrollBar::thumbColourId, outlineGrey },
    };
    // Ids that are not in the table keep the values the LookAndFeel_V4 constructor gave them.
    for (const auto& [id, colour] : colours)
        setColour (id, colour);

    // The progress colours are the main look-and-feel's dark accent and dark foreground, whatever
    // scheme it shows.
    CorvaneLookAndFeel::getInstance();
    setColour (juce::ProgressBar::foregroundColourId, getThemeAccentColour (true));
    // 0x33 is 51 of 255, so the background is white at 20 percent alpha.
    setColour (juce::ProgressBar::backgroundColourId, white.withAlpha (static_cast<juce::uint8> (0x33)));
}

juce::Typeface::Ptr DialogLookAndFeelImpl::getTypefaceForFont (const juce::Font& font)
{
    // Fonts that ask for a typeface by name are left to the base class, so only the default
    // sans-serif name is mapped to Inter.
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return juce::LookAndFeel::getTypefaceForFont (font);
    const auto style = font.getTypefaceStyle();
    // Bold is tested first, so a "Bold Italic" style gives the bold face and loses its slant.
    if (containsWholeWord (style, "Bold"))
        return CorvaneFonts::getInterBoldTypeface();
    if (containsWholeWord (style, "Italic") || containsWholeWord (style, "Oblique"))
        return CorvaneFonts::getInterItalicTypeface();
    return CorvaneFonts::getInterRegularTypeface();
}

// The colour passed in is ignored in favour of the button's own buttonColourId. At rest a light
// button shows its base colour and under the mouse the hover grey; darkTextButtons swaps the two.
// Pressed or toggled buttons take the overlay branches instead, where the mouse-over state no
// longer matters.
void DialogLookAndFeelImpl::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool down)
{
    // Without the property the brightness is 0 and the hover colour equals the surface. A value of
    // 0.25 lifts each channel from 39 to about 82.
    const auto brightness = static_cast<float> (doubleProperty (button, "MouseOverColorBrightness").value_or (0.0));
    const auto hover = surface.brighter (brightness);
    const auto base = button.findColour (juce::TextButton::buttonColourId);
    const float alpha = halfAlphaWhenDisabled (button);

    juce::Colour fill;
    if (! down && ! button.getToggleState())
        fill = darkTextButtons ? (highlighted ? base : hover) : (highlighted ? hover : base);
    else if (! darkTextButtons)
    {
        // A disabled button gets the on colour at half alpha, so the base shows through.
        // contrasting() darkens a light colour and lightens a dark one, so a press stays visible
        // whichever on colour the button sets.
        auto on = button.findColour (juce::TextButton::buttonOnColourId).withMultipliedAlpha (alpha);
        fill = base.overlaidWith (down ? on.contrasting (0.2f) : on);
    }
    else
    {
        // At full alpha this overlay equals the hover colour, so an enabled dark button that is
        // toggled but not pressed looks the same as one at rest. Only the press darkens it.
        auto over = hover.withMultipliedAlpha (alpha);
        fill = hover.overlaidWith (down ? over.darker (0.2f) : over);
    }

    const int w = button.getWidth();
    const int h = button.getHeight();
    const auto bounds = insetHalf (w, h);
    // Half the shorter side makes the ends semicircles: a button of 100 by 28 gets a corner radius
    // of 14.
    const auto corner = static_cast<float> (juce::jmin (w, h)) * 0.5f;
    LookAndFeelDrawing::drawButtonShape (g, button, bounds, corner, fill);
}

juce::Font DialogLookAndFeelImpl::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // Without the property the font is 60 percent of the button height, capped at 14: height 20
    // gives 12, and height 30 gives 14 rather than 18. The property scales the 60 percent and
    // lifts the cap, so 1.0 at height 30 gives 18.
    const auto height = static_cast<float> (buttonHeight) * 0.6f;
    if (const auto proportion = doubleProperty (button, "TextButtonFontProportion"))
        return CorvaneFonts::interBold (static_cast<float> (*proportion) * static_cast<float> (buttonHeight) * 0.6f);
    return CorvaneFonts::interBold (juce::jmin (height, 14.0f));
}

void DialogLookAndFeelImpl::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    const auto font = getTextButtonFont (button, h);
    g.setFont (font);

    // The text colour has to contrast with the fill chosen in drawButtonBackground(), so the two
    // methods must change together. The button's own text colour ids, and the dimming when
    // disabled, apply only to light buttons that are not under the mouse or are pressed.
    if (highlighted && ! down)
        g.setColour (darkTextButtons ? surface : white);
    else if (darkTextButtons)
        g.setColour (white);
    else
        g.setColour (button
                         .findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                              : juce::TextButton::textColourOffId)
                         .withMultipliedAlpha (halfAlphaWhenDisabled (button)));

    // For a button of 100 by 30 with a font height of 14, the indent is the smaller of 7 and 8,
    // which leaves 86 pixels for the text.
    const int indent = juce::jmin (juce::jmin (w, h) / 4, juce::roundToInt (font.getHeight() * 0.6f));
    const int textWidth = w - 2 * indent;
    // The indent is at most a quarter of the width, so this stops only buttons without any width.
    if (textWidth <= 0)
        return;
    // The vertical indent stops growing at 4: height 10 gives 3, and height 30 gives 4 and leaves
    // 22 for up to two lines.
    const int verticalIndent = juce::jmin (juce::roundToInt (static_cast<float> (h) * 0.3f), 4);
    g.drawFittedText (button.getButtonText(), indent, verticalIndent, textWidth, h - 2 * verticalIndent,
                      juce::Justification::centred, 2);
}

juce::AlertWindow* DialogLookAndFeelImpl::createAlertWindow (const juce::String& title, const juce::String& message,
                                                             const juce::String& button1, const juce::String& button2,
                                                             const juce::String& button3,
                                                             juce::MessageBoxIconType iconType, int numButtons,
                                                             juce::Component* associatedComponent)
{
    auto* window = juce::LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                            numButtons, associatedComponent);
    // The buttons were sized by the look-and-feel in effect while the window was built; size them by
    // this one before it takes over (which lays the window out again).
    juce::Array<juce::TextButton*> buttons;
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.add (button);
    // The widths come back in the order of the array, so the same index links a button to its
    // width. An alert without buttons passes through with an empty array.
    const auto widths = getWidthsForTextButtons (*window, buttons);
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setSize (widths[i], getAlertWindowButtonHeight());
    // The window refers to this object and does not copy it, so the look-and-feel must outlive the
    // window or be detached from it first.
    window->setLookAndFeel (this);
    return window;
}

void DialogLookAndFeelImpl::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                          const juce::Rectangle<int>& textArea, juce::TextLayout& layout)
{
    // The frame and icon go first because the message is drawn over them. The text area is only
    // passed on here; the message position below is worked out from the returned rectangle.
    const auto inner = LookAndFeelDrawing::drawAlertFrameAndIcon (g, alert, textArea,
                                                                  alert.findColour (juce::AlertWindow::textColourId));
    // The message is centred across the window, or beside the icon when there is one.
    const int layoutWidth = static_cast<int> (layout.getWidth());
    // With no icon, an inner width of 398 and a layout 200 wide, x is 1 + 199 - 100 = 100.
    const int x = alert.getAlertType() != juce::MessageBoxIconType::NoIcon
                      ? LookAndFeelDrawing::alertIconColumn
                      : 1 + inner.getWidth() / 2 - static_cast<int> (layout.getWidth() * 0.5f);
    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The text starts 30 below the top, and its height leaves out the button row. With an inner
    // height of 180 and buttons 28 high, it gets 132.
    layout.draw (
        g, juce::Rectangle<int> (x, 30, layoutWidth, inner.getHeight() - getAlertWindowButtonHeight() - 20).toFloat());
}

// AlertWindow also measures its text with the title, message and general fonts when it lays itself
// out, so a new size here changes the window's dimensions as well as its look.
juce::Font DialogLookAndFeelImpl::getAlertWindowTitleFont()
{
    return CorvaneFonts::interBold (18.0f);
}

juce::Font DialogLookAndFeelImpl::getAlertWindowMessageFont()
{
    return CorvaneFonts::interRegular (16.0f);
}

juce::Font DialogLookAndFeelImpl::getAlertWindowFont()
{
    return CorvaneFonts::interRegular (14.0f);
}

void DialogLookAndFeelImpl::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                             double progress, const juce::String& textToShow)
{
    // Bars that are not square go to the base class complete with their text.
    if (width != height)
    {
        juce::LookAndFeel_V4::drawProgressBar (g, bar, width, height, progress, textToShow);
        return;
    }
    // JUCE draws a square bar as its spinner; the text goes over it, small and white.
    juce::LookAndFeel_V4::drawProgressBar (g, bar, width, height, progress, {});
    // The base call above received an empty string, so the text is drawn only once, here.
    if (textToShow.isEmpty())
        return;
    g.setColour (white);
    g.setFont (CorvaneFonts::interRegular (12.0f));
    g.drawText (textToShow,
                juce::Rectangle<int> (2, 2, juce::jmax (bar.getWidth() - 4, 0), juce::jmax (bar.getHeight() - 4, 0)),
                juce::Justification::centred, false);
}

void DialogLookAndFeelImpl::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    LookAndFeelDrawing::drawTextEditorOutline (g, editor, juce::Rectangle<int> (0, 0, width, height).toFloat());
}

// The size can be ignored because fillAll() covers the whole clip region. The colour comes from
// this object, as no component is passed in.
void DialogLookAndFeelImpl::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void DialogLookAndFeelImpl::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                               bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                               const juce::String& text, const juce::String& shortcutKeyText,
                                               const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The base class draws the row, but takes its font from getPopupMenuFont() and its colours
    // from the PopupMenu ids set in the constructor, so the style still applies.
    juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                             shortcutKeyText, icon, textColour);
}

void DialogLookAndFeelImpl::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                        const juce::String& sectionName)
{
    g.setFont (CorvaneFonts::interBold (16.0f));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // The text sits at the bottom of the upper 80 percent of the row: in a row 30 high it ends at
    // 24, with 6 free below. The margins are 12 on the left and 4 on the right.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16,
                      static_cast<int> (static_cast<float> (area.getHeight()) * 0.8f), juce::Justification::bottomLeft,
                      1);
}

juce::Font DialogLookAndFeelImpl::getPopupMenuFont()
{
    return CorvaneFonts::interRegular (16.0f);
}

void DialogLookAndFeelImpl::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                          juce::ComboBox& box)
{
    // Passing true counts the child components too. The label covers most of the box, so without
    // it the hover colour would vanish as soon as the mouse reached the text.
    g.setColour (
        box.findColour (box.isMouseOver (true) ? juce::ComboBox::buttonColourId : juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (juce::Rectangle<int> (0, 0, width, height).toFloat(), 4.0f);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (insetHalf (width, height), 4.0f, 1.0f);

    const int middle = height / 2;
    const auto w = static_cast<float> (width);
    const auto c = static_cast<float> (middle);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withMultipliedAlpha (halfAlphaWhenDisabled (box)));
    // The arrow is placed from the right edge, and the button rectangle passed in is ignored. A
    // box of 120 by 24 gets a line from (103, 10) down to (107, 15) and up to (111, 10).
    g.strokePath (LookAndFeelDrawing::chevron (w - 17.0f, c - 2.0f, w - 13.0f, c + 3.0f, w - 9.0f, c - 2.0f),
                  juce::PathStrokeType (2.0f));
}

void DialogLookAndFeelImpl::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Equal margins of 20 keep the centred text in the middle of the box and clear of the arrow,
    // which starts 17 from the right edge.
    label.setBounds (20, 1, box.getWidth() - 40, box.getHeight() - 2);
    // A box 24 high gives a font of 14.4, and one 30 high is capped at 16. The font and
    // justification are set only when they differ, so repeated layouts cause no needless repaints.
    const auto font = CorvaneFonts::interRegular (juce::jmin (static_cast<float> (box.getHeight()) * 0.6f, 16.0f));
    if (label.getFont() != font)
        label.setFont (font);
    if (label.getJustificationType() != juce::Justification::centred)
    {
        label.setJustificationType (juce::Justification::centred);
        label.repaint();
    }
}

void DialogLookAndFeelImpl::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto labelFont = getLabelFont (label);
    const auto height = labelFont.getHeight();
    // Only the height and weight of the label's font survive; the face is always Inter. The whole
    // style name must be "bold", so a "Bold Italic" label is drawn in the regular face, unlike in
    // getTypefaceForFont().
    const auto font = labelFont.getTypefaceStyle().equalsIgnoreCase ("bold") ? CorvaneFonts::interBold (height)
                                                                             : CorvaneFonts::interRegular (height);
    LookAndFeelDrawing::drawRoundedLabel (*this, g, label, font, halfAlphaWhenDisabled (label));
}

void DialogLookAndFeelImpl::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float minSliderPos, float maxSliderPos,
                                              const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    LookAndFeelDrawing::drawLinearSlider (*this, g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                          slider, white);
}

int DialogLookAndFeelImpl::getSliderThumbRadius (juce::Slider& slider)
{
    return LookAndFeelDrawing::roundTrackThumbDiameter (slider);
}

void DialogLookAndFeelImpl::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // No component is passed in, so the colours come from this object. The order matters: the fill
    // first, then the outline over its edge, and the text last.
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (juce::Rectangle<int> (0, 0, width, height).toFloat(), 4.0f);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (insetHalf (width, height), 4.0f, 1.0f);

    LookAndFeelDrawing::drawTooltipText (g, text, CorvaneFonts::interBold (13.0f),
                                         findColour (juce::TooltipWindow::textColourId), width, height);
}

juce::Button* DialogLookAndFeelImpl::createDocumentWindowButton (int buttonType)
{
    juce::String name;
    juce::Path normal, toggled;
    // The helper fills in the name and both shapes for the types it knows. On failure nothing has
    // been allocated, so returning null leaks nothing.
    if (! LookAndFeelDrawing::makeTitleBarButtonShapes (buttonType, name, normal, toggled))
        return nullptr;
    // The document window that asked for the button takes ownership of it.
    return new DialogLookAndFeelImplDocumentWindowButton (name, normal, toggled);
}

void DialogLookAndFeelImpl::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                                   const juce::String& columnName, int, int width, int height,
                                                   bool isMouseOver, bool isMouseDown, int columnFlags)
{
    // The column id is not used. The colour is black at 60 percent alpha, as 0x99 is 153 of 255.
    LookAndFeelDrawing::drawHeaderColumn (g, header, columnName, width, height, isMouseOver, isMouseDown, columnFlags,
                                          juce::Colour (0x99000000));
}

// Both paths are copied into members, so the caller's local shapes may go out of scope once the
// button exists.
DialogLookAndFeelImplDocumentWindowButton::DialogLookAndFeelImplDocumentWindowButton (const juce::String& name,
                                                                                      const juce::Path& normal,
                                                                                      const juce::Path& toggled)
    : juce::Button (name), normalShape (normal), toggledShape (toggled)
{
}

void DialogLookAndFeelImplDocumentWindowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The layers build up in order: the title bar background, the highlight, then the glyph. The
    // background has to come first because the highlight is translucent while the button is
    // pressed or disabled.
    g.fillAll (LookAndFeelDrawing::titleBarButtonBackground (*this));
    if (highlighted)
        g.fillAll ((! isEnabled() || down) ? highlightColour.withAlpha (static_cast<juce::uint8> (0x99))
                                           : highlightColour);

    // The toggle state picks the glyph; JUCE's document window sets it on the maximise button
    // while the window is full screen.
    const auto& shape = getToggleState() ? toggledShape : normalShape;
    const auto h = static_cast<float> (getHeight());
    // The glyph fits a centred square of 40 percent of the height, so a button 30 high gives it 12
    // by 12. The proportions are kept, so a shape that is not square is not stretched.
    const auto side = juce::jmax (0.0f, 0.4f * h);
    const auto target = juce::Rectangle<float> (side, side).withCentre (getLocalBounds().toFloat().getCentre());
    g.setColour (shapeColour);
    g.fillPath (shape, shape.getTransformToScaleToFit (target, true));
}

juce::CaretComponent* DialogLookAndFeelImpl::createCaretComponent (juce::Component* keyFocusOwner)
{
    // The text field that asked for the caret owns it and deletes it.
    return new FocusedCaret (keyFocusOwner);
}
