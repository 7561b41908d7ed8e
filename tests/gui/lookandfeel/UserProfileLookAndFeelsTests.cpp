/*
 * Checks the fills, fonts and outlines of the profile styles under colour schemes 0 and 1. The
 * Canvas context records the filled paths with their colours, so the tests compare shapes and
 * their drawing order instead of pixels. The fixture holds one shared instance of both styles and
 * sets the scheme on the application-wide look-and-feel around a test. The last test gives those
 * instances up to see that the getters start afresh.
 */
#include "gui/controls/AutoScalingHelper.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/UserProfileLookAndFeels.h"
#include "support/gui/Canvas.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::Canvas;
using corvane::test::sameShape;

// The members fetch the styles while the fixture is constructed, before SetUp applies the scheme.
// The expected colours do not depend on the parameter, so the profile styles must look alike in
// both schemes.
class UserProfileStyles : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { CorvaneLookAndFeel::getInstance().setColourScheme (GetParam()); }
    // The scheme belongs to a singleton that outlives the test, so it goes back to 0 for the tests
    // that follow.
    void TearDown() override { CorvaneLookAndFeel::getInstance().setColourScheme (0); }

    std::shared_ptr<TavrelUserProfileLookAndFeel> style = getTavrelUserProfileLookAndFeel();
    std::shared_ptr<TavrelUserProfileFollowBtnLookAndFeel> followStyle = getTavrelUserProfileFollowBtnLookAndFeel();
};

INSTANTIATE_TEST_SUITE_P (BothMainSchemes, UserProfileStyles, ::testing::Values (0, 1));

// The colours of the shapes that drawing a button's background fills, in order, given the colour
// that a text button passes for its toggle state.
std::vector<juce::Colour> backgroundFills (juce::LookAndFeel& laf, juce::Button& button, bool highlighted, bool down,
                                           std::vector<juce::Path>* shapes = nullptr)
{
    // The style must be attached before findColour runs, because the colour passed on is the
    // style's own unless the button overrides it. It is detached below so that the same button can
    // be drawn again with another state.
    button.setLookAndFeel (&laf);
    Canvas canvas (button.getWidth(), button.getHeight());
    const auto colourId =
        button.getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId;
    laf.drawButtonBackground (canvas.g, button, button.findColour (colourId), highlighted, down);
    button.setLookAndFeel (nullptr);
    std::vector<juce::Colour> colours;
    for (const auto& filled : canvas.context.paths)
    {
        colours.push_back (filled.colour);
        // Shapes are appended in step with the colours; a vector that already has entries keeps
        // them.
        if (shapes != nullptr)
            shapes->push_back (filled.path);
    }
    return colours;
}

juce::Path roundedRectangle (juce::Rectangle<float> area, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (area, corner);
    return path;
}

using Colours = std::vector<juce::Colour>;
} // namespace

// Only the alpha changes: 0x0b at rest, 0x16 hovered and 0x26 pressed. A press outweighs hovering,
// so the last two cases agree.
TEST_P (UserProfileStyles, ButtonsGrowOpaqueWhenHoveredAndPressed)
{
    juce::TextButton button ("b");
    button.setSize (100, 40);
    EXPECT_EQ (backgroundFills (*style, button, false, false), Colours { juce::Colour (0x0bffffff) });
    EXPECT_EQ (backgroundFills (*style, button, true, false), Colours { juce::Colour (0x16ffffff) });
    EXPECT_EQ (backgroundFills (*style, button, true, true), Colours { juce::Colour (0x26ffffff) });
    EXPECT_EQ (backgroundFills (*style, button, false, true), Colours { juce::Colour (0x26ffffff) });

    std::vector<juce::Path> shapes;
    backgroundFills (*style, button, false, false, &shapes);
    // The corner is 18, which is 0.45 of the height of 40.
    EXPECT_TRUE (sameShape (shapes.at (0), roundedRectangle ({ 0, 0, 100, 40 }, 18.0f), { 0, 0, 100, 40 }));
}

