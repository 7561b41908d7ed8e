#include "plugin/StandaloneFeedbackGuard.h"
#include "support/MessageLoopWait.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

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

// JUCE's standalone window on a device that is not a JACK client (here none at all): the guard
// against a feedback loop stays, and its banner says why and unmutes the input with one click, where
// JUCE's own offers only its settings dialog.
TEST (StandaloneFeedbackGuard, WhereTheGuardStaysItsBannerSaysWhyAndUnmutesWithOneClick)
{
    const auto wrapper = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    {
        juce::StandaloneFilterWindow window ("Corvane", juce::Colours::black, nullptr, false);
        window.setVisible (true);
        auto muted = window.pluginHolder->getMuteInputValue();
        StandaloneFeedbackGuard guard (muted);
        ASSERT_NE (window.getDeviceManager().getCurrentAudioDeviceType(), "JACK");
        EXPECT_TRUE (guard.playInputOnJack (window.getDeviceManager(), false));
        ASSERT_TRUE (guard.mendBanner (*window.getContentComponent()));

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
        window.setVisible (false);
    }
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = wrapper;
}
} // namespace
