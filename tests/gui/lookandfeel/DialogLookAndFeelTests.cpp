/*
 * Exercises the dialog style's palette, fonts, buttons, alerts, progress bars, editors, menus,
 * combo boxes, title bars and sliders, running each case once per main scheme. The fixture owns
 * the style under test and switches the shared main look-and-feel around it, so a colour leaking
 * in from the main scheme shows up as a failure in one of the two runs. Drawing methods are called
 * directly on a canvas whose context records paths, fonts and glyphs, or a whole component is
 * rendered and single pixels are read. Cases that depend on focus or the mouse place their
 * component in a peer window first.
 */
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/DialogLookAndFeel.h"
#include "gui/lookandfeel/LookAndFeelDrawing.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "support/gui/Canvas.h"
#include "support/gui/ComponentProbes.h"
#include "support/gui/PeerMouse.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using corvane::test::Canvas;
using corvane::test::PeerMouseWindow;
const auto dialogPixel = corvane::test::snapshotPixel;

// Every case runs with the main look-and-feel in the dark and in the light scheme: the dialog style
// must look the same under both.
class DialogStyle : public ::testing::TestWithParam<int>
{
protected:
    // GoogleTest constructs the fixture, and with it laf, before calling SetUp, so the main scheme
    // is set while the dialog style already exists.
    void SetUp() override { CorvaneLookAndFeel::getInstance().setColourScheme (GetParam()); }
    // The main look-and-feel outlives the fixture, so scheme 0 is restored for whatever case runs
    // next.
    void TearDown() override { CorvaneLookAndFeel::getInstance().setColourScheme (0); }

    DialogLookAndFeelImpl laf;

    // A 100 x 40 text button drawn with its background and text.
    std::unique_ptr<Canvas> drawTextButton (juce::TextButton& button, bool highlighted, bool down = false)
    {
        button.setLookAndFeel (&laf);
        auto canvas = std::make_unique<Canvas> (button.getWidth(), button.getHeight());
        laf.drawButtonBackground (canvas->g, button, {}, highlighted, down);
        laf.drawButtonText (canvas->g, button, highlighted, down);
        button.setLookAndFeel (nullptr);
        return canvas;
    }
};

INSTANTIATE_TEST_SUITE_P (BothMainSchemes, DialogStyle, ::testing::Values (0, 1));

// Builds an untitled alert with a single OK button through the style's own factory method, and
// takes ownership of the raw pointer it returns. The alert goes on using the style, so laf has to
// outlive it.
std::unique_ptr<juce::AlertWindow> makeAlert (juce::LookAndFeel& laf, juce::MessageBoxIconType icon,
                                              const juce::String& message = "Hi")
{
    return std::unique_ptr<juce::AlertWindow> (laf.createAlertWindow ({}, message, "OK", {}, {}, icon, 1, nullptr));
}
} // namespace

