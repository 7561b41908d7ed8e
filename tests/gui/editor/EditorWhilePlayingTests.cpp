#include "EditorFixture.h"
#include "gui/MainViewHost.h"
#include "plugin/processor/HostThreads.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

namespace
{
// The open window's timers refresh the footer and the tuner view while the host plays freely and
// prepares on a thread of its own, with the tuner view shown and left in turn: the views only read the
// tuner and hand its status over, so once the tuner view is left the tuner ends switched off, and
// every block played is finite. CORVANE_STRESS_SECONDS keeps toggling for that long.
TEST_F (EditorWindow, TheTunerViewToggledWhileTheHostPlaysEndsOnTheStatusTheViewsAsk)
{
    auto& editor = open();
    corvane::test::HostAudioThread audio (processor, false);
    ASSERT_TRUE (audio.waitForBlocks (2));
    corvane::test::HostPreparingThread host (processor, audio);
    const auto& tuner = processor.getRigMonitor().getTuner();
    corvane::test::repeat (30,
                           [&] (long i)
                           {
                               editor.showMainView (i % 2 == 0 ? MainViewHost::tunerView : 1);
                               // Long enough for the window's timer to run once.
                               juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
                           });
    host.stop();
    editor.showMainView (1);
    const bool switchedOff = corvane::test::pollUntil (
        [&] { return tuner.getAppliedSetting (Norvex::GuitarTuner::StatusParameter) < 0.5f; },
        std::chrono::seconds (10), [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); });
    audio.stop();
    EXPECT_TRUE (switchedOff);
    EXPECT_TRUE (audio.playedOnlyFiniteSamples());
    EXPECT_EQ (audio.allocationsInBlocks(), 0);
    EXPECT_EQ (audio.blockingCallsInBlocks(), 0);
}
} // namespace