// The property counts as a colour when it is a 64-bit integer; the 32-bit one in the first row
// adds no second fill. An opaque colour such as 0xff040404 does not fit a signed 32-bit integer.
// The pill's alpha is 0xcc (0.8 of 255) at rest and 0x73 (0.45 of 255) when hovered, so it fades
// while the button behind it brightens.
TEST_P (UserProfileStyles, InnerTextPillOnlyForA64BitColour)
{
    struct Row
    {
        juce::var colour;
        bool highlighted;
        Colours expected;
    };
    const Row rows[] = {
        { juce::var (static_cast<int> (0x00040404)), false, { juce::Colour (0x0bffffff) } },
        { juce::var (static_cast<juce::int64> (0xff040404)),
          false,
          { juce::Colour (0x0bffffff), juce::Colour (0xcc040404) } },
        { juce::var (static_cast<juce::int64> (0xff040404)),
          true,
          { juce::Colour (0x16ffffff), juce::Colour (0x73040404) } },
    };
    for (const auto& row : rows)
    {
        juce::TextButton button;
        button.setSize (100, 40);
        button.getProperties().set ("FillTextBackgroundColour", row.colour);
        EXPECT_EQ (backgroundFills (*style, button, row.highlighted, false), row.expected);
    }

    juce::TextButton button;
    button.setSize (100, 40);
    button.getProperties().set ("FillTextBackgroundColour", juce::var (static_cast<juce::int64> (0xff040404)));
    button.getProperties().set ("TextButtonFontProportion", 0.5);
    std::vector<juce::Path> shapes;
    backgroundFills (*style, button, false, false, &shapes);
    // The size is asserted first because the next line indexes the second shape.
    ASSERT_EQ (shapes.size(), 2u);
    // The pill is inset by 5 at the left and right, 100 - 10 = 90, and centred vertically, 12 + 16
    // + 12 = 40. Its corner is again 0.45 of its height, 7.2. The font is 40 * 0.6 * 0.5 = 12.
    EXPECT_TRUE (sameShape (shapes[1], roundedRectangle ({ 5, 12, 90, 16 }, 7.2f), { 0, 0, 100, 40 }));
    EXPECT_FLOAT_EQ (style->getTextButtonFont (button, 40).getHeight(), 12.0f);
}

// A text, an integer and an empty value all fall back to 40 * 0.6 = 24. A double is used as it
// stands, even above 1: 24 * 2 = 48.
TEST_P (UserProfileStyles, ButtonFontIgnoresAProportionOfAnotherType)
{
    for (const auto& proportion : { juce::var ("0.5"), juce::var (1), juce::var() })
    {
        juce::TextButton button;
        button.getProperties().set ("TextButtonFontProportion", proportion);
        EXPECT_FLOAT_EQ (style->getTextButtonFont (button, 40).getHeight(), 24.0f) << proportion.toString();
    }
    juce::TextButton button;
    button.getProperties().set ("TextButtonFontProportion", 2.0);
    EXPECT_FLOAT_EQ (style->getTextButtonFont (button, 40).getHeight(), 48.0f);
}