TEST_P (DialogStyle, KeepsItsDarkPalette)
{
    // Values are ARGB with alpha first: 0x80ffffff is white at about half opacity, and 0x00000000
    // is fully transparent.
    const std::pair<int, juce::uint32> rows[] = {
        { juce::ResizableWindow::backgroundColourId, 0xff272727 },
        { juce::AlertWindow::backgroundColourId, 0xff272727 },
        { juce::AlertWindow::textColourId, 0xffffffff },
        { juce::AlertWindow::outlineColourId, 0xff202020 },
        { juce::Label::backgroundColourId, 0x00000000 },
        { juce::Label::textColourId, 0xffffffff },
        { juce::ListBox::backgroundColourId, 0xff2f2f2f },
        { juce::ListBox::textColourId, 0xffffffff },
        { juce::ComboBox::backgroundColourId, 0xff2f2f2f },
        { juce::ComboBox::buttonColourId, 0xffcbcbcb },
        { juce::ComboBox::outlineColourId, 0xff959595 },
        { juce::ComboBox::textColourId, 0xffffffff },
        { juce::ComboBox::arrowColourId, 0x80ffffff },
        { juce::PopupMenu::backgroundColourId, 0xff313131 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff747474 },
        { juce::PopupMenu::textColourId, 0xffffffff },
        { juce::PopupMenu::headerTextColourId, 0x80ffffff },
        { juce::CaretComponent::caretColourId, 0xffffffff },
        { juce::TextButton::buttonColourId, 0xffffffff },
        { juce::TextButton::buttonOnColourId, 0xffffffff },
        { juce::TextButton::textColourOffId, 0xff272727 },
        { juce::TextButton::textColourOnId, 0xff272727 },
        { juce::ToggleButton::textColourId, 0xffffffff },
        { juce::ToggleButton::tickColourId, 0xffffffff },
        { juce::ToggleButton::tickDisabledColourId, 0x80ffffff },
        { juce::Slider::backgroundColourId, 0xff959595 },
        { juce::Slider::thumbColourId, 0xffffffff },
        { juce::Slider::trackColourId, 0xff959595 },
        { juce::Slider::textBoxTextColourId, 0xffffffff },
        { juce::Slider::textBoxBackgroundColourId, 0xff272727 },
        { juce::Slider::textBoxHighlightColourId, 0xffffffff },
        { juce::Slider::textBoxOutlineColourId, 0xff959595 },
        { juce::TooltipWindow::backgroundColourId, 0xff232323 },
        { juce::TooltipWindow::textColourId, 0xffffffff },
        { juce::TooltipWindow::outlineColourId, 0xff202020 },
        { juce::TextEditor::backgroundColourId, 0xff252525 },
        { juce::TextEditor::textColourId, 0xffffffff },
        { juce::TextEditor::highlightColourId, 0xff959595 },
        { juce::TextEditor::highlightedTextColourId, 0xffffffff },
        { juce::TextEditor::focusedOutlineColourId, 0xffffffff },
        { juce::ScrollBar::thumbColourId, 0xff959595 },
        { juce::ProgressBar::foregroundColourId, 0xff43fe65 },
        { juce::ProgressBar::backgroundColourId, 0x33ffffff },
    };
    for (const auto& [id, value] : rows)
        EXPECT_EQ (laf.findColour (id), juce::Colour (value)) << std::hex << id;
    // The title bar case further down relies on this black, which is what it expects to find
    // behind the close button.
    EXPECT_EQ (laf.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground),
               juce::Colour (0xff000000));
    EXPECT_FALSE (laf.darkTextButtons);
}

TEST_P (DialogStyle, HoverFillIsBrightenedByADoubleProperty)
{
    // Only a property holding a double counts; the integer 1 and the string "0.5" leave the plain
    // hover fill 0xff272727. The brightened values agree with juce::Colour::brighter: for 0.5,
    // each channel of 0x27 = 39 becomes 255 - 216 / 1.5 = 111 = 0x6f, and for 0.1 it becomes 255 -
    // 216 / 1.1, cut to 58 = 0x3a.
    const std::pair<juce::var, juce::uint32> rows[] = {
        { juce::var (0.1), 0xff3a3a3a },
        { juce::var (0.5), 0xff6f6f6f },
        { juce::var (1), 0xff272727 },
        { juce::var ("0.5"), 0xff272727 },
    };
    for (const auto& [brightness, expected] : rows)
    {
        juce::TextButton button;
        button.setSize (100, 40);
        button.getProperties().set ("MouseOverColorBrightness", brightness);
        auto canvas = drawTextButton (button, true);
        EXPECT_EQ (canvas->image.getPixelAt (50, 3), juce::Colour (expected)) << brightness.toString();
    }
}

TEST_P (DialogStyle, TextButtonFontFollowsHeightAndProportion)
{
    struct Row
    {
        int height;
        juce::var proportion;
        float expected;
    };
    // Without a proportion the sizes fit 0.6 of the height with a ceiling of 14: 20 gives 12,
    // while 30 would give 18 and is held at 14. A double proportion scales the size and may pass
    // that ceiling, as 30 * 0.6 * 1.5 = 27 does. The integer 2 is ignored, so its row falls back
    // to 14.
    const Row rows[] = {
        { 20, {}, 12.0f },
        { 30, {}, 14.0f },
        { 40, {}, 14.0f },
        { 30, juce::var (1.5), 27.0f },
        { 30, juce::var (2), 14.0f },
    };
    for (const auto& row : rows)
    {
        juce::TextButton button;
        // A void entry leaves the property unset, so the style is tested with no property at all
        // and not with an empty one.
        if (! row.proportion.isVoid())
            button.getProperties().set ("TextButtonFontProportion", row.proportion);
        const auto font = laf.getTextButtonFont (button, row.height);
        EXPECT_FLOAT_EQ (font.getHeight(), row.expected) << row.height;
        EXPECT_EQ (font.getTypefacePtr(), CorvaneFonts::getInterBoldTypeface());
    }
}

