/*
 * Drives the input calibration view with made-up measurements and checks the gain it stores. A
 * test sets the level and peak on the fake application and calls refresh, which makes the view
 * read them, move its meter and, for a new highest peak, write the "InputLevel" session setting.
 * That setting runs from 0 to 1 and stands for -24 to 24 dB. Changing the pickup type or reopening
 * the view starts the peak search again.
 */
#include "TestApplication.h"
#include "gui/dialogs/InputLevelListenerComponent.h"

#include <gtest/gtest.h>

namespace
{
// The test application with the processor's input measurements, set by the test.
struct MeasuredApplication : corvane::test::TestApplication, InputLevelSource
{
    float level = 0.0f;
    float peak = 0.0f;
    float getInputLevel() const noexcept override { return level; }
    float getInputPeak() const noexcept override { return peak; }
    // Clearing the field lets a test see that the view has restarted the measurement.
    void resetInputPeak() noexcept override { peak = 0.0f; }
};

struct InputLevelView : ::testing::Test
{
    MeasuredApplication application;
    juce::Component footer;
    std::unique_ptr<InputLevelListenerComponent> view = std::make_unique<InputLevelListenerComponent> (application);

    InputLevelView() { footer.addAndMakeVisible (*view); }
    // The view goes first, while the footer that holds it and the application it reads still
    // exist.
    ~InputLevelView() override { view.reset(); }

    // Gives -1, which lies outside the setting's range, when nothing numeric is stored, so a
    // missing value can't pass for a gain.
    double inputLevelSetting()
    {
        const auto& value = application.getSessionMetadata ("InputLevel");
        return value.isNumber() ? value.getDouble() : -1.0;
    }
    void choose (int pickupType) { view->pickupTypeBox.setSelectedId (pickupType, juce::sendNotificationSync); }
};
} // namespace

TEST_F (InputLevelView, BuildsTheCalibrationPanel)
{
    EXPECT_EQ (view->getName(), "InputLevelListenerView");
    EXPECT_EQ (view->getWidth(), 798);
    EXPECT_EQ (view->getHeight(), 360);
    // Selection goes by item id but getItemText by index: id 2 is selected at first, while index 2
    // is the third entry.
    EXPECT_EQ (view->pickupTypeBox.getSelectedId(), 2);
    EXPECT_EQ (view->pickupTypeBox.getItemText (0), "Low Output");
    EXPECT_EQ (view->pickupTypeBox.getItemText (2), "High Output");
    EXPECT_FALSE (view->levelKnob.isEnabled());
    EXPECT_EQ (view->levelKnob.getFrameCount(), 111);
    EXPECT_TRUE (view->instructionsLabel.getText().startsWith ("1. Select your pickup type\n\n2. Set your guitar"));
    EXPECT_TRUE (
        view->instructionsLabel.getText().endsWith ("automatically adjust the Input Level for best performances"));
    EXPECT_EQ (view->pickupTypeTitle.getText(), "PICKUP TYPE");
}

TEST_F (InputLevelView, PeaksSetTheGainForThePickupType)
{
    struct Row
    {
        int pickup;
        float peak;
        double setting;
        const char* label;
    };
    // The setting is (dB + 24) / 48. For the first row 0.500429 * 48 - 24 is about 0.02 dB, shown
    // as "0.0 dB"; for the last, 0.375 * 48 - 24 is -6 dB. The tiny peak of the second row would
    // need more than 24 dB and stops at the top.
    const Row rows[] = {
        { 2, 0.5f, 0.500429, "0.0 dB" },
        { 3, 0.001f, 1.0, "24.0 dB" },
        { 1, 0.5f, 0.375, "-6.0 dB" },
    };
    for (const auto& row : rows)
    {
        // Must come before the peak is set, because a pickup change zeroes it. That restart also
        // lets the second row's 0.001 count after the first row's 0.5.
        choose (row.pickup);
        application.peak = row.peak;
        view->refresh();
        EXPECT_NEAR (inputLevelSetting(), row.setting, 1e-6) << row.pickup;
        view->refresh();
        EXPECT_EQ (view->gainLabel.getText(), row.label) << row.pickup;
    }
}

TEST_F (InputLevelView, OnlyANewHighestPeakOfAShownViewSetsTheGain)
{
    application.setSessionMetadata ("InputLevel", Norvex::Variant (0.25));
    application.peak = 0.0f;
    view->refresh();
    EXPECT_DOUBLE_EQ (inputLevelSetting(), 0.25);

    view->setVisible (false);
    application.peak = 0.5f;
    view->refresh();
    EXPECT_DOUBLE_EQ (inputLevelSetting(), 0.25);
    view->setVisible (true);
    // The same 0.5 counts now, so the hidden view did not record it as already seen.
    view->refresh();
    EXPECT_NEAR (inputLevelSetting(), 0.500429, 1e-6);

    // A lower peak counts only after the measurement restarts: a pickup change or a reopening.
    application.setSessionMetadata ("InputLevel", Norvex::Variant (0.25));
    application.peak = 0.25f;
    view->refresh();
    EXPECT_DOUBLE_EQ (inputLevelSetting(), 0.25);
    choose (1);
    EXPECT_EQ (application.peak, 0.0f);
    application.peak = 0.25f;
    view->refresh();
    // Twice the peak fits below 0.5, which is 6.02 dB; less 6 dB for this pickup type that leaves
    // 0.02 dB, or 0.500429.
    EXPECT_NEAR (inputLevelSetting(), (20.0 * std::log10 (2.0) - 6.0 + 24.0) / 48.0, 1e-6);

    application.setSessionMetadata ("InputLevel", Norvex::Variant (0.25));
    footer.removeChildComponent (view.get());
    footer.addAndMakeVisible (*view);
    // Equal to the last peak used, so it would be ignored had reopening not restarted the search.
    application.peak = 0.25f;
    view->refresh();
    EXPECT_GT (inputLevelSetting(), 0.25);
}

TEST_F (InputLevelView, MeterShowsTheLevelOnItsDisplayCurve)
{
    // The curve is not linear: a level of 0.3 already fills half the meter, 1.0 fills 39 of 48
    // parts, and anything as loud as 3.0 stops at full.
    const std::pair<float, double> rows[] = {
        { 1.0f, 39.0 / 48.0 }, { 0.3f, 24.0 / 48.0 }, { 3.0f, 1.0 }, { 0.0f, 0.0 }
    };
    for (const auto& [level, shown] : rows)
    {
        application.level = level;
        view->refresh();
        EXPECT_NEAR (view->meter.getDisplayedLevel(), shown, 1e-12) << level;
    }
}

TEST_F (InputLevelView, LayoutScalesWithTheWidth)
{
    view->setSize (2 * 798, 2 * 360);
    EXPECT_EQ (view->meter.getBounds(), juce::Rectangle<int> (48, 560).withCentre ({ 72, 364 }));
    EXPECT_EQ (view->pickupTypeBox.getBounds().getCentre(), juce::Point<int> (320, 604));
    // Going back must give the first layout again, half of each doubled number, so no rounding or
    // scale may carry over from the last size.
    view->setSize (798, 360);
    EXPECT_EQ (view->meter.getBounds(), juce::Rectangle<int> (24, 280).withCentre ({ 36, 182 }));
}
