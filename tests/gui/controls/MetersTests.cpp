/*
 * Checks the level meter and the tuner meter in two ways: which areas they ask to repaint when a
 * value changes, and which colours they paint. A meter needs a window with a peer for its repaint
 * requests to be logged, so the log is cleared just before the change under test. The painted
 * colours are read from snapshots, at pixels worked out from the meter's size and the value set.
 */
#include "gui/controls/Meters.h"
#include "support/gui/ComponentProbes.h"
#include "support/gui/HeadlessPeer.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::HeadlessWindow;
const auto pixel = corvane::test::snapshotPixel;
using Areas = std::vector<juce::Rectangle<int>>;

// A 24 x 280 meter alone in a headless window, so that its repaints reach the peer's log.
struct MeterWindow : ::testing::Test
{
    // Declared before the meter, so that it is destroyed after it and the meter can still detach
    // itself from a live parent.
    HeadlessWindow window { { 0, 0, 24, 280 } };
    VectorVerticalMeter meter;

    MeterWindow()
    {
        window.addAndMakeVisible (meter);
        meter.setBounds (0, 0, 24, 280);
        // Adding and sizing the meter asks for repaints too; they must not count as the first
        // level change.
        window.peer().repaints.clear();
    }

    // Returns a copy of the areas caused by this one level change. The result depends on the level
    // set before, as the meter repaints the difference.
    Areas repaintsOf (float level)
    {
        window.peer().repaints.clear();
        meter.setLevel (level);
        return window.peer().repaints;
    }
};
} // namespace

TEST_F (MeterWindow, RepaintsOnlyTheStripThatChanged)
{
    // From 0 to 0.5 the bar grows by half of 280 rows, so rows 140 to 279 change. The same level
    // again changes nothing.
    EXPECT_EQ (repaintsOf (0.5f), (Areas { { 0, 140, 24, 140 } }));
    EXPECT_TRUE (repaintsOf (0.5f).empty());
    // 0.51 snaps to 24 / 48.
    EXPECT_TRUE (repaintsOf (0.51f).empty());
    EXPECT_DOUBLE_EQ (meter.getDisplayedLevel(), 0.5);
    // One step up: the strip of one step plus a pixel, half a pixel up, rounded to whole pixels.
    EXPECT_EQ (repaintsOf (25.0f / 48.0f), (Areas { { 0, 134, 24, 6 } }));
    // A level above the range is clamped to 1.0 and still costs one repaint.
    EXPECT_TRUE (repaintsOf (1.2f).size() == 1);
    EXPECT_DOUBLE_EQ (meter.getDisplayedLevel(), 1.0);
}

TEST_F (MeterWindow, PaintsTheBarFromTheBottom)
{
    EXPECT_TRUE (meter.isOpaque());
    const juce::Colour background (0xff121212), white (0xffffffff);
    EXPECT_EQ (pixel (meter, 12, 0), background);
    EXPECT_EQ (pixel (meter, 12, 279), background);
    meter.setLevel (0.5f);
    EXPECT_EQ (pixel (meter, 12, 139), background);
    EXPECT_EQ (pixel (meter, 12, 140), white);
    EXPECT_EQ (pixel (meter, 12, 279), white);
    meter.setLevel (1.2f);
    EXPECT_EQ (pixel (meter, 12, 0), white);
    meter.setLevel (0.0f);
    EXPECT_EQ (pixel (meter, 12, 279), background);

    // Level 1.5 lies within this meter's range of 0 to 2 but above 1. The bar fills the full
    // height in the third colour; scaled to the end of the range it would cover only 1.5 / 2 x 280
    // = 210 rows, and row 0 would stay background.
    VectorVerticalMeter wide (false, white, background, juce::Colour (0xffff0000), { 0.0, 2.0, 1.0 / 48.0 });
    wide.setSize (24, 280);
    wide.setLevel (1.5f);
    EXPECT_EQ (pixel (wide, 12, 0), juce::Colour (0xffff0000));
    EXPECT_EQ (pixel (wide, 12, 279), juce::Colour (0xffff0000));

    VectorVerticalMeter fromTop (true);
    fromTop.setSize (24, 280);
    // A quarter of 280 is 70 rows, so counted from the top the bar ends at row 69.
    fromTop.setLevel (0.25f);
    EXPECT_EQ (pixel (fromTop, 12, 69), white);
    EXPECT_EQ (pixel (fromTop, 12, 70), background);
}