TEST_P (DialogStyle, DarkTextButtonsInvertTheColours)
{
    struct Row
    {
        bool dark, highlighted;
        juce::uint32 fill, text;
    };
    // Hovering swaps fill and text, and so does the dark flag, so the two together cancel out: the
    // last row has the same colours as the first.
    const Row rows[] = {
        { false, false, 0xffffffff, 0xff272727 },
        { false, true, 0xff272727, 0xffffffff },
        { true, false, 0xff272727, 0xffffffff },
        { true, true, 0xffffffff, 0xff272727 },
    };
    for (const auto& row : rows)
    {
        laf.darkTextButtons = row.dark;
        juce::TextButton button ("Go");
        button.setSize (100, 40);
        auto canvas = drawTextButton (button, row.highlighted);
        // This pixel lies at mid-height near the left end, inside the rounded shape but clear of
        // the centred text.
        EXPECT_EQ (canvas->image.getPixelAt (12, 20), juce::Colour (row.fill)) << row.dark << row.highlighted;
        // Without this guard the loop below would pass on a button that drew no text.
        ASSERT_FALSE (canvas->context.glyphColours.empty());
        for (const auto colour : canvas->context.glyphColours)
            EXPECT_EQ (colour, juce::Colour (row.text)) << row.dark << row.highlighted;
    }
}

TEST_P (DialogStyle, OnlyLeftAndRightConnectionsSquareTheEnds)
{
    // Connections above or below must leave the ends round, even when both are set. The last row
    // squares the left end alone, which also shows that the two ends are handled separately.
    const std::pair<int, bool> rows[] = {
        { 0, false },
        { juce::Button::ConnectedOnTop, false },
        { juce::Button::ConnectedOnBottom, false },
        { juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom, false },
        { juce::Button::ConnectedOnLeft, true },
    };
    for (const auto& [flags, squareLeft] : rows)
    {
        juce::TextButton button;
        button.setSize (100, 40);
        button.setConnectedEdges (flags);
        auto canvas = drawTextButton (button, false);
        // A rounded end does not fill its corner pixel completely, so full alpha at (2, 2) means a
        // square end. The pixel at x = 97 is its mirror image in a button 100 wide, since 99 - 2 =
        // 97.
        EXPECT_EQ (canvas->image.getPixelAt (2, 2).getAlpha() == 0xff, squareLeft) << flags;
        EXPECT_EQ (canvas->image.getPixelAt (97, 2).getAlpha(), 0) << flags;
    }
}

TEST_P (DialogStyle, DefaultFontsGoToInterByWholeWordsOfTheirStyle)
{
    // Matching ignores case and works on whole words: "Semi Bold" contains the word and gets the
    // bold face, while "SemiBold" and "Boldest" fall through to regular. Bold is preferred when
    // italic is named as well.
    const std::pair<const char*, juce::Typeface::Ptr> rows[] = {
        { "Bold", CorvaneFonts::getInterBoldTypeface() },        { "bold", CorvaneFonts::getInterBoldTypeface() },
        { "Bold Italic", CorvaneFonts::getInterBoldTypeface() }, { "Semi Bold", CorvaneFonts::getInterBoldTypeface() },
        { "Oblique", CorvaneFonts::getInterItalicTypeface() },   { "Italic", CorvaneFonts::getInterItalicTypeface() },
        { "SemiBold", CorvaneFonts::getInterRegularTypeface() }, { "Boldest", CorvaneFonts::getInterRegularTypeface() },
        { "Regular", CorvaneFonts::getInterRegularTypeface() },
    };
    for (const auto& [style, expected] : rows)
    {
        juce::Font font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain);
        font.setTypefaceStyle (style);
        EXPECT_EQ (laf.getTypefaceForFont (font), expected) << style;
    }

    // A font asked for by its own name must not be redirected. The check only requires some
    // typeface other than the three Inter ones, so it does not depend on which fonts are
    // installed.
    const juce::Font other ("DejaVu Sans", 12.0f, juce::Font::bold);
    const auto typeface = laf.getTypefaceForFont (other);
    ASSERT_NE (typeface, nullptr);
    for (const auto& inter : { CorvaneFonts::getInterRegularTypeface(), CorvaneFonts::getInterBoldTypeface(),
                               CorvaneFonts::getInterItalicTypeface() })
        EXPECT_NE (typeface, inter);
}

