/*
 * Draws the browser-button, quick-search, sort-box and search-box styles into off-screen images
 * and checks chosen pixels, font heights and label bounds. Three styles come from getter functions
 * that share one instance while somebody holds it; the quick-search style is built directly and
 * takes its colours as plain fields. The drawing helpers size a component, call one drawing method
 * of the style on a Canvas and return the image. Probes sit just inside and just outside an edge,
 * so an expected 0 means that the shape ends before that pixel. Where a style is attached to a
 * component, it is detached again before the style goes out of scope.
 */
#include "gui/lookandfeel/DiscoverLookAndFeels.h"
#include "support/gui/Canvas.h"

#include <gtest/gtest.h>

// This file's names stay its own when the program's files compile in batches.
namespace discover_look_and_feels_tests
{

namespace
{
using corvane::test::Canvas;

// Packs alpha and colour into one number, so that a single comparison also catches a wrong
// transparency. An untouched pixel reads 0.
juce::uint32 pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

// The fill of a 100 x 30 browser button in each state.
juce::Image drawBrowserButton (juce::TextButton& button, bool highlighted, bool down)
{
    // The shared pointer keeps the style alive during the drawing. When no caller holds one too,
    // the instance ends with this call and the next call makes a new one.
    auto style = getTavrelDiscoverBrowserButtonLookAndFeel();
    Canvas canvas (button.getWidth(), button.getHeight());
    // Red is passed as the background colour on purpose: the expected fills are greys, so a style
    // that used the argument would fail.
    style->drawButtonBackground (canvas.g, button, juce::Colours::red, highlighted, down);
    return canvas.image;
}

// The greys fit a base of 26 with 4 added for hover and 2 taken off for a press: 30, 24, and 26 +
// 4 - 2 = 28 for both. The probe at (50, 15) is the middle of the pill.
TEST (DiscoverBrowserButtonStyle, FillsADarkPillByState)
{
    juce::TextButton button ("Show all");
    button.setSize (100, 30);
    EXPECT_EQ (pixel (drawBrowserButton (button, false, false), 50, 15), 0xff1a1a1au);
    EXPECT_EQ (pixel (drawBrowserButton (button, true, false), 50, 15), 0xff1e1e1eu);
    EXPECT_EQ (pixel (drawBrowserButton (button, false, true), 50, 15), 0xff181818u);
    EXPECT_EQ (pixel (drawBrowserButton (button, true, true), 50, 15), 0xff1c1c1cu);
    EXPECT_EQ (pixel (drawBrowserButton (button, false, false), 0, 0), 0u); // corner 13.5

    // Neither the button's own colour nor its disabled state changes the fill: the pixel must stay
    // at the base grey.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::green);
    button.setEnabled (false);
    EXPECT_EQ (pixel (drawBrowserButton (button, false, false), 50, 15), 0xff1a1a1au);
}

TEST (DiscoverBrowserButtonStyle, FontFollowsHeightAndADoubleProportion)
{
    auto style = getTavrelDiscoverBrowserButtonLookAndFeel();
    juce::TextButton button;
    // The font is 0.6 of the height, 30 * 0.6 = 18, and the property multiplies that: 18 * 0.5 =
    // 9.
    EXPECT_FLOAT_EQ (style->getTextButtonFont (button, 30).getHeight(), 18.0f);
    button.getProperties().set ("TextButtonFontProportion", 0.5);
    EXPECT_FLOAT_EQ (style->getTextButtonFont (button, 30).getHeight(), 9.0f);
    // The proportion counts when the property holds a double. The text "0.5" and the integer 2
    // both leave the height at 18, where 2 would otherwise give 36.
    button.getProperties().set ("TextButtonFontProportion", "0.5");
    EXPECT_FLOAT_EQ (style->getTextButtonFont (button, 30).getHeight(), 18.0f);
    button.getProperties().set ("TextButtonFontProportion", 2);
    EXPECT_FLOAT_EQ (style->getTextButtonFont (button, 30).getHeight(), 18.0f);
}

TEST (DiscoverBrowserButtonStyle, OneInstanceWhileHeld)
{
    auto first = getTavrelDiscoverBrowserButtonLookAndFeel();
    auto second = getTavrelDiscoverBrowserButtonLookAndFeel();
    EXPECT_EQ (first, second);
    // The weak pointer watches the instance without owning it. Both shared pointers have to go
    // before it can expire, which shows that the getter itself keeps no owning reference.
    std::weak_ptr<TavrelDiscoverBrowserButtonLookAndFeel> watch = first;
    first.reset();
    second.reset();
    EXPECT_TRUE (watch.expired());
    EXPECT_NE (getTavrelDiscoverBrowserButtonLookAndFeel(), nullptr);
}

// Draws the field with the given menu state. A null menuIsOpen leaves the property unset, which is
// a different case from a property that holds a closed value.
juce::Image drawSearchField (GlobalSearchComponentTextEditorLookAndFeel& style, int width, int height,
                             const juce::var* menuIsOpen)
{
    juce::TextEditor editor;
    editor.setSize (width, height);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff161616));
    if (menuIsOpen != nullptr)
        editor.getProperties().set ("MenuIsOpen", *menuIsOpen);
    Canvas canvas (width, height);
    style.fillTextEditorBackground (canvas.g, width, height, editor);
    return canvas.image;
}

