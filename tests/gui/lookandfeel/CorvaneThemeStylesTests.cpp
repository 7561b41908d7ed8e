/*
 * Checks that the accent colour and the theme images follow the scheme number held by the main
 * look-and-feel, and that the alternative toggle style draws and sizes its tick box as expected.
 * The scheme belongs to one shared instance, so the first case skips itself when another scheme is
 * already in force and the second puts scheme 0 back. Images are judged by one pixel's brightness,
 * the toggle by recorded drawing calls and then by a rendered snapshot.
 */
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/CorvaneThemeStyles.h"
#include "support/gui/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

namespace
{
// Reads the strip as frames stacked from the top, so the probe stays in the first frame however
// many follow: a frame height of 100 gives row 50.
juce::Colour centre (const juce::Image& strip, int frameHeight)
{
    return strip.getPixelAt (strip.getWidth() / 2, frameHeight / 2);
}
} // namespace

TEST (ThemeStyles, BeforeTheMainLookAndFeelExistsTheSchemeIsDark)
{
    // The outcome depends on which cases ran earlier in the process, so a changed starting state
    // counts as a skip and not as a failure.
    if (CorvaneLookAndFeel::getSharedColourScheme() != 0)
        GTEST_SKIP() << "the main look-and-feel already exists in this process";
    EXPECT_EQ (getThemeAccentColour (false), juce::Colour (0xff43fe65));
    EXPECT_LT (centre (getKnobFooterImage(), 100).getPerceivedBrightness(), 0.3f);
}

TEST (ThemeStyles, AccentAndImagesFollowTheScheme)
{
    using Getter = juce::Image (*)();
    struct Row
    {
        Getter getter;
        int frameHeight;
    };
    const Row rows[] = { { getKnobFooterImage, 100 },
                         { getKnobTransposeImage, 100 },
                         { getButtonAmpCabViewSelectorImage, 40 },
                         { getButtonEqViewSelectorImage, 40 },
                         { getButtonFxViewSelectorImage, 40 },
                         { getButtonStompsViewSelectorImage, 40 },
                         { getButtonTunerImage, 40 },
                         { getButtonMidiImage, 40 },
                         { getButtonThreeWayToggleImage, 36 } };
    auto& laf = CorvaneLookAndFeel::getInstance();
    for (const int scheme : { 0, 1, 2 })
    {
        laf.setColourScheme (scheme);
        const bool dark = scheme == 0;
        EXPECT_EQ (getThemeAccentColour (false), juce::Colour (dark ? 0xff43fe65 : 0xff8216b1));
        // Passing true asks for the dark scheme's accent, whatever scheme is set.
        EXPECT_EQ (getThemeAccentColour (true), juce::Colour (0xff43fe65));
        for (const auto& row : rows)
        {
            const auto image = row.getter();
            ASSERT_TRUE (image.isValid());
            const float brightness = centre (image, row.frameHeight).getPerceivedBrightness();
            // The gap between the two limits makes a mid-grey image fail in either scheme.
            if (dark)
                EXPECT_LT (brightness, 0.3f);
            else
                EXPECT_GT (brightness, 0.7f);
        }
    }
    laf.setColourScheme (0);
}

TEST (AltToggleStyle, TickBoxTextAndFittedWidth)
{
    auto& style = CorvaneAltToggleButtonLookAndFeel::getInstance();
    juce::ToggleButton toggle ("Don't show again");
    toggle.setLookAndFeel (&style);
    toggle.setBounds (0, 0, 150, 15);
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    toggle.setColour (juce::ToggleButton::tickColourId, juce::Colours::white);
    toggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::white);
    toggle.setToggleState (true, juce::dontSendNotification);

    juce::Image image (juce::Image::ARGB, 150, 15, true);
    corvane::test::RecordingGraphicsContext context (image);
    {
        juce::Graphics g (context);
        style.drawToggleButton (g, toggle, false, false);
    }
    // The box outline around (4, 0, 15, 15), the text from x = 25 at the button's height.
    ASSERT_FALSE (context.paths.empty());
    // The box spans x = 4 to 19; a stroke one pixel thick adds half a pixel on each side, giving
    // 3.5 to 19.5.
    const auto box = context.paths.front().path.getBounds();
    EXPECT_NEAR (box.getX(), 3.5f, 0.01f);
    EXPECT_NEAR (box.getRight(), 19.5f, 0.01f);
    EXPECT_FLOAT_EQ (context.fontHeights.back(), 15.0f);
    ASSERT_FALSE (context.glyphOrigins.empty());
    EXPECT_GE (context.glyphOrigins.front().x, 25.0f);
    EXPECT_LT (context.glyphOrigins.front().x, 27.0f);

    // Disabled: tick at full strength, text at half.
    toggle.setEnabled (false);
    const auto snapshot = toggle.createComponentSnapshot (toggle.getLocalBounds());
    int fullTick = 0, maxTextAlpha = 0;
    for (int y = 0; y < 15; ++y)
    {
        for (int x = 5; x < 19; ++x)
            fullTick += snapshot.getPixelAt (x, y).getAlpha() == 255 ? 1 : 0;
        for (int x = 25; x < 150; ++x)
            maxTextAlpha = juce::jmax (maxTextAlpha, static_cast<int> (snapshot.getPixelAt (x, y).getAlpha()));
    }
    EXPECT_GT (fullTick, 0);
    // Half of 255 is 127.5, and the tolerance absorbs rounding.
    EXPECT_NEAR (maxTextAlpha, 128, 2);

    // Fitted width: the text width at the button's height, rounded up, plus the height and 14.
    toggle.setSize (10, 20);
    style.changeToggleButtonWidthToFitText (toggle);
    const int textWidth =
        static_cast<int> (std::ceil (juce::Font (20.0f).getStringWidthFloat (toggle.getButtonText())));
    EXPECT_EQ (toggle.getWidth(), textWidth + 20 + 14);
    EXPECT_EQ (toggle.getHeight(), 20);
    toggle.setLookAndFeel (nullptr);
}