TEST_P (DialogStyle, AlertIconsStandWholeBesideTheMessageAndAMessageAloneIsCentred)
{
    for (const auto icon : { juce::MessageBoxIconType::WarningIcon, juce::MessageBoxIconType::InfoIcon,
                             juce::MessageBoxIconType::QuestionIcon, juce::MessageBoxIconType::NoIcon })
    {
        SCOPED_TRACE (static_cast<int> (icon));
        auto alert = makeAlert (laf, icon);
        const auto area = LookAndFeelDrawing::alertIconArea (*alert);
        if (icon != juce::MessageBoxIconType::NoIcon)
        {
            // Whole inside the frame, in the column left of the message.
            ASSERT_FALSE (area.isEmpty());
            EXPECT_TRUE (alert->getLocalBounds().reduced (2).contains (area)) << area.toString();
            EXPECT_LE (area.getRight(), LookAndFeelDrawing::alertIconColumn);
            // Inside the triangle and the circle, left of the glyph: the message's colour.
            EXPECT_EQ (
                dialogPixel (*alert, area.getX() + area.getWidth() * 3 / 10, area.getY() + area.getHeight() * 8 / 10),
                alert->findColour (juce::AlertWindow::textColourId));
        }
        else
        {
            EXPECT_TRUE (area.isEmpty());
        }

        const auto snapshot = alert->createComponentSnapshot (alert->getLocalBounds());
        // The limits start crossed over, so a message with no bright pixel leaves maxX below minX
        // and fails the assertion after the loop.
        int minX = alert->getWidth(), maxX = -1;
        // The message band: below the top margin, above the buttons, right of the icon.
        const int firstX = area.isEmpty() ? 0 : area.getRight() + 1;
        for (int y = 30; y < alert->getHeight() - 40 - 20; ++y)
        {
            for (int x = firstX; x < alert->getWidth(); ++x)
            {
                // The message is white on a dark background, so a high red value picks out its
                // strokes and drops the faint antialiased edges.
                if (snapshot.getPixelAt (x, y).getRed() > 0xc0)
                {
                    minX = juce::jmin (minX, x);
                    maxX = juce::jmax (maxX, x);
                }
            }
        }
        ASSERT_GE (maxX, minX);
        if (area.isEmpty())
            EXPECT_NEAR ((minX + maxX) / 2.0, alert->getWidth() / 2.0, 3.0);
        else
            EXPECT_GE (minX, LookAndFeelDrawing::alertIconColumn);
    }
}

TEST_P (DialogStyle, AlertButtonHeightsOfTheOnlineStyles)
{
    const std::pair<juce::LookAndFeel*, int> rows[] = {
        { &PopupAlertsLookAndFeel::getInstance(), 35 },
        { &TavrelLookAndFeel::getInstance(), 40 },
        { &laf, 40 },
    };
    for (const auto& [style, height] : rows)
    {
        auto alert = makeAlert (*style, juce::MessageBoxIconType::NoIcon);
        // Confirms that the alert really uses the style that created it; otherwise the height
        // below could come from a different one.
        EXPECT_EQ (&alert->getLookAndFeel(), style);
        ASSERT_EQ (alert->getNumButtons(), 1);
        for (auto* child : alert->getChildren())
        {
            // An alert may have children of other kinds, so buttons are picked out by type. The
            // count asserted above rules out an alert without any button.
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
            {
                EXPECT_EQ (button->getHeight(), height);
            }
        }
    }
    const auto font = PopupAlertsLookAndFeel::getInstance().getAlertWindowFont();
    EXPECT_EQ (font.getTypefacePtr(), CorvaneFonts::getInterBoldTypeface());
    EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
    EXPECT_EQ (laf.getAlertWindowFont().getTypefacePtr(), CorvaneFonts::getInterRegularTypeface());
}

