/*
 * Keeps one table of dark and light colours and paints JUCE's standard components with them.
 * Setting a scheme copies one column of the table into the look-and-feel's own colours. The draw
 * methods then look colours up through the component being painted, so a colour set on a widget
 * wins, or in the look-and-feel itself where JUCE passes no component. Several overrides only pick
 * a font or colour and leave the shapes to the LookAndFeelDrawing helpers. An atomic pointer
 * beside the singleton is published by getInstance and cleared by the destructor, so the scheme
 * can be read without creating the instance.
 */
#include "gui/lookandfeel/CorvaneLookAndFeel.h"

#include "gui/controls/FocusedCaret.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/LookAndFeelDrawing.h"

// Null until getInstance has run. Objects made directly through the public constructor are not
// entered here, so their schemes never show up in getSharedColourScheme.
std::atomic<CorvaneLookAndFeel*> CorvaneLookAndFeel::sharedInstance { nullptr };

using LookAndFeelDrawing::chevron;
using LookAndFeelDrawing::insetHalf;

namespace
{
// One row of the table: a JUCE colour id and its ARGB value in each scheme. An alpha byte of 00
// makes the colour fully transparent whatever its other digits are.
struct SchemeColour
{
    int id;
    juce::uint32 dark;
    juce::uint32 light;
};

// The colours that differ from JUCE's defaults, per scheme.
const SchemeColour schemeColours[] = {
    { juce::ResizableWindow::backgroundColourId, 0xff000000, 0xff000000 },
    { juce::AlertWindow::textColourId, 0xffffffff, 0xffffffff },
    { juce::AlertWindow::backgroundColourId, 0xff161616, 0xff161616 },
    { juce::AlertWindow::outlineColourId, 0xff292929, 0xff292929 },
    { juce::Label::backgroundColourId, 0x00000000, 0x00000000 },
    { juce::ListBox::textColourId, 0xffffffff, 0xffffffff },
    { juce::ListBox::backgroundColourId, 0xff000000, 0xff000000 },
    { juce::TableHeaderComponent::textColourId, 0xffffffff, 0xff000000 },
    { juce::TableHeaderComponent::backgroundColourId, 0xff2f2f2f, 0xffdddcdc },
    { juce::TableHeaderComponent::highlightColourId, 0xff6f657b, 0xffaf9dc4 },
    { juce::ComboBox::backgroundColourId, 0x00000000, 0x00ffffff },
    { juce::ComboBox::outlineColourId, 0xff959595, 0xff959595 },
    { juce::ComboBox::textColourId, 0xffffffff, 0xffffffff },
    { juce::ComboBox::arrowColourId, 0xffffffff, 0xffffffff },
    { juce::PopupMenu::backgroundColourId, 0xff2f2f2f, 0xffdddcdc },
    { juce::PopupMenu::highlightedBackgroundColourId, 0xff6f657b, 0xffaf9dc4 },
    { juce::PopupMenu::textColourId, 0xffffffff, 0xff000000 },
    { juce::TextButton::buttonColourId, 0xffffffff, 0xffffffff },
    { juce::TextButton::buttonOnColourId, 0xffffffff, 0xffffffff },
    { juce::TextButton::textColourOnId, 0xff000000, 0xff000000 },
    { juce::TextButton::textColourOffId, 0xff000000, 0xff000000 },
    { juce::TooltipWindow::backgroundColourId, 0xff000000, 0xff000000 },
    { juce::TooltipWindow::textColourId, 0xffffffff, 0xffffffff },
    { juce::TooltipWindow::outlineColourId, 0xff000000, 0xff000000 },
    { juce::TextEditor::backgroundColourId, 0x00000000, 0x00ffffff },
    { juce::TextEditor::highlightColourId, 0xff4c4c4c, 0xff4c4c4c },
    { juce::ScrollBar::thumbColourId, 0xff959595, 0xff6b6b6b },
    { juce::Slider::backgroundColourId, 0xffffffff, 0xffffffff },
    { juce::Slider::trackColourId, 0xffffffff, 0xffffffff },
    { juce::Slider::thumbColourId, 0xffc78bd5, 0xffc78bd5 },
    { juce::Slider::textBoxOutlineColourId, 0x00000000, 0x00000000 },
    { juce::Slider::textBoxBackgroundColourId, 0xe0000000, 0xe0000000 },
    { juce::Slider::textBoxHighlightColourId, 0xe0000000, 0xe0000000 },
    { juce::Slider::textBoxTextColourId, 0xffffffff, 0xffffffff },
    { juce::ProgressBar::foregroundColourId, 0xff43fe65, 0xff8216b1 },
    { juce::ProgressBar::backgroundColourId, 0x33ffffff, 0x33000000 },
    { juce::TreeView::backgroundColourId, 0x00000000, 0x00000000 },
    { juce::TreeView::selectedItemBackgroundColourId, 0xff6f657b, 0xffaf9dc4 },
};

constexpr juce::uint32 widgetBackground = 0xff1f1f1f;

// Alpha multiplier for text and fills. A disabled component keeps a fifth of its opacity, so an
// opaque colour drops from 255 to 51.
float enabledFactor (const juce::Component& component)
{
    return component.isEnabled() ? 1.0f : 0.2f;
}

// Replaces the alpha instead of multiplying it. The parameter type selects JUCE's 0 to 255
// overload of withAlpha; a bare integer literal would be ambiguous between that and the float
// overload, which runs from 0 to 1.
juce::Colour withAlphaByte (juce::Colour colour, juce::uint8 alpha)
{
    return colour.withAlpha (alpha);
}

} // namespace

