// The tracer stomp panel and the single cabinet view on a processor built directly: a full repaint
// of each with the panel at 0.75, 1.0 and 1.25 of its design (Arg 75, 100, 125), and one step of a
// microphone marker drag in the cabinet view: the X parameter written, the view refreshed (which
// places the marker and the side picture again) and repainted.
// The dual cabinet view: a full repaint at the same sizes in the dark and the light scheme, a refresh
// with nothing changed (what each tick of the showing view costs: no listing, no layout), and the
// rebuild of an external chooser over a folder of 500 .wav files.

#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/panels/CabinetV1View.h"
#include "gui/panels/CabinetV2View.h"
#include "gui/panels/PedalNeuralTracerComponent.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
CorvaneProfilerAudioProcessor& benchProcessor()
{
    static corvane::test::TempHome home;
    static CorvaneProfilerAudioProcessor processor;
    return processor;
}

std::unique_ptr<Norvex::juce_ext::AudioApplicationEditor> makePanel (int kind)
{
    if (kind == 0)
        return std::make_unique<PedalNeuralTracerComponent> (benchProcessor(), 0, "bench");
    return std::make_unique<CabinetV1View> (benchProcessor());
}

void sizeAt (Norvex::juce_ext::AudioApplicationEditor& panel, double scale)
{
    panel.setSize (juce::roundToInt (panel.getResizeHelper()->getOriginalWidth() * scale),
                   juce::roundToInt (panel.getResizeHelper()->getOriginalHeight() * scale));
}

// Arg 0: 0 the tracer stomp, 1 the cabinet view; Arg 1: the scale in percent.
void TracerCabinetPanelRepaint (benchmark::State& state)
{
    auto panel = makePanel (static_cast<int> (state.range (0)));
    sizeAt (*panel, static_cast<double> (state.range (1)) / 100.0);
    panel->refresh();
    juce::Image frame (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        panel->paintEntireComponent (g, false);
    }
}
BENCHMARK (TracerCabinetPanelRepaint)
    ->ArgNames ({ "panel", "scale" })
    ->ArgsProduct ({ { 0, 1 }, { 75, 100, 125 } })
    ->Unit (benchmark::kMillisecond);

void CabinetMarkerDragStep (benchmark::State& state)
{
    CabinetV1View view (benchProcessor());
    sizeAt (view, 1.0);
    auto* x = view.getHostParameter (CabinetV1View::xIndex);
    juce::Image frame (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    float value = 0.3f;
    for (auto _ : state)
    {
        value = value < 0.5f ? 0.7f : 0.3f;
        x->setValueNotifyingHost (value);
        view.refresh();
        juce::Graphics g (frame);
        view.paintEntireComponent (g, false);
    }
}
BENCHMARK (CabinetMarkerDragStep)->Unit (benchmark::kMillisecond);

// Arg 0: the scheme (0 dark, 1 light); Arg 1: the scale in percent.
void DualCabinetRepaint (benchmark::State& state)
{
    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    const int before = lookAndFeel.getColourScheme();
    lookAndFeel.setColourScheme (static_cast<int> (state.range (0)));
    CabinetV2View view (benchProcessor());
    view.applyColourScheme();
    sizeAt (view, static_cast<double> (state.range (1)) / 100.0);
    view.refresh();
    juce::Image frame (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        view.paintEntireComponent (g, false);
    }
    lookAndFeel.setColourScheme (before);
}
BENCHMARK (DualCabinetRepaint)
    ->ArgNames ({ "scheme", "scale" })
    ->ArgsProduct ({ { 0, 1 }, { 75, 100, 125 } })
    ->Unit (benchmark::kMillisecond);

void DualCabinetUnchangedRefresh (benchmark::State& state)
{
    CabinetV2View view (benchProcessor());
    sizeAt (view, 1.0);
    view.refresh();
    for (auto _ : state)
        view.refresh();
}
BENCHMARK (DualCabinetUnchangedRefresh)->Unit (benchmark::kMicrosecond);

void DualCabinetFolderListing (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("irs");
    folder.createDirectory();
    for (int i = 0; i < 500; ++i)
        folder.getChildFile ("IR " + juce::String (i) + ".wav").replaceWithText ("RIFF");
    const auto path = folder.getChildFile ("IR 250.wav").getFullPathName();
    CabinetV2View view (benchProcessor());
    for (auto _ : state)
        view.updateExternalIRSelector (0, path);
    folder.deleteRecursively();
}
BENCHMARK (DualCabinetFolderListing)->Unit (benchmark::kMillisecond);
} // namespace