// Traces the open shape at 200 x 30. The lower corners at (0, 29) and (199, 29) are filled, so
// they are square, while (0, 1) is empty because the upper corners are round. The separator covers
// x from 10 to 189 on row 27, 10 pixels short of either side; the pixels next to its ends and
// above it keep the background.
TEST (QuickSearchStyle, TheFieldOpensOnlyForTheTextTrue)
{
    GlobalSearchComponentTextEditorLookAndFeel style;
    style.separatorColour = juce::Colour (0xff959595);
    const juce::var open ("true");
    const auto opened = drawSearchField (style, 200, 30, &open);
    EXPECT_EQ (pixel (opened, 0, 15), 0xff161616u);
    EXPECT_EQ (pixel (opened, 0, 29), 0xff161616u);
    EXPECT_EQ (pixel (opened, 199, 29), 0xff161616u);
    EXPECT_EQ (pixel (opened, 0, 1), 0u);
    EXPECT_EQ (pixel (opened, 10, 27), 0xff959595u);
    EXPECT_EQ (pixel (opened, 189, 27), 0xff959595u);
    EXPECT_EQ (pixel (opened, 9, 27), 0xff161616u);
    EXPECT_EQ (pixel (opened, 190, 27), 0xff161616u);
    EXPECT_EQ (pixel (opened, 100, 26), 0xff161616u);

    // One pixel more in height leaves the separator on row 27 and the left edge filled, so an odd
    // height does not blur or shift the line there.
    const auto tall = drawSearchField (style, 200, 31, &open);
    EXPECT_EQ (pixel (tall, 0, 15), 0xff161616u);
    EXPECT_EQ (pixel (tall, 50, 27), 0xff959595u);

    // The match is exact on the text "true": other letter case counts as closed. Closed means
    // round lower corners, hence the empty (0, 29), and no separator on row 27.
    const juce::var closedTexts[] = { juce::var ("TRUE"), juce::var ("false") };
    for (const auto& closed : closedTexts)
    {
        const auto pill = drawSearchField (style, 200, 30, &closed);
        EXPECT_EQ (pixel (pill, 0, 29), 0u) << closed.toString();
        EXPECT_EQ (pixel (pill, 100, 27), 0xff161616u) << closed.toString();
    }
    EXPECT_EQ (pixel (drawSearchField (style, 200, 30, nullptr), 0, 29), 0u);

    // With separatorColour left at its initial value, an open field shows its plain background
    // where the line would be.
    GlobalSearchComponentTextEditorLookAndFeel unschemed;
    EXPECT_EQ (pixel (drawSearchField (unschemed, 200, 30, &open), 50, 27), 0xff161616u);
}