CorvaneLookAndFeel::CorvaneLookAndFeel()
{
    // By now the base class has filled in JUCE's default colours, so the scheme set next
    // overwrites only the ids in the table. The change message it posts finds no listeners
    // registered yet.
    setDefaultSansSerifTypeface (CorvaneFonts::getInterRegularTypeface());
    setColourScheme (0);
}

CorvaneLookAndFeel::~CorvaneLookAndFeel()
{
    // compare_exchange_strong takes the expected value by reference and may overwrite it, hence
    // the local copy of this. The pointer is cleared only if it refers to this very object, so
    // destroying a separately made or derived object leaves the shared instance published.
    CorvaneLookAndFeel* self = this;
    sharedInstance.compare_exchange_strong (self, nullptr);
}

CorvaneLookAndFeel& CorvaneLookAndFeel::getInstance()
{
    // The singleton creates the object; this wrapper only publishes its address. The release store
    // pairs with the acquire load in getSharedColourScheme, so a thread that sees the pointer also
    // sees a fully constructed object. Comparing first avoids a write on each later call.
    auto& instance = Norvex::Singleton<CorvaneLookAndFeel>::getInstance();
    if (sharedInstance.load (std::memory_order_acquire) != &instance)
        sharedInstance.store (&instance, std::memory_order_release);
    return instance;
}

int CorvaneLookAndFeel::getSharedColourScheme()
{
    const auto* instance = sharedInstance.load (std::memory_order_acquire);
    return instance != nullptr ? instance->getColourScheme() : 0;
}

void CorvaneLookAndFeel::setColourScheme (int scheme)
{
    // There is no early return for an unchanged scheme: calling again with the same value still
    // rewrites the table's colours, undoing changes made to those ids on this object, and still
    // posts a message.
    colourScheme = scheme;
    // Changes only the entry in JUCE's own colour scheme. That alone does not recalculate the
    // component colours, so it matters to code that reads the scheme directly, and the table below
    // has to set the rest.
    getCurrentColourScheme().setUIColour (juce::LookAndFeel_V4::ColourScheme::UIColour::widgetBackground,
                                          juce::Colour (widgetBackground));
    // Any value other than 0 selects the light column, so 1 and 2 look the same. Ids missing from
    // the table, such as the popup menu's highlighted text colour, keep JUCE's default in both
    // schemes.
    for (const auto& entry : schemeColours)
        setColour (entry.id, juce::Colour (scheme == 0 ? entry.dark : entry.light));
    sendChangeMessage();
}

int CorvaneLookAndFeel::getDefaultScrollbarWidth()
{
    return 9;
}

void CorvaneLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool highlighted, bool down)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    // Half the shorter side, in whole pixels, rounds the ends into a pill: an 80 by 25 button gets
    // a radius of 12.
    const auto radius = static_cast<float> (juce::jmin (w / 2, h / 2));
    const auto bounds = insetHalf (w, h);

    juce::Colour fill;
    // The colour passed in by JUCE is ignored. Base and on colours are looked up separately
    // because the pressed and toggled fill lays one over the other.
    const auto base = button.findColour (juce::TextButton::buttonColourId);
    // Pressed is tested before hover, since a button being clicked is normally under the mouse too
    // and must still fill. A contrast of 0.2 lays 20% black or white over the on colour: an
    // enabled white button turns light grey, about 204 per channel. With 0.0 the on colour stays
    // as it is.
    if (down || button.getToggleState())
        fill = base.overlaidWith (button.findColour (juce::TextButton::buttonOnColourId)
                                      .withMultipliedAlpha (enabledFactor (button))
                                      .contrasting (down ? 0.2f : 0.0f));
    else if (highlighted)
        fill = juce::Colour (0x00000000);
    else
        fill = base;

    LookAndFeelDrawing::drawButtonShape (g, button, bounds, radius, fill);
}

void CorvaneLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    // Text is 40% of the button height but at least 14: a height of 50 gives 20, while a height of
    // 30 would give 12 and is raised to 14.
    const auto font = CorvaneFonts::interBold (juce::jmax (14.0f, 0.4f * static_cast<float> (h)));
    g.setFont (font);

    // An untoggled button has a transparent fill under the mouse, so its text switches to the
    // button colour; the normal text colour is meant to be read on the fill.
    if (highlighted && ! down)
        g.setColour (button.findColour (juce::TextButton::buttonColourId));
    else
        g.setColour (button
                         .findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                              : juce::TextButton::textColourOffId)
                         .withMultipliedAlpha (enabledFactor (button)));

    // A quarter of the shorter side, with both steps rounded down, or 60% of the font height if
    // that is less. For a 100 by 30 button and a font height of 14 the choices are 7 and 8, so 7
    // is used and 86 pixels remain for text.
    const int indent = juce::jmin (static_cast<int> (static_cast<float> (juce::jmin (w, h)) * 0.5f) / 2,
                                   juce::roundToInt (font.getHeight() * 0.6f));
    const int textWidth = w - 2 * indent;
    // The indent is at most a quarter of the width, so this is reached only by a button with no
    // width.
    if (textWidth <= 0)
        return;
    // Buttons of 12 pixels or more in height get the full 4-pixel margin; a 10-pixel one gets 3.
    // The final 1.0 in the call below forbids squeezing, so long text wraps to a second line and
    // is then shortened.
    const int verticalIndent = juce::jmin (4, juce::roundToInt (static_cast<float> (h) * 0.3f));
    g.drawFittedText (button.getButtonText(), indent, verticalIndent, textWidth, h - 2 * verticalIndent,
                      juce::Justification::centred, 2, 1.0f);
}

void CorvaneLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool, bool)
{
    const bool on = button.getToggleState();
    g.fillAll (
        button.findColour (on ? juce::DrawableButton::backgroundOnColourId : juce::DrawableButton::backgroundColourId));
    // In the other styles only the background is painted here; a caption is drawn just for an
    // image above a label.
    if (button.getStyle() != juce::DrawableButton::ImageAboveTextLabel)
        return;

    const int w = button.getWidth();
    const int h = button.getHeight();
    // The caption takes a quarter of the height, up to 16 pixels: 48 gives 12, while 100 would
    // give 25 and is cut to 16. A height of 1 or 2 rounds to zero and gets no caption. The text
    // ends one pixel above the bottom edge.
    int caption = juce::roundToInt (static_cast<float> (h) * 0.25f);
    if (caption <= 0)
        return;
    caption = juce::jmin (caption, 16);
    g.setFont (g.getCurrentFont().withHeight (static_cast<float> (caption)));
    g.setColour (button.findColour (on ? juce::DrawableButton::textColourOnId : juce::DrawableButton::textColourId)
                     .withMultipliedAlpha (enabledFactor (button)));
    g.drawFittedText (button.getButtonText(), 2, h - caption - 1, w - 4, caption, juce::Justification::centred, 1);
}

void CorvaneLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                       const juce::Rectangle<int>& textArea, juce::TextLayout& layout)
{
    const auto inner = LookAndFeelDrawing::drawAlertFrameAndIcon (g, alert, textArea,
                                                                  alert.findColour (juce::AlertWindow::textColourId));
    // With an icon the message starts after the icon column; without one it starts a pixel from
    // the left edge.
    const int textX =
        alert.getAlertType() != juce::MessageBoxIconType::NoIcon ? LookAndFeelDrawing::alertIconColumn : 1;
    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The height leaves room for the button row and 20 more pixels: an inner height of 200 gives
    // 200 - 35 - 20 = 145. The button height comes from a virtual call, so a derived style that
    // overrides it also changes this area.
    layout.draw (
        g, juce::Rectangle<int> (textX, 30, inner.getWidth(), inner.getHeight() - getAlertWindowButtonHeight() - 20)
               .toFloat());
}

int CorvaneLookAndFeel::getAlertWindowButtonHeight()
{
    return 35;
}

juce::Font CorvaneLookAndFeel::getAlertWindowTitleFont()
{
    return CorvaneFonts::interBold (18.0f);
}

juce::Font CorvaneLookAndFeel::getAlertWindowMessageFont()
{
    return CorvaneFonts::interRegular (16.0f);
}

juce::Font CorvaneLookAndFeel::getAlertWindowFont()
{
    return CorvaneFonts::interBold (14.0f);
}

void CorvaneLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // A field placed directly in an alert window is a flat rectangle with a one-pixel underline;
    // others get rounded corners. Only the immediate parent is checked, so a field nested deeper
    // in an alert takes the rounded form.
    if (dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr)
    {
        g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
        g.fillRect (0, 0, width, height);
        if (width >= 1)
        {
            g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
            g.fillRect (0, height - 1, width, 1);
        }
        return;
    }
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (juce::Rectangle<int> (0, 0, width, height).toFloat(), 4.0f);
}

void CorvaneLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    LookAndFeelDrawing::drawTextEditorOutline (g, editor, insetHalf (width, height));
}

void CorvaneLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String& shortcutKeyText,
                                            const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        const auto r = area.reduced (5, 0);
        // Centres a one-pixel line: a row 9 high skips 4 pixels and leaves 4 below. The two jmin
        // calls keep the line inside the row, and with zero height nothing is filled.
        const int skip =
            juce::jmin (juce::roundToInt (static_cast<float> (r.getHeight()) * 0.5f - 0.5f), r.getHeight());
        g.setColour (withAlphaByte (findColour (juce::PopupMenu::textColourId), 0x4c));
        g.fillRect (r.getX(), r.getY() + skip, r.getWidth(), juce::jmin (1, r.getHeight() - skip));
        return;
    }

    const auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);
    // A disabled item shows no highlight, only half-strength text. On a highlighted item the
    // highlighted text colour replaces even a colour supplied for that item.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
        g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));

    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);
    auto font = getPopupMenuFont();
    // Leaves space around the text: an item 28 high is 26 after the one-pixel inset, so the font
    // may be at most 20. The font is a local copy, so shrinking it affects this item alone.
    const float maxFontHeight = static_cast<float> (r.getHeight()) / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // The column is cut off even when there is neither icon nor tick, so plain and ticked items
    // line up. An icon takes a further half column as a gap, and an item with both an icon and a
    // tick shows only the icon.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5.0f, 0.0f), true));
    }

    if (hasSubMenu)
    {
        // The arrow is laid out in a square as wide as the item is high, so it scales with the
        // row. For a side of 20 it spans 7 to 13 across and 5 to 15 down, with a stroke of 1.5.
        const auto side = static_cast<float> (area.getHeight());
        const auto x = static_cast<float> (area.getWidth()) - side;
        const auto top = static_cast<float> (area.getY());
        g.strokePath (chevron (x + 0.35f * side, top + 0.25f * side, x + 0.65f * side,
                               top + static_cast<float> (area.getHeight() / 2), x + 0.35f * side, top + 0.75f * side),
                      juce::PathStrokeType (0.075f * side));
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // withHeight returns a copy, three quarters as high, which is then narrowed to 95%. The
        // shortcut keeps the colour set for the item's text, so it follows the highlighted and
        // disabled states.
        auto shortcutFont = font.withHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void CorvaneLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (juce::Rectangle<int> (0, 0, width, height).toFloat(), 4.0f);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (insetHalf (width, height), 4.0f, 1.0f);

    const auto h = static_cast<float> (height);
    // The button rectangle passed by JUCE is ignored: the arrow sits in a square at the right end,
    // as wide as the box is high. A 100 by 20 box starts it at 80 and joins (85, 8), (90, 12) and
    // (95, 8).
    const auto x = static_cast<float> (width - height);
    // The alpha is replaced, so the arrow colour's own transparency has no effect: 230 of 255 when
    // enabled, 51 when disabled.
    g.setColour (withAlphaByte (box.findColour (juce::ComboBox::arrowColourId), box.isEnabled() ? 0xe6 : 0x33));
    g.strokePath (
        chevron (x + 0.25f * h, 0.4f * h, x + static_cast<float> (height / 2), 0.6f * h, x + 0.75f * h, 0.4f * h),
        juce::PathStrokeType (0.075f * h));
}

