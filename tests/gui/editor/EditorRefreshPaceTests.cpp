#include "EditorFixture.h"

#include <gtest/gtest.h>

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
};

TEST_F (EditorRefreshPace, SlowsWhenNothingMovesAndTheTooltipsStopWatching)
{
    auto& editor = open();
    EXPECT_EQ (editor.getTimerInterval(), Editor::timerIntervalMs);
    EXPECT_TRUE (editor.tooltipWindow.isWatching() || ! juce::Desktop::getInstance().getMainMouseSource().canHover());

    ASSERT_TRUE (tickUntilIdle (editor));
    EXPECT_EQ (editor.getTimerInterval(), Editor::idleTimerIntervalMs);
    EXPECT_FALSE (editor.tooltipWindow.isWatching());
    for (int tick = 0; tick < 3; ++tick)
        editor.timerCallback();
    EXPECT_EQ (editor.getTimerInterval(), Editor::idleTimerIntervalMs) << "quiet ticks keep it slow";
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
        { "an output level", [] (auto& p, auto&) { p.getRig().levelMeters[2].setState (0.5f); }, true },
        { "an input level", [] (auto& p, auto&) { p.getRig().levelMeters[0].setState (0.25f); }, true },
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
        ASSERT_EQ (editor.getTimerInterval(), Editor::idleTimerIntervalMs);

        c.change (processor, editor);
        if (c.seenOnTick)
            editor.timerCallback();
        EXPECT_EQ (editor.getRefreshIntervalMs(), Editor::timerIntervalMs);
        EXPECT_EQ (editor.getTimerInterval(), Editor::timerIntervalMs);
        EXPECT_TRUE (editor.tooltipWindow.isWatching()
                     || ! juce::Desktop::getInstance().getMainMouseSource().canHover());

        // A level that stays where it is stops counting as movement.
        EXPECT_TRUE (tickUntilIdle (editor));
        processor.getRig().levelMeters[0].setState (0.0f);
        processor.getRig().levelMeters[2].setState (0.0f);
    }
}
} // namespace