// In a 20 x 20 box the open marker points down: row 7 is filled at x = 5 and x = 10, while rows 5
// and 14 lie outside. The closed marker is the same triangle with x and y swapped, so it points
// right. The red argument must not show.
TEST (QuickSearchStyle, TreeMarkersAreTrianglesInTheArrowColour)
{
    GlobalSearchComponentTextEditorLookAndFeel style;
    style.arrowColour = juce::Colour (0xff204080);
    const auto draw = [&] (bool open, bool over)
    {
        Canvas canvas (20, 20);
        style.drawTreeviewPlusMinusBox (canvas.g, { 0.0f, 0.0f, 20.0f, 20.0f }, juce::Colours::red, open, over);
        return canvas.image;
    };
    const auto open = draw (true, false);
    EXPECT_EQ (pixel (open, 10, 7), 0xff204080u);
    EXPECT_EQ (pixel (open, 5, 7), 0xff204080u);
    EXPECT_EQ (pixel (open, 10, 14), 0u);
    EXPECT_EQ (pixel (open, 10, 5), 0u);
    EXPECT_EQ (pixel (open, 1, 7), 0u);

    const auto closed = draw (false, false);
    EXPECT_EQ (pixel (closed, 7, 10), 0xff204080u);
    EXPECT_EQ (pixel (closed, 7, 5), 0xff204080u);
    EXPECT_EQ (pixel (closed, 14, 10), 0u);
    EXPECT_EQ (pixel (closed, 5, 10), 0u);

    // Hovering lowers the alpha to 0xb2, which is 178 or about 0.7 of 255. The pixel is stored
    // premultiplied by that alpha, so converting it back can move a channel by one; hence the
    // tolerance.
    const auto hovered = draw (true, true).getPixelAt (10, 7);
    EXPECT_EQ (hovered.getAlpha(), 0xb2);
    EXPECT_NEAR (hovered.getRed(), 0x20, 1);
    EXPECT_NEAR (hovered.getBlue(), 0x80, 1);

    GlobalSearchComponentTextEditorLookAndFeel unschemed;
    Canvas canvas (20, 20);
    unschemed.drawTreeviewPlusMinusBox (canvas.g, { 0.0f, 0.0f, 20.0f, 20.0f }, juce::Colours::red, true, false);
    EXPECT_EQ (pixel (canvas.image, 10, 7), 0u);
}

// A 200 x 65 box (s = 1) with an opaque white arrow colour.
juce::Image drawSortBox (juce::ComboBox& box)
{
    auto style = getTavrelSortLookAndFeel();
    // The style is a local of this helper, so the box must let go of it before returning; JUCE
    // asserts in debug builds when a look-and-feel is destroyed while a component still refers to
    // it.
    box.setLookAndFeel (style.get());
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    // At least one pixel each way gives the canvas a real image even for a box without a size.
    Canvas canvas (juce::jmax (1, box.getWidth()), juce::jmax (1, box.getHeight()));
    style->drawComboBox (canvas.g, box.getWidth(), box.getHeight(), false, 0, 0, 0, 0, box);
    box.setLookAndFeel (nullptr);
    return canvas.image;
}

TEST (SortBoxStyle, ArrowsFollowTheProperties)
{
    juce::ComboBox box ("Sort");
    box.setSize (200, 65);
    // Probes on the strokes: the chevrons' upper apex (x0 + 6, cy - 9.5 + 1) with x0 = 167, and the
    // up arrow's shaft at xu = 165.5, the down arrow's at xd = 177.5, halfway along.
    const auto chevron = [] (const juce::Image& image) { return image.getPixelAt (173, 24).getAlpha(); };
    const auto upShaft = [] (const juce::Image& image) { return image.getPixelAt (165, 32).getAlpha(); };
    const auto downShaft = [] (const juce::Image& image) { return image.getPixelAt (177, 32).getAlpha(); };

    // Without properties the box draws its border but no arrows. Its inside stays transparent, so
    // the alpha at a probe shows an arrow by itself.
    auto plain = drawSortBox (box);
    EXPECT_EQ (chevron (plain), 0);
    EXPECT_EQ (upShaft (plain), 0);
    EXPECT_EQ (pixel (plain, 100, 0), 0xff4c4c4cu);

    box.getProperties().set ("DrawSortArrows", true);
    auto sorted = drawSortBox (box);
    EXPECT_EQ (upShaft (sorted), 255);
    EXPECT_EQ (downShaft (sorted), 255);
    EXPECT_EQ (chevron (sorted), 0);

    // Choice arrows take precedence: DrawSortArrows is still true here, yet the up shaft
    // disappears.
    box.getProperties().set ("DrawChoiceArrows", "true");
    auto both = drawSortBox (box);
    EXPECT_GT (chevron (both), 200);
    EXPECT_EQ (upShaft (both), 0);

    box.getProperties().set ("DrawChoiceArrows", "TRUE");
    EXPECT_EQ (chevron (drawSortBox (box)), 0);

    // DrawChoiceArrows accepts the boolean true as well as the text "true", though not "TRUE" as
    // above.
    box.getProperties().set ("DrawChoiceArrows", true);
    // The strongest arrow pixel: fully covered, so it shows the arrow colour's alpha itself.
    const auto strongest = [] (const juce::Image& image)
    {
        int alpha = 0;
        for (int y = 10; y < 55; ++y)
            for (int x = 160; x < 190; ++x)
                alpha = juce::jmax (alpha, static_cast<int> (image.getPixelAt (x, y).getAlpha()));
        return alpha;
    };
    EXPECT_EQ (strongest (drawSortBox (box)), 255);
    juce::Component parent;
    parent.addAndMakeVisible (box);
    parent.setEnabled (false);
    // The box is disabled through its parent, since isEnabled() is false under a disabled parent.
    // The arrows then have half their alpha: 255 / 2 = 127.5, rounded to 128.
    EXPECT_EQ (strongest (drawSortBox (box)), 128);
    parent.removeChildComponent (&box);
}