TEST_P (DialogStyle, SquareProgressBarsWriteTheirTextSmallAndWhite)
{
    // The bar keeps a reference to this variable, so it is declared first and outlives the bar.
    double progress = 0.5;
    juce::ProgressBar bar (progress);
    bar.setSize (30, 30);
    Canvas square (30, 30);
    laf.drawProgressBar (square.g, bar, 30, 30, 0.5, "50%");
    ASSERT_FALSE (square.context.fonts.empty());
    EXPECT_EQ (square.context.fonts.back().getTypefacePtr(), CorvaneFonts::getInterRegularTypeface());
    EXPECT_FLOAT_EQ (square.context.fonts.back().getHeight(), 12.0f);
    ASSERT_FALSE (square.context.glyphColours.empty());
    for (const auto colour : square.context.glyphColours)
        EXPECT_EQ (colour, juce::Colour (0xffffffff));
    // The text has to start inside the square with 2 pixels taken off each side, which leaves 2 to
    // 28 in both directions.
    for (const auto origin : square.context.glyphOrigins)
        EXPECT_TRUE (juce::Rectangle<float> (2.0f, 2.0f, 26.0f, 26.0f).contains (origin)) << origin.toString();

    bar.setSize (200, 30);
    Canvas wide (200, 30);
    laf.drawProgressBar (wide.g, bar, 200, 30, 0.5, "50%");
    // A bar much wider than it is high still writes its text, but not at the small size of 12 used
    // for square ones.
    ASSERT_FALSE (wide.context.glyphOrigins.empty());
    for (const auto height : wide.context.fontHeights)
        EXPECT_NE (height, 12.0f);
}

TEST_P (DialogStyle, EditorOutlineByPlaceStateAndFocus)
{
    // The editor needs a window with a native peer, because it cannot take keyboard focus without
    // one.
    PeerMouseWindow window ({ 100, 100, 300, 100 });
    juce::TextEditor editor;
    window.addAndMakeVisible (editor);
    editor.setBounds (10, 10, 200, 30);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff123456));
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff654321));

    // Draws the outline on a fresh canvas and returns the colour of each recorded path. Comparing
    // whole vectors therefore also checks the count: one entry means a single outline, and an
    // empty vector means nothing was drawn.
    const auto outlineColours = [&]
    {
        Canvas canvas (200, 30);
        laf.drawTextEditorOutline (canvas.g, 200, 30, editor);
        std::vector<juce::Colour> colours;
        for (const auto& filled : canvas.context.paths)
            colours.push_back (filled.colour);
        return colours;
    };
    using Colours = std::vector<juce::Colour>;
    EXPECT_EQ (outlineColours(), Colours { juce::Colour (0xff123456) });

    ASSERT_TRUE (window.focus (editor));
    EXPECT_EQ (outlineColours(), Colours { juce::Colour (0xff654321) });
    // The focused colour is kept for editors that can be typed in, so a read-only one shows the
    // normal outline.
    editor.setReadOnly (true);
    EXPECT_EQ (outlineColours(), Colours { juce::Colour (0xff123456) });
    editor.setEnabled (false);
    EXPECT_TRUE (outlineColours().empty());

    // Enabled again, the editor would show its normal outline in the window, so the empty result
    // below can only be due to its new parent, the alert.
    editor.setEnabled (true);
    auto alert = makeAlert (laf, juce::MessageBoxIconType::NoIcon);
    alert->addAndMakeVisible (editor);
    EXPECT_TRUE (outlineColours().empty());
    // The editor is a local variable that the alert does not own, so it is taken out before the
    // alert is destroyed.
    alert->removeChildComponent (&editor);
}

TEST_P (DialogStyle, PopupSectionHeadersAreBold16)
{
    Canvas canvas (200, 30);
    laf.drawPopupMenuSectionHeader (canvas.g, { 0, 0, 200, 30 }, "Section");
    ASSERT_FALSE (canvas.context.fonts.empty());
    EXPECT_EQ (canvas.context.fonts.back().getTypefacePtr(), CorvaneFonts::getInterBoldTypeface());
    EXPECT_FLOAT_EQ (canvas.context.fonts.back().getHeight(), 16.0f);
    ASSERT_FALSE (canvas.context.glyphColours.empty());
    // The same half-transparent white that the palette case expects for headerTextColourId.
    EXPECT_EQ (canvas.context.glyphColours.front(), juce::Colour (0x80ffffff));
    EXPECT_GE (canvas.context.glyphOrigins.front().x, 12.0f);
}

