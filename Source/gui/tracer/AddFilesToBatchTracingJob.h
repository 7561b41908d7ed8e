#pragma once

#include "gui/lookandfeel/CorvaneLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TracingSession;

// Appends recordings to the tracing session and has each one checked against the tracer tone, on its
// own thread behind a modal window with a spinner and a "Cancel" button. One file at a time: a path
// already in the list (exact text) is skipped and noted, any other is appended and checked at once. A
// cancel stops between two files; the files not yet reached are not added.
//
// While the job runs, its thread is the only one that touches the session's recordings: the message
// thread (whose timers keep running in the window's modal loop) must leave them alone until runThread
// has returned.
class AddFilesToBatchTracingJob : public juce::ThreadWithProgressWindow
{
public:
    // The job window's style: the main look, with the indeterminate progress drawn as a spinning circle
    // in the middle of the bar instead of a stripe across it.
    class AlertLookAndFeel : public CorvaneLookAndFeel
    {
    public:
        void drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                              const juce::String& textToShow) override;

    private:
        // The base look draws its circle for a square bar only, sized from the bar itself: this square
        // stands in for the real bar, with its colours, at the real bar's height.
        double squareProgress = -1.0;
        juce::ProgressBar squareBar { squareProgress };
    };

    // The paths are appended in their order; the window is centred on centreAround (when given).
    AddFilesToBatchTracingJob (TracingSession& tracingManager, juce::StringArray filesToAdd,
                               juce::Component* centreAround);
    ~AddFilesToBatchTracingJob() override;

    void run() override;
    void threadComplete (bool userPressedCancel) override;

    // The message of a run that met a path already listed; empty when there was none. Read it after
    // runThread has returned.
    const juce::String& getDuplicatesMessage() const noexcept { return duplicatesMessage; }

    // Called on the job's thread before each file is taken up, with its index (tests hold the job there).
    std::function<void (int index)> beforeAddingFile;

    static const char* const duplicatesWarning;

private:
    TracingSession& tracingManager;
    AlertLookAndFeel alertLookAndFeel;
    juce::StringArray filesToAdd;
    juce::String duplicatesMessage;

    bool isListed (const juce::String& path) const;
    void releaseLookAndFeel();
};
