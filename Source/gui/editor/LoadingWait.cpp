#include "gui/editor/LoadingWait.h"

namespace
{
constexpr int pollIntervalMs = 50;
// Stopping waits for the thread without limit (it ends within one poll once asked), never kills it.
constexpr int stopWithoutLimit = -1;
} // namespace

void AlertLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double,
                                        const juce::String&)
{
    // A ring in the middle of the bar, whatever its shape, with an arc turning once a second.
    const auto side = static_cast<float> (juce::jmin (width, height)) - 4.0f;
    if (side <= 0.0f)
        return;
    const auto centre =
        juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height)).getCentre();
    const auto radius = side * 0.5f;

    juce::Path ring;
    ring.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    g.setColour (bar.findColour (juce::ProgressBar::backgroundColourId));
    g.strokePath (ring, juce::PathStrokeType (4.0f));

    const auto turn = static_cast<float> (juce::Time::getMillisecondCounter() % 1000) / 1000.0f;
    const auto start = turn * juce::MathConstants<float>::twoPi;
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, start, start + juce::MathConstants<float>::pi * 0.6f,
                       true);
    g.setColour (bar.findColour (juce::ProgressBar::foregroundColourId));
    g.strokePath (arc, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

LoadingWaitJob::LoadingWaitJob (const juce::String& title, std::function<int32_t()> stateReader)
    : juce::ThreadWithProgressWindow (title, true, false, stopWithoutLimit), readState (std::move (stateReader))
{
    setProgress (-1.0);
    getAlertWindow()->setLookAndFeel (&alertLookAndFeel);
}

LoadingWaitJob::~LoadingWaitJob()
{
    // The window may not outlive its style: stop the thread and detach before the style goes.
    stopThread (stopWithoutLimit);
    if (auto* window = getAlertWindow())
        window->setLookAndFeel (nullptr);
}

void LoadingWaitJob::run()
{
    // The exit request ends the wait too, so a window closed from outside never hangs on its thread.
    while (readState() == inProgress && ! threadShouldExit())
        wait (pollIntervalMs);
}

void LoadingWaitJob::threadComplete (bool)
{
    getAlertWindow()->setLookAndFeel (nullptr);
}

void LoadingWaitJob::waitWhileInProgress (const juce::String& title, std::function<int32_t()> readState)
{
    LoadingWaitJob job (title, std::move (readState));
    job.runThread();
}