TEST_P (UserProfileStyles, EditorsFollowTheScaleOfTheirView)
{
    for (const auto scale : { 1.5, 1.0 })
    {
        // The editor sits two levels below the scaling view, so the style has to find the scale
        // beyond the direct parent.
        AutoScalingMixin<juce::Component> view;
        view.scale = scale;
        juce::Component inner;
        view.addAndMakeVisible (inner);
        juce::TextEditor editor;
        inner.addAndMakeVisible (editor);
        editor.setSize (200, 40);
        editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff123456));

        const auto s = static_cast<float> (scale);
        // The corner grows with the scale: 9 at 1.0 and 13.5 at 1.5.
        Canvas background (200, 40);
        style->fillTextEditorBackground (background.g, 200, 40, editor);
        ASSERT_EQ (background.context.paths.size(), 1u);
        EXPECT_TRUE (sameShape (background.context.paths[0].path, roundedRectangle ({ 0, 0, 200, 40 }, 9.0f * s),
                                { 0, 0, 200, 40 }))
            << scale;

        Canvas outline (200, 40);
        // The size passed here is 10 x 10 on purpose. The expected outline spans 200 x 40, so the
        // style must take the size from the editor.
        style->drawTextEditorOutline (outline.g, 10, 10, editor);
        ASSERT_EQ (outline.context.paths.size(), 1u);
        EXPECT_EQ (outline.context.paths[0].colour, juce::Colour (0xff123456));
        // Stroking reaches the context as a filled path, so the expected shape is the stroked
        // outline. At scale 1.5 the rectangle is inset by 0.75 and the line is 0.75 thick.
        juce::Path expected;
        juce::PathStrokeType (0.5f * s).createStrokedPath (
            expected, roundedRectangle (juce::Rectangle<float> (200, 40).reduced (0.5f * s), 9.0f * s));
        EXPECT_TRUE (sameShape (outline.context.paths[0].path, expected, { 0, 0, 200, 40 })) << scale;

        // A disabled editor gets no outline at all, not a paler one.
        editor.setEnabled (false);
        Canvas disabled (200, 40);
        style->drawTextEditorOutline (disabled.g, 200, 40, editor);
        EXPECT_TRUE (disabled.context.paths.empty());
    }
}

// Hovering lowers the alpha to 0xd9, about 0.85 of 255, while a press alone leaves it full. When
// disabled it is 0x80 even with the hover flag set, so the two reductions do not multiply. The
// toggled button takes its colour from buttonOnColourId.
TEST_P (UserProfileStyles, FollowButtonDimsWhenHoveredAndHalvesWhenDisabled)
{
    juce::TextButton button;
    button.setSize (100, 40);
    EXPECT_EQ (backgroundFills (*followStyle, button, false, false), Colours { juce::Colour (0xffffffff) });
    EXPECT_EQ (backgroundFills (*followStyle, button, true, false), Colours { juce::Colour (0xd9ffffff) });
    EXPECT_EQ (backgroundFills (*followStyle, button, false, true), Colours { juce::Colour (0xffffffff) });
    button.setEnabled (false);
    EXPECT_EQ (backgroundFills (*followStyle, button, true, false), Colours { juce::Colour (0x80ffffff) });
    button.setEnabled (true);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (backgroundFills (*followStyle, button, false, false), Colours { juce::Colour (0xff222222) });
}

TEST_P (UserProfileStyles, SharedWhileHeldAndFreshAfterRelease)
{
    EXPECT_EQ (getTavrelUserProfileLookAndFeel(), style);
    EXPECT_EQ (getTavrelUserProfileFollowBtnLookAndFeel(), followStyle);
    EXPECT_EQ (style->findColour (juce::ScrollBar::thumbColourId), juce::Colour (0xff959595));
    EXPECT_EQ (followStyle->findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xff222222));

    // The changed colours mark these instances. If a getter handed out an old one after the
    // release, the green would show in the checks at the end.
    style->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff00ff00));
    followStyle->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff00ff00));
    const std::weak_ptr<TavrelUserProfileLookAndFeel> old = style;
    style.reset();
    followStyle.reset();
    // The fixture's pointer was the last owner. The comparisons above held further references, but
    // only until the end of their statements.
    EXPECT_TRUE (old.expired());
    style = getTavrelUserProfileLookAndFeel();
    followStyle = getTavrelUserProfileFollowBtnLookAndFeel();
    EXPECT_EQ (style->findColour (juce::TextButton::buttonColourId), juce::Colour (0x0bffffff));
    EXPECT_EQ (followStyle->findColour (juce::TextButton::buttonColourId), juce::Colour (0xffffffff));
}
