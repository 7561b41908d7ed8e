/*
 * Checks the main look-and-feel: its colour tables, change messages, button and combo box shapes,
 * alerts, window buttons and call-out box. Most tests use one shared instance, and the fixture
 * puts its scheme back to dark after each of them. Small shapes are checked as recorded vector
 * paths, larger ones by snapshot pixels over a coloured backdrop. Two helpers find a recorded path
 * at a point and test whether it runs along a given segment with a given thickness.
 */
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/LookAndFeelDrawing.h"
#include "support/gui/ComponentProbes.h"
#include "support/gui/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using corvane::test::Backdrop;
using corvane::test::RecordingGraphicsContext;
const auto lookPixel = corvane::test::snapshotPixel;

// Each test leaves the shared instance in the dark scheme.
class MainLookAndFeel : public ::testing::Test
{
protected:
    CorvaneLookAndFeel& laf = CorvaneLookAndFeel::getInstance();
    // googletest runs this after a failed assertion too, so a test that stops halfway in the light
    // scheme does not affect the next.
    void TearDown() override { laf.setColourScheme (0); }
};

// The recorded shape that covers the point, drawn last.
const juce::Path* lastShapeAt (const RecordingGraphicsContext& context, juce::Point<float> point)
{
    // Searches from the end because later shapes lie on top of earlier ones. The pointer leads
    // into the context's own list, so use it while the context is alive and before more is drawn.
    // Gives null when no shape covers the point.
    for (auto filled = context.paths.rbegin(); filled != context.paths.rend(); ++filled)
        if (filled->path.contains (point))
            return &filled->path;
    return nullptr;
}

// A stroke of thickness t along a segment covers the points within t/2 of it, and no others.
void expectSegmentStroke (const juce::Path* stroke, juce::Point<float> from, juce::Point<float> to, float thickness)
{
    // Stops this helper alone; the calling test carries on.
    ASSERT_NE (stroke, nullptr);
    const auto middle = (from + to) / 2.0f;
    const auto direction = (to - from) / from.getDistanceFrom (to);
    // The direction turned by a right angle, with length 1, so that steps along it are in pixels.
    const juce::Point<float> normal (-direction.y, direction.x);
    for (const float side : { 1.0f, -1.0f })
    {
        // For a thickness of 1.8 the edge lies 0.9 from the line. The stroke must cover 0.81 and
        // must not cover 0.99, which leaves a little room for rounding.
        EXPECT_TRUE (stroke->contains (middle + normal * (side * thickness * 0.45f))) << from.toString();
        EXPECT_FALSE (stroke->contains (middle + normal * (side * thickness * 0.55f))) << from.toString();
    }
}
} // namespace