TEST (TunerMeter, NeedleTurnsGreenOnTheTarget)
{
    for (const bool glow : { false, true })
    {
        HeadlessWindow window ({ 0, 0, 200, 40 });
        VectorSimpleTunerMeter tuner (glow);
        window.addAndMakeVisible (tuner);
        tuner.setBounds (0, 0, 200, 40);

        tuner.setValue (0.5f);
        const auto centre = pixel (tuner, 100, 20);
        // The limits are loose because both drawing styles pass through here; the exact colour is
        // checked for the plain one only.
        EXPECT_GT (centre.getGreen(), 0x40) << glow;
        EXPECT_EQ (centre.getRed(), 0) << glow;
        if (! glow)
        {
            EXPECT_EQ (centre, juce::Colour (0xff008000));
        }

        tuner.setValue (0.4f);
        // Violet at half opacity over black, centred at x 80, five pixels each side.
        const auto needle = pixel (tuner, glow ? 79 : 80, 20);
        EXPECT_GT (needle.getRed(), 0x30) << glow;
        EXPECT_GT (needle.getBlue(), needle.getGreen()) << glow;
        EXPECT_EQ (pixel (tuner, 73, 20), juce::Colour (0xff000000)) << glow;
        EXPECT_EQ (pixel (tuner, 87, 20), juce::Colour (0xff000000)) << glow;
        if (! glow)
        {
            EXPECT_EQ (needle, pixel (tuner, 76, 20));
            EXPECT_EQ (needle, pixel (tuner, 84, 20));
        }

        // On 200 pixels, 0.0001 moves the needle by 0.02 pixel, which is not worth a repaint; the
        // step to 0.41 moves it by about two pixels.
        window.peer().repaints.clear();
        tuner.setValue (0.4001f);
        EXPECT_TRUE (window.peer().repaints.empty());
        tuner.setValue (0.41f);
        EXPECT_EQ (window.peer().repaints.size(), 1u);
    }
}

TEST (TunerMeter, GivenColoursDrawTheNeedleOverWhatIsBehind)
{
    HeadlessWindow window ({ 0, 0, 200, 40 });
    VectorSimpleTunerMeter tuner (false);
    window.addAndMakeVisible (tuner);
    tuner.setBounds (0, 0, 200, 40);
    const juce::Colour clear (0x00000000);
    tuner.setColours (juce::Colour (0xffc78bd5).withAlpha ((juce::uint8) 0x80),
                      juce::Colours::greenyellow.withAlpha ((juce::uint8) 0x80), juce::Colours::white, clear, clear);
    // JUCE does not paint what lies behind an opaque component, so with see-through colours the
    // meter must stop claiming to be opaque.
    EXPECT_FALSE (tuner.isOpaque());

    // Holds the tuner's own pixels without the window behind it, so alpha 0 means that nothing was
    // drawn there.
    const auto alone = [&tuner] (int x, int y)
    { return tuner.createComponentSnapshot (tuner.getLocalBounds(), false, 1.0f).getPixelAt (x, y); };
    tuner.setValue (0.2f);
    // Nothing but the needle and the target's outline: the rest stays see-through.
    EXPECT_EQ (alone (150, 20).getAlpha(), 0);
    EXPECT_EQ (alone (0, 0).getAlpha(), 0);
    // Half-transparent colours come back through premultiplied pixels: a step or two off.
    const auto close = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getAlpha() - b.getAlpha()) <= 2 && std::abs (a.getRed() - b.getRed()) <= 3
               && std::abs (a.getGreen() - b.getGreen()) <= 3 && std::abs (a.getBlue() - b.getBlue()) <= 3;
    };
    // Value 0.2 puts the needle at x 40, away from the target at x 100. At 0.5 it sits on the
    // target and takes the second colour.
    EXPECT_TRUE (close (alone (40, 20), juce::Colour (0x80c78bd5))) << alone (40, 20).toDisplayString (true);
    tuner.setValue (0.5f);
    EXPECT_TRUE (close (alone (100, 20), juce::Colour (0x80adff2f))) << alone (100, 20).toDisplayString (true);
}
