// The tracer wizard on a processor built directly: a full repaint of the host with its welcome page at
// the editor's three scales (goal: at most 8 ms per frame on one core), and one refresh of the host
// (the navigation states and the tick relayed to the page), in microseconds.

#include "gui/tracer/NeuralTracerComponent.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

namespace
{
CorvaneProfilerAudioProcessor& wizardProcessor()
{
    static corvane::test::TempHome home;
    static CorvaneProfilerAudioProcessor processor;
    return processor;
}

void tracerWizardRepaint (benchmark::State& state)
{
    const double scale = static_cast<double> (state.range (0)) / 100.0;
    NeuralTracerComponent host (wizardProcessor());
    host.setSize (juce::roundToInt (NeuralTracerComponent::designWidth * scale),
                  juce::roundToInt (NeuralTracerComponent::designHeight * scale));
    juce::Image image (juce::Image::ARGB, host.getWidth(), host.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        host.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (host.getWidth() / 2, host.getHeight() / 2));
    }
}
BENCHMARK (tracerWizardRepaint)->Arg (75)->Arg (100)->Arg (125)->Unit (benchmark::kMillisecond);

void tracerWizardRefresh (benchmark::State& state)
{
    NeuralTracerComponent host (wizardProcessor());
    for (auto _ : state)
    {
        host.refresh();
        benchmark::DoNotOptimize (host.forwardButton.isEnabled());
    }
}
BENCHMARK (tracerWizardRefresh)->Unit (benchmark::kMicrosecond);
} // namespace