// Reads each colour by its numeric id in both schemes, so a changed table entry fails with its id
// in the message.
TEST_F (MainLookAndFeel, ColourSchemesSetTheirTables)
{
    // Two colours per id, one for each scheme. Many are equal in both, and those must survive a
    // change as well.
    struct Row
    {
        int id;
        juce::uint32 dark, light;
    };
    const Row rows[] = {
        { 0x1005700, 0xff000000, 0xff000000 }, { 0x1001810, 0xffffffff, 0xffffffff },
        { 0x1001800, 0xff161616, 0xff161616 }, { 0x1001820, 0xff292929, 0xff292929 },
        { 0x1000280, 0x00000000, 0x00000000 }, { 0x1002820, 0xffffffff, 0xffffffff },
        { 0x1002800, 0xff000000, 0xff000000 }, { 0x1003800, 0xffffffff, 0xff000000 },
        { 0x1003810, 0xff2f2f2f, 0xffdddcdc }, { 0x1003830, 0xff6f657b, 0xffaf9dc4 },
        { 0x1000b00, 0x00000000, 0x00ffffff }, { 0x1000c00, 0xff959595, 0xff959595 },
        { 0x1000a00, 0xffffffff, 0xffffffff }, { 0x1000e00, 0xffffffff, 0xffffffff },
        { 0x1000700, 0xff2f2f2f, 0xffdddcdc }, { 0x1000900, 0xff6f657b, 0xffaf9dc4 },
        { 0x1000600, 0xffffffff, 0xff000000 }, { 0x1000100, 0xffffffff, 0xffffffff },
        { 0x1000101, 0xffffffff, 0xffffffff }, { 0x1000103, 0xff000000, 0xff000000 },
        { 0x1000102, 0xff000000, 0xff000000 }, { 0x1001b00, 0xff000000, 0xff000000 },
        { 0x1001c00, 0xffffffff, 0xffffffff }, { 0x1001c10, 0xff000000, 0xff000000 },
        { 0x1000200, 0x00000000, 0x00ffffff }, { 0x1000202, 0xff4c4c4c, 0xff4c4c4c },
        { 0x1000400, 0xff959595, 0xff6b6b6b }, { 0x1001200, 0xffffffff, 0xffffffff },
        { 0x1001310, 0xffffffff, 0xffffffff }, { 0x1001300, 0xffc78bd5, 0xffc78bd5 },
        { 0x1001700, 0x00000000, 0x00000000 }, { 0x1001500, 0xe0000000, 0xe0000000 },
        { 0x1001600, 0xe0000000, 0xe0000000 }, { 0x1001400, 0xffffffff, 0xffffffff },
        { 0x1001a00, 0xff43fe65, 0xff8216b1 }, { 0x1001900, 0x33ffffff, 0x33000000 },
        { 0x1000500, 0x00000000, 0x00000000 }, { 0x1000503, 0xff6f657b, 0xffaf9dc4 },
    };
    // A row lost or added while editing the table is noticed here.
    ASSERT_EQ (std::size (rows), 38u);
    // Light for any value but 0, and 0 restores dark exactly.
    for (const int scheme : { 0, 1, 2, 0 })
    {
        // The list runs dark, light, light by another number, dark. The number is kept as given,
        // so 2 reads back as 2 although it looks like 1.
        laf.setColourScheme (scheme);
        EXPECT_EQ (laf.getColourScheme(), scheme);
        for (const auto& row : rows)
            EXPECT_EQ (laf.findColour (row.id).getARGB(), scheme == 0 ? row.dark : row.light)
                << "scheme " << scheme << " id 0x" << std::hex << row.id;
        // The base class has a colour scheme of its own, which stays the same in both schemes. The
        // window button test relies on this 0xff1f1f1f.
        EXPECT_EQ (laf.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground),
                   juce::Colour (0xff1f1f1f));
    }
    // A fresh object starts dark, with its own broadcaster.
    CorvaneLookAndFeel fresh;
    // The object is made while the shared one is back in dark, and must start there without a call
    // to set the scheme.
    EXPECT_EQ (fresh.getColourScheme(), 0);
    EXPECT_EQ (fresh.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff2f2f2f));
}

// JUCE merges change messages that are still waiting, so two changes without a message loop
// between them reach a listener once.
TEST_F (MainLookAndFeel, TwoQuickChangesGiveOneCallback)
{
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } counter;
    // Delivers what earlier tests left waiting, such as the change made in TearDown, before the
    // counter starts to listen.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    laf.addChangeListener (&counter);
    laf.setColourScheme (1);
    laf.setColourScheme (0);
    // The callback comes while this runs; right after the two changes the count would still be 0.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    // The counter is a local and the shared look-and-feel outlives it, so it must not stay
    // registered.
    laf.removeChangeListener (&counter);
    EXPECT_EQ (counter.calls, 1);
}

