#pragma once

#include "gui/lookandfeel/CorvaneLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

// The loading windows' style: the main look-and-feel as freshly built (its dark scheme, whatever
// scheme the editor shows), with every progress bar drawn as a spinning ring.
class AlertLookAndFeel : public CorvaneLookAndFeel
{
public:
    void drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                          const juce::String& text) override;
};

// A small modal window, titled and with a spinning ring but no button, shown while a background
// load is in progress. Its thread polls the load's state every 50 ms and ends once the state leaves
// "in progress"; the window checks the thread every 100 ms. Escape does not end it.
class LoadingWaitJob : public juce::ThreadWithProgressWindow
{
public:
    static constexpr int32_t inProgress = 1;

    // `readState` runs on the job's thread and must only read an atomic state.
    LoadingWaitJob (const juce::String& title, std::function<int32_t()> readState);
    ~LoadingWaitJob() override;

    void run() override;
    void threadComplete (bool userPressedCancel) override;

    // Shows the window and waits in a modal loop until the load has left "in progress" (message
    // thread). The window shows even for a state that is not "in progress" and closes at its first
    // check; callers skip the wait for a finished load.
    static void waitWhileInProgress (const juce::String& title, std::function<int32_t()> readState);

private:
    std::function<int32_t()> readState;
    AlertLookAndFeel alertLookAndFeel;
};
