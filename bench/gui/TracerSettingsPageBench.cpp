// The tracer wizard's settings page on a processor built directly, for an amplifier trace with its
// cabinet: one refresh tick with nothing changed (goal: at most 50 us, moving and repainting nothing),
// and a full repaint of the host with the page at the editor's three scales (goal: at most 8 ms per
// frame on one core).

#include "gui/tracer/NeuralTracerComponent.h"
#include "gui/tracer/NeuralTracerPageSettingsComponent.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

namespace
{
CorvaneProfilerAudioProcessor& settingsProcessor()
{
    static corvane::test::TempHome home;
    static CorvaneProfilerAudioProcessor processor;
    return processor;
}

// The host on its settings page (the fifth of a new session) for an "Amp + Cab" trace.
NeuralTracerPageSettingsComponent& showSettings (NeuralTracerComponent& host)
{
    auto& program = settingsProcessor().getServices().tracingManager.tracingProgram;
    program.setMetadata ("TraceType", Norvex::Variant (Norvex::String ("Amp + Cab")));
    host.setDisplayMode (NeuralTracerComponentCommons::newTracingSession);
    host.showPage (4);
    return dynamic_cast<NeuralTracerPageSettingsComponent&> (*host.getCurrentPage());
}

void tracerSettingsRefresh (benchmark::State& state)
{
    NeuralTracerComponent host (settingsProcessor());
    host.setSize (NeuralTracerComponent::designWidth, NeuralTracerComponent::designHeight);
    auto& page = showSettings (host);
    page.refresh();
    for (auto _ : state)
    {
        page.refresh();
        benchmark::DoNotOptimize (page.microphoneKnob.getX());
    }
}
BENCHMARK (tracerSettingsRefresh)->Unit (benchmark::kMicrosecond);

void tracerSettingsRepaint (benchmark::State& state)
{
    const double scale = static_cast<double> (state.range (0)) / 100.0;
    NeuralTracerComponent host (settingsProcessor());
    host.setSize (juce::roundToInt (NeuralTracerComponent::designWidth * scale),
                  juce::roundToInt (NeuralTracerComponent::designHeight * scale));
    auto& page = showSettings (host);
    page.refresh();
    juce::Image image (juce::Image::ARGB, host.getWidth(), host.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        host.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (host.getWidth() / 2, host.getHeight() / 2));
    }
}
BENCHMARK (tracerSettingsRepaint)->Arg (75)->Arg (100)->Arg (125)->Unit (benchmark::kMillisecond);
} // namespace