TEST_P (DialogStyle, ComboBoxesLightUpUnderTheMouse)
{
    PeerMouseWindow window ({ 100, 100, 300, 100 });
    juce::ComboBox box;
    box.setLookAndFeel (&laf);
    window.addAndMakeVisible (box);
    box.setBounds (10, 10, 150, 30);
    // The mouse first goes to a point outside the box, which covers x from 10 to 160 and y from 10
    // to 40, so that the normal state is known and not left over from an earlier position.
    window.hover ({ 250.0f, 80.0f });
    EXPECT_EQ (dialogPixel (box, 6, 15), juce::Colour (0xff2f2f2f));
    window.hover ({ 60.0f, 25.0f });
    EXPECT_EQ (dialogPixel (box, 6, 15), juce::Colour (0xffcbcbcb));
    window.hover ({ 250.0f, 80.0f });
    box.setLookAndFeel (nullptr);
}

TEST_P (DialogStyle, TitleBarButtonsOnTheWindowsWidgetBackground)
{
    // The button types are the single flags 1, 2 and 4; 3 combines two of them and names no
    // button, so nothing is created.
    EXPECT_EQ (laf.createDocumentWindowButton (3), nullptr);
    juce::DocumentWindow window ("w", juce::Colours::grey, juce::DocumentWindow::allButtons, false);
    window.setSize (300, 200);
    window.setLookAndFeel (&laf);
    // Setting the look-and-feel makes the window rebuild its title bar buttons, so they are
    // fetched only afterwards; pointers taken earlier would dangle.
    auto* close = dynamic_cast<DialogLookAndFeelImplDocumentWindowButton*> (window.getCloseButton());
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->getName(), "close");
    EXPECT_EQ (dialogPixel (*close, 0, 0), juce::Colour (0xff000000));

    auto* maximise = window.getMaximiseButton();
    ASSERT_NE (maximise, nullptr);
    const auto normal = maximise->createComponentSnapshot (maximise->getLocalBounds());
    // The toggled button must look different from the normal one. Both are rendered and compared
    // pixel by pixel until the first difference is found.
    maximise->setToggleState (true, juce::dontSendNotification);
    const auto toggled = maximise->createComponentSnapshot (maximise->getLocalBounds());
    bool differs = false;
    for (int y = 0; y < normal.getHeight() && ! differs; ++y)
        for (int x = 0; x < normal.getWidth() && ! differs; ++x)
            differs = normal.getPixelAt (x, y) != toggled.getPixelAt (x, y);
    EXPECT_TRUE (differs);
    window.setLookAndFeel (nullptr);
}

TEST_P (DialogStyle, SliderThumbsHaveAWhiteRing)
{
    for (const auto& [height, diameter] : { std::pair { 10, 8 }, std::pair { 20, 12 } })
    {
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setSize (100, height);
        // A green thumb can be told apart from the ring; the palette's own thumb colour is white,
        // just like the ring.
        slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xff00ff00));
        EXPECT_EQ (laf.getSliderThumbRadius (slider), diameter);
        Canvas canvas (100, height);
        laf.drawLinearSlider (canvas.g, 0, 0, 100, height, 50.0f, 0.0f, 100.0f, juce::Slider::LinearHorizontal, slider);
        ASSERT_GE (canvas.context.paths.size(), 2u);
        // Paths are recorded in drawing order: the thumb's fill comes next to last and the ring
        // last, on top of it. The ring is a tenth wider than the thumb, so 12 gives 13.2 and 8
        // gives 8.8.
        const auto& ring = canvas.context.paths.back();
        EXPECT_EQ (ring.colour, juce::Colour (0xffffffff));
        EXPECT_NEAR (ring.path.getBounds().getWidth(), diameter * 1.1f, 0.05f);
        EXPECT_EQ (canvas.context.paths[canvas.context.paths.size() - 2].colour, juce::Colour (0xff00ff00));
    }
}