// Goes through both schemes, as the button's white fill and grey outline must be the same in each.
TEST_F (MainLookAndFeel, TextButtonsArePillsThatClearUnderTheMouse)
{
    for (const int scheme : { 0, 1 })
    {
        laf.setColourScheme (scheme);
        juce::TextButton button;
        button.setLookAndFeel (&laf);
        // At a height of 30 the corner radius of 15 makes the ends half circles.
        button.setBounds (0, 0, 100, 30);
        Backdrop parent (button, juce::Colours::darkblue);
        EXPECT_EQ (lookPixel (parent, 50, 15), juce::Colours::white);
        EXPECT_EQ (lookPixel (parent, 0, 0), juce::Colours::darkblue); // rounded corner, radius 15

        button.setState (juce::Button::buttonOver);
        // The fill is gone and the backdrop shows, while the outline remains on the top row.
        EXPECT_EQ (lookPixel (parent, 50, 15), juce::Colours::darkblue);
        EXPECT_EQ (lookPixel (parent, 50, 0), juce::Colour (0xff959595));

        // Hover has to be switched off first, or the corners would have no fill to look for.
        button.setState (juce::Button::buttonNormal);
        button.setConnectedEdges (juce::Button::ConnectedOnLeft);
        // With the left side connected the shape reaches the left edge, but the corner on the
        // right stays round.
        EXPECT_NE (lookPixel (parent, 0, 15), juce::Colours::darkblue);
        EXPECT_EQ (lookPixel (parent, 1, 1), juce::Colours::white); // square left corner
        EXPECT_EQ (lookPixel (parent, 99, 0), juce::Colours::darkblue);
        // This replaces the left connection instead of adding to it. A connection at the top alone
        // leaves the top left corner round.
        button.setConnectedEdges (juce::Button::ConnectedOnTop);
        EXPECT_EQ (lookPixel (parent, 1, 1), juce::Colours::darkblue);
        // The shared style is taken off before the button goes out of scope.
        button.setLookAndFeel (nullptr);
    }
}

// At 30 high, 0.4 of the height would be 12, yet the font is 14: the lower limit holds. At 60 high
// the 0.4 gives 24, which is above it.
TEST_F (MainLookAndFeel, TextButtonTextFontAndIndents)
{
    juce::TextButton button ("OK");
    button.setBounds (0, 0, 100, 30);
    juce::Image image (juce::Image::ARGB, 100, 30, true);
    RecordingGraphicsContext context (image);
    juce::Graphics g (context);
    laf.drawButtonText (g, button, false, false);
    ASSERT_FALSE (context.fontHeights.empty());
    EXPECT_FLOAT_EQ (context.fontHeights.back(), 14.0f);
    // Text centred between the indents: the glyphs start right of x = 7.
    ASSERT_FALSE (context.glyphOrigins.empty());
    EXPECT_GT (context.glyphOrigins.front().x, 7.0f);

    // A tall button: 0.4 of its height.
    button.setSize (100, 60);
    // A new context, so heights from the first drawing cannot be mistaken for these. The image is
    // still 30 high, which does no harm because only the font is read.
    RecordingGraphicsContext tall (image);
    juce::Graphics g2 (tall);
    laf.drawButtonText (g2, button, false, false);
    EXPECT_FLOAT_EQ (tall.fontHeights.back(), 24.0f);
}

// The strokes are tested as paths, since lines under two pixels wide would be blurred in a
// snapshot.
TEST_F (MainLookAndFeel, ComboBoxArrowAndPopupChevron)
{
    juce::ComboBox box;
    box.setBounds (0, 0, 120, 24);
    juce::Image image (juce::Image::ARGB, 120, 24, true);
    {
        RecordingGraphicsContext context (image);
        juce::Graphics g (context);
        laf.drawComboBox (g, 120, 24, false, 0, 0, 0, 0, box);
        // The arrow is the last shape the combo box draws. Its tip is at x = 108, half the height
        // in from the right edge. It runs from 0.4 to 0.6 of the height, 9.6 to 14.4, and its
        // stroke is 0.075 of the height, 1.8.
        const auto* arrow = &context.paths.back().path;
        expectSegmentStroke (arrow, { 102.0f, 9.6f }, { 108.0f, 14.4f }, 1.8f);
        expectSegmentStroke (arrow, { 108.0f, 14.4f }, { 114.0f, 9.6f }, 1.8f);
        // 0xe6 is 230 of 255, about 0.9. The disabled box below gives 0x33, or 0.2.
        EXPECT_EQ (context.paths.back().colour.getAlpha(), 0xe6);
    }
    box.setEnabled (false);
    {
        // A second context starts with no shapes, so the last one belongs to the disabled box.
        RecordingGraphicsContext context (image);
        juce::Graphics g (context);
        laf.drawComboBox (g, 120, 24, false, 0, 0, 0, 0, box);
        EXPECT_EQ (context.paths.back().colour.getAlpha(), 0x33);
    }
    {
        juce::Image item (juce::Image::ARGB, 200, 22, true);
        RecordingGraphicsContext context (item);
        juce::Graphics g (context);
        // The last of the flags marks a submenu, which is what brings out the chevron.
        laf.drawPopupMenuItem (g, { 0, 0, 200, 22 }, false, true, false, false, true, "Item", {}, nullptr, nullptr);
        // Found by position and not as the last shape. The point is the middle of the upper
        // stroke: halfway from 185.7 to 192.3 is 189, and from 5.5 to 11 is 8.25. The ends lie at
        // a quarter, a half and three quarters of the 22 pixel height.
        const auto* arrow = lastShapeAt (context, { 189.0f, 8.25f });
        expectSegmentStroke (arrow, { 185.7f, 5.5f }, { 192.3f, 11.0f }, 1.65f);
        expectSegmentStroke (arrow, { 192.3f, 11.0f }, { 185.7f, 16.5f }, 1.65f);
    }
}