TEST (SortBoxStyle, FontsLabelAndSmallBoxes)
{
    auto style = getTavrelSortLookAndFeel();
    juce::ComboBox box;
    box.setSize (120, 36);
    // The font shrinks with the box: 13.504 at height 36 and 13.504 * 26 / 36, about 9.75, at
    // height 26. The menu font is 13.504 too.
    EXPECT_FLOAT_EQ (style->getComboBoxFont (box).getHeight(), 13.504f);
    EXPECT_FLOAT_EQ (style->getPopupMenuFont().getHeight(), 13.504f);
    box.setSize (120, 26);
    EXPECT_FLOAT_EQ (style->getComboBoxFont (box).getHeight(), 26.0f * 13.504f / 36.0f);

    juce::Label label;
    style->positionComboBoxText (box, label);
    // The label starts at (1, 1) and is 26 - 2 = 24 high, but it keeps the full width of 120.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 120, 24));
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);

    // These boxes have no room for the arrows at the right. No pixel is compared; drawing them
    // just has to finish normally.
    for (const auto& size : { juce::Point<int> (10, 65), juce::Point<int> (1, 1) })
    {
        box.setSize (size.x, size.y);
        box.getProperties().set ("DrawSortArrows", true);
        drawSortBox (box);
    }

    const auto item = [&] (bool ticked)
    {
        Canvas canvas (120, 24);
        style->drawPopupMenuItem (canvas.g, { 0, 0, 120, 24 }, false, true, false, ticked, false, "Newest", {}, nullptr,
                                  nullptr);
        return canvas.image;
    };
    // A ticked entry must look exactly like an unticked one, so the two images are compared pixel
    // by pixel. ASSERT stops at the first difference and so reports one position, not thousands.
    const auto ticked = item (true);
    const auto unticked = item (false);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ (pixel (ticked, x, y), pixel (unticked, x, y)) << x << "," << y;
}

TEST (DiscoverSearchBoxStyle, APillInTheFieldsBackground)
{
    auto style = getTavrelTextEditorLookAndFeel();
    juce::TextEditor editor;
    editor.setSize (200, 30);
    const auto draw = [&]
    {
        Canvas canvas (200, 30);
        style->fillTextEditorBackground (canvas.g, 200, 30, editor);
        return canvas.image;
    };
    // Attaching the style lets the editor's colour lookup reach the style's own default,
    // 0xff202020. A colour set on the editor later takes its place.
    editor.setLookAndFeel (style.get());
    const auto plain = draw();
    EXPECT_EQ (pixel (plain, 100, 15), 0xff202020u);
    EXPECT_EQ (pixel (plain, 0, 0), 0u);
    EXPECT_EQ (pixel (plain, 0, 15), 0xff202020u);
    EXPECT_EQ (style->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0x00000000));

    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff305070));
    EXPECT_EQ (pixel (draw(), 100, 15), 0xff305070u);
    editor.setLookAndFeel (nullptr);
    // The local pointer still holds the style, so the getter must return this same instance.
    EXPECT_EQ (getTavrelTextEditorLookAndFeel(), style);
}
} // namespace

} // namespace discover_look_and_feels_tests
