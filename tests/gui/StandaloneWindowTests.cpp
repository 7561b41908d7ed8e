#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/StandaloneWindow.h"
#include "support/MessageLoopWait.h"
#include "support/gui/AlertAnswerer.h"

#include <gtest/gtest.h>

namespace
{
// The label of JUCE's banner, which the guard mends: the one named "notification" beside the button.
const juce::Label* bannerLabel (const juce::Component& banner)
{
    for (auto* child : banner.getChildren())
        if (auto* label = dynamic_cast<const juce::Label*> (child);
            label != nullptr && label->getName() == "notification")
            return label;
    return nullptr;
}

// The standalone's window (no saved settings), its processor made as JUCE's holder makes it.
class StandaloneWindow : public ::testing::Test
{
public:
    void SetUp() override
    {
        window = std::make_unique<CorvaneStandaloneWindow> ("Corvane", juce::Colours::black, nullptr);
        window->setVisible (true);
    }
    void TearDown() override
    {
        window = nullptr;
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = wrapper;
    }

    CorvaneProfilerAudioProcessor& processor()
    {
        return *dynamic_cast<CorvaneProfilerAudioProcessor*> (window->getAudioProcessor());
    }

    // A knob turned as the user turns it, in a gesture.
    void turnKnob()
    {
        auto* knob = processor().getParameters()[knobIndex];
        knob->beginChangeGesture();
        knob->setValueNotifyingHost (knob->getValue() > 0.5f ? 0.2f : 0.8f);
        knob->endChangeGesture();
    }

    const int knobIndex = CorvaneProfilerAudioProcessor::chorusRateIndex;
    const juce::AudioProcessor::WrapperType wrapper = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    std::unique_ptr<CorvaneStandaloneWindow> window;
};

// The window on a device that is not a JACK client (here none at all): the guard against a feedback
// loop stays, and its banner says why and unmutes the input with one click, where JUCE's own offers
// only its settings dialog.
TEST_F (StandaloneWindow, WhereTheFeedbackGuardStaysItsBannerSaysWhyAndUnmutesWithOneClick)
{
    {
        auto muted = window->pluginHolder->getMuteInputValue();
        auto& guard = window->feedbackGuard;
        ASSERT_NE (window->getDeviceManager().getCurrentAudioDeviceType(), "JACK");
        EXPECT_TRUE (guard.playInputOnJack (window->getDeviceManager(), false));

        auto& unmute = guard.getUnmuteButton();
        auto* banner = unmute.getParentComponent();
        ASSERT_NE (banner, nullptr);
        ASSERT_TRUE (unmute.isShowing());
        EXPECT_EQ (unmute.getButtonText(), "Unmute");
        EXPECT_FALSE (unmute.getBounds().isEmpty());
        EXPECT_TRUE (banner->getLocalBounds().contains (unmute.getBounds()));
        const auto* label = bannerLabel (*banner);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), StandaloneFeedbackGuard::mutedSentence);
        EXPECT_TRUE (label->getText().contains ("feed back")) << label->getText();
        // The sentence is whole beside the button.
        EXPECT_LE (label->getFont().getStringWidthFloat (label->getText()),
                   static_cast<float> (label->getBorderSize().subtractedFrom (label->getLocalBounds()).getWidth()));
        // JUCE's settings button is gone from the banner: only the one click is offered.
        int shownButtons = 0;
        for (auto* child : banner->getChildren())
            if (dynamic_cast<juce::Button*> (child) != nullptr && child->isVisible())
                ++shownButtons;
        EXPECT_EQ (shownButtons, 1);

        unmute.triggerClick();
        EXPECT_TRUE (corvane::test::runMessageLoopUntil (
            [&] { return ! static_cast<bool> (muted.getValue()) && ! banner->isVisible(); }));
    }
}

// Options > "Reset to default state" over an edited sound asks as a preset load does: Cancel keeps
// the sound and its edit, Reset makes the rig anew (and the banner is mended again in the new
// content). An unedited sound resets at once.
TEST_F (StandaloneWindow, AResetOverAnEditedSoundAsksFirst)
{
    turnKnob();
    const float edited = processor().getParameters()[knobIndex]->getValue();
    ASSERT_TRUE (processor().loadedPreset.isEdited());
    {
        corvane::test::AlertAnswerer cancel ("Cancel");
        window->chooseOption (CorvaneStandaloneWindow::resetItem);
        ASSERT_TRUE (cancel.wait());
        EXPECT_EQ (cancel.title, "Reset to default state");
        EXPECT_EQ (cancel.message, LoadedPreset::unsavedSoundQuestion);
    }
    EXPECT_EQ (processor().getParameters()[knobIndex]->getValue(), edited);
    EXPECT_TRUE (processor().loadedPreset.isEdited());

    {
        corvane::test::AlertAnswerer reset ("Reset");
        window->chooseOption (CorvaneStandaloneWindow::resetItem);
        ASSERT_TRUE (reset.wait());
    }
    EXPECT_FALSE (processor().loadedPreset.isEdited());
    EXPECT_NE (processor().getParameters()[knobIndex]->getValue(), edited);
    EXPECT_TRUE (window->feedbackGuard.getUnmuteButton().isShowing());

    // Nothing edited: no question.
    window->chooseOption (CorvaneStandaloneWindow::resetItem);
    EXPECT_EQ (corvane::test::AlertAnswerer::findAlert(), nullptr);
    EXPECT_FALSE (processor().loadedPreset.isEdited());
}

// The Options button shown is the window's own, where JUCE's was.
TEST_F (StandaloneWindow, TheOptionsButtonIsTheWindowsOwnWhereJucesWas)
{
    int shown = 0;
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == "Options" && button->isVisible())
        {
            ++shown;
            EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (8, 6, 60, window->getTitleBarHeight() - 8));
        }
    EXPECT_EQ (shown, 1);
}
} // namespace