// Fixed sizes that layouts build on; a change here moves things in the windows that use them.
TEST_F (MainLookAndFeel, SizesAndThumbs)
{
    EXPECT_EQ (laf.getDefaultScrollbarWidth(), 9);
    EXPECT_EQ (laf.getAlertWindowButtonHeight(), 35);
    juce::Slider horizontal (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    horizontal.setSize (200, 30);
    EXPECT_EQ (laf.getSliderThumbRadius (horizontal), 12);
    juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    vertical.setSize (10, 200);
    // A radius of 8 makes the thumb 16 across, wider than the 10 pixel slider.
    EXPECT_EQ (laf.getSliderThumbRadius (vertical), 8);
    EXPECT_FLOAT_EQ (laf.getAlertWindowTitleFont().getHeight(), 18.0f);
    EXPECT_EQ (laf.getAlertWindowTitleFont().getTypefaceStyle(), "Bold");
    EXPECT_EQ (laf.getAlertWindowMessageFont().getTypefaceName(), "Inter");
}

// Runs the same alert with and without an icon, so the pixel check on the plain one shows that
// nothing is drawn there.
TEST_F (MainLookAndFeel, WarningAlertsShowTheirIcon)
{
    for (const auto type : { juce::MessageBoxIconType::WarningIcon, juce::MessageBoxIconType::NoIcon })
    {
        juce::AlertWindow alert ("Title", "Message", type);
        alert.setLookAndFeel (&laf);
        alert.addButton ("OK", 1);
        alert.addButton ("Cancel", 0);
        alert.setSize (400, 200);
        // Inside the triangle, left of its glyph; the whole icon inside the frame, left of the message.
        const auto area = LookAndFeelDrawing::alertIconArea (alert);
        // Taken while the style is still set. The image keeps its pixels, so the style can come
        // off before the checks and the early continue.
        const auto snapshot = alert.createComponentSnapshot (alert.getLocalBounds());
        alert.setLookAndFeel (nullptr);
        if (type == juce::MessageBoxIconType::NoIcon)
        {
            // Without an icon the area is empty, and a spot in the icon column shows the plain
            // alert background.
            EXPECT_TRUE (area.isEmpty());
            EXPECT_EQ (snapshot.getPixelAt (28, 74), juce::Colour (0xff161616));
            continue;
        }
        // Two pixels are taken off on each side for the frame, which the icon must not touch.
        EXPECT_TRUE (alert.getLocalBounds().reduced (2).contains (area)) << area.toString();
        EXPECT_LE (area.getRight(), LookAndFeelDrawing::alertIconColumn);
        // The point is 30 percent across and 80 percent down. A triangle that fills the area
        // reaches from 10 to 90 percent at that depth, so the point is inside it and left of the
        // glyph in the middle.
        EXPECT_EQ (
            snapshot.getPixelAt (area.getX() + area.getWidth() * 3 / 10, area.getY() + area.getHeight() * 8 / 10),
            laf.findColour (juce::AlertWindow::textColourId));
    }
}

// First the buttons alone, then inside a window, since the background depends on the look-and-feel
// of the window around them.
TEST_F (MainLookAndFeel, WindowButtons)
{
    // The types are single bits, 1, 2 and 4, so 3 is no button and gives null. The caller owns
    // what is returned, hence the unique pointer.
    EXPECT_EQ (std::unique_ptr<juce::Button> (laf.createDocumentWindowButton (3)), nullptr);
    std::unique_ptr<juce::Button> maximise (laf.createDocumentWindowButton (juce::DocumentWindow::maximiseButton));
    ASSERT_NE (maximise, nullptr);
    EXPECT_EQ (maximise->getName(), "maximise");
    maximise->setSize (30, 30);
    const auto plus = maximise->createComponentSnapshot (maximise->getLocalBounds());
    // The toggle state chooses between the two glyphs of the maximise button.
    maximise->setToggleState (true, juce::dontSendNotification);
    const auto fullScreen = maximise->createComponentSnapshot (maximise->getLocalBounds());
    // The plus is white at the centre; the full-screen glyph is hollow there.
    EXPECT_GT (plus.getPixelAt (15, 15).getPerceivedBrightness(), 0.95f);
    // No window surrounds this button, so its background is the plain grey, here seen through the
    // hollow glyph.
    EXPECT_EQ (fullScreen.getPixelAt (15, 15), juce::Colour (0xff808080));

    // On a real window: the V4 widget background, and plain grey under an older look-and-feel.
    juce::LookAndFeel_V3 older;
    for (juce::LookAndFeel* windowStyle :
         { static_cast<juce::LookAndFeel*> (&laf), static_cast<juce::LookAndFeel*> (&older) })
    {
        juce::DocumentWindow window ("Window", juce::Colours::black, juce::DocumentWindow::allButtons);
        // With a native title bar the system would draw the frame; here JUCE does.
        window.setUsingNativeTitleBar (false);
        window.setLookAndFeel (windowStyle);
        // Made by the tested style in both passes. Only the window's own style differs, so a
        // change of colour must come from there.
        std::unique_ptr<juce::Button> close (laf.createDocumentWindowButton (juce::DocumentWindow::closeButton));
        close->setBounds (0, 0, 20, 20);
        // The window does not take ownership, so the button still belongs to the unique pointer.
        window.setContentNonOwned (close.get(), true);
        window.setBounds (50, 50, 200, 100);
        window.setVisible (true);
        // A corner pixel, away from the glyph in the middle, shows the background.
        const auto colour = close->createComponentSnapshot (close->getLocalBounds()).getPixelAt (1, 1);
        EXPECT_EQ (colour, juce::Colour (windowStyle == &laf ? 0xff1f1f1f : 0xff808080));
        // The button is declared after the window and destroyed before it, so it is taken out
        // first.
        window.clearContentComponent();
        window.setLookAndFeel (nullptr);
    }
}

// Draws the same box twice with the same image for the shadow, and finds out whether the second
// call reused it.
TEST_F (MainLookAndFeel, CallOutShadowIsRenderedOnce)
{
    juce::Component content;
    content.setSize (100, 60);
    juce::Component parent;
    parent.setSize (400, 300);
    juce::CallOutBox box (content, { 10, 10, 20, 20 }, &parent);
    juce::Path outline;
    outline.addRoundedRectangle (20.0f, 20.0f, 100.0f, 60.0f, 9.0f);
    // Starts out as a null image. The first call has to fill it, and the second gets it back
    // filled.
    juce::Image cached;
    juce::Image target (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    {
        juce::Graphics g (target);
        laf.drawCallOutBoxBackground (box, g, outline, cached);
    }
    ASSERT_TRUE (cached.isValid());
    // Marks the stored shadow. Rendering it again would replace the red pixel, so finding it
    // afterwards proves that the image was kept.
    cached.setPixelAt (0, 0, juce::Colours::red);
    {
        juce::Graphics g (target);
        laf.drawCallOutBoxBackground (box, g, outline, cached);
    }
    EXPECT_EQ (cached.getPixelAt (0, 0), juce::Colours::red);
    // The corner size of 9 is also the rounding used for the outline above.
    EXPECT_EQ (laf.getCallOutBoxBorderSize (box), 20);
    EXPECT_FLOAT_EQ (laf.getCallOutBoxCornerSize (box), 9.0f);
}
