#include "EditorFixture.h"
#include "support/MessageLoopWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace
{
// The editor's timer driven by hand: each call is one tick (its refresh, then its pace).
class EditorRefreshPace : public EditorWindow
{
protected:
    // Ticks until the refresh has slowed down, at most a bounded number of ticks.
    bool tickUntilIdle (Editor& editor)
    {
        for (int tick = 0; tick < 20 * Editor::quietTicksBeforeIdle; ++tick)
        {
            if (editor.getRefreshIntervalMs() == Editor::idleTimerIntervalMs)
                return true;
            editor.timerCallback();
        }
        return false;
    }

    // The timer's interval while the refresh is idle: once the window's frames come, the frames tick
    // and the timer only stands in for them.
    static int idleTimerInterval (const Editor& editor)
    {
        return editor.framesCome() ? Editor::frameFallbackIntervalMs : Editor::idleTimerIntervalMs;
    }
};

TEST_F (EditorRefreshPace, SlowsWhenNothingMovesAndTheTooltipsStopWatching)
{
    auto& editor = open();
    EXPECT_EQ (editor.getTimerInterval(), Editor::timerIntervalMs);
    EXPECT_TRUE (editor.tooltipWindow.isWatching() || ! juce::Desktop::getInstance().getMainMouseSource().canHover());

    ASSERT_TRUE (tickUntilIdle (editor));
    EXPECT_EQ (editor.getTimerInterval(), idleTimerInterval (editor));
    EXPECT_FALSE (editor.tooltipWindow.isWatching());
    for (int tick = 0; tick < 3; ++tick)
        editor.timerCallback();
    EXPECT_EQ (editor.getTimerInterval(), idleTimerInterval (editor)) << "quiet ticks keep it slow";
}

TEST_F (EditorRefreshPace, SpeedsUpAtOnceWhenSomethingMoves)
{
    struct Case
    {
        const char* what;
        std::function<void (CorvaneProfilerAudioProcessor&, Editor&)> change;
        // Whether the change shows only on the next tick (read by the refresh) rather than at once.
        bool seenOnTick;
    };
    const Case cases[] = {
        { "an output level",
          [] (auto& p, auto&) {
              EXPECT_TRUE (
                  p.getRig().configureBlocksHere ([] (Norvex::RigBlocks& b) { b.levelMeters[2].setState (0.5f); }));
          },
          true },
        { "an input level",
          [] (auto& p, auto&) {
              EXPECT_TRUE (
                  p.getRig().configureBlocksHere ([] (Norvex::RigBlocks& b) { b.levelMeters[0].setState (0.25f); }));
          },
          true },
        { "a host parameter",
          [] (auto& p, auto&)
          {
              auto* status = p.getParameters()[Norvex::AudioRig::effectsStatusIndex];
              status->setValueNotifyingHost (status->getValue() < 0.5f ? 1.0f : 0.0f);
          },
          true },
        { "the mouse over the window",
          [] (auto&, auto& e)
          {
              e.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 200.0f, 200.0f }, {},
                                             0.0f, 0.0f, juce::Time::currentTimeMillis());
          },
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& editor = reopen();
        ASSERT_TRUE (tickUntilIdle (editor));
        ASSERT_EQ (editor.getTimerInterval(), idleTimerInterval (editor));

        c.change (processor, editor);
        if (c.seenOnTick)
            editor.timerCallback();
        EXPECT_EQ (editor.getRefreshIntervalMs(), Editor::timerIntervalMs);
        EXPECT_EQ (editor.getTimerInterval(), Editor::timerIntervalMs);
        EXPECT_TRUE (editor.tooltipWindow.isWatching()
                     || ! juce::Desktop::getInstance().getMainMouseSource().canHover());

        // A level that stays where it is stops counting as movement.
        EXPECT_TRUE (tickUntilIdle (editor));
        EXPECT_TRUE (
            processor.getRig().configureBlocksHere ([] (Norvex::RigBlocks& b) { b.levelMeters[0].setState (0.0f); }));
        EXPECT_TRUE (
            processor.getRig().configureBlocksHere ([] (Norvex::RigBlocks& b) { b.levelMeters[2].setState (0.0f); }));
    }
}
// The window's frames wake the message thread anyway: once they come, an idle refresh ticks on them,
// and the processor's quiet MIDI actions are polled on them, so neither keeps a timer ticking often.
TEST_F (EditorRefreshPace, OnceFramesComeTheIdleRefreshAndTheQuietMidiActionsFollowThem)
{
    auto& editor = open();
    editor.onFrame();
    ASSERT_TRUE (editor.framesCome());
    ASSERT_TRUE (tickUntilIdle (editor));
    EXPECT_EQ (editor.getTimerInterval(), Editor::frameFallbackIntervalMs) << "the timer only stands in for frames";
    ASSERT_TRUE (corvane::test::runMessageLoopUntil (
        [this] { return processor.getPostedActionPollIntervalMs() == 1000; }, std::chrono::seconds (30), 10))
        << "the quiet MIDI actions' own polls stand in for frames too";

    // A level moves: frames (the window's own may come as well, which only tick sooner) see it.
    EXPECT_TRUE (
        processor.getRig().configureBlocksHere ([] (Norvex::RigBlocks& b) { b.levelMeters[2].setState (0.5f); }));
    for (int frame = 0; frame < Editor::idleFramesPerTick; ++frame)
        editor.onFrame();
    ASSERT_TRUE (corvane::test::runMessageLoopUntil (
        [&editor] { return editor.getTimerInterval() == Editor::timerIntervalMs; }, std::chrono::seconds (30), 10));
    EXPECT_EQ (editor.getRefreshIntervalMs(), Editor::timerIntervalMs);
    EXPECT_TRUE (
        processor.getRig().configureBlocksHere ([] (Norvex::RigBlocks& b) { b.levelMeters[2].setState (0.0f); }));

    close();
    EXPECT_EQ (processor.getPostedActionPollIntervalMs(), 100) << "with the window gone, the actions poll themselves";
}
} // namespace