void placeComboBoxText (juce::ComboBox& box, juce::Label& label, const juce::Font& font)
{
    // For a 100 by 24 box this is 98 by 22 at (1, 1). The area under the arrow is included, so the
    // text is centred on the box and not on the space left of the arrow.
    const juce::Rectangle<int> bounds (1, 1, box.getWidth() - 2, box.getHeight() - 2);
    if (label.getBounds() != bounds)
        label.setBounds (bounds);
    if (label.getFont() != font)
        label.setFont (font);
    if (label.getJustificationType() != juce::Justification::centred)
        label.setJustificationType (juce::Justification::centred);
    if (label.getMinimumHorizontalScale() != 1.0f)
        label.setMinimumHorizontalScale (1.0f);
}

void CorvaneLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The font is 60% of the box height, capped at 16: a height of 20 gives 12, and the cap
    // applies from 27 upwards.
    placeComboBoxText (box, label,
                       CorvaneFonts::interRegular (juce::jmin (16.0f, 0.6f * static_cast<float> (box.getHeight()))));
}

void CorvaneLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    LookAndFeelDrawing::drawRoundedLabel (*this, g, label, getLabelFont (label), enabledFactor (label));
}

void CorvaneLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos,
                                           const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    LookAndFeelDrawing::drawLinearSlider (*this, g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                          slider, juce::Colour (0xff000000));
}

int CorvaneLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    return LookAndFeelDrawing::roundTrackThumbDiameter (slider);
}

void CorvaneLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // JUCE passes no component here, so the colours come from this look-and-feel's table and a
    // tooltip window's own colours are not consulted.
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRect (0, 0, width, height);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (insetHalf (width, height), 1.0f);

    LookAndFeelDrawing::drawTooltipText (g, text, juce::Font (13.0f, juce::Font::bold),
                                         findColour (juce::TooltipWindow::textColourId), width, height);
}

juce::Button* CorvaneLookAndFeel::createDocumentWindowButton (int buttonType)
{
    juce::String name;
    juce::Path normal, toggled;
    // The helper fills in the name and both shapes for a button type it handles. For any other
    // type the result is null; otherwise the caller takes ownership of the new button.
    if (! LookAndFeelDrawing::makeTitleBarButtonShapes (buttonType, name, normal, toggled))
        return nullptr;
    return new CorvaneLookAndFeelDocumentWindowButton (name, juce::Colour (0xffffffff), normal, toggled);
}

