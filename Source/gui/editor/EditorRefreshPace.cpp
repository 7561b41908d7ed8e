// The pace of the editor's refresh ticks: short while anything moves, long while the editor sits idle,
// so that an idle window costs next to nothing (each tick wakes the message thread). Message thread.

#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"
#include "gui/host/EditorHost.h"

void CorvaneProfilerAudioProcessorEditor::timerCallback()
{
    // A tick can run a MIDI learn prompt's modal loop, during which the host may close the window.
    juce::Component::SafePointer<CorvaneProfilerAudioProcessorEditor> stillOpen (this);
    framesSinceTick = 0;
    // Whether the window shows is asked of X11 once per tick, a round trip each time:
    // the tick's refresh takes the answer from here.
    showingThisTick = isShowing();
    if (showingThisTick)
        relayTick (true);
    if (stillOpen == nullptr)
        return;
    showingThisTick = false;
    followRefreshPace();
}

CorvaneProfilerAudioProcessorEditor::ShownReadings CorvaneProfilerAudioProcessorEditor::readShownReadings()
{
    ShownReadings readings;
    readings.values = { footer.meterInputLeft.getDisplayedLevel(),
                        footer.meterInputRight.getDisplayedLevel(),
                        footer.meterOutputLeft.getDisplayedLevel(),
                        footer.meterOutputRight.getDisplayedLevel(),
                        footer.inputLevelListener.meter.getDisplayedLevel(),
                        footer.buttonTuner.tuningPosition,
                        static_cast<double> (tunerView.getMeter().getValue()) };
    readings.notes = { footer.buttonTuner.noteLabel.getText(), tunerView.getNoteLabel().getText() };
    return readings;
}

void CorvaneProfilerAudioProcessorEditor::followRefreshPace()
{
    const ShownReadings readings = readShownReadings();
    const uint64_t changes = processor.programState().getChangeCount();
    const bool learning = midiLearnAlert != nullptr && midiLearnAlert->isVisible();
    const bool moving = readings != lastReadings || changes != lastChangeCount || repaintTicksLeft > 0
                        || placementPending || learning || neuralTracer.isVisible();
    lastReadings = readings;
    lastChangeCount = changes;

    const int interval = timerIntervalForPace (refreshPace.notePoll (moving));
    if (refreshPace.isIdle())
        tooltipWindow.pause();
    else
        tooltipWindow.resume();
    if (isTimerRunning() && getTimerInterval() != interval)
        startTimer (interval);
}

void CorvaneProfilerAudioProcessorEditor::noteUserActivity()
{
    refreshPace.wake();
    tooltipWindow.resume();
    if (isTimerRunning() && getTimerInterval() != timerIntervalMs)
        startTimer (timerIntervalMs);
}

int CorvaneProfilerAudioProcessorEditor::timerIntervalForPace (int paceIntervalMs) const noexcept
{
    return refreshPace.isIdle() && framesSeen ? frameFallbackIntervalMs : paceIntervalMs;
}

void CorvaneProfilerAudioProcessorEditor::onFrame()
{
    auto window = processor.hostWindow();
    if (! framesSeen)
    {
        framesSeen = true;
        window.setPostedActionsPolledOnFrames (true);
        const int interval = timerIntervalForPace (refreshPace.getIntervalMs());
        if (isTimerRunning() && getTimerInterval() != interval)
            startTimer (interval);
    }
    if (refreshPace.isIdle())
        ++framesSinceTick;
    // Every frame: the quiet MIDI actions' poll also passes on what the audio thread left, which has
    // no cheap check. Posted from the message thread, which the frame has woken anyway.
    frameWork.triggerAsyncUpdate();
}

void CorvaneProfilerAudioProcessorEditor::FrameWork::handleAsyncUpdate()
{
    juce::Component::SafePointer<CorvaneProfilerAudioProcessorEditor> stillOpen (&editor);
    editor.processor.hostWindow().pollPostedActionsOnFrame();
    // Only while the timer runs: the processor starts it when it opens the window.
    if (stillOpen != nullptr && editor.refreshPace.isIdle() && editor.isTimerRunning()
        && editor.framesSinceTick >= idleFramesPerTick)
        editor.timerCallback();
}
