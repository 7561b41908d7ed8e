// The tracer wizard's setup and tracing pages on a processor built directly: one refresh tick of the
// tracing page while a run goes on, with the run's figures unchanged (goal: at most 50 us, asking for no
// repaint) or its progress moving, and a full repaint of the host with either page at the editor's three
// scales (goal: at most 8 ms per frame on one core).

#include "gui/tracer/NeuralTracerComponent.h"
#include "gui/tracer/NeuralTracerPageTracingComponent.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TempHome.h"
#include "support/gui/HeadlessPeer.h"

#include <benchmark/benchmark.h>

namespace
{
CorvaneProfilerAudioProcessor& tracingProcessor()
{
    static corvane::test::TempHome home;
    static CorvaneProfilerAudioProcessor processor;
    return processor;
}

// A run that seems to go on, without a trainer: the page reads only the run record.
void fakeRunningRun (double progress)
{
    auto& tracing = tracingProcessor().getServices().tracingManager;
    tracing.recordingsValid = true;
    tracing.trainingWrapper.run->running.store (true);
    tracing.trainingWrapper.run->progress.store (progress);
    tracing.trainingWrapper.run->setErrorText ("Local Tracing in progress...");
}

void endFakeRun()
{
    tracingProcessor().getServices().tracingManager.trainingWrapper.run->cancel();
}

// Argument 0: the run's figures stay as they are; 1: its progress moves every tick.
void tracerTracingRefresh (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    corvane::test::HeadlessWindow window ({ 0, 0, 1089, 517 });
    NeuralTracerPageTracingComponent page (tracingProcessor(), NeuralTracerComponentCommons::newTracingSession);
    window.addAndMakeVisible (page);
    page.setBounds (window.getLocalBounds());
    fakeRunningRun (0.25);
    page.refresh();
    window.peer().repaints.clear();
    double progress = 0.25;
    for (auto _ : state)
    {
        if (moving)
        {
            progress = progress >= 1.0 ? 0.0 : progress + 0.001;
            tracingProcessor().getServices().tracingManager.trainingWrapper.run->progress.store (progress);
        }
        page.refresh();
        benchmark::DoNotOptimize (page.getShownProgress());
    }
    state.counters["repaints"] =
        benchmark::Counter (static_cast<double> (window.peer().repaints.size()), benchmark::Counter::kAvgIterations);
    endFakeRun();
}
BENCHMARK (tracerTracingRefresh)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// Arguments: the page shown (2 setup, 3 tracing) and the scale in percent.
void tracerSetupTracingRepaint (benchmark::State& state)
{
    const double scale = static_cast<double> (state.range (1)) / 100.0;
    NeuralTracerComponent host (tracingProcessor());
    host.setSize (juce::roundToInt (NeuralTracerComponent::designWidth * scale),
                  juce::roundToInt (NeuralTracerComponent::designHeight * scale));
    host.setDisplayMode (NeuralTracerComponentCommons::newTracingSession);
    host.showPage (static_cast<int> (state.range (0)));
    fakeRunningRun (0.5);
    host.getCurrentPage()->refresh();
    juce::Image image (juce::Image::ARGB, host.getWidth(), host.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        host.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (host.getWidth() / 2, host.getHeight() / 2));
    }
    endFakeRun();
}
BENCHMARK (tracerSetupTracingRepaint)
    ->ArgsProduct ({ { 2, 3 }, { 75, 100, 125 } })
    ->ArgNames ({ "page", "scale" })
    ->Unit (benchmark::kMillisecond);
} // namespace