void CorvaneLookAndFeel::drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW,
                                          int imageH, const juce::Colour& overlayColour, float imageOpacity,
                                          juce::ImageButton& button)
{
    // The size checks also protect the divisions below, which use the image's width and height.
    if (image == nullptr || ! image->isValid() || image->getWidth() <= 0 || image->getHeight() <= 0)
        return;
    if (! button.isEnabled())
        imageOpacity *= 0.2f;

    // Scaling comes before moving, so the offset is not scaled. A 32 by 32 image drawn at 16 by 16
    // from (4, 2) is halved first, and its far corner lands on (20, 18).
    const auto transform =
        juce::AffineTransform::scale (static_cast<float> (imageW) / static_cast<float> (image->getWidth()),
                                      static_cast<float> (imageH) / static_cast<float> (image->getHeight()))
            .translated (static_cast<float> (imageX), static_cast<float> (imageY));
    // An opaque overlay would cover the picture completely, so the picture is skipped.
    if (! overlayColour.isOpaque())
    {
        g.setOpacity (imageOpacity);
        g.drawImageTransformed (*image, transform, false);
    }
    // Here the image serves as a mask: its alpha channel is filled with the overlay colour. The
    // image opacity is not applied, so the dimming of a disabled button affects only the picture
    // above.
    if (! overlayColour.isTransparent())
    {
        g.setColour (overlayColour);
        g.drawImageTransformed (*image, transform, true);
    }
}

void CorvaneLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                                const juce::String& columnName, int, int width, int height,
                                                bool isMouseOver, bool isMouseDown, int columnFlags)
{
    LookAndFeelDrawing::drawHeaderColumn (g, header, columnName, width, height, isMouseOver, isMouseDown, columnFlags,
                                          header.findColour (juce::TableHeaderComponent::textColourId));
}

void CorvaneLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                                   juce::Image& cachedImage)
{
    // The image is passed by reference, so the blurred shadow is rendered once and reused on later
    // paints until the caller resets it.
    if (cachedImage.isNull())
    {
        cachedImage = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadowGraphics (cachedImage);
        juce::DropShadow (juce::Colour (0xb2000000), 8, { 0, 2 }).drawForPath (shadowGraphics, path);
    }
    // JUCE draws images with the opacity of the current colour, so an opaque one is set first to
    // show the shadow at full strength.
    g.setColour (juce::Colour (0xff000000));
    g.drawImageAt (cachedImage, 0, 0);
    // At 80% opacity, what lies behind the box, including its shadow, shows through a little.
    g.setColour (juce::Colour (0xcc161616));
    g.fillPath (path);
    g.setColour (juce::Colour (0xcc959595));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

int CorvaneLookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox&)
{
    return 20;
}

float CorvaneLookAndFeel::getCallOutBoxCornerSize (const juce::CallOutBox&)
{
    return 9.0f;
}

// Both paths are copied into members, so the local paths in createDocumentWindowButton may go out
// of scope once the button exists.
CorvaneLookAndFeelDocumentWindowButton::CorvaneLookAndFeelDocumentWindowButton (const juce::String& name,
                                                                                juce::Colour colour,
                                                                                const juce::Path& normal,
                                                                                const juce::Path& toggled)
    : juce::Button (name), shapeColour (colour), normalShape (normal), toggledShape (toggled)
{
}

void CorvaneLookAndFeelDocumentWindowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto background = LookAndFeelDrawing::titleBarButtonBackground (*this);
    g.fillAll (background);

    // Disabled or pressed, the glyph drops to 60% opacity.
    auto glyphColour = (! isEnabled() || down) ? shapeColour.withAlpha (static_cast<juce::uint8> (0x99)) : shapeColour;
    if (highlighted)
    {
        // Under the mouse the two colours swap: the square takes the glyph colour and the glyph
        // takes the background's. The background must be filled first, because the glyph colour is
        // translucent while pressed and lets it show through.
        g.fillAll (glyphColour);
        glyphColour = background;
    }
    g.setColour (glyphColour);

    const auto& shape = getToggleState() ? toggledShape : normalShape;
    const auto h = static_cast<float> (getHeight());
    // A centred square as high as the button, less 30% on each side: a height of 30 leaves 12 by
    // 12 for the glyph, whatever the button's width. The shape is fitted into it with its
    // proportions kept.
    const auto square =
        juce::Rectangle<float> (h, h).withCentre (getLocalBounds().toFloat().getCentre()).reduced (0.3f * h);
    g.fillPath (shape, shape.getTransformToScaleToFit (square, true));
}

juce::CaretComponent* CorvaneLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // The caller, normally a text editor, takes ownership of the caret.
    return new FocusedCaret (keyFocusOwner);
}
